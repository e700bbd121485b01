#pragma once
// The POP3 and SMTP clients the mail windows use, over libcurl.
//
// Each call runs its protocol dialogue to the end before it returns and reports through the
// signals, which the windows handle as events; the dialogue itself runs on a worker thread
// meanwhile, so the window keeps serving its events and Cancel can end it.
// A server is named "host" or "host:port"; a name with a scheme ("pop3s://...",
// "smtps://...") is used as it stands. Passwords go to the server only: never to a log.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <atomic>

#include "mail/MailMessage.h"

typedef void CURL;

namespace kelvane::components {
class Tornet;
}

namespace kelvane::mail {

// The largest message retrieved when no other limit is set (Pellory.ini "Largest Message KB").
constexpr qint64 kDefaultMaxMessageBytes = 25 * 1024 * 1024;

// The refusal of a message larger than `limit` bytes: `size` is its size as the server listed
// it, or (when `atLeast`) what had arrived when the retrieval was stopped.
QString MessageTooLargeText(qint64 index, qint64 size, qint64 limit, bool atLeast);

// Seconds a connection attempt, and a whole exchange, may take before it fails.
constexpr long kConnectTimeoutSeconds = 15;
constexpr long kExchangeTimeoutSeconds = 120;

// Whether a server ("host", "host:port" or a URL) is this machine: a loopback address or
// "localhost".
bool IsLoopbackServer(const QString& server);
// TLS is demanded of every server that is not this machine unless the user allowed plain
// text; a "pop3s://" or "smtps://" name is encrypted from the start, others by STARTTLS.
bool RequiresTls(const QString& server, bool allowPlain);

class Pop3Client : public QObject {
  Q_OBJECT

 public:
  explicit Pop3Client(QObject* parent = nullptr);
  ~Pop3Client() override;

  QString MailServer;
  QString UserName;
  // Plain text to a host other than this machine only when the user allowed it.
  bool AllowPlain = false;
  void setPassword(const QString& password) { password_ = password; }
  QString Password() const { return password_; }
  bool DeleteAfterRead = false;
  // A message larger than this is not retrieved (it stays on the server) and is refused with
  // an Error naming its size; also one whose server listed it smaller is stopped there.
  qint64 MaxMessageBytes = kDefaultMaxMessageBytes;

  bool connected() const { return curl_ != nullptr; }
  void OpenMailbox();
  void GetHeaders();
  void GetMessage(qint64 index);
  // Logs out: messages marked for deletion are removed by the server now.
  void CloseMailbox();
  // Ends the exchange under way (pressed while a call waits for the server): it fails with
  // "Cancelled.".
  void Cancel() { cancel_ = true; }
  // Whether an exchange is under way (the window then offers only Cancel).
  bool busy() const { return busy_; }
  // Called from a Message handler that could not keep the message (its attachments failed
  // to save): the message stays on the server even when DeleteAfterRead is set.
  void KeepMessage() { keep_ = true; }

 signals:
  void Connect(bool Connected);
  void HeaderList(const kelvane::mail::MailMessage& Header);
  void HeaderListComplete();
  void RawData(const QByteArray& Data);
  void Message(const kelvane::mail::MailMessage& Msg);
  void Status(const QString& Text);
  void Error(const QString& ErrorMsg);
  void Delete(qint64 MsgNum);
  void Busy(bool busy);

 private:
  friend size_t pop3Write(char*, size_t, size_t, void*);
  friend int pop3Progress(void*, long long, long long, long long, long long);
  // Runs one command; false (with Error raised) when it failed.
  // quietOverLimit: a transfer stopped at the size limit raises no Error here (the caller names the size).
  bool perform(const QString& path, const QByteArray& command, bool singleLine, QByteArray* out, bool stream,
               bool quietOverLimit = false);
  QString url(const QString& path) const;
  void fail(const QString& text);

  CURL* curl_ = nullptr;
  QString password_;
  QMap<qint64, qint64> sizes_;
  QByteArray* sink_ = nullptr;
  qint64 sinkLimit_ = -1;  // bytes the sink may take (-1: no limit)
  qint64 overLimit_ = 0;   // bytes that had arrived when the limit stopped a transfer
  bool stream_ = false;
  bool keep_ = false;
  std::atomic<bool> cancel_{false};
  bool busy_ = false;
};

struct RecipientItem {
  QString name;
  QString address;
  QString key;
};

// The recipients of an outgoing message, each with an optional key.
class RecipientList : public KeyedList<RecipientItem> {
 public:
  using Item = RecipientItem;
  void Add(const QString& name, const QString& address, const QString& key = QString()) {
    items_.append({name, address, key});
  }
};

class SmtpClient : public QObject {
  Q_OBJECT

 public:
  explicit SmtpClient(QObject* parent = nullptr);
  ~SmtpClient() override;

  QString Host;
  bool AllowPlain = false;
  // The login, used when a user name is set.
  QString UserName;
  void setPassword(const QString& password) { password_ = password; }
  kelvane::mail::MailMessage& mailMessage() { return message_; }
  RecipientList Recipients;
  // The socket helper whose text routines (ParseString) the send window uses.
  components::Tornet* Socket() const { return socket_; }

  void ResetMail();
  // Sends the message to every listed address once.
  void SendMail();
  // Ends a send under way: it fails with "Cancelled.".
  void Cancel() { cancel_ = true; }
  // Whether an exchange is under way (the window then offers only Cancel).
  bool busy() const { return busy_; }

 signals:
  void Blockssent(double percent);
  void MessageSent();
  void RawData(const QString& Data);
  void SMTPError(int ErrNum, const QString& ErrorMsg);
  void Busy(bool busy);

 private:
  friend int smtpProgress(void*, long long, long long, long long, long long);
  kelvane::mail::MailMessage message_;
  QString password_;
  components::Tornet* socket_;
  double lastPercent_ = -1;
  std::atomic<bool> cancel_{false};
  bool busy_ = false;
};

}  // namespace kelvane::mail
