/*
 * Gives reports their shared page set-up, colours, widths and job header. Colours come from the
 * session's scheme and the header's texts from the current job's record. The value helpers hang a
 * function on a field that reads the report's row when called, while the fitting helpers work on
 * the text and box as they stand. A report therefore fills and sizes its labels first and fits the
 * type last, as the job charts do.
 */
#include "reports/common/CommonReport.h"

#include <algorithm>

#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/FieldValue.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/session/SessionReset.h"
#include "reports/common/HeaderValues.h"
#include "ui/report/engine/Fonts.h"
#include "ui/window/Colors.h"

namespace kelvane::reports {

qint16& CommonReport::SavedOrientation() {
  // A type of its own, so that the value is this one state the session forgets.
  struct Saved {
    // Only 2 restores landscape, so a restore with nothing saved gives portrait.
    qint16 orientation = 1;
  };
  return SessionOwned<Saved>().orientation;
}

void CommonReport::SaveOrientation() { SavedOrientation() = qint16(PrinterOrientation()); }

void CommonReport::RestoreOrientation() {
  setOrientation(SavedOrientation() == 2 ? Orientation::Landscape : Orientation::Portrait);
}

// The save comes first, so that what is kept is the orientation from before this report's own.
void CommonReport::StartOrientation(Orientation wanted, bool saveFirst) {
  if (saveFirst) SaveOrientation();
  setOrientation(wanted);
}

void CommonReport::SetPageFrame() {
  pageBorder.enabled = true;
  pageBorder.width = 30;
  // Text laid at the margins (columns at the left edge, headings at the top) keeps a clear
  // gap to the line.
  pageBorder.gap = 60;
  pageBorder.color = Qt::black;
  pageBorder.style = Qt::SolidLine;
}

// An index outside the scheme's list gives white, so a short list is never read past its end.
QColor CommonReport::SchemeColor(int index) {
  const auto& colors = session().display.SchemeColors;
  if (index < 0 || index >= int(colors.size())) return Qt::white;
  return BasicColor(colors[index]);
}

// Pair n takes entries 2n and 2n + 1: pair 3 has its background at 6 and its text colour at 7.
void CommonReport::ApplySchemeColors(Control& control, int pair) {
  control.backColor = SchemeColor(2 * pair);
  control.foreColor = SchemeColor(2 * pair + 1);
}

void CommonReport::ApplySchemeBackground(Control& control) { control.backColor = SchemeColor(8); }

// Backgrounds are painted last: a control named in both lists keeps its band's text colour but
// ends with the background of entry 8.
void CommonReport::PaintScheme(std::initializer_list<SchemeBand> bands,
                               std::initializer_list<const char*> backgrounds) const {
  for (const SchemeBand& band : bands)
    for (const char* name : band.controls) ApplySchemeColors(get<Control>(QLatin1String(name)), band.pair);
  for (const char* name : backgrounds) ApplySchemeBackground(get<Control>(QLatin1String(name)));
}

// The left margin stands for both sides, so the two must be equal. On paper 15840 wide with
// margins of 720, a control at 9600 gets 15840 - 9600 - 1440 = 4800.
int CommonReport::RightEdgeWidth(const Control& control, int extra) const {
  return std::max(0, paperWidth() - control.left - 2 * pageSettings.leftMargin + extra);
}

int CommonReport::PrintWidthRemaining(const Control& control, int extra) const {
  return std::max(0, effectivePrintWidth() - control.left + extra);
}

void UseJobDatabase(Report& report) { report.dataControl.databaseName = session().context.JobDatabasePath; }

// The function holds the report by reference, so the report must outlive the field's use of it.
void ShowLineCharge(Report& report, Field& field) {
  field.rowValue = [&report] {
    return QVariant(AmountOfCents(LineChargeCents([&report](const QString& name) { return report.fieldValue(name); })));
  };
}

// The column name is copied here; a later change of the field's dataField does not reach the
// function.
void ShowSize(Report& report, Field& field) {
  field.rowValue = [&report, column = field.dataField] { return StoredSize(report.fieldValue(column)); };
}

void ShowSizes(Report& report) {
  static const QStringList kSizeColumns{
      QStringLiteral("ODFrac"),    QStringLiteral("IDFrac"),           QStringLiteral("Stab ODFrace"),
      QStringLiteral("OD Frac"),   QStringLiteral("Motor Pad OD"),     QStringLiteral("L_Stab_OD"),
      QStringLiteral("U_Stab_OD"), QStringLiteral("Stat_Rotor_Clear"), QStringLiteral("RS_Stab_OD"),
      QStringLiteral("RS_Pad_OD"), QStringLiteral("CasingOD"),         QStringLiteral("CP_KickPadGuage")};
  for (Section* section : report.sections())
    for (const auto& control : section->controls()) {
      auto* field = dynamic_cast<Field*>(control.get());
      // A field that already has a row function keeps it, so special cases may be set before this
      // call, and a second call changes nothing.
      if (!field || field->dataField.isEmpty() || field->rowValue || field->summaryType != SummaryType::None) continue;
      // A column may be named with its table ("TBLBHAITEMS.ODFrac").
      const QString column = field->dataField.section(QLatin1Char('.'), -1);
      if (kSizeColumns.contains(column, Qt::CaseInsensitive)) ShowSize(report, *field);
    }
}

// The size is tested before each half-point step, so it never falls below the smallest; text still
// too wide there stays too wide.
void FitOnOneLine(TextControl& text, double smallest) {
  const int room = text.width;
  while (text.font.size - 0.5 >= smallest && metrics::TextWidth(text.font, text.text) > room) text.font.size -= 0.5;
}

// The text is wrapped anew at each size, since smaller type can need fewer lines as well as lower
// ones.
void FitInBox(TextControl& text, double smallest) {
  auto tall = [&text] {
    return metrics::WrapLines(text.font, text.text, text.width, text.wordWrap).size() * metrics::LineHeight(text.font) >
           text.height;
  };
  while (text.font.size - 0.5 >= smallest && tall()) text.font.size -= 0.5;
}

// The edge or centre the text is aligned to stays put. With a gap of 60, a box from 1000 to 1500
// becomes 1060 to 1500 right-aligned, 1030 to 1470 centred and 1000 to 1440 otherwise. Each call
// narrows it again.
void KeepColumnGap(TextControl& text) {
  const int h = text.alignment & Qt::AlignHorizontal_Mask;
  if (h & Qt::AlignRight) text.left += kColumnGap;
  else if (h & Qt::AlignHCenter) text.left += kColumnGap / 2;
  text.width -= kColumnGap;
}

// Boxes the report lacks are skipped. The job number is set before the database is opened, so it
// shows even when the record can't be read; the other boxes then keep their text.
void FillJobHeader(Report& report) {
  const SessionContext& c = session().context;
  auto set = [&](const char* box, const QString& text) {
    if (auto* label = report.find<Label>(QLatin1String(box))) label->text = text;
  };
  set("jobid", c.CurrentJobID);
  try {
    QSqlQuery job = db::Exec(db::Open(c.JobDatabasePath), QStringLiteral("SELECT * FROM [tblJOB] WHERE [JOB ID] = ?"),
                             {c.CurrentJobID});
    if (!job.next()) return;
    auto field = [&](const QString& name) { return GetFieldValue(job, name); };
    // The well name is read from the column Unusedstr2, which is in use despite its name.
    const struct {
      const char* box;
      const char* field;
    } values[] = {{"Company", "COMPANY"},      {"Location", "Location"},    {"Rigname", "Rig Name"},
                  {"State", "State/Province"}, {"County", "County/Parish"}, {"Field", "Field"},
                  {"Wellname", "Unusedstr2"},  {"Comment", "Comment"}};
    for (const auto& v : values) set(v.box, field(QLatin1String(v.field)).toString());
    const LegalLocationCaption legal = LegalLocationOf(field);
    set("TWN", legal.heading);
    set("LblLegalLoc", legal.text);
  } catch (const db::DbError&) {
  }
}

}  // namespace kelvane::reports
