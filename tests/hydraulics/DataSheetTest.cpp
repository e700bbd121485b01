// The pump, motor and rotary-steerable dialogs on a fixture job: what they show, what OK saves
// (only what changed, each row by its key), what cancelling and closing leave, and failures.

#include <gtest/gtest.h>

#include <QLabel>

#include "core/db/Database.h"
#include "core/units/UnitSet.h"
#include "hydraulics/window/MotorDataDialog.h"
#include "hydraulics/window/PumpInfoDialog.h"
#include "hydraulics/window/RotarySteerableDataDialog.h"
#include "tests/hydraulics/JobFixture.h"

namespace kelvane::hydraulics {
namespace {

using units::Quantity;

// Opens each dialog on a small job, sets fields by their column names, ends it with OK, Cancel or
// the frame's close button, and then reads the tables back. The dialogs take job and BHA from the
// session and headings from the unit set, so a test changes those before it builds the dialog.
// Messages and answers pass through platform::Dialogs, whose script stands in for the user and
// whose history records what was shown.
class DataSheetTest : public test::HydraulicsJobTest {
 protected:
  void SetUp() override {
    HydraulicsJobTest::SetUp();
    Session& s = session();
    // BHA 2 is current while BHA 1 is stored as well, so a save that misses its key would show up
    // in the other row.
    s.context.CurrentBHANumber = 2;
    // The set is changed in place and outlives a test. Writing both labels here undoes the "mm"
    // that one of the tests gives to ID.
    units::UnitSet& u = units::UnitSets()[1];
    for (Quantity q : {Quantity::OD, Quantity::ID}) {
      u.SetUnitName(q, QStringLiteral("In."));
      u.SetUnitLabel(q, QStringLiteral("In."));
    }
    sql(QStringLiteral("INSERT INTO [tblJOB] ([Job ID],[NAME1],[EFFIC1]) VALUES ('J1','Triplex A',0.95)"));
    sql(
        QStringLiteral("INSERT INTO [tblBHAINFO] ([Job no ID],[BHA #],[Motor_Failure],[MoreReason]) "
                       "VALUES ('J1',1,0,'first'),('J1',2,1,'TD')"));
  }
  // Reads through the fixture's own connection, so the tests see what is stored and not what a
  // dialog still holds.
  QVariant scalar(const QString& statement, const QVariantList& values = {}) {
    return db::Scalar(db_, statement, values);
  }
  // KELVANE_SAVE_WINDOW=PREFIX saves the dialog as PREFIX + its object name + ".png".
  static void screenshot(QWidget& w) {
    if (!qEnvironmentVariableIsSet("KELVANE_SAVE_WINDOW")) return;
    w.show();
    w.grab().save(qEnvironmentVariable("KELVANE_SAVE_WINDOW") + w.objectName() + QStringLiteral(".png"));
  }
  // Gives an empty string when nothing was shown, since last() must not be called on an empty
  // list.
  QString lastMessage() const {
    return platform::Dialogs::history().isEmpty() ? QString() : platform::Dialogs::history().last().text;
  }
};

TEST_F(DataSheetTest, PumpInformationSavesAndChecksItsNumbers) {
  // With ID in mm and OD left in inches, the headings below show that the stroke takes its unit
  // from ID and the diameter from OD.
  units::UnitSets()[1].SetUnitLabel(Quantity::ID, QStringLiteral("mm"));
  PumpInfoDialog d;
  ASSERT_TRUE(d.loaded());
  EXPECT_EQ(d.windowTitle(), QStringLiteral("PUMP INFORMATION"));
  QStringList headings;
  for (QLabel* l : d.findChildren<QLabel*>()) headings << l->text();
  EXPECT_TRUE(headings.contains(QStringLiteral("Stroke mm")));
  EXPECT_TRUE(headings.contains(QStringLiteral("Diameter In.")));
  EXPECT_EQ(d.value(QStringLiteral("NAME1")), QStringLiteral("Triplex A"));
  screenshot(d);
  d.setValue(QStringLiteral("EFFIC2"), QStringLiteral("95"));
  // One good and one bad entry together: OK has to refuse both, so EFFIC2 is still null afterwards
  // although 95 is a valid number.
  d.setValue(QStringLiteral("LINER1"), QStringLiteral("6.x"));
  EXPECT_FALSE(d.ok());
  EXPECT_TRUE(lastMessage().contains(QStringLiteral("Diameter")));
  EXPECT_TRUE(scalar(QStringLiteral("SELECT [EFFIC2] FROM [tblJOB]")).isNull());
  d.setValue(QStringLiteral("LINER1"), QStringLiteral("6.5"));
  EXPECT_TRUE(d.ok());
  EXPECT_EQ(scalar(QStringLiteral("SELECT [EFFIC2] FROM [tblJOB]")).toDouble(), 95);
  EXPECT_EQ(scalar(QStringLiteral("SELECT [LINER1] FROM [tblJOB]")).toDouble(), 6.5);
  // The untouched efficiency keeps its 0.95 beside the 95 typed for the other pump; neither is
  // rescaled.
  EXPECT_EQ(scalar(QStringLiteral("SELECT [EFFIC1] FROM [tblJOB]")).toDouble(), 0.95);
}

TEST_F(DataSheetTest, PumpInformationOfAJobWithoutItsRow) {
  session().context.CurrentJobID = QStringLiteral("NONE");
  PumpInfoDialog d;
  EXPECT_FALSE(d.loaded());
  EXPECT_EQ(lastMessage(), QStringLiteral("Empty Table"));
  EXPECT_FALSE(d.fieldWidget(QStringLiteral("NAME1"))->isEnabled());
  // With no row loaded OK still succeeds, but it must not add one: the count stays at the
  // fixture's single job.
  EXPECT_TRUE(d.ok());
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM [tblJOB]")).toInt(), 1);
}

TEST_F(DataSheetTest, MotorDataCancelLeavesNothingOkSavesBothRows) {
  {
    MotorDataDialog d;
    ASSERT_TRUE(d.loaded());
    EXPECT_EQ(d.value(QStringLiteral("Motor_Failure")), QStringLiteral("1"));  // stored 1: ticked
    EXPECT_EQ(d.value(QStringLiteral("MoreReason")), QStringLiteral("TD"));
    d.setValue(QStringLiteral("CP_Formation"), QStringLiteral("Shale"));
    d.setValue(QStringLiteral("MoreReason"), QStringLiteral("Motor stalled"));
    d.cancel();
    EXPECT_TRUE(d.Cancelled());
  }
  // The fixture stores no inputs row for this BHA, so a cancelled dialog must not have created
  // one.
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM [tblbhahydinputs]")).toInt(), 0);
  EXPECT_EQ(scalar(QStringLiteral("SELECT [MoreReason] FROM [tblBHAINFO] WHERE [BHA #] = 2")).toString(),
            QStringLiteral("TD"));

  MotorDataDialog d;
  screenshot(d);
  d.setValue(QStringLiteral("CP_Formation"), QStringLiteral("Shale"));
  d.setValue(QStringLiteral("CP_MaxFlowRate"), QStringLiteral("600"));
  // Qt reads an ampersand in button and label texts as a shortcut mark; here it has to reach the
  // table unchanged.
  d.setValue(QStringLiteral("CP_MotorElastomer"), QStringLiteral("R&M_UF_114"));
  d.setValue(QStringLiteral("Motor_Failure"), QStringLiteral("0"));
  // One OK writes to two tables: the formation and flow rate go to tblbhahydinputs, where the row
  // does not exist yet, and the elastomer and failure flag go to the existing tblBHAINFO row.
  ASSERT_TRUE(d.ok());
  EXPECT_FALSE(d.Cancelled());
  EXPECT_EQ(scalar(QStringLiteral("SELECT [CP_Formation] FROM [tblbhahydinputs] WHERE [JOB ID] = 'J1' AND [BHA #] = 2"))
                .toString(),
            QStringLiteral("Shale"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT [CP_MaxFlowRate] FROM [tblbhahydinputs]")).toDouble(), 600);
  EXPECT_EQ(scalar(QStringLiteral("SELECT [CP_MotorElastomer] FROM [tblBHAINFO] WHERE [BHA #] = 2")).toString(),
            QStringLiteral("R&M_UF_114"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Motor_Failure] FROM [tblBHAINFO] WHERE [BHA #] = 2")).toInt(), 0);
  // BHA 1 was not touched.
  EXPECT_EQ(scalar(QStringLiteral("SELECT [MoreReason] FROM [tblBHAINFO] WHERE [BHA #] = 1")).toString(),
            QStringLiteral("first"));
}

TEST_F(DataSheetTest, MotorDataSaveFailureKeepsTheDialogAndItsData) {
  MotorDataDialog d;
  d.show();
  d.setValue(QStringLiteral("BentSub"), QStringLiteral("1.5"));
  // Makes an update of a tblBHAINFO row fail with the text "locked", which the dialog must pass on
  // in its message.
  sql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON [tblBHAINFO] BEGIN SELECT RAISE(ABORT, 'locked'); END"));
  EXPECT_FALSE(d.ok());
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(lastMessage().contains(QStringLiteral("locked")));
  EXPECT_EQ(d.value(QStringLiteral("BentSub")), QStringLiteral("1.5"));
  sql(QStringLiteral("DROP TRIGGER refuse"));
  // The same dialog saves on the second try without the value being typed again, so a failed save
  // must leave the field marked as changed.
  EXPECT_TRUE(d.ok());
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(scalar(QStringLiteral("SELECT [BentSub] FROM [tblBHAINFO] WHERE [BHA #] = 2")).toDouble(), 1.5);
}

TEST_F(DataSheetTest, RotarySteerableOfNoBHAOpensTheFirstWithoutChangingTheCurrentOne) {
  Session& s = session();
  s.context.CurrentBHANumber = 0;
  // 0.3048 is metres per foot; with this factor the dogleg heading reads per 30m. It has to be set
  // before the dialog builds its labels.
  units::UnitSets()[1].SetFactor(Quantity::LENGTH, 0.3048f);
  RotarySteerableDataDialog d;
  ASSERT_TRUE(d.loaded());
  EXPECT_EQ(d.bhaCaption(), QStringLiteral("Current BHA#  1"));
  EXPECT_EQ(d.value(QStringLiteral("MoreReason")), QStringLiteral("first"));
  QStringList headings;
  for (QLabel* l : d.findChildren<QLabel*>()) headings << l->text();
  EXPECT_TRUE(headings.contains(QStringLiteral("Max DLS/30m")));
  // Falling back to BHA 1 is the dialog's own affair: the session still says 0, and the save below
  // goes to BHA 1 all the same.
  EXPECT_EQ(s.context.CurrentBHANumber, 0);
  screenshot(d);
  d.setValue(QStringLiteral("Rotary_Failure"), QStringLiteral("1"));
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Rotary_Failure] FROM [tblBHAINFO] WHERE [BHA #] = 1")).toInt(), 1);
  // The two failure flags are separate columns, so ticking the rotary one leaves the motor one at
  // 0.
  EXPECT_EQ(scalar(QStringLiteral("SELECT [Motor_Failure] FROM [tblBHAINFO] WHERE [BHA #] = 1")).toInt(), 0);
}

TEST_F(DataSheetTest, RotarySteerableAsksBeforeDiscardingWhenClosedThroughTheFrame) {
  RotarySteerableDataDialog d;
  d.show();
  EXPECT_TRUE(d.findChildren<QLabel*>().size() > 0);
  d.setValue(QStringLiteral("RS_MFG"), QStringLiteral("Acme"));
  // The scripted button answers the question that close() asks. Cancel keeps the dialog open with
  // its edit, No discards the edit, and Yes saves it as OK would.
  platform::Dialogs::script({QStringLiteral("Cancel")});
  d.close();
  EXPECT_TRUE(d.isVisible());
  ASSERT_EQ(platform::Dialogs::history().size(), 1);
  EXPECT_EQ(platform::Dialogs::history().first().buttons, platform::ButtonsName(platform::Buttons::YesNoCancel));
  platform::Dialogs::script({QStringLiteral("No")});
  d.close();
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(d.Cancelled());
  // toString() turns a null into an empty string, so the check holds whether the column is null or
  // empty.
  EXPECT_TRUE(scalar(QStringLiteral("SELECT [RS_MFG] FROM [tblBHAINFO] WHERE [BHA #] = 2")).toString().isEmpty());

  RotarySteerableDataDialog again;
  again.show();
  again.setValue(QStringLiteral("RS_MFG"), QStringLiteral("Acme"));
  platform::Dialogs::script({QStringLiteral("Yes")});
  again.close();
  EXPECT_FALSE(again.isVisible());
  EXPECT_EQ(scalar(QStringLiteral("SELECT [RS_MFG] FROM [tblBHAINFO] WHERE [BHA #] = 2")).toString(),
            QStringLiteral("Acme"));
}

}  // namespace
}  // namespace kelvane::hydraulics
