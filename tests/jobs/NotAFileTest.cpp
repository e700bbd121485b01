// A name the user chooses as a job file or job database may name no file at all: a named pipe
// (which nobody writes to, or which another program feeds), a device, a socket, a folder. Each
// is refused at once with words that say what it is; nothing reads from it, nothing waits on
// it, and the job database stays as it was.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstring>
#include <functional>

#include "core/db/Database.h"
#include "core/jet/JetDatabase.h"
#include "core/settings/Settings.h"
#include "jobs/exchange/BatchImport.h"
#include "jobs/exchange/FileCommands.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Files.h"
#include "tests/jobs/ExchangeFixture.h"

using namespace kelvane;
using namespace kelvane::exchange;
using kelvane::test::ExchangeFixture;
using platform::Dialogs;

namespace {

// What a named pipe holds that another program wrote into it: the start of a database of ours.
const QByteArray kInPipe = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, 'x');

class NotAFileTest : public ExchangeFixture {
 protected:
  void TearDown() override {
    if (writer_ >= 0) ::close(writer_);
    if (socket_ >= 0) ::close(socket_);
    ExchangeFixture::TearDown();
  }

 public:
  // A named pipe; with `fed`, this test holds its writing end and has written kInPipe into it.
  QString pipe(const QString& name, bool fed) {
    const QString path = folders_.root() + "/" + name;
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (fed) {
      writer_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      EXPECT_GE(writer_, 0);
      EXPECT_EQ(::write(writer_, kInPipe.constData(), size_t(kInPipe.size())), kInPipe.size());
    }
    return path;
  }
  // What is still in the fed pipe: nothing of it may have been read.
  QByteArray leftInPipe() const {
    QByteArray left(kInPipe.size() + 1, '\0');
    const ssize_t n = ::read(writer_, left.data(), size_t(left.size()));
    return n > 0 ? left.left(n) : QByteArray();
  }
  QString device(const QString& name) {
    const QString path = folders_.root() + "/" + name;
    EXPECT_TRUE(QFile::link("/dev/zero", path));
    return path;
  }
  QString socket(const QString& name) {
    const QString path = folders_.root() + "/" + name;
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    EXPECT_LT(size_t(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return path;
  }
  QString folder(const QString& name) {
    const QString path = folders_.root() + "/" + name;
    QDir().mkpath(path);
    return path;
  }

 protected:
  int writer_ = -1;
  int socket_ = -1;
};

struct Special {
  const char* name;
  const char* kind;  // as the message names it
  std::function<QString(NotAFileTest&)> make;
};

// Each kind of thing that is no file, under the name the user chose.
QList<Special> specials() {
  return {
      {"fed pipe", "a named pipe", [](NotAFileTest& t) { return t.pipe("FED.mdb", true); }},
      {"empty pipe", "a named pipe", [](NotAFileTest& t) { return t.pipe("EMPTY.mdb", false); }},
      {"device", "a device", [](NotAFileTest& t) { return t.device("ZERO.mdb"); }},
      {"socket", "a socket", [](NotAFileTest& t) { return t.socket("SOCK.mdb"); }},
      {"folder", "a folder", [](NotAFileTest& t) { return t.folder("DIR.mdb"); }},
  };
}

}  // namespace

TEST_F(NotAFileTest, ReadersOfTheFileRefuseWithoutReading) {
  const QString fed = pipe("FED.mdb", true);
  EXPECT_FALSE(jet::IsJetFile(fed));
  EXPECT_EQ(jet::CheckJetFile(fed), fed + " is a named pipe, not a Jet (Access) database.");
  EXPECT_EQ(db::CheckDatabaseFile(fed), fed + " is a named pipe, not a database.");
  EXPECT_THROW(db::Open(fed), db::DbError);
  EXPECT_FALSE(db::FileOfNewerVersion(fed));
  QFile f;
  QString why;
  EXPECT_FALSE(platform::OpenRegularFile(f, fed, &why));
  EXPECT_EQ(why, fed + " is a named pipe, not a file.");
  EXPECT_EQ(leftInPipe(), kInPipe) << "what another program wrote into the pipe stays there";
}

// The load command of the start window and the job window (File > Load a JOB#.MDB file).
TEST_F(NotAFileTest, LoadingOneAsAJobFileIsRefusedAndLoadsNothing) {
  AddJob(jobDb(), "KEEP", 1, 2);
  for (const Special& s : specials()) {
    SCOPED_TRACE(s.name);
    const QString chosen = s.make(*this);
    session().context.CurrentJobID = "KEEP";
    Dialogs::script({"Yes", "Yes"}, {chosen});
    Dialogs::clearHistory();
    EXPECT_TRUE(GetJobFile());
    EXPECT_TRUE(Shown(chosen + " is " + s.kind + ", not a database.")) << Texts().join('\n').toStdString();
    EXPECT_EQ(session().context.CurrentJobID, "KEEP");
    EXPECT_EQ(CountAll(jobDb(), "tblJOB"), 1);
    EXPECT_EQ(CountAll(jobDb(), "tbljobdate"), 2);
    if (writer_ >= 0) {
      EXPECT_EQ(leftInPipe(), kInPipe);
      ::close(writer_);
      writer_ = -1;
    }
  }
}

// File > Assign Default Database: the job database in use stays, and LOCATION with it.
TEST_F(NotAFileTest, ChoosingOneAsTheJobDatabaseKeepsTheDatabaseInUse) {
  WriteINI(kSettingsFile, "DATABASE", "LOCATION", jobDb_);
  for (const Special& s : specials()) {
    SCOPED_TRACE(s.name);
    const QString chosen = s.make(*this);
    Dialogs::script({"Yes", "Yes"}, {chosen});
    Dialogs::clearHistory();
    EXPECT_FALSE(AssignDefaultDatabase());
    EXPECT_TRUE(Shown(chosen + " is " + s.kind + ", not a database.")) << Texts().join('\n').toStdString();
    EXPECT_EQ(session().context.JobDatabasePath, jobDb_);
    EXPECT_EQ(ReadINI(kSettingsFile, "DATABASE", "LOCATION"), jobDb_);
    if (writer_ >= 0) {
      EXPECT_EQ(leftInPipe(), kInPipe);
      ::close(writer_);
      writer_ = -1;
    }
  }
}
