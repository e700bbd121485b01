/*
 * Checks how a report's controls change once a language is loaded and TranslateReport runs over
 * them. The fixture writes a small translation database and builds a report in memory; a test then
 * sets FAXFLAG if it needs it, calls LoadLanguage, and passes the report to TranslateReport. The
 * language must be loaded first, since without it captions, fonts and visibility stay as built.
 * Backgrounds follow FAXFLAG instead, so they change even with no language loaded.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/translate/Translation.h"
#include "reports/common/TranslateReport.h"
#include "tests/support/TestSupport.h"
#include "ui/report/engine/Report.h"
#include "ui/report/engine/Section.h"

using namespace kelvane;
using reports::BackStyle;

namespace {

// Each control stands for one case: a font above the reduced size, one below it, a control hidden
// at the start, a caption with no translation row, and a shape. The raw pointers refer to controls
// of report_ and are not deleted here.
class TranslateReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_.create();
    ResetSession();
    // Words loaded by an earlier test would otherwise still be there for the test that loads no
    // language.
    Translations().clear();
    QDir().mkpath(folders_.program() + QStringLiteral("/Wortlan"));
    const QString path = folders_.program() + QStringLiteral("/Wortlan/translations.mdb");
    const QSqlDatabase d = db::Create(path);
    CreateTranslationTables(d);
    db::Exec(d, QStringLiteral("INSERT INTO [LANGUAGE] VALUES ('RUSSIAN', 'DejaVu Sans'), ('GERMAN', '')"));
    for (const char* language : {"RUSSIAN", "GERMAN"}) {
      // The last value decides visibility: -1 shows the control and 0 hides it, so Label3 starts
      // hidden and ends visible, while Label2 does the reverse. Captions match these keys despite
      // the different case.
      db::Exec(d, QStringLiteral("INSERT INTO [Words] VALUES (?, 'DEPTH', 'Tiefe', -1)"),
               {QString::fromUtf8(language)});
      db::Exec(d, QStringLiteral("INSERT INTO [Words] VALUES (?, 'COST', 'Kosten', 0)"), {QString::fromUtf8(language)});
    }
    path_ = path;

    title_ = report_.addSection(reports::SectionKind::PageHeader, QStringLiteral("PageHeader"), 600)
                 .addLabel(QStringLiteral("Label1"), QStringLiteral("Depth"), 0, 0, 1440, 300);
    title_->font.size = 10;
    title_->backStyle = BackStyle::Opaque;
    auto& detail = report_.addSection(reports::SectionKind::Detail, QStringLiteral("Detail"), 300);
    small_ = detail.addLabel(QStringLiteral("Label2"), QStringLiteral("Cost"), 0, 0, 1440, 300);
    small_->font.size = 6;
    hidden_ = detail.addLabel(QStringLiteral("Label3"), QStringLiteral("Depth"), 0, 0, 1440, 300);
    hidden_->visible = false;
    // No row has this word, so both its caption and its visibility must survive translation.
    other_ = detail.addLabel(QStringLiteral("Label4"), QStringLiteral("Remarks"), 0, 0, 1440, 300);
    shape_ = detail.add<reports::Shape>(QStringLiteral("Shape1"), 0, 0, 100, 100);
    shape_->backStyle = BackStyle::Opaque;
  }
  // SetUp's handle was local, so the connection is closed by its path.
  void TearDown() override { db::Close(path_); }

  test::IsolatedFolders folders_;
  QString path_;
  reports::Report report_;
  reports::Label* title_ = nullptr;
  reports::Label* small_ = nullptr;
  reports::Label* hidden_ = nullptr;
  reports::Label* other_ = nullptr;
  reports::Shape* shape_ = nullptr;
};

}  // namespace

TEST_F(TranslateReportTest, RussianCaptionsFontsAndFaxBackgrounds) {
  ASSERT_TRUE(LoadLanguage(QStringLiteral("RUSSIAN")));
  TranslateReport(report_);
  EXPECT_EQ(title_->text, "Tiefe");
  EXPECT_EQ(title_->font.family, "DejaVu Sans");
  EXPECT_EQ(title_->font.size, 8);  // 10 points become 8
  EXPECT_EQ(small_->font.size, 6);  // smaller ones stay
  EXPECT_EQ(small_->text, "Kosten");
  EXPECT_FALSE(small_->visible);      // its row hides it
  EXPECT_EQ(hidden_->text, "Tiefe");  // reports translate hidden controls, and a row shows them
  EXPECT_TRUE(hidden_->visible);
  EXPECT_EQ(other_->text, "Remarks");
  EXPECT_TRUE(other_->visible);
  // No FAXFLAG: FAX Ready, every background transparent.
  EXPECT_EQ(title_->backStyle, BackStyle::Transparent);
  EXPECT_EQ(shape_->backStyle, BackStyle::Transparent);
}

TEST_F(TranslateReportTest, PresentationKeepsLabelBackgroundsAndOtherLanguagesTheirSizes) {
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("FAXFLAG"), QStringLiteral("1"));
  ASSERT_TRUE(LoadLanguage(QStringLiteral("GERMAN")));
  TranslateReport(report_);
  EXPECT_EQ(title_->backStyle, BackStyle::Opaque);
  EXPECT_EQ(other_->backStyle, BackStyle::Opaque);
  EXPECT_EQ(shape_->backStyle, BackStyle::Transparent);  // shapes always
  // The same label drops to 8 under RUSSIAN, so the reduction depends on the language loaded.
  EXPECT_EQ(title_->font.size, 10);
  EXPECT_EQ(title_->font.family, "Arial");
  EXPECT_EQ(title_->text, "Tiefe");
}

// LoadLanguage is deliberately not called, although matching rows exist.
TEST_F(TranslateReportTest, BeforeTheDatabaseIsOpenNothingButTheBackgroundChanges) {
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("FAXFLAG"), QStringLiteral("Presentation"));
  TranslateReport(report_);
  EXPECT_EQ(title_->text, "Depth");
  EXPECT_EQ(title_->font.family, "Arial");
  EXPECT_EQ(title_->font.size, 10);
  EXPECT_EQ(title_->backStyle, BackStyle::Transparent);  // not a number: 0
  EXPECT_TRUE(title_->visible);
  EXPECT_FALSE(hidden_->visible);
}
