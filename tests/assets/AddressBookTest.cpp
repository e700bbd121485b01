// The address book against a fixture job database: the address text it hands back, moving
// through the book, pick mode (the job record editor) and editing mode (the shipping
// ticket), and an address the database refuses as the window closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "assets/AddressBookWindow.h"
#include "core/db/Database.h"
#include "core/schema/Template.h"
#include "platform/Dialogs.h"
#include "tests/assets/AssetsFixture.h"

using namespace kelvane;
using namespace kelvane::assets;
using platform::Dialogs;

namespace {

// Rows go in one at a time, so Delta Tools has the highest ID and is the address a plain window
// opens on. The tests count on this order: First gives Borel Oil, and Next from there gives Corvid
// Drilling in Calgary. Delta Tools has only a name, a street and a city, so its other boxes start
// out without text.
const char* kAddresses = R"SQL(
INSERT INTO tbkShipping ([Name], [Address1], [Address2], [City], [State], [Zip_Code], [Country], [Phone]) VALUES ('Borel Oil', '12 Main St', '', 'Tulsa', 'OK', 'T2P 1J9', 'USA', '555-0100');
INSERT INTO tbkShipping ([Name], [Address1], [Address2], [City], [State], [Zip_Code], [Country], [Phone]) VALUES ('Corvid Drilling', '4 Ring Rd', 'Suite 4', 'Calgary', 'AB', 'T2P 0A1', 'Canada', '555-0199');
INSERT INTO tbkShipping ([Name], [Address1], [City]) VALUES ('Delta Tools', '9 Yard Ln', 'Odessa')
)SQL";

// The base SetUp must run first: it creates the schema that holds tbkShipping and clears the
// dialog history that messages() reads. Each test gets its own database, so edits made by one test
// do not reach another.
struct AddressFixture : kelvane::test::JobDatabaseTest {
  void SetUp() override {
    JobDatabaseTest::SetUp();
    fx.exec(QString::fromLatin1(kAddresses));
  }
  // Fills a box the way a user would leave it. A failed ASSERT_NE returns from this helper only;
  // the calling test goes on.
  static void type(QLineEdit* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->setText(text);
    // QLineEdit::setText() resets the modified flag, so the flag has to be set after the text. In
    // the other order the box would look untouched, although its text had changed.
    box->setModified(true);
  }
};

}  // namespace

// The second address line appears only when it holds more than blanks. The city and country lines
// are built in every case, with their fixed separators.
TEST(AddressText, Layout) {
  struct Case {
    const char* address2;
    QStringList lines;
  } cases[] = {
      {"", {"Borel Oil", "12 Main St", "Tulsa, OK      T2P 1J9", "USA      Phone: 555-0100"}},
      {"   ", {"Borel Oil", "12 Main St", "Tulsa, OK      T2P 1J9", "USA      Phone: 555-0100"}},
      {"Suite 4", {"Borel Oil", "12 Main St", "Suite 4", "Tulsa, OK      T2P 1J9", "USA      Phone: 555-0100"}},
  };
  for (const Case& c : cases) {
    const QVariantMap row{
        {"Name", "Borel Oil"}, {"Address1", "12 Main St"}, {"Address2", c.address2}, {"City", "Tulsa"},
        {"State", "OK"},       {"Zip_Code", "T2P 1J9"},    {"Country", "USA"},       {"Phone", "555-0100"}};
    EXPECT_EQ(AddressText(row).split(QLatin1Char('\n')), c.lines) << c.address2;
  }
  // A null second line counts as blank; field names compare without regard to case.
  const QVariantMap lower{{"name", "X"}, {"address1", "A"}, {"address2", QVariant()}, {"city", "C"}};
  // With no state and no zip code the separators remain: "C", then a comma and one space, then the
  // six spaces that stand before the zip code, which makes seven spaces after the comma. The last
  // line likewise keeps its six spaces and "Phone: " without a country or number.
  EXPECT_EQ(AddressText(lower), QStringLiteral("X\nA\nC,       \n      Phone: "));
}

TEST_F(AddressFixture, OpensOnTheLastAddressAndStopsAtEitherEnd) {
  AddressBookWindow w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Addresses"));
  EXPECT_EQ(w.box(QStringLiteral("Name"))->text(), QStringLiteral("Delta Tools"));
  EXPECT_TRUE(w.box(QStringLiteral("ID"))->isReadOnly());

  // Past the last address the book stays on it.
  w.navigate(AddressBook::Move::Next);
  EXPECT_EQ(messages(), QStringList{kNoMoreRecords});
  EXPECT_EQ(w.box(QStringLiteral("Name"))->text(), QStringLiteral("Delta Tools"));

  w.navigate(AddressBook::Move::First);
  EXPECT_EQ(w.box(QStringLiteral("Name"))->text(), QStringLiteral("Borel Oil"));
  w.navigate(AddressBook::Move::Previous);
  // The history is not cleared between moves, so the two messages are the one from Next at the end
  // and the one from Previous at the start. The successful Next below must leave the count at two.
  EXPECT_EQ(messages().size(), 2);
  EXPECT_EQ(w.box(QStringLiteral("Name"))->text(), QStringLiteral("Borel Oil"));
  w.navigate(AddressBook::Move::Next);
  EXPECT_EQ(w.box(QStringLiteral("City"))->text(), QStringLiteral("Calgary"));
  EXPECT_EQ(messages().size(), 2);

  // A picture is saved only when KELVANE_SCREENSHOTS names a folder. The result of save() is not
  // checked, so a missing folder does not fail the test.
  const QString shots = QString::fromLocal8Bit(qgetenv("KELVANE_SCREENSHOTS"));
  if (!shots.isEmpty()) {
    w.show();
    QApplication::processEvents();
    w.grab().save(shots + QStringLiteral("/address-book.png"));
  }
}

// A box entered by a click or by Tab has its whole text selected, so that typing replaces it.
TEST_F(AddressFixture, ABoxEnteredHasItsTextSelected) {
  AddressBookWindow w;
  ASSERT_TRUE(w.load());
  w.show();
  // A widget gets the keyboard focus only in an active window, so the focus checks below depend on
  // this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QLineEdit* city = w.box(QStringLiteral("City"));
  QLineEdit* state = w.box(QStringLiteral("State"));
  // The press and release land near the left edge of the text. An ordinary click there would only
  // place the cursor, so the check shows that the selection outlasts the whole click.
  QTest::mouseClick(city, Qt::LeftButton, {}, QPoint(4, city->height() / 2));
  QApplication::processEvents();
  EXPECT_TRUE(city->hasFocus());
  EXPECT_EQ(city->selectedText(), QStringLiteral("Odessa"));
  // Delta Tools has no state, so the box needs some text before Tab can show a selection in it.
  state->setText(QStringLiteral("TX"));
  QTest::keyClick(city, Qt::Key_Tab);
  QApplication::processEvents();
  ASSERT_TRUE(state->hasFocus());
  EXPECT_EQ(state->selectedText(), QStringLiteral("TX"));
}

TEST_F(AddressFixture, EmptyBookHasNoMoreRecords) {
  fx.exec(QStringLiteral("DELETE FROM tbkShipping"));
  AddressBookWindow w;
  ASSERT_TRUE(w.load());
  // Each move on the empty book gives its own message, hence two equal entries.
  for (AddressBook::Move m : {AddressBook::Move::Next, AddressBook::Move::Previous}) w.navigate(m);
  EXPECT_EQ(messages(), (QStringList{kNoMoreRecords, kNoMoreRecords}));
  EXPECT_FALSE(w.box(QStringLiteral("Name"))->isEnabled());
}

TEST_F(AddressFixture, PickModeHandsBackTheEditedAddress) {
  const qint64 borel =
      db::Scalar(fx.db(), QStringLiteral("SELECT ID FROM tbkShipping WHERE Name = 'Borel Oil'")).toLongLong();
  qint64 picked = 0;
  // PickAddress() does not return until its window closes, so the typing is queued beforehand and
  // runs in the window's own event loop. Queued after the call, it would come too late.
  QTimer::singleShot(0, [this] {
    auto* w = qobject_cast<AddressBookWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->box(QStringLiteral("Name"))->text(), QStringLiteral("Borel Oil"));
    type(w->box(QStringLiteral("Name")), QStringLiteral("Borel Oil & Gas"));
    type(w->box(QStringLiteral("Address2")), QStringLiteral("Suite 4"));
    w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();  // "&OK"
  });
  picked = PickAddress(nullptr, borel);
  EXPECT_EQ(picked, borel);
  EXPECT_EQ(stored(QStringLiteral("SELECT Name FROM tbkShipping WHERE ID = %1").arg(borel)),
            QStringLiteral("Borel Oil & Gas"));
  EXPECT_EQ(stored(QStringLiteral("SELECT Address2 FROM tbkShipping WHERE ID = %1").arg(borel)),
            QStringLiteral("Suite 4"));

  // The window's own properties, read by an opener after it closed.
  AddressBookWindow w(nullptr, AddressBookWindow::Mode::Picking);
  ASSERT_TRUE(w.load());
  // moveToId() moves the book and showCurrent() then brings the boxes to that address. Both come
  // before the typing, so that the new phone number goes to Borel Oil and not to the address the
  // window opened on.
  ASSERT_TRUE(w.book().moveToId(borel));
  w.showCurrent();
  type(w.box(QStringLiteral("Phone")), QStringLiteral("555-0111"));
  w.acceptChoice();
  EXPECT_EQ(w.ComanyName(), QStringLiteral("Borel Oil & Gas"));
  // The text combines both rounds of edits: the name and Suite 4 saved by the first window, and
  // the phone number typed in this one just before acceptChoice().
  EXPECT_EQ(w.AddressString(),
            QStringLiteral("Borel Oil & Gas\n12 Main St\nSuite 4\nTulsa, OK      T2P 1J9\nUSA      Phone: 555-0111"));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(AddressFixture, EditingModeAddsAnAddressTheTicketSeesAtOnce) {
  QWidget ticket;
  ticket.show();
  int requeried = 0;
  bool ticketDisabledMeanwhile = false;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<AddressBookWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    // Qt's modality blocks input to other windows without changing their isEnabled(), so this sees
    // whether the ticket was really disabled while the book was open, and whether the book itself
    // stayed usable.
    ticketDisabledMeanwhile = !ticket.isEnabled() && w->isEnabled();
    w->addAddress();
    EXPECT_TRUE(w->box(QStringLiteral("ID"))->text().isEmpty());
    type(w->box(QStringLiteral("Name")), QStringLiteral("Echo Rentals"));
    type(w->box(QStringLiteral("City")), QStringLiteral("Midland"));
    w->acceptChoice();
  });
  EditAddresses(&ticket, [&] {
    // Counting inside the callback shows both that it runs once and, through the query below, that
    // the new row is already in the database by then.
    ++requeried;
    // The ticket re-reads its lists after the address was saved.
    EXPECT_EQ(
        db::Scalar(fx.db(), QStringLiteral("SELECT COUNT(*) FROM tbkShipping WHERE Name = 'Echo Rentals'")).toInt(), 1);
  });
  EXPECT_TRUE(ticketDisabledMeanwhile);
  EXPECT_TRUE(ticket.isEnabled());
  EXPECT_EQ(requeried, 1);
  EXPECT_EQ(stored(QStringLiteral("SELECT City FROM tbkShipping WHERE Name = 'Echo Rentals'")),
            QStringLiteral("Midland"));
}

TEST_F(AddressFixture, RefusedAddressKeepsTheWindowOpen) {
  // The trigger aborts every UPDATE of tbkShipping, so saving a changed address fails with a known
  // text that can be looked for in the dialog.
  fx.exec(
      QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tbkShipping "
                     "BEGIN SELECT RAISE(ABORT, 'address refused'); END"));
  AddressBookWindow w;
  ASSERT_TRUE(w.load());
  w.show();
  type(w.box(QStringLiteral("Phone")), QStringLiteral("555-0123"));
  w.acceptChoice();
  EXPECT_TRUE(w.isVisible());
  // ASSERT stops the test here if there is no message, since the next line indexes the history.
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_TRUE(Dialogs::history()[0].text.contains(QStringLiteral("address refused")));
  // What was typed is still there to correct.
  EXPECT_EQ(w.box(QStringLiteral("Phone"))->text(), QStringLiteral("555-0123"));
  fx.exec(QStringLiteral("DROP TRIGGER refuse"));
  // Nothing is typed again before this second try. It stores the phone number only if the refused
  // edit still counts as unsaved.
  w.acceptChoice();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(stored(QStringLiteral("SELECT Phone FROM tbkShipping WHERE Name = 'Delta Tools'")),
            QStringLiteral("555-0123"));
}
