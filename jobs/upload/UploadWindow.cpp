/*
 * Shows the upload dialog and runs one JobUpload from it. A click on the send button enters
 * sendJob, which stays inside Send until the upload is over; meanwhile the Progress and Busy
 * signals update the bar, the buttons and the hourglass. Cancel, closing the window and Escape all
 * end in JobUpload::Cancel while a transfer runs. A close asked for in that time is remembered in
 * closeRequested_ and carried out by sendJob after Send has returned.
 */
#include "jobs/upload/UploadWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/Placement.h"

namespace kelvane::upload {

UploadWindow::UploadWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmFTP"));
  setWindowTitle(QStringLiteral("Send Job File to Internet"));
  auto* layout = new QVBoxLayout(this);

  auto* job = new QHBoxLayout;
  jobCaption = new QLabel(QStringLiteral("JOB NUMBER:"), this);
  jobCaption->setObjectName(QStringLiteral("Label2(1)"));
  // The id is read once, here; the label does not follow a later change of the session's job.
  jobLabel = new QLabel(session().context.CurrentJobID, this);
  jobLabel->setObjectName(QStringLiteral("Label4(1)"));
  jobLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = jobLabel->font();
  bold.setBold(true);
  jobLabel->setFont(bold);
  job->addWidget(jobCaption);
  job->addWidget(jobLabel, 1);
  layout->addLayout(job);

  progressBar = new QProgressBar(this);
  progressBar->setObjectName(QStringLiteral("Label1"));
  progressBar->setTextVisible(false);
  progressBar->setFixedHeight(14);
  progressBar->setStyleSheet(
      QStringLiteral("QProgressBar { border: 1px solid gray; background: white; }"
                     "QProgressBar::chunk { background: red; }"));
  bytesLabel = new QLabel(this);
  bytesLabel->setObjectName(QStringLiteral("Label7"));
  bytesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(progressBar);
  layout->addWidget(bytesLabel);
  // Hidden until an upload starts.
  progressBar->setVisible(false);
  // showProgress makes both visible at its first call, and they then stay visible for later
  // uploads.
  bytesLabel->setVisible(false);

  auto* buttons = new QHBoxLayout;
  sendButton = new QPushButton(QStringLiteral("Send Job to Internet"), this);
  sendButton->setObjectName(QStringLiteral("Command4"));
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setEnabled(false);
  butClose = new QPushButton(QStringLiteral("OK"), this);
  butClose->setObjectName(QStringLiteral("butClose"));
  buttons->addWidget(sendButton);
  buttons->addStretch();
  buttons->addWidget(cmdCancel);
  buttons->addWidget(butClose);
  layout->addLayout(buttons);
  setMinimumWidth(420);

  // Replaces the default message box. The lambda holds this, which is sound because upload_ is a
  // member and cannot outlive the window.
  upload_.ShowServerReply = [this](const QString& reply) { ShowExtendedError(reply, this); };
  connect(sendButton, &QPushButton::clicked, this, [this] { sendJob(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { upload_.Cancel(); });
  connect(butClose, &QPushButton::clicked, this, [this] { close(); });
  connect(&upload_, &JobUpload::Progress, this, &UploadWindow::showProgress);
  connect(&upload_, &JobUpload::Busy, this, [this](bool busy) {
    // While the transfer runs only Cancel is offered; the window itself stays responsive.
    sendButton->setEnabled(!busy);
    butClose->setEnabled(!busy);
    cmdCancel->setEnabled(busy);
    // Busy(true) takes away the hourglass set by sendJob, Busy(false) brings it back for the rest
    // of Send, and sendJob removes it at the end.
    if (busy) wait_.reset();
    else wait_.emplace();
  });

  TranslateForm(this);
  // Sizing follows TranslateForm so that any changed texts are measured, and comes before
  // centring, which depends on the final size.
  adjustSize();
  CentreOnScreen(this);
}

void UploadWindow::showProgress(qint64 sent, qint64 total) {
  progressBar->setVisible(true);
  bytesLabel->setVisible(true);
  // The bar counts kilobytes so that a large file stays within the bar's range.
  progressBar->setRange(0, static_cast<int>(std::max<qint64>(1, total / 1024)));
  // Same unit as the range: of 5,000,000 bytes the range ends at 4882, and 2,500,000 sent gives
  // 2441. The lower limit of 1 above matters for files under 1024 bytes, since a range of 0 to 0
  // would turn the bar into an endless busy animation.
  progressBar->setValue(static_cast<int>(sent / 1024));
  bytesLabel->setText(QLocale::c().toString(sent) + QStringLiteral(" bytes sent"));
}

void UploadWindow::sendJob() {
  // Events are served while Send runs, so this method can be entered again before the first call
  // has returned.
  if (upload_.busy()) return;
  // Clears what the previous upload left in the bar.
  progressBar->setValue(0);
  wait_.emplace();
  outcome_ = upload_.Send();
  wait_.reset();
  // By now the upload is no longer busy, so closeEvent lets this close through.
  if (closeRequested_) close();
}

void UploadWindow::closeEvent(QCloseEvent* event) {
  // Closing while the transfer runs cancels it; the window goes once it has ended.
  if (upload_.busy()) {
    // Cancel only sets a flag and returns at once; the transfer is still under way here, so the
    // event has to be ignored.
    upload_.Cancel();
    closeRequested_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape reaches a dialog through reject rather than through a close event, so the same deferral
// is needed here as in closeEvent.
void UploadWindow::reject() {
  if (upload_.busy()) {
    upload_.Cancel();
    closeRequested_ = true;
    return;
  }
  QDialog::reject();
}

void ShowExtendedError(const QString& reply, QWidget* parent) {
  // A modal dialog would wait here for a click that nobody can give.
  if (platform::Dialogs::headless()) {
    // Without a screen the reply goes where every message goes.
    platform::MsgBox(reply, platform::Buttons::OK, platform::Icon::None, QStringLiteral("Extended Error Message"));
    return;
  }
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("FrmFTPError"));
  dialog.setWindowTitle(QStringLiteral("Extended Error Message"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QPlainTextEdit(reply, &dialog);
  text->setObjectName(QStringLiteral("Text1"));
  text->setReadOnly(true);
  // Keeps the server's line breaks as they came; long lines are reached with the scroll bar.
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(text);
  auto* dismiss = new QPushButton(QStringLiteral("Dismiss"), &dialog);
  dismiss->setObjectName(QStringLiteral("Command1"));
  QObject::connect(dismiss, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(dismiss, 0, Qt::AlignRight);
  TranslateForm(&dialog);
  dialog.resize(480, 240);
  dialog.exec();
}

// The hourglass covers only the construction of the window. It must be gone before exec, which
// does not return until the window is closed.
void ShowUploadWindow(QWidget* parent) {
  std::optional<platform::WaitCursor> wait(std::in_place);
  UploadWindow window(parent);
  wait.reset();
  window.exec();
}

}  // namespace kelvane::upload
