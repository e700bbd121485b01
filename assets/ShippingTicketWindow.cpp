/*
 * Lets the user write a job's shipping tickets: who sends, who receives and which tools go along.
 * An opener puts its job and owner into a shared hand-over record, load copies them and runs the
 * ticket query, and showTicket then brings the boxes, the pickers and the tool lines in step with
 * the current ticket. What is typed stays in the boxes until saveTicket stores it, so moving to
 * another ticket, printing, adding a ticket, moving tools and closing all call it first and stop
 * if it fails. Tools change sides directly in the database, after which both tool lists are
 * queried again.
 */
#include "assets/ShippingTicketWindow.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "assets/AddressBookWindow.h"
#include "assets/reports/AssetReports.h"
#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/FieldBinder.h"
#include "ui/grid/GridLayoutFile.h"
#include "ui/report/engine/Report.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/DatabaseError.h"
#include "ui/window/FieldFocus.h"
#include "ui/window/Placement.h"
#include "ui/window/Texture.h"

namespace kelvane::assets {

namespace {

const QString kCaption = QStringLiteral("Shipping Ticket");
const QString kAddressCaption = QStringLiteral("Shipping Ticket - Double Click to Add new Addresses");
const QString kToolGridFile = QStringLiteral("toolgrid.grd");
const QString kSentGridFile = QStringLiteral("shipsent.grd");
constexpr int kCommentLength = 500;

// These are field names of the ticket row, not captions, so the colon and the apostrophe belong to
// them. Index 0 is the sender's field and index 1 the receiver's.
const char* const kPersonField[] = {"Sender's name:", "Contact:"};

// Drops the date box's calendar down under it, as a click on its arrow does.
void OpenCalendar(QDateEdit* box) {
  QCalendarWidget* calendar = box->calendarWidget();
  // Qt returns no calendar widget when the date box has its calendar popup switched off.
  if (!calendar) return;
  calendar->setSelectedDate(box->date());
  // The calendar sits inside a popup window of its own, and that window is what has to be moved
  // and shown. The point (0, height) is the lower left corner of the date box.
  QWidget* popup = calendar->window();
  popup->move(box->mapToGlobal(QPoint(0, box->height())));
  popup->show();
}

}  // namespace

// One record for the whole process, created at the first call. It keeps the last opener's values
// until the next opener overwrites them, so load takes copies.
ShippingHandOver& shippingHandOver() {
  static ShippingHandOver handOver;
  return handOver;
}

// Collects the rows that are selected across their full width. A row can turn up in several
// selection ranges, so duplicates are dropped, and indexes past the last record are ignored: a
// range of rows 2 to 4 over 4 records gives 2 and 3. The result follows the order of the ranges,
// not of the grid, so callers that need grid order must sort it.
QVector<int> SelectedGridRows(const grid::DataGrid& grid) {
  QVector<int> rows;
  const QItemSelectionModel* model = grid.view()->selectionModel();
  for (const QItemSelectionRange& range : model->selection())
    for (int r = range.top(); r <= range.bottom(); ++r)
      if (r < grid.recordCount() && !rows.contains(r) && model->isRowSelected(r, QModelIndex())) rows << r;
  return rows;
}

// The data sources are made in the initialiser list because buildControls hands their pointers to
// the binder and the grids.
ShippingTicketWindow::ShippingTicketWindow(Opener opener, QWidget* parent)
    : QDialog(parent),
      opener_(opener),
      tickets_(std::make_unique<data::DataSource>()),
      onSiteRows_(std::make_unique<data::DataSource>()),
      lines_(std::make_unique<data::DataSource>()) {
  setObjectName(QStringLiteral("Form17"));
  setWindowTitle(kCaption);
  buildControls();
  resize(grid::TwipsToPixels(13500, this), grid::TwipsToPixels(8600, this));
}

// The grids show rows of onSiteRows_ and lines_, and as child widgets they would otherwise be
// deleted only after those members. Deleting them here keeps the sources alive for as long as a
// grid uses them.
ShippingTicketWindow::~ShippingTicketWindow() {
  delete onSite_;
  delete toSend_;
  onSite_ = toSend_ = nullptr;
}

// Builds the same box for either party and keeps its controls in that side's SideControls. binder_
// must exist already, since the five lines are bound to ticket fields here.
QWidget* ShippingTicketWindow::buildSide(Side side, QWidget* parent) {
  SideControls& c = controls(side);
  const bool sender = side == Side::Sender;
  auto* box = new QGroupBox(parent);
  box->setObjectName(sender ? QStringLiteral("FrameFrom") : QStringLiteral("FrameTo"));
  auto* g = new QGridLayout(box);
  c.addresses = new QRadioButton(QStringLiteral("Addresses"), box);
  c.jobs = new QRadioButton(QStringLiteral("Jobs"), box);
  // The numbers in the object names run the other way round on the two sides: Addresses is 0 for
  // the sender but 1 for the receiver. They follow the order in which the buttons are laid out
  // below.
  c.addresses->setObjectName(sender ? QStringLiteral("Option1_0") : QStringLiteral("Option2_1"));
  c.jobs->setObjectName(sender ? QStringLiteral("Option1_1") : QStringLiteral("Option2_0"));
  // Checked before the toggled handlers are connected, so setPartyKind does not run on a box that
  // is only half built.
  c.jobs->setChecked(true);
  auto* kinds = new QHBoxLayout;
  if (sender) {
    kinds->addWidget(c.addresses);
    kinds->addWidget(c.jobs);
  } else {
    kinds->addWidget(c.jobs);
    kinds->addWidget(c.addresses);
  }
  kinds->addStretch();
  g->addLayout(kinds, 0, 0, 1, 2);
  c.jobPicker = new QComboBox(box);
  c.addressPicker = new QComboBox(box);
  c.jobPicker->setObjectName(sender ? QStringLiteral("SSDBCombo1_0") : QStringLiteral("SSDBCombo1_2"));
  c.addressPicker->setObjectName(sender ? QStringLiteral("SSDBCombo1_1") : QStringLiteral("SSDBCombo1_3"));
  c.jobPicker->setToolTip(sender ? QStringLiteral("Location shipment originates")
                                 : QStringLiteral("Location to where the shipment will go"));
  c.addressPicker->setToolTip(sender ? QStringLiteral("Double Click to Add new Addresses")
                                     : QStringLiteral("Double Click to Add Address to Lookup"));
  for (QComboBox* p : {c.jobPicker, c.addressPicker}) {
    p->setEditable(true);
    // A typed name stays as free text in the box and is not added to the list.
    p->setInsertPolicy(QComboBox::NoInsert);
    p->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = p->font();
    f.setPointSize(10);
    p->setFont(f);
    p->installEventFilter(this);
    // In an editable combo box the inner line edit receives mouse and focus events of its own, so
    // the filter is needed on both. eventFilter maps either one back to the combo.
    p->lineEdit()->installEventFilter(this);
  }
  // Matches the Jobs button checked above. From here on setPartyKind keeps the button and the
  // visible picker in step.
  c.addressPicker->hide();
  g->addWidget(new QLabel(sender ? QStringLiteral("From:") : QStringLiteral("Ship To:"), box), 1, 0);
  // Both pickers take the same place; one is shown at a time.
  g->addWidget(c.jobPicker, 1, 1);
  g->addWidget(c.addressPicker, 1, 1);
  const QStringList fields = PartyFields(side);
  const QStringList captions = PartyLineCaptions(PartyKind::Jobs);
  // The first entry of PartyFields is the party's name, which the picker shows, so line i takes
  // entry i + 1: the first box is bound to fields[1] and the fourth to fields[4]. The fifth box is
  // the person and takes its field from kPersonField.
  for (int i = 0; i < 5; ++i) {
    auto* label =
        new QLabel(i < 4 ? captions[i] : (sender ? QStringLiteral("Sender:") : QStringLiteral("Contact:")), box);
    label->setObjectName((sender ? QStringLiteral("lblFrom") : QStringLiteral("lblTo")) + QString::number(i + 1));
    auto* line = new QLineEdit(box);
    line->setObjectName((sender ? QStringLiteral("txtFrom") : QStringLiteral("txtTo")) + QString::number(i + 1));
    c.labels[i] = label;
    c.lines[i] = line;
    g->addWidget(label, 2 + i, 0);
    g->addWidget(line, 2 + i, 1);
    binder_->bind(line, i < 4 ? fields[i + 1] : QString::fromUtf8(kPersonField[sender ? 0 : 1]));
  }
  // Switching kinds fires toggled on both buttons, once for on and once for off. Handling only the
  // on side makes one switch out of it.
  connect(c.jobs, &QRadioButton::toggled, this, [this, side](bool on) {
    if (on) setPartyKind(side, PartyKind::Jobs);
  });
  connect(c.addresses, &QRadioButton::toggled, this, [this, side](bool on) {
    if (on) setPartyKind(side, PartyKind::Addresses);
  });
  // activated fires for a choice by the user, not for changes made in code, so the text that
  // showTicket and the fill methods put into a picker never counts as a pick.
  connect(c.jobPicker, &QComboBox::activated, this,
          [this, side, picker = c.jobPicker] { pickJob(side, picker->currentText()); });
  connect(c.addressPicker, &QComboBox::activated, this,
          [this, side, picker = c.addressPicker] { pickAddress(side, picker->currentData().toLongLong()); });
  return box;
}

void ShippingTicketWindow::buildControls() {
  // The binder comes first because buildSide uses it.
  binder_ = new grid::FieldBinder(tickets_.get(), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);

  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("Shipping #:"), this));
  number_ = new QLineEdit(this);
  number_->setObjectName(QStringLiteral("txtReturnNumber"));
  number_->setReadOnly(true);
  number_->setToolTip(QStringLiteral("Unique Shipping Number for Job"));
  number_->setMaximumWidth(grid::TwipsToPixels(1200, this));
  head->addWidget(number_);
  date_ = new QDateEdit(this);
  date_->setObjectName(QStringLiteral("TDBDate1"));
  date_->setDisplayFormat(kTicketDateFormat);
  date_->setCalendarPopup(true);
  // The latest date allowed is the last day of next year: opened on any day of 2030, the box
  // accepts dates up to 31 December 2031.
  date_->setMaximumDate(QDate(QDate::currentDate().year() + 1, 12, 31));
  head->addWidget(date_);
  head->addStretch();
  auto* newTicket = new QPushButton(QStringLiteral("&New Ticket"), this);
  newTicket->setObjectName(QStringLiteral("cmdNewTicket"));
  newTicket->setToolTip(
      QStringLiteral("After Selecting this option use the date tool at left to select a new shipping date."));
  auto* print = new QPushButton(QStringLiteral("&Print Ticket"), this);
  print->setObjectName(QStringLiteral("cmdPrint"));
  auto* addAddress = new QPushButton(QStringLiteral("Address..."), this);
  addAddress->setObjectName(QStringLiteral("cmdAddAddress"));
  addAddress->setToolTip(QStringLiteral("ADD a new Address to the Lookup"));
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("cmdClose"));
  for (QPushButton* b : {newTicket, print, addAddress, close}) head->addWidget(b);
  layout->addLayout(head);

  auto* sides = new QHBoxLayout;
  sides->addWidget(buildSide(Side::Sender, this), 1);
  sides->addWidget(buildSide(Side::Receiver, this), 1);
  layout->addLayout(sides);

  layout->addWidget(new QLabel(QStringLiteral("Comment"), this));
  comments_ = new QPlainTextEdit(this);
  comments_->setObjectName(QStringLiteral("txtComments"));
  comments_->setToolTip(QStringLiteral("Comment to attach to shipping ticket."));
  comments_->setTabChangesFocus(true);  // Tab goes on, as from the ticket's other boxes
  comments_->setMaximumHeight(grid::TwipsToPixels(800, this));
  layout->addWidget(comments_);

  auto* nav = new QHBoxLayout;
  const char* navNames[] = {"|<", "<", ">", ">|"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(navNames[i]), this);
    b->setObjectName(QStringLiteral("TicketMove%1").arg(i));
    b->setMaximumWidth(grid::TwipsToPixels(500, this));
    nav->addWidget(b);
    // The button's position is cast straight to Move, so the enum's values must stay in the order
    // of the buttons: first, previous, next, last.
    connect(b, &QPushButton::clicked, this, [this, i] { navigate(static_cast<Move>(i)); });
  }
  navCaption_ = new QLabel(this);
  navCaption_->setObjectName(QStringLiteral("TicketNavigator"));
  navCaption_->setFrameShape(QFrame::Panel);
  navCaption_->setFrameShadow(QFrame::Sunken);
  nav->addWidget(navCaption_, 1);
  layout->addLayout(nav);

  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("TOOLS TO SEND"), this));
  toSend_ = new grid::DataGrid(this);
  toSend_->setObjectName(QStringLiteral("SSDBGrid4_3"));
  toSend_->setDataSource(lines_.get());
  toSend_->setColumns({QStringLiteral("JOB  ID"), QStringLiteral("RETURN #"), QStringLiteral("Date Returned"),
                       QStringLiteral("TOOL GROUP"), QStringLiteral("SERIAL #")});
  // The job, number and date are the ticket's own: narrow enough that the tool group and
  // serial number of each line are in view without scrolling.
  toSend_->setHeaderLines(2);
  const int sentWidths[] = {850, 850, 1250, 1250, 1250};
  const char* const sentCaptions[] = {"JOB  ID", "RETURN\n#", "Date\nReturned", "TOOL\nGROUP", "SERIAL #"};
  for (int i = 0; i < 5; ++i) {
    toSend_->column(i)->setWidthTwips(sentWidths[i]);
    toSend_->column(i)->setCaption(QString::fromLatin1(sentCaptions[i]));
  }
  left->addWidget(toSend_, 1);
  auto* arrows = new QVBoxLayout;
  arrows->addStretch();
  auto* onto = new QPushButton(QStringLiteral("<<"), this);
  onto->setObjectName(QStringLiteral("SSCommand4_0"));
  auto* off = new QPushButton(QStringLiteral(">>"), this);
  off->setObjectName(QStringLiteral("SSCommand4_1"));
  arrows->addWidget(onto);
  arrows->addWidget(off);
  arrows->addStretch();
  auto* right = new QVBoxLayout;
  onSiteCaption_ = new QLabel(QStringLiteral("TOOLS ON SITE"), this);
  onSiteCaption_->setObjectName(QStringLiteral("lblToolsOnSite"));
  right->addWidget(onSiteCaption_);
  onSite_ = new grid::DataGrid(this);
  onSite_->setObjectName(QStringLiteral("SSDBGrid4_0"));
  onSite_->setDataSource(onSiteRows_.get());
  onSite_->setColumns({QStringLiteral("Tool Group"), QStringLiteral("Serial Number"), QStringLiteral("Description")});
  right->addWidget(onSite_, 1);
  // Both grids are read-only. Tools change lists through the arrow buttons, which write to the
  // database and then query again.
  for (grid::DataGrid* g : {onSite_, toSend_}) {
    g->setAllowAddNew(false);
    g->setAllowUpdate(false);
    g->setAllowDelete(false);
    g->setFontSize(10);
  }
  lists->addLayout(left, 1);
  lists->addLayout(arrows);
  lists->addLayout(right, 1);
  layout->addLayout(lists, 1);

  binder_->bind(number_, QStringLiteral("RETURN #"));
  binder_->bind(date_, QStringLiteral("Date Returned"));
  binder_->bind(comments_, QStringLiteral("Comments"));
  connect(comments_, &QPlainTextEdit::textChanged, this, [this] {
    // The comment holds at most 500 characters.
    const QString text = comments_->toPlainText();
    // Setting the text fires textChanged once more. That second call finds exactly 500 characters,
    // which is not over the limit, so it ends there; a text of 501 loses its last character.
    if (text.size() > kCommentLength) comments_->setPlainText(text.left(kCommentLength));
  });
  for (QWidget* w : std::initializer_list<QWidget*>{number_, date_}) w->installEventFilter(this);

  connect(newTicket, &QPushButton::clicked, this, [this] { ADDASHIPPINGTICKET(); });
  connect(print, &QPushButton::clicked, this, [this] { PrintTicket(); });
  connect(addAddress, &QPushButton::clicked, this, [this] { AddAddress(); });
  connect(close, &QPushButton::clicked, this, [this] { UnloadForm(); });
  connect(onto, &QPushButton::clicked, this, [this] { moveSelectedOntoTicket(); });
  connect(off, &QPushButton::clicked, this, [this] { moveSelectedOffTicket(); });
  // Both moving to another ticket and reloading the rows end in showTicket. Its showing_ flag
  // absorbs signals that arrive while it is already at work.
  connect(tickets_.get(), &data::DataSource::repositioned, this, [this] { showTicket(); });
  connect(tickets_.get(), &data::DataSource::rowsReset, this, [this] { showTicket(); });
  for (grid::DataGrid* g : {onSite_, toSend_}) {
    // Each grid writes its layout to its own file as soon as it changes, and load reads the same
    // two files back. The file is chosen by object name, so renaming the on-site grid would send
    // its layout to the other file.
    g->events.layoutChanged = [g](grid::LayoutChange) {
      grid::SaveLayout(*g,
                       AppPathFile(g->objectName() == QLatin1String("SSDBGrid4_0") ? kToolGridFile : kSentGridFile));
    };
  }
}

QLineEdit* ShippingTicketWindow::lineBox(Side side, int line) const { return controls(side).lines[line - 1]; }
QLabel* ShippingTicketWindow::lineLabel(Side side, int line) const { return controls(side).labels[line - 1]; }
QComboBox* ShippingTicketWindow::jobPicker(Side side) const { return controls(side).jobPicker; }
QComboBox* ShippingTicketWindow::addressPicker(Side side) const { return controls(side).addressPicker; }

QString ShippingTicketWindow::currentNumber() const { return number_->text().trimmed(); }

void ShippingTicketWindow::message(const QString& text) {
  platform::MsgBox(text, platform::Buttons::OK, platform::Icon::Information, windowTitle(), 1, this);
}

// Returns false when the database or the ticket query fails, after showing the reason, and
// ShowTickets then does not open the window. The hand-over must have been filled before this is
// called.
bool ShippingTicketWindow::load() {
  TranslateForm(this);
  const Session& s = session();
  ticketJob_ = shippingHandOver().TicketJobID;
  owner_ = shippingHandOver().InventoryOwner;
  transferJob_ = shippingHandOver().TransferJobNo;
  const QString path = s.context.JobDatabasePath;
  // All three sources read the same job database, and the first one that cannot be set ends the
  // load.
  for (data::DataSource* d : {tickets_.get(), onSiteRows_.get(), lines_.get()})
    if (!d->setDatabasePath(path)) {
      platform::MsgBox(d->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
      return false;
    }
  onSiteCaption_->setText(ToolsOnSiteCaption(ticketJob_, owner_));
  grid::LoadLayout(*onSite_, AppPathFile(kToolGridFile));
  grid::LoadLayout(*toSend_, AppPathFile(kSentGridFile));
  fillPickers();
  RefreshToolsOnSite();
  const Query q = TicketsSource(ticketJob_);
  tickets_->setRecordSource(q.sql, q.params);
  if (!tickets_->refresh()) {
    platform::MsgBox(tickets_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    return false;
  }
  if (tickets_->recordCount() > 0) tickets_->moveLast();
  // Called outright as well, so that a job without tickets also gets its empty boxes, today's date
  // and an empty line list.
  showTicket();
  CentreOnScreen(this);
  return true;
}

void ShippingTicketWindow::fillPickers() {
  try {
    const QSqlDatabase db = tickets_->database();
    QSqlQuery q = db::Exec(db, QStringLiteral("SELECT [Job ID] FROM [tblJOB] ORDER BY [Job ID]"));
    QStringList jobs;
    while (q.next()) jobs << q.value(0).toString();
    for (Side side : {Side::Sender, Side::Receiver}) {
      QComboBox* p = controls(side).jobPicker;
      // clear() also empties the edit text, so the text is kept and put back. Adding items to an
      // empty combo box selects the first of them, hence the index of -1 before the text is
      // restored; otherwise the first job would appear as the party.
      const QString text = p->currentText();
      p->clear();
      p->addItems(jobs);
      p->setCurrentIndex(-1);
      p->setEditText(text);
    }
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Exclamation, windowTitle());
  }
  fillAddressPickers();
}

void ShippingTicketWindow::fillAddressPickers() {
  try {
    QSqlQuery q =
        db::Exec(tickets_->database(), QStringLiteral("SELECT [ID], [Name] FROM [tbkShipping] ORDER BY [Name]"));
    QList<QPair<QString, qint64>> rows;
    while (q.next()) rows << qMakePair(q.value(1).toString(), q.value(0).toLongLong());
    for (Side side : {Side::Sender, Side::Receiver}) {
      QComboBox* p = controls(side).addressPicker;
      const QString text = p->currentText();
      p->clear();
      for (const auto& r : rows) p->addItem(r.first, r.second);
      p->setCurrentIndex(-1);
      p->setEditText(text);
    }
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Exclamation, windowTitle());
  }
}

// Makes the whole window agree with the current ticket. The order matters: the binder fills the
// number box first, and the query for the tool lines then reads the number from that box.
void ShippingTicketWindow::showTicket() {
  if (showing_) return;
  // Loading the boxes and querying the lines can lead back here through signals. The flag makes
  // such a nested call return at once.
  showing_ = true;
  binder_->load();
  // A row still being added counts as a ticket, although it is not a stored record yet.
  const bool has = tickets_->hasCurrent() || tickets_->editMode() == data::EditMode::Add;
  for (Side side : {Side::Sender, Side::Receiver}) {
    const QString name = has ? tickets_->value(PartyFields(side).first()).toString() : QString();
    controls(side).jobPicker->setEditText(name);
    controls(side).addressPicker->setEditText(name);
  }
  if (!has) date_->setDate(QDate::currentDate());
  const Query q = TicketLinesSource(ticketJob_, currentNumber());
  lines_->setRecordSource(q.sql, q.params);
  if (!lines_->refresh())
    platform::MsgBox(lines_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
  // position() counts from 0, so position 0 of 3 records reads "Ticket 1 of 3".
  navCaption_->setText(
      has ? QStringLiteral("Ticket %1 of %2").arg(tickets_->position() + 1).arg(tickets_->recordCount()) : QString());
  showing_ = false;
}

// True means the caller may go on, which includes having no ticket at all and having nothing to
// write. False means the current ticket could not be stored, and callers must then stay on it. The
// number box and the pickers are not stored here: the number is read-only, and applyParty writes
// the party's name.
bool ShippingTicketWindow::saveTicket() {
  if (!tickets_->hasCurrent() && tickets_->editMode() != data::EditMode::Add) return true;
  for (QWidget* w : std::initializer_list<QWidget*>{date_, comments_})
    if (!binder_->store(w)) return false;
  for (Side side : {Side::Sender, Side::Receiver})
    for (QLineEdit* l : controls(side).lines)
      if (!binder_->store(l)) return false;
  // Storing the boxes left no edit open, so there is nothing to send to the database.
  if (tickets_->editMode() == data::EditMode::None) return true;
  if (!tickets_->update()) {
    platform::MsgBox(tickets_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    return false;
  }
  return true;
}

void ShippingTicketWindow::RefreshToolsOnSite() {
  // The last argument tells the query whether the job window opened the tickets. The query is
  // built anew each time, since tools moved on or off a ticket change its result.
  const Query q = ToolsOnSiteSource(ticketJob_, transferJob_, opener_ == Opener::JobWindow);
  onSiteRows_->setRecordSource(q.sql, q.params);
  if (!onSiteRows_->refresh())
    platform::MsgBox(onSiteRows_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1,
                     this);
}

void ShippingTicketWindow::ADDASHIPPINGTICKET() {
  // The current ticket is saved first because the refresh below reads all rows again, and what was
  // typed would be lost.
  if (!saveTicket()) return;
  QString number;
  try {
    number = CreateTicket(tickets_->database(), ticketJob_, QDate::currentDate(), owner_, transferJob_);
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Exclamation, windowTitle());
    return;
  }
  // An empty number is not a database error, which arrives as an exception. It means the job's
  // number series is used up, and no ticket is shown.
  if (number.isEmpty()) {
    platform::MsgBox(TicketSeriesFullMessage(ticketJob_), platform::Buttons::OK, platform::Icon::Exclamation,
                     windowTitle(), 1, this);
    return;
  }
  tickets_->refresh();
  // After the refresh the new ticket is looked up by its number, so it becomes the current one
  // wherever the query's order puts it.
  tickets_->findFirst(data::Cursor::FieldEquals(QStringLiteral("RETURN #"), number));
  setPartyKind(Side::Sender, PartyKind::Jobs);
  setPartyKind(Side::Receiver, PartyKind::Jobs);
  showTicket();
  RefreshToolsOnSite();
  // The user picks the shipping date next.
  date_->setFocus();
  OpenCalendar(date_);
}

// Makes sure there is a row for a party to go into. ADDASHIPPINGTICKET returns nothing and can end
// early with a message, so success is read from whether a current ticket exists afterwards.
bool ShippingTicketWindow::ensureTicket(bool* created) {
  *created = false;
  if (tickets_->hasCurrent()) return true;
  // Without a ticket a party has nothing to go into: a proper ticket is made first.
  ADDASHIPPINGTICKET();
  *created = tickets_->hasCurrent();
  return *created;
}

// Writes the party into the ticket row and shows the result. The values are only set here, without
// an update, so they wait in the row for the next saveTicket.
void ShippingTicketWindow::applyParty(Side side, const QString& name, const QStringList& lines) {
  const QStringList fields = PartyFields(side);
  tickets_->setValue(fields[0], name);
  // Stops at the shorter of four lines and the list: with two lines only fields[1] and fields[2]
  // are written, and the other fields keep what they had.
  for (int i = 0; i < 4 && i < lines.size(); ++i) tickets_->setValue(fields[i + 1], lines[i]);
  if (side == Side::Sender) {
    // A sender also fixes the ticket's date and job. The date is taken from the box before
    // showTicket loads the boxes from the row again.
    tickets_->setValue(QStringLiteral("Date Returned"), date_->date());
    tickets_->setValue(QStringLiteral("Job ID"), ticketJob_);
  }
  showTicket();
}

// The job arrives as a text of its own, not read from the picker later. That matters when
// ensureTicket makes a new ticket, because showTicket then overwrites the picker's text.
void ShippingTicketWindow::pickJob(Side side, const QString& job) {
  bool created = false;
  // With no ticket and no way to write one, a sender is told to create a ticket first instead of
  // starting an attempt that cannot succeed.
  if (!tickets_->hasCurrent() && side == Side::Sender && !tickets_->canWrite()) {
    message(kCreateTicketFirst);
    return;
  }
  if (!ensureTicket(&created)) return;
  try {
    applyParty(side, job, JobPartyLines(tickets_->database(), job));
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Exclamation, windowTitle());
  }
}

void ShippingTicketWindow::pickAddress(Side side, qint64 addressId) {
  bool created = false;
  if (!ensureTicket(&created)) return;
  QComboBox* picker = controls(side).addressPicker;
  // The name is looked up by ID after ensureTicket, since a new ticket has replaced the picker's
  // text by then. The current text serves only when the ID is not in the list.
  const int at = picker->findData(addressId);
  const QString name = at >= 0 ? picker->itemText(at) : picker->currentText();
  try {
    applyParty(side, name, AddressPartyLines(tickets_->database(), addressId));
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Exclamation, windowTitle());
  }
}

PartyKind ShippingTicketWindow::partyKind(Side side) const {
  return controls(side).addresses->isChecked() ? PartyKind::Addresses : PartyKind::Jobs;
}

// Switches one side between jobs and addresses: button, visible picker and line captions. If the
// button was not checked before, checking it fires toggled, which calls this method again with the
// same arguments. The nested call finds the button already checked, fires nothing more and leaves
// the same state.
void ShippingTicketWindow::setPartyKind(Side side, PartyKind kind) {
  SideControls& c = controls(side);
  const bool addresses = kind == PartyKind::Addresses;
  (addresses ? c.addresses : c.jobs)->setChecked(true);
  c.addressPicker->setVisible(addresses);
  c.jobPicker->setVisible(!addresses);
  const QStringList captions = PartyLineCaptions(kind);
  for (int i = 0; i < 4; ++i) c.labels[i]->setText(captions[i]);
  // Either kind names the person of the fifth line the same: the sender's "Sender:" of the
  // first opening becomes "Contact:" too.
  c.labels[4]->setText(QStringLiteral("Contact:"));
}

// Tool lines are tied to a ticket by its number, so without a number no tool can be moved. Both
// arrows go through this check.
bool ShippingTicketWindow::checkNumberAndDate() {
  if (currentNumber().isEmpty() || !date_->date().isValid()) {
    platform::Beep();
    message(kNumberAndDateFirst);
    return false;
  }
  return true;
}

void ShippingTicketWindow::moveSelectedOntoTicket() { moveSelected(true); }

void ShippingTicketWindow::moveSelectedOffTicket() { moveSelected(false); }

// Moves the selected tools in either direction. It runs in a fixed order: check the ticket, take
// the selection, save the ticket, read each tool's group and serial number, write the move, then
// query both lists again. The keys must be read before the lists are refreshed, because the row
// numbers are valid only for the rows now shown.
void ShippingTicketWindow::moveSelected(bool onto) {
  if (!checkNumberAndDate()) return;
  if (onto && onSiteRows_->recordCount() == 0) {
    message(kNoToolsOnSite);
    return;
  }
  grid::DataGrid* from = onto ? onSite_ : toSend_;
  QVector<int> rows = SelectedGridRows(*from);
  if (rows.isEmpty()) {
    message(SelectionHelp(onto));
    return;
  }
  // A ticket that cannot be saved moves no tools.
  if (!saveTicket()) return;
  // The selection comes in the order of its ranges; sorting passes the tools on in the order of
  // the grid.
  std::sort(rows.begin(), rows.end());
  QList<ToolKey> tools;
  // The two lists come from different queries, which name the same two columns differently.
  const QString groupField = onto ? QStringLiteral("Tool Group") : QStringLiteral("TOOL GROUP");
  const QString serialField = onto ? QStringLiteral("Serial Number") : QStringLiteral("SERIAL #");
  data::DataSource* source = from->dataSource();
  for (int r : rows)
    tools << ToolKey{source->valueAt(r, source->fieldIndex(groupField)).toString(),
                     source->valueAt(r, source->fieldIndex(serialField)).toString()};
  MoveResult result;
  try {
    // Only putting a tool onto the ticket needs the date. Taking it off is settled by job, number
    // and tool.
    result = onto ? MoveOntoTicket(tickets_->database(), ticketJob_, currentNumber(), date_->date(), tools)
                  : MoveOffTicket(tickets_->database(), ticketJob_, currentNumber(), tools);
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Exclamation, windowTitle());
    return;
  }
  lines_->refresh();
  RefreshToolsOnSite();
  // Reported after both lists are up to date, so the user reads the message next to the state that
  // the move has left.
  if (!result.notFound.isEmpty())
    platform::MsgBox(ToolsNotFoundMessage(result.notFound, ticketJob_, onto), platform::Buttons::OK,
                     platform::Icon::Exclamation, windowTitle(), 1, this);
}

void ShippingTicketWindow::navigate(Move move) {
  const int n = tickets_->recordCount();
  if (n == 0) {
    message(kNoMoreRecords);
    return;
  }
  if (!saveTicket()) return;
  // The target is held within 0 and n - 1: with 3 tickets, Next at position 2 gives min(2, 3) and
  // stays at 2, and Previous at 0 stays at 0.
  int to = tickets_->position();
  switch (move) {
    case Move::First: to = 0; break;
    case Move::Previous: to = std::max(0, to - 1); break;
    case Move::Next: to = std::min(n - 1, to + 1); break;
    case Move::Last: to = n - 1; break;
  }
  tickets_->moveTo(to);
  showTicket();
}

void ShippingTicketWindow::PrintTicket() {
  if (!tickets_->hasCurrent()) {
    message(kCreateTicketFirst);
    return;
  }
  // The report is given the job, the number and the two party kinds but none of the boxes'
  // contents, so text still being typed has to be saved before it can be printed.
  if (!saveTicket()) return;
  QString error;
  const auto report =
      RunShippingTicketReport(ticketJob_, currentNumber(), partyKind(Side::Sender), partyKind(Side::Receiver), &error);
  if (!report) {
    platform::MsgBox(error, platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    return;
  }
  ShowInCustomPreview(report, QStringLiteral("FORM17"));
}

void ShippingTicketWindow::AddAddress() {
  // The callback fills the address pickers again, so new addresses can be picked without reopening
  // the window. fillAddressPickers keeps the text already in them.
  EditAddresses(this, [this] { fillAddressPickers(); });
}

// Closing a visible QDialog calls reject, which calls done, so the Close button, Esc and the title
// bar all pass through the save there.
void ShippingTicketWindow::UnloadForm() { close(); }

void ShippingTicketWindow::done(int result) {
  // Returning early leaves the dialog open when the ticket cannot be saved, so the input is not
  // lost.
  if (!saveTicket()) return;
  QDialog::done(result);
}

void ShippingTicketWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Tiled anew at every resize.
  textured_ = SetupTexture(this, kStoneTexture);
}

// Serves the pickers and the two boxes at the top. The filter is installed while the boxes are
// still being built, so it first checks that the controls it needs exist; partyKind would
// otherwise follow a null button.
bool ShippingTicketWindow::eventFilter(QObject* watched, QEvent* event) {
  // Events that arrive while the controls are being made.
  if (!sender_.addressPicker || !receiver_.addressPicker || !receiver_.addresses)
    return QDialog::eventFilter(watched, event);
  // Finds the combo box for an event that reached either the combo or its inner line edit, and
  // gives null when the object belongs to neither of this side's pickers.
  auto pickerOf = [watched](const SideControls& c) -> QComboBox* {
    for (QComboBox* p : {c.jobPicker, c.addressPicker})
      if (watched == p || watched == p->lineEdit()) return p;
    return nullptr;
  };
  QComboBox* picker = pickerOf(sender_);
  if (!picker) picker = pickerOf(receiver_);
  const bool anyAddresses =
      partyKind(Side::Sender) == PartyKind::Addresses || partyKind(Side::Receiver) == PartyKind::Addresses;
  if (picker) {
    const bool isAddress = picker == sender_.addressPicker || picker == receiver_.addressPicker;
    switch (event->type()) {
      case QEvent::FocusIn:
        // The title tells the user about the double-click while an address picker has the focus,
        // and goes back to the plain caption in a job picker.
        setWindowTitle(isAddress ? kAddressCaption : kCaption);
        if (picker->lineEdit() && EntersField(watched, event)) picker->lineEdit()->selectAll();
        break;
      case QEvent::Enter:
        for (QComboBox* p : {sender_.jobPicker, sender_.addressPicker})
          p->setToolTip(anyAddresses ? QStringLiteral("Double clicking here will load Address Input") : QString());
        break;
      case QEvent::MouseButtonDblClick:
        if (isAddress && anyAddresses) {
          AddAddress();
          // The event is consumed, so the line edit does not also handle the double-click and
          // select a word.
          return true;
        }
        break;
      default: break;
    }
  } else if (EntersField(watched, event)) {
    if (auto* line = qobject_cast<QLineEdit*>(watched)) line->selectAll();
  }
  return QDialog::eventFilter(watched, event);
}

namespace {

// Both openers: the hand-over set, the opener disabled while the tickets are shown modally
// over it (the window is no child of the opener, which would disable it as well).
void ShowTickets(ShippingTicketWindow::Opener opener, QWidget* owner, const ShippingHandOver& handOver) {
  // Set before the window exists, because load reads it.
  shippingHandOver() = handOver;
  if (owner) owner->setEnabled(false);
  {
    ShippingTicketWindow window(opener, nullptr);
    // If load fails it has already shown why. The window is then never opened, and control falls
    // through to enabling the opener again.
    if (window.load()) {
      window.setWindowModality(Qt::ApplicationModal);
      if (owner && owner->window()->windowHandle()) {
        // Asking for winId makes Qt create the native window; before that windowHandle() is null.
        // The transient parent keeps the tickets above the opener without making them its child.
        window.winId();
        window.windowHandle()->setTransientParent(owner->window()->windowHandle());
      }
      window.exec();
    }
  }
  // Reached after the inner block has destroyed the window, whether it was shown or not, so the
  // opener does not stay disabled.
  if (owner) owner->setEnabled(true);
}

}  // namespace

void ShowShippingTicketFromAssetList(QWidget* assetList, const QString& owner, const QString& job) {
  // The braces fill ShippingHandOver by position, here and in the job window's opener below.
  // Reordering that struct's fields would silently swap the values load reads by name.
  ShowTickets(ShippingTicketWindow::Opener::AssetList, assetList, {owner, job, owner});
}

void ShowJobShippingTickets(QWidget* jobWindow, const QString& jobId) {
  ShowTickets(ShippingTicketWindow::Opener::JobWindow, jobWindow, {jobId, kMasterInventory, jobId});
}

}  // namespace kelvane::assets
