#pragma once
// Pellory's receive window: the mailbox settings and the headers of the waiting messages, a
// thin face over ReceiveMailForm.

#include <QDialog>

#include "mail/MailForms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kelvane::mail {

class ReceiveWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ReceiveWindow(QWidget* parent = nullptr);
  ~ReceiveWindow() override;
  ReceiveMailForm form;

  QLineEdit* txtMailServer;
  QLineEdit* txtUsername;
  QLineEdit* txtPassword;
  QPushButton* btnconnect;
  QPushButton* btnCancel;
  QListWidget* lbHeaders;
  QCheckBox* chkDelete;
  QCheckBox* chkRemember;
  QCheckBox* Check3d1;
  QProgressBar* ProgressBar1;
  QLabel* Label4;
  QTimer* Timer1;

  void done(int result) override;

 private:
  void refresh();
};

}  // namespace kelvane::mail
