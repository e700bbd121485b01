#pragma once
// What the send and receive windows do, kept out of the widgets so that tests can drive it:
// the recipient and attachment lists with their keys, the checks before a send, the header
// lines and download progress of the mailbox, and the handling of a fetched message (its
// attachments saved into the received-files folder, its text and names handed to the viewer).

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "mail/AddressBook.h"
#include "mail/MailClients.h"

namespace kelvane::mail {

// The key text handed to the mail component for a list key: the number with one leading blank.
QString KeyText(int key);

// The folder under the program folder that received attachments are saved into.
QString ReceivedFilesFolder();

class SendMailForm : public QObject {
  Q_OBJECT

 public:
  enum class Focus { None, MailHost, MyName, MyAddress, Subject, Message };
  enum class JobFile { JobData, HtmlSummary };

  explicit SendMailForm(QObject* parent = nullptr);

  // Reads the sender settings and resets the outgoing message.
  void Load();
  // Saves the sender settings, whatever closes the window.
  void Unload();

  QString mailHost, myName, myAddress, subject, message;

  struct Line {
    QString text;
    int key = 0;
    std::optional<JobFile> jobFile;  // the file a job file box put on the list
  };
  const QList<Line>& recipients() const { return recipients_; }
  const QList<Line>& attachments() const { return attachments_; }
  bool recipientListRed() const { return red_; }
  bool progressVisible() const { return progressVisible_; }
  int progressValue() const { return progressValue_; }
  QString progressLabel() const { return progressLabel_; }
  SmtpClient& smtp() { return smtp_; }

  // "Add  >": one address (the list's background turns white again).
  void AddRecipient(const QString& name, const QString& address);
  // A group pick: its members after the lines already listed.
  void AddGroup(const QList<AddressEntry>& members);
  // "<  Remove" on a line; a row out of range does nothing.
  void RemoveRecipient(int row);
  // "&Attach File(s) ": asks for a file; false when the dialog was cancelled.
  bool AttachFile();
  // Ticking or clearing "Job Data" / "HTML Summary".
  void SetJobFile(JobFile file, bool ticked);
  // The job file in the program folder, its name matched without regard to case (of several
  // spellings the newest file); the system's spelling when there is none.
  static QString JobFilePath(JobFile file);

  // "&Send ": runs the checks in order; a failed one shows its message and says which field
  // gets the focus (None when the send went out or stopped without a field).
  Focus Send();
  // "Cancel" while the send waits for the server.
  void CancelSend() { smtp_.Cancel(); }
  bool busy() const { return smtp_.busy(); }

 signals:
  void changed();

 private:
  void addLine(const QString& name, const QString& address);
  void onProgress(double percent);
  void onSent();
  void onError(int number, const QString& text);

  SmtpClient smtp_;
  QList<Line> recipients_;
  QList<Line> attachments_;
  int recipientCounter_ = 0;
  int attachmentCounter_ = 0;
  bool red_ = false;
  bool progressVisible_ = false;
  int progressValue_ = 0;
  QString progressLabel_ = QStringLiteral("0%");
};

// What the message viewer shows.
struct ViewerContent {
  QString date;
  QString from;
  QString subject;
  QString text;
  QStringList names;
  QString count;
};

class ReceiveMailForm : public QObject {
  Q_OBJECT

 public:
  explicit ReceiveMailForm(QObject* parent = nullptr);

  // Reads the server, user, password and delete settings.
  void Load();
  void Unload();

  QString mailServer, userName, password;
  bool deleteMessages = false;
  // Without a secret store the password is kept between runs only when this is ticked
  // (off by default), in the owner-only settings file.
  bool rememberPassword = false;
  bool viewEntireMessage = false;

  // The header line of a message: size right-aligned in 7 places, from, subject, date.
  static QString HeaderLine(const MailMessage& header);

  // "&Open Mailbox" / "&Close Box".
  void ToggleMailbox();
  void SetDeleteMessages(bool ticked);
  // Double-click on a header line.
  void OpenMessage(int row);
  // Called by the window's one-shot timer 2500 ms after connecting.
  void TimerFired();

  // Handles a fetched message: saves its attachments and shows it. Public for the tests.
  void ShowMessage(const MailMessage& message);

  // "Cancel" while the mailbox waits for the server.
  void Cancel() { pop3_.Cancel(); }
  bool busy() const { return pop3_.busy(); }

  Pop3Client& pop3() { return pop3_; }
  bool connected() const { return connected_; }
  QString caption() const { return caption_; }
  QString buttonCaption() const { return connected_ ? QStringLiteral("&Close Box") : QStringLiteral("&Open Mailbox"); }
  const QStringList& headerLines() const { return headerLines_; }
  bool headerListEnabled() const { return headersComplete_; }
  bool progressVisible() const { return progressVisible_; }
  int progressValue() const { return progressValue_; }
  QString progressLabel() const { return progressLabel_; }
  qint64 expected() const { return expected_; }

  // Shows the viewer (modal in the program; tests capture the content).
  std::function<void(const ViewerContent&)> showViewer;
  // Starts the one-shot timer (the window's QTimer; tests call TimerFired themselves).
  std::function<void()> startTimer;

  // Download progress of one piece; true when the bar was updated.
  bool OnRawData(const QByteArray& piece);

 signals:
  void changed();

 private:
  void onConnect(bool connected);
  void onHeader(const MailMessage& header);
  void onHeadersComplete();
  void showMime(const MailMessage& message);
  void showUuencoded(const MailMessage& message);

  Pop3Client pop3_;
  bool connected_ = false;
  QString caption_ = QStringLiteral("Get Mail");
  QStringList headerLines_;
  QList<qint64> headerIndex_;
  bool headersComplete_ = false;
  qint64 expected_ = 0;
  qint64 received_ = 0;
  qint64 pieces_ = 0;
  bool progressVisible_ = false;
  int progressValue_ = 0;
  QString progressLabel_;
};

}  // namespace kelvane::mail
