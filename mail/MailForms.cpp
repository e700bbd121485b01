/*
 * Holds the state and logic behind the send and receive mail windows; each form keeps its rows and
 * labels and emits changed when they should be shown anew. In SendMailForm the rows are the master
 * copy: Send checks the fields, rebuilds the client's message from the rows and starts the send,
 * whose outcome comes back through onSent or onError. ReceiveMailForm turns the signals of
 * Pop3Client into header rows and, for a retrieved message, writes its attachments to files and
 * passes the text to showViewer. Load reads the settings and Unload writes them back.
 */
#include "mail/MailForms.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>

#include "components/socket/Tornet.h"
#include "core/settings/Settings.h"
#include "mail/Decoding.h"
#include "mail/MailSettings.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace kelvane::mail {

using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

namespace {
const QString kTitle = QStringLiteral("Kelvane E-mail");

// Writes the text as one printed line (the text and a line end) to the scratch file; *why
// (when given) says why it could not.
bool writeScratch(const QString& path, const QString& text, QString* why = nullptr) {
  QString cause;
  // QSaveFile replaces the target only on commit, so a failed write leaves an earlier scratch file
  // as it was.
  QSaveFile file(path);
  bool written = file.open(QIODevice::WriteOnly);
  // Each step runs only when the one before succeeded, and written ends true only after the
  // commit. toLatin1 writes one byte per character, which gives back bytes that are held as
  // characters up to U+00FF.
  if (!written) cause = file.errorString();
  else if (!(written = platform::WriteToDisk(file, text.toLatin1() + "\r\n", &cause))) file.cancelWriting();
  else if (!(written = file.commit())) cause = file.errorString();
  if (why) *why = cause;
  return written;
}
}  // namespace

// The number with a blank in front, 3 giving " 3". Lines are added to and removed from the
// client's lists under this text, so both sides must build it here; settings saved in this form
// are trimmed when they are read.
QString KeyText(int key) { return QLatin1Char(' ') + QString::number(key); }

// ---- sending ----

SendMailForm::SendMailForm(QObject* parent) : QObject(parent) {
  connect(&smtp_, &SmtpClient::Blockssent, this, &SendMailForm::onProgress);
  connect(&smtp_, &SmtpClient::MessageSent, this, &SendMailForm::onSent);
  connect(&smtp_, &SmtpClient::SMTPError, this, &SendMailForm::onError);
  // Passed straight on, so the window hears of both the start and the end of a send.
  connect(&smtp_, &SmtpClient::Busy, this, &SendMailForm::changed);
}

void SendMailForm::Load() {
  mailHost = GetSetting(QStringLiteral("MailHost"));
  myName = GetSetting(QStringLiteral("MyName"));
  myAddress = GetSetting(QStringLiteral("MyAddress"));
  smtp_.ResetMail();
}

void SendMailForm::Unload() {
  SaveSetting(QStringLiteral("MailHost"), mailHost);
  SaveSetting(QStringLiteral("MyName"), myName);
  SaveSetting(QStringLiteral("MyAddress"), myAddress);
}

// Rows that are removed do not give their number back, so a key is not used twice. The form "name
// <address>" matters beyond display: Send takes the row's text apart again at the " <".
void SendMailForm::addLine(const QString& name, const QString& address) {
  ++recipientCounter_;
  recipients_.append({name + QStringLiteral(" <") + address + QLatin1Char('>'), recipientCounter_, std::nullopt});
  smtp_.Recipients.Add(name, address, KeyText(recipientCounter_));
}

// Takes back the mark that Send sets when it finds no recipients.
void SendMailForm::AddRecipient(const QString& name, const QString& address) {
  red_ = false;
  addLine(name, address);
  emit changed();
}

// One changed for the whole group rather than one for each member.
void SendMailForm::AddGroup(const QList<AddressEntry>& members) {
  for (const AddressEntry& e : members) addLine(e.name, e.address);
  emit changed();
}

// The client's entry goes first, because its key is read from the row. A row outside the list is
// ignored.
void SendMailForm::RemoveRecipient(int row) {
  if (row < 0 || row >= recipients_.size()) return;
  smtp_.Recipients.Remove(KeyText(recipients_.at(row).key));
  recipients_.removeAt(row);
  emit changed();
}

// False when the dialog was cancelled. The counter is raised before use, so a chosen file does not
// get key 0, which stands for the line of a job file box.
bool SendMailForm::AttachFile() {
  const QString path =
      platform::GetOpenFileName(QStringLiteral("Attach File"), QStringLiteral("*.*"), QStringLiteral("All Files|*.*"));
  if (path.isEmpty()) return false;
  ++attachmentCounter_;
  attachments_.append({path, attachmentCounter_, std::nullopt});
  smtp_.mailMessage().Attachments.Add(path, KeyText(attachmentCounter_));
  emit changed();
  return true;
}

QString SendMailForm::JobFilePath(JobFile file) {
  const QString name = file == JobFile::JobData ? QStringLiteral("TROVIX.ZIP") : QStringLiteral("DAYSUM.HTM");
  // The programs that make the two files spell their names their own way. Of several
  // spellings the file written last is the one to send; on a tie the first name in code order
  // (the upper-case spelling first).
  const QDir folder(AppPathFile(QString()));
  QString found;
  QDateTime newest;
  for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    if (f.fileName().compare(name, Qt::CaseInsensitive) != 0) continue;
    if (found.isEmpty() || f.lastModified() > newest) {
      found = folder.filePath(f.fileName());
      newest = f.lastModified();
    }
  }
  // Without such a file the standard spelling is returned all the same, so the path may name a
  // file that is not there yet.
  return found.isEmpty() ? AppPathFile(name) : found;
}

// Ticking adds a line that remembers which box it belongs to, with key 0 and the path itself as
// the client's key. Unticking takes one line away.
void SendMailForm::SetJobFile(JobFile file, bool ticked) {
  const QString path = JobFilePath(file);
  if (ticked) {
    attachments_.append({path, 0, file});
    smtp_.mailMessage().Attachments.Add(path, path);
  } else {
    // The first line of that file: the box's own, or one chosen in the file dialog before it.
    for (qsizetype i = 0; i < attachments_.size(); ++i) {
      // A copy, since the text is still needed after removeAt.
      const Line line = attachments_.at(i);
      // The box is compared as well as the path: JobFilePath may by now find another spelling than
      // the one that was ticked.
      if (line.text == path || line.jobFile == file) {
        attachments_.removeAt(i);
        smtp_.mailMessage().Attachments.Remove(line.text);
        break;
      }
    }
  }
  emit changed();
}

// Returns the field that still has to be filled in, or None when the send has run or was given up
// for another reason. The first check that fails ends the call, and the client's message may then
// be half filled; that does no harm to the next call, which starts from the rows.
SendMailForm::Focus SendMailForm::Send() {
  if (smtp_.busy()) return Focus::None;  // one send at a time
  progressVisible_ = true;
  emit changed();
  if (recipients_.isEmpty()) {
    MsgBox(QStringLiteral("There are no recipients specified"), Buttons::OK, Icon::Exclamation, kTitle);
    red_ = true;
    emit changed();
    return Focus::None;
  }
  if (mailHost.isEmpty()) {
    MsgBox(QStringLiteral("No Host has been specified"), Buttons::OK, Icon::Information, kTitle);
    return Focus::MailHost;
  }
  // Each send is built afresh from what the window lists now: an earlier send, failed or not,
  // has reset the client's message and must not take the attachments with it.
  smtp_.ResetMail();
  smtp_.Host = mailHost;
  smtp_.AllowPlain = PlainConnectionsAllowed();
  // The mailbox account logs in to the outgoing server too, as most providers ask.
  smtp_.UserName = GetSetting(QStringLiteral("Username"));
  // Without a user name SendMail does not log in, so no stored password is fetched either.
  smtp_.setPassword(smtp_.UserName.isEmpty()
                        ? QString()
                        : LoadMailboxPassword(GetSetting(QStringLiteral("Remember Password")).trimmed().toInt() != 0));
  if (myName.isEmpty()) {
    MsgBox(QStringLiteral("Your name has not been specified"), Buttons::OK, Icon::Information, kTitle);
    return Focus::MyName;
  }
  smtp_.mailMessage().FromName = myName;
  if (myAddress.isEmpty()) {
    MsgBox(QStringLiteral("Your E-mail address has not been specified"), Buttons::OK, Icon::Information, kTitle);
    return Focus::MyAddress;
  }
  // Yes puts "Re: " in the field and goes back to the window; No sends without a subject.
  if (subject.isEmpty()) {
    platform::Beep();
    if (MsgBox(QStringLiteral("No subject specified, do you wish to specify one?"), Buttons::YesNo, Icon::Information,
               kTitle) == platform::Answer::Yes) {
      subject = QStringLiteral("Re: ");
      emit changed();
      return Focus::Subject;
    }
  }
  smtp_.mailMessage().Subject = subject;
  smtp_.mailMessage().FromAddress = myAddress;
  // Yes goes back to the window to write the text. After a No the send goes on only if there are
  // attachments, with a stock sentence as its text.
  if (message.isEmpty()) {
    if (MsgBox(QStringLiteral("No text message specified, do you wish to write one?"), Buttons::YesNo,
               Icon::Information, kTitle) == platform::Answer::Yes)
      return Focus::Message;
    if (attachments_.isEmpty()) {
      MsgBox(QStringLiteral(" No files have been specified to send, therefore there is nothing to send"));
      return Focus::None;
    }
    message = QStringLiteral("See attachments.");
    emit changed();
  }
  smtp_.mailMessage().MessageText = message;
  for (const Line& a : attachments_) {
    // A box's job file is looked for again now: it may have been made, or made anew under
    // another spelling, since the box was ticked.
    const QString file = a.jobFile ? JobFilePath(*a.jobFile) : a.text;
    // The same keys as when the lines were added: the path for a box's line, the numbered key for
    // a chosen file.
    smtp_.mailMessage().Attachments.Add(file, a.key == 0 ? file : KeyText(a.key));
  }
  components::Tornet* socket = smtp_.Socket();
  for (const Line& line : recipients_) {
    // Undoes what addLine put together: "Ann <box>" gives the name "Ann" and "box>", from which
    // chop takes the closing bracket.
    const QString name = socket->ParseString(line.text, QStringLiteral(" <"), 1);
    QString address = socket->ParseString(line.text, QStringLiteral("<"), 2);
    address.chop(1);
    smtp_.Recipients.Add(name, address);
  }
  // Returns only when the send is over; by then onSent or onError has run and reset the client's
  // message.
  smtp_.SendMail();
  return Focus::None;
}

// The bar takes the rounded value and the label the cut-off one: 49.6 puts the bar at 50 and the
// label at "49%", so the label does not reach 100% early.
void SendMailForm::onProgress(double percent) {
  progressValue_ = static_cast<int>(std::lround(percent));
  progressLabel_ = QString::number(static_cast<int>(percent)) + QLatin1Char('%');
  emit changed();
}

// The recipients go, so pressing Send again stops at the check for them instead of mailing twice.
// Attachments, subject and text stay.
void SendMailForm::onSent() {
  platform::Beep();
  recipients_.clear();
  progressValue_ = 0;
  progressVisible_ = false;
  smtp_.ResetMail();
  emit changed();
}

// 221 is the SMTP reply for closing the connection and is not shown as a failure. The rows,
// subject and text are left alone, so the user can try again.
void SendMailForm::onError(int, const QString& text) {
  if (!text.startsWith(QLatin1String("221")))
    MsgBox(text, Buttons::OK, Icon::None, QStringLiteral("Kelvane2 E-mailer"));
  smtp_.ResetMail();
  emit changed();
}

// ---- receiving ----

ReceiveMailForm::ReceiveMailForm(QObject* parent) : QObject(parent) {
  connect(&pop3_, &Pop3Client::Connect, this, &ReceiveMailForm::onConnect);
  connect(&pop3_, &Pop3Client::Busy, this, &ReceiveMailForm::changed);
  connect(&pop3_, &Pop3Client::HeaderList, this, &ReceiveMailForm::onHeader);
  connect(&pop3_, &Pop3Client::HeaderListComplete, this, &ReceiveMailForm::onHeadersComplete);
  connect(&pop3_, &Pop3Client::RawData, this, &ReceiveMailForm::OnRawData);
  // Must stay a direct connection: GetMessage looks at the KeepMessage mark as soon as its signal
  // returns, so the attachments have to be saved within the signal.
  connect(&pop3_, &Pop3Client::Message, this, &ReceiveMailForm::ShowMessage);
  connect(&pop3_, &Pop3Client::Status, this, [this](const QString& text) {
    caption_ = text;
    emit changed();
  });
  connect(&pop3_, &Pop3Client::Error, this, [](const QString& text) { MsgBox(text); });
  connect(&pop3_, &Pop3Client::Delete, this, [this](qint64 number) {
    // Both lists run in step, so the same position goes from each. A number without a row is
    // ignored.
    const qsizetype at = headerIndex_.indexOf(number);
    if (at >= 0) {
      headerIndex_.removeAt(at);
      headerLines_.removeAt(at);
      emit changed();
    }
  });
}

void ReceiveMailForm::Load() {
  mailServer = GetSetting(QStringLiteral("Mail Server"));
  userName = GetSetting(QStringLiteral("Username"));
  rememberPassword = GetSetting(QStringLiteral("Remember Password")).trimmed().toInt() != 0;
  password = LoadMailboxPassword(rememberPassword);
  // Through the setter, so that the client learns of it too.
  SetDeleteMessages(GetSetting(QStringLiteral("Delete")).trimmed().toInt() != 0);
  bool ok = false;
  const qint64 kilobytes = GetSetting(QStringLiteral("Largest Message KB")).trimmed().toLongLong(&ok);
  // A value of 500 gives 512000 bytes. Zero, negative or unreadable values fall back to the
  // default, and the upper bound keeps the product within 64 bits, 2^40 times 1024 being 2^50.
  pop3_.MaxMessageBytes =
      ok && kilobytes > 0 && kilobytes < (qint64(1) << 40) ? kilobytes * 1024 : kDefaultMaxMessageBytes;
}

void ReceiveMailForm::Unload() {
  SaveSetting(QStringLiteral("Mail Server"), mailServer);
  SaveSetting(QStringLiteral("Username"), userName);
  SaveSetting(QStringLiteral("Remember Password"), KeyText(rememberPassword ? 1 : 0));
  SaveMailboxPassword(password, rememberPassword);
  SaveSetting(QStringLiteral("Delete"), KeyText(deleteMessages ? 1 : 0));
}

void ReceiveMailForm::SetDeleteMessages(bool ticked) {
  deleteMessages = ticked;
  pop3_.DeleteAfterRead = ticked;
}

// The size is padded to seven places, 1480 becoming "   1480". OpenMessage reads it back from
// those first seven characters, so the width has to change in both places together.
QString ReceiveMailForm::HeaderLine(const MailMessage& h) {
  return QString::number(h.MessageSize).rightJustified(7, QLatin1Char(' ')) + QStringLiteral("  ") + h.FromAddress +
         QStringLiteral("  ") + h.Subject + QLatin1Char(' ') + h.MessageDate;
}

// Closes an open mailbox, else logs in with what the fields hold now. connected_ is not set here:
// it follows the client's Connect signal, so a failed login leaves it false.
void ReceiveMailForm::ToggleMailbox() {
  if (pop3_.busy()) return;  // the window offers only Cancel meanwhile
  if (connected_) {
    pop3_.CloseMailbox();
    return;
  }
  headerLines_.clear();
  headerIndex_.clear();
  emit changed();
  pop3_.MailServer = mailServer;
  pop3_.UserName = userName;
  pop3_.AllowPlain = PlainConnectionsAllowed();
  if (password.isEmpty()) {
    MsgBox(QStringLiteral(" You have not entered a valid Password to logon with, please correct"), Buttons::OK,
           Icon::Information, QStringLiteral("Login Warning"));
    return;
  }
  pop3_.setPassword(password);
  pop3_.OpenMailbox();
}

// The rows belong to the open connection and go when it is closed, because message numbers hold
// for one session only.
void ReceiveMailForm::onConnect(bool isConnected) {
  connected_ = isConnected;
  if (isConnected) {
    caption_ = QStringLiteral("Connected");
    if (startTimer) startTimer();
  } else {
    caption_ = QStringLiteral("Not Connected");
    headerLines_.clear();
    headerIndex_.clear();
  }
  emit changed();
}

// Skipped while an exchange is under way, since the client has a single curl handle and a second
// transfer must not start on it.
void ReceiveMailForm::TimerFired() {
  if (!pop3_.busy()) pop3_.GetHeaders();
}

// Row and message number are appended together, so a position in one list is valid in the other.
void ReceiveMailForm::onHeader(const MailMessage& header) {
  headerLines_.append(HeaderLine(header));
  headerIndex_.append(header.MessageIndex);
  expected_ = header.MessageSize;
  received_ = 0;
  progressVisible_ = true;
  emit changed();
}

// From here on OnRawData shows progress; until then it only counts.
void ReceiveMailForm::onHeadersComplete() {
  headersComplete_ = true;
  progressValue_ = 0;
  progressVisible_ = true;
  progressLabel_ = QStringLiteral("0%");
  emit changed();
}

// The number comes from headerIndex_, not from the row: once a message has been deleted the two no
// longer match.
void ReceiveMailForm::OpenMessage(int row) {
  if (pop3_.busy() || row < 0 || row >= headerLines_.size()) return;
  received_ = 0;
  expected_ = headerLines_.at(row).left(7).trimmed().toLongLong();
  pop3_.GetMessage(headerIndex_.at(row));
}

// Returns whether the display was updated. That happens at every tenth piece and when the expected
// size is met exactly: 2500 of 5000 bytes give 50 and the label " 50%".
bool ReceiveMailForm::OnRawData(const QByteArray& piece) {
  received_ += piece.size();
  // Past the expected size the count starts again with this piece.
  if (received_ > expected_) received_ = piece.size();
  if (!headersComplete_) return false;
  ++pieces_;
  if (pieces_ % 10 != 0 && received_ != expected_) return false;
  // With no expected size there is nothing to divide by, and the bar is shown full.
  const qint64 percent = expected_ > 0 ? received_ * 100 / expected_ : 100;
  progressValue_ = static_cast<int>(percent);
  progressLabel_ = KeyText(static_cast<int>(percent)) + QLatin1Char('%');
  emit changed();
  return true;
}

QString ReceivedFilesFolder() { return platform::ProgramFolder() + QStringLiteral("/ReceivedMail"); }

// Runs inside the client's Message signal; both branches must call KeepMessage before they return
// if something could not be saved.
void ReceiveMailForm::ShowMessage(const MailMessage& message) {
  if (IsMimeMessage(message.MessageText)) showMime(message);
  else showUuencoded(message);
}

void ReceiveMailForm::showMime(const MailMessage& message) {
  expected_ = message.MessageText.size();
  const QString scratch = AppPathFile(QStringLiteral("temp.txt"));
  // Each step that fails fills in the same fields as SplitMime does, so the one branch below
  // handles them all.
  MimeSplit split;
  QString why;
  if (!writeScratch(scratch, message.MessageText, &why)) {
    split.result = kPathAccess;
    // The two-argument form fills both places in one pass, so a percent mark in the path is not
    // taken for a place.
    split.error = QStringLiteral("Cannot write %1: %2").arg(scratch, why);
  } else if (!QDir().mkpath(ReceivedFilesFolder())) {
    split.result = kPathAccess;
    split.error = QStringLiteral("Cannot make the folder ") + ReceivedFilesFolder();
  } else {
    split = SplitMime(scratch, ReceivedFilesFolder());
  }
  // The viewer is not opened after a failure; the messages here name the files that were saved all
  // the same.
  if (split.result != 0) {
    // The message is deleted only when all of it was saved: what could not be saved stays on
    // the server, and the user is told which part it was.
    pop3_.KeepMessage();
    MsgBox(split.error);
    platform::Beep();
    MsgBox(QStringLiteral("Problem decoding files attached to this E-mail") +
           (split.savedNames.isEmpty()
                ? QStringLiteral("; no file was saved.")
                : QStringLiteral("; saved: ") + split.savedNames.join(QStringLiteral(", ")) + QLatin1Char('.')) +
           (deleteMessages ? QStringLiteral(" The message stays on the server.") : QString()));
    return;
  }
  ViewerContent v;
  v.date = message.MessageDate;
  // A sender without a display name is shown by the address, never as a blank.
  v.from = message.FromName.trimmed().isEmpty() ? message.FromAddress : message.FromName;
  v.subject = message.Subject;
  // The text is shown whether or not a file came with it.
  v.text = viewEntireMessage ? message.MessageText : split.body;
  v.names = split.savedNames;
  v.count = KeyText(static_cast<int>(split.savedNames.size()));
  if (showViewer) showViewer(v);
}

// Cuts out one uuencoded block after another, writes it to the scratch file and decodes that into
// a file of its own. A block that fails does not stop the rest, and the viewer is shown either
// way, unlike in showMime.
void ReceiveMailForm::showUuencoded(const MailMessage& message) {
  const QString& text = message.MessageText;
  // Positions found in the lower-case copy are used in text as well, so the two must be equally
  // long.
  const QString lower = text.toLower();
  expected_ = text.size();
  const qsizetype datePos = lower.indexOf(QLatin1String("date:")) + 1;  // 1-based, 0 when absent

  ViewerContent v;
  v.date = message.MessageDate;
  v.from = message.FromName + QLatin1Char(' ') + message.FromAddress;
  v.subject = message.Subject;

  const QString scratch = AppPathFile(QStringLiteral("temp.txt"));
  // A block ends at its "end" line; "end" inside the encoded lines does not cut it.
  static const QRegularExpression endLine(QStringLiteral("\\nend[ \\t]*(\\r?\\n|$)"));
  bool failed = false;
  int count = 0;
  qsizetype start = 0;
  qsizetype first = -1;
  // The names chosen for this message so far, so that two blocks of the same name get different
  // files.
  QStringList taken;
  // Without the folder every block fails with kPathAccess, and the message is kept.
  const bool folderReady = QDir().mkpath(ReceivedFilesFolder());
  for (;;) {
    QString name;
    const qsizetype p = FindUuencodedBlock(text, start, &name);
    if (p < 0) break;
    const QRegularExpressionMatch m = endLine.match(lower, p);
    if (!m.hasMatch()) break;  // a block without its end is no block
    if (first < 0) first = p;
    // The match starts at the line feed, so one further is the "end" itself: in "begin 644
    // a\nXX\nend\n" the line feed is at 14, e is 15, and the block is the 15 characters before
    // "end".
    const qsizetype e = m.capturedStart() + 1;
    const QString block = text.mid(p, e - p);
    ++count;
    // The name is read as UTF-8 when it is; a block without a usable name gets a made-up one.
    name = DecodeNameText(name.toLatin1());
    QString target;
    // Stands when the folder or the scratch file could not be made.
    int result = kPathAccess;
    if (folderReady && writeScratch(scratch, block)) {
      // The decoder never writes over a file: a name taken by a file that appeared after it
      // was chosen is passed over for the next free one.
      result = kFileAlreadyExists;
      // UniqueAttachmentPath adds each name it picks to taken, so a further try gets another one.
      // Any result but kFileAlreadyExists ends the loop; after 100 tries the block counts as
      // failed.
      for (int attempt = 0; result == kFileAlreadyExists && attempt < 100; ++attempt) {
        target = UniqueAttachmentPath(ReceivedFilesFolder(), name, &taken);
        if (target.isEmpty()) target = MadeUpAttachmentPath(ReceivedFilesFolder(), "application/octet-stream", &taken);
        result = target.isEmpty() ? kBadFileName : UudecodeFile(scratch, target);
      }
    }
    if (result != 0) {
      MsgBox(QStringLiteral("Error in decode"));
      failed = true;
      // A failed block is listed under the name the message gave it.
      v.names.append(name);
    } else {
      v.names.append(QFileInfo(target).fileName());  // the name written, which may differ
    }
    // The search goes on at the "end" line, past the encoded lines, so that nothing within them is
    // taken for a new block.
    start = e;
  }
  if (failed) pop3_.KeepMessage();

  // The 1-based position of the first block, or the text's length when there is none; it is 0 only
  // for an empty text.
  const qsizetype L = count == 0 ? text.size() : first + 1;
  if (L > 0) {
    if (viewEntireMessage) {
      v.text = text;
    } else {
      // The text shown runs from "date:" up to the line end before the first block. In "Date:
      // x\nbegin 644 a" datePos is 1 and L is 9, so the length is 7 and "Date: x" is shown.
      // Without a date it starts at the beginning; a date that comes after the block gives a
      // negative length and no text.
      const qsizetype length = L - 1 - datePos;
      v.text = length > 0 ? text.mid(qMax<qsizetype>(datePos, 1) - 1, length) : QString();
    }
  }
  // Counts the blocks found, failed ones included, and so matches the number of names listed.
  v.count = KeyText(count);
  progressVisible_ = false;
  emit changed();
  if (showViewer) showViewer(v);
}

}  // namespace kelvane::mail
