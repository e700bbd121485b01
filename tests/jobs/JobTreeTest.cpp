/*
 * Drives a job tree on a real QTreeWidget and a small database, and checks what a user would see:
 * node texts, colours, the mark and the count label. A test calls open() to build the database and
 * connect the callbacks, then FILLTREE() to make the root and its companies. Jobs, BHAs and days
 * exist only once their company has been expanded, so a test expands it before looking for them by
 * tag. Clicks write the current job, BHA and day into the session the tree shares with the test,
 * while double-click requests and count texts are collected through the callbacks.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QTest>
#include <QTreeWidget>

#include "jobs/startwindow/JobTree.h"
#include "tests/jobs/StartWindowFixture.h"

using namespace kelvane;
using namespace kelvane::test;
using jobs::JobTree;
using jobs::TreeRequest;

namespace {

// The view is declared before the tree that points to it, so it is built first and destroyed last.
class JobTreeTest : public StartWindowTest {
 protected:
  QTreeWidget view;
  JobTree tree{&view, session()};
  QList<TreeRequest> requests;
  QStringList counts;

  // The tree gives up its nodes and its connection before the base fixture cleans up. A
  // QSqlDatabase copy still held by the tree would keep the connection in use.
  void TearDown() override {
    tree.clear();
    tree.setDatabase(QSqlDatabase());
    StartWindowTest::TearDown();
  }

  // Fills the database from the given SQL, by default the shared fixture, and makes the callbacks
  // record into requests and counts. It does not fill the tree, so a test can still set the
  // session before calling FILLTREE().
  void open(const QString& sql = QString::fromUtf8(kTreeFixture)) {
    makeDatabase(sql);
    tree.setDatabase(db::Open(dbPath));
    tree.requested = [this](TreeRequest r) { requests << r; };
    tree.countsChanged = [this](const QString& text) { counts << text; };
  }
  // Looks only at the direct children of the root and compares the exact text, so it needs the
  // spelling the node shows. Returns null if no company matches.
  QTreeWidgetItem* company(const QString& text) {
    for (int i = 0; i < tree.root()->childCount(); ++i)
      if (tree.root()->child(i)->text(0) == text) return tree.root()->child(i);
    return nullptr;
  }
  static bool bold(const QTreeWidgetItem* n) { return n->font(0).bold(); }
  static QColor colour(const QTreeWidgetItem* n) { return n->foreground(0).color(); }
};

TEST_F(JobTreeTest, CompaniesAreGroupedWithoutRegardToCaseAndBlanksAndKeepTheFirstSpelling) {
  open();
  tree.FILLTREE();
  QTreeWidgetItem* root = tree.root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0), "COMPANIES");
  EXPECT_EQ(NodeTag(root), "Heading");
  EXPECT_EQ(colour(root), QColor(0, 0, 255));
  EXPECT_TRUE(bold(root));
  EXPECT_TRUE(root->isExpanded());
  // The job without a company is under none; the three spellings of Acme share one node.
  EXPECT_EQ(childTexts(root), (QStringList{"AC", "Acme Drilling", "Comp", "O'Neil Energy"}));
  QTreeWidgetItem* acme = company("Acme Drilling");
  EXPECT_EQ(NodeTag(acme), "Company,Acme Drilling");
  EXPECT_EQ(colour(acme), QColor(255, 0, 0));
  EXPECT_TRUE(bold(acme));
  EXPECT_FALSE(acme->icon(0).isNull());
  // Filled lazily: a placeholder until first expanded.
  EXPECT_EQ(childTexts(acme), QStringList{"Dummy"});
  EXPECT_FALSE(acme->isExpanded());

  // Expanding makes the tree replace the placeholder with the company's jobs. A-300 has no second
  // text, but its comma stays.
  acme->setExpanded(true);
  EXPECT_EQ(childTexts(acme), (QStringList{"A-100,Smith 1H", "A-200,Smith 2H", "A-300,"}));
  EXPECT_EQ(tree.expandedNode(), acme);
}

TEST_F(JobTreeTest, JobBhaAndDayNodesCarryTheirTextsTagsAndLooks) {
  open();
  tree.FILLTREE();
  company("Acme Drilling")->setExpanded(true);
  QTreeWidgetItem* job = findTag(&view, "Job,A-100");
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->text(0), "A-100,Smith 1H");
  EXPECT_EQ(colour(job), QColor(255, 0, 255));
  EXPECT_FALSE(bold(job));
  EXPECT_EQ(childTexts(job), (QStringList{"Job Tool Inventory", "Bottom Hole Assemblies", "Daily Reports"}));
  // Both headers carry the same tag, so a tag cannot tell them apart. The tests reach them by
  // position: 1 for the BHAs and 2 for the days.
  const QString tags[3] = {"Inventory,A-100", "Header", "Header"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(NodeTag(job->child(i)), tags[i]);
    EXPECT_EQ(colour(job->child(i)), QColor(0, 0, 255));
    EXPECT_TRUE(bold(job->child(i)));
  }
  QTreeWidgetItem* bhas = job->child(1);
  EXPECT_EQ(childTexts(bhas), (QStringList{"BHA# 1->Rotary", "BHA# 2->Motor run"}));
  // The tag holds only the BHA number. Which job it belongs to follows from the nodes above it.
  EXPECT_EQ(NodeTag(bhas->child(1)), "BHA,2");
  EXPECT_EQ(colour(bhas->child(1)), QColor(0, 0, 0));
  QTreeWidgetItem* days = job->child(2);
  EXPECT_EQ(childTexts(days), (QStringList{"05-Mar-2026", "06-Mar-2026", "07-Mar-2026"}));
  // Day tags hold the date in one fixed form, whatever the date settings.
  EXPECT_EQ(NodeTag(days->child(0)), "Daily,2026-03-05");

  // A job with neither BHAs nor days still has its three children, the headers empty.
  QTreeWidgetItem* bare = findTag(&view, "Job,A-300");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->child(1)->childCount(), 0);
  EXPECT_EQ(bare->child(2)->childCount(), 0);
}

TEST_F(JobTreeTest, ApostrophesInCompaniesAndIdsFillEveryLevel) {
  open();
  tree.FILLTREE();
  QTreeWidgetItem* oneil = company("O'Neil Energy");
  ASSERT_NE(oneil, nullptr);
  // Company, job and description all contain an apostrophe, so each query on the way down has to
  // cope with one in its value.
  oneil->setExpanded(true);
  QTreeWidgetItem* job = findTag(&view, "Job,O'Brien-7");
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->text(0), "O'Brien-7,Bar's Lease");
  EXPECT_EQ(childTexts(job->child(1)), QStringList{"BHA# 1->Bit's run"});
  EXPECT_EQ(childTexts(job->child(2)), QStringList{"31-Jan-2026"});

  tree.NodeClick(job);
  // The label's text also goes out through countsChanged, which is where this reads it.
  EXPECT_EQ(counts.last(), "For Job:O'Brien-7 of 7\n BHA Count = 1\n Day Count = 1");
}

TEST_F(JobTreeTest, ClicksSetTheCurrentJobBhaAndDayAndMoveTheMark) {
  open();
  tree.FILLTREE();
  company("Acme Drilling")->setExpanded(true);
  Session& s = session();
  // A number none of the clicks below would set, so it shows whether clicking a day touches the
  // BHA.
  s.context.CurrentBHANumber = 9;

  QTreeWidgetItem* day = findTag(&view, "Daily,2026-03-06");
  tree.NodeClick(day);
  EXPECT_EQ(s.context.CurrentReportDate, QDate(2026, 3, 6));
  EXPECT_EQ(s.context.CurrentJobID, "A-100");  // through its ancestors
  EXPECT_EQ(s.context.CurrentBHANumber, 9);    // a day leaves the BHA alone
  EXPECT_EQ(HighlightedNode(), day);
  EXPECT_EQ(day->background(0).color(), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_TRUE(bold(day));

  QTreeWidgetItem* bha = findTag(&view, "BHA,2");
  tree.NodeClick(bha);
  EXPECT_EQ(s.context.CurrentBHANumber, 2);
  // There is one mark at a time: marking the BHA gives the day its white background and normal
  // weight back.
  EXPECT_EQ(day->background(0).color(), QColor(Qt::white));
  EXPECT_FALSE(bold(day));

  // A header changes nothing but the mark.
  s.context.CurrentJobID = "AC-1";
  // This header is under A-200 while AC-1 is current. If a header took over the job above it,
  // CurrentJobID would change to A-200.
  QTreeWidgetItem* header = findTag(&view, "Job,A-200")->child(2);
  tree.NodeClick(header);
  EXPECT_EQ(s.context.CurrentJobID, "AC-1");
  EXPECT_EQ(s.context.CurrentBHANumber, 2);
  EXPECT_EQ(HighlightedNode(), header);

  // A company that was never expanded fills and opens on a click.
  QTreeWidgetItem* comp = company("Comp");
  tree.NodeClick(comp);
  EXPECT_TRUE(comp->isExpanded());
  EXPECT_EQ(childTexts(comp), QStringList{"C-1,Prefix of the root"});
}

TEST_F(JobTreeTest, MovingWithTheKeyboardChoosesNodesAsClicksDo) {
  open();
  tree.FILLTREE();
  company("Acme Drilling")->setExpanded(true);
  view.show();
  view.activateWindow();
  view.setFocus();
  // Key presses reach the view only as the focus widget of an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  QTreeWidgetItem* bhas = findTag(&view, "Job,A-100")->child(1);  // "Bottom Hole Assemblies"
  // With the header open, Down moves to its first child, BHA 1. Closed, it would move on to the
  // Daily Reports header.
  bhas->setExpanded(true);
  view.setCurrentItem(bhas);
  QTest::keyClick(&view, Qt::Key_Down);
  EXPECT_EQ(NodeTag(view.currentItem()), "BHA,1");
  EXPECT_EQ(HighlightedNode(), view.currentItem());
  EXPECT_EQ(session().context.CurrentBHANumber, 1);
  EXPECT_EQ(session().context.CurrentJobID, "A-100");
}

TEST_F(JobTreeTest, DoubleClicksAskForTheTreeMenuOrTheDailyReport) {
  open();
  tree.FILLTREE();
  company("Acme Drilling")->setExpanded(true);
  struct Case {
    const char* tag;
    TreeRequest request;
  };
  const Case cases[] = {{"Job,A-100", TreeRequest::JobMenu},
                        {"BHA,1", TreeRequest::BHAMenu},
                        {"Daily,2026-03-05", TreeRequest::DailyReport},
                        {"Company,Acme Drilling", TreeRequest::None},
                        {"Heading", TreeRequest::None},
                        {"Inventory,A-100", TreeRequest::None}};
  // DblClick() takes no node and acts on the one clicked before it, just as a real double click
  // begins with a click.
  for (const Case& c : cases) {
    tree.NodeClick(findTag(&view, c.tag));
    EXPECT_EQ(tree.DblClick(), c.request) << c.tag;
  }
  // Six double clicks give three requests: a result of None is returned but does not reach the
  // callback.
  EXPECT_EQ(requests, (QList<TreeRequest>{TreeRequest::JobMenu, TreeRequest::BHAMenu, TreeRequest::DailyReport}));
}

TEST_F(JobTreeTest, CountLabelKeepsAJobsCountsUntilAnotherJobBecomesCurrent) {
  open();
  tree.FILLTREE();
  company("Acme Drilling")->setExpanded(true);
  tree.NodeClick(findTag(&view, "Job,A-100"));
  EXPECT_EQ(tree.countText(), "For Job:A-100 of 7\n BHA Count = 2\n Day Count = 3");
  // Adds a third BHA without the tree's knowledge, to show when the label counts again.
  db::Exec(db::Open(dbPath), "INSERT INTO tblBHAINFO ([Job no ID], [BHA #]) VALUES ('A-100', 3)");
  // The BHA belongs to the job that is already current, so the label keeps its count of 2.
  tree.NodeClick(findTag(&view, "BHA,1"));
  EXPECT_EQ(tree.countText(), "For Job:A-100 of 7\n BHA Count = 2\n Day Count = 3");
  tree.NodeClick(findTag(&view, "Job,A-300"));
  EXPECT_EQ(tree.countText(), "For Job:A-300 of 7\n BHA Count = 0\n Day Count = 0");
  // Going to A-300 made another job current, so coming back counts A-100 anew and finds all 3.
  tree.NodeClick(findTag(&view, "Job,A-100"));
  EXPECT_EQ(tree.countText(), "For Job:A-100 of 7\n BHA Count = 3\n Day Count = 3");
}

TEST_F(JobTreeTest, TheCurrentJobsOwnCompanyIsReopened) {
  open();
  struct Case {
    const char* job;
    const char* company;  // the node opened, or empty for none
  };
  // "Comp" begins the root's text "COMPANIES"; the job's own company is opened all the same.
  const Case cases[] = {{"C-1", "Comp"}, {"a-200", "Acme Drilling"}, {"Gone-1", ""}, {"Z-9", ""}, {"", ""}};
  // The same tree is filled again for each case, so a company left open by the case before would
  // show up in the list of open ones.
  for (const Case& c : cases) {
    session().context.CurrentJobID = c.job;
    tree.FILLTREE();
    QStringList open;
    for (int i = 0; i < tree.root()->childCount(); ++i)
      if (tree.root()->child(i)->isExpanded()) open << tree.root()->child(i)->text(0);
    EXPECT_EQ(open, c.company[0] ? QStringList{c.company} : QStringList{}) << c.job;
    EXPECT_TRUE(tree.root()->isExpanded());
    if (c.company[0]) {
      tree.SelectJobNode(c.job);
      ASSERT_NE(HighlightedNode(), nullptr);
      // Compared in upper case because the node keeps the stored spelling: "a-200" has to find
      // A-200.
      EXPECT_EQ(GetNodeValue(nullptr, HighlightedNode()).toUpper(), QString(c.job).toUpper());
      EXPECT_TRUE(HighlightedNode()->isExpanded());
    }
  }
}

TEST_F(JobTreeTest, EmptyJobTableBeepsAndLeavesTheTreeEmpty) {
  // Empty SQL adds no jobs. FILLTREE() then makes no nodes at all, not even the root, and beeps.
  open("");
  tree.FILLTREE();
  EXPECT_EQ(view.topLevelItemCount(), 0);
  ASSERT_FALSE(platform::Dialogs::history().isEmpty());
  EXPECT_EQ(platform::Dialogs::history().last().kind, "Beep");
}

TEST_F(JobTreeTest, ExpandAllOpensEveryCompanyThenClosesAllButTheRoot) {
  open();
  tree.FILLTREE();
  // The first call opens everything and sets the state to -1; the second closes the companies
  // again and sets it to 0.
  tree.ExpandAll();
  EXPECT_EQ(tree.expandAllState(), -1);
  for (int i = 0; i < tree.root()->childCount(); ++i) {
    QTreeWidgetItem* c = tree.root()->child(i);
    EXPECT_TRUE(c->isExpanded()) << c->text(0).toStdString();
    // Opening by the walk must fill a company just as opening by hand does, so no placeholder may
    // be left.
    EXPECT_NE(c->child(0)->text(0), "Dummy");
    // Jobs filled by the walk stay collapsed.
    EXPECT_FALSE(c->child(0)->isExpanded());
  }
  tree.ExpandAll();
  EXPECT_EQ(tree.expandAllState(), 0);
  EXPECT_TRUE(tree.root()->isExpanded());
  for (int i = 0; i < tree.root()->childCount(); ++i) EXPECT_FALSE(tree.root()->child(i)->isExpanded());
}

TEST_F(JobTreeTest, CheckBoxesTurnOnForEveryNodeAndForNodesAddedLater) {
  open();
  tree.FILLTREE();
  tree.setCheckBoxes(true);
  EXPECT_EQ(tree.root()->checkState(0), Qt::Unchecked);
  // These nodes are made after the boxes were turned on and must get one too.
  company("Acme Drilling")->setExpanded(true);
  QTreeWidgetItem* job = findTag(&view, "Job,A-100");
  EXPECT_EQ(job->data(0, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  job->setCheckState(0, Qt::Checked);
  tree.setCheckBoxes(false);
  // Turning the boxes off has to remove the value, even from a ticked node. checkState() would
  // read Unchecked with or without a box, so the raw data is tested.
  EXPECT_FALSE(job->data(0, Qt::CheckStateRole).isValid());
}

// Many companies whose names differ only in case and blanks: every job is under exactly one
// node, and each group's node appears once.
TEST_F(JobTreeTest, TwoThousandJobsInThreeHundredCompaniesAllShow) {
  QString sql;
  for (int i = 0; i < 2000; ++i) {
    // Deals the jobs out in turn: companies 0 to 199 get 7 jobs each and 200 to 299 get 6, which
    // makes 1400 + 600 = 2000.
    const int c = i % 300;
    QString name = QStringLiteral("Company %1").arg(c, 3, 10, QLatin1Char('0'));
    if (i % 3 == 1) name = name.toUpper() + QStringLiteral("  ");
    if (i % 3 == 2) name = QStringLiteral(" ") + name.toLower();
    sql += QStringLiteral("INSERT INTO tblJOB ([Job ID], Company) VALUES ('J%1', '%2');\n").arg(i).arg(name);
  }
  open(sql);
  tree.FILLTREE();
  ASSERT_EQ(tree.root()->childCount(), 300);
  // Needed before counting: an unopened company has just its placeholder child, and the sum would
  // be 300.
  tree.ExpandAll();
  int jobs = 0;
  for (int i = 0; i < 300; ++i) jobs += tree.root()->child(i)->childCount();
  EXPECT_EQ(jobs, 2000);
}

}  // namespace
