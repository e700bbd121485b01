// The one routine that tells of a failed database step shows the box each place showed
// before: same title, text and buttons in the answer log.

#include <gtest/gtest.h>

#include "core/db/ErrorMessage.h"

using namespace kelvane;

namespace {

struct Case {
  platform::Icon icon;
  QString title;
  QString wording;
  QString expectedText;
};

}  // namespace

TEST(DatabaseErrorMessage, TheBoxIsTheOneEachPlaceSpelledOutBefore) {
  const db::DbError error(QStringLiteral("Another row of tblJOB has this Job ID already (100%1 sure)."),
                          QStringLiteral("INSERT INTO [tblJOB] ..."));
  const QString words = error.message();
  const Case cases[] = {
      {platform::Icon::Exclamation, QString(), QString(), words},
      {platform::Icon::Critical, QStringLiteral("Casing"), QString(), words},
      {platform::Icon::Exclamation, QString(), QStringLiteral("The hours could not be calculated:\n%1"),
       QStringLiteral("The hours could not be calculated:\n") + words},
      {platform::Icon::None, QString(), QStringLiteral("%1 in UPDATEDAYSUM routine."),
       words + QStringLiteral(" in UPDATEDAYSUM routine.")},
  };
  for (const Case& c : cases) {
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    platform::MsgBox(c.expectedText, platform::Buttons::OK, c.icon, c.title);
    db::ShowError(error, c.icon, c.title, c.wording);
    const auto& shown = platform::Dialogs::history();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].title, shown[0].title) << c.wording.toStdString();
    EXPECT_EQ(shown[1].text, shown[0].text) << c.wording.toStdString();
    EXPECT_EQ(shown[1].buttons, shown[0].buttons);
    EXPECT_EQ(shown[1].answer, shown[0].answer);
    // The failed statement goes to the log, never into the box.
    EXPECT_FALSE(shown[1].text.contains(QStringLiteral("INSERT")));
  }
  platform::Dialogs::clearHistory();
}
