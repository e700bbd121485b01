#pragma once
// The rules of the daily activity log, without a window: its columns, the key filters, the
// checks of typed and pasted cells, the defaults a new row takes from the row before it,
// the split of a row at its mid time, the hand-over of a row to the mud-check editor and
// the small computations (pressure difference, mid time, composed comments).

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <optional>
#include <vector>

#include "editor/daylog/DayItem.h"

namespace kelvane::daylog {

// Column numbers of the activity grid (the rules below test them).
enum ActivityColumn : int {
  kColJobId = 0,
  kColDate = 1,
  kColBha = 2,
  kColMwd = 3,
  kColFromTime = 4,
  kColEndTime = 5,
  kColCode = 6,
  kColComment = 7,
  kColStartDepth = 8,
  kColEndDepth = 9,
  kColRop = 10,
  kColWob = 11,
  kColTfo = 12,
  kColRpm = 13,
  kColTorque = 14,
  kColSpm = 15,
  kColFlowRate = 16,
  kColSppOn = 17,
  kColSppOff = 18,
  kColDeltaPress = 19,
  kColDeltaMax = 20,
  kColSurveyMd = 24,
  kColInc = 25,
  kColAzimuth = 26,
  kColDeltaTime = 46,
  kColDeltaDepth = 47,
  kActivityColumnCount = 48,
};

enum class CellKeys { Any, Numeric, ToolFace, ActivityCode, Time };

struct ActivityColumnSpec {
  QString heading;
  QString field;   // bound field of tbljobdateitems
  QString name;    // the other name code uses for the column (empty when none)
  QString format;  // display picture
  CellKeys keys = CellKeys::Any;
};

// The 48 columns in order.
const QVector<ActivityColumnSpec>& ActivityColumns();
// The column bound to a field, or named so (without regard to case); -1 when none.
int ActivityColumnOf(const QString& fieldOrName);

inline const QString kActivityGridCaption =
    QStringLiteral("NEW! - You can now INSERT activities on the Daily Items Input Screen");

// ---- activity codes

bool IsSurveyCode(const QString& code);
// "DRILLING", "SLIDING", "DRILLING CEMENT", "JETTING" in any case: rows whose depth is split.
bool IsSplitDrillingCode(const QString& code);
// The code a digit key chooses in the Activity Code column ("" for any other key).
QString ActivityCodeForKey(int keyAscii);

// ---- key filters (keyAscii as Basic gives it; 0 drops the key)

inline const QString kNumericMessage = QStringLiteral("NUMERICS ONLY, PLEASE!");
inline const QString kToolFaceMessage = QStringLiteral("NUMERICS or (L)eft,(R)ight,(M)ag),(G)ravity,");
void ActivityNumericKey(int& keyAscii);
void ToolFaceKey(int& keyAscii);

// ---- checks of a cell's new value (typed, pasted or set by code)

struct CellRefusal {
  QString message;
  bool restoreOld = false;  // the old value comes back into the cell
};

inline const QString kTimeDigitsMessage = QStringLiteral("Time should be specified as 4 numbers, (ie 0100)");
inline const QString kHoursMessage = QStringLiteral("The hours input for the time is out of bounds (00-24)");
inline const QString kTimeBoundsMessage = QStringLiteral("The specified time is out of bounds (00:00 - 24:00)");
inline const QString kMinutesMessage = QStringLiteral("The minutes input for the time is out of bounds (00-59)");
inline const QString kEndBeforeStartMessage =
    QStringLiteral("Your end time is less than your start time, please adjust");

// A time as stored, "hh:mm", from four digits with or without the colon; empty when the
// text is not four digits.
QString NormalizeTime(const QString& text);

// Checks a From Time or End Time: its form, then that the row's end lies after its start
// (the other time of the row as given; an empty one is not compared).
std::optional<CellRefusal> CheckTimeCell(int column, const QString& text, const QString& otherTime);

// Checks what the key filters would have let through, for values that did not come through
// them (pastes): numeric columns take "-", ".", "/" and digits and must read as a number
// (a fraction "1/2" or a lone "-" is let through as the filter does); the tool face takes
// digits, "-", "/", ".", blanks and L, R, M, G. The text to store (upper-cased tool face)
// is put into *stored.
std::optional<CellRefusal> CheckCellText(int column, const QString& text, QString* stored);

// ---- computations

// The mid time between a row's start and its end ("hh:mm"); a row that crosses the report
// time is cut at the report time.
QString Averagetime(const QString& endTime, const QString& startTime, const QString& reportTime);

QString DrillingComment(double wob, const QString& flowLabel, double flowRate, double rpm);
QString SlidingComment(double wob, const QString& flowLabel, const QString& flowRate, const QString& tfo);
QString SurveyComment(const QString& code, const QString& md, const QString& inc, const QString& azimuth);

// ---- the job's rows as the defaults and the mud hand-over read them

struct LogRow {
  qint64 rowId = 0;
  QDate date;
  QVariantMap values;  // every field of the row by its name
  // Field names compare without regard to case, as the database's do.
  QVariant value(const QString& field) const;
};

// Sets a field of a row's values, under the spelling the map already has for it.
void SetField(QVariantMap& values, const QString& field, const QVariant& value);

// The row's values as a template: every DayItem value but Code, Start Depth and Comment,
// null numbers as 0 and null texts as "".
DayItem DayItemFromRow(const LogRow& row);

// The cells of the row being filled (the grid's add row).
class RowCells {
 public:
  virtual ~RowCells() = default;
  virtual QVariant cell(int column) const = 0;
  virtual void setCell(int column, const QVariant& value) = 0;
  // Writes only into an empty cell; true when it wrote.
  virtual bool writeIfEmpty(int column, const QVariant& value) = 0;
};

struct NewRowContext {
  QString jobId;
  QDate reportDate;
  int previousColumn = -1;        // the column just left
  bool gridHasOtherRows = false;  // the day shows rows besides the new one
  bool firstLine = true;          // the new row is the grid's first line
  QString flowRateLabel;          // the FLOWRATE unit label of the job
};

struct NewRowOutcome {
  enum class Kind { Defaulted, JobHasNoRows, DayIsFull };
  Kind kind = Kind::Defaulted;
  int focusColumn = -1;  // where the cursor goes next (-1: stays)
};

// The defaults of a new row from the row before it (jobRows: the job's rows in date and
// time order). `selected` is the page's template of a new row: filled from the previous
// row when the activity code was just chosen. A cell already filled keeps its value.
NewRowOutcome ApplyNewRowDefaults(RowCells& cells, const std::vector<LogRow>& jobRows, const NewRowContext& ctx,
                                  DayItem& selected);

// ---- the split of a row

inline const QString kSplitNoticeTitle = QStringLiteral("Hopefully for your convenience...");
inline const QString kSplitNoticeText = QStringLiteral(
    "The new Activity Code automatically inserted an 'End Time' and a new 'End Depth'.\n"
    "The 'Start Depth' and 'Start Time' for the following record was also modified.\n"
    "Please verify and edit accordingly.");

struct SplitPlan {
  QString intervalStart;
  QString mid;
  // The current row from the mid time on.
  QString currentStartTime;
  std::optional<float> currentStartDepth;  // set when the row's depth is split
  // The inserted first half: the copied row's values with its times and depths.
  QVariantMap inserted;
  bool notice = false;
};

// current: the row split; previous: the row before it in the day (none for the first row).
SplitPlan PlanSplit(const LogRow& current, const std::optional<LogRow>& previous, const QString& reportTime);

// ---- the hand-over to the mud-check editor

inline const QString kNoMatchMessage =
    QStringLiteral("No Matching Record found, enter the data directly on the spreadsheet");
inline const QString kNullRecordMessage = QStringLiteral("THIS RECORD IS NULL");
inline const QString kFirstItemMessage = QStringLiteral("Use the spreadsheet to enter data for the first item");

struct MudHandOver {
  bool ok = false;
  QString message;    // why not (empty when the job has no rows: nothing is said)
  int rowIndex = -1;  // the chosen row in jobRows
  DayItem item;       // from the row before it
};

MudHandOver PrepareMudHandOver(const std::vector<LogRow>& jobRows, const QDate& reportDate, const QString& fromTime);

}  // namespace kelvane::daylog
