// Sending through a real SMTP server (aiosmtpd) and receiving from a real POP3 server
// (Dovecot), both started on 127.0.0.1 on a free port and stopped by their process id; the send and
// receive forms with their checks, settings, header lines and saved attachments.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <cstring>

#include "core/db/Database.h"
#include "core/settings/Settings.h"
#include "mail/AddressBook.h"
#include "mail/Decoding.h"
#include "mail/MailForms.h"
#include "mail/MailSettings.h"
#include "mail/MessageViewer.h"
#include "mail/PelloryStartWindow.h"
#include "mail/ReceiveWindow.h"
#include "mail/SendWindow.h"
#include "platform/Dialogs.h"
#include "tests/support/OwnFolder.h"
#include "tests/support/TestSupport.h"

using namespace kelvane;
using namespace kelvane::mail;
using platform::Dialogs;
using test::ReadAll;
using test::WriteAll;

namespace {

// The port number is looked up but not held, so a server has to bind it soon after. The tests also
// use a fresh one with nothing listening on it as a mail host that refuses the connection.
quint16 freePort() { return test::FreeLoopbackPort(); }

// A Python server program (aiosmtpd) on loopback, stopped by its process id when the test ends.
class Server : public test::LoopbackServer {
 public:
  Server(const QStringList& arguments, quint16 port)
      : LoopbackServer(QStringLiteral("/usr/bin/python3"), arguments, port) {}
  QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
};

// aiosmtpd on loopback, delivering every message it takes into a maildir of its own.
class SmtpMailbox {
 public:
  // spool_ is missing from the list but is still built before server_, because members are
  // initialised in the order of their declaration. arguments() can therefore already create
  // folders inside it.
  SmtpMailbox() : port_(freePort()), server_(arguments(spool_, port_), port_) {}
  bool ready() const { return server_.ready(); }
  QString address() const { return server_.address(); }
  QString spool() const { return spool_.path(); }

 private:
  // Static because it runs while the members are still being initialised. It has a side effect
  // besides building the command line: a maildir needs its tmp, new and cur folders, so they are
  // made before the server is given the path. The option -n keeps aiosmtpd from switching to the
  // user nobody, who could not write into this temporary folder.
  static QStringList arguments(const QTemporaryDir& spool, quint16 port) {
    for (const char* sub : {"tmp", "new", "cur"}) QDir(spool.path()).mkpath(QString::fromLatin1(sub));
    return {QStringLiteral("-m"),
            QStringLiteral("aiosmtpd"),
            QStringLiteral("-n"),
            QStringLiteral("-l"),
            QStringLiteral("127.0.0.1:%1").arg(port),
            QStringLiteral("-c"),
            QStringLiteral("aiosmtpd.handlers.Mailbox"),
            spool.path()};
  }

  // The order of these three members matters. The port and the folder must exist before server_ is
  // started with them, and as members are destroyed in reverse, server_ goes first and the folder
  // it delivers into is removed after it.
  quint16 port_;
  QTemporaryDir spool_;
  Server server_;
};

// Dovecot serving one POP3 mailbox (a maildir) on loopback with its own configuration, run in
// the foreground and stopped by its process id. As root the mail belongs to Dovecot's own
// unprivileged users; otherwise everything runs as the user running the test.
class Dovecot {
 public:
  // failureDelay: seconds the server waits before it refuses a wrong password.
  Dovecot(const QString& user, const QString& password, const QList<QByteArray>& messages, int failureDelay = 0)
      : port_(freePort()) {
    dir_.setAutoRemove(true);
    const QString root = dir_.path();
    // A temporary folder is created for its owner alone. When the test runs as root, Dovecot's
    // processes work as other users and could not reach the mailbox below it, so group and others
    // get the right to read and enter.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    mailbox_ = root + QStringLiteral("/mail/") + user;
    for (const char* sub : {"new", "cur", "tmp"}) QDir().mkpath(mailbox_ + QLatin1Char('/') + QLatin1String(sub));
    // Every message becomes a file of its own in new, where a maildir keeps mail that no client
    // has seen yet. The file names count from 1 in the order of the list, and the tests expect the
    // POP3 message numbers in that same order.
    for (int i = 0; i < messages.size(); ++i)
      WriteAll(mailbox_ + QStringLiteral("/new/%1.eml").arg(i + 1), messages.at(i));
    // One line per account in the form the passwd-file driver reads, for example rig:{PLAIN}pw.
    // The prefix names the scheme, so the password is compared as it stands and not as a hash.
    WriteAll(root + QStringLiteral("/passwd"),
             (user + QStringLiteral(":{PLAIN}") + password + QLatin1Char('\n')).toUtf8());

    // Without root rights Dovecot cannot change to another user, so its internal, login and mail
    // users are all set to the account running the test. The branch for root below replaces them.
    QString internalUser = QString::fromLocal8Bit(getpwuid(getuid())->pw_name);
    QString loginUser = internalUser;
    QString mailUser = internalUser;
    QString mailGroup = QString::fromLocal8Bit(getgrgid(getgid())->gr_name);
    if (getuid() == 0) {
      internalUser = mailUser = mailGroup = QStringLiteral("dovecot");
      loginUser = QStringLiteral("dovenull");
      const passwd* pw = getpwnam("dovecot");
      // Only the mail folder changes its owner, since the mail processes must move and delete
      // files there. The configuration, the password file and the log stay with root. If the
      // account dovecot does not exist, nothing is changed here.
      if (pw) chownTree(root + QStringLiteral("/mail"), pw->pw_uid, pw->pw_gid);
    }
    // The call with five strings fills %1 to %5 in one pass, and the following arg(port_) takes
    // the lowest number left, which is %6. Logins in plain text are allowed because there is no
    // TLS here. The first valid uid and gid are lowered to 1 because system accounts such as
    // dovecot usually lie below Dovecot's default minimum. The empty chroot lines let the login
    // and anvil services run without root rights, which chroot would require.
    const QString config =
        QStringLiteral(
            "base_dir = %1/run\nstate_dir = %1/state\nlog_path = %1/dovecot.log\n"
            "protocols = pop3\nlisten = 127.0.0.1\nssl = no\ndisable_plaintext_auth = no\n"
            "auth_mechanisms = plain login\nauth_failure_delay = @DELAY@ secs\nfirst_valid_uid = 1\nfirst_valid_gid = 1\n"
            "default_internal_user = %2\ndefault_login_user = %3\nmail_location = maildir:%1/mail/@USER@\n"
            "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=@USER@ %1/passwd\n}\n"
            "userdb {\n  driver = static\n  args = uid=%4 gid=%5 home=%1/mail/@USER@\n}\n"
            "service pop3-login {\n  chroot =\n  inet_listener pop3 {\n    port = %6\n  }\n}\n"
            "service anvil {\n  chroot =\n}\nservice imap-login {\n  chroot =\n}\n")
            .arg(root, internalUser, loginUser, mailUser, mailGroup)
            .arg(port_);
    // Dovecot's own variable, kept out of QString::arg's way.
    WriteAll(root + QStringLiteral("/dovecot.conf"),
             QString(config)
                 .replace(QStringLiteral("@USER@"), QStringLiteral("%u"))
                 .replace(QStringLiteral("@DELAY@"), QString::number(failureDelay))
                 .toUtf8());
    process_.setProgram(QStringLiteral("/usr/sbin/dovecot"));
    // The option -F keeps Dovecot in the foreground. Otherwise the started process would fork and
    // exit, and the process id kept in process_ would no longer be that of the running server, so
    // the destructor could not stop it.
    process_.setArguments({QStringLiteral("-F"), QStringLiteral("-c"), root + QStringLiteral("/dovecot.conf")});
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start();
    process_.waitForStarted(5000);
    // A started process is not yet a listening one, so the port is tried until it accepts. Each of
    // the 100 rounds waits at most 100 ms for the connection and then 50 ms more, which limits the
    // whole wait to about 15 seconds. If no round succeeds, ready_ stays false and the test's own
    // assertion on ready() stops it.
    for (int i = 0; i < 100 && !ready_; ++i) {
      QTcpSocket s;
      s.connectToHost(QHostAddress::LocalHost, port_);
      if (s.waitForConnected(100)) ready_ = true;
      else QThread::msleep(50);
    }
  }
  ~Dovecot() {
    // The process id is 0 when the server never started or has already ended. The check is
    // essential, because kill() with 0 sends the signal to the caller's whole process group, which
    // would include the test itself.
    if (process_.processId() > 0) ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    // Waits for the server to shut down before the members are destroyed, so that dir_ is not
    // removed while Dovecot still writes its log and index files there.
    process_.waitForFinished(5000);
  }
  bool ready() const { return ready_; }
  QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
  // The messages still in the mailbox.
  int stored() const {
    // Both folders count, because the server moves a message from new to cur once it has seen it.
    // A POP3 server carries out deletions when the session is closed properly, so the number is
    // only final after the mailbox has been closed.
    return static_cast<int>(QDir(mailbox_ + QStringLiteral("/new")).entryList(QDir::Files).size() +
                            QDir(mailbox_ + QStringLiteral("/cur")).entryList(QDir::Files).size());
  }

 private:
  // Changes the folder itself first and then walks down through its entries. If an entry cannot be
  // changed, the walk ends for that branch, and its contents keep their owner.
  static void chownTree(const QString& path, uid_t uid, gid_t gid) {
    if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0) return;
    for (const QString& e : QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
      chownTree(path + QLatin1Char('/') + e, uid, gid);
  }
  QTemporaryDir dir_;
  QString mailbox_;
  QProcess process_;
  quint16 port_;
  bool ready_ = false;
};

// Scripted answers for the next dialogs, with an empty record.
void answer(const QStringList& answers, const QStringList& files = {}) {
  // Replaces both the prepared answers and the record, so whatever messageTexts() returns later
  // belongs to the steps after the latest call. Tests call it again before each step whose
  // messages they want to look at alone.
  Dialogs::script(answers, files);
  Dialogs::clearHistory();
}

// Returns the texts of the message boxes in the order they appeared. Other kinds of record, such
// as file dialogs, are left out, so counting these texts does not count every dialog.
QStringList messageTexts() {
  QStringList texts;
  for (const platform::DialogRecord& r : Dialogs::history())
    if (r.kind == QLatin1String("MsgBox")) texts.append(r.text);
  return texts;
}

}  // namespace

TEST(MailSettings, KeptPrivateAndAddressBookPathWrittenBack) {
  test::IsolatedFolders folders;
  folders.create();
  SaveSetting(QStringLiteral("Password"), QStringLiteral("s3cret"));
  EXPECT_EQ(GetSetting(QStringLiteral("Password")), QStringLiteral("s3cret"));
  // A key that was never written reads as an empty string and not as an error, so callers cannot
  // tell it from a value saved empty.
  EXPECT_EQ(GetSetting(QStringLiteral("Absent")), QString());
  const QFile::Permissions p = QFile::permissions(folders.settings() + QStringLiteral("/Pellory.ini"));
  // The mask picks out the read and write bits of the group and of all others. Comparing the
  // result with an empty set demands that none of them is set, while the owner's own bits do not
  // matter.
  EXPECT_EQ(p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
  // The shared settings file never sees the password.
  EXPECT_FALSE(ReadAll(folders.settings() + QStringLiteral("/Torvish.ini")).contains("s3cret"));

  // No location has been stored in these fresh folders, so the call has to fall back to the
  // program folder. It also writes that choice into the shared settings file, which the last check
  // reads back directly.
  const QString book = AddressBookLocation();
  EXPECT_EQ(book, AppPathFile(QStringLiteral("INTAddrs.MDB")));
  EXPECT_EQ(ReadINI(kSettingsFile, QStringLiteral("INTDATABASE"), QStringLiteral("INTLOCATION")), book);
}

TEST(AddressBook, GroupsAndMembersWithAnyText) {
  test::IsolatedFolders folders;
  folders.create();
  const QString path = folders.program() + QStringLiteral("/INTAddrs.MDB");
  // With true as second argument the address book is created if the file is not there. The two
  // openings at the end of the test leave it out, and there a missing file throws just like one
  // that is not a database.
  AddressBook book(path, true);
  // An id of 0 stands for a new entry, and Save returns the id it was given. The apostrophe in the
  // group name would end a quoted SQL string early, so the group can only be found again if the
  // text is passed on as a plain value.
  book.Save({0, QStringLiteral("Zed"), QStringLiteral("z@example.com"), QStringLiteral("O'Brien rigs")});
  book.Save({0, QStringLiteral("Amy"), QStringLiteral("a@example.com"), QStringLiteral("O'Brien rigs")});
  const qint64 id = book.Save({0, QStringLiteral("Bob"), QStringLiteral("b@example.com"), QStringLiteral("Office")});
  EXPECT_EQ(book.Groups(), (QStringList{QStringLiteral("O'Brien rigs"), QStringLiteral("Office")}));
  const auto members = book.Members(QStringLiteral("O'Brien rigs"));
  ASSERT_EQ(members.size(), 2);
  // Amy was saved after Zed but comes first, so members are returned by name and not in the order
  // they were entered.
  EXPECT_EQ(members.at(0).name, QStringLiteral("Amy"));
  // Saving with the id from the first Save changes that entry. Bob's address is then the new one,
  // and no lookup by name is involved.
  book.Save({id, QStringLiteral("Bob"), QStringLiteral("bob@example.com"), QStringLiteral("Office")});
  EXPECT_EQ(book.Members(QStringLiteral("Office")).at(0).address, QStringLiteral("bob@example.com"));

  WriteAll(folders.program() + QStringLiteral("/broken.mdb"), "not a database");
  EXPECT_THROW(AddressBook(folders.program() + QStringLiteral("/broken.mdb")), db::DbError);
  EXPECT_THROW(AddressBook(folders.program() + QStringLiteral("/missing.mdb")), db::DbError);
}

TEST(SendMail, ChecksInOrderListsAndKeys) {
  test::IsolatedFolders folders;
  folders.create();
  SendMailForm form;
  form.Load();

  answer({});
  // Focus::None alone does not mean that anything was sent. Send returns it here for an empty
  // recipient list, further down when there is nothing to send, and also after a successful
  // delivery, so the tests always look at the messages or the recipient list as well.
  EXPECT_EQ(form.Send(), SendMailForm::Focus::None);
  EXPECT_TRUE(form.recipientListRed());
  EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("There are no recipients specified")});

  form.AddRecipient(QStringLiteral("Office"), QStringLiteral("office@example.com"));
  EXPECT_FALSE(form.recipientListRed());
  form.AddGroup({{1, QStringLiteral("Amy"), QStringLiteral("a@example.com"), QStringLiteral("G")},
                 {2, QStringLiteral("Bob"), QStringLiteral("b@example.com"), QStringLiteral("G")}});
  // Adding Amy a second time gives a further line, since the list does not merge duplicates: 1
  // single recipient, 2 from the first group and 1 from the second make 4. Keys count from 1, so
  // the line at index 3 has key 4.
  form.AddGroup({{1, QStringLiteral("Amy"), QStringLiteral("a@example.com"), QStringLiteral("G")}});
  ASSERT_EQ(form.recipients().size(), 4);
  EXPECT_EQ(form.recipients().at(1).text, QStringLiteral("Amy <a@example.com>"));
  EXPECT_EQ(form.recipients().at(3).key, 4);
  form.RemoveRecipient(1);
  form.RemoveRecipient(17);  // no line there: nothing happens
  EXPECT_EQ(form.recipients().size(), 3);
  // The SMTP client holds its own list of recipients. It must follow the lines of the form through
  // every addition and removal, or mail would go to somebody the user has taken off the list.
  EXPECT_EQ(form.smtp().Recipients.Count(), 3);

  answer({});
  // From here each call to Send fails on the first field still empty, and the returned Focus names
  // the field the window should move to. Filling one field at a time shows the order: mail host,
  // own name, own address, subject.
  EXPECT_EQ(form.Send(), SendMailForm::Focus::MailHost);
  form.mailHost = QStringLiteral("127.0.0.1:1");
  EXPECT_EQ(form.Send(), SendMailForm::Focus::MyName);
  form.myName = QStringLiteral("Rig 12");
  EXPECT_EQ(form.Send(), SendMailForm::Focus::MyAddress);
  form.myAddress = QStringLiteral("rig12@example.com");
  // Yes answers the question about the missing subject by going back to fill it in, and the form
  // has then already put "Re: " there. No, as in the next step, goes on without a subject.
  answer({QStringLiteral("Yes")});
  EXPECT_EQ(form.Send(), SendMailForm::Focus::Subject);
  EXPECT_EQ(form.subject, QStringLiteral("Re: "));
  form.subject.clear();
  // The two answers are for the missing subject and the missing text. With neither a text nor an
  // attachment the form gives up after that, so the mail host entered above is not contacted.
  answer({QStringLiteral("No"), QStringLiteral("No")});
  EXPECT_EQ(form.Send(), SendMailForm::Focus::None);
  EXPECT_EQ(messageTexts().last(),
            QStringLiteral(" No files have been specified to send, therefore there is nothing to send"));

  // The job file added twice (dialog and box): clearing the box removes the first line only.
  answer({}, {SendMailForm::JobFilePath(SendMailForm::JobFile::JobData)});
  EXPECT_TRUE(form.AttachFile());
  form.SetJobFile(SendMailForm::JobFile::JobData, true);
  form.SetJobFile(SendMailForm::JobFile::JobData, false);
  ASSERT_EQ(form.attachments().size(), 1);
  // The line from the file dialog came first and is the one removed, so the line left over is the
  // one the box had added, and it carries key 0.
  EXPECT_EQ(form.attachments().at(0).key, 0);
  // An empty path stands for a file dialog that was cancelled. AttachFile must then report false.
  answer({}, {QString()});
  EXPECT_FALSE(form.AttachFile());

  form.mailHost = QStringLiteral("host");
  // Unload writes the fields to the settings and Load reads them back, so a second form sees the
  // host and address typed into the first.
  form.Unload();
  SendMailForm again;
  again.Load();
  EXPECT_EQ(again.mailHost, QStringLiteral("host"));
  EXPECT_EQ(again.myAddress, QStringLiteral("rig12@example.com"));
}

TEST(SendMail, ThroughAnSmtpServerEachAddressOnceWithItsAttachment) {
  test::IsolatedFolders folders;
  folders.create();
  SmtpMailbox server;
  ASSERT_TRUE(server.ready());

  QByteArray zip;
  // The pattern repeats every 251 bytes, a length that fits neither the groups of three bytes in
  // base64 nor block sizes that are powers of two. A lost, doubled or swapped block therefore
  // changes the result. It also contains zero bytes, carriage returns and line feeds, which a
  // transfer as text would damage.
  for (int i = 0; i < 70000; ++i) zip.append(static_cast<char>(i % 251));
  WriteAll(SendMailForm::JobFilePath(SendMailForm::JobFile::JobData), zip);

  SendMailForm form;
  form.Load();
  form.mailHost = server.address();
  form.myName = QStringLiteral("Rig 12");
  form.myAddress = QStringLiteral("rig12@example.com");
  form.AddRecipient(QStringLiteral("Office"), QStringLiteral("office@example.com"));
  // This is the same address under a second name. The server's record further down must list it
  // once, although the window shows two lines for it.
  form.AddRecipient(QStringLiteral("Office again"), QStringLiteral("office@example.com"));
  form.AddRecipient(QStringLiteral("Amy"), QStringLiteral("amy@example.com"));
  form.SetJobFile(SendMailForm::JobFile::JobData, true);
  QList<double> progress;
  // Connected before Send, because the blocks are sent and reported during that call. The last
  // value has to be exactly 100.
  QObject::connect(&form.smtp(), &SmtpClient::Blockssent, [&](double p) { progress.append(p); });
  answer({QStringLiteral("No"), QStringLiteral("No")});
  EXPECT_EQ(form.Send(), SendMailForm::Focus::None);
  // The two questions (no subject, no text) and nothing from the server.
  EXPECT_EQ(messageTexts().size(), 2) << messageTexts().join(QLatin1Char('\n')).toStdString();

  // Sent: the recipient list is emptied and the progress hidden.
  EXPECT_TRUE(form.recipients().isEmpty());
  EXPECT_FALSE(form.progressVisible());
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.last(), 100.0);

  const QStringList mails = QDir(server.spool() + QStringLiteral("/new")).entryList(QDir::Files);
  // Two different recipients still make one file, as the message is handed over once with both
  // addresses in its envelope. The handler of aiosmtpd writes those addresses into the X-RcptTo
  // header, so the next check sees what was really passed to the server and not what the message's
  // own header lines claim.
  ASSERT_EQ(mails.size(), 1);
  const QByteArray raw = ReadAll(server.spool() + QStringLiteral("/new/") + mails.first());
  EXPECT_TRUE(raw.contains("X-RcptTo: office@example.com, amy@example.com"));
  // The date as RFC 5322 writes it: the numeric offset from UTC, never a zone's name.
  static const QRegularExpression date(QStringLiteral(
      "\nDate: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d{1,2} [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\r?\n"));
  EXPECT_TRUE(date.match(QString::fromLatin1(raw)).hasMatch()) << raw.left(400).toStdString();
  QTemporaryDir out;
  const MimeSplit split = SplitMimeText(raw, out.path());
  ASSERT_EQ(split.result, 0);
  // No text was entered and the question about it was answered with No, so the form put this
  // sentence in its place.
  EXPECT_EQ(split.body, "See attachments.\r\n");
  EXPECT_EQ(split.savedNames, QStringList{QStringLiteral("TROVIX.ZIP")});
  EXPECT_EQ(ReadAll(out.filePath(QStringLiteral("TROVIX.ZIP"))), zip);

  // A refused connection is reported and the message reset; the lines stay.
  form.AddRecipient(QStringLiteral("Office"), QStringLiteral("office@example.com"));
  // Nothing listens on a newly looked-up port, so the connection is refused at once. Subject and
  // text are filled in to keep the two questions away, which makes the single dialog recorded
  // below the error report itself.
  form.mailHost = QStringLiteral("127.0.0.1:%1").arg(freePort());
  form.subject = QStringLiteral("x");
  form.message = QStringLiteral("y");
  answer({});
  form.Send();
  ASSERT_EQ(Dialogs::history().size(), 1);
  EXPECT_EQ(Dialogs::history().first().title, QStringLiteral("Kelvane2 E-mailer"));
  EXPECT_EQ(form.recipients().size(), 1);
}

TEST(MailClients, TlsUnlessTheServerIsThisMachineOrPlainTextWasAllowed) {
  struct Case {
    const char* server;
    bool allowPlain;
    bool tls;
  } cases[] = {{"mail.example.com", false, true},
               {"mail.example.com:110", false, true},
               {"pop3s://mail.example.com", false, true},
               {"mail.example.com", true, false},
               {"127.0.0.1:2525", false, false},
               {"localhost", false, false},
               {"LOCALHOST:25", false, false},
               {"[::1]:110", false, false},
               {"smtp://127.0.0.5:25/", false, false},
               {"127.example.com", false, true},
               {"user@10.0.0.1:25", false, true}};
  for (const Case& c : cases) EXPECT_EQ(RequiresTls(QString::fromLatin1(c.server), c.allowPlain), c.tls) << c.server;
}

TEST(SendMail, EverySendCarriesTheAttachmentsTheWindowLists) {
  test::IsolatedFolders folders;
  folders.create();
  SmtpMailbox server;
  ASSERT_TRUE(server.ready());
  QByteArray pack;
  // As 7 and 256 have no common factor, every stretch of 256 bytes contains each byte value once,
  // so the attachment covers everything a byte can hold.
  for (int i = 0; i < 5000; ++i) pack.append(static_cast<char>((i * 7) % 256));
  WriteAll(SendMailForm::JobFilePath(SendMailForm::JobFile::JobData), pack);

  SendMailForm form;
  form.Load();
  form.myName = QStringLiteral("Rig 12");
  form.myAddress = QStringLiteral("rig12@example.com");
  form.subject = QStringLiteral("Pack");
  form.message = QStringLiteral("Today's pack.");
  form.SetJobFile(SendMailForm::JobFile::JobData, true);
  // Adds the recipient every time because a successful send empties the list. After the failed
  // first send the old line is still there, so the second send has Office listed twice and must
  // still deliver a single message.
  auto sendTo = [&](const QString& host) {
    form.AddRecipient(QStringLiteral("Office"), QStringLiteral("office@example.com"));
    form.mailHost = host;
    answer({});
    form.Send();
  };
  // A failed send first, then the same window to the live server, then once more.
  sendTo(QStringLiteral("127.0.0.1:%1").arg(freePort()));
  ASSERT_EQ(messageTexts().size(), 1);
  sendTo(server.address());
  EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('\n')).toStdString();
  sendTo(server.address());
  EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('\n')).toStdString();

  const QStringList mails = QDir(server.spool() + QStringLiteral("/new")).entryList(QDir::Files);
  // Three sends were made and the first reached no server, which leaves two messages. Both must
  // carry the file: the first proves that a failure does not lose the attachment, the second that
  // a success does not use it up.
  ASSERT_EQ(mails.size(), 2);
  for (const QString& mail : mails) {
    SCOPED_TRACE(mail.toStdString());
    QTemporaryDir out;
    const MimeSplit split = SplitMimeText(ReadAll(server.spool() + QStringLiteral("/new/") + mail), out.path());
    ASSERT_EQ(split.result, 0);
    EXPECT_EQ(split.savedNames, QStringList{QStringLiteral("TROVIX.ZIP")});
    EXPECT_EQ(ReadAll(out.filePath(QStringLiteral("TROVIX.ZIP"))), pack);
  }
}

// "Job Data" in the send window: the data pack is found in the program folder whatever the
// letter case of its name, whether it stood there when the box was ticked or was made after;
// of several spellings the newest file goes.
TEST(SendMail, TheJobDataPackGoesWhateverTheCaseOfItsName) {
  test::IsolatedFolders folders;
  folders.create();
  SmtpMailbox server;
  ASSERT_TRUE(server.ready());
  const QDir program(folders.program());
  // On a file system that tells capitals from small letters several spellings can lie side by
  // side, so each file matching in any case is removed. Without this a pack left by the previous
  // round could be the one that is sent.
  const auto clearPacks = [&program] {
    for (const QString& f : program.entryList(QDir::Files))
      if (f.compare(QLatin1String("TROVIX.ZIP"), Qt::CaseInsensitive) == 0) QFile::remove(program.filePath(f));
  };
  // The time is set after the contents are written, since writing would move it to the present
  // again. An ASSERT inside a lambda leaves only the lambda, so a failure here is recorded but the
  // test goes on.
  const auto writePack = [&program](const QString& name, const QByteArray& bytes, const QDateTime& modified) {
    WriteAll(program.filePath(name), bytes);
    QFile f(program.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
  };
  // The names and bytes of the attachments of the mail the server received last.
  const auto lastMail = [&server] {
    QDir in(server.spool() + QStringLiteral("/new"));
    const QStringList mails = in.entryList(QDir::Files, QDir::Time);
    QMap<QString, QByteArray> files;
    if (mails.isEmpty()) return files;
    QTemporaryDir out;
    const MimeSplit split = SplitMimeText(ReadAll(in.filePath(mails.first())), out.path());
    for (const QString& name : split.savedNames) files.insert(name, ReadAll(out.filePath(name)));
    for (const QString& mail : mails) QFile::remove(in.filePath(mail));
    return files;
  };

  answer({});
  SendWindow send;
  send.show();
  send.txtMailHost->setText(server.address());
  send.txtMyName->setText(QStringLiteral("Rig 12"));
  send.txtMyAddress->setText(QStringLiteral("rig12@example.com"));
  // The office as the recipient, a subject and a text, then "&Send ".
  const auto sendNow = [&send] {
    // The recipient has to be entered again for every round, because the list is emptied once a
    // message has been sent. The dialog record is cleared just before the click, so entering the
    // fields does not count towards the messages of the send.
    send.txtName->setText(QStringLiteral("Office"));
    send.txtAddress->setText(QStringLiteral("office@example.com"));
    send.btnAdd->click();
    send.txtSubject->setText(QStringLiteral("Pack"));
    send.txtMessage->setPlainText(QStringLiteral("Today's pack."));
    answer({});
    QTest::mouseClick(send.BtnSend, Qt::LeftButton);
  };
  // One moment is shared by all files of the test, so in the rounds with two spellings their times
  // differ by exactly one hour and do not depend on how quickly they are written.
  const QDateTime now = QDateTime::currentDateTime();
  struct Case {
    const char* name;
    bool madeAfterTheTick;
  } cases[] = {{"Trovix.zip", false}, {"trovix.ZIP", true}, {"TROVIX.ZIP", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearPacks();
    const QByteArray pack = QByteArray("pack spelled ") + c.name;
    if (!c.madeAfterTheTick) writePack(QString::fromLatin1(c.name), pack, now);
    QTest::mouseClick(send.jobData, Qt::LeftButton);
    ASSERT_TRUE(send.jobData->isChecked());
    // In this round the box is ticked while no pack exists. The file must therefore be looked for
    // again when the message is sent and not only when the box is clicked.
    if (c.madeAfterTheTick) writePack(QString::fromLatin1(c.name), pack, now);
    sendNow();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('\n')).toStdString();
    const QMap<QString, QByteArray> sent = lastMail();
    // The attachment has to bear the name as it is spelled on disk, not the spelling in capitals
    // the program uses itself.
    EXPECT_EQ(sent.keys(), QStringList{QString::fromLatin1(c.name)});
    EXPECT_EQ(sent.value(QString::fromLatin1(c.name)), pack);
    // The click only toggles the box. It must be off again at the end of a round, or the first
    // click of the next round would clear it and nothing would be attached.
    QTest::mouseClick(send.jobData, Qt::LeftButton);
    EXPECT_EQ(send.lbattachments->count(), 0) << "clearing the box takes the pack off the list";
  }

  // Two spellings: the newer file goes, whichever spelling it has.
  for (const bool upperIsNewer : {false, true}) {
    SCOPED_TRACE(upperIsNewer ? "TROVIX.ZIP newer" : "Trovix.zip newer");
    clearPacks();
    // The order of writing is the same in both rounds and only the times change places. The result
    // can thus depend neither on the spelling nor on which file was created last, only on the
    // modification time.
    writePack(QStringLiteral("TROVIX.ZIP"), "upper", upperIsNewer ? now : now.addSecs(-3600));
    writePack(QStringLiteral("Trovix.zip"), "mixed", upperIsNewer ? now.addSecs(-3600) : now);
    QTest::mouseClick(send.jobData, Qt::LeftButton);
    sendNow();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('\n')).toStdString();
    const QMap<QString, QByteArray> sent = lastMail();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), upperIsNewer ? QByteArray("upper") : QByteArray("mixed"));
    QTest::mouseClick(send.jobData, Qt::LeftButton);
  }
  send.reject();
}

namespace {

// Subject and text in UTF-8, written as 8-bit bytes.
const QByteArray kMimeMail =
    "From: Rig 12 <rig12@example.com>\r\nTo: office@example.com\r\nSubject: Day 5 \xE2\x80\x93 84 \xC2\xB0"
    "C\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"xyz\"\r\n\r\n"
    "--xyz\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
    "Day five: \xC3\x9C"
    "bersicht \xC2\xB1"
    "0.5 m.\r\n.leading dot\r\n"
    "--xyz\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment; filename=\"../DAYSUM.HTM\"\r\n\r\nPGh0bWw+\r\n--xyz--\r\n";

// This message has no MIME lines at all, so its file can only be found through the begin and end
// lines. In #0V%T the first character gives the length, 35 - 32 = 3 bytes. The other four stand
// for 16, 54, 5 and 52, whose 24 bits form the bytes 67, 97 and 116, which is "Cat". The line with
// the single backquote has length zero and closes the data.
const QByteArray kUuMail =
    "From: office@example.com\r\nSubject: Pack\r\nDate: Tue, 2 Jan 2024 08:00:00 +0000\r\n\r\n"
    "Here is the pack.\r\n\r\nbegin 600 cat.txt\r\n#0V%T\r\n`\r\nend\r\n";

}  // namespace

TEST(ReceiveMail, HeaderLinesAndProgress) {
  MailMessage m;
  m.FromAddress = QStringLiteral("a@b");
  m.Subject = QStringLiteral("S");
  m.MessageDate = QStringLiteral("D");
  // The size is set right-aligned in seven places, so 42 gets five spaces in front. A number with
  // eight digits is not cut but pushes the rest of the line to the right.
  for (const auto& [size, expected] :
       QList<std::pair<qint64, QString>>{{42, QStringLiteral("     42  a@b  S D")},
                                         {1234567, QStringLiteral("1234567  a@b  S D")},
                                         {12345678, QStringLiteral("12345678  a@b  S D")}}) {
    m.MessageSize = size;
    EXPECT_EQ(ReceiveMailForm::HeaderLine(m), expected);
  }
}

TEST(ReceiveMail, FromAPop3ServerSavingAttachmentsAndDeletingWhatWasRead) {
  // A password no temporary folder's name in a message or in the settings file can hold by
  // chance, so that finding it there means it was written there.
  const QString kSecret = QStringLiteral("Pellory-Secret-7");
  test::IsolatedFolders folders;
  folders.create();
  Dovecot server(QStringLiteral("rig"), kSecret, {kMimeMail, kUuMail});
  ASSERT_TRUE(server.ready());

  ReceiveMailForm form;
  form.Load();
  QList<ViewerContent> shown;
  // The form has no window here, so the two things it would ask of one are replaced: opening the
  // viewer only records the content, and starting the timer only counts. The test calls TimerFired
  // itself when it wants the headers.
  form.showViewer = [&](const ViewerContent& c) { shown.append(c); };
  int timers = 0;
  form.startTimer = [&] { ++timers; };
  form.mailServer = server.address();
  form.userName = QStringLiteral("rig");

  answer({});
  // The empty password is noticed before the server is asked, and the message is the form's own.
  // With the wrong password in the next step the refusal comes from the server, and its text must
  // not repeat what was typed.
  form.ToggleMailbox();
  EXPECT_EQ(messageTexts(),
            QStringList{QStringLiteral(" You have not entered a valid Password to logon with, please correct")});
  EXPECT_FALSE(form.connected());

  form.password = QStringLiteral("wrong");
  answer({});
  form.ToggleMailbox();
  EXPECT_FALSE(form.connected());
  EXPECT_EQ(messageTexts().size(), 1);  // the server's refusal
  EXPECT_FALSE(messageTexts().first().contains(QStringLiteral("wrong")));

  form.password = kSecret;
  form.SetDeleteMessages(true);
  answer({});
  form.ToggleMailbox();
  ASSERT_TRUE(form.connected()) << messageTexts().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(form.caption(), QStringLiteral("Connected"));
  EXPECT_EQ(timers, 1);
  // Connecting and fetching the headers are separate steps. The list stays disabled until
  // TimerFired has filled it, so no message can be opened before its line exists.
  EXPECT_FALSE(form.headerListEnabled());
  form.TimerFired();
  ASSERT_EQ(form.headerLines().size(), 2);
  EXPECT_TRUE(form.headerListEnabled());
  EXPECT_TRUE(form.headerLines().at(0).endsWith(
      QStringLiteral("rig12@example.com  Day 5 – 84 °C Mon, 1 Jan 2024 10:00:00 +0000")))
      << form.headerLines().at(0).toStdString();

  form.OpenMessage(0);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].from, QStringLiteral("Rig 12"));
  EXPECT_EQ(shown[0].subject, QStringLiteral("Day 5 – 84 °C"));
  // POP3 doubles a dot at the start of a line, because a dot on its own ends the message. The
  // client has to take the extra one away again, so the line must arrive with exactly one dot.
  EXPECT_EQ(shown[0].text, QStringLiteral("Day five: Übersicht ±0.5 m.\r\n.leading dot\r\n"));
  EXPECT_EQ(shown[0].names, QStringList{QStringLiteral("DAYSUM.HTM")});
  EXPECT_EQ(shown[0].count, QStringLiteral(" 1"));
  // The attachment is called ../DAYSUM.HTM in the message. Only the last part of the path is used,
  // so the file lands in the folder for received files and nothing appears at the place the two
  // dots would lead to.
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QStringLiteral("/DAYSUM.HTM")), "<html>");
  EXPECT_FALSE(QFile::exists(folders.root() + QStringLiteral("/DAYSUM.HTM")));
  EXPECT_EQ(form.headerLines().size(), 1);  // deleted on the server

  // This is again index 0 although it is the second message, because the line of the deleted one
  // has left the list. The form must still ask the server for the right message number, which does
  // not shift during a session.
  form.OpenMessage(0);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[1].from, QStringLiteral(" office@example.com"));
  EXPECT_EQ(shown[1].names, QStringList{QStringLiteral("cat.txt")});
  EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("Date: Tue, 2 Jan 2024")));
  EXPECT_TRUE(shown[1].text.contains(QStringLiteral("Here is the pack.")));
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QStringLiteral("/cat.txt")), "Cat");

  form.ToggleMailbox();
  EXPECT_FALSE(form.connected());
  EXPECT_EQ(form.caption(), QStringLiteral("Not Connected"));
  // The server deletes when the session ends, so the count is taken after the mailbox was closed.
  EXPECT_EQ(server.stored(), 0);

  // No secret store runs here: without "Remember password" the file holds no password.
  answer({});
  form.Unload();
  EXPECT_EQ(GetSetting(QStringLiteral("Delete")).trimmed(), QStringLiteral("1"));
  EXPECT_EQ(GetSetting(QStringLiteral("Password")), QString());
  EXPECT_FALSE(ReadAll(IniFilePath(kPelloryFile)).contains(kSecret.toUtf8()));
  EXPECT_TRUE(messageTexts().isEmpty());
  // Ticked, it is kept in the owner-only file, and the user is told so once.
  form.rememberPassword = true;
  form.Unload();
  // The second call is deliberate: the password is stored both times, but the notice about where
  // it is kept may appear only once.
  form.Unload();
  EXPECT_EQ(GetSetting(QStringLiteral("Password")), kSecret);
  // In Qt's permission bits the digit 0x0070 belongs to the group and 0x0007 to everybody else.
  // The result must be empty, so reading, writing and executing are all ruled out for both.
  EXPECT_EQ(QFile::permissions(IniFilePath(kPelloryFile)) & 0x0077, QFileDevice::Permissions());
  ASSERT_EQ(messageTexts().size(), 1);
  EXPECT_FALSE(messageTexts().first().contains(kSecret));
  ReceiveMailForm again;
  again.Load();
  EXPECT_TRUE(again.rememberPassword);
  EXPECT_EQ(again.password, kSecret);
}

// The message viewer as the receive window opens it on a double click: a white window over the
// whole screen; a sender without a display name is shown by the address.
TEST(ReceiveMail, TheViewerIsAWhiteMaximisedWindowNamingTheSendersAddress) {
  test::IsolatedFolders folders;
  folders.create();
  const QByteArray plain =
      "From: office@example.com\r\nTo: rig12@example.com\r\nSubject: Pack\r\n"
      "Date: Tue, 2 Jan 2024 08:00:00 +0000\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"xyz\"\r\n\r\n"
      "--xyz\r\nContent-Type: text/plain\r\n\r\nHere is the pack.\r\n"
      "--xyz\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
      "Content-Disposition: attachment; filename=\"DAYSUM.HTM\"\r\n\r\nPGh0bWw+\r\n--xyz--\r\n";
  Dovecot server(QStringLiteral("rig"), QStringLiteral("pw"), {plain});
  ASSERT_TRUE(server.ready());
  answer({});
  ReceiveWindow w;
  w.show();
  w.txtMailServer->setText(server.address());
  w.txtUsername->setText(QStringLiteral("rig"));
  w.txtPassword->setText(QStringLiteral("pw"));
  QTest::mouseClick(w.btnconnect, Qt::LeftButton);
  // The headers come once the window's timer has fired.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.lbHeaders->count() == 1 && w.lbHeaders->isEnabled(); }, 60000))
      << messageTexts().join(QLatin1Char('\n')).toStdString();

  bool seen = false, maximised = false;
  QColor background;
  QString from, count;
  QTimer poll;
  poll.setInterval(20);
  // The viewer is modal, so the double click below does not return until it is closed. Everything
  // there is to see has to be collected by this timer, which runs inside the viewer's own event
  // loop and closes it at the end. The timer is stopped first so that the viewer is looked at once
  // only.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* viewer = qobject_cast<MessageViewer*>(QApplication::activeModalWidget());
    if (!viewer || !viewer->isVisible()) return;
    poll.stop();
    seen = true;
    maximised = viewer->isMaximized();
    // A point two pixels from the right edge at half height, so that the colour comes from the
    // window's border area and not from the middle, where a field would be expected.
    background = viewer->grab().toImage().pixelColor(viewer->width() - 2, viewer->height() / 2);
    from = viewer->txtFrom->text();
    count = viewer->Attachcnt->text();
    viewer->grab().save(test::ShotPath(QStringLiteral("message-viewer.png")));
    viewer->close();
  });
  poll.start();
  QListWidgetItem* item = w.lbHeaders->item(0);
  const QPoint at = w.lbHeaders->visualItemRect(item).center();
  QTest::mouseClick(w.lbHeaders->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(w.lbHeaders->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(seen) << messageTexts().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(maximised);
  EXPECT_EQ(background, QColor(Qt::white));
  EXPECT_EQ(from, QStringLiteral("office@example.com"));
  EXPECT_EQ(count, QStringLiteral(" 1"));
  w.reject();
}

TEST(SendMail, DateHeaderCarriesTheOffsetFromUtc) {
  const struct {
    QDateTime moment;
    const char* expected;
  } cases[] = {
      {QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC), "Mon, 1 Jan 2024 10:00:00 +0000"},
      {QDateTime(QDate(2024, 1, 1), QTime(10, 0), QTimeZone(3600)), "Mon, 1 Jan 2024 10:00:00 +0100"},
      {QDateTime(QDate(2024, 7, 14), QTime(23, 5, 9), QTimeZone(-(5 * 3600 + 30 * 60))),
       "Sun, 14 Jul 2024 23:05:09 -0530"},
      {QDateTime(QDate(2023, 12, 31), QTime(0, 0), QTimeZone(5 * 3600 + 45 * 60)), "Sun, 31 Dec 2023 00:00:00 +0545"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageDate(c.moment), QByteArray(c.expected)) << c.expected;
  const QTimeZone berlin("Europe/Berlin");
  // The zone is only valid if the system has time zone data, and without it this part is skipped.
  // The two dates show that the offset belongs to the moment and not to the zone: one hour in
  // January, two in July.
  if (berlin.isValid()) {
    EXPECT_EQ(MessageDate(QDateTime(QDate(2024, 1, 5), QTime(8, 0), berlin)), "Fri, 5 Jan 2024 08:00:00 +0100");
    EXPECT_EQ(MessageDate(QDateTime(QDate(2024, 7, 5), QTime(8, 0), berlin)), "Fri, 5 Jul 2024 08:00:00 +0200");
  }
}

// A message past the configured size is not read, says its size, and stays on the server,
// also when it is deleted after reading; the next message is read as usual.
TEST(ReceiveMail, AMessageLargerThanTheLimitIsRefusedAndLeftOnTheServer) {
  test::IsolatedFolders folders;
  folders.create();
  QByteArray big = "From: office@example.com\r\nSubject: Logs\r\nDate: Tue, 2 Jan 2024 08:00:00 +0000\r\n\r\n";
  // Each line has 70 characters and a line break, so 3000 of them give 216000 bytes. That is well
  // above the limit of 100 KB, or 102400 bytes, set below.
  for (int i = 0; i < 3000; ++i) big += QByteArray(70, 'x') + "\r\n";
  Dovecot server(QStringLiteral("rig"), QStringLiteral("pw"), {big, kUuMail});
  ASSERT_TRUE(server.ready());
  // Saved before Load, because that is where the form reads the limit and hands it to the POP3
  // client in bytes.
  SaveSetting(QStringLiteral("Largest Message KB"), QStringLiteral("100"));

  ReceiveMailForm form;
  form.Load();
  EXPECT_EQ(form.pop3().MaxMessageBytes, 100 * 1024);
  QList<ViewerContent> shown;
  form.showViewer = [&](const ViewerContent& c) { shown.append(c); };
  form.startTimer = [] {};
  form.mailServer = server.address();
  form.userName = QStringLiteral("rig");
  form.password = QStringLiteral("pw");
  form.SetDeleteMessages(true);
  answer({});
  form.ToggleMailbox();
  ASSERT_TRUE(form.connected()) << messageTexts().join(QLatin1Char('\n')).toStdString();
  form.TimerFired();
  ASSERT_EQ(form.headerLines().size(), 2);
  // The first eight characters hold the size in its seven places and one space after it. The
  // number is the one the server reported, and the refusal must name exactly the same.
  const qint64 size = form.headerLines().at(0).left(8).trimmed().toLongLong();
  EXPECT_GT(size, 200000);

  answer({});
  form.OpenMessage(0);
  EXPECT_TRUE(shown.isEmpty());
  ASSERT_EQ(messageTexts().size(), 1);
  EXPECT_EQ(messageTexts().first(), MessageTooLargeText(1, size, 100 * 1024, false));
  EXPECT_TRUE(messageTexts().first().contains(QStringLiteral("Message 1 is %1 bytes").arg(size)));
  EXPECT_EQ(form.headerLines().size(), 2) << "not deleted";

  // Index 1 and not 0, since the refused message keeps its line at the top of the list.
  form.OpenMessage(1);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].names, QStringList{QStringLiteral("cat.txt")});
  form.ToggleMailbox();
  EXPECT_EQ(server.stored(), 1) << "the large message is still on the server";

  // A server whose list is not consulted (or names a smaller size): the transfer stops at the
  // limit, and the message stays.
  Pop3Client client;
  client.MailServer = server.address();
  client.UserName = QStringLiteral("rig");
  client.setPassword(QStringLiteral("pw"));
  client.DeleteAfterRead = true;
  client.MaxMessageBytes = 50 * 1024;
  QStringList errors;
  int messages = 0;
  QObject::connect(&client, &Pop3Client::Error, [&](const QString& e) { errors << e; });
  QObject::connect(&client, &Pop3Client::Message, [&](const MailMessage&) { ++messages; });
  client.OpenMailbox();
  ASSERT_TRUE(client.connected()) << errors.join(QLatin1Char('\n')).toStdString();
  client.GetMessage(1);
  EXPECT_EQ(messages, 0);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Message 1 is larger than the 51200 bytes")))
      << errors.first().toStdString();
  client.CloseMailbox();
  EXPECT_EQ(server.stored(), 1);
}

TEST(ReceiveMail, TheWindowStaysResponsiveAndCancelEndsAWaitForTheServer) {
  test::IsolatedFolders folders;
  folders.create();
  // The server takes 20 seconds to refuse a wrong password.
  Dovecot server(QStringLiteral("rig"), QStringLiteral("pw"), {kMimeMail}, 20);
  ASSERT_TRUE(server.ready());
  ReceiveMailForm form;
  form.mailServer = server.address();
  form.userName = QStringLiteral("rig");
  form.password = QStringLiteral("wrong");
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(20);
  bool busySeen = false;
  // These steps run while ToggleMailbox below is still waiting for the server. That is only
  // possible because the wait keeps an event loop going, and if it blocked, neither this timer nor
  // tick could fire before the server answered.
  QTimer::singleShot(400, [&] {
    busySeen = form.busy();
    form.ToggleMailbox();  // a second press while busy does nothing
    form.Cancel();
  });
  answer({});
  QElapsedTimer clock;
  clock.start();
  form.ToggleMailbox();
  // The server would answer after 20 seconds and the cancel comes after 0.4, so anything under 15
  // seconds shows that the wait was really ended. The wide margin leaves room for a slow machine.
  EXPECT_LT(clock.elapsed(), 15000);
  EXPECT_TRUE(busySeen);
  EXPECT_GT(ticks, 5);  // the window's own events went on meanwhile
  EXPECT_FALSE(form.connected());
  EXPECT_FALSE(form.busy());
  // The single message also shows that the second press started nothing of its own and that the
  // server's refusal was not reported later.
  ASSERT_EQ(messageTexts().size(), 1);
  EXPECT_EQ(messageTexts().first(), QStringLiteral("Cancelled."));
}

TEST(ReceiveMail, UuencodedTextWithoutDateAndAFailedDecodeKeepsTheMessage) {
  test::IsolatedFolders folders;
  folders.create();
  ReceiveMailForm form;
  QList<ViewerContent> shown;
  form.showViewer = [&](const ViewerContent& c) { shown.append(c); };

  MailMessage m;
  m.MessageText = QStringLiteral("Plain text only\r\n");
  form.ShowMessage(m);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].text, QStringLiteral("Plain text only\r"));
  EXPECT_EQ(shown[0].count, QStringLiteral(" 0"));
  EXPECT_TRUE(shown[0].names.isEmpty());

  // "END" inside the encoded lines does not cut the block; a name that climbs out stays in.
  m.MessageText = QStringLiteral("Text\r\nbegin 600 ../up.bin\r\n#0V%T\r\n#END\r\nend\r\n");
  form.ShowMessage(m);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[1].count, QStringLiteral(" 1"));
  // The line #END has only three characters after its length mark where a full group has four. The
  // expected bytes for it are therefore taken from UudecodeLine, while the line before it gives
  // "Cat" as usual.
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QStringLiteral("/up.bin")), QByteArray("Cat") + UudecodeLine("END"));

  // Names as the block gives them: 8-bit UTF-8 read as such, and a made-up name where none is
  // usable.
  m.MessageText = QString::fromLatin1(
      "Text\r\nbegin 644 \xC3\x9C"
      "bersicht.txt\r\n#0V%T\r\nend\r\nbegin 644 ..\r\n#0V%T\r\nend\r\n");
  form.ShowMessage(m);
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[2].names, (QStringList{QStringLiteral("Übersicht.txt"), QStringLiteral("attachment-1.bin")}));
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QStringLiteral("/Übersicht.txt")), "Cat");
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QStringLiteral("/attachment-1.bin")), "Cat");

  // A MIME message whose part cannot be saved: the failure is shown and nothing else.
  answer({});
  QByteArray deep = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n";
  // Together with the outer level this makes kMaxMimeNesting + 2 multiparts inside each other,
  // which goes past the depth that is read. The attachment sits in the innermost one and so cannot
  // be reached.
  for (int i = 0; i <= kMaxMimeNesting; ++i)
    deep += "Content-Type: multipart/mixed; boundary=\"n" + QByteArray::number(i) + "\"\r\n\r\n--n" +
            QByteArray::number(i) + "\r\n";
  m.MessageText = QString::fromLatin1(deep + "Content-Disposition: attachment; filename=x.bin\r\n\r\nx\r\n");
  form.ShowMessage(m);
  EXPECT_EQ(shown.size(), 3);
  EXPECT_EQ(messageTexts().last(),
            QStringLiteral("Problem decoding files attached to this E-mail; no file was saved."));
}

TEST(ReceiveMail, AttachmentsNeverReplaceFilesOfTheProgramFolder) {
  test::IsolatedFolders folders;
  folders.create();
  // The job database lies in the program folder, and the first message brings an attachment with
  // the same name. Both files have to exist afterwards, the old one unchanged and the new one in
  // the folder for received files.
  const QString database = folders.program() + QStringLiteral("/qzxmast.mdb");
  const QByteArray before("the job database");
  WriteAll(database, before);
  ReceiveMailForm form;
  QList<ViewerContent> shown;
  form.showViewer = [&](const ViewerContent& c) { shown.append(c); };
  auto mimeMail = [](const char* name, const QByteArray& base64) {
    MailMessage m;
    m.MessageText = QString::fromLatin1(
        "From: x@example.com\r\nMime-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"q\"\r\n\r\n"
        "--q\r\nContent-Type: text/plain\r\n\r\nSee attached.\r\n--q\r\nContent-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"" +
        QByteArray(name) + "\"\r\n\r\n" + base64 + "\r\n--q--\r\n");
    return m;
  };
  form.ShowMessage(mimeMail("qzxmast.mdb", QByteArray("not a database").toBase64()));
  form.ShowMessage(mimeMail("TROVIX.ZIP", QByteArray("first pack").toBase64()));
  form.ShowMessage(mimeMail("Trovix.zip", QByteArray("second pack").toBase64()));
  EXPECT_EQ(ReadAll(database), before);
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[1].names, QStringList{QStringLiteral("TROVIX.ZIP")});
  // The names differ only in their capitals, yet the second one counts as taken. On a file system
  // that ignores case it would otherwise overwrite the first pack. The number goes before the
  // extension, and the spelling from the message is kept.
  EXPECT_EQ(shown[2].names, QStringList{QStringLiteral("Trovix (2).zip")});
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QStringLiteral("/qzxmast.mdb")), "not a database");
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QStringLiteral("/TROVIX.ZIP")), "first pack");
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QStringLiteral("/Trovix (2).zip")), "second pack");

  // A block with the mode mailers write today.
  MailMessage uu;
  uu.MessageText = QStringLiteral("Date: Tue, 2 Jan 2024\r\n\r\nbegin 644 x.bin\r\n#0V%T\r\n`\r\nend\r\n");
  form.ShowMessage(uu);
  ASSERT_EQ(shown.size(), 4);
  EXPECT_EQ(shown[3].names, QStringList{QStringLiteral("x.bin")});
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QStringLiteral("/x.bin")), "Cat");

  // Names that Qt reads as its own resources, with the program running in its folder.
  const QString here = QDir::currentPath();
  // The working directory belongs to the whole process. It is put back before the next assertion
  // that could leave the test, so that later tests do not start in a folder that has been removed.
  ASSERT_TRUE(QDir::setCurrent(folders.program()));
  form.ShowMessage(mimeMail(":qzxmast.mdb", QByteArray("colon pack").toBase64()));
  uu.MessageText = QStringLiteral("Date: Tue, 2 Jan 2024\r\n\r\nbegin 644 :qzxmast.mdb\r\n#0V%T\r\n`\r\nend\r\n");
  form.ShowMessage(uu);
  QDir::setCurrent(here);
  EXPECT_EQ(ReadAll(database), before);
  ASSERT_EQ(shown.size(), 6);
  EXPECT_EQ(shown[4].names, QStringList{QStringLiteral("_qzxmast.mdb")});
  // The colon is replaced by an underscore in both ways of decoding, first for the MIME part and
  // then for the uuencoded block. As both lead to the same name, the second file gets the number
  // 2.
  EXPECT_EQ(shown[5].names, QStringList{QStringLiteral("_qzxmast (2).mdb")});
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QStringLiteral("/_qzxmast.mdb")), "colon pack");
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QStringLiteral("/_qzxmast (2).mdb")), "Cat");
  for (const QString& name : QDir(folders.program()).entryList(QDir::Files))
    EXPECT_FALSE(name.contains(QStringLiteral("qzxmast")) && name != QStringLiteral("qzxmast.mdb"))
        << name.toStdString();
}

namespace {

// Must stay above kSurveyMail, which encodes it while it is being initialised. Such constants are
// set up in the order they are written in the file.
const QByteArray kSurveyPdf = "%PDF-1.4\n% survey of well 7\n%%EOF\n";

// A PDF named the way mail programs write a name that is not plain ASCII, with no name= in its
// content type.
const QByteArray kSurveyMail =
    "From: Rig 12 <rig12@example.com>\r\nTo: office@example.com\r\nSubject: Survey\r\n"
    "Date: Wed, 3 Jan 2024 09:00:00 +0000\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"r\"\r\n\r\n"
    "--r\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\nThe survey is attached.\r\n"
    "--r\r\nContent-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment;\r\n filename*=UTF-8''%C3%9Cbersicht%20Bohrung%207.pdf\r\n\r\n" +
    kSurveyPdf.toBase64() + "\r\n--r--\r\n";

// A log that can be saved and, nested past what is read, a part that cannot.
QByteArray deepMail() {
  QByteArray m =
      "From: office@example.com\r\nSubject: Logs\r\nDate: Thu, 4 Jan 2024 07:00:00 +0000\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"top\"\r\n\r\n--top\r\nContent-Type: text/plain\r\n\r\nLogs.\r\n"
      "--top\r\nContent-Disposition: attachment; filename=log.txt\r\n\r\nlog\r\n--top\r\n";
  // Starts two multiparts more than the allowed depth and closes none of them. The log part stands
  // before them and can be saved on its own, so the message is partly readable, which is the case
  // the deletion rule has to handle.
  for (int i = 0; i < kMaxMimeNesting + 2; ++i)
    m += "Content-Type: multipart/mixed; boundary=\"n" + QByteArray::number(i) + "\"\r\n\r\n--n" +
         QByteArray::number(i) + "\r\n";
  return m + "Content-Disposition: attachment; filename=deep.las\r\n\r\ndata\r\n";
}

void doubleClickRow(QListWidget* list, int row) {
  // As the mouse does it: the first click's press and release, then the second press.
  const QPoint at = list->visualItemRect(list->item(row)).center();
  // The events go to the viewport because it is the widget that receives the mouse inside a list,
  // and the position of the row is measured in its coordinates. If the double click opens a modal
  // viewer, this function returns only after that has been closed.
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

namespace {

// Types the test account of the server into the receive window and ticks "Delete Messages on
// Server", as the user does.
void enterAccountDeletingMessages(ReceiveWindow& receive, const QString& address) {
  QTest::keyClicks(receive.txtMailServer, address);
  QTest::keyClicks(receive.txtUsername, QStringLiteral("rig"));
  QTest::keyClicks(receive.txtPassword, QStringLiteral("pw"));
  // A click toggles the box, so this relies on fresh settings in which it is still off. The
  // callers use new folders for that reason.
  QTest::mouseClick(receive.chkDelete, Qt::LeftButton);
}

}  // namespace

// Through the receive window as Pellory opens it, with "Delete Messages on Server" ticked: the
// message's PDF is in the received-mail folder before the message is deleted, and a message
// with a part that could not be saved stays on the server with a message naming the part.
TEST(ReceiveMail, TheWindowDeletesAMessageOnlyWhenAllOfItWasSaved) {
  test::IsolatedFolders folders;
  folders.create();
  Dovecot server(QStringLiteral("rig"), QStringLiteral("pw"), {kSurveyMail, deepMail()});
  ASSERT_TRUE(server.ready());
  const QString pdf = ReceivedFilesFolder() + QStringLiteral("/Übersicht Bohrung 7.pdf");

  answer({});
  ReceiveWindow receive;
  receive.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&receive));
  enterAccountDeletingMessages(receive, server.address());
  ASSERT_TRUE(receive.chkDelete->isChecked());

  // What the server is told to delete, and whether the PDF was saved by then.
  QList<qint64> deleted;
  bool pdfSavedWhenDeleted = false;
  // The signal is handled at the moment the client asks for the deletion. Reading the file right
  // then shows the order of the two steps, which could not be told from the state at the end.
  QObject::connect(&receive.form.pop3(), &Pop3Client::Delete, [&](qint64 number) {
    deleted << number;
    pdfSavedWhenDeleted = ReadAll(pdf) == kSurveyPdf;
  });
  // The viewer the window opens is read and closed as a user would.
  QStringList viewed;
  QTimer viewerWatch;
  // Runs inside the event loop of the modal viewer and closes it, or the double click would never
  // return. It keeps running for the next message. The receive window itself is passed over in
  // case it is the active modal one. The entry "(closed)" records that a viewer appeared, even one
  // without any attachment.
  QObject::connect(&viewerWatch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &receive) return;
    const QListWidget* names = modal->findChild<QListWidget*>();
    for (int i = 0; names && i < names->count(); ++i) viewed << names->item(i)->text();
    viewed << QStringLiteral("(closed)");
    modal->close();
  });
  viewerWatch.start(50);

  QTest::mouseClick(receive.btnconnect, Qt::LeftButton);
  ASSERT_TRUE(receive.form.connected()) << messageTexts().join(QLatin1Char('\n')).toStdString();
  // The window's own timer asks for the headers.
  QTRY_VERIFY_WITH_TIMEOUT(receive.lbHeaders->isEnabled() && receive.lbHeaders->count() == 2, 20000);

  doubleClickRow(receive.lbHeaders, 0);
  EXPECT_EQ(viewed, (QStringList{QStringLiteral("Übersicht Bohrung 7.pdf"), QStringLiteral("(closed)")}));
  EXPECT_EQ(ReadAll(pdf), kSurveyPdf);
  EXPECT_EQ(deleted, QList<qint64>{1});
  EXPECT_TRUE(pdfSavedWhenDeleted);
  ASSERT_EQ(receive.lbHeaders->count(), 1);
  EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('\n')).toStdString();

  viewed.clear();
  doubleClickRow(receive.lbHeaders, 0);
  EXPECT_TRUE(viewed.isEmpty()) << viewed.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(deleted, QList<qint64>{1}) << "the message with a part not saved stays";
  EXPECT_EQ(receive.lbHeaders->count(), 1);
  // The part that could be read is kept on disk although the message as a whole counts as failed.
  // It stays on the server for the part that is missing.
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QStringLiteral("/log.txt")), "log\r\n");
  const QString told = messageTexts().join(QLatin1Char('\n'));
  EXPECT_TRUE(told.contains(QStringLiteral("nested too deeply"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("stays on the server"))) << told.toStdString();

  QTest::mouseClick(receive.btnconnect, Qt::LeftButton);  // "&Close Box": the server deletes now
  EXPECT_FALSE(receive.form.connected());
  // Of the two messages only the first was marked for deletion, so one file is left once closing
  // the box has ended the session.
  EXPECT_EQ(server.stored(), 1);
  viewerWatch.stop();
  receive.reject();
}

namespace {

// A message with one attachment of that name (in the encoding mail programs give a name that
// is not plain ASCII) and content.
QByteArray attachmentMail(const QString& name, const QByteArray& content) {
  // The name is percent-encoded as UTF-8, so ü becomes %C3%BC and the header line remains pure
  // ASCII. A space becomes %20 and cannot end the value early.
  return "From: Rig 12 <rig12@example.com>\r\nTo: office@example.com\r\nSubject: Report\r\n"
         "Date: Wed, 3 Jan 2024 09:00:00 +0000\r\nMIME-Version: 1.0\r\n"
         "Content-Type: multipart/mixed; boundary=\"r\"\r\n\r\n"
         "--r\r\nContent-Type: text/plain\r\n\r\nAttached.\r\n"
         "--r\r\nContent-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n"
         "Content-Disposition: attachment;\r\n filename*=UTF-8''" +
         QUrl::toPercentEncoding(name) + "\r\n\r\n" + content.toBase64() + "\r\n--r--\r\n";
}

}  // namespace

// Through the receive window as Pellory opens it: a name already taken gets its number before
// the extension, a name too long keeps its beginning (the job number) and its extension, and a
// message that cannot be written for want of room names the cause and stays on the server.
TEST(ReceiveMail, SavedNamesKeepTheirBeginningAndExtensionAndAFailedWriteSaysWhy) {
  test::IsolatedFolders folders;
  folders.create();
  const QString report = QStringLiteral("Prüfbericht Nr. 7.pdf");
  // The name has 19 + 300 + 4 = 323 characters, more than the 255 bytes common Linux file systems
  // accept. It must be shortened in the middle part, because the beginning holds the job number
  // and the end the file type.
  const QString longName = QStringLiteral("J-4711 Bohrbericht ") + QString(300, QLatin1Char('x')) + ".pdf";
  const QByteArray big(256 * 1024, 'b');
  Dovecot server(QStringLiteral("rig"), QStringLiteral("pw"),
                 {attachmentMail(report, "first"), attachmentMail(report, "second"), attachmentMail(longName, "long"),
                  attachmentMail(QStringLiteral("big.pdf"), big)});
  ASSERT_TRUE(server.ready());

  answer({});
  ReceiveWindow receive;
  receive.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&receive));
  enterAccountDeletingMessages(receive, server.address());
  QStringList viewed;
  QTimer viewerWatch;
  QObject::connect(&viewerWatch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &receive) return;
    const QListWidget* names = modal->findChild<QListWidget*>();
    for (int i = 0; names && i < names->count(); ++i) viewed << names->item(i)->text();
    modal->close();
  });
  viewerWatch.start(50);
  QTest::mouseClick(receive.btnconnect, Qt::LeftButton);
  ASSERT_TRUE(receive.form.connected()) << messageTexts().join(QLatin1Char('\n')).toStdString();
  QTRY_VERIFY_WITH_TIMEOUT(receive.lbHeaders->isEnabled() && receive.lbHeaders->count() == 4, 20000);

  // Always row 0, as each message that was saved is deleted and the next one moves up. Three
  // viewers with one attachment each give the three names checked below, in the order of the
  // messages.
  for (int i = 0; i < 3; ++i) doubleClickRow(receive.lbHeaders, 0);
  ASSERT_EQ(viewed.size(), 3) << viewed.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(viewed[0], report);
  EXPECT_EQ(viewed[1], QStringLiteral("Prüfbericht Nr. 7 (2).pdf"));
  EXPECT_TRUE(viewed[2].startsWith(QStringLiteral("J-4711 Bohrbericht xxx"))) << viewed[2].toStdString();
  EXPECT_TRUE(viewed[2].endsWith(QStringLiteral("xxx.pdf"))) << viewed[2].toStdString();
  // Measured in UTF-8 bytes and not in characters, since the file system counts bytes and a letter
  // such as ü takes two.
  EXPECT_LE(viewed[2].toUtf8().size(), kMaxFileNameBytes);
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QLatin1Char('/') + viewed[1]), "second");
  EXPECT_EQ(ReadAll(ReceivedFilesFolder() + QLatin1Char('/') + viewed[2]), "long");
  EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('\n')).toStdString();

  {
    // Within this block no file may grow past 64 KiB, so writing the attachment of 256 KiB fails
    // part of the way with EFBIG, much as on a full disk. The braces end the limit before anything
    // else is written.
    const test::FileSizeLimit full(64 * 1024);
    doubleClickRow(receive.lbHeaders, 0);
  }
  const QString told = messageTexts().join(QLatin1Char('\n'));
  // The expected text comes from the same C library function the system uses for this error, so
  // the check does not depend on the language of the machine.
  EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("Unknown error"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("stays on the server"))) << told.toStdString();
  EXPECT_EQ(receive.lbHeaders->count(), 1);

  QTest::mouseClick(receive.btnconnect, Qt::LeftButton);  // "&Close Box": the server deletes now
  EXPECT_EQ(server.stored(), 1);
  viewerWatch.stop();
  receive.reject();
}

TEST(MailWindows, ClosingAWindowByAnyMeansSavesItsSettings) {
  test::IsolatedFolders folders;
  folders.create();
  answer({});
  {
    SendWindow send;
    // The first opening made the default address book.
    EXPECT_TRUE(QFile::exists(folders.program() + QStringLiteral("/INTAddrs.MDB")));
  }
  // The address book is a temporary object and is closed at the end of the statement, before the
  // next window opens the same file. The entry is misspelled so that the window below has
  // something to correct.
  AddressBook(folders.program() + QStringLiteral("/INTAddrs.MDB"))
      .Save({0, QStringLiteral("Ofice"), QStringLiteral("ofice@example.com"), QStringLiteral("Town")});
  {
    SendWindow send;
    send.show();
    // On opening, the window already shows the entry of the address book. The new name and address
    // are typed over it, and Town must still have one member afterwards, not the old entry and a
    // new one beside it.
    EXPECT_EQ(send.txtName->text(), QStringLiteral("Ofice"));
    send.txtMailHost->setText(QStringLiteral("smtp.example.com"));
    send.txtMyName->setText(QStringLiteral("Rig 12"));
    send.txtName->setText(QStringLiteral("Office"));
    send.txtAddress->setText(QStringLiteral("office@example.com"));
    send.txtgroup->setText(QStringLiteral("Town"));
    send.btnAdd->click();
    EXPECT_EQ(send.lbRecipients->count(), 1);
    if (qEnvironmentVariableIsSet("PELLORY_SHOTS"))
      send.grab().save(qEnvironmentVariable("PELLORY_SHOTS") + "/send.png");
    // The settings are read after each window has been closed, here with the close box and for the
    // receive window with the Esc path. Both have to save, as neither goes through a button of the
    // form.
    send.close();  // the close box
  }
  EXPECT_EQ(GetSetting(QStringLiteral("MailHost")), QStringLiteral("smtp.example.com"));
  EXPECT_EQ(GetSetting(QStringLiteral("MyName")), QStringLiteral("Rig 12"));
  EXPECT_EQ(AddressBook(folders.program() + QStringLiteral("/INTAddrs.MDB")).Members(QStringLiteral("Town")).size(), 1);

  {
    ReceiveWindow receive;
    receive.show();
    receive.txtMailServer->setText(QStringLiteral("pop.example.com"));
    receive.txtUsername->setText(QStringLiteral("rig"));
    receive.txtPassword->setText(QStringLiteral("pw"));
    receive.chkDelete->setChecked(true);
    // The password would not be written without this tick, so the box has to be set before the
    // window is closed for the check of txtPassword further down to find it.
    EXPECT_FALSE(receive.chkRemember->isChecked());  // off until the user ticks it
    receive.chkRemember->setChecked(true);
    EXPECT_TRUE(receive.form.pop3().DeleteAfterRead);
    if (qEnvironmentVariableIsSet("PELLORY_SHOTS"))
      receive.grab().save(qEnvironmentVariable("PELLORY_SHOTS") + "/receive.png");
    receive.reject();  // Esc
  }
  ReceiveWindow again;
  EXPECT_EQ(again.txtMailServer->text(), QStringLiteral("pop.example.com"));
  EXPECT_EQ(again.txtPassword->text(), QStringLiteral("pw"));
  EXPECT_EQ(again.txtPassword->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(again.chkDelete->isChecked());
  // Ticking the box from saved settings is not enough, the POP3 client must receive the value too.
  // Otherwise the window would promise a deletion that does not happen.
  EXPECT_TRUE(again.form.pop3().DeleteAfterRead);

  // The values are given by position: date, sender, subject, text, names of the attachments and
  // their count. The count is a text with a space in front, just as the form delivers it.
  ViewerContent c{QStringLiteral("Mon, 1 Jan 2024"), QStringLiteral("Rig 12"),       QStringLiteral("Day 5"),
                  QStringLiteral("Day five."),       {QStringLiteral("DAYSUM.HTM")}, QStringLiteral(" 1")};
  MessageViewer viewer(c);
  EXPECT_EQ(viewer.Attachments->count(), 1);
  if (qEnvironmentVariableIsSet("PELLORY_SHOTS"))
    viewer.grab().save(qEnvironmentVariable("PELLORY_SHOTS") + "/viewer.png");
  PelloryStartWindow start;
  EXPECT_EQ(start.windowTitle(), QStringLiteral("Kelvane2 Post Office"));
  if (qEnvironmentVariableIsSet("PELLORY_SHOTS"))
    start.grab().save(qEnvironmentVariable("PELLORY_SHOTS") + "/start.png");
}
