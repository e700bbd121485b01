#pragma once
// Pellory's viewer of one received message: date, sender, subject, attachments and text.

#include <QDialog>

#include "mail/MailForms.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace kelvane::mail {

class MessageViewer : public QDialog {
  Q_OBJECT
 public:
  explicit MessageViewer(const ViewerContent& content, QWidget* parent = nullptr);
  QLabel* txtDate;
  QLabel* txtFrom;
  QLabel* TxtSubject;
  QLabel* Attachcnt;
  QListWidget* Attachments;
  QPlainTextEdit* txtarticle;
};

}  // namespace kelvane::mail
