#include "components/socket/DsSocket.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

namespace kelvane::components {

using namespace SocketErrors;

int SocketErrorNumber(int qtSocketError) {
  switch (static_cast<QAbstractSocket::SocketError>(qtSocketError)) {
    case QAbstractSocket::ConnectionRefusedError: return kConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError: return kConnectionReset;
    case QAbstractSocket::HostNotFoundError: return kHostNotFound;
    case QAbstractSocket::SocketTimeoutError: return kTimedOut;
    case QAbstractSocket::NetworkError: return kNetworkUnreachable;
    case QAbstractSocket::AddressInUseError:
    case QAbstractSocket::SocketAddressNotAvailableError: return kAddressNotAvailable;
    case QAbstractSocket::TemporaryError: return kWouldBlock;
    default: return kConnectionAborted;
  }
}

QString SocketErrorText(int number) {
  switch (number) {
    case kWouldBlock: return QStringLiteral("Operation would block");
    case kAlreadyInProgress: return QStringLiteral("Operation already in progress");
    case kAddressNotAvailable: return QStringLiteral("Cannot assign requested address");
    case kNetworkUnreachable: return QStringLiteral("Network is unreachable");
    case kConnectionAborted: return QStringLiteral("Software caused connection abort");
    case kConnectionReset: return QStringLiteral("Connection reset by peer");
    case kAlreadyConnected: return QStringLiteral("Socket is already connected");
    case kNotConnected: return QStringLiteral("Socket is not connected");
    case kTimedOut: return QStringLiteral("Connection timed out");
    case kConnectionRefused: return QStringLiteral("Connection refused");
    case kHostUnreachable: return QStringLiteral("No route to host");
    case kHostNotFound: return QStringLiteral("Host not found");
    default: return QString();
  }
}

DsSocket::DsSocket(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this)) {
  connect(socket_, &QTcpSocket::connected, this, &DsSocket::onConnected);
  connect(socket_, &QTcpSocket::readyRead, this, &DsSocket::onReadyRead);
  connect(socket_, &QTcpSocket::errorOccurred, this, &DsSocket::onError);
  connect(socket_, &QTcpSocket::disconnected, this, &DsSocket::onDisconnected);
  connect(socket_, &QTcpSocket::bytesWritten, this, &DsSocket::onBytesWritten);
}

DsSocket::~DsSocket() {
  // Leaving quietly: a socket that goes with its owner raises nothing any more.
  socket_->disconnect(this);
  socket_->abort();
}

bool DsSocket::IsConnected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

qint64 DsSocket::BytesToSend() const { return socket_->bytesToWrite(); }

int DsSocket::Connect() {
  switch (socket_->state()) {
    case QAbstractSocket::UnconnectedState: break;
    case QAbstractSocket::ConnectedState: return kAlreadyConnected;
    default: return kAlreadyInProgress;
  }
  if (remotePort_ < 1 || remotePort_ > 65535) return kAddressNotAvailable;
  const QString host = hostName_.trimmed();
  if (host.isEmpty()) return kHostNotFound;
  established_ = false;
  pendingError_ = 0;
  pendingErrorText_.clear();
  received_.clear();
  const QHostAddress address(host);
  if (!address.isNull()) {
    socket_->connectToHost(address, static_cast<quint16>(remotePort_));
  } else {
    socket_->connectToHost(host, static_cast<quint16>(remotePort_));
  }
  return 0;
}

int DsSocket::Close() {
  closingHere_ = true;
  if (socket_->state() != QAbstractSocket::UnconnectedState) {
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->abort();
  }
  closingHere_ = false;
  established_ = false;
  received_.clear();
  return 0;
}

int DsSocket::Send(const QString& data) {
  if (!IsConnected()) return kNotConnected;
  if (socket_->bytesToWrite() >= kSendBufferLimit) return kWouldBlock;
  if (socket_->write(data.toLatin1()) < 0) return SocketErrorNumber(socket_->error());
  return 0;
}

void DsSocket::onConnected() {
  established_ = true;
  emit Connected();
  if (sendReadyNotify_ && IsConnected()) emit SendReady();
}

void DsSocket::onReadyRead() {
  received_ += socket_->readAll();
  deliver(false);
}

// Hands the received data to the host: in line mode line by line, otherwise as it came,
// never more than BufferSize characters at a time. Each piece leaves the buffer before its
// event is raised, so a handler that waits for more data (and so comes back here) keeps
// the order.
void DsSocket::deliver(bool flushPartialLine) {
  QPointer<DsSocket> alive(this);
  const qsizetype limit = bufferSize_ > 0 ? bufferSize_ : -1;
  const char eol = static_cast<char>(eolChar_ & 0xFF);
  while (alive && !received_.isEmpty()) {
    qsizetype take = received_.size();
    if (lineMode_ && eolChar_ >= 0 && eolChar_ <= 0xFF) {
      const qsizetype end = received_.indexOf(eol);
      if (end >= 0) {
        take = end + 1;
      } else if (!flushPartialLine && (limit < 0 || received_.size() < limit)) {
        return;  // the rest of the line is still on its way
      }
    }
    if (limit > 0) take = qMin(take, limit);
    QString piece = QString::fromLatin1(received_.constData(), take);
    received_.remove(0, take);
    emit Receive(piece);
  }
}

void DsSocket::onError() {
  const QAbstractSocket::SocketError error = socket_->error();
  if (closingHere_) return;
  if (!established_) {
    // The attempt to connect failed: the socket is back to unconnected.
    qint16 number = static_cast<qint16>(SocketErrorNumber(error));
    QString text = SocketErrorText(number);
    emit Exception(number, text);
    return;
  }
  // On an open connection the error is reported with the close that follows it; an orderly
  // close by the peer is no error.
  if (error != QAbstractSocket::RemoteHostClosedError && pendingError_ == 0) {
    pendingError_ = SocketErrorNumber(error);
    pendingErrorText_ = SocketErrorText(pendingError_);
  }
}

void DsSocket::onDisconnected() {
  if (closingHere_ || !established_) return;
  established_ = false;
  // What the peer sent before closing is delivered first, a last unfinished line included.
  received_ += socket_->readAll();
  QPointer<DsSocket> alive(this);
  deliver(true);
  if (!alive) return;
  qint16 number = static_cast<qint16>(pendingError_);
  QString text = pendingErrorText_;
  pendingError_ = 0;
  pendingErrorText_.clear();
  emit Closed(number, text);
}

void DsSocket::onBytesWritten(qint64 count) {
  emit BytesSent(count);
  if (sendReadyNotify_ && IsConnected() && socket_->bytesToWrite() < kSendBufferLimit) emit SendReady();
}

}  // namespace kelvane::components
