/*
 * Declares a dialog that keeps its state in two places: the mail itself in `form`, and the address
 * book entry being edited in the private members, which showRecord and storeRecord keep in step
 * with the fields.
 */
#pragma once
// Pellory's send window: the sender settings, the address book and the message with its
// attachments, a thin face over SendMailForm.

#include <QDialog>
#include <memory>

#include "mail/MailForms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kelvane::mail {

class SendWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SendWindow(QWidget* parent = nullptr);
  ~SendWindow() override;
  SendMailForm form;

  // The constructor creates all these widgets, and Qt's parent ownership frees them.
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
  // Index into records_ of the entry in the fields, or -1 for none.
  int row_ = -1;
};

}  // namespace kelvane::mail
