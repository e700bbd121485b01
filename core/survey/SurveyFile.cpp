/*
 * Reads and writes the survey file as one long run of values, with a single table, kLayout,
 * describing the order for both directions. Read_Survey_File sets up a SurveyValueStream over the
 * file's content or an output buffer, and a LayoutWalker steps through the table, passing each
 * value between the stream and the document. Counts and last stations come earlier in the table
 * than the loops they govern, so rows cannot be reordered freely. A value that does not fit throws
 * a FileError, which Read_Survey_File catches and shows. The walk works on a copy of the document,
 * and the caller's set is replaced only after everything has succeeded.
 */
#include "core/survey/SurveyFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <span>

#include "core/format/Number.h"
#include "core/settings/Settings.h"
#include "platform/Messages.h"

namespace kelvane::survey {
namespace {

// ---- The layout --------------------------------------------------------------------------

// How a value is held: the number types convert as Basic assigns them (a whole number
// rounds half to even and must fit its type).
enum class Kind : quint8 { Int16, Int32, Real, Single, Text };

// Where a value lives in memory; Setting is the carried-through document settings.
enum class Field : quint8 {
  Setting,
  HeaderCount,
  HeaderLine,
  CalculationMethod,
  DLSPer100,
  LastStation,
  Easting,
  Northing,
  SurveyType,
  Name,
  VSDirection,
  Color,
  Color2,
  Flags,
  StationMD,
  StationInc,
  StationAzm,
  StationTVD,
  StationNorth,
  StationEast,
  StationVS,
  StationClosureDist,
  StationClosureDir,
  StationDLS,
  StationBuildRate,
  StationWalkRate,
  StationToolFace,
  StationComment,
  TargetTVD,
  TargetNS,
  TargetEW,
  TargetInc,
  TargetAzm,
  TargetSideA,
  TargetSideB,
  TargetName,
  TargetShape,
  TargetType,
  Elevation,
  // The three tie-on fields must stay together and in this order: number() and setNumber()
  // subtract TieOnEast to get the place 0, 1 or 2 in CurveTieOn.
  TieOnEast,
  TieOnNorth,
  TieOnTVD,
  UseCurveOrigin,
  OriginEast,
  OriginNorth,
};

// What a loop runs over.
enum class Count : quint8 { Fixed, HeaderLines, Curves, Stations, Targets, ListK, ListM };

// Adjustments the survey program makes around some values.
enum class Fix : quint8 {
  None,
  FlagWord,        // after: a stored -1 means bit 0 set
  BelowOneIsFour,  // after: a value below 1 becomes 4
  DefaultFont,     // before: an empty font becomes "Arial", so an empty one is never written
  OneToTwenty,     // after: a value below 1 or above 20 becomes 1
};

// One step of the layout. The helpers below fill it by position, so a new member belongs at the
// end or the helpers must change with it.
struct Row {
  enum Op : quint8 { Value, Loop, EndLoop, MainProgramEnds };
  Op op = Value;
  int first = 0;  // value number; for a loop, its fixed count
  int last = 0;   // a run of settings first..last of one kind
  Kind kind = Kind::Real;
  Field field = Field::Setting;
  Count count = Count::Fixed;
  const char* label = "";  // a flagged value's key in Kelvane3D.ini
  int sameAs = 0;          // a setting that fills the same setting as an earlier value
  int maxCount = -1;       // a count: the largest the arrays allow (-1: not a count)
  Fix fix = Fix::None;
};

// S rows go to the carried-through settings under their own value number, and one row can cover a
// run: S(5, 6, Int16) is handled as two values, 5 and then 6.
constexpr Row S(int first, int last, Kind k) { return {Row::Value, first, last, k}; }
constexpr Row S(int n, Kind k) { return S(n, n, k); }
// B ties one value number to a field of the document itself. The number is then used for storage
// only by the tie-on fields, for the entries beyond the curves.
constexpr Row B(int n, Kind k, Field f) { return {Row::Value, n, n, k, f}; }
// A flagged value: also kept in Kelvane3D.ini when written.
constexpr Row F(int n, Kind k, const char* label, Field f = Field::Setting) {
  Row r{Row::Value, n, n, k, f};
  r.label = label;
  return r;
}
// The value keeps its own line in the file but shares the storage of the earlier one. Value 31 is
// held under 29, so on reading the later line wins, and on writing both lines carry the same
// number.
constexpr Row Same(Row r, int sameAs) {
  r.sameAs = sameAs;
  return r;
}
constexpr Row WithFix(Row r, Fix fix) {
  r.fix = fix;
  return r;
}
// Marks a value that sizes a loop or an array. value() checks it against the limit before storing
// it, so the loops that follow can rely on it.
constexpr Row CountOf(Row r, int maxCount) {
  r.maxCount = maxCount;
  return r;
}
constexpr Row Loop(Count c, int fixed = 0) { return {Row::Loop, fixed, 0, Kind::Int16, Field::Setting, c}; }
constexpr Row End() { return {Row::EndLoop}; }

// The largest counts the arrays take (a curve's last station is also held to the set's own
// capacity); the survey program's lists in the tail grow with their count.
constexpr int kMaxHeaderLines = 20;
// This is also the largest Int16, so for the two lists in the tail the check in value() turns away
// only negative counts.
constexpr int kMaxListCount = 32767;

using enum Kind;
using enum Field;

// The file, value by value (numbers as the survey program counts them).
constexpr Row kLayout[] = {
    CountOf(B(1, Int16, HeaderCount), kMaxHeaderLines),
    Loop(Count::HeaderLines),
    B(2, Text, HeaderLine),
    End(),
    F(3, Int16, "Calculation Method", CalculationMethod),
    B(4, Int16, DLSPer100),
    S(5, 6, Int16),
    S(7, 8, Real),
    S(9, 11, Int16),
    S(12, 23, Real),
    S(24, 30, Real),
    Same(S(31, Real), 29),
    S(32, 34, Real),
    S(35, 36, Real),
    F(37, Int16, "GRIDLINES"),
    F(38, Real, "HGRIDLINES"),
    S(39, 40, Real),
    F(41, Int32, "GRID COLOR"),
    F(42, Int32, "PLOT COLOR"),
    S(43, Int16),
    S(44, 47, Real),
    S(48, Int16),
    Same(F(49, Int32, "PLOT COLOR"), 42),
    S(50, 53, Text),
    S(54, 55, Real),
    S(56, 73, Real),
    Same(S(74, Real), 63),
    S(75, 82, Real),
    Loop(Count::Fixed, 7),
    S(83, Int16),
    End(),
    Loop(Count::Fixed, 3),
    S(84, Int16),
    End(),
    Loop(Count::Fixed, 5),
    S(85, Real),
    End(),
    // The curve table.
    Loop(Count::Curves),
    CountOf(B(86, Int16, LastStation), kStationCount - 1),
    B(87, Real, Easting),
    B(88, Real, Northing),
    B(89, Text, SurveyType),
    B(90, Text, Name),
    B(91, Real, VSDirection),
    F(92, Int32, "Pen", Color),  // "Pen 0" to "Pen 29"
    B(93, Int32, Color2),
    WithFix(B(94, Int32, Flags), Fix::FlagWord),
    End(),
    // The station tables, curve after curve, stations 0 to the curve's last.
    Loop(Count::Curves),
    Loop(Count::Stations),
    B(95, Real, StationMD),
    B(96, Real, StationInc),
    B(97, Real, StationAzm),
    B(98, Real, StationTVD),
    B(99, Real, StationNorth),
    B(100, Real, StationEast),
    B(101, Real, StationVS),
    B(102, Real, StationClosureDist),
    B(103, Real, StationClosureDir),
    B(104, Real, StationDLS),
    B(105, Real, StationBuildRate),
    B(106, Real, StationWalkRate),
    B(107, Real, StationToolFace),
    B(108, Text, StationComment),
    End(),
    End(),
    S(109, Int16),
    WithFix(S(110, Int16), Fix::BelowOneIsFour),
    WithFix(S(111, Int16), Fix::BelowOneIsFour),
    Loop(Count::Fixed, 10),
    S(112, 113, Int16),
    End(),
    // The target table; the sides stand twice, the second pair wins.
    Loop(Count::Targets),
    B(114, Real, TargetTVD),
    B(115, Real, TargetNS),
    B(116, Real, TargetEW),
    B(117, Real, TargetInc),
    B(118, Real, TargetAzm),
    B(119, Real, TargetSideA),
    B(120, Real, TargetSideB),
    B(121, Text, TargetName),
    B(122, Text, TargetShape),
    B(123, Text, TargetType),
    B(124, Real, TargetSideA),
    B(125, Real, TargetSideB),
    End(),
    {Row::MainProgramEnds},
    // The plot and report settings of the survey program.
    S(126, Int16),
    S(127, 133, Real),
    S(134, 135, Int16),
    S(136, 137, Real),
    S(138, Text),
    Loop(Count::Curves),
    B(139, Single, Elevation),
    End(),
    S(140, 146, Real),
    S(147, 150, Real),
    Loop(Count::Fixed, 4),
    S(151, Int16),
    End(),
    S(152, 153, Real),
    Loop(Count::Fixed, 14),
    S(154, Int16),
    End(),
    S(155, 156, Int16),
    // Entries 0 to 29 are the curves' tie-on points.
    Loop(Count::Fixed, 501),
    B(157, Real, TieOnEast),
    B(158, Real, TieOnNorth),
    B(159, Real, TieOnTVD),
    End(),
    Loop(Count::Fixed, 20),
    S(160, Real),
    S(161, Text),
    S(162, 163, Real),
    Loop(Count::Fixed, 9),
    S(164, 165, Real),
    End(),
    End(),
    WithFix(F(166, Text, "Report Font"), Fix::DefaultFont),
    F(167, Int16, "Report Style"),
    F(168, Int16, "Report Italic"),
    F(169, Real, "Report Size"),
    F(170, Int32, "Second Gridcolor"),
    CountOf(S(171, Int16), kMaxListCount),
    Loop(Count::ListK),
    S(172, Int16),
    End(),
    Loop(Count::Fixed, 5),
    S(173, Int16),
    End(),
    F(174, Int16, "Rotatev Labels"),
    F(175, Int16, "RotataH Labels"),
    S(176, Int16),
    F(177, Int16, "Manualvert"),
    F(178, Real, "ManVymax"),
    WithFix(S(179, Int16), Fix::OneToTwenty),
    S(180, Int16),
    S(181, Real),
    S(182, Int16),
    S(183, Real),
    F(184, Real, "ManVXmIN"),
    F(185, Real, "ManHyMIN"),
    F(186, Real, "ManHxmIN"),
    S(187, 198, Real),
    S(199, 202, Int16),
    S(203, 204, Text),
    S(205, Int16),
    S(206, 209, Real),
    S(210, 211, Int16),
    B(212, Int16, UseCurveOrigin),
    B(213, Real, OriginEast),
    B(214, Real, OriginNorth),
    S(215, Int16),
    CountOf(S(216, Int16), kMaxListCount),
    Loop(Count::ListM),
    S(217, Text),
    S(218, Int16),
    S(219, 220, Real),
    S(221, Int32),
    S(222, 225, Real),
    S(226, 228, Int16),
    End(),
    Loop(Count::ListM),
    S(229, Text),
    S(230, 231, Real),
    S(232, 234, Int32),
    End(),
    S(235, Int16),
    Loop(Count::Fixed, 31),
    S(236, 239, Real),
    End(),
    Loop(Count::Fixed, 31),
    S(240, 241, Real),
    End(),
};

// ---- Errors ------------------------------------------------------------------------------

// A failure that ends the routine, with Basic's number and description.
struct FileError {
  int number;
  QString description;
};

// The number is compared again in ShowFileError, where an overflow brings a second message.
const FileError kOverflow{6, QStringLiteral("Overflow")};
const FileError kSubscript{9, QStringLiteral("Subscript out of range")};

// Basic's assignment of a number to a whole-number variable.
double WholeNumber(double v, double lo, double hi) {
  // For Int16, 2.5 gives 2 and 3.5 gives 4; 32767.4 still fits, while 32767.5 rounds to 32768 and
  // overflows. The test is written as a negated "in range" so that a NaN, which fails every
  // comparison, overflows too.
  const double r = std::nearbyint(v);  // the default rounding: half to even
  if (!(r >= lo && r <= hi)) throw kOverflow;
  return r;
}

// Used in both directions, so a number is held to its type before it is written as well as after
// it is read. Real values pass unchanged.
double Convert(Kind kind, double v) {
  switch (kind) {
    case Int16: return WholeNumber(v, -32768, 32767);
    case Int32: return WholeNumber(v, -2147483648.0, 2147483647.0);
    case Single:
      // Only finite numbers beyond the float range overflow; an infinity or a NaN passes through.
      // The check must come before the cast, which is undefined for a finite double that a float
      // cannot hold.
      if (std::isfinite(v) && std::fabs(v) > 3.402823466e38) throw kOverflow;
      return static_cast<float>(v);
    default: return v;
  }
}

// Expects a number that has been through Convert: it is then already whole or already of float
// precision, and the casts here lose nothing.
QString NumberLine(Kind kind, double v) {
  switch (kind) {
    case Int16:
    case Int32: return Str(static_cast<qint64>(v));
    case Single: return Str(static_cast<float>(v));
    default: return Str(v);
  }
}

// ---- One value at a time -----------------------------------------------------------------

// The open file and the value counter, for reading or for writing.
class SurveyValueStream {
 public:
  // Reading.
  SurveyValueStream(const QByteArray& content, bool wholeLineNumbers)
      : reading_(true), wholeLine_(wholeLineNumbers), in_(content) {}
  // Writing.
  SurveyValueStream() : reading_(false) {}

  bool reading() const { return reading_; }
  int counter() const { return counter_; }
  const QString& label() const { return label_; }
  // The whole output is gathered in memory, so a walk that fails halfway has not touched the file
  // on disk.
  const QByteArray& written() const { return out_; }
  // The flagged values written, as settings-file key and value, in file order.
  const QList<QPair<QString, QString>>& flagged() const { return flagged_; }

  // Handles a number. Writing hands back the current value, so the caller can store the result in
  // either direction. Reading past the end of the file gives 0 and no error, so a short file
  // leaves the remaining numbers at 0, counts included.
  double ReadWriteSurveyValue(const QString& label, bool flagged, Kind kind, double current) {
    begin(label);
    if (!reading_) {
      const QString text = NumberLine(kind, current);
      writeLine(text);
      if (flagged) flagged_.append({label, text});
      return current;
    }
    QString field;
    // A line "12,5" is one value when whole lines are taken; otherwise it serves two, 12 and then
    // 5.
    if (wholeLine_) {
      if (!nextLine(field)) return 0;
    } else if (!nextField(field)) {
      return 0;
    }
    return Val(field);
  }

  QString ReadWriteSurveyValue(const QString& label, bool flagged, const QString& current) {
    begin(label);
    if (!reading_) {
      QString line = current;
      // A line break inside a text would shift every later value of the file.
      line.replace(QLatin1String("\r\n"), QLatin1String(" "));
      // The pair was replaced first, so a CR LF becomes one blank and not two; only single breaks
      // are left to deal with here.
      line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
      writeLine(line);
      if (flagged) flagged_.append({label, current});
      // The unflattened text goes back, so the document keeps its line breaks; only the line in
      // the file loses them.
      return current;
    }
    QString line;
    // A text takes whatever a number before it left on the line, with its commas and leading
    // blanks, or else a full new line. After "7,a,b" the number is 7 and the text is "a,b".
    if (rest_) {
      line = *rest_;
      rest_.reset();
    } else if (!nextLine(line)) {
      return {};
    }
    return line;
  }

 private:
  void begin(const QString& label) {
    // Counts values, not lines of the file or value numbers of the layout: a line with two numbers
    // raises it twice, and so does a row that a loop passes twice. It goes up before the value is
    // fetched, so a number that fails on reading is reported under its own count.
    ++counter_;
    label_ = label;
  }

  void writeLine(const QString& text) {
    // One byte per character, matching fromLatin1 in nextLine.
    out_ += text.toLatin1();
    out_ += "\r\n";
  }

  // The next line of the file, without its line end; false at the end of the file.
  bool nextLine(QString& line) {
    // A line end at the very end of the file does not produce a further empty line. An empty line
    // elsewhere is returned as a line and uses up one value.
    if (pos_ >= in_.size()) return false;
    qsizetype end = in_.indexOf('\n', pos_);
    qsizetype next = end + 1;
    // The last line may lack its line end; it then runs to the end of the content.
    if (end < 0) end = next = in_.size();
    qsizetype stop = end;
    // Accepts lines ending in LF as well as CR LF. The comparison with pos_ keeps an empty line
    // from looking at the byte before its start.
    if (stop > pos_ && in_[stop - 1] == '\r') --stop;
    line = QString::fromLatin1(in_.constData() + pos_, stop - pos_);
    pos_ = next;
    return true;
  }

  // The next field for a number: from the first non-blank to a comma or the line's end; a
  // comma leaves the rest of the line to the next value.
  bool nextField(QString& field) {
    QString line;
    if (rest_) {
      line = *rest_;
      rest_.reset();
    } else if (!nextLine(line)) {
      return false;
    }
    qsizetype start = 0;
    while (start < line.size() && (line[start] == QLatin1Char(' ') || line[start] == QLatin1Char('\t'))) ++start;
    // For "10, 20" the first call gives "10" and keeps " 20"; the next call skips the blank and
    // gives "20" without fetching a new line.
    const qsizetype comma = line.indexOf(QLatin1Char(','), start);
    if (comma < 0) {
      field = line.mid(start);
    } else {
      field = line.mid(start, comma - start);
      rest_ = line.mid(comma + 1);
    }
    return true;
  }

  bool reading_;
  bool wholeLine_ = false;
  QByteArray in_;
  qsizetype pos_ = 0;
  // What follows a comma on the current line. It is optional because an empty remainder still
  // counts: after "10," the next value is the empty rest, not the next line.
  std::optional<QString> rest_;
  QByteArray out_;
  QList<QPair<QString, QString>> flagged_;
  int counter_ = 0;
  QString label_;
};

// ---- Walking the layout ------------------------------------------------------------------

class LayoutWalker {
 public:
  // Only reading for the main program stops after the targets; writing always covers the whole
  // table. What lies beyond that point then keeps the values the set already held, since the walk
  // runs on a copy of it.
  LayoutWalker(SurveyCurveSet& doc, SurveyValueStream& io, SurveyFileCopy copy)
      : doc_(doc), io_(io), stopAfterTargets_(io.reading() && copy == SurveyFileCopy::MainProgram) {}

  // The loop indexes are not reset here, so a walker is meant for a single run; Read_Survey_File
  // makes a new one each time.
  void run() {
    const std::span<const Row> rows(kLayout);
    size_t pc = 0;
    walk(rows, pc, 0);
  }

 private:
  // Runs rows from pc up to the end of the enclosing loop (or of the layout); pc is left on
  // that loop's EndLoop row. False when the main program's reader has reached its end.
  bool walk(std::span<const Row> rows, size_t& pc, int flat) {
    for (; pc < rows.size(); ++pc) {
      const Row& r = rows[pc];
      switch (r.op) {
        // pc stays on this row, and the caller copies it into its own pc, whose ++pc then steps
        // past the loop.
        case Row::EndLoop: return true;
        case Row::MainProgramEnds:
          if (stopAfterTargets_) return false;
          break;
        case Row::Value:
          for (int n = r.first; n <= r.last; ++n) value(r, n, flat);
          break;
        case Row::Loop: {
          const auto [firstIndex, count] = bounds(r);
          const size_t body = pc + 1;
          size_t end = body;
          // With no passes the body is never walked, so the end of the loop has to be searched
          // for.
          if (count == 0) skipLoop(rows, end);
          for (int i = 0; i < count; ++i) {
            // Nested fixed loops share entry_, so the inner loop overwrites the outer one's index.
            // Settings are not affected, because flat carries their position.
            index(r.count) = firstIndex + i;
            end = body;
            // flat numbers the passes of nested loops in one sequence. In the loop of 9 inside the
            // loop of 20, outer pass 2 and inner pass 3 give 2 * 9 + 3 = 21, so every pair of
            // passes has its own place in the settings.
            if (!walk(rows, end, flat * std::max(count, 1) + i)) return false;
          }
          pc = end;
          break;
        }
      }
    }
    return true;
  }

  // Called with pc on the first row of the body. A nested loop raises depth and its EndLoop lowers
  // it again, so the search stops at the first EndLoop met at depth 0, leaving pc there just as
  // walk() does.
  static void skipLoop(std::span<const Row> rows, size_t& pc) {
    for (int depth = 0; pc < rows.size(); ++pc) {
      if (rows[pc].op == Row::Loop) ++depth;
      if (rows[pc].op == Row::EndLoop && depth-- == 0) return;
    }
  }

  // The first index and number of passes of a loop.
  std::pair<int, int> bounds(const Row& r) const {
    switch (r.count) {
      case Count::Fixed: return {0, r.first};
      // The count row before this loop has already resized the list, so its size is the count just
      // read. Entries run from 1.
      case Count::HeaderLines: return {1, static_cast<int>(doc_.SurveyHeaderLines.size())};
      // A set with 40 curves exchanges only its first 30; the others are neither written nor
      // changed by reading.
      case Count::Curves: return {0, std::min(kCurveCount, doc_.curveCount())};
      // The last station is an index, so 12 means 13 passes. A curve that is not present still has
      // its station 0 in the file.
      case Count::Stations: return {0, doc_.Curves[curve_].CurveLastStation + 1};
      case Count::Targets: return {0, std::min(kTargetCount, doc_.targetCount())};
      // Value 171 is stored before this loop is reached. The first index 1 affects only entry_;
      // the list's settings are placed by flat, which starts at 0.
      case Count::ListK: return {1, static_cast<int>(doc_.DocumentSettings.number(171))};
      case Count::ListM: return {1, static_cast<int>(doc_.DocumentSettings.number(216))};
    }
    return {0, 0};
  }

  // Returns a reference so that walk() can set the index. Header lines, lists and fixed loops all
  // share entry_.
  int& index(Count c) {
    switch (c) {
      case Count::Curves: return curve_;
      case Count::Stations: return station_;
      case Count::Targets: return target_;
      default: return entry_;
    }
  }

  // Takes one value through its full course: a fix before, the exchange with the stream, the count
  // check, the store, and a fix after. On writing, a fix after changes only the document, since
  // the line has already gone out.
  void value(const Row& r, int n, int flat) {
    QString label = QString::fromLatin1(r.label);
    // The layout holds one "Pen" row for all curves; the curve number makes each key distinct.
    if (r.field == Color) label += Str(curve_);
    const bool flagged = !label.isEmpty();
    if (r.fix == Fix::DefaultFont && text(r, n, flat).isEmpty()) setText(r, n, flat, QStringLiteral("Arial"));

    if (r.kind == Text) {
      setText(r, n, flat, io_.ReadWriteSurveyValue(label, flagged, text(r, n, flat)));
    } else {
      // On reading, the old value is not looked at, so it cannot cause an overflow of its own.
      const double current = io_.reading() ? 0 : Convert(r.kind, number(r, n, flat));
      const double v = Convert(r.kind, io_.ReadWriteSurveyValue(label, flagged, r.kind, current));
      // Must come before setNumber(), which resizes the header lines or sets the last station that
      // later indexes the station arrays. With 501 stations, a last station of 500 passes and 501
      // is refused.
      if (r.maxCount >= 0 && (v < 0 || v > maxCount(r))) throw kSubscript;
      setNumber(r, n, flat, v);
    }

    switch (r.fix) {
      case Fix::FlagWord:
        // -1 has all bits set; it is reduced to bit 0 alone. Other values stay as they are.
        if (doc_.Curves[curve_].CurveFlags == -1) doc_.Curves[curve_].CurveFlags = 1;
        break;
      case Fix::BelowOneIsFour:
        // This also catches the 0 that a file ending early delivers.
        if (doc_.DocumentSettings.number(n, flat) < 1) doc_.DocumentSettings.setNumber(n, flat, 4);
        break;
      case Fix::OneToTwenty: {
        const double v = doc_.DocumentSettings.number(n, flat);
        if (v < 1 || v > 20) doc_.DocumentSettings.setNumber(n, flat, 1);
        break;
      }
      default: break;
    }
  }

  int maxCount(const Row& r) const {
    // The set may hold fewer stations than the file allows: with 100 per curve the limit is 99.
    // The first curve's capacity stands for all, as the constructor gives each curve the same.
    return r.field == LastStation ? std::min(r.maxCount, doc_.stationCount() - 1) : r.maxCount;
  }

  double number(const Row& r, int n, int flat) const {
    // Both references are taken before the field is known, so curve 0 and target 0 must exist even
    // for a plain setting. Read_Survey_File turns away sets without them.
    const SurveyCurve& c = doc_.Curves[curve_];
    const SurveyTarget& t = doc_.SurveyTargets[target_];
    const int s = station_;
    switch (r.field) {
      case Setting: return doc_.DocumentSettings.number(r.sameAs ? r.sameAs : n, flat);
      case HeaderCount: return doc_.SurveyHeaderLines.size();
      case CalculationMethod: return doc_.CalculationMethod;
      // True is written as -1; on reading, setNumber() takes any nonzero value as true.
      case DLSPer100: return doc_.DLSPer100 ? -1 : 0;
      case LastStation: return c.CurveLastStation;
      case Easting: return c.CurveEasting;
      case Northing: return c.CurveNorthing;
      case VSDirection: return c.CurveVSDirection;
      case Color: return c.CurveColor;
      case Color2: return c.CurveColor2;
      case Flags: return c.CurveFlags;
      case StationMD: return c.StationMD[s];
      case StationInc: return c.StationInc[s];
      case StationAzm: return c.StationAzm[s];
      case StationTVD: return c.StationTVD[s];
      case StationNorth: return c.StationNorth[s];
      case StationEast: return c.StationEast[s];
      case StationVS: return c.StationVS[s];
      case StationClosureDist: return c.StationClosureDist[s];
      case StationClosureDir: return c.StationClosureDir[s];
      case StationDLS: return c.StationDLS[s];
      case StationBuildRate: return c.StationBuildRate[s];
      case StationWalkRate: return c.StationWalkRate[s];
      case StationToolFace: return c.StationToolFace[s];
      case TargetTVD: return t.TargetTVD;
      case TargetNS: return t.TargetNS;
      case TargetEW: return t.TargetEW;
      case TargetInc: return t.TargetInc;
      case TargetAzm: return t.TargetAzm;
      case TargetSideA: return t.TargetSideA;
      case TargetSideB: return t.TargetSideB;
      case Elevation: return c.CurveElevation;
      case TieOnEast:
      case TieOnNorth:
      case TieOnTVD: {
        const int k = static_cast<int>(r.field) - static_cast<int>(TieOnEast);
        // The loop makes 501 passes, but only the first 30 at most belong to curves. Entry 3 of
        // the TVD is CurveTieOn[2] of curve 3, while entry 30 is kept in the settings under 159 at
        // position 30.
        if (entry_ < std::min(kCurveCount, doc_.curveCount())) return doc_.Curves[entry_].CurveTieOn[k];
        return doc_.DocumentSettings.number(n, entry_);
      }
      case UseCurveOrigin: return doc_.UseCurveOrigin ? -1 : 0;
      case OriginEast: return doc_.SurveyOriginEast;
      case OriginNorth: return doc_.SurveyOriginNorth;
      default: return 0;
    }
  }

  void setNumber(const Row& r, int n, int flat, double v) {
    SurveyCurve& c = doc_.Curves[curve_];
    SurveyTarget& t = doc_.SurveyTargets[target_];
    const int s = station_;
    switch (r.field) {
      case Setting: doc_.DocumentSettings.setNumber(r.sameAs ? r.sameAs : n, flat, v); break;
      // Growing adds empty lines and shrinking drops the last ones. The header loop that follows
      // assigns by index and needs the list at its full size.
      case HeaderCount: doc_.SurveyHeaderLines.resize(static_cast<qsizetype>(v)); break;
      case CalculationMethod: doc_.CalculationMethod = static_cast<qint16>(v); break;
      case DLSPer100: doc_.DLSPer100 = v != 0; break;
      case LastStation: c.CurveLastStation = static_cast<qint16>(v); break;
      case Easting: c.CurveEasting = v; break;
      case Northing: c.CurveNorthing = v; break;
      case VSDirection: c.CurveVSDirection = v; break;
      case Color: c.CurveColor = static_cast<qint32>(v); break;
      case Color2: c.CurveColor2 = static_cast<qint32>(v); break;
      case Flags: c.CurveFlags = static_cast<qint32>(v); break;
      // The station index is in range because the curve's last station was checked against the
      // capacity when it was read.
      case StationMD: c.StationMD[s] = v; break;
      case StationInc: c.StationInc[s] = v; break;
      case StationAzm: c.StationAzm[s] = v; break;
      case StationTVD: c.StationTVD[s] = v; break;
      case StationNorth: c.StationNorth[s] = v; break;
      case StationEast: c.StationEast[s] = v; break;
      case StationVS: c.StationVS[s] = v; break;
      case StationClosureDist: c.StationClosureDist[s] = v; break;
      case StationClosureDir: c.StationClosureDir[s] = v; break;
      case StationDLS: c.StationDLS[s] = v; break;
      case StationBuildRate: c.StationBuildRate[s] = v; break;
      case StationWalkRate: c.StationWalkRate[s] = v; break;
      case StationToolFace: c.StationToolFace[s] = v; break;
      case TargetTVD: t.TargetTVD = v; break;
      case TargetNS: t.TargetNS = v; break;
      case TargetEW: t.TargetEW = v; break;
      case TargetInc: t.TargetInc = v; break;
      case TargetAzm: t.TargetAzm = v; break;
      case TargetSideA: t.TargetSideA = v; break;
      case TargetSideB: t.TargetSideB = v; break;
      case Elevation: c.CurveElevation = static_cast<float>(v); break;
      case TieOnEast:
      case TieOnNorth:
      case TieOnTVD: {
        const int k = static_cast<int>(r.field) - static_cast<int>(TieOnEast);
        // This must make the same choice as number(), or tie-on entries would be stored in one
        // place and written from another.
        if (entry_ < std::min(kCurveCount, doc_.curveCount())) {
          doc_.Curves[entry_].CurveTieOn[k] = v;
        } else {
          doc_.DocumentSettings.setNumber(n, entry_, v);
        }
        break;
      }
      case UseCurveOrigin: doc_.UseCurveOrigin = v != 0; break;
      case OriginEast: doc_.SurveyOriginEast = v; break;
      case OriginNorth: doc_.SurveyOriginNorth = v; break;
      default: break;
    }
  }

  QString text(const Row& r, int n, int flat) const {
    switch (r.field) {
      case Setting: return doc_.DocumentSettings.text(n, flat);
      // entry_ counts from 1 and the list from 0.
      case HeaderLine: return doc_.SurveyHeaderLines.value(entry_ - 1);
      case SurveyType: return doc_.Curves[curve_].CurveSurveyType;
      case Name: return doc_.Curves[curve_].CurveName;
      case StationComment: return doc_.Curves[curve_].StationComment[station_];
      case TargetName: return doc_.SurveyTargets[target_].TargetName;
      case TargetShape: return doc_.SurveyTargets[target_].TargetShape;
      case TargetType: return doc_.SurveyTargets[target_].TargetType;
      default: return {};
    }
  }

  void setText(const Row& r, int n, int flat, const QString& v) {
    switch (r.field) {
      case Setting: doc_.DocumentSettings.setText(n, flat, v); break;
      case HeaderLine: doc_.SurveyHeaderLines[entry_ - 1] = v; break;
      case SurveyType: doc_.Curves[curve_].CurveSurveyType = v; break;
      case Name: doc_.Curves[curve_].CurveName = v; break;
      case StationComment: doc_.Curves[curve_].StationComment[station_] = v; break;
      // The limit is applied when the name is stored, so a longer name in the file is cut on
      // reading.
      case TargetName: doc_.SurveyTargets[target_].TargetName = v.left(64); break;
      case TargetShape: doc_.SurveyTargets[target_].TargetShape = v; break;
      case TargetType: doc_.SurveyTargets[target_].TargetType = v; break;
      default: break;
    }
  }

  SurveyCurveSet& doc_;
  SurveyValueStream& io_;
  const bool stopAfterTargets_;
  int curve_ = 0, station_ = 0, target_ = 0, entry_ = 0;
};

// The label is empty for values that are not flagged; the counter is then all that points to the
// place.
void ShowFileError(const FileError& e, const SurveyValueStream& io) {
  platform::MsgBox(QStringLiteral("Read_Survey_File Error") + QLatin1Char('\n') + e.description + QLatin1Char('\n') +
                   Str(e.number) + QLatin1Char('\n') + QStringLiteral("Problem with reading or writing ") + io.label() +
                   QStringLiteral(" Line-") + Str(io.counter()));
  if (e.number == kOverflow.number) platform::MsgBox(QStringLiteral("Over Flow Error"));
}

const QString kNoFileMessage = QStringLiteral(
    "No file was specified in the initialization file for Torvish.  If you know that the file exists "
    "on the computer then use 'OPEN'.  If you want to start another file use 'NEW'.  Torvish will "
    "always attempt to load the last file that was SAVED.  If you open up a file, but don't execute a "
    "SAVE on it, then Torvish will not load it automatically the next time you run it.");

}  // namespace

// Returns true only when the whole walk succeeded and, for writing, the file is in place. On false
// the set is as it was.
bool Read_Survey_File(SurveyCurveSet& set, const QString& path, bool read, SurveyFileCopy copy) {
  if (path.isEmpty()) {
    platform::MsgBox(kNoFileMessage);
    return false;
  }
  if (set.Curves.empty() || set.stationCount() < 1 || set.SurveyTargets.empty()) return false;

  if (read) {
    // A missing file is passed over without a message, unlike one that exists but cannot be
    // opened.
    if (!QFileInfo(path).isFile()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      platform::MsgBox(QStringLiteral("The survey file %1 cannot be read: %2").arg(path, file.errorString()));
      return false;
    }
    const QByteArray content = file.readAll();
    // readAll returns whatever it got before an error. Without this check the partial content
    // would pass for a short file and its missing values would be filled with zeros and empty
    // texts.
    if (file.error() != QFileDevice::NoError) {
      platform::MsgBox(QStringLiteral("The survey file %1 cannot be read: %2").arg(path, file.errorString()));
      return false;
    }
    // Read into a copy: a damaged file must not leave a half-replaced document behind.
    SurveyCurveSet result = set;
    SurveyValueStream io(content, copy == SurveyFileCopy::Converter);
    try {
      LayoutWalker(result, io, copy).run();
    } catch (const FileError& e) {
      ShowFileError(e, io);
      return false;
    }
    set = std::move(result);
    return true;
  }

  // Writing works on a copy too: the adjustments made around some values must not change the
  // document when the file cannot be written.
  SurveyCurveSet written = set;
  SurveyValueStream io;
  try {
    LayoutWalker(written, io, copy).run();
  } catch (const FileError& e) {
    ShowFileError(e, io);
    return false;
  }
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and puts it in place of the old one only on commit, which
  // is reached only when every byte was accepted. A failure at any of the three steps leaves the
  // old file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(io.written()) != io.written().size() || !file.commit()) {
    platform::MsgBox(QStringLiteral("The survey file %1 cannot be written: %2").arg(path, file.errorString()));
    return false;
  }
  // Done after the commit, so the settings file never takes values from a survey file that was not
  // saved.
  for (const auto& [key, value] : io.flagged()) WriteINI(kSurveySettingsFile, kSurveySettingsSection, key, value);
  // The document takes over the adjustments of the walk: a curve flag of -1 went into the file as
  // -1 and is 1 in memory from here on.
  set = std::move(written);
  return true;
}

}  // namespace kelvane::survey
