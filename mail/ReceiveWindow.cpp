/*
 * Lets the user log in to a mailbox, see the message headers and open a message by double click.
 * The window holds the widgets, while its form holds the state and does the work. User actions
 * copy their input into the form and call it; the form answers with its changed signal, which runs
 * refresh, and through two callbacks that start the timer and show a message.
 */
#include "mail/ReceiveWindow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "mail/CentreWindow.h"
#include "mail/MailSettings.h"
#include "mail/MessageViewer.h"
#include "platform/Dialogs.h"

namespace kelvane::mail {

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
  chkRemember->setToolTip(
      QStringLiteral("Keeps the password for the next time in your settings file when the "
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
  // One timeout follows each start; a start during the 2.5 seconds restarts the wait.
  Timer1->setSingleShot(true);
  Timer1->setInterval(2500);

  // Both callbacks are in place before Load, the first call made on the form.
  form.startTimer = [this] { Timer1->start(); };
  form.showViewer = [this](const ViewerContent& c) {
    MessageViewer viewer(c, this);
    // Blocks until the viewer is closed, so the content passed by reference only has to last for
    // this call.
    viewer.exec();
  };
  form.Load();
  txtMailServer->setText(form.mailServer);
  txtUsername->setText(form.userName);
  txtPassword->setText(form.password);
  // Checked before the toggled signals are connected, so loading does not count as a change by the
  // user.
  chkDelete->setChecked(form.deleteMessages);
  chkRemember->setChecked(form.rememberPassword);
  connect(chkRemember, &QCheckBox::toggled, this, [this](bool on) { form.rememberPassword = on; });

  connect(Timer1, &QTimer::timeout, this, [this] { form.TimerFired(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { form.Cancel(); });
  connect(chkDelete, &QCheckBox::toggled, this, [this](bool on) { form.SetDeleteMessages(on); });
  connect(Check3d1, &QCheckBox::toggled, this, [this](bool on) { form.viewEntireMessage = on; });
  // The same button opens and closes the mailbox, so the form decides which by its own state. The
  // wait cursor stays until ToggleMailbox returns.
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
    // Rows match the order of headerLines, because refresh adds the lines unsorted.
    form.OpenMessage(lbHeaders->currentRow());
    unsetCursor();
  });
  connect(&form, &ReceiveMailForm::changed, this, &ReceiveWindow::refresh);
  // Called directly because changed was connected only after Load.
  refresh();
  ProgressBar1->setVisible(false);
  Label4->setVisible(false);
  resize(900, 600);
  CentreOnItsScreen(this);
}

ReceiveWindow::~ReceiveWindow() = default;

void ReceiveWindow::refresh() {
  setWindowTitle(form.caption());
  btnconnect->setText(form.buttonCaption());
  const bool open = form.connected();
  // The login and the delete option are locked while the mailbox is open; the casts give the list
  // a single element type.
  for (QWidget* w : {static_cast<QWidget*>(txtMailServer), static_cast<QWidget*>(txtUsername),
                     static_cast<QWidget*>(txtPassword), static_cast<QWidget*>(chkDelete)})
    w->setEnabled(!open);
  // Refills the list only when its count or first line differs, which keeps the selection and
  // scroll position through the many refreshes of a progress display. The count test comes first,
  // so first() is not reached when the form has no lines.
  if (lbHeaders->count() != form.headerLines().size() ||
      (lbHeaders->count() > 0 && lbHeaders->item(0)->text() != form.headerLines().first())) {
    lbHeaders->clear();
    lbHeaders->addItems(form.headerLines());
  }
  const bool busy = form.busy();
  btnCancel->setVisible(busy);
  btnconnect->setEnabled(!busy);
  // Enabled only when the form allows it and nothing is waiting for the server.
  lbHeaders->setEnabled(form.headerListEnabled() && !busy);
  ProgressBar1->setVisible(form.progressVisible());
  Label4->setVisible(form.progressVisible());
  ProgressBar1->setValue(form.progressValue());
  Label4->setText(form.progressLabel());
  // Draws the label immediately, without waiting for control to return to the event loop.
  Label4->repaint();
}

void ReceiveWindow::done(int result) {
  if (form.busy()) {  // what waits for the server is stopped first; the window stays
    // The window stays open after the cancel; closing it takes a second request.
    form.Cancel();
    return;
  }
  form.mailServer = txtMailServer->text();
  form.userName = txtUsername->text();
  form.password = txtPassword->text();
  // Runs after the fields are copied, so the form ends with the login as last typed.
  form.Unload();
  QDialog::done(result);
}

}  // namespace kelvane::mail
