/*
 * Keeps a job's survey choices in its tblJOB row and turns the curve in use into survey values on
 * the current BHA's activity rows. Load comes first, because the choice of curve and source rests
 * on what it reads. Stations then enter the shared curve set from the linked file, where a curve
 * entry is chosen, or from a text file that replaces curve 0. InterpolateBhaSurveys is the last
 * step: it recalculates the curve in use and has the rows written.
 */
#include "jobs/surveys/SurveyInterpolation.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Number.h"
#include "core/settings/Settings.h"
#include "core/survey/SurveyData.h"
#include "core/survey/SurveyFile.h"
#include "core/survey/SurveyJob.h"
#include "core/survey/SurveyTextFile.h"
#include "core/units/UnitSet.h"
#include "platform/Dialogs.h"

namespace kelvane::surveys {

using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

namespace {

const QString kJobRow = QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?");

// A column name cannot be a bound parameter, so it is quoted into the SQL text; the value and the
// job ID are bound.
void setJobField(const Session& s, const QString& field, const QVariant& value) {
  db::Exec(db::Open(s.context.JobDatabasePath),
           QStringLiteral("UPDATE [tblJOB] SET %1 = ? WHERE [Job ID] = ?").arg(db::QuoteIdentifier(field)),
           {value, s.context.CurrentJobID});
}

// The survey text file's values must all be numbers where numbers stand: a letter in one
// would otherwise be read as its leading digits and pass for a survey.
QString CheckStationNumbers(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString();
  const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
  // Lines 1 to 8 are the header; each line after it is a station of eight numbers.
  for (int i = 8; i < lines.size(); ++i) {
    // Trimming also drops the carriage return that splitting at line feeds leaves behind, which
    // would otherwise stay attached to the last value.
    const QString line = lines[i].trimmed();
    if (line.isEmpty()) continue;
    for (const QString& value : line.split(QRegularExpression(QStringLiteral("[ \\t,]+")), Qt::SkipEmptyParts)) {
      if (!StrictNumber(value))
        return QStringLiteral("Line %1 of %2 holds \"%3\", which is not a number.").arg(i + 1).arg(path, value);
    }
  }
  return {};
}

}  // namespace

// Reads at most two characters before the first comma, so commas in the curve name do no harm. In
// "Curve 12, A" the comma is at 8 and positions 6 and 7 give 12; in "Curve 7, A" the text is " 7",
// giving 7. Curve numbers must stay below 100 for this to work.
int ParseCurveEntry(const QString& text) {
  const qsizetype p = text.indexOf(QLatin1Char(','));
  if (p <= 0) return 0;
  return static_cast<int>(Val(text.mid(std::max<qsizetype>(0, p - 2), std::min<qsizetype>(2, p))));
}

bool SurveyInterpolation::Load() {
  QSqlQuery q = db::Exec(db::Open(s_.context.JobDatabasePath), kJobRow, {s_.context.CurrentJobID});
  if (!q.next()) return false;
  storedCurve_ = std::max(0, static_cast<int>(Val(GetFieldValue(q, QStringLiteral("SURVCURVE")))));
  importType_ = static_cast<int>(Val(GetFieldValue(q, QStringLiteral("TypeImport"))));
  linkedFile_ = GetFieldValue(q, QStringLiteral("TorvishFile")).toString();
  return true;
}

void SurveyInterpolation::SetImportsTextFile(bool textFile) {
  importType_ = textFile ? -1 : 0;
  setJobField(s_, QStringLiteral("TypeImport"), importType_);
}

// An empty name, a file that is gone and an unknown extension all return empty text, so only a
// .SAY link produces a message.
QString SurveyInterpolation::LoadLinkedSurveyFile() {
  if (linkedFile_.isEmpty() || !QFileInfo::exists(linkedFile_)) return {};
  const QString extension = QFileInfo(linkedFile_).suffix().toUpper();
  if (extension == QLatin1String("SVY")) {
    survey::Read_Survey_File(survey::Surveys(), linkedFile_, true);
    return {};
  }
  if (extension == QLatin1String("SAY")) return QStringLiteral("Use BROWSE to select a .SVY file from which to link");
  return {};
}

// The job row is looked up before the file is read, so an unregistered job leaves the shared
// curves untouched.
QString SurveyInterpolation::LinkSurveyFile(const QString& path) {
  QSqlQuery q = db::Exec(db::Open(s_.context.JobDatabasePath), kJobRow, {s_.context.CurrentJobID});
  if (!q.next()) return QStringLiteral("Job number is not registered in the database");
  if (!survey::Read_Survey_File(survey::Surveys(), path, true))
    return QStringLiteral("%1 could not be read.").arg(path);
  survey::SaveSurveysToJob(survey::Surveys(), s_.context.JobDatabasePath, s_.context.CurrentJobID);
  return {};
}

QStringList SurveyInterpolation::CurveEntries() const {
  QStringList entries;
  // Curves without stations are skipped, so a position in the list is not a curve number: with
  // stations in curves 0 and 2 only, curve 2 is entry 1. EntryOfStoredCurve therefore compares the
  // numbers parsed from the texts.
  for (int c = 0; c < kOfferedCurves && survey::Surveys().hasCurve(c); ++c)
    if (survey::Surveys().Curves[c].CurveLastStation > 0)
      entries << QStringLiteral("Curve %1, %2").arg(c).arg(survey::Surveys().Curves[c].CurveName);
  return entries;
}

int SurveyInterpolation::EntryOfStoredCurve() const {
  const QStringList entries = CurveEntries();
  for (int i = 0; i < entries.size(); ++i)
    if (ParseCurveEntry(entries[i]) == storedCurve_) return i;
  return 0;
}

int SurveyInterpolation::ChooseCurveEntry(const QString& entry) {
  const int curve = ParseCurveEntry(entry);
  // The database write goes first: if it throws, the stored curve and the session's selection keep
  // their old values.
  setJobField(s_, QStringLiteral("SURVCURVE"), curve);
  storedCurve_ = curve;
  s_.SelectedSurveyCurve = static_cast<qint16>(curve);
  return curve;
}

QString SurveyInterpolation::ImportSurveyTextFile(const QString& path) {
  survey::Surveys().DLSPer100 = units::UnitSets()[1].RawFactor(units::Quantity::LENGTH) == 1.0f;
  if (const QString bad = CheckStationNumbers(path); !bad.isEmpty()) return bad;
  // Read into a copy: curve 0 changes only when the whole file was read.
  survey::SurveyCurve curve = survey::Surveys().Curves[0];
  if (const QString why = survey::ReadSurveyTextFile(path, curve); !why.isEmpty()) return why;
  // The file gives positions; the tool faces and doglegs the interpolation needs are worked
  // out from its stations, starting where its first station lies.
  curve.CurveTieOn[survey::kTieOnEast] = curve.StationEast[0];
  curve.CurveTieOn[survey::kTieOnNorth] = curve.StationNorth[0];
  curve.CurveTieOn[survey::kTieOnTVD] = curve.StationTVD[0];
  // CalcSurveyCurve works on the shared set, so the copy has to be in place before it is called.
  survey::Surveys().Curves[0] = curve;
  survey::Surveys().CalcSurveyCurve(0, 0, curve.CurveLastStation);
  s_.SelectedSurveyCurve = 0;
  // The path is remembered only after a successful import; the window shows it and starts its next
  // file dialog there.
  WriteINI(kSettingsFile, QStringLiteral("Database"), kLastSurveyFileKey, path);
  return {};
}

// A nonzero import type wins over the session's selection: with curve 3 selected it still gives 0.
int SurveyInterpolation::CurveInUse() const { return importType_ != 0 ? 0 : s_.SelectedSurveyCurve; }

int SurveyInterpolation::InterpolateBhaSurveys() {
  // The distances of this job's BHAs only: a BHA number this job lacks has none, whatever an
  // earlier job held.
  QMap<int, double> bitToSensor;
  survey::LoadBitToSensor(s_.context.JobDatabasePath, s_.context.CurrentJobID, bitToSensor);
  survey::BitToSensorByBha() = bitToSensor;
  const int curve = CurveInUse();
  if (survey::Surveys().hasCurve(curve))
    survey::Surveys().CalcSurveyCurve(0, curve, survey::Surveys().Curves[curve].CurveLastStation);
  const int rows =
      survey::WriteActivitySurveys(survey::Surveys(), curve, s_.context.JobDatabasePath, s_.context.CurrentJobID,
                                   s_.context.CurrentBHANumber, bitToSensor, survey::SurveyRowRule::KeepNearSurvey);
  if (rows == 0)
    MsgBox(QStringLiteral("There are no Slide records available for this BHA"), Buttons::OK, Icon::Information);
  return rows;
}

}  // namespace kelvane::surveys
