#pragma once
// The survey data file (.SVY) of the outside survey program: plain text, one value per line,
// CR LF line ends, no keys; a value is known only by its place in a fixed order. One layout
// table describes that order; the reader and the writer both walk it.

#include <QString>

#include "core/survey/SurveyData.h"

namespace kelvane::survey {

// The settings file that receives the flagged values when a survey data file is written.
inline const QString kSurveySettingsFile = QStringLiteral("Kelvane3D.ini");
inline const QString kSurveySettingsSection = QStringLiteral("Torvish");

// Which program's copy reads the file. The main program reads a number up to a comma (the
// rest of that line is the next value) and stops after the target table; the
// planning-database converter reads a number from the whole line and goes on through the
// plot and report settings at the end of the file. Both write the whole file.
enum class SurveyFileCopy { MainProgram, Converter };

// Reads (read = true) the file at `path` into `set`, or writes `set` to it (read = false).
//
// Reading: a missing file is passed over silently (callers look for it first). A file
// shorter than the layout reads as zeros and empty texts for the values it lacks. A count
// outside its array, or a value too large for its type, shows the survey program's
// "Read_Survey_File Error" message and leaves `set` exactly as it was.
// Writing: the file is replaced only once it has been written in full; each flagged value
// (the plot and report settings the survey program keeps) is also written to
// Kelvane3D.ini, section "Torvish".
// An empty path shows the survey program's "No file was specified ..." message. Returns true
// when the whole file was read or written.
bool Read_Survey_File(SurveyCurveSet& set, const QString& path, bool read,
                      SurveyFileCopy copy = SurveyFileCopy::MainProgram);

}  // namespace kelvane::survey
