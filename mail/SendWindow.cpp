/*
 * Builds the mail window by hand, fills it from the address book and the saved sender settings,
 * and passes the user's actions to the form. The form's changed signal comes back to refresh,
 * which redraws the lists, the progress and the buttons. Address entries are held in records_,
 * with row_ marking the one in the edit fields; storeRecord must run before row_ moves on or the
 * window closes, since edits live only in the fields until then. Sending and closing both copy the
 * fields into the form before calling it.
 */
#include "mail/SendWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/settings/Settings.h"
#include "mail/CentreWindow.h"
#include "mail/MailSettings.h"
#include "platform/Dialogs.h"

namespace kelvane::mail {

// The order matters here: the widgets come first, then the loaded data, then the signal
// connections, so filling the fields sets off none of the handlers. The widgets belong to their Qt
// parents and are never deleted by hand.
SendWindow::SendWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Send Mail"));
  auto* layout = new QVBoxLayout(this);
  auto* sender = new QFormLayout;
  txtMailHost = new QLineEdit(this);
  txtMyName = new QLineEdit(this);
  txtMyAddress = new QLineEdit(this);
  txtMailHost->setObjectName(QStringLiteral("txtMailHost"));
  txtMyName->setObjectName(QStringLiteral("txtMyName"));
  txtMyAddress->setObjectName(QStringLiteral("txtMyAddress"));
  sender->addRow(QStringLiteral("Mail Host:"), txtMailHost);
  sender->addRow(QStringLiteral("Your Name:"), txtMyName);
  sender->addRow(QStringLiteral("Your Email Address:"), txtMyAddress);
  layout->addLayout(sender);

  auto* middle = new QHBoxLayout;
  auto* book = new QGroupBox(this);
  auto* bookForm = new QFormLayout(book);
  txtgroup = new QLineEdit(book);
  txtName = new QLineEdit(book);
  txtAddress = new QLineEdit(book);
  txtgroup->setObjectName(QStringLiteral("txtgroup"));
  txtName->setObjectName(QStringLiteral("txtName"));
  txtAddress->setObjectName(QStringLiteral("txtAddress"));
  bookForm->addRow(QStringLiteral("Group Name:"), txtgroup);
  bookForm->addRow(QStringLiteral("Name:"), txtName);
  bookForm->addRow(QStringLiteral("Email:"), txtAddress);
  auto* nav = new QHBoxLayout;
  // The handlers below find these buttons by position, 0 to 4, so a change of order here must be
  // made there as well.
  const QStringList navTexts{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|"),
                             QStringLiteral("+")};
  QList<QPushButton*> navButtons;
  for (const QString& t : navTexts) {
    navButtons.append(new QPushButton(t, book));
    nav->addWidget(navButtons.last());
  }
  recordLabel = new QLabel(book);
  nav->addWidget(recordLabel);
  bookForm->addRow(nav);
  SSDBCombo1 = new QComboBox(book);
  QFont groupFont = SSDBCombo1->font();
  groupFont.setPointSize(10);
  groupFont.setBold(true);
  SSDBCombo1->setFont(groupFont);
  bookForm->addRow(QStringLiteral("Group:"), SSDBCombo1);
  middle->addWidget(book);

  auto* buttons = new QVBoxLayout;
  btnAdd = new QPushButton(QStringLiteral("Add  >"), this);
  btnRemove = new QPushButton(QStringLiteral("<  Remove"), this);
  // Remove stays off until a recipient is clicked.
  btnRemove->setEnabled(false);
  buttons->addStretch();
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnRemove);
  buttons->addStretch();
  middle->addLayout(buttons);
  auto* recipients = new QVBoxLayout;
  recipients->addWidget(new QLabel(QStringLiteral("Recipient List:"), this));
  lbRecipients = new QListWidget(this);
  recipients->addWidget(lbRecipients);
  middle->addLayout(recipients);
  layout->addLayout(middle);

  auto* subjectRow = new QFormLayout;
  txtSubject = new QLineEdit(this);
  subjectRow->addRow(QStringLiteral("Subject:"), txtSubject);
  layout->addLayout(subjectRow);
  layout->addWidget(new QLabel(QStringLiteral("Message:"), this));
  txtMessage = new QPlainTextEdit(this);
  txtMessage->setTabChangesFocus(true);  // Tab goes on to the next control, as from the subject
  layout->addWidget(txtMessage, 1);

  auto* frame = new QGroupBox(QStringLiteral("Kelvane2 Attachments"), this);
  auto* frameLayout = new QHBoxLayout(frame);
  auto* checks = new QVBoxLayout;
  jobData = new QCheckBox(QStringLiteral("Job Data"), frame);
  htmlSummary = new QCheckBox(QStringLiteral("HTML Summary"), frame);
  checks->addWidget(jobData);
  checks->addWidget(htmlSummary);
  frameLayout->addLayout(checks);
  lbattachments = new QListWidget(frame);
  lbattachments->setMaximumHeight(90);
  frameLayout->addWidget(lbattachments, 1);
  layout->addWidget(frame);

  auto* bottom = new QHBoxLayout;
  btnAttach = new QPushButton(QStringLiteral("&Attach File(s) "), this);
  BtnSend = new QPushButton(QStringLiteral("&Send "), this);
  btnQuit = new QPushButton(QStringLiteral("E&xit"), this);
  ProgressBar1 = new QProgressBar(this);
  Label2 = new QLabel(QStringLiteral("0%"), this);
  bottom->addWidget(btnAttach);
  bottom->addWidget(BtnSend);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setToolTip(QStringLiteral("Stops the send that waits for the mail server."));
  bottom->addWidget(ProgressBar1, 1);
  bottom->addWidget(Label2);
  bottom->addWidget(btnCancel);
  bottom->addWidget(btnQuit);
  layout->addLayout(bottom);

  // Load: the address book, then the sender settings.
  try {
    // A database error while the book is opened or read is shown and the window still opens. When
    // the book itself could not be opened, book_ stays null, and the handlers that use it test for
    // that.
    const QString location = AddressBookLocation();
    book_ = std::make_unique<AddressBook>(
        location, location.compare(AppPathFile(QStringLiteral("INTAddrs.MDB")), Qt::CaseInsensitive) == 0);
    records_ = book_->All();
    SSDBCombo1->addItems(book_->Groups());
    // No group is chosen at the start, so picking even the first one is a deliberate act.
    SSDBCombo1->setCurrentIndex(-1);
  } catch (const db::DbError& e) {
    db::ShowError(e, platform::Icon::Exclamation, QStringLiteral("Kelvane E-mail"));
  }
  // Row -1 stands for no record and leaves the address fields blank.
  showRecord(records_.isEmpty() ? -1 : 0);
  form.Load();
  txtMailHost->setText(form.mailHost);
  txtMyName->setText(form.myName);
  txtMyAddress->setText(form.myAddress);

  // Edits are saved before the step, because showRecord overwrites the fields. The target is then
  // clamped to the list: with 3 records and row_ at 2, ">" asks for 3 and gets 2, and "<" on row 0
  // asks for -1 and gets 0. An empty list is left alone, as qBound would have no valid range.
  auto move = [this](int to) {
    storeRecord();
    if (!records_.isEmpty()) showRecord(qBound(0, to, static_cast<int>(records_.size()) - 1));
  };
  connect(navButtons[0], &QPushButton::clicked, this, [move] { move(0); });
  connect(navButtons[1], &QPushButton::clicked, this, [this, move] { move(row_ - 1); });
  connect(navButtons[2], &QPushButton::clicked, this, [this, move] { move(row_ + 1); });
  connect(navButtons[3], &QPushButton::clicked, this, [this, move] { move(static_cast<int>(records_.size()) - 1); });
  // "+" saves the current entry, then appends a blank one in memory and shows it. Nothing reaches
  // the address book until storeRecord finds a name or an address in it.
  connect(navButtons[4], &QPushButton::clicked, this, [this] {
    if (!book_) return;
    storeRecord();
    records_.append(AddressEntry{});
    showRecord(static_cast<int>(records_.size()) - 1);
  });
  // The recipient is taken from the fields as they read now, so an edited or new entry can be
  // added before it is saved.
  connect(btnAdd, &QPushButton::clicked, this, [this] { form.AddRecipient(txtName->text(), txtAddress->text()); });
  // activated fires only on the user's choice, not when code sets the index, so filling the combo
  // adds no recipients. One choice adds the members of the whole group.
  connect(SSDBCombo1, &QComboBox::activated, this, [this] {
    if (book_) form.AddGroup(book_->Members(SSDBCombo1->currentText()));
  });
  connect(lbRecipients, &QListWidget::itemClicked, this, [this] { btnRemove->setEnabled(true); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { form.RemoveRecipient(lbRecipients->currentRow()); });
  connect(btnAttach, &QPushButton::clicked, this, [this] { form.AttachFile(); });
  connect(jobData, &QCheckBox::toggled, this, [this](bool on) { form.SetJobFile(SendMailForm::JobFile::JobData, on); });
  connect(htmlSummary, &QCheckBox::toggled, this,
          [this](bool on) { form.SetJobFile(SendMailForm::JobFile::HtmlSummary, on); });
  connect(BtnSend, &QPushButton::clicked, this, &SendWindow::send);
  connect(btnCancel, &QPushButton::clicked, this, [this] { form.CancelSend(); });
  connect(btnQuit, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after form.Load, so the first drawing is the explicit refresh below.
  connect(&form, &SendMailForm::changed, this, &SendWindow::refresh);
  refresh();
  ProgressBar1->setVisible(false);
  Label2->setVisible(false);
  resize(900, 700);
  // Comes after resize so that the position is worked out from the final size.
  CentreOnItsScreen(this);
}

SendWindow::~SendWindow() = default;

// Makes `row` the current record and copies it into the fields; anything typed there is lost
// unless storeRecord ran first. The row must be -1 or a valid index of records_. The label counts
// from one: row 0 of 3 records reads "1 / 3", and -1 gives an empty label.
void SendWindow::showRecord(int row) {
  row_ = row;
  const AddressEntry e = row >= 0 ? records_.at(row) : AddressEntry{};
  txtgroup->setText(e.group);
  txtName->setText(e.name);
  txtAddress->setText(e.address);
  recordLabel->setText(row >= 0 ? QStringLiteral("%1 / %2").arg(row + 1).arg(records_.size()) : QString());
}

// Writes the edited fields back to the address book if they hold something new. An id of 0 marks
// an entry that has not been saved yet.
void SendWindow::storeRecord() {
  if (!book_ || row_ < 0) return;
  AddressEntry e = records_.at(row_);
  // An entry that is already saved and unchanged costs no write, which matters because every
  // navigation step comes through here.
  if (e.name == txtName->text() && e.address == txtAddress->text() && e.group == txtgroup->text() && e.id != 0) return;
  // A new entry with neither name nor address is not saved, even when a group name has been typed.
  if (e.id == 0 && txtName->text().isEmpty() && txtAddress->text().isEmpty()) return;
  e.name = txtName->text();
  e.address = txtAddress->text();
  e.group = txtgroup->text();
  try {
    // The id that Save returns goes into the list with the new texts, so the next call takes the
    // entry as a saved one. If Save throws, the list keeps the old entry.
    e.id = book_->Save(e);
    records_[row_] = e;
  } catch (const db::DbError& err) {
    db::ShowError(err, platform::Icon::Exclamation, QStringLiteral("Kelvane E-mail"));
  }
}

void SendWindow::refresh() {
  lbRecipients->clear();
  for (const auto& l : form.recipients()) lbRecipients->addItem(l.text);
  // Both colours are set explicitly, because a style sheet stays on the widget until another
  // replaces it.
  lbRecipients->setStyleSheet(form.recipientListRed() ? QStringLiteral("background: #ff0000")
                                                      : QStringLiteral("background: white"));
  lbattachments->clear();
  for (const auto& l : form.attachments()) lbattachments->addItem(l.text);
  ProgressBar1->setVisible(form.progressVisible());
  Label2->setVisible(form.progressVisible());
  ProgressBar1->setValue(form.progressValue());
  Label2->setText(form.progressLabel());
  if (txtSubject->text() != form.subject) txtSubject->setText(form.subject);
  if (txtMessage->toPlainText() != form.message) txtMessage->setPlainText(form.message);
  // This can only switch Remove off, when the list has become empty; switching it on is left to a
  // click on a recipient.
  btnRemove->setEnabled(btnRemove->isEnabled() && !form.recipients().isEmpty());
  // While a send waits for the server only Cancel is offered.
  const bool busy = form.busy();
  btnCancel->setVisible(busy);
  for (QPushButton* b : {BtnSend, btnAttach, btnQuit}) b->setEnabled(!busy);
}

// Saves a pending address edit, hands all the fields to the form and starts the send. The form's
// answer names the field that should get the cursor, and None leaves the focus where it is.
void SendWindow::send() {
  storeRecord();
  form.mailHost = txtMailHost->text();
  form.myName = txtMyName->text();
  form.myAddress = txtMyAddress->text();
  form.subject = txtSubject->text();
  form.message = txtMessage->toPlainText();
  switch (form.Send()) {
    case SendMailForm::Focus::MailHost: txtMailHost->setFocus(); break;
    case SendMailForm::Focus::MyName: txtMyName->setFocus(); break;
    case SendMailForm::Focus::MyAddress: txtMyAddress->setFocus(); break;
    case SendMailForm::Focus::Subject: txtSubject->setFocus(); break;
    case SendMailForm::Focus::Message: txtMessage->setFocus(); break;
    case SendMailForm::Focus::None: break;
  }
}

// QDialog leads both reject and the close box here, so this one override covers each way out.
// While a send is under way the call only cancels it, and the user has to close the window again
// afterwards.
void SendWindow::done(int result) {
  if (form.busy()) {  // the send under way is stopped first; the window stays
    form.CancelSend();
    return;
  }
  // Whatever closes the window (Exit, Esc, the close box) saves the settings.
  storeRecord();
  // The form must have the current sender fields before Unload. Subject and message are not
  // copied, as only the sender settings are kept.
  form.mailHost = txtMailHost->text();
  form.myName = txtMyName->text();
  form.myAddress = txtMyAddress->text();
  form.Unload();
  QDialog::done(result);
}

}  // namespace kelvane::mail
