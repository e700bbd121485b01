// Typing in the job window and the windows it opens, on a real X server (tests/support/RealDisplay.h):
// a value half typed when another program takes the focus, a click back on the window (on a
// label, which takes no focus), and the rest typed. A switch to another program is neither
// leaving the field nor entering it: the value is the whole of what was typed. The dialogs the job
// window opens stand inside the screen, also after such a switch.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <optional>

#include "editor/daylog/ActivityRules.h"
#include "hydraulics/window/HydraulicsWindow.h"
#include "tests/editor/entry/EntryFixture.h"
#include "tests/support/RealDisplay.h"

using namespace kelvane;
using namespace kelvane::test;
using editor::JobWindow;

namespace {

class FieldSwitchOnRealDisplay : public EntryTest {
 protected:
  void SetUp() override {
    KELVANE_REQUIRE_REAL_DISPLAY();
    EntryTest::SetUp();
    db::Exec(db(),
             "INSERT INTO tblBHAitems ([Job no ID], [BHA #], [Item No], [Cost Group], [Tool Type], [Serial Number], "
             "Length) VALUES ('A-100', 2, 1, 'Bits', 'PDC', 'Bit#1', 1.5)");
    db::Exec(db(),
             "UPDATE tbljobdateitems SET [Start Depth] = 10000, [End Depth] = 10150 WHERE [JOB ID] = 'A-100' "
             "AND [DATE] = '2026-03-07'");
    session().context.CurrentReportDate = QDate(2026, 3, 7);
    setUp_ = true;
  }
  void TearDown() override {
    if (setUp_) EntryTest::TearDown();
  }

  // The job window as the start window opens it, active through the server, on a main page.
  JobWindow* openOn(JobWindow::MainPage page) {
    JobWindow* w = open(QStringLiteral("A-100"));
    if (!w) return nullptr;
    w->setGeometry(0, 0, 1400, 900);
    w->show();
    if (!x::Activate(w)) return nullptr;
    w->turnTo(JobWindow::MainTabs, page);
    settle();
    return w;
  }

  // A caption of `window` that shows on the screen, to click back on (not a picture, nor a
  // label that offers a click).
  static QLabel* shownLabel(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>())
      if (label->isVisible() && label->width() > 20 && label->height() > 8 && !label->text().isEmpty() &&
          label->cursor().shape() != Qt::PointingHandCursor)
        return label;
    return nullptr;
  }

  static bool clickCell(grid::DataGrid& g, int row, int column) {
    return x::Click(g.view()->viewport(), cellRect(g, row, column).center());
  }

  // The button of a stored row's Start Depth cell, which opens the mud data sheet on the row.
  static bool clickStartDepthButton(grid::DataGrid& log, int row) {
    if (!clickCell(log, row, daylog::kColCode)) return false;
    const QRect startDepth = cellRect(log, row, daylog::kColStartDepth);
    return x::Click(log.view()->viewport(), QPoint(startDepth.right() - 5, startDepth.center().y()));
  }

  bool setUp_ = false;
};

}  // namespace

// DAILY ITEMS and BHA ITEMS: a number typed into a cell, interrupted by a switch, then finished
// and the cell left with Tab. The row stores the whole number.
TEST_F(FieldSwitchOnRealDisplay, ACellBeingTypedKeepsItsEditorThroughASwitch) {
  const struct {
    const char* what;
    JobWindow::MainPage page;
    const char* grid;
    const char* column;
    const char* before;
    const char* after;
    const char* stored;  // SQL
    double expected;
  } cases[] = {
      {"Length", JobWindow::BhaItems, "SSDBGrid4(6)", "Length", "28", ".4",
       "SELECT Length FROM tblBHAitems WHERE [Job no ID] = 'A-100' AND [BHA #] = 2 AND [Item No] = 1", 28.4},
      {"End Depth", JobWindow::DailyItems, "SSDBGrid4(8)", "End Depth", "106", "00",
       "SELECT [End Depth] FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07'", 10600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JobWindow* w = openOn(c.page);
    ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
    auto* g = w->findChild<grid::DataGrid*>(QLatin1String(c.grid));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->recordCount(), 1);
    const int column = g->columnIndex(QLatin1String(c.column));
    ASSERT_GE(column, 0);
    ASSERT_TRUE(clickCell(*g, 0, column));
    ASSERT_TRUE(x::TypeText(QLatin1String(c.before)));
    auto* jobNumber = w->findChild<QLabel*>(QStringLiteral("JobStatus"));
    ASSERT_NE(jobNumber, nullptr);
    ASSERT_TRUE(x::SwitchAwayAndBack(w, jobNumber));
    ASSERT_TRUE(x::TypeText(QLatin1String(c.after)));
    ASSERT_TRUE(x::KeyClick(Qt::Key_Tab));
    EXPECT_EQ(g->col(), column + 1) << "the cell was not left by the Tab";
    ASSERT_TRUE(g->commitRow()) << g->lastError().toStdString();
    settle();
    EXPECT_DOUBLE_EQ(value(QLatin1String(c.stored)).toDouble(), c.expected);
    EXPECT_EQ(messages(), QStringList());
    delete w;
    settle();
  }
}

// The hydraulics window's inputs: the depth typed in two goes around a switch; nothing is
// calculated in between and the rest of the number goes to the depth, not to the next box.
TEST_F(FieldSwitchOnRealDisplay, AHydraulicsInputKeepsWhatWasTypedThroughASwitch) {
  JobWindow* w = openOn(JobWindow::BhaItems);
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  QString depth, pv, pvBefore;
  bool inside = false;
  whenShown<hydraulics::HydraulicsWindow>([&](hydraulics::HydraulicsWindow& h) {
    inside = true;
    auto* depthBox = h.findChild<QLineEdit*>(QStringLiteral("txtDepth"));
    auto* pvBox = h.findChild<QLineEdit*>(QStringLiteral("txtPV"));
    QLabel* label = shownLabel(&h);
    const auto steps = [&] {
      if (!depthBox || !pvBox || !label) return false;
      pvBefore = pvBox->text();
      // The depth's text selected, and typed over.
      if (!x::WaitActive(&h) || !x::Click(depthBox) || !x::KeyClick(Qt::Key_Home) ||
          !x::KeyClick(Qt::Key_End, Qt::ShiftModifier) || !x::TypeText(QStringLiteral("106")))
        return false;
      if (!x::SwitchAwayAndBack(&h, label) || !x::TypeText(QStringLiteral("00"))) return false;
      depth = depthBox->text();
      pv = pvBox->text();
      return true;
    };
    EXPECT_TRUE(steps());
    h.close();
  });
  ASSERT_TRUE(x::Click(w->findChild<QPushButton*>(QStringLiteral("Command3(1)"))));
  ASSERT_TRUE(x::WaitFor([&inside] { return inside && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(depth, "10600");
  EXPECT_EQ(pv, pvBefore);
}

// The MWD run sheet: its boxes select their text when entered; coming back from another program
// is no entering, and the rest of the word follows what was typed. OK, inside the screen, saves.
TEST_F(FieldSwitchOnRealDisplay, AnMwdRunBoxKeepsWhatWasTypedThroughASwitch) {
  JobWindow* w = openOn(JobWindow::DailyItems);
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  QString typed;
  bool inside = false, onScreen = false;
  whenShown<QDialog>([&](QDialog& sheet) {
    inside = true;
    auto* failed = sheet.findChild<QLineEdit*>(QStringLiteral("ItemFailed"));
    auto* ok = sheet.findChild<QPushButton*>(QStringLiteral("Command1_0"));
    QLabel* label = shownLabel(&sheet);
    const auto steps = [&] {
      if (sheet.objectName() != "frmMWDRun" || !failed || !ok || !label) return false;
      onScreen = sheet.screen()->availableGeometry().contains(sheet.frameGeometry());
      if (!x::WaitActive(&sheet) || !x::Click(failed) || !x::TypeText(QStringLiteral("pulser fa"))) return false;
      if (!x::SwitchAwayAndBack(&sheet, label) || !x::TypeText(QStringLiteral("iled"))) return false;
      typed = failed->text();
      return x::Click(ok);
    };
    if (!steps()) {
      ADD_FAILURE() << "the sheet could not be driven";
      sheet.done(QDialog::Rejected);
    }
  });
  ASSERT_TRUE(x::Click(w->findChild<QPushButton*>(QStringLiteral("SSCommand7(0)"))));
  ASSERT_TRUE(x::WaitFor([&inside] { return inside && !QApplication::activeModalWidget(); }));
  EXPECT_TRUE(onScreen);
  EXPECT_EQ(typed, "pulser failed");
  EXPECT_EQ(value("SELECT ItemFailed FROM tblBHAMWDRuns WHERE [Job no ID] = 'A-100'").toString(), "pulser failed");
}

// Every dialog the job window opens has its frame inside the screen's available area, and keeps
// it there when another program took the focus and the user came back.
TEST_F(FieldSwitchOnRealDisplay, EveryDialogOfTheJobWindowStandsInsideTheScreen) {
  JobWindow* w = openOn(JobWindow::DailyItems);
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  grid::DataGrid* log = w->findChild<grid::DataGrid*>("SSDBGrid4(8)");
  ASSERT_NE(log, nullptr);
  const auto click = [w](const char* name) {
    auto* button = w->findChild<QPushButton*>(QLatin1String(name));
    return button && x::Click(button);
  };
  const struct {
    const char* dialog;
    JobWindow::MainPage page;
    int bhaTab;  // the BHA INFO page's tab, -1 for none
    std::function<bool()> open;
  } dialogs[] = {
      {"frmMWDRun", JobWindow::DailyItems, -1, [&] { return click("SSCommand7(0)"); }},
      {"frmtblMuddateitems", JobWindow::DailyItems, -1, [&] { return clickStartDepthButton(*log, 0); }},
      {"frmPumpInfo", JobWindow::BhaInfo, 1, [&] { return click("cmdPumpInfo"); }},
      {"frmMotorReport", JobWindow::BhaInfo, 2, [&] { return click("cmdMoreMotor"); }},
      {"frmRotarySteerable", JobWindow::BhaInfo, 2, [&] { return click("cmdRotarySteerable"); }},
      {"Form2", JobWindow::BhaInfo, 1, [&] { return x::Click(w->findChild<QLabel*>("Label7(13)")); }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.dialog);
    w->turnTo(JobWindow::MainTabs, d.page);
    if (d.bhaTab >= 0) w->turnTo(JobWindow::BhaTabs, d.bhaTab);
    settle();
    QString shown;
    QRect area, frame, frameAfterSwitch;
    whenShown<QDialog>([&](QDialog& dialog) {
      shown = dialog.objectName();
      area = dialog.screen()->availableGeometry();
      frame = dialog.frameGeometry();
      QLabel* label = shownLabel(&dialog);
      if (label && x::WaitActive(&dialog) && x::SwitchAwayAndBack(&dialog, label))
        frameAfterSwitch = dialog.frameGeometry();
      dialog.done(QDialog::Rejected);
    });
    ASSERT_TRUE(d.open());
    ASSERT_TRUE(x::WaitFor([&shown] { return !shown.isEmpty() && !QApplication::activeModalWidget(); }));
    ASSERT_EQ(shown, QString::fromLatin1(d.dialog));
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height() << " on " << area.width() << "x" << area.height();
    EXPECT_LE((frame.center() - area.center()).manhattanLength(), 4);
    EXPECT_EQ(frameAfterSwitch, frame);
    if (!w->isActiveWindow()) {
      ASSERT_TRUE(x::Activate(w));
    }
  }
}

// The job window's sheets closed by the close box (the window manager's WM_DELETE_WINDOW,
// which Alt+F4 sends too) or by Escape, with a box still being typed in: the MWD run sheet and
// the hydraulics window store the box with the rest, the mud data sheet asks what its OK asks
// and, answered Yes, writes the row.
TEST_F(FieldSwitchOnRealDisplay, ASheetClosedByItsCloseBoxOrEscapeKeepsTheBoxBeingTyped) {
  const struct {
    const char* sheet;
    JobWindow::MainPage page;
    const char* box;
    const char* typed;
    const char* stored;  // SQL
    bool asks;
  } sheets[] = {
      {"frmMWDRun", JobWindow::DailyItems, "ItemFailed", "Seal",
       "SELECT ItemFailed FROM tblBHAMWDRuns WHERE [Job no ID] = 'A-100'", false},
      {"HYDRAULICS", JobWindow::BhaItems, "txtDepth", "10600",
       "SELECT Depth FROM tblbhahydinputs WHERE [JOB ID] = 'A-100' AND [BHA #] = 2", false},
      {"frmtblMuddateitems", JobWindow::DailyItems, "txtFields_Plastic Viscosity", "14",
       "SELECT [Plastic Viscosity] FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND [DATE] = '2026-03-07'", true},
  };
  for (const bool closeBox : {true, false}) {
    for (const auto& s : sheets) {
      SCOPED_TRACE(std::string(s.sheet) + (closeBox ? ", close box" : ", Escape"));
      JobWindow* w = openOn(s.page);
      ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
      // The question is a real message box, answered by a click on its default button.
      std::optional<x::ShownMessageBoxes> boxes;
      if (s.asks) boxes.emplace();
      bool inside = false, closed = false;
      whenShown<QDialog>([&](QDialog& sheet) {
        inside = true;
        auto* box = sheet.findChild<QLineEdit*>(QLatin1String(s.box));
        const auto steps = [&] {
          if (sheet.objectName() != QLatin1String(s.sheet) || !box) return false;
          if (!x::WaitActive(&sheet)) return false;
          if (!x::Click(box)) return false;
          if (!x::KeyClick(Qt::Key_Home) || !x::KeyClick(Qt::Key_End, Qt::ShiftModifier)) return false;
          if (!x::TypeText(QLatin1String(s.typed))) return false;
          if (closeBox ? !x::CloseBox(&sheet) : !x::KeyClick(Qt::Key_Escape)) return false;
          closed = x::WaitFor([&sheet] { return !sheet.isVisible(); }, 10000);
          return true;
        };
        if (!steps()) ADD_FAILURE() << "the sheet could not be driven";
        if (sheet.isVisible()) sheet.done(QDialog::Rejected);
      });
      if (s.page == JobWindow::BhaItems) {
        ASSERT_TRUE(x::Click(w->findChild<QPushButton*>(QStringLiteral("Command3(1)"))));
      } else if (QLatin1String(s.sheet) == QLatin1String("frmMWDRun")) {
        ASSERT_TRUE(x::Click(w->findChild<QPushButton*>(QStringLiteral("SSCommand7(0)"))));
      } else {
        grid::DataGrid* log = w->findChild<grid::DataGrid*>("SSDBGrid4(8)");
        ASSERT_NE(log, nullptr);
        ASSERT_TRUE(clickStartDepthButton(*log, 0));
      }
      ASSERT_TRUE(x::WaitFor([&inside] { return inside && !QApplication::activeModalWidget(); }));
      EXPECT_TRUE(closed);
      if (s.asks) {
        EXPECT_EQ(boxes->texts, QStringList{"Do you want to update your changes to the activity grid?"});
      }
      settle();
      EXPECT_EQ(value(QLatin1String(s.stored)).toString(), QLatin1String(s.typed));
      delete w;
      settle();
    }
  }
}

// DAILY ITEMS, a row's Start Depth "...": once the mud data sheet has closed, the keyboard is
// the job window's again, in the activity grid where it was: the next key moves its cell.
TEST_F(FieldSwitchOnRealDisplay, AfterTheMudSheetClosesTheKeysGoToTheActivityGridAgain) {
  JobWindow* w = openOn(JobWindow::DailyItems);
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  grid::DataGrid* log = w->findChild<grid::DataGrid*>("SSDBGrid4(8)");
  ASSERT_NE(log, nullptr);
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Escape");
    bool inside = false;
    whenShown<QDialog>([&](QDialog& sheet) {
      inside = true;
      if (!x::WaitActive(&sheet) || !(closeBox ? x::CloseBox(&sheet) : x::KeyClick(Qt::Key_Escape)))
        ADD_FAILURE() << "the sheet could not be closed";
      if (sheet.isVisible()) sheet.done(QDialog::Rejected);
    });
    ASSERT_TRUE(clickStartDepthButton(*log, 0));
    ASSERT_TRUE(x::WaitFor([&inside] { return inside && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(x::WaitActive(w)) << "the keyboard went nowhere";
    EXPECT_TRUE(log->isAncestorOf(QApplication::focusWidget()));
    const int column = log->col();
    ASSERT_TRUE(x::KeyClick(Qt::Key_Right));
    EXPECT_TRUE(x::WaitFor([&] { return log->col() != column; }, 10000));
  }
}

// DAILY ITEMS, the third row's Start Depth "...": once the mud data sheet has closed (by Escape,
// its close box or OK), the activity grid stands on that row and column again, the keyboard in
// it, and a number typed next goes into that row's Start Depth, not into the first row's.
TEST_F(FieldSwitchOnRealDisplay, AfterTheMudSheetClosesTheGridStandsWhereItWasOpened) {
  db::Exec(db(),
           "INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], [BHA#], Code, [Start Depth], "
           "[End Depth]) VALUES ('A-100', '2026-03-07', '1200', '1800', 2, 'Drilling', 10150, 10300), "
           "('A-100', '2026-03-07', '1800', '2400', 2, 'Sliding', 10300, 10420)");
  JobWindow* w = openOn(JobWindow::DailyItems);
  ASSERT_NE(w, nullptr) << messages().join("\n").toStdString();
  grid::DataGrid* log = w->findChild<grid::DataGrid*>("SSDBGrid4(8)");
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(log->recordCount(), 3);
  const char* ways[] = {"Escape", "close box", "OK"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    bool inside = false;
    whenShown<QDialog>([&](QDialog& sheet) {
      inside = true;
      auto* ok = sheet.findChild<QPushButton*>(QStringLiteral("cmdOK"));
      const bool closed = x::WaitActive(&sheet) && (way == ways[0]   ? x::KeyClick(Qt::Key_Escape)
                                                    : way == ways[1] ? x::CloseBox(&sheet)
                                                                     : ok && x::Click(ok));
      if (!closed) ADD_FAILURE() << "the sheet could not be closed";
      if (sheet.isVisible()) sheet.done(QDialog::Rejected);
    });
    ASSERT_TRUE(clickStartDepthButton(*log, 2));
    ASSERT_TRUE(x::WaitFor([&inside] { return inside && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(x::WaitActive(w)) << "the keyboard went nowhere";
    settle();
    EXPECT_EQ(log->row(), 2);
    EXPECT_EQ(log->col(), daylog::kColStartDepth);
    EXPECT_TRUE(log->isAncestorOf(QApplication::focusWidget()));
  }
  ASSERT_TRUE(x::TypeText(QStringLiteral("10310")));
  ASSERT_TRUE(x::KeyClick(Qt::Key_Tab));
  ASSERT_TRUE(log->commitRow()) << log->lastError().toStdString();
  settle();
  const auto startOf = [this](const char* from) {
    return value(QStringLiteral("SELECT [Start Depth] FROM tbljobdateitems WHERE [JOB ID] = 'A-100' AND [DATE] = "
                                "'2026-03-07' AND [START TIME] = '") +
                 QLatin1String(from) + QLatin1Char('\''))
        .toDouble();
  };
  EXPECT_EQ(startOf("1800"), 10310);
  EXPECT_EQ(startOf("0600"), 10000);
  EXPECT_EQ(messages(), QStringList());
}
