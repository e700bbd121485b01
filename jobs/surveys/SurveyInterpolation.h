#pragma once
// The rules of the survey interpolation window: the job's surveys come from its linked
// survey data file (one curve chosen) or from a survey text file read into curve 0, and the
// survey at each drilling and survey row of the current BHA is written into the activity log
// from the curve in use.
//
// The curve set, the chosen curve and the bit-to-sensor distances are the session's; every
// write to the job database is one transaction.

#include <QString>
#include <QStringList>

#include "core/session/Session.h"

namespace kelvane::surveys {

// How many curves of a linked file are offered.
constexpr int kOfferedCurves = 21;

// The settings key holding the survey text file last imported (section "Database").
inline const QString kLastSurveyFileKey = QStringLiteral("Lastsurveyfile");

// "Curve 12, name" back to 12: the number in the last two characters before the first comma
// (0 when the comma comes first or there is none).
int ParseCurveEntry(const QString& text);

class SurveyInterpolation {
 public:
  explicit SurveyInterpolation(Session& s = session()) : s_(s) {}

  // Reads the job's stored curve, import type and linked file. False when the current job
  // is not in the job database.
  bool Load();
  int storedCurve() const { return storedCurve_; }
  bool importsTextFile() const { return importType_ != 0; }  // TypeImport -1
  QString linkedFile() const { return linkedFile_; }

  // The job's survey source: a survey text file (true) or the linked survey data file.
  void SetImportsTextFile(bool textFile);

  // Reads the linked survey data file into the session's curves when it exists. Returns
  // "Use BROWSE ..." when the linked file is a survey text file, else empty.
  QString LoadLinkedSurveyFile();
  // Reads the survey data file at `path` and stores its surveys with the job. Empty, or why
  // not (the job is not registered, the file could not be read or stored).
  QString LinkSurveyFile(const QString& path);

  // The curve list: "Curve c, name" for the curves 0 to 20 that hold stations; and the entry
  // to select for the stored curve (0 when it is not listed).
  QStringList CurveEntries() const;
  int EntryOfStoredCurve() const;
  // Makes the curve of an entry the chosen one (the job's SURVCURVE and the session's
  // SelectedSurveyCurve). Returns the curve number.
  int ChooseCurveEntry(const QString& entry);

  // Reads the survey text file at `path` into curve 0, as picked. The whole file is checked
  // first: a file with more than 501 stations, one that ends early or one holding a value
  // that is not a number leaves curve 0 as it was. Empty, or why the file was not read.
  QString ImportSurveyTextFile(const QString& path);

  // The curve the interpolation follows: the chosen curve of a linked file, curve 0 after an
  // import.
  int CurveInUse() const;

  // Writes the surveys of the curve in use into the current BHA's activity rows (drilling
  // rows interpolated at their end depth, survey rows at a station). Returns the number of
  // rows of the BHA; with none it says "There are no Slide records available for this BHA".
  int InterpolateBhaSurveys();

 private:
  Session& s_;
  int storedCurve_ = 0;
  int importType_ = 0;
  QString linkedFile_;
  bool imported_ = false;
};

}  // namespace kelvane::surveys
