/*
 * Builds the mail dialogs and ties their widgets to the form objects that do the work. Field text
 * is copied into a form just before an action such as Send or ToggleMailbox, and the form's
 * changed signal runs refresh, which shows the form's state in the widgets. The send window also
 * walks through address book records, storing the one on show before it moves, sends or closes.
 * Closing the send or receive window passes through done: a busy form is cancelled and the window
 * stays, otherwise the form's Unload runs before the dialog ends.
 */
#include "mail/MailWindows.h"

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
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/settings/Settings.h"
#include "mail/MailSettings.h"
#include "platform/Dialogs.h"

namespace kelvane::mail {

namespace {
// Works on the available geometry, which leaves out panels and taskbars. In a 1920 x 1040 area at
// the origin the centre is (959, 519), so an 800 x 600 window moves to (559, 219). Without a
// screen the window stays where it is. Call it after resize, since it uses the current size.
void centre(QWidget* w) {
  if (const QScreen* s = w->screen()) {
    const QRect r = s->availableGeometry();
    w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
  }
}
QLabel* white(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("background: white"));
  // Lets the reader select and copy the text, which a plain label does not allow.
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}
}  // namespace

// Copies the content into the widgets once and keeps no reference to it, so the caller's object
// need not outlive the constructor.
MessageViewer::MessageViewer(const ViewerContent& c, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Message"));
  auto* top = new QGroupBox(this);
  auto* form = new QFormLayout(top);
  txtDate = white(top);
  txtFrom = white(top);
  TxtSubject = white(top);
  Attachcnt = white(top);
  Attachments = new QListWidget(top);
  Attachments->setMaximumHeight(80);
  form->addRow(QStringLiteral("Date:"), txtDate);
  form->addRow(QStringLiteral("From:"), txtFrom);
  form->addRow(QStringLiteral("Subject:"), TxtSubject);
  form->addRow(QStringLiteral("Attachments:"), Attachcnt);
  form->addRow(QString(), Attachments);
  txtarticle = new QPlainTextEdit(this);
  txtarticle->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(top);
  layout->addWidget(txtarticle, 1);
  txtDate->setText(c.date);
  txtFrom->setText(c.from);
  TxtSubject->setText(c.subject);
  Attachcnt->setText(c.count);
  Attachments->addItems(c.names);
  txtarticle->setPlainText(c.text);
  resize(800, 600);
  centre(this);
}

// ---- send window ----

SendWindow::SendWindow(QWidget* parent) : QDialog(parent) {
  // The order here matters: the widgets are created first, then the address book and the sender
  // settings are loaded into them, then the signals are connected. showRecord and refresh write
  // through the widget pointers, so neither may run earlier.
  setWindowTitle(QStringLiteral("Send Mail"));
  auto* layout = new QVBoxLayout(this);
  auto* sender = new QFormLayout;
  txtMailHost = new QLineEdit(this);
  txtMyName = new QLineEdit(this);
  txtMyAddress = new QLineEdit(this);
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
  bookForm->addRow(QStringLiteral("Group Name:"), txtgroup);
  bookForm->addRow(QStringLiteral("Name:"), txtName);
  bookForm->addRow(QStringLiteral("Email:"), txtAddress);
  auto* nav = new QHBoxLayout;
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
  // Starts disabled because nothing is selected yet; a click on a recipient enables it.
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
    const QString location = AddressBookLocation();
    // The second argument is true only when the location is the program folder's own INTAddrs.MDB,
    // compared without regard to case. A key that points to another file gives false.
    book_ = std::make_unique<AddressBook>(location, location.compare(AppPathFile(QStringLiteral("INTAddrs.MDB")), Qt::CaseInsensitive) == 0);
    records_ = book_->All();
    SSDBCombo1->addItems(book_->Groups());
    // A combo box selects its first entry when it is filled from empty, so the selection is
    // cleared until the user picks a group.
    SSDBCombo1->setCurrentIndex(-1);
  } catch (const db::DbError& e) {
    // When the book cannot be opened, book_ stays null and the window still comes up. storeRecord,
    // the "+" button and the group list test for that and then do nothing.
    platform::MsgBox(e.message(), platform::Buttons::OK, platform::Icon::Exclamation, QStringLiteral("Kelvane E-mail"));
  }
  // With no records, -1 blanks the fields and tells storeRecord that there is nothing to store.
  showRecord(records_.isEmpty() ? -1 : 0);
  form.Load();
  txtMailHost->setText(form.mailHost);
  txtMyName->setText(form.myName);
  txtMyAddress->setText(form.myAddress);

  // Stores the edits before the fields are overwritten, then clamps the target row. With 5
  // records, ">" on row 4 asks for 5 and stays on 4; "<" on row 0 asks for -1 and stays on 0. An
  // empty list is left alone, as the upper bound would be -1.
  auto move = [this](int to) {
    storeRecord();
    if (!records_.isEmpty()) showRecord(qBound(0, to, static_cast<int>(records_.size()) - 1));
  };
  connect(navButtons[0], &QPushButton::clicked, this, [move] { move(0); });
  connect(navButtons[1], &QPushButton::clicked, this, [this, move] { move(row_ - 1); });
  connect(navButtons[2], &QPushButton::clicked, this, [this, move] { move(row_ + 1); });
  connect(navButtons[3], &QPushButton::clicked, this, [this, move] { move(static_cast<int>(records_.size()) - 1); });
  connect(navButtons[4], &QPushButton::clicked, this, [this] {
    if (!book_) return;
    storeRecord();
    // The blank entry exists only in records_ for now; it reaches the database when storeRecord
    // finds something in it to save.
    records_.append(AddressEntry{});
    showRecord(static_cast<int>(records_.size()) - 1);
  });
  // Takes the text as it stands in the fields, so a recipient can be passed on without first being
  // saved in the address book.
  connect(btnAdd, &QPushButton::clicked, this, [this] { form.AddRecipient(txtName->text(), txtAddress->text()); });
  // activated is emitted for the user's choice, even of the entry already shown, and not for
  // changes made in code. The same group can therefore be picked twice in a row, and filling the
  // list adds nobody.
  connect(SSDBCombo1, &QComboBox::activated, this, [this] {
    if (book_) form.AddGroup(book_->Members(SSDBCombo1->currentText()));
  });
  // This is the one place that enables Remove; refresh can only switch it off.
  connect(lbRecipients, &QListWidget::itemClicked, this, [this] { btnRemove->setEnabled(true); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { form.RemoveRecipient(lbRecipients->currentRow()); });
  connect(btnAttach, &QPushButton::clicked, this, [this] { form.AttachFile(); });
  connect(jobData, &QCheckBox::toggled, this,
          [this](bool on) { form.SetJobFile(SendMailForm::JobFile::JobData, on); });
  connect(htmlSummary, &QCheckBox::toggled, this,
          [this](bool on) { form.SetJobFile(SendMailForm::JobFile::HtmlSummary, on); });
  connect(BtnSend, &QPushButton::clicked, this, &SendWindow::send);
  connect(btnCancel, &QPushButton::clicked, this, [this] { form.CancelSend(); });
  // reject leads into done, so the overridden version below also handles this button.
  connect(btnQuit, &QPushButton::clicked, this, &QDialog::reject);
  // Connected only after form.Load, so a change signalled during loading does not get here; the
  // direct call that follows draws the first state.
  connect(&form, &SendMailForm::changed, this, &SendWindow::refresh);
  refresh();
  // The refresh above set the visibility from the form; a new window hides the progress display
  // whatever the form reported.
  ProgressBar1->setVisible(false);
  Label2->setVisible(false);
  resize(900, 700);
  centre(this);
}

SendWindow::~SendWindow() = default;

// Shows records_[row] and makes it the current one; -1 means no record and blanks everything. Rows
// count from 0 but are shown from 1, so row 0 of 12 reads "1 / 12". The fields are overwritten, so
// a caller that wants to keep edits runs storeRecord first.
void SendWindow::showRecord(int row) {
  row_ = row;
  const AddressEntry e = row >= 0 ? records_.at(row) : AddressEntry{};
  txtgroup->setText(e.group);
  txtName->setText(e.name);
  txtAddress->setText(e.address);
  recordLabel->setText(row >= 0 ? QStringLiteral("%1 / %2").arg(row + 1).arg(records_.size()) : QString());
}

// Saves the shown record if the user changed it. Navigation, sending and closing all call this, so
// it must be cheap and harmless when there is nothing to do.
void SendWindow::storeRecord() {
  if (!book_ || row_ < 0) return;
  AddressEntry e = records_.at(row_);
  // A saved record with unchanged text is not written again. An id of 0 marks an entry not yet
  // saved, which goes on to the next test.
  if (e.name == txtName->text() && e.address == txtAddress->text() && e.group == txtgroup->text() && e.id != 0) return;
  // A new entry needs a name or an address to be worth saving; a group name alone is not enough.
  if (e.id == 0 && txtName->text().isEmpty() && txtAddress->text().isEmpty()) return;
  e.name = txtName->text();
  e.address = txtAddress->text();
  e.group = txtgroup->text();
  try {
    // The id that Save returns goes into the copy, and records_ is updated only afterwards. If
    // Save throws, the list keeps the previous values and the entry keeps its old id.
    e.id = book_->Save(e);
    records_[row_] = e;
  } catch (const db::DbError& err) {
    platform::MsgBox(err.message(), platform::Buttons::OK, platform::Icon::Exclamation, QStringLiteral("Kelvane E-mail"));
  }
}

void SendWindow::refresh() {
  // The lists are rebuilt from the form each time, so their rows follow the order of the form's
  // own lists; RemoveRecipient is given such a row.
  lbRecipients->clear();
  for (const auto& l : form.recipients()) lbRecipients->addItem(l.text);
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
  btnRemove->setEnabled(btnRemove->isEnabled() && !form.recipients().isEmpty());
  // While a send waits for the server only Cancel is offered.
  const bool busy = form.busy();
  btnCancel->setVisible(busy);
  for (QPushButton* b : {BtnSend, btnAttach, btnQuit}) b->setEnabled(!busy);
}

// Hands the sender, subject and message to the form, then lets it send. The returned Focus names
// the field that gets the keyboard focus; None leaves the focus where it is.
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

void SendWindow::done(int result) {
  if (form.busy()) {  // the send under way is stopped first; the window stays
    // Returning without calling QDialog::done keeps the dialog open, so the user has to close it
    // again once the send has stopped.
    form.CancelSend();
    return;
  }
  // Whatever closes the window (Exit, Esc, the close box) saves the settings.
  storeRecord();
  // Only the sender fields are taken over here; the subject and the message are not copied on
  // closing.
  form.mailHost = txtMailHost->text();
  form.myName = txtMyName->text();
  form.myAddress = txtMyAddress->text();
  // Comes after the copies above, so that the form sees what the user typed last.
  form.Unload();
  QDialog::done(result);
}

// ---- receive window ----

ReceiveWindow::ReceiveWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Get Mail"));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  txtMailServer = new QLineEdit(this);
  txtUsername = new QLineEdit(this);
  txtPassword = new QLineEdit(this);
  txtPassword->setEchoMode(QLineEdit::Password);
  txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // shown as "*"
  fields->addRow(QStringLiteral("Mail Server:"), txtMailServer);
  fields->addRow(QStringLiteral("Username:"), txtUsername);
  fields->addRow(QStringLiteral("Password:"), txtPassword);
  layout->addLayout(fields);
  auto* row = new QHBoxLayout;
  btnconnect = new QPushButton(QStringLiteral("&Open Mailbox"), this);
  chkDelete = new QCheckBox(QStringLiteral("Delete Messages on Server"), this);
  Check3d1 = new QCheckBox(QStringLiteral("View Entire Message"), this);
  Check3d1->setToolTip(
      QStringLiteral("Determines if the user views the entire E-mail including the encoded attachments."));
  chkRemember = new QCheckBox(QStringLiteral("Remember password"), this);
  chkRemember->setToolTip(QStringLiteral("Keeps the password for the next time in your settings file when the "
                                         "desktop has no secret store."));
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setToolTip(QStringLiteral("Stops what waits for the mail server."));
  row->addWidget(btnconnect);
  row->addWidget(btnCancel);
  row->addWidget(chkDelete);
  row->addWidget(chkRemember);
  row->addWidget(Check3d1);
  row->addStretch();
  layout->addLayout(row);
  layout->addWidget(new QLabel(QStringLiteral("HEADERS - Double click on item to read"), this));
  lbHeaders = new QListWidget(this);
  QFont mono(QStringLiteral("Courier New"), 10);
  // Where Courier New is not installed, the hint steers Qt to another typewriter-style font.
  mono.setStyleHint(QFont::TypeWriter);
  lbHeaders->setFont(mono);
  lbHeaders->setEnabled(false);
  layout->addWidget(lbHeaders, 1);
  auto* progress = new QHBoxLayout;
  ProgressBar1 = new QProgressBar(this);
  Label4 = new QLabel(this);
  progress->addWidget(ProgressBar1, 1);
  progress->addWidget(Label4);
  layout->addLayout(progress);
  Timer1 = new QTimer(this);
  // Each start gives one timeout, 2.5 seconds later; starting it again while it runs begins the
  // wait afresh.
  Timer1->setSingleShot(true);
  Timer1->setInterval(2500);

  // The form reaches the timer and the viewer only through these two callbacks. They are installed
  // before the first call on the form.
  form.startTimer = [this] { Timer1->start(); };
  form.showViewer = [this](const ViewerContent& c) {
    MessageViewer viewer(c, this);
    // exec blocks until the reader closes the viewer, so the form's call returns only then and the
    // viewer can live on the stack.
    viewer.exec();
  };
  form.Load();
  txtMailServer->setText(form.mailServer);
  txtUsername->setText(form.userName);
  txtPassword->setText(form.password);
  // The boxes are set before their toggled signals are connected; otherwise showing the loaded
  // values would already call SetDeleteMessages.
  chkDelete->setChecked(form.deleteMessages);
  chkRemember->setChecked(form.rememberPassword);
  connect(chkRemember, &QCheckBox::toggled, this, [this](bool on) { form.rememberPassword = on; });

  connect(Timer1, &QTimer::timeout, this, [this] { form.TimerFired(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { form.Cancel(); });
  connect(chkDelete, &QCheckBox::toggled, this, [this](bool on) { form.SetDeleteMessages(on); });
  connect(Check3d1, &QCheckBox::toggled, this, [this](bool on) { form.viewEntireMessage = on; });
  // One button both opens and closes the mailbox. The login fields are read at the click, and
  // refresh locks them while the mailbox is open.
  connect(btnconnect, &QPushButton::clicked, this, [this] {
    form.mailServer = txtMailServer->text();
    form.userName = txtUsername->text();
    form.password = txtPassword->text();
    setCursor(Qt::WaitCursor);
    form.ToggleMailbox();
    unsetCursor();
  });
  connect(lbHeaders, &QListWidget::itemDoubleClicked, this, [this] {
    setCursor(Qt::WaitCursor);
    // The list is filled from headerLines in order and never sorted, so the row is also the index
    // into those lines.
    form.OpenMessage(lbHeaders->currentRow());
    unsetCursor();
  });
  connect(&form, &ReceiveMailForm::changed, this, &ReceiveWindow::refresh);
  refresh();
  ProgressBar1->setVisible(false);
  Label4->setVisible(false);
  resize(900, 600);
  centre(this);
}

ReceiveWindow::~ReceiveWindow() = default;

void ReceiveWindow::refresh() {
  setWindowTitle(form.caption());
  btnconnect->setText(form.buttonCaption());
  const bool open = form.connected();
  // The casts give the braced list one element type; without them the mixed pointer types would
  // not compile in this loop.
  for (QWidget* w : {static_cast<QWidget*>(txtMailServer), static_cast<QWidget*>(txtUsername),
                     static_cast<QWidget*>(txtPassword), static_cast<QWidget*>(chkDelete)})
    w->setEnabled(!open);
  // Refilling the list would lose the selection and the scroll position, so it happens only when
  // the count or the first line differs. Going from 0 to 12 lines refills it; another refresh with
  // the same 12 leaves it alone. first() is reached only with equal counts above zero, so it is
  // not called on an empty list.
  if (lbHeaders->count() != form.headerLines().size() ||
      (lbHeaders->count() > 0 && lbHeaders->item(0)->text() != form.headerLines().first())) {
    lbHeaders->clear();
    lbHeaders->addItems(form.headerLines());
  }
  const bool busy = form.busy();
  btnCancel->setVisible(busy);
  btnconnect->setEnabled(!busy);
  // The list needs both the form's consent and an idle form, so no message can be opened by double
  // click while another request is waiting.
  lbHeaders->setEnabled(form.headerListEnabled() && !busy);
  ProgressBar1->setVisible(form.progressVisible());
  Label4->setVisible(form.progressVisible());
  ProgressBar1->setValue(form.progressValue());
  Label4->setText(form.progressLabel());
  // Paints at once instead of waiting for the event loop, so the label keeps up while the form is
  // in a long operation.
  Label4->repaint();
}

void ReceiveWindow::done(int result) {
  if (form.busy()) {  // what waits for the server is stopped first; the window stays
    // As in the send window, the close request is dropped after the cancel and has to be made
    // again.
    form.Cancel();
    return;
  }
  // The login is copied even if the mailbox was not opened, so Unload works with the current text.
  form.mailServer = txtMailServer->text();
  form.userName = txtUsername->text();
  form.password = txtPassword->text();
  form.Unload();
  QDialog::done(result);
}

// ---- launcher ----

PelloryStartWindow::PelloryStartWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Kelvane2 Post Office"));
  auto* layout = new QVBoxLayout(this);
  btnSMPT = new QPushButton(QStringLiteral("  &Send Mail"), this);
  btnPop3 = new QPushButton(QStringLiteral("&Get Mail  "), this);
  btnQuit = new QPushButton(QStringLiteral("&Done"), this);
  QFont big = btnSMPT->font();
  big.setPointSize(14);
  btnSMPT->setFont(big);
  btnPop3->setFont(big);
  btnSMPT->setMinimumHeight(50);
  btnPop3->setMinimumHeight(50);
  QFont bold = btnQuit->font();
  bold.setBold(true);
  btnQuit->setFont(bold);
  layout->addWidget(btnSMPT);
  layout->addWidget(btnPop3);
  layout->addWidget(btnQuit);
  // Closing deletes the window, so it has to be created with new and not on the stack.
  setAttribute(Qt::WA_DeleteOnClose);
  connect(btnSMPT, &QPushButton::clicked, this, [this] {
    // Each click builds a new window, which loads its settings afresh and is destroyed when exec
    // returns.
    SendWindow w(this);
    w.showMaximized();
    w.exec();
  });
  connect(btnPop3, &QPushButton::clicked, this, [this] {
    ReceiveWindow w(this);
    w.showMaximized();
    w.exec();
  });
  connect(btnQuit, &QPushButton::clicked, this, &QWidget::close);
  // At 15 twips to the pixel, 4320 / 15 = 288 and 2235 / 15 = 149.
  resize(288, 149);  // 4320 x 2235 twips
  centre(this);
}

}  // namespace kelvane::mail
