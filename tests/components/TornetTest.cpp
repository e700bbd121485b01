// The socket client against real TCP servers on 127.0.0.1, each on a free port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "components/socket/Tornet.h"
#include "tests/components/QtPrinting.h"
#include "tests/support/TestSupport.h"

namespace {

using kelvane::components::DsSocket;
using kelvane::components::Tornet;
using kelvane::components::TornetError;
namespace Err = kelvane::components::SocketErrors;

const QString kLoopback = QStringLiteral("127.0.0.1");

// A server on the loopback address that keeps what it receives.
class Server {
 public:
  // Port 0 lets the system pick a free port, which port() then reports. One newConnection signal
  // may stand for several waiting connections, so the loop takes them until none is left. Bytes
  // from all peers are appended to the same array.
  Server() {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* peer = server_.nextPendingConnection()) {
        peers_.emplace_back(peer);
        QObject::connect(peer, &QTcpSocket::readyRead, [this, peer] { received += peer->readAll(); });
      }
    });
  }
  qint32 port() const { return server_.serverPort(); }
  // The client can be connected before this side has handled newConnection, so this runs the event
  // loop for up to 5 seconds. It returns the latest connection, or null when none came.
  QTcpSocket* peer() {
    if (!QTest::qWaitFor([this] { return !peers_.empty(); }, 5000)) return nullptr;
    return peers_.empty() ? nullptr : peers_.back().data();
  }
  // Sends and lets the bytes leave before the next piece, so that they arrive apart.
  void send(const QByteArray& bytes) {
    QTcpSocket* p = peer();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(p, nullptr);
    p->write(bytes);
    p->flush();
    QTest::qWait(30);
  }

  QByteArray received;

 private:
  QTcpServer server_;
  std::vector<QPointer<QTcpSocket>> peers_;
};

// A port with nobody listening on it.
qint32 closedPort() {
  QTcpServer probe;
  EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const qint32 port = probe.serverPort();
  probe.close();
  return port;
}

// A listening socket that never accepts. With `fill`, its queue is filled first, so a new
// attempt to connect is never answered.
class SilentListener {
 public:
  explicit SilentListener(bool fill) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // With a backlog of 0 the kernel holds hardly any unaccepted connections, so two fillers are
    // enough to use up the room. Without them the kernel still completes a client's connection by
    // itself, though nothing ever accepts or reads it.
    EXPECT_EQ(::listen(fd_, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    // The socket was bound to port 0, so the real number is known only from getsockname, which
    // gives it in network byte order.
    port_ = ntohs(addr.sin_port);
    if (fill) {
      for (int i = 0; i < 2; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise hang the test
        // here. The descriptors stay open until the destructor, as closing them early could free
        // their places.
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers_.push_back(c);
      }
      QTest::qWait(50);
    }
  }
  ~SilentListener() {
    for (int c : fillers_) ::close(c);
    ::close(fd_);
  }
  qint32 port() const { return port_; }

 private:
  int fd_ = -1;
  qint32 port_ = 0;
  std::vector<int> fillers_;
};

// Counts the events of one instance.
struct Events {
  int connects = 0;
  int closes = 0;
  QList<int> exceptions;
  QStringList received;
  QStringList order;

  // Create this before connecting, or the first events go uncounted. The lambdas hold this
  // object's address, so it must stay where it is while the instance can still signal.
  explicit Events(Tornet& t) {
    QObject::connect(&t, &Tornet::wsConnect, [this] {
      ++connects;
      order << QStringLiteral("connect");
    });
    QObject::connect(&t, &Tornet::wsClose, [this](qint16& code, QString&) {
      ++closes;
      order << QStringLiteral("close %1").arg(code);
    });
    // Exceptions are kept in their own list and do not appear in `order`.
    QObject::connect(&t, &Tornet::wsException, [this](qint16& code, QString&) { exceptions << code; });
    QObject::connect(&t, &Tornet::wsReceive, [this](QString& data) {
      received << data;
      order << QStringLiteral("receive");
    });
  }
};

TEST(TornetTest, ConnectsWithinTheTimeOutWithOneConnectEvent) {
  Server server;
  Tornet t;
  Events ev(t);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(t.SocketConnect(server.port(), kLoopback, 5), Tornet::kConnectStarted);
  // Far below the 5 second time-out: the call has to return on connecting, not when the time runs
  // out.
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_EQ(ev.connects, 1);
  // Gives a late second event the chance to show up before the count is checked again.
  QTest::qWait(50);
  EXPECT_EQ(ev.connects, 1);
  EXPECT_TRUE(t.Control()->IsConnected());

  // A host name goes the same way as an address.
  Tornet byName;
  Events named(byName);
  EXPECT_EQ(byName.SocketConnect(server.port(), QStringLiteral("localhost"), 5), Tornet::kConnectStarted);
  EXPECT_EQ(named.connects, 1);
}

TEST(TornetTest, TimeOutZeroReturnsAtOnceAndTheConnectionFollows) {
  Server server;
  Tornet t;
  Events ev(t);
  // The blanks around the address must not prevent the connection.
  EXPECT_EQ(t.SocketConnect(server.port(), QStringLiteral(" 127.0.0.1 "), 0), Tornet::kConnectStarted);
  // No event may be raised inside the call itself; it comes once the event loop runs below.
  EXPECT_EQ(ev.connects, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ev.connects == 1; }, 5000));
  QTest::qWait(30);
  EXPECT_EQ(ev.connects, 1);
}

TEST(TornetTest, RefusedConnectionIsReportedAtOnceWithItsNumber) {
  const qint32 port = closedPort();
  Tornet t;
  Events ev(t);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(t.SocketConnect(port, kLoopback, 10), Err::kConnectionRefused);
  EXPECT_LT(clock.elapsed(), 2000);
  // Exactly one event, carrying the same number as the return value.
  EXPECT_EQ(ev.exceptions, QList<int>{Err::kConnectionRefused});
  EXPECT_EQ(ev.connects, 0);
}

TEST(TornetTest, HostThatNeverAnswersTimesOut) {
  SilentListener silent(true);
  Tornet t;
  Events ev(t);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(t.SocketConnect(silent.port(), kLoopback, 1), Tornet::kConnectTimedOut);
  // The lower limit is a little under the 1 second asked for, to allow for timer rounding.
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(ev.connects, 0);
  t.Disconnect();
}

TEST(TornetTest, RequestsThatCannotBeMadeFailAtOnce) {
  // Ports 0, 70000 and -1 lie outside 1 to 65535 and fail despite a good address; port 25 is
  // valid, so there the host name decides. Each case is tried through SocketConnect and then
  // through the control's properties and Connect.
  struct Case {
    qint32 port;
    QString address;
    int error;
  };
  // A name that is no host name fails before any look-up.
  const Case cases[] = {
      {0, kLoopback, Err::kAddressNotAvailable},
      {70000, kLoopback, Err::kAddressNotAvailable},
      {-1, kLoopback, Err::kAddressNotAvailable},
      {25, QString(), Err::kHostNotFound},
      {25, QStringLiteral("no such host!"), Err::kHostNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    Tornet t;
    Events ev(t);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(t.SocketConnect(c.port, c.address, 5), c.error);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(ev.connects, 0);

    t.Control()->setRemotePort(c.port);
    t.Control()->setHostName(c.address);
    // Connect may report the failure by throwing or by a later wsException; either is accepted if
    // the number is right.
    try {
      t.Connect();
      QTest::qWait(200);  // a name that fails its look-up fails a little later
      // On an empty list value() gives 0 instead of reading out of range.
      EXPECT_EQ(ev.exceptions.value(ev.exceptions.size() - 1), c.error);
    } catch (const TornetError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  }
}

TEST(TornetTest, LineModeDeliversWholeLinesAcrossSplitPackets) {
  Server server;
  Tornet t;
  Events ev(t);
  EXPECT_TRUE(t.LineMode());
  EXPECT_EQ(t.EolChar(), 10);
  ASSERT_EQ(t.SocketConnect(server.port(), kLoopback, 5), 0);
  // The pieces break inside a word and between CR and LF. "250-one\r" has to wait for the "\n" of
  // the third piece, so three sends give three lines, each with its line end kept.
  server.send("220 mail.exa");
  server.send("mple ready\r\n250-one\r");
  server.send("\n250 two\r\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return ev.received.size() == 3; }, 5000));
  EXPECT_EQ(ev.received, QStringList({QStringLiteral("220 mail.example ready\r\n"), QStringLiteral("250-one\r\n"),
                                      QStringLiteral("250 two\r\n")}));

  // Another end-of-line character, and then the stream as it comes.
  ev.received.clear();
  t.setEolChar('.');
  // "a.b" delivers "a." and holds back "b", which the next piece completes to "bc.".
  server.send("a.b");
  server.send("c.");
  EXPECT_TRUE(QTest::qWaitFor([&] { return ev.received.size() == 2; }, 5000));
  EXPECT_EQ(ev.received, QStringList({QStringLiteral("a."), QStringLiteral("bc.")}));
  ev.received.clear();
  t.setLineMode(false);
  // Nothing is left over from line mode at this point, so the text arrives alone, without waiting
  // for a terminator.
  server.send("no line end");
  EXPECT_TRUE(QTest::qWaitFor([&] { return ev.received.size() == 1; }, 5000));
  EXPECT_EQ(ev.received.value(0), QStringLiteral("no line end"));
}

TEST(TornetTest, LineLongerThanTheBufferComesInPiecesAndWhole) {
  Server server;
  Tornet t;
  Events ev(t);
  ASSERT_EQ(t.SocketConnect(server.port(), kLoopback, 5), 0);
  const QByteArray line = QByteArray(10000, 'x') + "\r\n";
  server.send(line + "next\n");
  // The long line has 10002 characters and "next\n" has 5, so 10007 must arrive in total. At no
  // more than 4096 each, the long line needs at least three pieces.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ev.received.join(QString()).size() == line.size() + 5; }, 5000));
  for (const QString& piece : ev.received) EXPECT_LE(piece.size(), 4096);
  EXPECT_EQ(ev.received.join(QString()), QString::fromLatin1(line + "next\n"));
  // The tail of the long line must not be joined to the line after it.
  EXPECT_EQ(ev.received.last(), QStringLiteral("next\n"));
}

TEST(TornetTest, PeerClosingMidLineGivesTheRestThenOneClose) {
  Server server;
  Tornet t;
  Events ev(t);
  ASSERT_EQ(t.SocketConnect(server.port(), kLoopback, 5), 0);
  server.send("221 bye\r\n221 unfinish");
  // disconnectFromHost sends what is still waiting before it closes, so the unfinished line is not
  // lost on the server's side.
  server.peer()->disconnectFromHost();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ev.closes > 0; }, 5000));
  QTest::qWait(50);
  EXPECT_EQ(ev.closes, 1);
  EXPECT_EQ(ev.received, QStringList({QStringLiteral("221 bye\r\n"), QStringLiteral("221 unfinish")}));
  // The close comes last, after the held-back "221 unfinish" has been delivered.
  EXPECT_EQ(ev.order.last(), QStringLiteral("close 0"));
  EXPECT_FALSE(t.Control()->IsConnected());
  EXPECT_EQ(t.SendData(QStringLiteral("QUIT\r\n")), Err::kNotConnected);
}

TEST(TornetTest, OwnDisconnectRaisesNoClose) {
  Server server;
  Tornet t;
  Events ev(t);
  ASSERT_EQ(t.SocketConnect(server.port(), kLoopback, 5), 0);
  t.Disconnect();
  // A second Disconnect on a closed connection must be harmless.
  t.Disconnect();
  QTest::qWait(50);
  EXPECT_EQ(ev.closes, 0);
  // and a second connect works on the same instance
  EXPECT_EQ(t.SocketConnect(server.port(), kLoopback, 5), 0);
  EXPECT_EQ(ev.connects, 2);
}

TEST(TornetTest, EightMegabytesArriveOnceAndComplete) {
  Server server;
  Tornet t;
  ASSERT_EQ(t.SocketConnect(server.port(), kLoopback, 5), 0);
  QByteArray data(8 * 1024 * 1024, '\0');
  // i * 7 alone repeats every 256 bytes, so a lost or doubled 4096-byte block would go unnoticed.
  // Adding i / 4096 shifts each block by one: byte 0 is 0, while byte 4096 is 28672 + 1, whose low
  // byte is 1.
  for (qsizetype i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 4096);
  // Latin-1 maps each byte value to one character, zero bytes included, so the text must come out
  // as the same bytes.
  EXPECT_EQ(t.SendData(QString::fromLatin1(data)), 0);
  EXPECT_EQ(t.Control()->BytesToSend(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.received.size() >= data.size(); }, 10000));
  // The wait above ends as soon as enough has arrived; this one lets surplus bytes come in, so
  // that the exact size check can catch them.
  QTest::qWait(50);
  EXPECT_EQ(server.received.size(), data.size());
  // Compared inside EXPECT_TRUE so that a failure does not print both 8 MB arrays.
  EXPECT_TRUE(server.received == data);
}

TEST(TornetTest, SendingToAPeerThatNeverReadsEndsAtTheBound) {
  SilentListener silent(false);
  Tornet t;
  ASSERT_EQ(t.SocketConnect(silent.port(), kLoopback, 5), 0);
  t.setSendTimeout(1);
  QElapsedTimer clock;
  clock.start();
  // 24 MB is meant to exceed what the socket buffers on both sides take in, so sending stalls and
  // the 1 second limit ends it.
  EXPECT_EQ(t.SendData(QString(24 * 1024 * 1024, QLatin1Char('z'))), Err::kTimedOut);
  EXPECT_LT(clock.elapsed(), 10000);
  // Held back further data: the control says it would block.
  EXPECT_EQ(t.Control()->Send(QStringLiteral("more")), Err::kWouldBlock);
  t.Disconnect();
}

TEST(TornetTest, SendingWhileDisconnected) {
  Tornet t;
  EXPECT_EQ(t.SendData(QStringLiteral("HELO\r\n")), Err::kNotConnected);
}

TEST(TornetTest, AnotherControlTakesOverTheEvents) {
  Server server;
  Tornet t;
  Events ev(t);
  // Held by pointer so that the control can be destroyed below while the instance is still using
  // it.
  auto other = std::make_unique<DsSocket>();
  t.setControl(other.get());
  EXPECT_EQ(t.Control(), other.get());
  EXPECT_FALSE(t.LineMode());  // a control's own settings
  ASSERT_EQ(t.SocketConnect(server.port(), kLoopback, 5), 0);
  EXPECT_EQ(ev.connects, 1);
  other.reset();
  // The instance goes back to its own control.
  ASSERT_NE(t.Control(), nullptr);
  EXPECT_TRUE(t.LineMode());
  EXPECT_EQ(t.SocketConnect(server.port(), kLoopback, 5), 0);
  EXPECT_EQ(ev.connects, 2);
}

TEST(TornetTest, DebugLogIsOffByDefaultAndKeptInTheStateFolder) {
  QTemporaryDir dir;
  // Set before the instance is made, so that its default log path falls inside the temporary
  // folder.
  kelvane::test::ScopedEnv state("XDG_STATE_HOME", dir.path());
  Tornet t;
  const QString log = dir.path() + QStringLiteral("/kelvane/TornetLog.txt");
  EXPECT_EQ(QDir::cleanPath(t.LogFileName()), log);
  EXPECT_FALSE(t.DebugMode());
  QString entry = QStringLiteral("PASS secret");
  t.WriteLogFile(entry);
  EXPECT_FALSE(QFile::exists(log));

  t.setDebugMode(true);
  t.WriteLogFile(entry);
  t.WriteLogFile(QStringLiteral("QUIT"));
  // Logging must leave the caller's string as it was.
  EXPECT_EQ(entry, QStringLiteral("PASS secret"));
  const QStringList lines = QString::fromUtf8(kelvane::test::ReadAll(log)).split(QStringLiteral("\r\n"));
  // Two entries, each ended by CR LF, split into three parts with the last one empty.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tPASS secret")));
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tQUIT")));
  EXPECT_TRUE(lines[2].isEmpty());
  EXPECT_EQ(QFileInfo(log).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

  // Another file, and one that cannot be written, which is passed over.
  t.setLogFileName(dir.path() + QStringLiteral("/other.log"));
  t.WriteLogFile(QStringLiteral("x"));
  EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/other.log")));
  // A folder cannot be opened as a log file; the write passes if it returns without throwing.
  t.setLogFileName(dir.path());
  t.WriteLogFile(QStringLiteral("x"));
}

}  // namespace
