// The sidetrack import and the survey-file export.

#include <QFileInfo>

#include "core/survey/SurveyFile.h"
#include "planconv/PlanMath.h"
#include "planconv/SidetrackImport.h"
#include "planconv/SurveyExport.h"
#include "tests/planconv/PlanFixture.h"

using namespace kelvane;
using namespace kelvane::planconv;

// Drives exports end to end on a small planning database that the base fixture builds afresh for
// each test. A test either sets the field and site ids on the converter, or expands the plan tree,
// clicks a plan to make it the proposal and ticks definitive surveys. The exporter or
// ImportSidetrack then fills curves and targets in the converter's document, and the checks look
// there, in the written files, the settings and the recorded dialogs. Parent nodes are expanded
// before a child is looked up, and dialog answers are scripted before the export that asks for
// them.
class PlanExportTest : public kelvane::test::PlanDatabaseFixture {
 protected:
  void SetUp() override {
    // The base runs first: folders_.root() is used next, and Connect() needs the database and data
    // source it prepares.
    PlanDatabaseFixture::SetUp();
    folder_ = folders_.root() + QStringLiteral("/torvish");
    QDir().mkpath(folder_);
    // The export writes its files to this folder and looks there for the survey program; with the
    // entry empty, ExportSite throws.
    WriteINI(kSettingsFile, QStringLiteral("Torvish"), QStringLiteral("Torvishdirectory"), folder_);
    Connect();
    // Connect() creates browser_, so dereferencing it any earlier would use a null pointer.
    exporter_ = std::make_unique<SurveyExporter>(converter_, *browser_);
  }
  QString LastFileSaved() const {
    return ReadINI(kSettingsFile, QStringLiteral("Torvish"), QStringLiteral("Last File Saved"));
  }
  // A stand-in survey program that notes that it ran.
  void InstallSurveyProgram() {
    const QString program = folder_ + QStringLiteral("/Torvish.exe");
    test::WriteAll(program, QStringLiteral("#!/bin/sh\ntouch '%1/ran'\n").arg(folder_).toUtf8());
    // The script can't be started without the execute bit, and the "ran" marker would then not
    // appear.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
  }
  survey::SurveyCurve& Curve(int c) { return converter_.Document.curve(c); }

  QString folder_;
  // As a member of the derived class this is destroyed before the base's browser_ and converter_,
  // from which it is built.
  std::unique_ptr<SurveyExporter> exporter_;
};

TEST_F(PlanExportTest, ASiteGivesEachSidetrackItsOwnCurve) {
  converter_.Pntr.FieldPntr = 3;
  converter_.Pntr.SitePntr = 5;
  InstallSurveyProgram();
  QString shown;
  ASSERT_TRUE(exporter_->ExportSite({[&](const QString& p) { shown = p; }, {}}));
  // The name comes from the site "North Pad A-1": its first eight characters, "North Pa", with the
  // space turned into an underscore.
  const QString path = folder_ + QStringLiteral("/North_Pa.svy");
  EXPECT_EQ(shown, path);
  EXPECT_EQ(LastFileSaved(), path);
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("/ran")));

  // Slot A's two sidetracks, slot B's empty slot, slot C's sidetrack.
  EXPECT_EQ(Curve(2).CurveName, QStringLiteral("A - A Plan"));
  // Sidetrack 3 has a PLANHDR row marking it as the definitive plan; sidetrack 4 has none, so
  // curve 3 is a SURVEY.
  EXPECT_EQ(Curve(2).CurveSurveyType, QStringLiteral("PROPOSAL"));
  EXPECT_EQ(Curve(2).CurveLastStation, 2);                       // three stations: 0 to 2
  // 0.5 and 0.05 radians in the database become degrees. CLINE 2 is inserted before CLINE 1, so
  // reading in insertion order would put 28.65 at index 0.
  EXPECT_NEAR(Curve(2).StationInc[1], 28.6478897565412, 1e-12);  // in CLINE order
  EXPECT_NEAR(Curve(2).StationInc[2], 2.86478897565412, 1e-12);
  EXPECT_EQ(Curve(3).CurveName, QStringLiteral("A - A ST1"));
  EXPECT_EQ(Curve(3).CurveSurveyType, QStringLiteral("SURVEY"));
  // Slot B has no sidetrack but still takes up curve 4, which puts slot C's sidetrack in curve 5.
  EXPECT_EQ(Curve(4).CurveLastStation, 0);
  EXPECT_EQ(Curve(5).CurveName, QStringLiteral("C - C Main"));
  EXPECT_FLOAT_EQ(Curve(5).CurveElevation, -12.5f);
  EXPECT_EQ(Curve(5).CurveEasting, 1100);  // curve 1 holds no wellhead

  // The file reads back with the same curves; the labelled settings went to Kelvane3D.ini.
  PlanDocument back;
  ASSERT_TRUE(back.Read(path));
  EXPECT_EQ(back.curve(5).CurveName, QStringLiteral("C - C Main"));
  EXPECT_EQ(back.curve(2).CurveLastStation, 2);
  EXPECT_EQ(back.statement(36), 5);
  EXPECT_EQ(back.statementText(49), QStringLiteral("Arial"));
  EXPECT_EQ(back.statement(179), 1);
  EXPECT_EQ(back.curve(1).CurveColor, 255);
  EXPECT_EQ(ReadINI(QStringLiteral("Kelvane3D.ini"), QStringLiteral("Torvish"), QStringLiteral("Report Font")),
            QStringLiteral("Arial"));
  EXPECT_EQ(ReadINI(QStringLiteral("Kelvane3D.ini"), QStringLiteral("Torvish"), QStringLiteral("GRIDLINES")).trimmed(),
            QStringLiteral("5"));
}

TEST_F(PlanExportTest, TickedSurveysFollowTheProposalInCurveOne) {
  Open({"N7", "P3", "S5", "W12", "T3W12"});
  Open({"W14", "T6W14"});
  browser_->NodeClick(tree_.find(QStringLiteral("F3,12")));
  EXPECT_EQ(exporter_->ProposalCommand(), QStringLiteral("Definitive:A Plan"));
  // Ticked in the opposite order to the tree, so the check on colDefPntrs[0] tells tree order from
  // ticking order.
  cTreeView::setChecked(tree_.find(QStringLiteral("F6,14")), true);
  cTreeView::setChecked(tree_.find(QStringLiteral("F3,12")), true);
  cTreeView::setChecked(tree_.find(QStringLiteral("T3W12")), true);  // not a definitive survey

  platform::Dialogs::script({QStringLiteral("My Plan #1")});
  ASSERT_TRUE(exporter_->ExportCheckedDefinitives(QStringLiteral("Mysurvey.svy"), {}));
  // The typed name is cut to eight characters, "My Plan ", and both spaces become underscores; the
  // "#1" falls away.
  const QString path = folder_ + QStringLiteral("/My_Plan_.svy");
  EXPECT_EQ(LastFileSaved(), path);
  EXPECT_TRUE(QFileInfo::exists(path));
  ASSERT_EQ(converter_.colDefPntrs.size(), 2u);
  EXPECT_EQ(converter_.colDefPntrs[0].Sidetrackpntr, 3);  // added to the tree first

  // The proposal takes curve 1 without using a number; the other follows in curve 2.
  EXPECT_EQ(Curve(1).CurveName, QStringLiteral("A - A Plan"));
  EXPECT_EQ(Curve(2).CurveName, QStringLiteral("C - C Main"));
  EXPECT_EQ(converter_.NextCurve, 3);
  // With a wellhead in curve 1, positions are offsets from it: 1100 - 1000 = 100 east and 2050 -
  // 2000 = 50 north.
  EXPECT_EQ(Curve(2).CurveEasting, 100);
  EXPECT_EQ(Curve(2).CurveNorthing, 50);
  // That station lies 40 east and 30 north, giving about 53.13 degrees. Both curves take the
  // plan's direction, not one from their own stations.
  const double direction = std::atan2(40.0, 30.0) / DegToRad;  // the plan's last station
  EXPECT_NEAR(Curve(1).CurveVSDirection, direction, 1e-9);
  EXPECT_NEAR(Curve(2).CurveVSDirection, direction, 1e-9);

  // Curve 1's structure gives the header texts and the targets, ordered by TVD.
  const PlanDocument& doc = converter_.Document;
  EXPECT_EQ(doc.SurveyHeaderText[1], QStringLiteral("Acme"));
  EXPECT_EQ(doc.SurveyHeaderText[3], QStringLiteral("Block 9"));
  // Entry 4 is curve 1's rig name; a later import's datum does not replace it.
  EXPECT_EQ(doc.SurveyHeaderText[4], QStringLiteral("Rig 1"));
  const auto& t = doc.Set.SurveyTargets;
  EXPECT_EQ(t[0].TargetShape, QStringLiteral("CIRCLE"));
  // A circle's side is twice its TarForw of 30. Its position is relative to the wellhead: 1030 -
  // 1000 and 2040 - 2000.
  EXPECT_EQ(t[0].TargetSideA, 60);
  EXPECT_EQ(t[0].TargetEW, 30);
  EXPECT_EQ(t[0].TargetNS, 40);
  EXPECT_EQ(t[1].TargetShape, QStringLiteral("POINT"));
  // A point gets a side of 5 whatever its row says; TarForw and TarRight are both 9 here.
  EXPECT_EQ(t[1].TargetSideA, 5);
  EXPECT_EQ(t[1].TargetTVD, 600);
  EXPECT_EQ(t[1].TargetEW, 0);  // CordType 2: no position
  // A point's angles are stored in radians like every other shape's.
  EXPECT_NEAR(t[1].TargetInc, 0.3 / DegToRad, 1e-9);
  EXPECT_NEAR(t[1].TargetAzm, 0.4 / DegToRad, 1e-9);
  EXPECT_EQ(t[2].TargetShape, QStringLiteral("RECTANGLE"));
  EXPECT_EQ(t[2].TargetEW, 10);
  // A rectangle's side A follows TarRight, which is 0 in this row, and not TarForw, which is 10.
  EXPECT_EQ(t[2].TargetSideA, 1e-8f);  // a zero side stands in as 0.00000001
  // No survey program in its folder: the user is told where it was looked for.
  EXPECT_TRUE(platform::Dialogs::history().back().text.contains(QStringLiteral("Torvish.exe was not found")));
}

TEST_F(PlanExportTest, NoFileNameOrNoProposalWritesNothing) {
  // A null answer stands for a file name prompt left without a name.
  platform::Dialogs::script({QString()});
  EXPECT_FALSE(exporter_->ExportCheckedDefinitives(QStringLiteral("Mysurvey.svy"), {}));
  // The suggested path is already in the settings although the export returned false.
  EXPECT_EQ(LastFileSaved(), folder_ + QStringLiteral("/Mysurvey.svy"));

  Open({"N7", "P3", "S5", "W14", "T6W14"});
  // A survey is ticked but no plan was clicked, so once a name is given the export throws for want
  // of a proposal.
  cTreeView::setChecked(tree_.find(QStringLiteral("F6,14")), true);
  platform::Dialogs::script({QStringLiteral("NoPlan")});
  EXPECT_THROW(exporter_->ExportCheckedDefinitives(QStringLiteral("Mysurvey.svy"), {}), PlanError);
  EXPECT_FALSE(QFileInfo::exists(folder_ + QStringLiteral("/NoPlan.svy")));

  // Without the survey program's folder the export stops before anything is written.
  WriteINI(kSettingsFile, QStringLiteral("Torvish"), QStringLiteral("Torvishdirectory"), QString());
  // The ids are valid, so it is the empty folder setting that makes ExportSite throw.
  converter_.Pntr.FieldPntr = 3;
  converter_.Pntr.SitePntr = 5;
  EXPECT_THROW(exporter_->ExportSite({}), PlanError);
}

TEST_F(PlanExportTest, LongSurveysAndManyTargetsAreHeldToTheDocument) {
  // The two stored stations go first, so that they don't mix with the generated ones.
  // BuildDatabase splits the text at semicolons, so each statement ends with one and no value may
  // contain one.
  QString sql = QStringLiteral("DELETE FROM DEFSVY WHERE STRACKID = 6;");
  for (int i = 0; i < 520; ++i)
    sql += QStringLiteral("INSERT INTO DEFSVY VALUES (14, 6, %1, %2, 0, 0, %2, 0, 0);").arg(i).arg(i * 10);
  for (int i = 0; i < 25; ++i)
    sql += QStringLiteral("INSERT INTO Target VALUES (%1, 5, %2, 0, 0, 0, 0, 0, 0, 0, 0);").arg(100 + i).arg(1000 + i);
  BuildDatabase(sql);
  // Ids that match the proposal send the import to curve 1, and slot is changed from 2 to 1 to
  // report that.
  converter_.ProposalSlotPntr = 14;
  converter_.ProposalSidetrackPntr = 6;
  qint16 slot = 2;
  ImportSidetrack(converter_, QStringLiteral("Definitive"), slot, 3, 5, 14, 6);
  EXPECT_EQ(slot, 1);
  // Of 520 rows, stations 0 to 500 are kept; the last one kept has a depth of 500 * 10 = 5000.
  EXPECT_EQ(Curve(1).CurveLastStation, 500);
  EXPECT_EQ(Curve(1).StationMD[500], 5000);
  const auto& t = converter_.Document.Set.SurveyTargets;
  // The three fixture targets fill entries 0 to 2 and depth 1000 is entry 3, so entry 20 is 1017.
  // The deepest seven of the 28 are dropped.
  EXPECT_EQ(t[20].TargetTVD, 1017);  // 21 targets, ordered by TVD
  EXPECT_EQ(t[21].TargetTVD, 0);

  // Past the document's curves: a failure the caller shows, not a crash.
  slot = 152;
  // With the proposal match gone, the import stays with slot 152 instead of moving to curve 1.
  converter_.ProposalSlotPntr = 0;
  EXPECT_THROW(ImportSidetrack(converter_, QStringLiteral("Definitive"), slot, 3, 5, 14, 6), PlanError);
}

TEST_F(PlanExportTest, ImportedStationsAreWrittenAndReadBackWithoutATrailingStation) {
  QString sql = QStringLiteral("DELETE FROM DEFSVY WHERE STRACKID = 6;");
  for (int i = 0; i < 12; ++i)
    sql += QStringLiteral("INSERT INTO DEFSVY VALUES (14, 6, %1, %2, 0.1, 0.2, %3, %4, %5);")
               .arg(i)
               .arg(100 * (i + 1))
               .arg(99 * (i + 1))
               .arg(i)
               .arg(2 * i);
  BuildDatabase(sql);
  qint16 slot = 2;
  ImportSidetrack(converter_, QStringLiteral("Definitive"), slot, 3, 5, 14, 6);
  EXPECT_EQ(Curve(2).CurveLastStation, 11);
  const QString path = folder_ + QStringLiteral("/twelve.svy");
  ASSERT_TRUE(converter_.Document.Write(path));

  // The file is read with the core survey reader, not PlanDocument::Read, into a set given the
  // plan document's limits.
  survey::SurveyCurveSet back(kPlanCurveCount, kPlanStationCount, kPlanTargetCount);
  ASSERT_TRUE(survey::Read_Survey_File(back, path, true, survey::SurveyFileCopy::Converter));
  const survey::SurveyCurve& k = back.Curves[2];
  ASSERT_EQ(k.CurveLastStation, 11);
  for (int s = 0; s < 12; ++s) {
    EXPECT_DOUBLE_EQ(k.StationMD[s], 100.0 * (s + 1));
    EXPECT_DOUBLE_EQ(k.StationTVD[s], 99.0 * (s + 1));
    // Easting was stored as 2 * i and northing as i, so swapped columns would fail here.
    EXPECT_DOUBLE_EQ(k.StationEast[s], 2.0 * s);
  }
}

TEST_F(PlanExportTest, SurveysPastTheFileAreNamedInOneMessage) {
  // 31 further slots with a definitive survey each, besides the plan: 32 ticked in all.
  QString sql;
  // Slot and sidetrack share one id, 100 to 130, which is why the tree keys below repeat the same
  // number.
  for (int i = 0; i < 31; ++i)
    sql += QStringLiteral(
               "INSERT INTO WELLHEAD VALUES (%1, 5, 'W%2', 1000, 2000);"
               "INSERT INTO STRACK VALUES (%1, %1, 'ST%2', 1, 'Rig 1');"
               "INSERT INTO DEFSVY VALUES (%1, %1, 1, 0, 0, 0, 0, 0, 0), (%1, %1, 2, 100, 0.1, 0.1, 99, 1, 1);")
               .arg(100 + i)
               .arg(i);
  // The new slots must be in the database before the site node is expanded, so that the tree can
  // list them.
  BuildDatabase(sql);
  Open({"N7", "P3", "S5", "W12", "T3W12"});
  browser_->NodeClick(tree_.find(QStringLiteral("F3,12")));
  ASSERT_EQ(exporter_->ProposalCommand(), QStringLiteral("Definitive:A Plan"));
  cTreeView::setChecked(tree_.find(QStringLiteral("F3,12")), true);
  for (int i = 0; i < 31; ++i) {
    const QString w = QString::number(100 + i);
    Open({"N7", "P3", "S5"});
    // The qPrintable buffers are temporaries that last until this call ends; keeping the pointers
    // in a variable would leave them dangling.
    Open({qPrintable(QStringLiteral("W") + w), qPrintable(QStringLiteral("T%1W%1").arg(w))});
    TreeNode* node = tree_.find(QStringLiteral("F%1,%1").arg(w));
    ASSERT_NE(node, nullptr) << w.toStdString();
    cTreeView::setChecked(node, true);
  }
  // Earlier messages are cleared so that the count below covers this export alone.
  platform::Dialogs::clearHistory();
  platform::Dialogs::script({QStringLiteral("Many")});
  ASSERT_TRUE(exporter_->ExportCheckedDefinitives(QStringLiteral("Many.svy"), {}));
  int named = 0;
  QString text;
  for (const auto& m : platform::Dialogs::history())
    if (m.text.contains(QStringLiteral("were not written"))) {
      ++named;
      text = m.text;
    }
  ASSERT_EQ(named, 1);
  // Curves 2 to 29 hold the first 28; the last three ticked are named.
  EXPECT_TRUE(text.contains(QStringLiteral("holds 28 surveys")));
  // The plan takes curve 1, leaving 31 surveys for 28 curves, so 31 - 28 = 3 are listed by slot
  // and sidetrack name.
  EXPECT_EQ(text.count(QStringLiteral(" - ST")), 3);
  EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("/Many.svy")));
}
