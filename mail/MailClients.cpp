/*
 * Talks POP3 and SMTP to mail servers through libcurl and reports the outcome by Qt signals.
 * Pop3Client keeps one curl handle from OpenMailbox to CloseMailbox, so its commands share a
 * login; perform sets that handle up for each command, and pop3Write fills the caller's buffer.
 * SmtpClient composes the whole message first, then sends it over a handle made for that one send.
 * In both, the transfer runs on a worker thread while the calling thread serves events, so
 * handlers can run in the middle of a call: busy_ tells them so, and the atomic cancel_ is how
 * they end the transfer.
 */
#include "mail/MailClients.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

#include "components/socket/Tornet.h"
#include "platform/Worker.h"

namespace kelvane::mail {

namespace {

// The function-local static makes curl_global_init run once per process. Both clients'
// constructors call this, which puts it ahead of their curl_easy_init.
void globalInit() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

QString serverUrl(const QString& scheme, const QString& server, const QString& path) {
  QString base = server.trimmed();
  if (!base.contains(QLatin1String("://"))) base = scheme + QStringLiteral("://") + base;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + QLatin1Char('/') + path;
}

// curl keeps only the pointer to the error buffer, so the buffer must live as long as the handle
// may write to it.
void setCommon(CURL* curl, char* errorBuffer) {
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kExchangeTimeoutSeconds);
  // Keeps curl from using signals for its timeouts, which do not go together with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);  // the dialogue carries the password
}

}  // namespace

bool IsLoopbackServer(const QString& server) {
  QString host = server.trimmed();
  const qsizetype scheme = host.indexOf(QLatin1String("://"));
  if (scheme >= 0) host = host.mid(scheme + 3);
  host = host.section(QLatin1Char('/'), 0, 0);
  if (const qsizetype at = host.lastIndexOf(QLatin1Char('@')); at >= 0) host = host.mid(at + 1);
  // An IPv6 address is full of colons, so it is read from between its brackets, "[::1]:110" giving
  // "::1"; the other branch would cut it at its first colon.
  if (host.startsWith(QLatin1Char('['))) host = host.mid(1).section(QLatin1Char(']'), 0, 0);
  else host = host.section(QLatin1Char(':'), 0, 0);
  host = host.toLower();
  // Anchored at both ends, so that a host name which merely begins like a loopback address does
  // not match.
  static const QRegularExpression loopback4(QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
  return host == QLatin1String("localhost") || host == QLatin1String("::1") || loopback4.match(host).hasMatch();
}

// TLS for every host that is not this machine: STARTTLS is demanded where the name has no
// "pop3s://" or "smtps://" scheme (which curl encrypts from the start). Plain text goes out
// only to this machine or when the user has allowed it, and then TLS is still used where the
// server offers it.
bool RequiresTls(const QString& server, bool allowPlain) { return !allowPlain && !IsLoopbackServer(server); }

namespace {

// With CURLUSESSL_ALL the transfer fails when the server offers no TLS; with CURLUSESSL_TRY it
// then goes on in plain text.
void setTls(CURL* curl, const QString& server, bool allowPlain) {
  curl_easy_setopt(curl, CURLOPT_USE_SSL, RequiresTls(server, allowPlain) ? CURLUSESSL_ALL : CURLUSESSL_TRY);
}

// The exchange runs on a worker thread while the window keeps serving its events.
CURLcode performAway(CURL* curl) {
  CURLcode code = CURLE_OK;
  platform::RunServingEvents([&] { code = curl_easy_perform(curl); });
  return code;
}

// curl does not fill the buffer for every failure, so an empty one falls back to the standard text
// of the code.
QString errorText(CURLcode code, const char* buffer) {
  if (code == CURLE_ABORTED_BY_CALLBACK) return QStringLiteral("Cancelled.");
  return buffer && *buffer ? QString::fromLocal8Bit(buffer) : QString::fromLatin1(curl_easy_strerror(code));
}

}  // namespace

// Runs on the worker thread: the pieces reach the window's thread as queued events, in order.
size_t pop3Write(char* data, size_t size, size_t count, void* user) {
  auto* self = static_cast<Pop3Client*>(user);
  const QByteArray piece(data, static_cast<qsizetype>(size * count));
  // Checked before the append. sinkLimit_ is -1 outside GetMessage, so listings and headers are
  // not limited here.
  if (self->sink_ && self->sinkLimit_ >= 0 && self->sink_->size() + piece.size() > self->sinkLimit_) {
    // Counts the refused piece too. Being above zero, it is also the sign by which perform and
    // GetMessage tell this stop from other failures.
    self->overLimit_ = self->sink_->size() + piece.size();
    return 0;  // ends the transfer: nothing past the limit is held in memory
  }
  if (self->sink_) self->sink_->append(piece);
  // The lambda carries its own copy of the bytes, since curl's buffer is not valid once the
  // callback has returned.
  if (self->stream_)
    QMetaObject::invokeMethod(
        self, [self, piece] { emit self->RawData(piece); }, Qt::QueuedConnection);
  return size * count;
}

// A non-zero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which errorText
// turns into "Cancelled.".
int pop3Progress(void* user, long long, long long, long long, long long) {
  return static_cast<Pop3Client*>(user)->cancel_.load() ? 1 : 0;
}

Pop3Client::Pop3Client(QObject* parent) : QObject(parent) { globalInit(); }

Pop3Client::~Pop3Client() {
  if (curl_) curl_easy_cleanup(curl_);
}

QString Pop3Client::url(const QString& path) const { return serverUrl(QStringLiteral("pop3"), MailServer, path); }

void Pop3Client::fail(const QString& text) { emit Error(text); }

// Works on the open handle and returns when the transfer is over. An empty command leaves the
// choice to curl: an empty path lists the mailbox, a path such as "3" retrieves that message. The
// handle keeps its options between calls, so those that vary are set again each time, the empty
// command included.
bool Pop3Client::perform(const QString& path, const QByteArray& command, bool singleLine, QByteArray* out, bool stream,
                         bool quietOverLimit) {
  if (!curl_) {
    fail(QStringLiteral("The mailbox is not open."));
    return false;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  setCommon(curl_, errorBuffer);
  const QByteArray u = url(path).toUtf8();
  curl_easy_setopt(curl_, CURLOPT_URL, u.constData());
  curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, command.isEmpty() ? nullptr : command.constData());
  // DELE is answered by a single line; without NOBODY curl would go on waiting for the rest of a
  // multi-line answer.
  curl_easy_setopt(curl_, CURLOPT_NOBODY, singleLine ? 1L : 0L);
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, pop3Write);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, pop3Progress);
  curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
  sink_ = out;
  stream_ = stream;
  // An earlier Cancel must not end this exchange. This flag and busy_ are set before Busy goes
  // out, so that its handlers find both up to date.
  cancel_ = false;
  busy_ = true;
  emit Busy(true);
  const CURLcode code = performAway(curl_);
  busy_ = false;
  emit Busy(false);
  // The sink is a local of the caller, so the pointer must not outlast the call.
  sink_ = nullptr;
  stream_ = false;
  // The buffer ends with this function while the handle lives on; the next use of the handle would
  // otherwise write into dead stack memory.
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, nullptr);
  if (code != CURLE_OK) {
    if (!(quietOverLimit && overLimit_ > 0)) fail(errorText(code, errorBuffer));
    return false;
  }
  return true;
}

// curl connects and logs in only when a transfer runs, so the mailbox is listed once as a trial;
// GetHeaders asks for the list again. On failure perform has already raised Error, and the handle
// is gone before Connect(false) goes out, so connected() agrees with the signal.
void Pop3Client::OpenMailbox() {
  if (curl_) CloseMailbox();
  curl_ = curl_easy_init();
  const QByteArray user = UserName.toUtf8();
  const QByteArray pass = password_.toUtf8();
  // curl copies both strings, so the locals may end here while the handle keeps the login.
  curl_easy_setopt(curl_, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(curl_, CURLOPT_PASSWORD, pass.constData());
  setTls(curl_, MailServer, AllowPlain);
  emit Status(QStringLiteral("Connecting to ") + MailServer);
  QByteArray listing;
  if (!perform(QString(), QByteArray(), false, &listing, false)) {
    curl_easy_cleanup(curl_);
    curl_ = nullptr;
    emit Connect(false);
    return;
  }
  emit Status(QStringLiteral("Connected"));
  emit Connect(true);
}

// Lists the mailbox into sizes_, then fetches the headers alone with "TOP n 0", in ascending
// message number. A command that fails ends the walk without HeaderListComplete.
void Pop3Client::GetHeaders() {
  QByteArray listing;
  if (!perform(QString(), QByteArray(), false, &listing, false)) return;
  sizes_.clear();
  for (const QByteArray& line : listing.split('\n')) {
    // A line "2 1480\r" gives the words "2" and "1480" and so sizes_[2] = 1480; blank or
    // non-numeric lines add nothing.
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() < 2) continue;
    bool okIndex = false, okSize = false;
    const qint64 index = words.at(0).toLongLong(&okIndex);
    const qint64 size = words.at(1).toLongLong(&okSize);
    if (okIndex && okSize) sizes_.insert(index, size);
  }
  // The map must not change during this walk, although perform serves events: CloseMailbox clears
  // it only when no exchange is under way.
  for (auto it = sizes_.cbegin(); it != sizes_.cend(); ++it) {
    QByteArray headers;
    if (!perform(QString(), "TOP " + QByteArray::number(it.key()) + " 0", false, &headers, false)) return;
    emit HeaderList(MailMessage::FromRaw(headers, it.key(), it.value()));
  }
  emit HeaderListComplete();
}

QString MessageTooLargeText(qint64 index, qint64 size, qint64 limit, bool atLeast) {
  const QString setting = QStringLiteral("(\"Largest Message KB\" in Pellory.ini)");
  // Each arg fills the lowest-numbered place still open, so the calls must follow the numbers in
  // the text: the limit comes before the size here, and after it below.
  if (atLeast)
    return QStringLiteral(
               "Message %1 is larger than the %2 bytes Pellory retrieves %3: more than %4 bytes had arrived "
               "when it was stopped. It stays on the server.")
        .arg(index)
        .arg(limit)
        .arg(setting)
        .arg(size);
  return QStringLiteral(
             "Message %1 is %2 bytes, larger than the %3 bytes Pellory retrieves %4. It was not read and "
             "stays on the server.")
      .arg(index)
      .arg(size)
      .arg(limit)
      .arg(setting);
}

// Message is emitted before DELE is sent, which gives the handler its chance to call KeepMessage.
// A message that was never listed counts as size 0 and is held back by the sink limit alone: the
// default of 26214400 bytes lets up to 26218496 arrive.
void Pop3Client::GetMessage(qint64 index) {
  QByteArray raw;
  // Refused before it is read when the server's list names its size, else stopped when it
  // passes the limit: either way it stays on the server.
  if (MaxMessageBytes >= 0 && sizes_.value(index, 0) > MaxMessageBytes) {
    fail(MessageTooLargeText(index, sizes_.value(index), MaxMessageBytes, false));
    return;
  }
  emit Status(QStringLiteral("Retrieving message ") + QString::number(index));
  // Room for the lines' ends and the server's own lines around the listed size.
  sinkLimit_ = MaxMessageBytes < 0 ? -1 : MaxMessageBytes + 4096;
  overLimit_ = 0;
  // Quiet over the limit, because the text below names the size; curl's own write error would be a
  // second message for the same stop.
  const bool read = perform(QString::number(index), QByteArray(), false, &raw, true, true);
  sinkLimit_ = -1;
  if (overLimit_) {
    fail(MessageTooLargeText(index, overLimit_, MaxMessageBytes, true));
    emit Status(QStringLiteral("Connected"));
    return;
  }
  if (!read) return;
  keep_ = false;
  emit Message(MailMessage::FromRaw(raw, index, sizes_.value(index, raw.size())));
  // The handler may have closed the mailbox, so the handle is looked at again. Delete is raised
  // only when the server has accepted the command.
  if (DeleteAfterRead && !keep_ && curl_) {
    if (perform(QString(), "DELE " + QByteArray::number(index), true, nullptr, false)) emit Delete(index);
  }
  emit Status(QStringLiteral("Connected"));
}

void Pop3Client::CloseMailbox() {
  // The mailbox stays open after the cancel, without a Connect(false), unless it was the trial
  // listing of OpenMailbox that was ended.
  if (busy_) {  // the connection is in use on the worker thread: end that exchange instead
    Cancel();
    return;
  }
  if (curl_) {
    curl_easy_cleanup(curl_);  // sends QUIT on the open connection
    curl_ = nullptr;
  }
  sizes_.clear();
  emit Connect(false);
}

namespace {

// The composed message and how much of it curl has taken; offset runs from 0 to the size of data.
struct Upload {
  QByteArray data;
  qsizetype offset = 0;
};

// Hands over the next bytes, at most as many as the buffer takes. Once all are gone n is 0, which
// tells curl that the message is complete.
size_t smtpRead(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const qsizetype n = qMin(static_cast<qsizetype>(size * count), upload->data.size() - upload->offset);
  memcpy(buffer, upload->data.constData() + upload->offset, static_cast<size_t>(n));
  upload->offset += n;
  return static_cast<size_t>(n);
}

// Keeps the server's last reply line, so that a failure can be reported in the server's own
// words. Only what the server sent is looked at; nothing is written anywhere.
int smtpReply(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  // The other types include what is sent, the login among it, and are passed over. Each incoming
  // line replaces the one before.
  if (type == CURLINFO_HEADER_IN) {
    QByteArray line(data, static_cast<qsizetype>(size));
    *static_cast<QByteArray*>(user) = line.trimmed();
  }
  return 0;
}

}  // namespace

// Runs on the worker thread: the progress reaches the window's thread as queued events.
int smtpProgress(void* user, long long, long long, long long ultotal, long long ulnow) {
  auto* self = static_cast<SmtpClient*>(user);
  if (self->cancel_.load()) return 1;
  // No total is known yet; this also keeps the division below from a zero.
  if (ultotal <= 0) return 0;
  const double percent = 100.0 * static_cast<double>(ulnow) / static_cast<double>(ultotal);
  // curl calls this far more often than the figure changes, so only a new one is queued: 5000 of
  // 20000 bytes give 25.0, reported once while it stands.
  if (percent != self->lastPercent_) {
    self->lastPercent_ = percent;
    QMetaObject::invokeMethod(
        self, [self, percent] { emit self->Blockssent(percent); }, Qt::QueuedConnection);
  }
  return 0;
}

SmtpClient::SmtpClient(QObject* parent) : QObject(parent), socket_(new components::Tornet(this)) { globalInit(); }

SmtpClient::~SmtpClient() = default;

void SmtpClient::ResetMail() {
  message_ = MailMessage();
  Recipients.Clear();
}

// Returns when the send is over, having raised MessageSent or SMTPError. Recipients, message bytes
// and login are copied into locals before the transfer, so a handler that resets the message
// meanwhile does not touch what is being sent.
void SmtpClient::SendMail() {
  // Each address is mailed once, whatever number of times it was listed.
  QList<Recipient> to;
  QSet<QString> seen;
  for (const RecipientList::Item& r : Recipients.items()) {
    // Entries that differ only in letter case or outer blanks count as one; the first of them
    // gives the name and spelling used.
    const QString key = r.address.trimmed().toLower();
    if (key.isEmpty() || seen.contains(key)) continue;
    seen.insert(key);
    to.append({r.name, r.address.trimmed()});
  }
  if (to.isEmpty()) {
    emit SMTPError(0, QStringLiteral("No recipients"));
    return;
  }

  Upload upload;
  try {
    // A boundary must not occur inside the parts it separates; 64 random bits make that most
    // unlikely.
    const QByteArray boundary = "=_Pellory_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    upload.data = ComposeMessage(message_, to, boundary, MessageDate(QDateTime::currentDateTime()));
  } catch (const std::exception& e) {
    emit SMTPError(0, QString::fromStdString(e.what()));
    return;
  }

  CURL* curl = curl_easy_init();
  char errorBuffer[CURL_ERROR_SIZE] = {};
  setCommon(curl, errorBuffer);
  const QByteArray u = serverUrl(QStringLiteral("smtp"), Host, QString()).toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, u.constData());
  setTls(curl, Host, AllowPlain);
  const QByteArray user = UserName.toUtf8();
  const QByteArray pass = password_.toUtf8();
  if (!UserName.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
  }
  const QByteArray from = "<" + message_.FromAddress.trimmed().toUtf8() + ">";
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
  curl_slist* rcpt = nullptr;
  QList<QByteArray> keep;
  for (const Recipient& r : to) {
    keep.append("<" + r.address.toUtf8() + ">");
    rcpt = curl_slist_append(rcpt, keep.last().constData());
  }
  // curl does not copy this list, so it is freed only after the transfer.
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, smtpRead);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  // The size given here is the total that smtpProgress divides by.
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, smtpProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  QByteArray lastReply;
  // With a debug function set, curl passes its verbose output there instead of writing it to
  // stderr.
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, smtpReply);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &lastReply);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);  // feeds smtpReply only
  // No real percentage is -1, so the first one is reported even when it is 0.
  lastPercent_ = -1;
  cancel_ = false;
  busy_ = true;
  emit Busy(true);
  const CURLcode code = performAway(curl);
  busy_ = false;
  emit Busy(false);
  long reply = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
  // A refusal such as a 550 is told in the server's own line. Without a reply of 400 or more, as
  // when no connection was made, the text comes from curl.
  const QString error =
      reply >= 400 && !lastReply.isEmpty() ? QString::fromUtf8(lastReply) : errorText(code, errorBuffer);
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  if (code != CURLE_OK) {
    emit SMTPError(static_cast<int>(reply), error);
    return;
  }
  emit Blockssent(100.0);
  emit MessageSent();
}

}  // namespace kelvane::mail
