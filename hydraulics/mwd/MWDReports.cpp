#include "hydraulics/mwd/MWDReports.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/data/Field.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "hydraulics/mwd/MWDRun.h"
#include "platform/Dialogs.h"
#include "reports/common/HeaderValues.h"
#include "reports/common/TranslateReport.h"
#include "reports/daily/DailyReportLayout2.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/Logos.h"
#include "ui/report/ReportViewer.h"

namespace kelvane::mwd {

using namespace reports;
using units::Quantity;

namespace {

constexpr int kMargin = 720;
constexpr int kWidth = 12240 - 2 * kMargin;
constexpr int kRow = 210;
const QColor kLightYellow(0xFF, 0xFF, 0xC0);

QVariantMap ReadRow(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
  QVariantMap row;
  try {
    QSqlQuery q = db::Exec(db, sql, values);
    if (!q.next()) return row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toLower(), rec.value(i));
  } catch (const db::DbError&) {
    // A read that fails leaves its boxes empty.
  }
  return row;
}

QVariantMap Lower(const QVariantMap& map) {
  QVariantMap out;
  for (auto it = map.begin(); it != map.end(); ++it) out.insert(it.key().toLower(), it.value());
  return out;
}

// A text field: empty when null.
QString T(const QVariantMap& row, const char* field) {
  const QVariant v = row.value(QString::fromLatin1(field).toLower());
  if (!v.isValid() || v.isNull()) return {};
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return NumberText(v.toDouble());
  return v.toString();
}
// A numeric field: 0 when null.
QString N(const QVariantMap& row, const char* field) {
  return NumberText(Val(row.value(QString::fromLatin1(field).toLower())));
}

QSqlDatabase JobDb() { return db::Open(session().context.JobDatabasePath); }

Label* Text(Section& s, const QString& name, const QString& text, int x, int y, int w, bool bold = false,
            int size = 7) {
  Label* l = s.addLabel(name, text, x, y, w, kRow);
  l->font.size = size;
  l->font.bold = bold;
  l->wordWrap = false;
  return l;
}

Label* Heading(Section& s, const QString& name, const QString& text, int x, int y, int w) {
  Label* l = Text(s, name, text, x, y, w, true, 8);
  l->alignment = Qt::AlignHCenter;
  l->backStyle = BackStyle::Opaque;
  l->height = kRow + 20;
  return l;
}

// The base of the five: margins, the job header block and the page footer with its captions.
class MWDReport : public CommonReport {
 public:
  explicit MWDReport(const QString& name) : CommonReport(name) {
    pageSettings.leftMargin = pageSettings.rightMargin = kMargin;
    pageSettings.topMargin = pageSettings.bottomMargin = kMargin;
    printWidth = kWidth;
  }

 protected:
  // Caption and value side by side; the value label is named `name`.
  Label* pair(Section& s, const QString& name, const QString& caption, int x, int y, int capW, int valW) {
    Text(s, QStringLiteral("cap") + name, caption, x, y, capW, true);
    return Text(s, name, QString(), x + capW, y, valW);
  }
  void set(const QString& name, const QString& text) {
    if (Label* l = find<Label>(name)) l->text = text;
  }

  // Title, logo and the job block; returns the height used.
  int addJobHeader(Section& s, const QString& title) {
    Image* logo = s.add<Image>(QStringLiteral("imgLogo"), 0, 0, 1800, 700);
    logo->sizeMode = SizeMode::Zoom;
    Label* t = Text(s, QStringLiteral("lblTitle"), title, 1900, 150, kWidth - 3800, true, 14);
    t->alignment = Qt::AlignHCenter;
    t->height = 400;
    const struct {
      const char* name;
      const char* caption;
    } items[] = {{"txtJob", "JOB NO.:"},    {"txtCompany", "COMPANY:"},   {"txtLocation", "LOCATION:"},
                 {"txtRig", "RIG NAME:"},   {"txtState", "STATE:"},       {"txtCounty", "COUNTY:"},
                 {"txtField", "FIELD:"},    {"txtTownship", "TOWNSHIP:"}, {"txtRange", "Range/Section"},
                 {"txtWell", "WELL NAME:"}, {"txtApi", "API JOB #"},      {"txtWorkOrder", "WORK ORDER#"}};
    int i = 0;
    for (const auto& it : items) {
      const int col = i % 3, row = i / 3;
      // A long value (a company's full name, a location with its footages) wraps; the rows
      // below move down.
      pair(s, QString::fromLatin1(it.name), QString::fromLatin1(it.caption), col * 3600, 800 + row * kRow, 1100, 2450)
          ->growWithText();
      ++i;
    }
    return 800 + 4 * kRow + 80;
  }

  void fillJobHeader() {
    const QVariantMap job =
        ReadRow(JobDb(), QStringLiteral("SELECT * FROM [TBLJOB] WHERE [Job ID] = ?"), {session().context.CurrentJobID});
    set(QStringLiteral("txtJob"), T(job, "Job ID"));
    set(QStringLiteral("txtCompany"), T(job, "Company"));
    set(QStringLiteral("txtLocation"), T(job, "Location"));
    set(QStringLiteral("txtRig"), T(job, "Rig Name"));
    set(QStringLiteral("txtState"), T(job, "State/Province"));
    set(QStringLiteral("txtCounty"), T(job, "County/Parish"));
    set(QStringLiteral("txtField"), T(job, "Field"));
    set(QStringLiteral("txtTownship"), T(job, "Township"));
    set(QStringLiteral("txtRange"), T(job, "Range") + QLatin1Char('/') + T(job, "Section"));
    set(QStringLiteral("txtWell"), T(job, "Unusedstr2"));
    set(QStringLiteral("txtApi"), T(job, "API JOB #"));
    set(QStringLiteral("txtWorkOrder"), T(job, "Workorder"));
    job_ = job;
  }

  void addPageFooter(const QString& footerCaption) {
    Section& pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
    Text(pf, QStringLiteral("lblFooter"), footerCaption, 0, 60, 4500, true);
    Label* page = Text(pf, QStringLiteral("lblPage"), QString(), 4500, 60, 5600, true);
    page->alignment = Qt::AlignRight;
    Field* count = pf.addField(QStringLiteral("txtPageCount"), QString(), 10100, 60, 700, kRow);
    count->special = SpecialField::PageCount;
    count->font.size = 7;
    count->font.bold = true;
    pf.onFormat = [this, page] { page->text = pageCaption(); };
  }
  virtual QString pageCaption() const = 0;

  void startCommon() {
    SetPageFrame();
    SaveOrientation();
    setOrientation(Orientation::Portrait);
    UseJobDatabase(*this);
    fillJobHeader();
    if (Image* logo = find<Image>(QStringLiteral("imgLogo"))) LoadReportLogo(*logo);
  }

  QVariantMap job_;
};

// ---- failure and run reports -------------------------------------------------------------

class MWDRunReport : public MWDReport {
 public:
  MWDRunReport(const QString& name, bool failure, const QVariantMap& run)
      : MWDReport(name), failure_(failure), run_(Lower(run)) {
    Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 100);
    int y = addJobHeader(rh, failure ? QStringLiteral("MWD Failure Report") : QStringLiteral("MWD Run Report"));
    // Row four of the job block: the run and the day's people.
    pair(rh, QStringLiteral("txtBhaMwd"), QStringLiteral("BHA# / MWD#"), 0, y, 1100, 2450);
    pair(rh, QStringLiteral("txtRep"), QStringLiteral("Company Rep."), 3600, y, 1100, 2450);
    y += kRow;
    pair(rh, QStringLiteral("txtMwd1"), QStringLiteral("1st MWD Op :"), 0, y, 1100, 2450);
    pair(rh, QStringLiteral("txtMwd2"), QStringLiteral("2nd  MWD Op :"), 3600, y, 1100, 2450);
    y += kRow + 80;

    // Totals.
    Heading(rh, QStringLiteral("hdTotals"), QStringLiteral("Totals"), 0, y, kWidth);
    y += kRow + 40;
    const struct {
      const char* name;
      const char* caption;
    } totals[] = {{"txtStartDepth", "Start Depth"},      {"txtEndDepth", "End Depth"},
                  {"txtRotHours", "Rotary Hours"},       {"txtSlideHours", "Slide Hours"},
                  {"txtCircHours", "Circ Hours"},        {"txtBelowHours", "Below Rot Hrs."},
                  {"txtReamHours", "Ream Hours"},        {"txtTotalDrilled", "Total Drilled:"},
                  {"txtRotFootage", " Rotate Footage:"}, {"txtSlideFootage", "Slide Footage:"},
                  {"txtAvgRop", "Avg. Total  ROP:"},     {"txtRotRop", "Avg. Rot ROP:"},
                  {"txtSlideRop", " Avg. Slide ROP:"},   {"txtRotFtgPct", "Rotary Ftg%:"},
                  {"txtSlideFtgPct", "Slide Ftg%:"},     {"txtRotHrsPct", "Rotary Hrs%:"},
                  {"txtSlideHrsPct", "Slide Hrs%:"}};
    int i = 0;
    for (const auto& t : totals) {
      pair(rh, QString::fromLatin1(t.name), QString::fromLatin1(t.caption), (i % 3) * 3600, y + (i / 3) * kRow, 1300,
           2250);
      ++i;
    }
    y += 6 * kRow + 80;

    // Pumps, bit and survey side by side.
    const int blockTop = y;
    Heading(rh, QStringLiteral("hdPumps"), QStringLiteral("PUMPS"), 0, y, 3500);
    Text(rh, QStringLiteral("lblPump1"), QStringLiteral("#1"), 1200, y + kRow + 40, 1100, true)->alignment =
        Qt::AlignRight;
    Text(rh, QStringLiteral("lblPump2"), QStringLiteral("#2"), 2300, y + kRow + 40, 1100, true)->alignment =
        Qt::AlignRight;
    const char* pumpRows[][2] = {
        {"Liner", "Liner"}, {"Stroke", "Stroke"}, {"Effic", "Effic."}, {"Gal", "Gal/Stk"}, {"Bbl", "BBL/Stk"}};
    int py = y + 2 * kRow + 40;
    for (const auto& p : pumpRows) {
      Text(rh, QStringLiteral("cap") + QString::fromLatin1(p[0]), QString::fromLatin1(p[1]), 0, py, 1200, true);
      for (int pump = 1; pump <= 2; ++pump)
        Text(rh, QStringLiteral("txt%1%2").arg(QString::fromLatin1(p[0])).arg(pump), QString(),
             1200 + (pump - 1) * 1100, py, 1100)
            ->alignment = Qt::AlignRight;
      py += kRow;
    }
    Heading(rh, QStringLiteral("hdBit"), QStringLiteral("Bit Record"), 3600, y, 3500);
    const char* bitRows[][2] = {
        {"txtBitNo", "Bit No:"}, {"txtBitType", "Type"}, {"txtTfa", "TFA:"}, {"txtMfg", "Mfg."}, {"txtJets", "Jets"}};
    int by = y + kRow + 40;
    for (const auto& b : bitRows) {
      pair(rh, QString::fromLatin1(b[0]), QString::fromLatin1(b[1]), 3600, by, 900, 2600);
      by += kRow;
    }
    Heading(rh, QStringLiteral("hdSurvey"), QStringLiteral("In - Out Survey Information"), 7200, y, 3600);
    const char* surveyRows[][2] = {
        {"txtIncIn", "Incl. In:"}, {"txtAzmIn", "Azm. In:"}, {"txtIncOut", "Incl. Out:"}, {"txtAzmOut", "Azm. Out:"}};
    int sy = y + kRow + 40;
    for (const auto& b : surveyRows) {
      pair(rh, QString::fromLatin1(b[0]), QString::fromLatin1(b[1]), 7200, sy, 1100, 2500);
      sy += kRow;
    }
    y = blockTop + 7 * kRow + 80;

    // Mud record.
    Heading(rh, QStringLiteral("hdMud"), QStringLiteral("Mud Record"), 0, y, kWidth);
    y += kRow + 40;
    const char* mud[][2] = {{"txtMudType", ""},
                            {"txtMudWt", "Weight:"},
                            {"txtVisc", "Visc:"},
                            {"txtPv", "PV:"},
                            {"txtYp", "YP:"},
                            {"txtWl", "WL:"},
                            {"txtPh", "PH:"},
                            {"txtChlorides", "Chlorides:"},
                            {"txtSand", "SAND:"},
                            {"txtSolid", "SOLID:"},
                            {"txtGas", "GAS:"},
                            {"txtBht", "BHT\u00b0:"},
                            {"txtFlowT", "Flow T\u00b0:"},
                            {"txtOil", "Oil %:"}};
    i = 0;
    for (const auto& m : mud) {
      pair(rh, QString::fromLatin1(m[0]), QString::fromUtf8(m[1]), (i % 5) * 2160, y + (i / 5) * kRow, 900, 1200);
      ++i;
    }
    y += 3 * kRow + 80;

    // MWD items, batteries and failure data.
    const int lowerTop = y;
    Heading(rh, QStringLiteral("hdItems"), QStringLiteral("MWD Items"), 0, y, 3500);
    const char* items[][2] = {{"txtPulser", "Pulser:"},     {"txtElect", "Elect.:"},      {"txtGamma", "Gamma:"},
                              {"txtUbho", "UBHO:"},         {"txtPorosity", "Porosity:"}, {"txtResist", "Resist:"},
                              {"txtPressure", "Pressure:"}, {"txtSensor", "Sensor:"},     {"txtRtd", "RTD:"},
                              {"txtBat1", "Bat 1"},         {"txtBat2", "Bat2:"}};
    int iy = y + kRow + 40;
    for (const auto& it : items) {
      pair(rh, QString::fromLatin1(it[0]), QString::fromLatin1(it[1]), 0, iy, 900, 2600);
      iy += kRow;
    }
    for (int b = 1; b <= 2; ++b) {
      const int bx = 3600 + (b - 1) * 1800;
      Heading(rh, QStringLiteral("hdBattery%1").arg(b),
              b == 1 ? QStringLiteral(" Battery 1 In - Out") : QStringLiteral("Battery 2   In - Out"), bx, y, 1700);
      const char* rows[][2] = {{"Load", "Load Volts"}, {"NoLoad", "No Load"}, {"Amp", "AmpHrs"}};
      int ry = y + kRow + 40;
      for (const auto& r : rows) {
        pair(rh, QStringLiteral("txtBat%1%2").arg(QString::fromLatin1(r[0])).arg(b), QString::fromLatin1(r[1]), bx, ry,
             900, 800);
        ry += kRow;
      }
    }
    Heading(rh, QStringLiteral("hdFailure"), QStringLiteral("Failure Data"), 7200, y, 3600);
    const char* fail[][2] = {{"txtFailed", "Failure?"},
                             {"txtItem", "Item:"},
                             {"txtType", "Type:"},
                             {"txtLost", "Lost Hrs:"},
                             {"txtWhere", "Where?:"}};
    int fy = y + kRow + 40;
    for (const auto& f : fail) {
      pair(rh, QString::fromLatin1(f[0]), QString::fromLatin1(f[1]), 7200, fy, 900, 2700);
      fy += kRow;
    }
    // Miscellaneous and pulser under the batteries.
    int my = y + 4 * kRow + 100;
    Heading(rh, QStringLiteral("hdMisc"), QStringLiteral("Miscellaneous"), 3600, my, 3500);
    const char* misc[][2] = {{"txtMode", "Mode:"}, {"txtSensorType", "SensorType"}, {"txtTrans", "Type Trans."}};
    my += kRow + 40;
    for (const auto& m : misc) {
      pair(rh, QString::fromLatin1(m[0]), QString::fromLatin1(m[1]), 3600, my, 1000, 2500);
      my += kRow;
    }
    int oy = y + 6 * kRow + 100;
    Heading(rh, QStringLiteral("hdPoppet"), QStringLiteral("Poppet Data"), 7200, oy, 3600);
    oy += kRow + 40;
    pair(rh, QStringLiteral("txtPoppetOd"), QStringLiteral("Poppet OD"), 7200, oy, 900, 900);
    pair(rh, QStringLiteral("txtOrifice"), QStringLiteral("Orifice ID"), 9000, oy, 900, 900);
    oy += kRow;
    pair(rh, QStringLiteral("txtPressDrop"), QStringLiteral("Press Drop"), 7200, oy, 900, 900);
    pair(rh, QStringLiteral("txtPulse"), QStringLiteral("Pulse Size:"), 9000, oy, 900, 900);
    oy += kRow;
    Text(rh, QStringLiteral("lblPoppetParams"), QString(), 7200, oy, 3600);
    y = std::max(lowerTop + 12 * kRow + 80, oy + kRow + 80);

    // Comments and (failure report) the failure notes.
    Heading(rh, QStringLiteral("hdComment"),
            failure ? QStringLiteral("General Comments from site of failure") : QStringLiteral(" GENERAL COMMENT"), 0,
            y, kWidth);
    y += kRow + 40;
    Label* comment = Text(rh, QStringLiteral("txtComment"), QString(), 0, y, kWidth);
    comment->wordWrap = true;
    comment->canGrow = true;
    y += kRow + 60;
    if (failure) {
      const char* notes[][2] = {{"HowitFailed", "How did the failure occur?"},
                                {"SolutionsTried", "What was tried to resolve the failure?"},
                                {"ShipEvalutation", " Shop Evaluation"},
                                {"RepairAction", "Repair Action"},
                                {"OperatorComments", "Additional comments from operator:"}};
      for (const auto& n : notes) {
        Heading(rh, QStringLiteral("hd") + QString::fromLatin1(n[0]), QString::fromLatin1(n[1]), 0, y, kWidth);
        y += kRow + 40;
        Label* l = Text(rh, QStringLiteral("txt") + QString::fromLatin1(n[0]), QString(), 0, y, kWidth);
        l->wordWrap = true;
        l->canGrow = true;
        y += kRow + 60;
      }
    }
    rh.height = y;

    if (!failure) {
      Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), kRow + 60);
      const struct {
        const char* caption;
        int x, w;
        bool right;
      } cols[] = {{"Date", 0, 800, false},        {"Activity Code", 800, 1500, false}, {"Start Time", 2300, 700, false},
                  {"End Time", 3000, 700, false}, {"Hours", 3700, 700, true},          {"Start Depth", 4400, 900, true},
                  {"End Depth", 5300, 900, true}, {"Delta Depth", 6200, 900, true},    {"Comment", 7200, 3600, false}};
      Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
      int c = 0;
      for (const auto& col : cols) {
        Label* h = Text(ph, QStringLiteral("hdCol%1").arg(c), QString::fromLatin1(col.caption), col.x, 20, col.w, true);
        if (col.right) h->alignment = Qt::AlignRight;
        Label* v = Text(d, QStringLiteral("txtCol%1").arg(c), QString(), col.x, 0, col.w);
        v->backStyle = BackStyle::Opaque;
        v->reachesSectionEnd = true;
        if (col.right) v->alignment = Qt::AlignRight;
        ++c;
      }
      // A long comment wraps and its row grows, as in the daily report; a row is never split
      // between two pages.
      d.get<Label>(QStringLiteral("txtCol8")).growWithText();
      d.keepTogether = true;
      d.onFormat = [this] { formatDetail(); };
    }
    addPageFooter(failure ? QStringLiteral("Torvish II MWD  Failure Report for RUN#:") +
                                QString::number(session().context.CurrentMWDRun)
                          : QStringLiteral("Torvish II MWD  Run Report for RUN#:") +
                                QString::number(session().context.CurrentMWDRun));
  }

  void ReportStart() override {
    startCommon();
    const Session& s = session();
    const QString job = s.context.CurrentJobID;
    const int runNo = s.context.CurrentMWDRun;
    // The BHA the run row names.
    const int bha =
        run_.isEmpty() ? s.context.CurrentBHANumber : static_cast<int>(Val(run_.value(QStringLiteral("bha#"))));
    set(QStringLiteral("txtBhaMwd"),
        NumberText(static_cast<double>(bha)) + QLatin1Char('/') + NumberText(static_cast<double>(runNo)));
    PaintScheme({{0, {"hdTotals"}},
                 {3,
                  {"hdPumps", "hdBit", "hdMud", "hdItems", "hdComment", "hdSurvey", "hdFailure", "hdMisc", "hdPoppet",
                   "hdBattery1", "hdBattery2"}}});

    const QSqlDatabase db = JobDb();
    std::vector<MWDActivityRow> rows;
    try {
      rows = ReadRunActivity(db, job, runNo);
    } catch (const db::DbError&) {
    }
    RunStatistics st;
    CalcRunStatistics(rows, st);
    fillTotals(st);
    fillPumps();

    // The people of the day of the last row.
    if (!rows.empty()) {
      const QVariantMap day =
          ReadRow(db, QStringLiteral("SELECT * FROM [tbljobdate] WHERE [Job ID] = ? AND [Date] = ?"),
                  {job, rows.back().date.toString(Qt::ISODate)});
      set(QStringLiteral("txtRep"), T(day, "Company Rep"));
      set(QStringLiteral("txtMwd1"), T(day, "MWD1"));
      set(QStringLiteral("txtMwd2"), T(day, "MWD2"));
      const QVariantMap first = Lower(rows.front().values), last = Lower(rows.back().values);
      set(QStringLiteral("txtIncIn"), N(first, "Inc"));
      set(QStringLiteral("txtAzmIn"), N(first, "Azimuth"));
      set(QStringLiteral("txtIncOut"), N(last, "Inc"));
      set(QStringLiteral("txtAzmOut"), N(last, "Azimuth"));
      set(QStringLiteral("txtMudType"), T(last, "Mud Type"));
      const char* mud[][2] = {{"txtMudWt", "Mud Wt"},
                              {"txtVisc", "Viscosity"},
                              {"txtPv", "Plastic VisCosity"},
                              {"txtYp", "Yield Point"},
                              {"txtWl", "Fluid Loss"},
                              {"txtPh", "PH"},
                              {"txtChlorides", "Clorides"},
                              {"txtSand", "Sand"},
                              {"txtSolid", "SOLID"},
                              {"txtGas", "GAS"},
                              {"txtBht", "Bottom Hole Temperature"},
                              {"txtFlowT", "Flow Temperature"},
                              {"txtOil", "OilPercent"}};
      for (const auto& m : mud) set(QString::fromLatin1(m[0]), N(last, m[1]));
    }

    // The bit of the run's BHA.
    const QVariantMap bit =
        ReadRow(db, QStringLiteral("SELECT * FROM [tblBHAINFO] WHERE [Job no ID] = ? AND [BHA #] = ?"), {job, bha});
    if (!bit.isEmpty()) {
      set(QStringLiteral("txtBitNo"), T(bit, "RUNNO"));
      set(QStringLiteral("txtBitType"), T(bit, "TYPE BIT"));
      set(QStringLiteral("txtTfa"), N(bit, "TFA"));
      set(QStringLiteral("txtMfg"), T(bit, "Manufacturer"));
      set(QStringLiteral("txtJets"), Val(bit.value(QStringLiteral("numjets"))) != 0
                                         ? GetJetsText([&bit](const QString& f) { return bit.value(f.toLower()); })
                                         : QStringLiteral("N/A"));
    }

    if (!run_.isEmpty()) fillRun();
  }

 private:
  QString pageCaption() const override {
    return (failure_ ? QStringLiteral("MWD Failure Report for JOB#: ") : QStringLiteral("MWD Run for JOB#: ")) +
           session().context.CurrentJobID + QStringLiteral(" - Page ") + Str(pageNumber()) + QStringLiteral(" of ");
  }

  void fillTotals(const RunStatistics& st) {
    const bool none = !st.hasDepthRange();
    set(QStringLiteral("txtStartDepth"),
        none ? QStringLiteral("N/A") : Format(st.MinStartDepth, QStringLiteral("0.00")));
    set(QStringLiteral("txtEndDepth"), none ? QStringLiteral("N/A") : Format(st.MaxEndDepth, QStringLiteral("0.00")));
    const QString f2 = QStringLiteral("0.00");
    set(QStringLiteral("txtRotHours"), Format(st.RotaryHours, f2));
    set(QStringLiteral("txtSlideHours"), Format(st.SlideHours, f2));
    set(QStringLiteral("txtCircHours"), Format(st.CirculatingHours, f2));
    set(QStringLiteral("txtBelowHours"), Format(st.BelowRotaryHours, f2));
    set(QStringLiteral("txtReamHours"), NumberText(st.ReamingHours));
    set(QStringLiteral("txtTotalDrilled"), Format(st.TotalFootage, f2));
    set(QStringLiteral("txtRotFootage"), Format(st.RotaryFootage, f2));
    set(QStringLiteral("txtSlideFootage"), Format(st.SlideFootage, f2));
    const QString r = QStringLiteral("#.00"), na = QStringLiteral("NA");
    auto ratio = [&](float a, float b, float scale) { return b != 0 ? Format(a * scale / b, r) : na; };
    set(QStringLiteral("txtAvgRop"), ratio(st.TotalFootage, st.RotaryHours + st.SlideHours, 1));
    set(QStringLiteral("txtRotRop"), ratio(st.RotaryFootage, st.RotaryHours, 1));
    set(QStringLiteral("txtSlideRop"), ratio(st.SlideFootage, st.SlideHours, 1));
    set(QStringLiteral("txtRotFtgPct"), ratio(st.RotaryFootage, st.TotalFootage, 100));
    set(QStringLiteral("txtSlideFtgPct"), ratio(st.SlideFootage, st.TotalFootage, 100));
    set(QStringLiteral("txtRotHrsPct"), ratio(st.RotaryHours, st.DrillingHours, 100));
    set(QStringLiteral("txtSlideHrsPct"), ratio(st.SlideHours, st.DrillingHours, 100));
  }

  void fillPumps() {
    for (int pump = 1; pump <= 2; ++pump) {
      const QString n = QString::number(pump);
      const QString liner = T(job_, pump == 1 ? "Liner1" : "Liner2");
      const QString stroke = T(job_, pump == 1 ? "Stroke1" : "Stroke2");
      const double effic =
          daily::PumpEfficiency(Val(job_.value(pump == 1 ? QStringLiteral("effic1") : QStringLiteral("effic2"))));
      const double gallons = daily::GallonsPerStroke(effic, Val(liner), Val(stroke));
      set(QStringLiteral("txtLiner") + n, liner);
      set(QStringLiteral("txtStroke") + n, stroke);
      set(QStringLiteral("txtEffic") + n, Format(effic * 100, QStringLiteral("0.00")) + QLatin1Char('%'));
      set(QStringLiteral("txtGal") + n, Format(gallons, QStringLiteral("0.00")));
      set(QStringLiteral("txtBbl") + n, Format(gallons / 42, QStringLiteral("0.000")));
    }
  }

  void fillRun() {
    const units::UnitSet& u = session().UnitSets[1];
    const PulserInputs& pulser = pulserInputs();
    const char* serials[][2] = {
        {"txtPulser", "Pulser Serial No"},    {"txtElect", "ElectronicsSerNo"},     {"txtGamma", "Gamma Serial No"},
        {"txtUbho", "UBHO Serial No"},        {"txtPorosity", "PosositySerNumber"}, {"txtResist", "ResistivitySerno"},
        {"txtPressure", "PressureSerNumber"}, {"txtSensor", "Sensor_Serial_No"},    {"txtRtd", "Remote Terminal"},
        {"txtBat1", "Battery Serial No1"},    {"txtBat2", "Battery Serial No2"}};
    for (const auto& sn : serials) set(QString::fromLatin1(sn[0]), T(run_, sn[1]));
    for (int b = 1; b <= 2; ++b) {
      const QByteArray n = QByteArray::number(b);
      set(QStringLiteral("txtBatLoad%1").arg(b), N(run_, ("Battery" + n + " Load Volts").constData()));
      set(QStringLiteral("txtBatNoLoad%1").arg(b), N(run_, ("Battery" + n + " Unload Volts").constData()));
      set(QStringLiteral("txtBatAmp%1").arg(b), N(run_, ("Battery" + n + " AmpHrs").constData()));
    }
    set(QStringLiteral("txtComment"), T(run_, "Comment"));
    set(QStringLiteral("txtPoppetOd"), T(run_, "PoppetTip"));
    set(QStringLiteral("txtOrifice"), T(run_, "MainOrifce"));
    set(QStringLiteral("txtPressDrop"), N(run_, "MWDPressureDrop"));
    set(QStringLiteral("txtPulse"), T(run_, "PulseSize"));
    set(QStringLiteral("lblPoppetParams"),
        QStringLiteral("P-Drop @") + NumberText(pulser.depth) + QLatin1Char(' ') + u.UnitLabel(Quantity::LENGTH) +
            QStringLiteral(", ") + NumberText(pulser.mudWeight) + QLatin1Char(' ') + u.UnitLabel(Quantity::DENSITY) +
            QStringLiteral(", ") + NumberText(pulser.flowRate) + QLatin1Char(' ') + u.UnitLabel(Quantity::FLOWRATE));
    set(QStringLiteral("txtMode"), T(run_, "Program Mode"));
    set(QStringLiteral("txtSensorType"), T(run_, "TypeSensor"));
    set(QStringLiteral("txtTrans"), T(run_, "TypeEmitter"));
    const bool failed = Val(run_.value(QStringLiteral("failure"))) != 0;
    Label& flag = get<Label>(QStringLiteral("txtFailed"));
    flag.text = failed ? QStringLiteral("YES") : QStringLiteral("NO");
    flag.foreColor = failed ? QColor(255, 0, 0) : QColor(Qt::black);
    set(QStringLiteral("txtItem"), failed ? T(run_, "ItemFailed") : QStringLiteral("N/A"));
    set(QStringLiteral("txtType"), failed ? T(run_, "Failure Mode") : QStringLiteral("   N/A"));
    set(QStringLiteral("txtLost"), failed ? N(run_, "Lost Time (Hours)") : QStringLiteral("N/A"));
    set(QStringLiteral("txtWhere"), failed ? T(run_, "Location Failed") : QStringLiteral("N/A"));
    if (failure_)
      for (const char* f : {"HowitFailed", "SolutionsTried", "ShipEvalutation", "RepairAction", "OperatorComments"})
        set(QStringLiteral("txt") + QString::fromLatin1(f), T(run_, f));
  }

  void formatDetail() {
    const QString start = fieldText(QStringLiteral("START TIME")), end = fieldText(QStringLiteral("END TIME"));
    const double from = fieldNumber(QStringLiteral("Start Depth")), to = fieldNumber(QStringLiteral("End Depth"));
    const QStringList texts = {
        Format(data::ReadDateText(fieldText(QStringLiteral("DATE"))), QStringLiteral("dd-MMM-yy")),
        fieldText(QStringLiteral("Code")),
        start,
        end,
        Format(GetDeltaTime(start, end), QStringLiteral("#,##0.00")),
        NumberText(from),
        NumberText(to),
        NumberText(to - from),
        fieldText(QStringLiteral("Comment"))};
    const QColor back = (toggle_++ % 2 == 0) ? QColor(Qt::white) : kLightYellow;
    for (int c = 0; c < texts.size(); ++c) {
      Label& l = get<Label>(QStringLiteral("txtCol%1").arg(c));
      l.text = texts[c];
      if (c == 0) continue;
      // Opaque on every row: the translation of the report may have made the backs transparent.
      l.backStyle = BackStyle::Opaque;
      l.backColor = back;
    }
  }

  bool failure_;
  QVariantMap run_;
  int toggle_ = 0;
};

// ---- utilization -------------------------------------------------------------------------

Field* Bound(Section& s, const QString& name, const QString& field, int x, int y, int w, const QString& format = {}) {
  Field* f = s.addField(name, field, x, y, w, kRow);
  f->font.size = 7;
  f->outputFormat = format;
  f->wordWrap = false;
  if (!format.isEmpty()) f->alignment = Qt::AlignRight;
  return f;
}

Field* SumField(Section& s, const QString& name, const QString& field, int x, int y, int w, const QString& group,
                SummaryFunc func = SummaryFunc::Sum) {
  Field* f =
      Bound(s, name, field, x, y, w, func == SummaryFunc::Count ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"));
  f->font.bold = true;
  f->summaryType = SummaryType::SubTotal;
  f->summaryFunc = func;
  f->summaryGroup = group;
  return f;
}

class UsageReport : public MWDReport {
 public:
  UsageReport() : MWDReport(QStringLiteral("VestanUsage")) {
    tocEnabled = true;
    Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 100);
    rh.height = addJobHeader(rh, QStringLiteral("MWD Tool Utilization Report"));
    Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
    Heading(ph, QStringLiteral("lblPageTitle"), QStringLiteral("MWD Tool Utilization Report"), 0, 20, kWidth - 30);

    Section& g1 = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("ToolGroup"),
                           kRow + 100, kRow + 120);
    Heading(g1, QStringLiteral("lblGroup"), QString(), 0, 40, kWidth - 30)->alignment = Qt::AlignLeft;
    Section& g2 = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2"), QStringLiteral("SerialNo"),
                           2 * kRow + 80, kRow + 80);
    Text(g2, QStringLiteral("lblSerial"), QString(), 200, 20, kWidth - 230, true, 8);
    const struct {
      const char* caption;
      const char* field;
      int x;
    } cols[] = {{"MWD #", "MWDRun#", 1400},
                {"Circ. Hours", "TotalCirculating", 3400},
                {"Amount Drilled", "Footage", 5400},
                {"Below Rotary", "HoursBelowRotary", 7400}};
    Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
    Section& f2 = *section(QStringLiteral("GroupFooter2"));
    Section& f1 = *section(QStringLiteral("GroupFooter1"));
    Label* s2 = Text(f2, QStringLiteral("lblSerialSummary"), QString(), 0, 20, 1400, true);
    s2->wordWrap = false;
    Label* s1 = Text(f1, QStringLiteral("lblGroupSummary"), QString(), 0, 40, 1400, true);
    int c = 0;
    for (const auto& col : cols) {
      Text(g2, QStringLiteral("hdCol%1").arg(c), QString::fromLatin1(col.caption), col.x, kRow + 40, 1800, true)
          ->alignment = Qt::AlignRight;
      const QString field = QString::fromLatin1(col.field);
      Bound(d, QStringLiteral("txtCol%1").arg(c), field, col.x, 0, 1800,
            c == 0 ? QString() : QStringLiteral("#,##0.00"))
          ->alignment = Qt::AlignRight;
      const SummaryFunc func = c == 0 ? SummaryFunc::Count : SummaryFunc::Sum;
      SumField(f2, QStringLiteral("sumSerial%1").arg(c), field, col.x, 20, 1800, QStringLiteral("GroupHeader2"), func);
      SumField(f1, QStringLiteral("sumGroup%1").arg(c), field, col.x, 40, 1800, QStringLiteral("GroupHeader1"), func);
      ++c;
    }
    // The summary captions run into the count column's room.
    s1->width = s2->width = 2900;
    for (Field* count : {f1.find<Field>(QStringLiteral("sumGroup0")), f2.find<Field>(QStringLiteral("sumSerial0"))})
      count->setGeometry(2900, count->top, 500, count->height);
    g1.onFormat = [this] {
      const QString plural = PluralOf(fieldText(QStringLiteral("ToolGroup")));
      get<Label>(QStringLiteral("lblGroup")).text = plural;
      get<Label>(QStringLiteral("lblGroupSummary")).text = QStringLiteral("<< Summary for all ") + plural;
    };
    g1.onAfterPrint = [this] {
      if (!eof()) addTocEntry(fieldText(QStringLiteral("ToolGroup")));
    };
    g2.onFormat = [this] {
      get<Label>(QStringLiteral("lblSerial")).text =
          fieldText(QStringLiteral("ToolGroup")) + QStringLiteral(" - ") + fieldText(QStringLiteral("SerialNo"));
      get<Label>(QStringLiteral("lblSerialSummary")).text =
          QStringLiteral("<< Summary for ") + fieldText(QStringLiteral("SerialNo"));
    };
    f2.onAfterPrint = [this] {
      if (!eof())
        addTocEntry(fieldText(QStringLiteral("ToolGroup")) + QLatin1Char('\\') + fieldText(QStringLiteral("SerialNo")));
    };
    addPageFooter(QString());
  }
  void ReportStart() override {
    startCommon();
    PaintScheme({{0, {"lblPageTitle"}}, {3, {"lblGroup"}}});
  }
  QString pageCaption() const override {
    return QStringLiteral("MWD TOOL UTILIZATION REPORT for JOB #: ") + session().context.CurrentJobID +
           QStringLiteral(" - Page: ") + QString::number(pageNumber()) + QStringLiteral(" of ");
  }
};

// ---- inventory and battery lists ---------------------------------------------------------

class ToolListReport : public MWDReport {
 public:
  ToolListReport(const QString& name, const QString& title, bool inventory) : MWDReport(name), inventory_(inventory) {
    Section& rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 100);
    rh.height = addJobHeader(rh, title);
    Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), kRow + 80);
    struct Col {
      const char* caption;
      const char* field;
      int x, w;
    };
    const std::vector<Col> cols =
        inventory
            ? std::vector<Col>{{"Amp Hrs or ID", "IDFrac", 0, 1200},   {"Serial Number", "Serial Number", 1200, 1600},
                               {"Comment", "Description", 2800, 3700}, {"GRP", "Tool Group", 6500, 900},
                               {"Tool Type", "Tool Type", 7400, 2200}, {"OD", "ODFrac", 9600, 1200}}
            : std::vector<Col>{{"Amp Hrs", "IDFrac", 0, 1200},
                               {"Serial Number", "Serial Number", 1200, 1600},
                               {"Comment", "Description", 2800, 8000}};
    if (inventory) {
      Section& g = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("Tool Type"),
                            kRow + 80, 0);
      Label* band = Heading(g, QStringLiteral("lblGroup"), QString(), 0, 40, kWidth);
      band->alignment = Qt::AlignLeft;
      g.onFormat = [this, band] {
        band->backColor = QColor(0xE0, 0xE0, 0xE0);
        if (fieldText(QStringLiteral("Tool Group")).compare(QStringLiteral("MWD"), Qt::CaseInsensitive) == 0) {
          band->text = QStringLiteral("MWD String Components");
          band->backColor = QColor(0, 0xFF, 0);
        } else {
          band->text = PluralOf(fieldText(QStringLiteral("Tool Type")));
        }
      };
    }
    Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
    int c = 0;
    for (const Col& col : cols) {
      Text(ph, QStringLiteral("hdCol%1").arg(c), QString::fromLatin1(col.caption), col.x, 40, col.w, true);
      Field* f = Bound(d, QStringLiteral("txtCol%1").arg(c), QString::fromLatin1(col.field), col.x, 0, col.w - 60);
      // A long description wraps and its row grows, shaded as one; a row is never split between
      // two pages.
      if (qstrcmp(col.field, "Description") == 0) f->growWithText();
      f->reachesSectionEnd = true;
      ++c;
    }
    d.keepTogether = true;
    d.onFormat = [this, n = static_cast<int>(cols.size())] {
      const QColor back = (toggle_++ % 2 == 0) ? QColor(Qt::white) : kLightYellow;
      for (int i = 0; i < n; ++i) {
        Field& f = get<Field>(QStringLiteral("txtCol%1").arg(i));
        f.backStyle = BackStyle::Opaque;
        f.backColor = back;
      }
    };
    addPageFooter(QStringLiteral("Torvish II MWD"));
  }
  void ReportStart() override { startCommon(); }
  QString pageCaption() const override {
    return QStringLiteral("Battery List for JOB#: ") + session().context.CurrentJobID + QStringLiteral(" - Page ") +
           Str(pageNumber()) + QStringLiteral(" of ");
  }

 private:
  bool inventory_;
  int toggle_ = 0;
};

}  // namespace

std::unique_ptr<CommonReport> CreateMWDReport(int button, const QVariantMap& run) {
  const QString job = session().context.CurrentJobID;
  std::unique_ptr<CommonReport> report;
  RecordSource source;
  switch (button) {
    case 5:
      report = std::make_unique<MWDRunReport>(QStringLiteral("VestanFailure"), true, run);
      source = {};  // everything it prints it reads itself
      break;
    case 6:
      report = std::make_unique<MWDRunReport>(QStringLiteral("VestanMWD"), false, run);
      source = RunActivitySource(job, session().context.CurrentMWDRun);
      break;
    case 8:
      report = std::make_unique<UsageReport>();
      source = UsageSource();
      break;
    case 9:
      report = std::make_unique<ToolListReport>(QStringLiteral("VestanInventory"),
                                                QStringLiteral("MWD Inventory Report"), true);
      source = InventorySource(job);
      break;
    case 10:
      report = std::make_unique<ToolListReport>(QStringLiteral("VestanBattery"),
                                                QStringLiteral("MWD Battery and Usage Report"), false);
      source = BatterySource(job);
      break;
    default: return nullptr;
  }
  UseJobDatabase(*report);
  report->dataControl.recordSource = source.sql;
  report->dataControl.parameters = source.params;
  return report;
}

void ShowMWDReport(QWidget* parent, int button, const QVariantMap& run) {
  std::unique_ptr<CommonReport> report = CreateMWDReport(button, run);
  if (!report) return;
  TranslateReport(*report);
  try {
    report->Run();
  } catch (const ReportError& e) {
    platform::MsgBox(e.message(), platform::Buttons::OK, platform::Icon::Exclamation);
    return;
  }
  CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
  preview->setCaller(QStringLiteral("frmMWDRun"));
  if (parent) preview->setParent(parent, preview->windowFlags());
  preview->showReportPages(*report);
  preview->exec();
  CustomPreviewWindow::Release();
}

}  // namespace kelvane::mwd
