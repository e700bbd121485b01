#include "jobs/upload/UploadWindow.h"

#include <QApplication>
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
#include "ui/translate/TranslateForm.h"
#include "ui/window/Placement.h"

namespace kelvane::upload {

UploadWindow::UploadWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmFTP"));
  setWindowTitle(QStringLiteral("Send Job File to Internet"));
  auto* layout = new QVBoxLayout(this);

  auto* job = new QHBoxLayout;
  Label2_1 = new QLabel(QStringLiteral("JOB NUMBER:"), this);
  Label2_1->setObjectName(QStringLiteral("Label2(1)"));
  Label4_1 = new QLabel(session().context.CurrentJobID, this);
  Label4_1->setObjectName(QStringLiteral("Label4(1)"));
  Label4_1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = Label4_1->font();
  bold.setBold(true);
  Label4_1->setFont(bold);
  job->addWidget(Label2_1);
  job->addWidget(Label4_1, 1);
  layout->addLayout(job);

  Label1 = new QProgressBar(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextVisible(false);
  Label1->setFixedHeight(14);
  Label1->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid gray; background: white; }"
                                       "QProgressBar::chunk { background: red; }"));
  Label7 = new QLabel(this);
  Label7->setObjectName(QStringLiteral("Label7"));
  Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(Label1);
  layout->addWidget(Label7);
  // Hidden until an upload starts.
  Label1->setVisible(false);
  Label7->setVisible(false);

  auto* buttons = new QHBoxLayout;
  Command4 = new QPushButton(QStringLiteral("Send Job to Internet"), this);
  Command4->setObjectName(QStringLiteral("Command4"));
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setEnabled(false);
  butClose = new QPushButton(QStringLiteral("OK"), this);
  butClose->setObjectName(QStringLiteral("butClose"));
  buttons->addWidget(Command4);
  buttons->addStretch();
  buttons->addWidget(cmdCancel);
  buttons->addWidget(butClose);
  layout->addLayout(buttons);
  setMinimumWidth(420);

  upload_.ShowServerReply = [this](const QString& reply) { ShowExtendedError(reply, this); };
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { upload_.Cancel(); });
  connect(butClose, &QPushButton::clicked, this, [this] { close(); });
  connect(&upload_, &JobUpload::Progress, this, &UploadWindow::showProgress);
  connect(&upload_, &JobUpload::Busy, this, [this](bool busy) {
    // While the transfer runs only Cancel is offered; the window itself stays responsive.
    Command4->setEnabled(!busy);
    butClose->setEnabled(!busy);
    cmdCancel->setEnabled(busy);
    if (busy) QApplication::restoreOverrideCursor();
    else QApplication::setOverrideCursor(Qt::WaitCursor);
  });

  TranslateForm(this);
  adjustSize();
  CentreOnScreen(this);
}

void UploadWindow::showProgress(qint64 sent, qint64 total) {
  Label1->setVisible(true);
  Label7->setVisible(true);
  // The bar counts kilobytes so that a large file stays within the bar's range.
  Label1->setRange(0, static_cast<int>(std::max<qint64>(1, total / 1024)));
  Label1->setValue(static_cast<int>(sent / 1024));
  Label7->setText(QLocale::c().toString(sent) + QStringLiteral(" bytes sent"));
}

void UploadWindow::Command4_Click() {
  if (upload_.busy()) return;
  Label1->setValue(0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  outcome_ = upload_.Send();
  QApplication::restoreOverrideCursor();
  if (closeRequested_) close();
}

void UploadWindow::closeEvent(QCloseEvent* event) {
  // Closing while the transfer runs cancels it; the window goes once it has ended.
  if (upload_.busy()) {
    upload_.Cancel();
    closeRequested_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void UploadWindow::reject() {
  if (upload_.busy()) {
    upload_.Cancel();
    closeRequested_ = true;
    return;
  }
  QDialog::reject();
}

void ShowExtendedError(const QString& reply, QWidget* parent) {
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

void ShowUploadWindow(QWidget* parent) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  UploadWindow window(parent);
  QApplication::restoreOverrideCursor();
  window.exec();
}

}  // namespace kelvane::upload
