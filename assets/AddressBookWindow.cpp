/*
 * Edits the address book through boxes bound to the data source that AddressBook owns.
 * buildControls makes one box per row of kFields, load opens the book, and the source's signals
 * keep the navigator caption current. Typed text waits in the boxes until storeBoxes hands it to
 * the binder, so navigate, addAddress and done call that first and stop if it fails. PickAddress
 * and EditAddresses run the window modally: the first returns an address ID, the second has its
 * opener enabled again on closing.
 */
#include "assets/AddressBookWindow.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/session/Session.h"
#include "core/translate/Translation.h"
#include "platform/Dialogs.h"
#include "ui/grid/FieldBinder.h"
#include "ui/grid/GridTypes.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/KeyFilters.h"
#include "ui/window/Texture.h"

namespace kelvane::assets {

namespace {

// One line of the form: its caption, the column it edits, and whether the box spans two grid
// columns instead of one.
struct AddressField {
  const char* label;
  const char* field;
  bool wide;
};

// In screen order.
const AddressField kFields[] = {
    {"AddrID", "ID", false},
    {"Name:", "Name", true},
    {"Address1:", "Address1", true},
    {"Address2:", "Address2", true},
    {"City:", "City", false},
    {"State/Province:", "State", false},
    {"Postal Code:", "Zip_Code", false},
    {"Country", "Country", false},
    {"Phone", "Phone", false},
    {"Contact Name:", "Contactname", true},
};

// A twip is 1/1440 inch, so 60 twips are 1/24 inch, or 4 pixels at 96 dpi.
constexpr int kRowGapTwips = 60;

}  // namespace

AddressBookWindow::AddressBookWindow(QWidget* parent, Mode mode) : QDialog(parent), mode_(mode) {
  setObjectName(QStringLiteral("Form16"));
  setWindowTitle(QStringLiteral("Addresses"));
  buildControls();
}

AddressBookWindow::~AddressBookWindow() = default;

void AddressBookWindow::buildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 12);
  auto* form = new QGridLayout;
  form->setHorizontalSpacing(8);
  form->setVerticalSpacing(grid::TwipsToPixels(kRowGapTwips, this));
  // The binder works on the book's own source, so the boxes and AddressBook share one current row
  // and one pending edit.
  binder_ = new grid::FieldBinder(book_.source(), this);
  int row = 0;
  int index = 0;
  for (const AddressField& f : kFields) {
    auto* label = new QLabel(QString::fromUtf8(f.label), this);
    label->setObjectName(QStringLiteral("Label1(%1)").arg(index));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Light on the dark basalt background.
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(lp);
    auto* edit = new QLineEdit(this);
    // Label and box share the index, which is the position in kFields: Name is second, so its box
    // is Text1(1).
    edit->setObjectName(QStringLiteral("Text1(%1)").arg(index));
    const QString field = QString::fromUtf8(f.field);
    if (field == QLatin1String("ID")) {
      // The ID is the key moveToId and currentId go by, so it can be read but not typed over or
      // reached with Tab.
      edit->setReadOnly(true);
      edit->setFocusPolicy(Qt::NoFocus);
    }
    SelectAllOnFocus(edit);
    form->addWidget(label, row, 0);
    form->addWidget(edit, row, 1, 1, f.wide ? 2 : 1);
    binder_->bind(edit, field);
    boxes_ << qMakePair(field, edit);
    ++row;
    ++index;
  }
  form->setColumnStretch(1, 1);
  form->setColumnStretch(2, 1);
  outer->addLayout(form);
  outer->addStretch(1);

  // The record navigator.
  auto* nav = new QHBoxLayout;
  nav->setSpacing(2);
  auto navButton = [this, nav](const QString& text, const QString& tip, const QString& name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setToolTip(tip);
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter could
    // press a navigator button instead of OK.
    b->setAutoDefault(false);
    b->setFixedWidth(grid::TwipsToPixels(450, this));
    nav->addWidget(b);
    return b;
  };
  QPushButton* first = navButton(QStringLiteral("|<"), QStringLiteral("First address"), QStringLiteral("cmdFirst"));
  QPushButton* prev = navButton(QStringLiteral("<"), QStringLiteral("Previous address"), QStringLiteral("cmdPrevious"));
  navigatorCaption_ = new QLabel(this);
  navigatorCaption_->setObjectName(QStringLiteral("NavigatorCaption"));
  navigatorCaption_->setAlignment(Qt::AlignCenter);
  navigatorCaption_->setFrameShape(QFrame::Panel);
  navigatorCaption_->setFrameShadow(QFrame::Sunken);
  navigatorCaption_->setAutoFillBackground(true);
  navigatorCaption_->setMinimumWidth(grid::TwipsToPixels(2200, this));
  nav->addWidget(navigatorCaption_, 1);
  QPushButton* next = navButton(QStringLiteral(">"), QStringLiteral("Next address"), QStringLiteral("cmdNext"));
  QPushButton* last = navButton(QStringLiteral(">|"), QStringLiteral("Last address"), QStringLiteral("cmdLast"));
  QPushButton* add = navButton(QStringLiteral("+"), QStringLiteral("Add an address"), QStringLiteral("cmdAdd"));
  connect(first, &QPushButton::clicked, this, [this] { navigate(AddressBook::Move::First); });
  connect(prev, &QPushButton::clicked, this, [this] { navigate(AddressBook::Move::Previous); });
  connect(next, &QPushButton::clicked, this, [this] { navigate(AddressBook::Move::Next); });
  connect(last, &QPushButton::clicked, this, [this] { navigate(AddressBook::Move::Last); });
  connect(add, &QPushButton::clicked, this, [this] { addAddress(); });

  auto* bottom = new QHBoxLayout;
  bottom->addLayout(nav, 1);
  bottom->addSpacing(24);
  ok_ = new QPushButton(QStringLiteral("&OK"), this);
  ok_->setObjectName(QStringLiteral("Command1"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] { acceptChoice(); });
  bottom->addWidget(ok_);
  outer->addLayout(bottom);

  // The caption follows the source's signals and not just the buttons, so it also changes when the
  // first stored box starts an edit or an opener moves the list.
  connect(book_.source(), &data::DataSource::repositioned, this, [this] { updateNavigator(); });
  connect(book_.source(), &data::DataSource::rowsReset, this, [this] { updateNavigator(); });
  connect(book_.source(), &data::DataSource::editModeChanged, this, [this] { updateNavigator(); });
  resize(grid::TwipsToPixels(7800, this), grid::TwipsToPixels(6000, this));
}

bool AddressBookWindow::load() {
  TranslateForm(this);
  QString error;
  const bool ok = book_.open(session().context.JobDatabasePath, &error);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  // Runs after a failed open too, so that caption and boxes match the source before the message
  // appears.
  showCurrent();
  if (!ok) platform::MsgBox(error, platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
  return ok;
}

void AddressBookWindow::showCurrent() {
  binder_->load();
  // From here on a modified box means text typed since the row was shown, which is what storeBoxes
  // looks for.
  for (const auto& b : boxes_) b.second->setModified(false);
  updateNavigator();
}

void AddressBookWindow::updateNavigator() {
  if (!navigatorCaption_) return;
  const data::DataSource* s = book_.source();
  QString text;
  if (s->editMode() == data::EditMode::Add) text = QStringLiteral("New address");
  else if (s->hasCurrent()) text = QStringLiteral("Address %1 of %2").arg(s->position() + 1).arg(s->recordCount());
  else text = QStringLiteral("No addresses");
  navigatorCaption_->setText(text);
  // The book counts a new address as current, so its boxes can be filled in before it has been
  // saved. With no address at all they are disabled; the ID box is left out because it is
  // read-only anyway.
  const bool editable = book_.hasCurrent();
  for (const auto& b : boxes_)
    if (b.first != QLatin1String("ID")) b.second->setEnabled(editable);
}

// Finds a box by its column name in either case; nullptr when the form has no such column.
QLineEdit* AddressBookWindow::box(const QString& field) const {
  for (const auto& b : boxes_)
    if (b.first.compare(field, Qt::CaseInsensitive) == 0) return b.second;
  return nullptr;
}

bool AddressBookWindow::storeBoxes() {
  // Storing the first box starts the row's edit, which shows the row again in every box: what
  // the other boxes hold is taken first.
  QList<QPair<QLineEdit*, QString>> typed;
  for (const auto& b : boxes_)
    if (b.second->isModified()) typed << qMakePair(b.second, b.second->text());
  for (const auto& t : typed) {
    // With Name and City both typed, storing Name puts the old City back in its box; the typed one
    // is restored here before it is stored.
    if (t.first->text() != t.second) t.first->setText(t.second);
    // A refused value ends the loop with its box still marked as modified, and the caller gives up
    // its move, add or close.
    if (!binder_->store(t.first)) return false;
    t.first->setModified(false);
  }
  return true;
}

void AddressBookWindow::navigate(AddressBook::Move move) {
  if (!storeBoxes()) return;
  QString error;
  if (!book_.move(move, &error)) {
    // An empty error means the end of the book or an empty one; otherwise the book's own reason is
    // shown.
    platform::MsgBox(error.isEmpty() ? kNoMoreRecords : error, platform::Buttons::OK, platform::Icon::None,
                     windowTitle(), 1, this);
  }
  // Also runs after a failed move, so the boxes show whichever address is current now, such as a
  // new one that Next has just saved.
  showCurrent();
}

void AddressBookWindow::addAddress() {
  // Typed text must reach the current row before addNew leaves it, or it would be lost when the
  // boxes are loaded again.
  if (!storeBoxes()) return;
  QString error;
  if (!book_.addNew(&error))
    platform::MsgBox(error, platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
  showCurrent();
  if (QLineEdit* name = box(QStringLiteral("Name"))) name->setFocus();
}

void AddressBookWindow::acceptChoice() { accept(); }

void AddressBookWindow::setOpener(QWidget* opener, std::function<void()> afterClose) {
  opener_ = opener;
  afterClose_ = std::move(afterClose);
}

// OK arrives here through accept, Escape and the title bar's close button through reject, so each
// of them saves. Returning without calling QDialog::done keeps the window open.
void AddressBookWindow::done(int result) {
  // What was typed is saved before the window goes; an address the database refuses keeps
  // the window open with the reason, rather than vanishing with the window.
  QString error;
  if (!storeBoxes()) return;
  if (!book_.save(&error)) {
    platform::MsgBox(error + QStringLiteral("\n\nThe address was not saved: correct it and close the window again."),
                     platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    return;
  }
  // Read once the save has succeeded, so the opener gets the text as stored. Closing with Escape
  // fills these in as well.
  if (mode_ == Mode::Picking) {
    companyName_ = book_.companyName();
    addressString_ = book_.addressString();
  }
  QDialog::done(result);
  if (mode_ == Mode::Editing) {
    // The pointer is a QPointer and turns null if the opener has been destroyed meanwhile. The
    // opener is enabled before the callback runs.
    if (opener_) opener_->setEnabled(true);
    if (afterClose_) afterClose_();
  }
}

void AddressBookWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Tried at each resize until SetupTexture reports success, then not again.
  if (!textured_) textured_ = SetupTexture(this, kBasaltTexture);
}

// ---- openers ------------------------------------------------------------------------------

qint64 PickAddress(QWidget* parent, qint64 rowId) {
  AddressBookWindow book(parent, AddressBookWindow::Mode::Picking);
  if (!book.load()) return rowId;
  // An ID the book does not have ends the call before the window is shown, and the caller keeps
  // its rowId.
  if (!book.book().moveToId(rowId)) return rowId;
  book.showCurrent();
  book.setWindowModality(Qt::ApplicationModal);
  book.exec();
  const qint64 id = book.book().currentId();
  // The dialog's result is not looked at: however it was closed, the address then current is the
  // choice. currentId gives 0 when there is none, and rowId stands.
  return id > 0 ? id : rowId;
}

void EditAddresses(QWidget* ticket, const std::function<void()>& requery) {
  // Not a child of the ticket: disabling the ticket would disable the book as well.
  AddressBookWindow book(nullptr);
  book.load();
  // Set before exec, since done uses both while exec is still running.
  book.setOpener(ticket, requery);
  // done enables it again, so a refused save leaves the ticket disabled for as long as the book
  // stays open.
  if (ticket) ticket->setEnabled(false);
  book.setWindowModality(Qt::ApplicationModal);
  book.exec();
}

}  // namespace kelvane::assets
