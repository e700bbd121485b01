#pragma once
// DsSocket: the TCP client control that Tornet wraps, over Qt's sockets. It offers what
// Tornet relies on and no more: the remote host by name or by dotted address, the port,
// line mode with an end-of-line character, sending that fails with "would block" while the
// outgoing buffer is full, a send-ready notice, an asynchronous connect reported by an
// event, close, and the control's events. The events carry their arguments by reference.
//
// Text goes over the wire one character per byte (Latin-1) both ways, so any byte string
// held in a QString travels unchanged.
//
// Error numbers are those callers of the control have always seen: the Windows Sockets
// number plus 11000 (so "would block", 10035, is 21035).

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace kelvane::components {

namespace SocketErrors {
constexpr int kWouldBlock = 21035;
constexpr int kAlreadyInProgress = 21037;
constexpr int kAddressNotAvailable = 21049;  // port 0 or beyond 65535
constexpr int kNetworkUnreachable = 21051;
constexpr int kConnectionAborted = 21053;
constexpr int kConnectionReset = 21054;
constexpr int kAlreadyConnected = 21056;
constexpr int kNotConnected = 21057;
constexpr int kTimedOut = 21060;
constexpr int kConnectionRefused = 21061;
constexpr int kHostUnreachable = 21065;
constexpr int kHostNotFound = 22001;
}  // namespace SocketErrors

class DsSocket : public QObject {
  Q_OBJECT

 public:
  // How much may wait to go out before Send answers "would block".
  static constexpr qint64 kSendBufferLimit = 1 << 20;

  explicit DsSocket(QObject* parent = nullptr);
  ~DsSocket() override;

  // The remote host by name; replaces a dotted address set before.
  QString HostName() const { return hostName_; }
  void setHostName(const QString& name) { hostName_ = name; }
  // The remote host as a dotted address; replaces a name set before.
  QString RemoteDotAddr() const { return hostName_; }
  void setRemoteDotAddr(const QString& address) { hostName_ = address; }
  qint32 RemotePort() const { return remotePort_; }
  void setRemotePort(qint32 port) { remotePort_ = port; }

  // In line mode every Receive event delivers one line ending in EOLChar.
  bool LineMode() const { return lineMode_; }
  void setLineMode(bool on) { lineMode_ = on; }
  qint16 EOLChar() const { return eolChar_; }
  void setEOLChar(qint16 code) { eolChar_ = code; }

  // The most characters one Receive event delivers: a longer line comes in pieces of this
  // size, the last one ending in EOLChar. 0 or less: no limit.
  qint16 BufferSize() const { return bufferSize_; }
  void setBufferSize(qint16 size) { bufferSize_ = size; }

  // While on, SendReady is raised whenever sending becomes possible again.
  bool SendReadyNotify() const { return sendReadyNotify_; }
  void setSendReadyNotify(bool on) { sendReadyNotify_ = on; }

  // Starts connecting to the remote host and port. 0 when the attempt is under way (the
  // Connect event follows, or Exception when it fails); else the error number at once.
  int Connect();
  // Closes the connection, dropping what was not sent. Raises no Close event. Returns 0.
  int Close();
  // Hands the data over for sending, all of it or nothing: 0, kWouldBlock while too much
  // is waiting to go out, kNotConnected without a connection.
  int Send(const QString& data);

  bool IsConnected() const;
  // Bytes handed over but not yet passed to the system.
  qint64 BytesToSend() const;

 signals:
  void Accept(qint16& SocketID);
  void Connected();
  void Closed(qint16& ErrorCode, QString& ErrorDesc);
  void AsyncComplete(qint16& AsyncType, qint16& ErrorCode, QString& ErrorDesc);
  void Exception(qint16& ErrorCode, QString& ErrorDesc);
  void Listen();
  void Receive(QString& ReceiveData);
  void SendReady();
  // Some of the outgoing data went to the system (progress of a send).
  void BytesSent(qint64 count);

 private:
  void onConnected();
  void onReadyRead();
  void onError();
  void onDisconnected();
  void onBytesWritten(qint64 count);
  void deliver(bool flushPartialLine);

  QTcpSocket* socket_;
  QString hostName_;
  qint32 remotePort_ = 0;
  bool lineMode_ = false;
  qint16 eolChar_ = 10;
  qint16 bufferSize_ = 4096;
  bool sendReadyNotify_ = false;

  bool established_ = false;  // the connect event was raised for this connection
  bool closingHere_ = false;  // Close() is under way: the close is ours, not the peer's
  int pendingError_ = 0;      // error seen on an established connection, for its Close event
  QString pendingErrorText_;
  QByteArray received_;  // data not yet delivered
};

// The number callers see for a socket error, and its text.
int SocketErrorNumber(int qtSocketError);
QString SocketErrorText(int number);

}  // namespace kelvane::components
