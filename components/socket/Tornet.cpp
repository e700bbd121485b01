/*
 * Turns the asynchronous events of a socket control into calls that return a result. The handlers
 * pass an event on to the host and then report it to the chain of waits that starts at wait_.
 * Connecting with a time-out and sending put a wait on that chain, run a nested event loop and
 * look at what was recorded when it returns. Host code runs inside those loops and may close the
 * connection or delete the instance, so the state is checked again after each one.
 */
#include "components/socket/Tornet.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <climits>
#include <functional>

#include "platform/Folders.h"

namespace kelvane::components {

using namespace SocketErrors;

namespace {
// Longest wait a timer can run in one go.
constexpr qint64 kLongestTimerMs = INT_MAX;
}  // namespace

// One wait under way (SocketConnect or SendData). Waits nest when an event handler run
// during a wait starts another one; each event is told to all of them.
class Tornet::Wait {
 public:
  // Waits live on the stack and end in reverse order, so putting itself in front here and
  // restoring outer_ at the end keeps the chain whole.
  explicit Wait(Tornet* owner) : owner_(owner), outer_(owner->wait_) { owner_->wait_ = this; }
  ~Wait() {
    if (owner_) owner_->wait_ = outer_;
  }
  Wait(const Wait&) = delete;
  Wait& operator=(const Wait&) = delete;

  // Runs the event loop until something is reported or `ms` milliseconds pass; returns
  // false when the time ran out with nothing reported.
  bool serve(qint64 ms) {
    // Something reported between two calls counts at once: quitting a loop that is not running has
    // no effect, so waiting here would miss it.
    if (reported_) {
      reported_ = false;
      return true;
    }
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop_, [this, &timedOut] {
      timedOut = true;
      loop_.quit();
    });
    timer.start(static_cast<int>(qBound<qint64>(0, ms, kLongestTimerMs)));
    loop_.exec();
    reported_ = false;
    return !timedOut;
  }

  static void report(Wait* innermost, const std::function<void(Wait&)>& mark = {}) {
    for (Wait* w = innermost; w; w = w->outer_) {
      if (mark) mark(*w);
      w->reported_ = true;
      w->loop_.quit();
    }
  }

  // An event handler run during the wait deleted the instance.
  bool ownerGone() const { return owner_.isNull(); }

  bool connected = false;
  int error = 0;

 private:
  QPointer<Tornet> owner_;
  Wait* outer_;
  QEventLoop loop_;
  bool reported_ = false;
};

Tornet::Tornet(QObject* parent)
    : QObject(parent), logFileName_(platform::StateFolder() + QStringLiteral("/TornetLog.txt")) {
  ownControl_ = new DsSocket(this);
  ownControl_->setBufferSize(4096);
  ownControl_->setEOLChar(10);
  ownControl_->setLineMode(true);
  attach(ownControl_);
}

Tornet::~Tornet() {
  if (control_) control_->disconnect(this);
  if (ownControl_) ownControl_->disconnect(this);
}

void Tornet::setControl(DsSocket* control) {
  if (!control || control == control_) return;
  attach(control);
}

// Dropping the old control's connections includes the one to its destroyed signal. Host, port and
// line settings live in each control and are not carried over.
void Tornet::attach(DsSocket* control) {
  if (control_) control_->disconnect(this);
  control_ = control;
  connect(control, &DsSocket::Accept, this, &Tornet::wsAccept);
  connect(control, &DsSocket::Connected, this, &Tornet::onConnect);
  connect(control, &DsSocket::Closed, this, &Tornet::onClose);
  connect(control, &DsSocket::AsyncComplete, this, &Tornet::wsAsyncComplete);
  connect(control, &DsSocket::Exception, this, &Tornet::onException);
  connect(control, &DsSocket::Listen, this, &Tornet::wsListen);
  connect(control, &DsSocket::Receive, this, &Tornet::wsReceive);
  connect(control, &DsSocket::SendReady, this, &Tornet::onSendReady);
  connect(control, &DsSocket::BytesSent, this, [this] { Wait::report(wait_); });
  // A control given by the host may go before the instance does: fall back to our own.
  connect(control, &QObject::destroyed, this, [this, control] {
    // The pointer is only compared, not followed: the object is already being destroyed when this
    // runs.
    if (control_ != control) return;
    control_ = nullptr;
    if (ownControl_ && ownControl_ != control) attach(ownControl_);
  });
}

void Tornet::onConnect() {
  connected_ = true;
  emit wsConnect();
  Wait::report(wait_, [](Wait& w) { w.connected = true; });
}

void Tornet::onException(qint16& ErrorCode, QString& ErrorDesc) {
  // Kept before the event is raised, since a handler gets ErrorCode by reference and may change
  // it.
  const int number = ErrorCode;
  emit wsException(ErrorCode, ErrorDesc);
  Wait::report(wait_, [number](Wait& w) {
    if (w.error == 0) w.error = number;
  });
}

void Tornet::onClose(qint16& ErrorCode, QString& ErrorDesc) {
  connected_ = false;
  // An orderly close by the peer comes with 0, which a wait would take for no error, so the waits
  // are told kNotConnected instead.
  const int number = ErrorCode != 0 ? ErrorCode : kNotConnected;
  emit wsClose(ErrorCode, ErrorDesc);
  Wait::report(wait_, [number](Wait& w) {
    if (w.error == 0) w.error = number;
  });
}

void Tornet::onSendReady() {
  sendReady_ = true;
  emit wsSendReady();
  Wait::report(wait_);
}

void Tornet::Disconnect() {
  if (control_) control_->Close();
  // Close raises no Closed event, so onClose does not run and the flag is reset here.
  connected_ = false;
}

void Tornet::setEolChar(qint16 code) {
  if (control_) control_->setEOLChar(code);
}
qint16 Tornet::EolChar() const { return control_ ? control_->EOLChar() : 0; }
void Tornet::setLineMode(bool on) {
  if (control_) control_->setLineMode(on);
}
bool Tornet::LineMode() const { return control_ && control_->LineMode(); }

void Tornet::Connect() {
  if (!control_) throw TornetError(kNotConnected, SocketErrorText(kNotConnected));
  if (const int number = control_->Connect()) throw TornetError(number, SocketErrorText(number));
}

int Tornet::SocketConnect(qint32 Port, const QString& Address, qint32 Timeout) {
  if (!control_) return kNotConnected;
  // The control refuses to connect unless it is unconnected, so an earlier connection has to go
  // first.
  control_->Close();
  control_->setRemotePort(Port);
  if (IsDotAddress(Address)) {
    control_->setRemoteDotAddr(Address.trimmed());
  } else {
    control_->setHostName(Address);
  }
  connected_ = false;
  // In place before the attempt starts, so an event raised inside Connect is recorded as well.
  Wait wait(this);
  if (const int number = control_->Connect()) return number;
  if (Timeout < 1) return kConnectStarted;

  // Ends on the connect event, on the failure of the attempt, or at the deadline.
  QElapsedTimer clock;
  clock.start();
  // Widened before multiplying: above 2147483 seconds the product would not fit in 32 bits.
  const qint64 deadline = static_cast<qint64>(Timeout) * 1000;
  while (!wait.connected && wait.error == 0) {
    const qint64 left = deadline - clock.elapsed();
    const bool timedOut = left <= 0 || !wait.serve(left);
    // Asked before any member is used again: a handler may have deleted the instance, while wait
    // is on the stack and still readable.
    if (wait.ownerGone()) return kNotConnected;
    if (timedOut) return kConnectTimedOut;
  }
  if (wait.error != 0 && !wait.connected) return wait.error;
  return kConnectStarted;
}

template <typename Done>
int Tornet::waitForSend(Done done) {
  Wait wait(this);
  QElapsedTimer sinceProgress;
  sinceProgress.start();
  qint64 pending = control_->BytesToSend();
  // A SendTimeout of 0 or less counts as one second.
  const qint64 bound = static_cast<qint64>(qMax(1, sendTimeoutSeconds_)) * 1000;
  for (;;) {
    if (wait.ownerGone()) return kNotConnected;
    if (done()) break;
    if (wait.error != 0) return wait.error;
    if (!control_ || !control_->IsConnected()) return kNotConnected;
    // A change in the pending bytes restarts the clock, so the limit is on standing still and not
    // on the whole send: at 60 seconds a send may take an hour as long as bytes keep moving.
    if (control_->BytesToSend() != pending) {
      pending = control_->BytesToSend();
      sinceProgress.restart();
    }
    const qint64 left = bound - sinceProgress.elapsed();
    if (left <= 0) return kTimedOut;
    wait.serve(left);
  }
  return 0;
}

int Tornet::SendData(const QString& Data) {
  if (!control_) return kNotConnected;
  for (;;) {
    // Cleared before Send, so that a notice from earlier does not end the wait below.
    sendReady_ = false;
    const int number = control_->Send(Data);
    if (number == 0) break;
    if (number != kWouldBlock) return number;
    // Too much is still going out: try again once the control says it can take more.
    QPointer<Tornet> alive(this);
    control_->setSendReadyNotify(true);
    const int waited = waitForSend([this] { return sendReady_; });
    if (!alive) return waited;
    if (control_) control_->setSendReadyNotify(false);
    if (waited != 0) return waited;
    if (!control_) return kNotConnected;
  }
  // Send only puts the data in the outgoing buffer; this waits until that buffer is empty, data
  // handed over earlier included.
  return waitForSend([this] { return control_ && control_->BytesToSend() == 0; });
}

void Tornet::WriteLogFile(const QString& Data) {
  if (!debugMode_ || logFileName_.isEmpty()) return;
  const QString entry = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                        QLatin1Char('\t') + Data + QStringLiteral("\r\n");
  QDir().mkpath(QFileInfo(logFileName_).absolutePath());
  QFile file(logFileName_);
  // What goes over a socket can hold a password: the log is for its owner alone.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    // When the file cannot be opened the entry is dropped and the caller is not told.
    return;
  }
  file.write(entry.toUtf8());
}

}  // namespace kelvane::components
