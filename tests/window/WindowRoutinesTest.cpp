/*
 * Runs the window helper routines against live Qt widgets and checks what a user or caller would
 * then see: text in boxes, fields of a request, marks in the tree, pixels and positions. Dialogs
 * are answered in one of two ways. Either a script of answers and file names is laid down first
 * and the history read afterwards, or real boxes are opened and a timer queued beforehand works
 * them from inside their own event loop. The dialog script and history, the session and the
 * default locale belong to the whole program, so tests set or clear what they rely on, and those
 * that turn on real dialogs finish by laying down an empty script again.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"
#include "ui/window/CloseQuestion.h"
#include "ui/window/Colors.h"
#include "ui/window/FileDialogs.h"
#include "ui/window/JobTree.h"
#include "ui/window/KeyFilters.h"
#include "ui/window/Placement.h"
#include "ui/window/Texture.h"

using namespace kelvane;

// ---- key filters ---------------------------------------------------------------------------

TEST(KeyFilters, BasicKeyCodes) {
  // The filter takes the code by reference and sets a refused one to 0. The lambda passes its own
  // copy and returns what became of it, so the loops below can give plain numbers.
  auto numeric = [](int c) {
    NumericKeyPress(c);
    return c;
  };
  auto fraction = [](int c) {
    FractionKeyPress(c);
    return c;
  };
  // Backspace, Tab, minus, point and the digits pass. The next line holds the near misses: comma
  // (44) and slash (47) lie right beside accepted codes, so a range check that is too wide shows
  // up there.
  for (int c : {8, 9, 45, 46, 48, 53, 57}) EXPECT_EQ(numeric(c), c) << c;
  for (int c : {0, 13, 27, 32, 43, 44, 47, 65, 92, 97, 101, 127, 200}) EXPECT_EQ(numeric(c), 0) << c;
  // A size takes three characters more than a number does: space (32), slash (47) and backslash
  // (92), as in 8 1/2.
  for (int c : {8, 9, 32, 45, 46, 47, 48, 57, 92}) EXPECT_EQ(fraction(c), c) << c;
  for (int c : {13, 43, 44, 58, 65, 97, 127}) EXPECT_EQ(fraction(c), 0) << c;
}

TEST(KeyFilters, LineEditBlocksLettersAndKeepsEditingKeys) {
  QLineEdit edit;
  KeyFilter* filter = InstallKeyFilter(&edit, KeyFilterKind::Numeric);
  QStringList refused;
  QObject::connect(filter, &KeyFilter::refused, [&refused](const QString& t) { refused << t; });
  edit.show();
  // The refused characters vanish and the rest close up, giving 12.5-3. Only single characters are
  // judged, not the number as a whole, so a minus in the middle stays.
  QTest::keyClicks(&edit, QStringLiteral("12a.5/ -x3"));
  EXPECT_EQ(edit.text(), "12.5-3");
  EXPECT_EQ(refused, (QStringList{"a", "/", " ", "x"}));
  // The cursor goes from the end of 12.5-3 to just after the 5. Backspace leaves 12.-3, Home and
  // Delete leave 2.-3, and End and 7 give 2.-37. A filter that swallowed one of these keys would
  // change the final text.
  QTest::keyClick(&edit, Qt::Key_Left);
  QTest::keyClick(&edit, Qt::Key_Left);
  QTest::keyClick(&edit, Qt::Key_Backspace);  // removes "5"
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_Delete);  // removes "1"
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_7);
  EXPECT_EQ(edit.text(), "2.-37");
  // Shortcuts and paste are editing, not typing.
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
  // End drops the selection, so the paste is added after the text instead of replacing it, and
  // 2.-37 appears twice. The pasted text therefore shows that both shortcuts went through.
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "2.-372.-37");

  QLineEdit size;
  InstallKeyFilter(&size, KeyFilterKind::Fraction);
  size.show();
  QTest::keyClicks(&size, QStringLiteral("8 1/2x"));
  EXPECT_EQ(size.text(), "8 1/2");
  size.clear();
  QTest::keyClicks(&size, QStringLiteral("9-7\\8in"));
  EXPECT_EQ(size.text(), "9-7\\8");
}

// A comma typed into a number or size box is a decimal mark to a metric crew: it is refused
// with a word, never dropped unsaid to leave 65 for 6,5. Other refused keys stay as quiet as
// the filters always were.
TEST(KeyFilters, ACommaIsRefusedWithAWord) {
  for (KeyFilterKind kind : {KeyFilterKind::Numeric, KeyFilterKind::Fraction}) {
    platform::Dialogs::script({});
    // The history is kept across boxes, so it is cleared for each kind; otherwise the second pass
    // would count the first one's message too.
    platform::Dialogs::clearHistory();
    QLineEdit edit;
    InstallKeyFilter(&edit, kind);
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("6,5x"));
    EXPECT_EQ(edit.text(), "65");
    QStringList said;
    for (const platform::DialogRecord& r : platform::Dialogs::history())
      if (r.kind == QLatin1String("MsgBox")) said << r.text;
    // Exactly one message for two refused characters: the comma brings it, the x does not. The
    // text must show the number with a point, 6.5, while the box itself holds 65.
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("6.5"))) << said[0].toStdString();
  }
}

TEST(KeyFilters, GridEditorFiltersItsColumns) {
  QStandardItemModel model(1, 2);
  QTableView view;
  view.setModel(&model);
  // A view does not own its item delegate, so the view is made its parent and deletes it.
  auto* delegate = new KeyFilterDelegate(&view);
  delegate->setColumnFilter(0, KeyFilterKind::Fraction);
  view.setItemDelegate(delegate);
  // Counts the refusals over both columns. Column 1 has no filter, so a refusal there would fail
  // the check inside the handler as well as the count.
  int refusals = 0;
  QObject::connect(delegate, &KeyFilterDelegate::refused, [&refusals](int column, const QString&) {
    EXPECT_EQ(column, 0);
    ++refusals;
  });
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  auto type = [&view](int column, const QString& text) {
    const QModelIndex index = view.model()->index(0, column);
    view.setCurrentIndex(index);
    view.edit(index);
    QWidget* editor = view.indexWidget(index);
    // If the view reports no widget for the cell, the open editor is taken to be the widget with
    // the focus. The check for null below does not end the lambda by itself, hence the return
    // after it.
    if (!editor) editor = QApplication::focusWidget();
    EXPECT_NE(editor, nullptr);
    if (!editor) return;
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);  // Enter still commits the edit
    // Qt's delegate queues the commit that Enter asks for, so the model holds the new text only
    // after the event loop has run.
    QCoreApplication::processEvents();
  };
  type(0, QStringLiteral("6ab 5/8"));
  // The filter drops a and b, leaving 6 5/8. Left puts the cursor before the 8 and Backspace takes
  // the slash, so 6 58 is committed. In the unfiltered column abc loses its b in the same way and
  // becomes ac.
  EXPECT_EQ(model.index(0, 0).data().toString(), "6 58");
  EXPECT_EQ(refusals, 2);
  type(1, QStringLiteral("abc"));
  EXPECT_EQ(model.index(0, 1).data().toString(), "ac");
  EXPECT_EQ(refusals, 2);
}

TEST(SelectAllText, TextBoxesAndComboBoxes) {
  QLineEdit edit(QStringLiteral("1000.5"));
  // The cursor starts inside the text, so a selection running only from the cursor to the end
  // would be caught.
  edit.setCursorPosition(2);
  SelectAllText(&edit);
  EXPECT_EQ(edit.selectedText(), "1000.5");
  EXPECT_EQ(edit.selectionStart(), 0);
  QComboBox combo;
  combo.setEditable(true);
  combo.setEditText(QStringLiteral("Drill Pipe"));
  SelectAllText(&combo);
  EXPECT_EQ(combo.lineEdit()->selectedText(), "Drill Pipe");

  QWidget window;
  auto* a = new QLineEdit(QStringLiteral("first"), &window);
  auto* b = new QLineEdit(QStringLiteral("second"), &window);
  b->move(0, 40);
  SelectAllOnFocus(b);
  window.show();
  // Qt gives keyboard focus only within the active window, so without this the focus changes below
  // would not reach the boxes.
  QApplication::setActiveWindow(&window);
  a->setFocus();
  b->setFocus(Qt::TabFocusReason);
  // Lets events still waiting after the focus change run before the selection is read.
  QTest::qWait(20);
  EXPECT_EQ(b->selectedText(), "second");
  EXPECT_TRUE(a->selectedText().isEmpty());
}

// ---- open and save dialogs -------------------------------------------------------------------

TEST(FileDialogs, ChosenFileFlagsAndFilterIndex) {
  test::IsolatedFolders folders;
  folders.create();
  const QString existing = folders.program() + QStringLiteral("/Report1.rdf");
  test::WriteAll(existing, "x");
  // The file names are used up in order, one for each dialog shown, and an empty one stands for
  // Cancel: open, open cancelled, save, save cancelled. Adding a dialog call in between would
  // shift the rest.
  platform::Dialogs::script({}, {existing, QString(), folders.program() + QStringLiteral("/Out"), QString()});

  FileDialogRequest open;
  open.fileMustExist = true;
  open.hideReadOnly = true;
  open.filter = QStringLiteral("Report Document File (*.RDF)| *.RDF");
  open.filterIndex = 1;
  open.defaultExtension = QStringLiteral(".RDF");
  // Flags go in and come out through the same field. The hook bit must be gone afterwards, the
  // other bit passed in must survive, and the two options set above must appear as their own bits.
  open.flags = kOfnEnableHook | 0x80000;
  EXPECT_TRUE(ShowOpenDialog(open));
  EXPECT_EQ(open.fileName, existing);
  EXPECT_EQ(open.fileTitle, "Report1.rdf");
  // The returned index counts from 1 and comes out as 1 although the file ends in .rdf and the
  // pattern is *.RDF with a space before it.
  EXPECT_EQ(open.filterIndex, 1);
  EXPECT_EQ(open.flags, kOfnFileMustExist | kOfnHideReadOnly | 0x80000);
  EXPECT_FALSE(open.readOnly);
  EXPECT_EQ(platform::Dialogs::history().back().text, "Report Document File (*.RDF)| *.RDF");

  // Cancelled: empty names, flags 0, filter empty, filter index -1.
  EXPECT_FALSE(ShowOpenDialog(open));
  EXPECT_TRUE(open.fileName.isEmpty());
  EXPECT_TRUE(open.fileTitle.isEmpty());
  EXPECT_EQ(open.flags, 0);
  EXPECT_TRUE(open.filter.isEmpty());
  EXPECT_EQ(open.filterIndex, -1);

  FileDialogRequest save;
  // The filter may be divided by colons as well as by bars, and the default extension may be given
  // with or without its point; the open request above used the other form of both.
  save.filter = QStringLiteral("Report Document File (*.RDF): *.RDF:Adobe PDF (*.pdf): *.pdf");
  save.filterIndex = 2;
  save.defaultExtension = QStringLiteral("RDF");
  EXPECT_TRUE(ShowSaveDialog(save));
  EXPECT_EQ(save.fileName, folders.program() + QStringLiteral("/Out.RDF"));
  EXPECT_EQ(save.fileTitle, "Out.RDF");
  // The request asked for entry 2, the PDF one, but the scripted name Out becomes Out.RDF, which
  // fits entry 1. The index reported follows the file name, not the entry asked for.
  EXPECT_EQ(save.filterIndex, 1);
  EXPECT_EQ(save.flags, kOfnHideReadOnly);
  EXPECT_FALSE(ShowSaveDialog(save));
  // A cancelled save leaves index 0, where a cancelled open leaves -1.
  EXPECT_EQ(save.filterIndex, 0);
  EXPECT_TRUE(save.fileName.isEmpty());
}

TEST(FileDialogs, OverwritePromptAndFilterMatching) {
  test::IsolatedFolders folders;
  folders.create();
  const QString existing = folders.program() + QStringLiteral("/day.PDF");
  test::WriteAll(existing, "x");
  // The same existing file is chosen twice. No makes the first call return false without taking
  // the second file name, which is left for the call that Yes lets through.
  platform::Dialogs::script({QStringLiteral("No"), QStringLiteral("Yes")}, {existing, existing});
  FileDialogRequest save;
  save.promptBeforeOverwriting = true;
  save.filter = QStringLiteral("PDF (*.pdf)|*.pdf");
  EXPECT_FALSE(ShowSaveDialog(save));
  EXPECT_TRUE(ShowSaveDialog(save));
  EXPECT_EQ(save.flags, kOfnHideReadOnly | kOfnOverwritePrompt);
  EXPECT_EQ(save.fileName, existing);

  // The second pair holds two patterns parted by a semicolon, and x.rdf fits *.RDF whatever the
  // case, so the answer is 2. With no fit the answer is 0.
  EXPECT_EQ(MatchingFilterIndex(QStringLiteral("A (*.txt)|*.txt|B (*.RDF;*.rdx)|*.RDF;*.rdx"), "x.rdf"), 2);
  EXPECT_EQ(MatchingFilterIndex(QStringLiteral("A|*.txt"), "x.rdf"), 0);
  EXPECT_EQ(DialogFilter(QStringLiteral("Text:*.txt||")), "Text|*.txt");
}

TEST(FileDialogs, TheRealDialogMatchesPatternsWithoutRegardToCase) {
  test::IsolatedFolders folders;
  folders.create();
  test::WriteAll(folders.program() + QStringLiteral("/lower.rdf"), "x");
  test::WriteAll(folders.program() + QStringLiteral("/UPPER.RDF"), "x");
  test::WriteAll(folders.program() + QStringLiteral("/other.txt"), "x");
  test::ScopedEnv noLog("KELVANE_MESSAGE_LOG", QString());
  platform::Dialogs::resetFromEnvironment();
  ASSERT_FALSE(platform::Dialogs::headless());
  QStringList shown;
  // The open call below does not return until its dialog closes, so the work on the dialog is
  // queued first and runs in the dialog's own event loop.
  QTimer::singleShot(0, [&shown] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    // Qt's file dialog reads the folder in the background, so the rows arrive some time after the
    // dialog shows. Both matching files must be listed before the names are collected.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= 2; }, 3000));
    for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
      shown << list->model()->index(r, 0, list->rootIndex()).data().toString();
    dialog->reject();
  });
  platform::GetOpenFileName(QStringLiteral("Open"), folders.program(),
                            QStringLiteral("Report Document File (*.RDF)| *.RDF"));
  // Goes back to scripted dialogs; a later test that raised a box would otherwise wait for a user.
  platform::Dialogs::script({});
  // Sorting without regard to case puts lower.rdf before UPPER.RDF. A plain sort would put
  // capitals first, and the order of the list model is not relied on.
  shown.sort(Qt::CaseInsensitive);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("lower.rdf"), QStringLiteral("UPPER.RDF")}));
}

// ---- job tree ------------------------------------------------------------------------------

namespace {

// A small job tree with one node at each level: company, job, BHA header, BHA and day. Members are
// built in the order they are declared, so the widget must come first and each item after its
// parent. The items belong to the tree widget, which deletes them.
struct Tree {
  QTreeWidget widget;
  QTreeWidgetItem* company = new QTreeWidgetItem(&widget, {QStringLiteral("Acme Drilling")});
  QTreeWidgetItem* job = new QTreeWidgetItem(company, {QStringLiteral("J-101")});
  QTreeWidgetItem* bhaHeader = new QTreeWidgetItem(job, {QStringLiteral("BHAs")});
  QTreeWidgetItem* bha = new QTreeWidgetItem(bhaHeader, {QStringLiteral("BHA 12")});
  QTreeWidgetItem* day = new QTreeWidgetItem(bha, {QStringLiteral("05-Jan-2024")});
  Tree() {
    SetNodeTag(company, QStringLiteral("Company"), QStringLiteral("Acme Drilling"));
    SetNodeTag(job, QStringLiteral("Job"), QStringLiteral("J-101"));
    // A header is tagged with a kind and no value, the case the two reading functions answer
    // differently.
    SetNodeTag(bhaHeader, QStringLiteral("Header"));
    SetNodeTag(bha, QStringLiteral("BHA"), QStringLiteral("12"));
    SetNodeTag(day, QStringLiteral("Daily"), NodeDateText(QDate(2024, 1, 5)));
  }
};

}  // namespace

TEST(JobTree, KindsAndValues) {
  Tree t;
  QString value, kind;
  // The two functions are mirror images: this one returns the kind and writes the value through
  // the pointer, while GetNodeValue returns the value and writes the kind.
  EXPECT_EQ(GetNodeKind(t.bha, &value), "BHA");
  EXPECT_EQ(value, "12");
  EXPECT_EQ(GetNodeKind(t.bhaHeader, &value), "Header");
  EXPECT_EQ(value, "");
  EXPECT_EQ(GetNodeKind(nullptr, &value), "");
  EXPECT_EQ(GetNodeValue(&kind, t.bha), "12");
  EXPECT_EQ(kind, "BHA");
  // A missing value reads differently by route: GetNodeKind writes an empty text for the header,
  // GetNodeValue returns False. A null node gives 0 and an item never tagged gives an empty text,
  // so callers can tell the three apart.
  EXPECT_EQ(GetNodeValue(&kind, t.bhaHeader), "False");
  EXPECT_EQ(kind, "Header");
  EXPECT_EQ(GetNodeValue(&kind, nullptr), "0");
  QTreeWidgetItem untagged(QStringList{QStringLiteral("x")});
  EXPECT_EQ(GetNodeValue(&kind, &untagged), "");
  // A company name may hold a comma: the value is everything after the first one.
  SetNodeTag(t.company, QStringLiteral("Company"), QStringLiteral("Acme, Inc."));
  EXPECT_EQ(GetNodeValue(&kind, t.company), "Acme, Inc.");
}

TEST(JobTree, ContextFromNodesAndParents) {
  // The session outlives a single test, and the check below for a date not yet set needs an empty
  // one.
  ResetSession();
  Tree t;
  // Starting at the day, the nodes above it supply BHA 12 and job J-101. The start node's own
  // value is applied separately, by SetNodeContext.
  SetContextFromParents(t.day);
  EXPECT_EQ(session().context.CurrentJobID, "J-101");
  EXPECT_EQ(session().context.CurrentBHANumber, 12);
  EXPECT_FALSE(session().context.CurrentReportDate.isValid());  // the day node itself is the caller's
  SetNodeContext(GetNodeValue(nullptr, t.day), QStringLiteral("Daily"));
  EXPECT_EQ(session().context.CurrentReportDate, QDate(2024, 1, 5));

  // The day's date is read in one fixed form whatever the user's locale.
  const QLocale saved;
  // The default locale holds for the whole program, so the one saved above is put back straight
  // after the check.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  SetNodeContext(NodeDateText(QDate(2024, 12, 31)), QStringLiteral("Daily"));
  EXPECT_EQ(session().context.CurrentReportDate, QDate(2024, 12, 31));
  QLocale::setDefault(saved);
  // Values that cannot be read change nothing; other kinds change nothing.
  SetNodeContext(QStringLiteral("31/12/2024"), QStringLiteral("Daily"));
  SetNodeContext(QStringLiteral("abc"), QStringLiteral("BHA"));
  SetNodeContext(QStringLiteral("J-9"), QStringLiteral("Company"));
  EXPECT_EQ(session().context.CurrentReportDate, QDate(2024, 12, 31));
  EXPECT_EQ(session().context.CurrentBHANumber, 12);
  EXPECT_EQ(session().context.CurrentJobID, "J-101");

  t.job->setText(0, QString());
  SetNodeContext(QStringLiteral("J-2"), QStringLiteral("Job"));
  SetContextFromParents(t.job);  // a node without text stops at once
  EXPECT_EQ(session().context.CurrentJobID, "J-2");
}

TEST(JobTree, MarkingASecondNodeClearsTheFirst) {
  Tree t;
  HighlightNode(t.job);
  EXPECT_EQ(HighlightedNode(), t.job);
  EXPECT_TRUE(t.job->font(0).bold());
  EXPECT_EQ(t.job->background(0).color(), QColor(0xE0, 0xE0, 0xE0));
  // Only one node is marked at a time: marking the day must give the job back its plain font and a
  // white background.
  HighlightNode(t.day);
  EXPECT_FALSE(t.job->font(0).bold());
  EXPECT_EQ(t.job->background(0).color(), QColor(Qt::white));
  EXPECT_TRUE(t.day->font(0).bold());
  EXPECT_EQ(HighlightedNode(), t.day);
  // Rebuilding the tree forgets the mark instead of touching a deleted node.
  t.widget.clear();
  EXPECT_EQ(HighlightedNode(), nullptr);
  // Passing no node must be accepted even when nothing is marked.
  HighlightNode(nullptr);
}

// ---- colours and textures ----------------------------------------------------------------------

TEST(Colors, BasicValuesAndScreenColors) {
  // The lowest byte is red and the highest blue, the reverse of the usual RRGGBB order: 0x0000FF
  // is red, and 0xFFFF00 is cyan, not yellow.
  EXPECT_EQ(BasicColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(BasicColor(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(BasicColor(0xFFFF00), QColor(0, 255, 255));
  EXPECT_EQ(BasicColorValue(QColor(255, 0, 0)), 255u);
  EXPECT_EQ(BasicColorText(0xFFFF00), "&HFFFF00");
  // Text and the value it must give. Hex may end in an ampersand, spaces around a number are
  // ignored, 12.7 loses its fraction, and -1 wraps to all 32 bits set. Empty text, a stray letter
  // and numbers too large for 32 bits give no value.
  const std::pair<const char*, std::optional<quint32>> cases[] = {
      {"&H0000FF", 255u},   {"&h00ff00&", 0xFF00u},        {"16776960", 0xFFFF00u}, {" 255 ", 255u},
      {"12.7", 12u},        {"-1", 0xFFFFFFFFu},           {"", std::nullopt},      {"abc", std::nullopt},
      {"&H", std::nullopt}, {"&HFFFFFFFFF", std::nullopt}, {"&H12G", std::nullopt}, {"99999999999", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseBasicColor(QString::fromUtf8(text)), value) << text;

  test::IsolatedFolders folders;
  folders.create();
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("FG2"), QStringLiteral("&H0000FF"));
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("BG0"), QStringLiteral("8421504"));
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("FG3"), QStringLiteral("grey"));
  ResetSession();
  LoadScreenColors();
  // A reference into the session, not a copy, so the checks after the second load see the new
  // colours. BG and FG keys alternate: BGn is at 2n and FGn at 2n+1, so FG3 is entry 7 and BG4
  // entry 8.
  const auto& c = session().display.SchemeColors;
  EXPECT_EQ(c[0], 8421504u);
  EXPECT_EQ(c[5], 255u);  // FG2
  EXPECT_EQ(BasicColor(c[5]), QColor(Qt::red));
  // A key that is present but unreadable gives 0, while an absent key gives the default colour.
  // Installing the defaults later leaves this entry at 0, because the user's key exists.
  EXPECT_EQ(c[7], 0u);                   // not a number
  EXPECT_EQ(c[8], kDefaultSchemeColor);  // BG4 empty
  EXPECT_EQ(c[1], kDefaultSchemeColor);

  // Installed defaults fill the keys the user never set and leave the others alone; every
  // heading reads dark on a light band.
  InstallDefaultReportColors();
  LoadScreenColors();
  EXPECT_EQ(c[0], 8421504u);
  EXPECT_EQ(c[5], 255u);
  EXPECT_EQ(c[7], 0u);
  EXPECT_EQ(c[1], DefaultReportColors()[1]);
  EXPECT_EQ(c[8], DefaultReportColors()[8]);
  // Entries 0 to 7 are four pairs, band first and heading text second. Lightness runs from 0 to
  // 255, so the gap asked for is more than half the scale. Entry 8 has no text beside it and is
  // checked alone below.
  for (int pair = 0; pair < 4; ++pair) {
    const QColor band = BasicColor(DefaultReportColors()[2 * pair]),
                 text = BasicColor(DefaultReportColors()[2 * pair + 1]);
    EXPECT_GT(band.lightness() - text.lightness(), 128) << pair;
  }
  EXPECT_GT(BasicColor(DefaultReportColors()[8]).lightness(), 200);
}

TEST(Texture, TilesTheWindowFromItsCorner) {
  test::IsolatedFolders folders;
  folders.create();
  // A blue tile with one red pixel in its corner, so the red pixels in the picture show where each
  // copy begins.
  QImage tile(3, 2, QImage::Format_RGB32);
  tile.fill(Qt::blue);
  tile.setPixelColor(0, 0, Qt::red);
  QDir().mkpath(folders.program() + QStringLiteral("/TEXTURES"));
  ASSERT_TRUE(tile.save(folders.program() + QStringLiteral("/TEXTURES/Stone.BMP"), "BMP"));

  QWidget window;
  // The size is no multiple of the 3 by 2 tile, so copies are cut off at the right and bottom. Red
  // must fall at x 0, 3, 6, 9 and y 0, 2, 4, 6.
  window.resize(10, 7);
  ASSERT_TRUE(SetupTexture(&window));  // found without regard to case
  const QImage shot = window.grab().toImage();
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(shot.pixelColor(x, y), (x % 3 == 0 && y % 2 == 0) ? QColor(Qt::red) : QColor(Qt::blue))
          << x << "," << y;

  // A missing file or an empty picture must leave the widget as it was, both its palette and its
  // background filling.
  QWidget plain;
  const QPalette before = plain.palette();
  EXPECT_FALSE(SetupTexture(&plain, kBasaltTexture));  // no such file
  TileTexture(&plain, QPixmap());
  EXPECT_EQ(plain.palette(), before);
  EXPECT_FALSE(plain.autoFillBackground());
}

TEST(Texture, InstalledTexturesExist) {
  for (const QString& name : {kStoneTexture, kBasaltTexture, kPaperTexture}) {
    // Cutting the last two parts off the program's path leaves the folder above the one it lies
    // in, so /a/bin/x becomes /a, and the textures are looked for under share there.
    const QString path = test::BuiltProgram(QStringLiteral("x")).section(QLatin1Char('/'), 0, -3) +
                         QStringLiteral("/share/kelvane/") + name;
    QPixmap picture(path);
    EXPECT_FALSE(picture.isNull()) << path.toStdString();
  }
}

TEST(MessageBoxes, StandOverTheirWindowWhoeverRaisedThem) {
  // With the log variable empty, resetting from the environment must leave real boxes on; the
  // check below stops the test if it does not, since the timers need a box to act on.
  test::ScopedEnv noLog("KELVANE_MESSAGE_LOG", QString());
  platform::Dialogs::resetFromEnvironment();
  ASSERT_FALSE(platform::Dialogs::headless());
  QWidget window;
  window.setWindowTitle(QStringLiteral("Job window"));
  auto* inner = new QWidget(&window);
  inner->setGeometry(10, 10, 120, 40);
  window.setGeometry(330, 230, 420, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Raised by an inner widget, by code with no widget while the window is active, and while no
  // window has the focus: each box stands centred over the window.
  struct Case {
    QWidget* parent;
    bool active;
  } cases[] = {{inner, true}, {nullptr, true}, {nullptr, false}, {inner, false}};
  for (const Case& c : cases) {
    // Passing null takes the active window away, so in the third case the box has neither a parent
    // nor an active window to go by.
    QApplication::setActiveWindow(c.active ? &window : nullptr);
    QPoint centre;
    QTimer::singleShot(0, [&centre] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // The position is read before the click, because the click closes the box and lets the
      // blocked MsgBox call return.
      centre = box->frameGeometry().center();
      box->button(QMessageBox::Ok)->click();
    });
    platform::MsgBox(QStringLiteral("Where does this stand?"), platform::Buttons::OK, platform::Icon::Information,
                     QString(), 1, c.parent);
    // Across and down offsets are added together, and up to 4 pixels are allowed.
    EXPECT_LE((centre - window.frameGeometry().center()).manhattanLength(), 4)
        << "parent " << (c.parent != nullptr) << " active " << c.active << " at " << centre.x() << "," << centre.y();
  }
  // The input box gets the hardest case: the call names no parent and no window is active.
  // Rejecting it must also set the cancelled flag.
  QApplication::setActiveWindow(nullptr);
  QPoint centre;
  QTimer::singleShot(0, [&centre] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    centre = box->frameGeometry().center();
    box->reject();
  });
  bool cancelled = false;
  platform::InputBox(QStringLiteral("Job number?"), QString(), QString(), &cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_LE((centre - window.frameGeometry().center()).manhattanLength(), 4);
  platform::Dialogs::script({});
}

// ---- the question of a window closed with changes -------------------------------------------

// Yes stores as OK would (a store its checks refuse keeps the window open), No drops, Cancel
// keeps it open with nothing done; Enter takes Yes. The box stands over the window, under its
// title.
TEST(CloseQuestion, YesStoresNoDropsCancelStays) {
  QWidget window;
  window.setWindowTitle(QStringLiteral("Motor Data"));
  const QString question = QStringLiteral("Save the changes to the motor information?");
  // One row for each answer, with the number of times the store and drop callbacks must run. A
  // refused store still counts as one call, but the window stays open. The Enter row scripts no
  // answer, so the box falls back on its default button.
  struct Case {
    const char* name;
    QStringList answers;
    bool storeRefused;
    bool closes;
    int stores;
    int drops;
  } cases[] = {
      {"Yes", {QStringLiteral("Yes")}, false, true, 1, 0},
      {"Yes, refused", {QStringLiteral("Yes")}, true, false, 1, 0},
      {"No", {QStringLiteral("No")}, false, true, 0, 1},
      {"Cancel", {QStringLiteral("Cancel")}, false, false, 0, 0},
      {"Enter", {}, false, true, 1, 0},
  };
  for (const Case& c : cases) {
    platform::Dialogs::script(c.answers);
    platform::Dialogs::clearHistory();
    int stores = 0, drops = 0;
    // The store callback's result decides whether a Yes closes the window; the drop callback
    // returns nothing, so No closes it regardless.
    const bool closes = AskToSaveOnClose(
        &window, question,
        [&] {
          ++stores;
          return !c.storeRefused;
        },
        [&] { ++drops; });
    EXPECT_EQ(closes, c.closes) << c.name;
    EXPECT_EQ(stores, c.stores) << c.name;
    EXPECT_EQ(drops, c.drops) << c.name;
    ASSERT_EQ(platform::Dialogs::history().size(), 1) << c.name;
    const platform::DialogRecord& asked = platform::Dialogs::history().first();
    EXPECT_EQ(asked.text, question) << c.name;
    EXPECT_EQ(asked.title, QStringLiteral("Motor Data")) << c.name;
    EXPECT_EQ(asked.buttons, platform::ButtonsName(platform::Buttons::YesNoCancel)) << c.name;
  }
  platform::Dialogs::script({});
}

// A dialog centred from its constructor, before it has a size (one never shown is 640×480
// whatever its layout holds), stands centred on the screen's available area with the size its
// layout gives it; a window already shown is centred at once. Each frame lies on the area.
TEST(Placement, CentreOnScreenCentresTheFrameWithTheSizeTheWindowIsShownWith) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const auto inside = [&area](const QWidget& w) { return area.contains(w.frameGeometry()); };
  const auto centred = [&area](const QWidget& w) {
    // Two pixels are allowed because the centre of an even width or height falls between two
    // pixels.
    return (w.frameGeometry().center() - area.center()).manhattanLength() <= 2;
  };
  // Tall as most of the screen, as the MWD run sheet is.
  QDialog tall;
  auto* layout = new QVBoxLayout(&tall);
  auto* body = new QWidget(&tall);
  // Makes the layout need far more height than 480. On an area 1000 high the body is 860: placed
  // as if 480 high, the window would start at 260 and run past the bottom, to 1120.
  body->setMinimumSize(area.width() * 6 / 10, area.height() * 9 / 10 - 40);
  layout->addWidget(body);
  // Must stay before show, since the case tested is a dialog that has not yet been given its size.
  CentreOnScreen(&tall);
  tall.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tall));
  EXPECT_GE(tall.height(), area.height() * 9 / 10 - 40);
  EXPECT_TRUE(inside(tall)) << "frame at " << tall.frameGeometry().y() << " height " << tall.frameGeometry().height();
  EXPECT_TRUE(centred(tall));

  QDialog small;
  small.resize(300, 200);
  // Starts near the corner, so the checks pass only if the call itself moves the window; no later
  // show could do it.
  small.move(area.topLeft() + QPoint(10, 10));
  small.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&small));
  CentreOnScreen(&small);
  EXPECT_TRUE(inside(small));
  EXPECT_TRUE(centred(small));
}
