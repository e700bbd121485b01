/*
 * Declares four Qt windows whose widget pointers are public, so other code can reach the controls
 * directly. The send and receive windows each own their form by value and override done, through
 * which closing passes. Their private refresh brings the form's state to the screen.
 */
#pragma once
// Pellory's windows: the launcher, the send window, the receive window and the viewer.
// Each is a thin face over the forms in MailForms.h.

#include <QDialog>
#include <QWidget>
#include <memory>

#include "mail/MailForms.h"

// Forward declarations are enough, as only pointers to these classes appear here.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kelvane::mail {

class MessageViewer : public QDialog {
  Q_OBJECT
 public:
  explicit MessageViewer(const ViewerContent& content, QWidget* parent = nullptr);
  // The pointers own nothing: the widgets are children of the window, and Qt deletes them with it.
  QLabel* txtDate;
  QLabel* txtFrom;
  QLabel* TxtSubject;
  QLabel* Attachcnt;
  QListWidget* Attachments;
  QPlainTextEdit* txtarticle;
};

class SendWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SendWindow(QWidget* parent = nullptr);
  ~SendWindow() override;
  // As a member, the form is destroyed before the child widgets, which go in the base class
  // destructor.
  SendMailForm form;

  QLineEdit* txtMailHost;
  QLineEdit* txtMyName;
  QLineEdit* txtMyAddress;
  QLineEdit* txtgroup;
  QLineEdit* txtName;
  QLineEdit* txtAddress;
  QComboBox* SSDBCombo1;
  QPushButton* btnAdd;
  QPushButton* btnRemove;
  QListWidget* lbRecipients;
  QLineEdit* txtSubject;
  QPlainTextEdit* txtMessage;
  QCheckBox* jobData;
  QCheckBox* htmlSummary;
  QListWidget* lbattachments;
  QPushButton* btnAttach;
  QPushButton* BtnSend;
  QPushButton* btnQuit;
  QPushButton* btnCancel;
  QProgressBar* ProgressBar1;
  QLabel* Label2;
  QLabel* recordLabel;

  void done(int result) override;

 private:
  void refresh();
  void showRecord(int row);
  void storeRecord();
  void send();
  // Null when the address book could not be opened.
  std::unique_ptr<AddressBook> book_;
  QList<AddressEntry> records_;
  // Index into records_ of the entry on show, or -1 when there is none.
  int row_ = -1;
};

class ReceiveWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ReceiveWindow(QWidget* parent = nullptr);
  ~ReceiveWindow() override;
  // Its startTimer and showViewer callbacks capture this window, so they must not be called after
  // the window is gone.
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

class PelloryStartWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PelloryStartWindow(QWidget* parent = nullptr);
  QPushButton* btnSMPT;
  QPushButton* btnPop3;
  QPushButton* btnQuit;
};

}  // namespace kelvane::mail
