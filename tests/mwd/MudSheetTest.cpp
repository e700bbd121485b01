// The mud data sheet offscreen: the row it opens on, its computed boxes, COPY PREVIOUS, and
// what Update and OK write into the activity rows.

#include <QLineEdit>
#include <QTest>

#include "hydraulics/mwd/MudDataSheet.h"
#include "tests/mwd/MWDFixture.h"
#include "tests/support/WindowClosing.h"

namespace kelvane::test {
namespace {

// Fixture with two activity rows on one day. The sheet is opened on the second, whose start depth
// is 0, with the values of the first handed over as the previous row.
class MudSheet : public MWDJobTest {
 protected:
  void SetUp() override {
    MWDJobTest::SetUp();
    // Update needs a report date: without one it shows a message and writes nothing, as the last
    // test checks.
    session().context.CurrentReportDate = QDate(2026, 3, 2);
    activity("2026-03-02", "06:00", "08:00", "Drilling", 50, 100, 2, 1, 450, 9.4);
    activity("2026-03-02", "08:00", "08:30", "Sliding", 0, 190, 2, 1);
    sql("UPDATE tbljobdateitems SET [Analine Pt] = 2500, CP_SPPOFF = 2300, [Mud Type] = 'WBM', WOB = '12' "
        "WHERE [START TIME] = '06:00'");
    activityRows_.setDatabasePath(path_);
    // Ordering by start time makes the 08:00 row the last one, which is where moveLast puts the
    // source before the sheet is opened on it.
    activityRows_.setRecordSource("SELECT * FROM tbljobdateitems WHERE [JOB ID] = 'J1' ORDER BY [START TIME]");
    activityRows_.refresh();
    // Repeats by hand the 06:00 row as the caller of the sheet would pass it, so a change to that
    // row has to be made here as well.
    previous_ = {{"End Depth", 100.0},     {"Mud Type", "WBM"},    {"Mud Wt", 9.4},
                 {"FLOWRATE", 450.0},      {"Analine Pt", 2500.0}, {"CP_SPPOFF", 2300.0},
                 {"CP_DeltaPress", 200.0}, {"WOB", "12"},          {"Code", "Drilling"}};
    activityRows_.moveLast();
    platform::Dialogs::clearHistory();
  }
  data::DataSource activityRows_;
  QVariantMap previous_;
};

TEST_F(MudSheet, StartDepthFromThePreviousRowRopIntervalsAndPressureDifferential) {
  mwd::MudDataSheet sheet(&activityRows_, "08:00", "08:30", previous_);
  EXPECT_EQ(sheet.box("Start Depth")->text(), "100");  // 0 in the row: the previous End Depth
  // From 100 to 190 is 90 in half an hour: 90 / 0.5 = 180.00. With the row's own 0 as start it
  // would be 380.
  EXPECT_EQ(sheet.box("ROP")->text(), "180.00");
  EXPECT_EQ(sheet.depthInterval(), "90");
  EXPECT_EQ(sheet.timeInterval(), ".50");
  EXPECT_FALSE(sheet.box("ROP")->isEnabled());

  // The first argument is subtracted from the second: 2500 - 2300 = 200. Two empty texts give an
  // empty text and not 0.
  EXPECT_EQ(mwd::CalcPressDiff("2300", "2500"), "200");
  EXPECT_EQ(mwd::CalcPressDiff("", ""), "");
  QLineEdit* on = sheet.box("Analine Pt");
  on->setFocus();
  QTest::keyClicks(on, "2500");
  QLineEdit* off = sheet.box("CP_SPPOff");
  QTest::keyClicks(off, "2300");
  // Typing alone brings the difference up to date; no save or recalculation is called in between.
  EXPECT_EQ(sheet.box("CP_DeltaPress")->text(), "200");
  EXPECT_TRUE(sheet.changed());
}

TEST_F(MudSheet, CopyThenOkNoWritesNothingAndUpdateWritesTheActivityRow) {
  {
    mwd::MudDataSheet sheet(&activityRows_, "08:00", "08:30", previous_);
    sheet.CopyPrevious();
    EXPECT_EQ(sheet.box("Mud Type")->text(), "WBM");
    EXPECT_EQ(sheet.box("End Depth")->text(), "190");  // not copied
    // The answer is laid ready before OK, since the question is asked and answered inside that
    // call.
    platform::Dialogs::script({"No"});
    sheet.OK();
    ASSERT_EQ(platform::Dialogs::history().size(), 1);
    EXPECT_EQ(platform::Dialogs::history()[0].text, "Do you want to update your changes to the activity grid?");
  }
  EXPECT_TRUE(scalar("SELECT [Mud Type] FROM tbljobdateitems WHERE [START TIME] = '08:00'").isNull());

  {
    // The refused changes left the row as it was, so the second sheet starts from the same values
    // as the first.
    mwd::MudDataSheet sheet(&activityRows_, "08:00", "08:30", previous_);
    sheet.CopyPrevious();
    sheet.box("Yield Point")->setText("14");
    sheet.box("Yield Point")->setFocus();
    sheet.Update();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
  }
  EXPECT_EQ(scalar("SELECT [Mud Type] FROM tbljobdateitems WHERE [START TIME] = '08:00'").toString(), "WBM");
  EXPECT_DOUBLE_EQ(scalar("SELECT [Yield Point] FROM tbljobdateitems WHERE [START TIME] = '08:00'").toDouble(), 14.0);
  // The start depth taken over from the previous row is stored in place of the 0, and the computed
  // 180 goes with it.
  EXPECT_DOUBLE_EQ(scalar("SELECT [Start Depth] FROM tbljobdateitems WHERE [START TIME] = '08:00'").toDouble(), 100.0);
  EXPECT_DOUBLE_EQ(scalar("SELECT ROP FROM tbljobdateitems WHERE [START TIME] = '08:00'").toDouble(), 180.0);
  EXPECT_DOUBLE_EQ(scalar("SELECT CP_DeltaPress FROM tbljobdateitems WHERE [START TIME] = '08:00'").toDouble(), 200.0);
  // The count is still two, so Update changed the existing row and inserted none.
  EXPECT_EQ(scalar("SELECT count(*) FROM tbljobdateitems").toInt(), 2);
}

// A stored rate of penetration carries the noise of its single-precision computation. The ROP
// box shows it at its own format when the sheet opens and still after another box was typed
// into and left (which shows the row's values again).
TEST_F(MudSheet, TheRopBoxKeepsItsFormatWhenATypedBoxIsLeft) {
  // From 190 to 465 is 275 in three hours, or 91.666..., shown as 91.67. The value is computed as
  // float and widened to double below, which leaves stray digits in the row.
  activity("2026-03-02", "08:30", "11:30", "Drilling", 190, 465, 2, 1);
  sql("UPDATE tbljobdateitems SET ROP = ? WHERE [START TIME] = '08:30'", {double(275.0f / 3.0f)});
  activityRows_.refresh();
  activityRows_.moveLast();
  mwd::MudDataSheet sheet(&activityRows_, "08:30", "11:30", previous_);
  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  EXPECT_EQ(sheet.box("ROP")->text(), "91.67");
  // Typing 465 is harmless to the rate even in End Depth, which already holds 465, so the same
  // 91.67 is expected after each box.
  for (const char* field : {"WOB", "Yield Point", "End Depth"}) {
    SCOPED_TRACE(field);
    QLineEdit* typed = sheet.box(field);
    typed->setFocus(Qt::MouseFocusReason);
    typed->selectAll();
    QTest::keyClicks(typed, "465");
    QTest::keyClick(typed, Qt::Key_Tab);
    ASSERT_FALSE(typed->hasFocus());
    EXPECT_EQ(sheet.box("ROP")->text(), "91.67");
  }
  EXPECT_TRUE(platform::Dialogs::history().isEmpty());
}

// Closed by its close box, by Escape or by the program's exit, with a box still being typed in
// (or typed and left), the sheet asks what OK asks: Yes writes the row as Update does, No
// leaves it as it was. Nothing typed, nothing asked.
TEST_F(MudSheet, ClosingAsksAsOkDoesWhenSomethingWasTyped) {
  const QString question = "Do you want to update your changes to the activity grid?";
  const struct {
    const char* answer;
    bool leaveTheBox;
    bool written;
  } cases[] = {{"Yes", false, true}, {"Yes", true, true}, {"No", false, false}};
  for (const test::ClosingWay& way : test::kClosingWays) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ", " + c.answer + (c.leaveTheBox ? ", box left" : ""));
      // The row is reset and the source read again for each case, so a 14 written by an earlier
      // Yes cannot pass for the result of this one.
      sql("UPDATE tbljobdateitems SET [Plastic Viscosity] = NULL WHERE [START TIME] = '08:00'");
      activityRows_.refresh();
      activityRows_.moveLast();
      platform::Dialogs::clearHistory();
      platform::Dialogs::script({c.answer});
      mwd::MudDataSheet sheet(&activityRows_, "08:00", "08:30", previous_);
      sheet.show();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
      QLineEdit* pv = sheet.box("Plastic Viscosity");
      QTest::mouseClick(pv, Qt::LeftButton);
      QTest::keyClicks(pv, "14");
      // Tab makes this the case of a box typed and left; otherwise the box still has the focus
      // when the sheet closes.
      if (c.leaveTheBox) QTest::keyClick(pv, Qt::Key_Tab);
      way.close(&sheet);
      EXPECT_FALSE(sheet.isVisible());
      ASSERT_EQ(platform::Dialogs::history().size(), 1);
      EXPECT_EQ(platform::Dialogs::history()[0].text, question);
      const QVariant pvStored = scalar("SELECT [Plastic Viscosity] FROM tbljobdateitems WHERE [START TIME] = '08:00'");
      if (c.written) EXPECT_DOUBLE_EQ(pvStored.toDouble(), 14.0);
      else EXPECT_TRUE(pvStored.isNull()) << pvStored.toString().toStdString();
    }
    // No answer is laid ready here, because an untouched sheet must close without any question.
    SCOPED_TRACE(std::string(way.name) + ", nothing typed");
    platform::Dialogs::clearHistory();
    mwd::MudDataSheet sheet(&activityRows_, "08:00", "08:30", previous_);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    way.close(&sheet);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(platform::Dialogs::history().isEmpty());
  }
}

TEST_F(MudSheet, NoReportDateWritesNothing) {
  // A default QDate is null, which stands for no date chosen. Update must then stop with its
  // message before it touches the row.
  session().context.CurrentReportDate = QDate();
  mwd::MudDataSheet sheet(&activityRows_, "08:00", "08:30", previous_);
  sheet.box("Yield Point")->setText("14");
  sheet.Update();
  EXPECT_EQ(platform::Dialogs::history().back().text, "DATE IS NOT SELECTED PROPERLY");
  EXPECT_TRUE(scalar("SELECT [Yield Point] FROM tbljobdateitems WHERE [START TIME] = '08:00'").isNull());
  if (qEnvironmentVariableIsSet("KELVANE_SAVE_MWD")) {
    sheet.resize(1100, 640);
    sheet.grab().save(qEnvironmentVariable("KELVANE_SAVE_MWD") + "/mud_sheet.png");
  }
}

}  // namespace
}  // namespace kelvane::test
