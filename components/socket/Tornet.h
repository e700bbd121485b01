#pragma once
// Tornet: a client for one TCP connection. It wraps the socket control DsSocket, passes the
// control's events on under its own names, adds a connect request with a time-out and a
// send that waits until the data has gone out, keeps an optional debug log, and carries the
// text helpers the mail programs use for line ends, delimited fields, HTML and blanks.
//
// SocketConnect and SendData wait by running the event loop: other events (the caller's
// own included) are served meanwhile, so callers must tolerate re-entry during them.
// Event arguments are passed by reference, as the control raised them.

#include <QObject>
#include <QPointer>
#include <QString>
#include <stdexcept>

#include "components/socket/DsSocket.h"

namespace kelvane::components {

// Raised by Connect with the control's error number.
class TornetError : public std::runtime_error {
 public:
  TornetError(int number, const QString& description)
      : std::runtime_error(description.toStdString()), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

class Tornet : public QObject {
  Q_OBJECT
  Q_CLASSINFO("LogFileName", "Specifies the log file.")

 public:
  // Results of SocketConnect besides an error number.
  static constexpr int kConnectStarted = 0;  // false: connected, or (time-out 0) under way
  static constexpr int kConnectTimedOut = 2;

  explicit Tornet(QObject* parent = nullptr);
  ~Tornet() override;

  // The wrapped control. Setting another one moves the event handling to it; the instance
  // does not take ownership of a control it is given.
  DsSocket* Control() const { return control_; }
  void setControl(DsSocket* control);

  // The debug log: $XDG_STATE_HOME/kelvane/TornetLog.txt (or ~/.local/state/kelvane/...)
  // unless set otherwise.
  void setLogFileName(const QString& name) { logFileName_ = name; }
  QString LogFileName() const { return logFileName_; }

  // Closes the connection, passing over any error.
  void Disconnect();

  void setEolChar(qint16 code);
  qint16 EolChar() const;
  void setLineMode(bool on);
  bool LineMode() const;

  // Starts connecting to the control's current host and port; throws TornetError with the
  // control's number when the attempt cannot be made.
  void Connect();

  void setDebugMode(bool on) { debugMode_ = on; }

  // Connects to Address (a dotted address or a host name) on Port. Returns kConnectStarted
  // when connected within Timeout seconds (at once, the connection still under way, when
  // Timeout is below 1), kConnectTimedOut when the time ran out, or the error number as soon
  // as the attempt fails.
  int SocketConnect(qint32 Port, const QString& Address, qint32 Timeout);

  // Sends the data and waits until it has gone out. Returns 0, or the error number: the
  // connection's error, SocketErrors::kNotConnected, or SocketErrors::kTimedOut when nothing
  // could be sent for SendTimeout seconds.
  int SendData(const QString& Data);
  qint32 SendTimeout() const { return sendTimeoutSeconds_; }
  void setSendTimeout(qint32 seconds) { sendTimeoutSeconds_ = seconds; }

  // Appends date and time, a tab, Data and CR LF to the log when DebugMode is on.
  void WriteLogFile(const QString& Data);

  static bool IsDotAddress(const QString& szAddress);
  // Makes the text end in exactly one CR LF; an lvalue argument is changed as well.
  static QString LFToCRLF(QString& Data);
  static QString LFToCRLF(const QString& Data);
  // Removes a trailing CR LF or LF, nothing else; an lvalue argument is changed as well.
  static QString TrimCRLF(QString& Data);
  static QString TrimCRLF(const QString& Data);
  // Segment SegmentNumber (from 1; 1 or less gives the first) of Data split at Delimiter.
  static QString ParseString(const QString& Data, const QString& Delimiter, qint16 SegmentNumber);
  // The text of an HTML page with its paragraph, heading, line and rule tags as line ends.
  static QString StripHTML(const QString& Data);
  // Tabs, NULs, CRs and LFs become blanks (in Data too), and the result is trimmed of blanks.
  static QString SuperTrim(QString& Data);
  static QString SuperTrim(const QString& Data);

  bool DebugMode() const { return debugMode_; }

 signals:
  void wsAccept(qint16& SocketID);
  void wsConnect();
  void wsClose(qint16& ErrorCode, QString& ErrorDesc);
  void wsAsyncComplete(qint16& AsyncType, qint16& ErrorCode, QString& ErrorDesc);
  void wsException(qint16& ErrorCode, QString& ErrorDesc);
  void wsListen();
  void wsReceive(QString& ReceiveData);
  void wsSendReady();

 private:
  class Wait;
  void attach(DsSocket* control);
  void onConnect();
  void onException(qint16& ErrorCode, QString& ErrorDesc);
  void onClose(qint16& ErrorCode, QString& ErrorDesc);
  void onSendReady();
  // Runs the event loop until done() holds, the connection fails or closes, or no progress
  // was seen for SendTimeout seconds; 0 when done() holds, else the error number.
  template <typename Done>
  int waitForSend(Done done);

  DsSocket* control_ = nullptr;
  QPointer<DsSocket> ownControl_;
  QString logFileName_;
  bool debugMode_ = false;
  bool connected_ = false;
  bool sendReady_ = false;
  qint32 sendTimeoutSeconds_ = 60;
  Wait* wait_ = nullptr;  // the innermost wait under way
};

}  // namespace kelvane::components
