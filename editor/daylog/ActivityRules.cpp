/*
 * Holds the rules of the activity grid apart from its widgets: which keys and texts a cell
 * accepts, what a new row starts with, how a row is split in two and which row goes to the
 * mud-check editor. The functions work on rows passed in and return a refusal, an outcome or a
 * plan for the caller to act on; only the new-row defaults write, through the RowCells they are
 * given. Column numbers come from one table, by which fields, headings and key rules are looked
 * up. The functions that work over the job's rows take them in log order, because "previous" and
 * "last" mean position in the vector.
 */
#include "editor/daylog/ActivityRules.h"

#include <QSet>
#include <cmath>

#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"

namespace kelvane::daylog {
namespace {

// Built from its code point, U+00B0, so the text does not depend on the encoding of the source.
const QString kDegree = QString(QChar(176));

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Decides two things: a missing value of such a field becomes "" instead of 0 in NullSafe, and
// CheckCellText does not require a complete number in it.
bool IsTextField(const QString& field) {
  static const QStringList texts = {QStringLiteral("WOB"), QStringLiteral("Mud Type"),
                                    QStringLiteral("Mud Additive Comment"), QStringLiteral("CP_Formation"),
                                    QStringLiteral("TFO")};
  return texts.contains(field, Qt::CaseInsensitive);
}

// DataNull: a null number reads as 0, a null text as "".
// The log's single-precision fields: a missing value of one reads as 0.
bool IsSingleField(const QString& field) {
  for (const char* f : {"CP_SPPOFF", "CP_SURVMD", "CP_DLSMot", "CP_DLSOut", "CP_DeltaMax", "CP_DeltaPress"})
    if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Fills the gaps so that a DayItem has a value for each of its fields. Once filled, a blank can no
// longer be told from a real 0 or "", which is why ApplyNewRowDefaults notes the blanks
// separately.
QVariant NullSafe(const QString& field, const QVariant& v) {
  if (!v.isNull() && v.isValid()) return v;
  return IsTextField(field) ? QVariant(QString()) : QVariant(0);
}

// Makes a time comparable as a number: "23:45" and "2345" both give 2345, because just the first
// two and last two characters are read. A text shorter than two characters gives 0, the same as
// midnight, and "24:00" gives 2400, the mark of a day that is full.
int Hhmm(const QString& time) {
  if (time.size() < 2) return 0;
  return int(Val(time.left(2))) * 100 + int(Val(time.right(2)));
}

// The first two characters, ":", the last two.
QString Colon(const QString& t) { return t.left(2) + QLatin1Char(':') + t.right(2); }

}  // namespace

// Tries the exact key first, then scans without regard to case, since the spelling of a field can
// vary between "CP_SURVMD" and "CP_SurvMD". An absent field gives an invalid QVariant, whose
// isNull() is true, so callers handle absent and null alike.
QVariant LogRow::value(const QString& field) const {
  const auto it = values.constFind(field);
  if (it != values.constEnd()) return it.value();
  for (auto i = values.constBegin(); i != values.constEnd(); ++i)
    if (i.key().compare(field, Qt::CaseInsensitive) == 0) return i.value();
  return QVariant();
}

// Overwrites the key that is already there, whatever its case, and inserts only when none matches.
// A plain insert could leave two spellings of one field in the map, and LogRow::value would then
// answer differently for each.
void SetField(QVariantMap& values, const QString& field, const QVariant& value) {
  for (auto i = values.begin(); i != values.end(); ++i)
    if (i.key().compare(field, Qt::CaseInsensitive) == 0) {
      i.value() = value;
      return;
    }
  values.insert(field, value);
}

// The position of an entry is its column number: CheckCellText indexes the table with it and
// ActivityColumnOf returns it. The order must therefore agree with the kCol constants, and the
// length with kActivityColumnCount. Heading and field can be far apart: "SPP On Bottom" is held in
// "Analine Pt". Field names keep odd spellings such as "Clorides", because rows are looked up by
// them.
const QVector<ActivityColumnSpec>& ActivityColumns() {
  using K = CellKeys;
  static const QVector<ActivityColumnSpec> columns = {
      {QStringLiteral("JOb ID"), QStringLiteral("JOb ID"), {}, {}, K::Any},
      {QStringLiteral("Date"), QStringLiteral("Date"), {}, {}, K::Any},
      {QStringLiteral("BHA #"), QStringLiteral("BHA#"), {}, {}, K::Numeric},
      {QStringLiteral("MWD #"), QStringLiteral("MWD#"), {}, {}, K::Any},
      {QStringLiteral("From Time"), QStringLiteral("Start Time"), {}, {}, K::Time},
      {QStringLiteral("End Time"), QStringLiteral("End Time"), {}, {}, K::Time},
      {QStringLiteral("Activity Code"), QStringLiteral("Code"), QStringLiteral("Activity code"), {}, K::ActivityCode},
      {QStringLiteral("Comment"), QStringLiteral("Comment"), {}, {}, K::Any},
      {QStringLiteral("Start Depth"), QStringLiteral("Start Depth"), QStringLiteral("START DEPTH"), {}, K::Numeric},
      {QStringLiteral("End Depth"), QStringLiteral("End Depth"), QStringLiteral("END DEPTH"), {}, K::Numeric},
      {QStringLiteral("ROP"), QStringLiteral("ROP"), {}, QStringLiteral("#.00"), K::Any},
      {QStringLiteral("WOB"), QStringLiteral("WOB"), {}, {}, K::Numeric},
      {QStringLiteral("TFO"), QStringLiteral("TFO"), {}, {}, K::ToolFace},
      {QStringLiteral("RPM"), QStringLiteral("RPM"), {}, {}, K::Numeric},
      {QStringLiteral("Surface Torque"), QStringLiteral("Surface Torque"), {}, {}, K::Numeric},
      {QStringLiteral("SPM"), QStringLiteral("SPM"), {}, {}, K::Numeric},
      {QStringLiteral("FLOW RATE"), QStringLiteral("FLOWRATE"), QStringLiteral("FlowRate"), {}, K::Numeric},
      {QStringLiteral("SPP On Bottom"), QStringLiteral("Analine Pt"), QStringLiteral("Analine Pt"), {}, K::Numeric},
      {QStringLiteral("SPP Off Bottom"), QStringLiteral("CP_SPPOFF"), QStringLiteral("CP_SPPOFF"), {}, K::Numeric},
      {QStringLiteral("Delta Press"), QStringLiteral("CP_DeltaPress"), QStringLiteral("CP_DeltaPress"), {}, K::Numeric},
      {QStringLiteral("Max Motor Diff"), QStringLiteral("CP_DeltaMax"), QStringLiteral("CP_DeltaMax"), {}, K::Numeric},
      {QStringLiteral("PICK UP WT"), QStringLiteral("PICK UP WT"), QStringLiteral("Pick up wt"), {}, K::Numeric},
      {QStringLiteral("RAB WT"), QStringLiteral("RAB WT"), {}, {}, K::Numeric},
      {QStringLiteral("SLACK OFF WT"), QStringLiteral("SLACK OFF WT"), QStringLiteral("Slack off Wt"), {}, K::Numeric},
      {QStringLiteral("Survey MD"), QStringLiteral("CP_SURVMD"), QStringLiteral("CP_SurvMD"), QStringLiteral("0.00"),
       K::Numeric},
      {QStringLiteral("Inc"), QStringLiteral("Inc"), {}, QStringLiteral("0.00"), K::Numeric},
      {QStringLiteral("Azimuth"), QStringLiteral("Azimuth"), {}, QStringLiteral("0.00"), K::Numeric},
      {QStringLiteral("DLS"), QStringLiteral("DLS"), {}, QStringLiteral("0.00"), K::Numeric},
      {QStringLiteral("Motor DLS"), QStringLiteral("CP_DLSMot"), QStringLiteral("CP_DLSMOT"), QStringLiteral("0.00"),
       K::Numeric},
      {QStringLiteral("Slide Out DLS"), QStringLiteral("CP_DLSOut"), QStringLiteral("CP_DLSOut"),
       QStringLiteral("0.00"), K::Numeric},
      {QStringLiteral("Formation"), QStringLiteral("CP_Formation"), {}, {}, K::Any},
      {QStringLiteral("Mud Type"), QStringLiteral("Mud Type"), {}, {}, K::Any},
      {QStringLiteral("Mud Wt"), QStringLiteral("Mud Wt"), {}, {}, K::Numeric},
      {QStringLiteral("Viscosity"), QStringLiteral("Viscosity"), {}, {}, K::Numeric},
      {QStringLiteral("Plastic Viscosity"), QStringLiteral("Plastic Viscosity"), {}, {}, K::Numeric},
      {QStringLiteral("Yield Point"), QStringLiteral("Yield Point"), {}, {}, K::Numeric},
      {QStringLiteral("Sand"), QStringLiteral("Sand"), {}, {}, K::Any},
      {QStringLiteral("Solids"), QStringLiteral("Solid"), QStringLiteral("Solid"), {}, K::Numeric},
      {QStringLiteral("Chlorides"), QStringLiteral("Clorides"), {}, {}, K::Numeric},
      {QStringLiteral("Fluid Loss"), QStringLiteral("Fluid Loss"), {}, {}, K::Any},
      {QStringLiteral("Oil%"), QStringLiteral("OilPercent"), {}, {}, K::Any},
      {QStringLiteral("PH"), QStringLiteral("PH"), {}, {}, K::Any},
      {QStringLiteral("GAS"), QStringLiteral("GAS"), {}, {}, K::Any},
      {QStringLiteral("Flow Temp."),
       QStringLiteral("Flow Temperature"),
       QStringLiteral("Flow Temperature"),
       {},
       K::Any},
      {QStringLiteral("Bottom Hole Temp."),
       QStringLiteral("Bottom Hole Temperature"),
       QStringLiteral("Bottom Hole Temperature"),
       {},
       K::Any},
      {QStringLiteral("Mud Additive Comment"), QStringLiteral("Mud Additive Comment"), {}, {}, K::Any},
      {QStringLiteral("Delta Time"), QStringLiteral("Delta Time"), {}, {}, K::Any},
      {QStringLiteral("Delta Depth"), QStringLiteral("Delta Depth"), {}, {}, K::Any},
  };
  return columns;
}

// Gives the first column whose field, name or heading matches, ignoring case, or -1. The test for
// an empty name keeps an empty argument from matching the first column that has none.
int ActivityColumnOf(const QString& fieldOrName) {
  const QVector<ActivityColumnSpec>& cols = ActivityColumns();
  for (int i = 0; i < cols.size(); ++i)
    if (cols[i].field.compare(fieldOrName, Qt::CaseInsensitive) == 0 ||
        (!cols[i].name.isEmpty() && cols[i].name.compare(fieldOrName, Qt::CaseInsensitive) == 0) ||
        cols[i].heading.compare(fieldOrName, Qt::CaseInsensitive) == 0)
      return i;
  // The name the day-item record gives Solids, Chlorides and Oil% differs from the heading.
  if (fieldOrName.compare(QLatin1String("Chlorides"), Qt::CaseInsensitive) == 0)
    return ActivityColumnOf(QStringLiteral("Clorides"));
  if (fieldOrName.compare(QLatin1String("Oil%"), Qt::CaseInsensitive) == 0)
    return ActivityColumnOf(QStringLiteral("OilPercent"));
  return -1;
}

// Compares with exact case, unlike IsSplitDrillingCode, so "mwd survey" is not taken as a survey
// and gets the defaults of the general branch in ApplyNewRowDefaults.
bool IsSurveyCode(const QString& code) {
  return code == QLatin1String("Survey & Conn.") || code == QLatin1String("MWD Survey") ||
         code == QLatin1String("Wireline Survey");
}

// These are the codes for which PlanSplit computes a depth at the split time. With any other code,
// "Reaming" included, the split leaves the depth at the row's start depth.
bool IsSplitDrillingCode(const QString& code) {
  const QString u = code.toUpper();
  return u == QLatin1String("DRILLING") || u == QLatin1String("SLIDING") || u == QLatin1String("DRILLING CEMENT") ||
         u == QLatin1String("JETTING");
}

// Digits 1 to 9 index the list from zero: '4' gives "Survey & Conn.". Any other key, '0' included,
// gives an empty string. The spellings must stay equal to those tested in IsSurveyCode and
// ApplyNewRowDefaults, which compare exactly.
QString ActivityCodeForKey(int keyAscii) {
  static const char* const codes[] = {"Drilling",   "Sliding", "Circulating", "Survey & Conn.", "Reaming", "Change Mud",
                                      "Change BHA", "POOH",    "TIH"};
  if (keyAscii >= '1' && keyAscii <= '9') return QString::fromLatin1(codes[keyAscii - '1']);
  return QString();
}

// Changes the key in place: 0 drops it, and Enter (13) becomes Tab (9). Backspace, Tab, Ctrl+C (3)
// and Ctrl+V (22) pass, as do the codes 45 to 57, which are '-', '.', '/' and the digits. The
// slash is needed for a fraction in WOB.
void ActivityNumericKey(int& k) {
  if (k == 13) {
    k = 9;
    return;
  }
  const bool keep = k == 8 || k == 9 || k == 3 || k == 22 || (k >= 45 && k <= 57);
  if (!keep) k = 0;
}

// Works like ActivityNumericKey, but raises lower-case letters first, so 'r' arrives as 'R' and is
// kept, while 'x' becomes 'X' and is dropped. Of the letters, only L, R, M and G pass.
void ToolFaceKey(int& k) {
  if (k == 13) {
    k = 9;
    return;
  }
  if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';
  const bool keep = k == 8 || k == 9 || k == 3 || k == 22 || k == '-' || k == '/' || k == '.' || k == ' ' ||
                    (k >= '0' && k <= '9') || k == 'L' || k == 'R' || k == 'M' || k == 'G';
  if (!keep) k = 0;
}

// Turns "0830" or "08:30" into "08:30" and returns an empty string for anything without exactly
// four digits, such as "830". Callers use the empty result as "not a time" and fall back to the
// raw text. The range is not checked here: "9999" comes back as "99:99".
QString NormalizeTime(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char(':'));
  digits = digits.trimmed();
  if (digits.size() != 4) return QString();
  for (const QChar c : digits)
    if (!c.isDigit()) return QString();
  return Colon(digits);
}

// Checks one typed time against the clock and against the other time of its row. The column only
// settles which of the two is the end: for kColEndTime the typed text is, for any other column it
// is the start.
std::optional<CellRefusal> CheckTimeCell(int column, const QString& text, const QString& otherTime) {
  QString digits = text;
  digits.remove(QLatin1Char(':'));
  // Underscores are removed as unfilled places, so a half-typed "08:__" shrinks to "08" and is
  // refused for its length.
  digits.remove(QLatin1Char('_'));
  digits = digits.trimmed();
  bool allDigits = !digits.isEmpty();
  for (const QChar c : digits) allDigits = allDigits && c.isDigit();
  if (digits.size() <= 3 || digits.size() > 4 || !allDigits) return CellRefusal{kTimeDigitsMessage, false};
  const int hours = digits.left(2).toInt();
  const int minutes = digits.right(2).toInt();
  if (hours > 24) return CellRefusal{kHoursMessage, true};
  // 24:00 is allowed as the end of a day, but nothing after it. This test stands before the one
  // for minutes, so "24:75" gets the bounds message and "08:75" the minutes message.
  if (hours == 24 && minutes > 0) return CellRefusal{kTimeBoundsMessage, false};
  if (minutes >= 60) return CellRefusal{kMinutesMessage, true};
  const QString other = NormalizeTime(otherTime);
  // The order of the two times is checked only when the other one is complete; a row with one time
  // filled in passes. A difference of zero or less is refused.
  if (!other.isEmpty()) {
    const QString from = column == kColEndTime ? other : Colon(digits);
    const QString end = column == kColEndTime ? Colon(digits) : other;
    if (GetDeltaTime(from, end) <= 0) return CellRefusal{kEndBeforeStartMessage, true};
  }
  return std::nullopt;
}

// Applies the column's key rules to a whole text, so that pasted text meets the same limits as
// typed text. A column outside the table, or one without a numeric or tool-face rule, passes
// unchecked.
std::optional<CellRefusal> CheckCellText(int column, const QString& text, QString* stored) {
  // The output starts as the text itself, so it is set on every path, a refusal included. Only an
  // accepted tool face replaces it, in upper case: "30r" is stored as "30R".
  if (stored) *stored = text;
  if (column < 0 || column >= kActivityColumnCount) return std::nullopt;
  const ActivityColumnSpec& def = ActivityColumns()[column];
  if (def.keys == CellKeys::ToolFace) {
    QString upper = text.toUpper();
    for (const QChar c : upper) {
      int k = c.unicode();
      ToolFaceKey(k);
      // Codes 3 and 22 are let through as key presses for copy and paste, but inside a text they
      // are refused like a dropped character.
      if (k == 0 || k == 3 || k == 22) return CellRefusal{kToolFaceMessage, true};
    }
    if (stored) *stored = upper;
    return std::nullopt;
  }
  if (def.keys != CellKeys::Numeric) return std::nullopt;
  for (const QChar c : text) {
    int k = c.unicode();
    ActivityNumericKey(k);
    if (k == 0 || k == 3 || k == 22 || k == 9) return CellRefusal{kNumericMessage, true};
  }
  const QString t = text.trimmed();
  // A blank numeric cell is valid; it means that no value was given.
  if (t.isEmpty()) return std::nullopt;
  // WOB is stored as text and read as a fraction; every other numeric column holds a number.
  if (IsTextField(def.field)) return std::nullopt;
  // The character test lets '-', '.' and '/' stand anywhere, so the text as a whole still has to
  // read as a number.
  if (!StrictNumber(t)) return CellRefusal{kNumericMessage, true};
  return std::nullopt;
}

// Gives the time at which a row is split; note that the end comes before the start in the
// arguments. The times are compared as text, which orders them correctly because Colon brings them
// to the fixed form HH:MM. With a report time of 06:00, a row from 05:00 to 07:30 gives 06:00. A
// row that only touches the report time is not cut there and gets its middle.
QString Averagetime(const QString& endTime, const QString& startTime, const QString& reportTime) {
  const QString t1 = Colon(endTime), t2 = Colon(startTime), rt = Colon(reportTime);
  // A row that runs across the report time is cut there, so that each half falls in its
  // report day.
  if (t2 < rt && t1 > rt) return rt;
  const int h1 = int(Val(t1.left(2))), m1 = int(Val(t1.right(2)));
  const int h2 = int(Val(t2.left(2))), m2 = int(Val(t2.right(2)));
  // Hours are averaged with their half, minutes by whole-number division. For 08:00 to 09:30 this
  // is (8.5 * 60 + 15) / 60 = 8.75, which becomes "08:45"; for 08:00 to 08:15 the odd half minute
  // is dropped and the result is "08:07".
  const float h = (float(h1 + h2) / 2.0f * 60.0f + float((m1 + m2) / 2)) / 60.0f;
  const int whole = int(std::floor(h));
  // Rounded, not cut off, because the fraction is held in single precision and may lie just under
  // the whole minute.
  const int minutes = int(std::lround((h - float(whole)) * 60.0f));
  return QString::asprintf("%02d:%02d", whole, minutes);
}

// Builds texts such as "Drilling - (WOB:25.00;Flow :500.00;RPM:60)", with the label supplied by
// the caller.
QString DrillingComment(double wob, const QString& flowLabel, double flowRate, double rpm) {
  return QStringLiteral("Drilling - (WOB:") + Format(wob, QStringLiteral("0.00")) + QLatin1Char(';') + flowLabel +
         QStringLiteral(" :") + Format(flowRate, QStringLiteral("0.00")) + QStringLiteral(";RPM:") +
         Format(rpm, QStringLiteral("#")) + QLatin1Char(')');
}

// Takes the flow rate as finished text, unlike DrillingComment, so the caller has to format it.
// The tool face stays text because it may hold letters.
QString SlidingComment(double wob, const QString& flowLabel, const QString& flowRate, const QString& tfo) {
  return QStringLiteral("Sliding - (WOB:") + Format(wob, QStringLiteral("0.00")) + QLatin1Char(';') + flowLabel +
         QStringLiteral(" :") + flowRate + QStringLiteral(";TFO:") + tfo + QLatin1Char(')');
}

// Inserts the values as given, without formatting: "MWD Survey", 5000, 1.5 and 90 give "MWD
// Survey@5000_Inc 1.5°_Azm 90°".
QString SurveyComment(const QString& code, const QString& md, const QString& inc, const QString& azimuth) {
  return code + QLatin1Char('@') + md + QStringLiteral("_Inc ") + inc + kDegree + QStringLiteral("_Azm ") + azimuth +
         kDegree;
}

// Fills just the value fields and the End Depth. Code, Comment and StartDepth are left for the
// caller to set, as ApplyNewRowDefaults and PrepareMudHandOver do where they need them.
DayItem DayItemFromRow(const LogRow& row) {
  DayItem item;
  for (const QString& f : DayItem::ValueFields()) item.Values.insert(f, NullSafe(f, row.value(f)));
  item.EndDepth = float(Val(row.value(QStringLiteral("End Depth"))));
  return item;
}

// Runs in two stages. Job, date, BHA, MWD run and start time are handled on each call; depths,
// comment and drilling values follow only when the Code column was just left, because they depend
// on the code. Apart from the first four cells, values go through writeIfEmpty, so that what was
// typed stays. The item passed as selected is the template and is replaced in the second stage.
NewRowOutcome ApplyNewRowDefaults(RowCells& cells, const std::vector<LogRow>& jobRows, const NewRowContext& ctx,
                                  DayItem& selected) {
  NewRowOutcome out;
  cells.setCell(kColDeltaTime, 0);
  cells.setCell(kColDeltaDepth, 0);
  cells.setCell(kColJobId, ctx.jobId);
  cells.setCell(kColDate, ctx.reportDate);
  if (jobRows.empty()) {
    out.kind = NewRowOutcome::Kind::JobHasNoRows;
    return out;
  }

  // The previous row: the last of the report date, else the job's last.
  int lastOfDay = -1;
  for (int i = int(jobRows.size()) - 1; i >= 0; --i)
    if (jobRows[size_t(i)].date == ctx.reportDate) {
      lastOfDay = i;
      break;
    }
  // On a day without rows the new one follows the last row of the job, so BHA, depths and mud
  // values carry over from an earlier day.
  const int prevIndex = lastOfDay >= 0 ? lastOfDay : int(jobRows.size()) - 1;
  const LogRow& prev = jobRows[size_t(prevIndex)];

  const QString prevEnd = Text(prev.value(QStringLiteral("End Time")));
  // After a row that ends at 24:00 there is no time left in its day. With other rows in the grid
  // the call stops here, before BHA or times are filled; otherwise the new row opens a day and
  // starts at 00:00.
  if (Hhmm(prevEnd) >= 2400) {
    if (ctx.gridHasOtherRows) {
      out.kind = NewRowOutcome::Kind::DayIsFull;
      return out;
    }
    cells.writeIfEmpty(kColFromTime, QStringLiteral("00:00"));
    out.focusColumn = ctx.previousColumn == kColEndTime ? kColCode : kColFromTime;
  }

  const QString prevCode = Text(prev.value(QStringLiteral("Code")));
  // The BHA and the MWD run of the row before, the next one after a change of BHA or a new
  // run; a row before without one leaves the cell empty, not 0.
  const auto carried = [&](const char* field, const char* nextCode) -> QVariant {
    // A BHA# of 3 is carried as 3, or as 4 when the previous code is "Change BHA"; "MWDRun" does
    // the same for MWD#. A blank number stays blank unless the code calls for the next one.
    const QVariant v = prev.value(QString::fromLatin1(field));
    const bool next = prevCode == QLatin1String(nextCode);
    if ((v.isNull() || Text(v).trimmed().isEmpty()) && !next) return QVariant();
    return int(Val(v)) + (next ? 1 : 0);
  };
  cells.writeIfEmpty(kColBha, carried("BHA#", "Change BHA"));
  cells.writeIfEmpty(kColMwd, carried("MWD#", "MWDRun"));
  // The new row starts where the previous one ended. A text that is not a complete time is carried
  // over as it stands.
  if (!ctx.firstLine && Hhmm(prevEnd) < 2400)
    cells.writeIfEmpty(kColFromTime, NormalizeTime(prevEnd).isEmpty() ? prevEnd : NormalizeTime(prevEnd));

  if (ctx.previousColumn != kColCode) return out;

  // The template is rebuilt from the previous row, which would lose its comment, so the comment is
  // saved and put back. The branches below replace or clear it, except the survey branch.
  const QString comment = selected.Comment;
  selected = DayItemFromRow(prev);
  selected.Code = Text(cells.cell(kColCode));
  selected.Comment = comment;
  const QString code = selected.Code;
  const float prevEndDepth = selected.EndDepth;
  // The nearest earlier row of a code, the previous row itself not examined.
  const auto earlier = [&](const QString& wanted) -> const LogRow* {
    // Goes backwards, so the first hit is the nearest; null means that the job has no such row and
    // the values of the previous row remain.
    for (int i = prevIndex - 1; i >= 0; --i)
      if (Text(jobRows[size_t(i)].value(QStringLiteral("Code"))) == wanted) return &jobRows[size_t(i)];
    return nullptr;
  };
  const auto num = [](const QVariant& v) { return Val(v); };
  // Fields whose carried value stands for an empty cell of the row it came from: they stay
  // empty in the new row (only the single-precision fields read a missing value as 0).
  QSet<QString> empty;
  for (const QString& f : DayItem::ValueFields())
    if (prev.value(f).isNull()) empty.insert(f.toLower());
  // Sets a template value and keeps the list of blanks in step with it. A given value counts as
  // present even when the row has none; without this the copy loop below would skip it.
  const auto takeFrom = [&](const LogRow& row, const char* name, const QVariant& given = QVariant()) {
    const QString f = QString::fromLatin1(name);
    selected.Values[f] = given.isValid() ? given : NullSafe(f, row.value(f));
    if (given.isValid() || !row.value(f).isNull()) empty.remove(f.toLower());
    else empty.insert(f.toLower());
  };

  if (IsSurveyCode(code)) {
    // Written before the general comment step at the end, so that the comment still held in the
    // template does not fill the cell. Both depths are the previous End Depth, since a survey
    // makes no hole.
    cells.writeIfEmpty(kColComment, QStringLiteral("@"));
    cells.writeIfEmpty(kColStartDepth, prevEndDepth);
    cells.writeIfEmpty(kColEndDepth, prevEndDepth);
  } else if (code == QLatin1String("Drilling") || code == QLatin1String("Drilling Cement")) {
    if (const LogRow* d = earlier(QStringLiteral("Drilling")))
      for (const char* f : {"WOB", "FLOWRATE", "RPM"}) takeFrom(*d, f);
    // Composed after the values were taken from the earlier row, so that the comment names the
    // same figures the cells are offered.
    selected.Comment =
        DrillingComment(num(selected.value(QStringLiteral("WOB"))), ctx.flowRateLabel,
                        num(selected.value(QStringLiteral("FLOWRATE"))), num(selected.value(QStringLiteral("RPM"))));
    // Clears the tool face for drilling: after a slide, the copy loop would otherwise carry the
    // slide's value into this row.
    takeFrom(prev, "TFO", QStringLiteral("0"));
    cells.writeIfEmpty(kColStartDepth, prevEndDepth);
  } else if (code == QLatin1String("Sliding")) {
    if (const LogRow* d = earlier(QStringLiteral("Sliding"))) {
      for (const char* f : {"WOB", "FLOWRATE"}) takeFrom(*d, f);
      const QVariant tfo = d->value(QStringLiteral("TFO"));
      // A missing tool face is passed as a given 0, so it is written as 0 and not skipped as
      // blank.
      takeFrom(*d, "TFO", tfo.isNull() ? QVariant(0) : tfo);
    }
    selected.Comment = SlidingComment(num(selected.value(QStringLiteral("WOB"))), ctx.flowRateLabel,
                                      Format(num(selected.value(QStringLiteral("FLOWRATE"))), QStringLiteral("0.00")),
                                      Text(selected.value(QStringLiteral("TFO"))));
    cells.writeIfEmpty(kColStartDepth, prevEndDepth);
  } else if (code == QLatin1String("Reaming") || code == QLatin1String("Backreaming")) {
    cells.writeIfEmpty(kColStartDepth, prevEndDepth);
    // No comment of its own: nothing stale is carried over. The tool face comes from the
    // previous row below, unless one was typed.
    selected.Comment.clear();
  } else {
    // Other codes add no depth, so start and end are both the previous End Depth. The code itself
    // serves as the comment, and the focus moves there for the user to complete it.
    cells.writeIfEmpty(kColStartDepth, prevEndDepth);
    cells.writeIfEmpty(kColEndDepth, prevEndDepth);
    selected.Comment = code;
    out.focusColumn = kColComment;
  }

  // Each name must be one that ActivityColumnOf finds, since its result is used as a column
  // unchecked. Inc, Azimuth and DLS are not listed, so these values are not carried from row to
  // row.
  static const char* const copied[] = {"RPM",
                                       "TFO",
                                       "FLOWRATE",
                                       "SPM",
                                       "WOB",
                                       "Surface Torque",
                                       "Mud Type",
                                       "Mud Wt",
                                       "Plastic Viscosity",
                                       "Yield Point",
                                       "Solid",
                                       "Viscosity",
                                       "PH",
                                       "GAS",
                                       "Sand",
                                       "Clorides",
                                       "Flow Temperature",
                                       "Bottom Hole Temperature",
                                       "Analine Pt",
                                       "Mud Additive Comment",
                                       "Fluid Loss",
                                       "OilPercent",
                                       "SLACK OFF WT",
                                       "PICK UP WT",
                                       "RAB WT",
                                       "CP_DeltaMax",
                                       "CP_DeltaPress",
                                       "CP_DLSMot",
                                       "CP_DLSOut",
                                       "CP_Formation",
                                       "CP_SPPOFF",
                                       "CP_SURVMD"};
  for (const char* f : copied) {
    const QString field = QString::fromLatin1(f);
    // A blank in the source leaves the new cell blank, except for the single-precision fields,
    // which are written as 0.
    if (empty.contains(field.toLower()) && !IsSingleField(field)) continue;
    cells.writeIfEmpty(ActivityColumnOf(field), selected.value(field));
  }
  if (!selected.Comment.isEmpty()) cells.writeIfEmpty(kColComment, selected.Comment);
  return out;
}

// Only works out the split; the caller carries it out. A drilling row from 08:00 to 10:00 that
// follows one ending at 08:00 is split at 09:00: the inserted row runs from 08:00 to 09:00, from
// the start depth to the split depth, and the current row then starts at 09:00 at the split depth
// and keeps its end.
SplitPlan PlanSplit(const LogRow& current, const std::optional<LogRow>& previous, const QString& reportTime) {
  SplitPlan plan;
  const QString from = Text(current.value(QStringLiteral("Start Time")));
  const QString end = Text(current.value(QStringLiteral("End Time")));
  // The first row of a day starts its own interval (not midnight), so the two halves keep
  // the row's times and depths.
  plan.intervalStart = previous ? Text(previous->value(QStringLiteral("End Time"))) : from;
  // A previous row without an End Time cannot give the start of the interval, so the current row's
  // own start is used.
  if (plan.intervalStart.isEmpty()) plan.intervalStart = from;
  plan.intervalStart =
      NormalizeTime(plan.intervalStart).isEmpty() ? plan.intervalStart : NormalizeTime(plan.intervalStart);
  plan.mid = Averagetime(end, plan.intervalStart, reportTime);
  plan.currentStartTime = plan.mid;

  const QString startDepth = Text(current.value(QStringLiteral("Start Depth")));
  QString rop = Text(current.value(QStringLiteral("ROP")));
  // A row whose rate was never computed is split at the rate its depths and times give.
  if (rop.isEmpty()) rop = CalcROP(startDepth, Text(current.value(QStringLiteral("End Depth"))), from, end).toString();
  const bool split = IsSplitDrillingCode(Text(current.value(QStringLiteral("Code"))));
  const float splitDepth = split ? CalcEndDepth(startDepth, rop, plan.intervalStart, plan.mid) : 0.0f;
  // Set only for a drilling code; for other codes the plan gives no new start depth for the
  // current row.
  if (split) plan.currentStartDepth = splitDepth;

  // The inserted row takes its code and other values from the previous row, or from the current
  // one when it is the first. Only times and depths are then replaced.
  plan.inserted = previous ? previous->values : current.values;
  SetField(plan.inserted, QStringLiteral("End Time"), plan.mid);
  SetField(plan.inserted, QStringLiteral("Start Time"), plan.intervalStart);
  // The inserted half covers the current row's first interval, so its depths are the
  // current row's: from its start depth to the split depth (the start depth when the row
  // was not drilling).
  SetField(plan.inserted, QStringLiteral("Start Depth"), float(Val(startDepth)));
  SetField(plan.inserted, QStringLiteral("End Depth"), split ? splitDepth : float(Val(startDepth)));
  LogRow copied;
  copied.values = plan.inserted;
  // The inserted row can have a different code from the current one, so both are tested; one
  // drilling code is enough.
  plan.notice = split || IsSplitDrillingCode(Text(copied.value(QStringLiteral("Code"))));
  return plan;
}

// Finds the row by report date and start time, then hands over the row before it. Both times are
// normalized, so "0830" in the log matches "08:30" in the grid; the first match counts.
MudHandOver PrepareMudHandOver(const std::vector<LogRow>& jobRows, const QDate& reportDate, const QString& fromTime) {
  MudHandOver h;
  if (jobRows.empty()) {
    h.message = kFirstItemMessage;
    return h;
  }
  const QString wanted = NormalizeTime(fromTime).isEmpty() ? fromTime : NormalizeTime(fromTime);
  int found = -1;
  for (int i = 0; i < int(jobRows.size()); ++i) {
    const QString start = Text(jobRows[size_t(i)].value(QStringLiteral("Start Time")));
    const QString norm = NormalizeTime(start).isEmpty() ? start : NormalizeTime(start);
    if (jobRows[size_t(i)].date == reportDate && norm == wanted) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    h.message = kNoMatchMessage;
    return h;
  }
  // The row before is taken from the whole job and may belong to an earlier day. The first row of
  // the job has none, so it stands for itself.
  const LogRow& before = jobRows[size_t(qMax(0, found - 1))];
  if (before.value(QStringLiteral("End Time")).isNull()) {
    h.message = kNullRecordMessage;
    return h;
  }
  h.item = DayItemFromRow(before);
  h.item.Code = Text(before.value(QStringLiteral("Code")));
  // The editor starts at the depth where the row before ended, not where that row began.
  h.item.StartDepth = h.item.EndDepth;
  // This is the index of the matched row, not of the row whose values are handed over.
  h.rowIndex = found;
  h.ok = true;
  return h;
}

}  // namespace kelvane::daylog
