// A size prints as the size the box read, on every page that shows one. A job whose sizes are
// stored with the decimal comma a metric crew writes ("8,750", kept so by files of earlier
// versions and by job files of other installations) and its twin stored with the point
// ("8.750") are each opened in the job window; every report of the REPORTS tab that shows a
// size is picked in the list, and the hydraulics window's print is asked for from BHA ITEMS, as
// a user does it. Every text of every page of the two jobs is the same; never "8750.000", nor
// the stored "8,750" that an office reader takes for eight thousand.

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <map>
#include <utility>
#include <vector>

#include "core/schema/ToolGroups.h"
#include "hydraulics/window/HydraulicsWindow.h"
#include "tests/editor/frame/EditorFixture.h"
#include "tests/support/TestSupport.h"
#include "ui/report/CustomPreviewWindow.h"
#include "ui/report/ReportViewer.h"
#include "ui/report/engine/PageDocument.h"
#include "ui/report/engine/PageRenderer.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

enum class Form { Commas, Points };

// The sizes of the job in its own units, as a metric crew writes them: the twin stored with
// points writes each with the point instead.
struct JobSizes {
  const char* system;  // the job's unit system
  const char* hole;    // the hole's diameter, a number in the job's unit
  const char* casing;  // the casing's outer and inner diameters, numbers in the job's unit
  std::map<QString, QString> sizes;
  // Texts some reports print of those sizes, by the report's entry in the list: the size the
  // box read, with the report's picture, the same in a table and in the drawing beside it.
  std::vector<std::pair<QString, QString>> printed;
};

const JobSizes kOilfield{"ENGLISH",
                         "8.75",
                         "9.625, 8.835",
                         {{"BIT_OD", "8,750"},
                          {"MOTOR_OD", "6,750"},
                          {"MOTOR_ID", "2,813"},
                          {"STAB_OD", "8,500"},
                          {"COLLAR_OD", "6 1/2"},
                          {"COLLAR_ID", "2 13/16"},
                          {"PAD_OD", "8,375"},
                          {"LOWER_STAB", "8,250"},
                          {"UPPER_STAB", "8,125"},
                          {"CLEARANCE", "0,015"},
                          {"CASING_OD", "9,625"},
                          {"RS_PAD", "8,500"},
                          {"RS_STAB", "8,400"},
                          {"CASING_SIZE", "9,625"}},
                         {{"04. Graphic-Detail of BHAs -Option 2", "8.750"},
                          {"04. Graphic-Detail of BHAs -Option 2", "O.D.=8.750 In."},
                          {"06. PRE-Bha Items Report", "8.750"},
                          {"06. PRE-Bha Items Report", "2.813"},
                          {"08. Motor Report", "8.38"},
                          {"10. Slide BHA", "8.38"},
                          {"18. Summary Report for ALL BHA's", "O.D.=8.8 In."}}};

const JobSizes kMetric{"SII",
                       "250",
                       "244.475, 224.409",
                       {{"BIT_OD", "222,25"},
                        {"MOTOR_OD", "171,45"},
                        {"MOTOR_ID", "71,45"},
                        {"STAB_OD", "215,9"},
                        {"COLLAR_OD", "165,1"},
                        {"COLLAR_ID", "71,4"},
                        {"PAD_OD", "212,725"},
                        {"LOWER_STAB", "209,55"},
                        {"UPPER_STAB", "206,375"},
                        {"CLEARANCE", "0,381"},
                        {"CASING_OD", "244,475"},
                        {"RS_PAD", "215,9"},
                        {"RS_STAB", "213,36"},
                        {"CASING_SIZE", "9,625"}},
                       {{"04. Graphic-Detail of BHAs -Option 2", "171.5"},
                        {"04. Graphic-Detail of BHAs -Option 2", "O.D.=171.5 mm"},
                        {"06. PRE-Bha Items Report", "222.3"},
                        {"08. Motor Report", "212.73"},
                        {"10. Slide BHA", "212.7"},
                        {"18. Summary Report for ALL BHA's", "O.D.=222.3 mm"}}};

// One BHA run of a motor and a rotary steerable tool over two days of rotary and sliding
// footage, its tools on location, a casing and the hydraulics' inputs.
const char* kSizedJob = R"sql(
INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2, [Rig Name], [REPORT TIME]) VALUES ('SZ-1', 'Harrow Oil', 'Kell 4H', 'Rig 9', '2400');
INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description], [BHA TYPE], [Type Bit], MANUFACTURER, RunNo, NumJets, Jet1, Jet2, Jet3, [Motor Description], [Motor MFG], [Motor Bend], [Bit to Bend], [Motor Pad OD], Othernum1, Othernum2, Othernum4, [Motor Stator], Motor_Stages, L_Stab_OD, U_Stab_OD, Stat_Rotor_Clear, CasingOD, SHOEDEPTH, RS_Description, RS_MFG, RS_Pad_OD, RS_Stab_OD, [Reason Pulled]) VALUES ('SZ-1', 1, 'Curve', 'Steerable', 'PDC', 'Hughes', '3', 3, 12, 12, 12, 'PDM 6 3/4', 'Ryder', '1.5', 5.5, '%PAD_OD%', 8.25, 0.28, 12, '7/8', 3.8, '%LOWER_STAB%', '%UPPER_STAB%', '%CLEARANCE%', '%CASING_OD%', 2000, 'Push bit', 'Vortan', '%RS_PAD%', '%RS_STAB%', 'TD');
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number], Description, ODFrac, IDFrac, [Stab ODFrace], Length, [Top Connection], [Bottom Connection], [Dry Weight], MFG) VALUES ('SZ-1', 1, 1, 'Bits', 'PDC', 'B-77', 'PDC bit', '%BIT_OD%', '', '', 1, '4 1/2 REG', '', 150, 'Hughes');
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number], Description, ODFrac, IDFrac, [Stab ODFrace], Length, [Top Connection], [Bottom Connection], [Dry Weight], MFG) VALUES ('SZ-1', 1, 2, 'Motors', 'Straight', 'M-31', 'Mud motor', '%MOTOR_OD%', '%MOTOR_ID%', '%STAB_OD%', 30, '4 1/2 IF', '4 1/2 REG', 2800, 'Ryder');
INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number], Description, ODFrac, IDFrac, [Stab ODFrace], Length, [Top Connection], [Bottom Connection], [Dry Weight], MFG) VALUES ('SZ-1', 1, 3, 'DC', 'Non-Mag Collar', 'NM-5', 'Monel', '%COLLAR_OD%', '%COLLAR_ID%', '', 31, '4 1/2 IF', '4 1/2 IF', 2900, 'Vortan');
INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES ('SZ-1', '2026-03-05', 'Al');
INSERT INTO tbljobdate ([Job ID], [Date], DD1) VALUES ('SZ-1', '2026-03-06', 'Bo');
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], [End Depth], WOB, RPM, FLOWRATE, [Analine Pt], [Mud Wt], Inc, Azimuth) VALUES ('SZ-1', '2026-03-05', '0600', '1200', 1, 'Drilling', 2000, 2300, '20', 60, 450, 2400, 10, 4, 120);
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], [End Depth], WOB, RPM, FLOWRATE, [Analine Pt], [Mud Wt], TFO, Inc, Azimuth) VALUES ('SZ-1', '2026-03-05', '1200', '1800', 1, 'Sliding', 2300, 2400, '15', 0, 450, 2500, 10, '30', 8, 122);
INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], [End Depth], WOB, RPM, FLOWRATE, [Analine Pt], [Mud Wt], Inc, Azimuth) VALUES ('SZ-1', '2026-03-06', '0600', '1200', 1, 'Drilling', 2400, 2700, '22', 60, 460, 2450, 10.2, 9, 123);
INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Tool Type], [Serial Number], [ON SITE], Description, ODFrac, IDFrac, [Stab ODFrace], Length) VALUES ('SZ-1', 'Motors', 'Straight', 'M-31', -1, 'Mud motor', '%MOTOR_OD%', '%MOTOR_ID%', '%STAB_OD%', 30);
INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Tool Type], [Serial Number], [ON SITE], Description, ODFrac, IDFrac, Length) VALUES ('SZ-1', 'DC', 'Non-Mag Collar', 'NM-5', -1, 'Monel', '%COLLAR_OD%', '%COLLAR_ID%', 31);
INSERT INTO tblJobCasing ([JOB ID], Size, OD, ID, Weight, [Top Depth], [Set Depth]) VALUES ('SZ-1', '%CASING_SIZE%', %CASING_BORE%, 40, 0, 2000);
INSERT INTO tblbhahydinputs ([JOB ID], [BHA #], Flowrate, PRESSURE, Depth, HOLEDIAM, [Mud Weight], PV, YP, Model) VALUES ('SZ-1', 1, 450, 2500, 2700, %HOLE%, 10, 18, 12, 'Bingham Plastic')
)sql";

// The REPORTS list's entries that print a size: the daily reports (their BHA and casing), the
// BHA reports, the motor and rotary steerable reports, the four slide sheets, the tools on
// location and the summary of every BHA.
const int kSizedReports[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17};

// Every text of every page a report printed.
using Printed = std::map<QString, QStringList>;

QStringList Texts(const reports::PageDocument& pages) {
  QStringList texts;
  for (const reports::PagePtr& page : pages.pages()) texts << page->texts();
  return texts;
}

class SizesOnReports : public EditorTest, public ::testing::WithParamInterface<const JobSizes*> {
 protected:
  // The job database of the twin written in `form`.
  void makeJob(Form form) {
    db::Close(dbPath);
    QFile::remove(dbPath);
    QString sql = QString::fromUtf8(kSizedJob);
    for (const auto& [key, size] : GetParam()->sizes) {
      QString stored = size;
      if (form == Form::Points) stored.replace(u',', u'.');
      sql.replace(u'%' + key + u'%', stored);
    }
    sql.replace(QStringLiteral("%HOLE%"), QString::fromLatin1(GetParam()->hole));
    sql.replace(QStringLiteral("%CASING_BORE%"), QString::fromLatin1(GetParam()->casing));
    makeDatabase(sql);
    for (const schema::ToolGroupRow& row : schema::StandardToolGroups()) schema::EnsureToolGroup(db(), row);
    GiveJobStandardUnits(db(), QStringLiteral("SZ-1"), QString::fromLatin1(GetParam()->system));
  }

  static void clickTab(JobWindow* w, int tabControl, int page) {
    QTabBar* bar = w->tabs(tabControl)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    QApplication::processEvents();
  }

  // Opens the job window on the twin, picks every sized report in the REPORTS list and asks the
  // hydraulics window for its print.
  Printed printAll(Form form) {
    makeJob(form);
    session().context.CurrentReportDate = QDate(2026, 3, 5);
    Printed printed;
    JobWindow* w = open(QStringLiteral("SZ-1"));
    EXPECT_NE(w, nullptr) << messages().join('\n').toStdString();
    if (!w) return printed;
    w->resize(1400, 950);
    const QString keep = qEnvironmentVariable("KELVANE_KEEP_TEST_OUTPUT");
    const QString twin = QString::fromLatin1(GetParam()->system) +
                         (form == Form::Commas ? QStringLiteral("-commas") : QStringLiteral("-points"));

    clickTab(w, JobWindow::MainTabs, JobWindow::Reports);
    auto* list = w->findChild<QListWidget*>(QStringLiteral("lstReports"));
    auto* viewer = w->findChild<reports::ReportViewer*>(QStringLiteral("arviewer1"));
    EXPECT_TRUE(list && viewer);
    if (!list || !viewer) return printed;
    for (int index : kSizedReports) {
      QListWidgetItem* item = list->item(index);
      list->scrollToItem(item);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
      QApplication::processEvents();
      EXPECT_EQ(list->currentRow(), index);
      printed[item->text()] = Texts(viewer->pages());
      if (!keep.isEmpty())
        reports::ExportPdf(viewer->pages(), keep + QStringLiteral("/sizes-%1-%2.pdf").arg(twin).arg(index + 1));
    }

    // BHA ITEMS' H&YDRAULICS, then the hydraulics window's PRINT; its preview is read and closed.
    clickTab(w, JobWindow::MainTabs, JobWindow::BhaItems);
    auto* hydraulicsButton = w->findChild<QPushButton*>(QStringLiteral("Command3(1)"));
    EXPECT_TRUE(hydraulicsButton && hydraulicsButton->isVisible());
    if (!hydraulicsButton) return printed;
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto* hydraulics = qobject_cast<hydraulics::HydraulicsWindow*>(QApplication::activeModalWidget());
      if (!hydraulics) return;
      shown = true;
      QTimer::singleShot(0, [&] {
        if (!CustomPreviewWindow::HasInstance()) return;
        CustomPreviewWindow* preview = CustomPreviewWindow::Instance();
        printed[QStringLiteral("Hydraulics")] = Texts(preview->arvPreview()->pages());
        if (!keep.isEmpty())
          reports::ExportPdf(preview->arvPreview()->pages(),
                             keep + QStringLiteral("/sizes-%1-hydraulics.pdf").arg(twin));
        preview->miFClose();
      });
      QTest::mouseClick(hydraulics->findChild<QPushButton*>(QStringLiteral("cmdPrint")), Qt::LeftButton);
      hydraulics->gotoBHAs();
    });
    QTest::mouseClick(hydraulicsButton, Qt::LeftButton);
    EXPECT_TRUE(shown) << "the hydraulics window did not open: " << messages().join('\n').toStdString();
    delete w;
    return printed;
  }
};

TEST_P(SizesOnReports, EveryTextOfAJobStoredWithCommasIsThatOfItsTwinStoredWithPoints) {
  const Printed commas = printAll(Form::Commas);
  const QStringList saidForCommas = messages();
  platform::Dialogs::clearHistory();
  const Printed points = printAll(Form::Points);
  EXPECT_EQ(saidForCommas, messages());

  ASSERT_EQ(commas.size(), std::size(kSizedReports) + 1) << saidForCommas.join('\n').toStdString();
  ASSERT_EQ(points.size(), commas.size());
  for (const auto& [report, pointTexts] : points) {
    const QStringList& commaTexts = commas.at(report);
    EXPECT_FALSE(pointTexts.isEmpty()) << report.toStdString() << " printed nothing";
    QStringList differ;
    for (int i = 0; i < std::max(commaTexts.size(), pointTexts.size()); ++i)
      if (commaTexts.value(i) != pointTexts.value(i))
        differ << QStringLiteral("\"%1\" for \"%2\"").arg(commaTexts.value(i), pointTexts.value(i));
    EXPECT_TRUE(differ.isEmpty()) << report.toStdString() << ": " << differ.size()
                                  << " texts differ: " << differ.join(QStringLiteral(", ")).toStdString();
    for (const auto& [entry, text] : GetParam()->printed) {
      if (entry == report) {
        EXPECT_TRUE(commaTexts.contains(text)) << report.toStdString() << " lacks " << text.toStdString();
      }
    }
    // No size prints as its stored comma text, nor as a thousand times itself.
    for (const auto& [key, size] : GetParam()->sizes) {
      if (!size.contains(u',')) continue;
      const QString digits = QString(size).remove(u',');
      for (const QString& text : commaTexts)
        EXPECT_FALSE(text.contains(size) || text.contains(digits))
            << report.toStdString() << ": " << key.toStdString() << " printed as \"" << text.toStdString() << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OilfieldAndMetric, SizesOnReports, ::testing::Values(&kOilfield, &kMetric),
                         [](const ::testing::TestParamInfo<const JobSizes*>& info) {
                           return std::string(info.param->system) == "SII" ? std::string("Metric")
                                                                           : std::string("Oilfield");
                         });

}  // namespace
