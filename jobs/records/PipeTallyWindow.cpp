/*
 * Shows the tally header boxes and the joint grid in one modal dialog and keeps both in step with
 * the tally object, which does the arithmetic and the storing. The constructor opens the current
 * job, fills the boxes and connects the grid's events. A header box is stored when it loses focus,
 * and the depths are then recomputed. Joint edits stay in the memory table until the report is
 * asked for or the window closes; both paths commit the open grid edit and then write the tally.
 */
#include "jobs/records/PipeTallyWindow.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/translate/Translation.h"
#include "platform/Dialogs.h"
#include "reports/dispatch/RunReport.h"
#include "ui/grid/DataGrid.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/DatabaseError.h"
#include "ui/window/KeyFilters.h"
#include "ui/window/Placement.h"

namespace kelvane::jobs {

namespace {
// Describes one header box: index is its slot in headerBoxes and part of its object name, and
// field is the tbljobdata column it edits.
struct HeaderBox {
  int index;
  const char* caption;
  const char* field;
};
// The array order is the order on screen, left to right, and differs from the index: Kelly Height
// stands first but is headerBoxes[2].
const HeaderBox kHeader[] = {{2, "Kelly Height", "KELLYHEIGHT"},
                             {0, "BHA Length", "BHALENGTH"},
                             {1, "Bit to Sensor", "BITTOSENSOR"},
                             {3, "Start Depth", "StartDepth"}};
}  // namespace

PipeTallyWindow::PipeTallyWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form22"));
  setWindowTitle(QStringLiteral("Companion Pipe Tally"));
  setModal(true);
  resize(820, 560);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  int column = 0;
  for (const HeaderBox& h : kHeader) {
    top->addWidget(new QLabel(QString::fromLatin1(h.caption), this), 0, column, Qt::AlignCenter);
    auto* e = new QLineEdit(this);
    e->setObjectName(ControlArrayName(QStringLiteral("Text1"), h.index));
    // headerLostFocus reads this property back to know which column to store.
    e->setProperty("field", QString::fromLatin1(h.field));
    e->setProperty("caption", QString::fromLatin1(h.caption));
    e->setAlignment(Qt::AlignRight);
    InstallKeyFilter(e, KeyFilterKind::Numeric);
    SelectAllOnFocus(e);
    // Sends the box's focus changes through eventFilter, which is what stores the header.
    e->installEventFilter(this);
    headerBoxes[h.index] = e;
    top->addWidget(e, 1, column++);
  }
  reportButton = new QPushButton(QStringLiteral("Tally Report"), this);
  reportButton->setObjectName(QStringLiteral("SSCommand1"));
  reportButton->setToolTip(QStringLiteral("Prints a Tally-book ready report that can be cut and pasted."));
  // After the loop, column is one past the last box, so the button lands to the right of the
  // boxes.
  top->addWidget(reportButton, 1, column);
  layout->addLayout(top);
  hintLabel = new QLabel(QStringLiteral("Start a tally by putting in the heading data. Then put in a starting joint "
                                        "number. From then on all you need to do is put data in the MD column."),
                         this);
  hintLabel->setObjectName(QStringLiteral("Label1"));
  hintLabel->setWordWrap(true);
  layout->addWidget(hintLabel);
  jointGrid = new grid::DataGrid(this);
  jointGrid->setObjectName(QStringLiteral("TDBGrid1"));
  jointGrid->setCaption(QStringLiteral("Pipe Tally"));
  jointGrid->setHeaderLines(2);
  jointGrid->setAllowAddNew(true);
  jointGrid->setAllowDelete(true);
  layout->addWidget(jointGrid, 1);

  // Load: the header (added the first time), the joints, the grid.
  TranslateForm(this);
  CentreOnScreen(this);
  try {
    // A database error here is shown and construction goes on, so the grid and its handlers below
    // are still set up.
    tally_.open(db::Open(session().context.JobDatabasePath), session().context.CurrentJobID);
    for (QLineEdit* e : headerBoxes) {
      const QVariant v = tally_.headerValue(e->property("field").toString());
      // A field that was never filled shows as an empty box, not as 0.
      e->setText(v.isNull() ? QString() : NumberText(Val(v)));
    }
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle());
  }

  // The grid edits the tally's own table, so both work on the same rows and no copying back is
  // needed.
  jointGrid->setDataSource(&tally_.table());
  // These names repeat the memory table's fields in the same order, which lets the
  // PipeTally::Column values serve as grid column numbers too.
  jointGrid->setColumns({QStringLiteral("pipecnt"), QStringLiteral("pipeflag"), QStringLiteral("MD"),
                         QStringLiteral("Total Pipe Length"), QStringLiteral("BHA Depth"),
                         QStringLiteral("Kelly Down Depth"), QStringLiteral("Sensor Depth")});
  const char* captions[PipeTally::kColumns] = {
      "Joint #", "Used?", "Length", "Total Pipe\nLength", "BHA Depth", "Kelly Down\nDepth", "Sensor Depth"};
  for (int i = 0; i < PipeTally::kColumns; ++i) {
    grid::Column* c = jointGrid->column(i);
    c->setCaption(QString::fromLatin1(captions[i]));
    c->setWidthTwips(1500);
    if (i >= PipeTally::Length) {
      c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      c->setNumberFormat(QStringLiteral("0.00"));
    }
    // The derived columns are locked because ComputeTally overwrites them.
    if (i >= PipeTally::TotalLength) c->setLocked(true);
  }
  jointGrid->column(PipeTally::Used)->setStyle(grid::ColumnStyle::CheckBox);
  // The joint numbers and lengths take numbers: their cells read what is typed or pasted as
  // every number box does. The other cells' keys and Enter pass the numeric filter; shortcuts
  // (Ctrl+V, Ctrl+C) are editing, not typing.
  for (int c : {PipeTally::Joint, PipeTally::Length}) jointGrid->column(c)->setKeyFilter(grid::KeyFilter::Numeric());
  // Enter is filtered in every column. Keys from 32 up are filtered here just where the column has
  // no filter of its own, so typing in the joint and length columns is not filtered twice. Other
  // codes below 32 pass untouched.
  jointGrid->events.keyPress = [this](int& key) {
    const grid::Column* c = jointGrid->column(jointGrid->col());
    if (key == 13 || (key >= 32 && !(c && c->keyFilter().isSet()))) NumericKeyPress(key);
  };
  // Changing the first row's joint number renumbers the rows below it; changing a later one leaves
  // the others alone.
  jointGrid->events.afterColUpdate = [this](int column) {
    if (column == PipeTally::Joint && jointGrid->row() == 0) tally_.Renumber(jointGrid->cell(PipeTally::Joint));
  };
  // A new row starts with the next joint number and marked as used, with the cursor on the length,
  // the one value left to type.
  jointGrid->events.onAddNew = [this] {
    jointGrid->setCell(PipeTally::Joint, tally_.NextJoint());
    jointGrid->setCell(PipeTally::Used, -1);
    jointGrid->setCol(PipeTally::Length);
  };
  // Arriving in the used or length column recomputes the depths. That includes moving down the
  // length column, so a length just entered shows in the totals as the user goes on.
  jointGrid->events.rowColChange = [this](int, int) {
    const int c = jointGrid->col();
    if (c == PipeTally::Used || c == PipeTally::Length) tally_.ComputeTally();
  };
  connect(reportButton, &QPushButton::clicked, this, [this] { showTallyReport(); });
}

PipeTallyWindow::~PipeTallyWindow() = default;

// The header is stored before the box handles the focus event itself; passing the event to the
// base class lets that handling follow.
bool PipeTallyWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut)
    for (int i = 0; i < 4; ++i)
      if (watched == headerBoxes[i]) headerLostFocus(i);
  return QDialog::eventFilter(watched, event);
}

void PipeTallyWindow::headerLostFocus(int index) {
  QLineEdit* box = headerBoxes[index];
  const QString field = box->property("field").toString();
  try {
    QVariant value;
    QString refusal;
    if (!ReadFilteredText(KeyFilterKind::Numeric, box->text(), BoxCaption(box), &value, &refusal)) {
      // Refused: the stored value stays, and the box shows it again.
      platform::MsgBox(refusal, platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
      const QVariant stored = tally_.headerValue(field);
      box->setText(stored.isNull() ? QString() : NumberText(Val(stored)));
      return;
    }
    // Storing must come before computing, because ComputeTally takes the header from the database
    // and not from the boxes.
    tally_.setHeaderValue(field, value);
    tally_.ComputeTally();
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle());
  }
}

// Commits the open cell before its row, so that the row goes in with the text just typed. Returns
// false as soon as either is refused, and true when nothing is open.
bool PipeTallyWindow::commitGrid() {
  if (jointGrid->isEditing() && !jointGrid->commitCell()) return false;
  if (jointGrid->hasPendingRow() && !jointGrid->commitRow()) return false;
  return true;
}

// Turns a database error into a message and false, so that callers can stop without handling
// exceptions.
bool PipeTallyWindow::writeTally() {
  try {
    tally_.WRitetoDB();
    return true;
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle(),
                      QStringLiteral("The pipe tally could not be saved:\n%1"));
    return false;
  }
}

void PipeTallyWindow::showTallyReport() {
  commitGrid();
  // RunReport is handed no rows, so the tally has to be stored first. A failed write ends here,
  // before beforeReport prepares the viewer.
  if (!writeTally()) return;
  if (beforeReport) beforeReport();
  QString reportTime;
  RunReport(rptToViewer, rptPipeTally, reportTime);
}

// QDialog brings accept, reject, Escape and the close box through done, which makes this the one
// place where closing can be held back.
void PipeTallyWindow::done(int result) {
  // The tally is kept: a grid edit that cannot be saved, or a database that refuses the rows,
  // keeps the window open.
  if (!commitGrid() || !writeTally()) return;
  QDialog::done(result);
}

}  // namespace kelvane::jobs
