/*
 * Turns raw mail text into message fields and builds outgoing MIME text from such fields. On the
 * way in, FromRaw picks out single header values, decodes them and splits the sender into name and
 * address. On the way out, ComposeMessage writes the headers through the encoding helpers, then
 * the text, then one part per attachment read from disk. The functions share no state; the caller
 * supplies the boundary and the finished date text.
 */
#include "mail/MailMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cstdlib>
#include <stdexcept>

#include "mail/Decoding.h"

namespace kelvane::mail {

namespace {

// Expects the name in lower case, since only the line's side is lowered. The first header of that
// name wins, and a missing one gives an empty value.
QByteArray headerValue(const QByteArray& raw, const QByteArray& name) {
  const QList<QByteArray> lines = raw.split('\n');
  QByteArray value;
  bool inHeader = false;
  for (QByteArray line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) break;  // end of the headers
    if (line.startsWith(' ') || line.startsWith('\t')) {
      // A folded header continues on lines that start with a blank or tab; each is joined on with
      // one blank, so the value can't end before the next unindented line.
      if (inHeader) value += ' ' + line.trimmed();
      continue;
    }
    if (inHeader) return value;
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == name) {
      inHeader = true;
      value = line.mid(colon + 1).trimmed();
    }
  }
  return value;
}

}  // namespace

// Read as file names are: a sender writes both the same way.
QString DecodeHeaderValue(const QByteArray& value) { return DecodeNameText(value); }

void SplitMailbox(const QString& text, QString* name, QString* address) {
  // Searching for the last "<" lets a display name contain one itself: "a < b <x@y>" gives the
  // name "a < b" and the address "x@y".
  const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
  const qsizetype close = text.indexOf(QLatin1Char('>'), open);
  if (open >= 0 && close > open) {
    *address = text.mid(open + 1, close - open - 1).trimmed();
    QString n = text.left(open).trimmed();
    // The size test keeps a lone quote mark from counting as both the opening and the closing one.
    if (n.size() >= 2 && n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"'))) n = n.mid(1, n.size() - 2);
    *name = n;
  } else {
    *address = text.trimmed();
    *name = QString();
  }
}

MailMessage MailMessage::FromRaw(const QByteArray& raw, qint64 index, qint64 size) {
  MailMessage m;
  m.MessageIndex = index;
  m.MessageSize = size;
  // Latin-1 maps each byte to one character, so no byte is lost whatever charset the message uses.
  m.MessageText = QString::fromLatin1(raw);
  m.MessageDate = QString::fromLatin1(headerValue(raw, "date"));
  m.Subject = DecodeHeaderValue(headerValue(raw, "subject"));
  SplitMailbox(DecodeHeaderValue(headerValue(raw, "from")), &m.FromName, &m.FromAddress);
  return m;
}

QByteArray EncodeHeaderValue(const QString& text) {
  QString flat = text;
  flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
  flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
  bool ascii = true;
  for (const QChar c : flat)
    if (c.unicode() < 32 || c.unicode() > 126) ascii = false;
  if (ascii) return flat.toLatin1();
  return "=?UTF-8?B?" + flat.toUtf8().toBase64() + "?=";
}

namespace {

QByteArray mailbox(const QString& name, const QString& address) {
  QString addr = address;
  // Line breaks would start a new header line, and angle brackets would end the address early.
  addr.remove(QLatin1Char('\r'));
  addr.remove(QLatin1Char('\n'));
  addr.remove(QLatin1Char('<'));
  addr.remove(QLatin1Char('>'));
  if (name.trimmed().isEmpty()) return "<" + addr.trimmed().toUtf8() + ">";
  QByteArray n = EncodeHeaderValue(name.trimmed());
  // Encoded words stay unquoted because readers don't decode them inside quotes. Backslashes are
  // doubled first, or those added before quote marks would be doubled too.
  if (!n.startsWith("=?")) n = "\"" + n.replace('\\', "\\\\").replace('"', "\\\"") + "\"";
  return n + " <" + addr.trimmed().toUtf8() + ">";
}

QByteArray quotedPrintable(const QByteArray& text) {
  QByteArray out;
  const QList<QByteArray> lines = QByteArray(text).replace("\r\n", "\n").split('\n');
  for (qsizetype li = 0; li < lines.size(); ++li) {
    int column = 0;
    const QByteArray& line = lines.at(li);
    for (qsizetype i = 0; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line.at(i));
      QByteArray piece;
      const bool last = i + 1 == line.size();
      // A blank at the end of a line is written as =20, since mail transport may strip it; tabs
      // are always encoded.
      if ((c >= 33 && c <= 126 && c != '=') || (c == ' ' && !last)) {
        piece = QByteArray(1, static_cast<char>(c));
      } else {
        piece = "=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
      }
      // Stopping at 75 leaves room for the "=" of the soft break within the 76 allowed. At column
      // 73 a three-character piece moves whole to the next line.
      if (column + piece.size() > 75) {
        out += "=\r\n";
        column = 0;
      }
      out += piece;
      column += static_cast<int>(piece.size());
    }
    if (li + 1 < lines.size()) out += "\r\n";
  }
  return out;
}

}  // namespace

QByteArray MessageDate(const QDateTime& moment) {
  const int offset = moment.offsetFromUtc() / 60;  // minutes east of UTC
  // Splitting the absolute value keeps the sign out of the digits: -210 minutes gives 3 and 30, so
  // "-0330".
  const int minutes = std::abs(offset);
  return QLocale::c().toString(moment, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")).toLatin1() +
         (offset < 0 ? '-' : '+') + QByteArray::number(minutes / 60).rightJustified(2, '0') +
         QByteArray::number(minutes % 60).rightJustified(2, '0');
}

QByteArray ComposeMessage(const MailMessage& message, const QList<Recipient>& to, const QByteArray& boundary,
                          const QByteArray& date) {
  QByteArray out;
  out += "From: " + mailbox(message.FromName, message.FromAddress) + "\r\n";
  QByteArrayList toList;
  for (const Recipient& r : to) toList.append(mailbox(r.name, r.address));
  // The blank after each line break marks the next recipient as a continuation of the same header.
  out += "To: " + toList.join(",\r\n ") + "\r\n";
  out += "Subject: " + EncodeHeaderValue(message.Subject) + "\r\n";
  out += "Date: " + date + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  const QByteArray text = quotedPrintable(message.MessageText.toUtf8());
  const QByteArray textHeaders =
      "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n";
  if (message.Attachments.Count() == 0) {
    out += textHeaders + text + "\r\n";
    return out;
  }
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "This is a multi-part message in MIME format.\r\n";
  out += "--" + boundary + "\r\n" + textHeaders + text + "\r\n";
  for (const AttachmentList::Item& item : message.Attachments.items()) {
    QFile file(item.file);
    if (!file.open(QIODevice::ReadOnly))
      throw std::runtime_error(("Cannot read the attachment " + item.file + ": " + file.errorString()).toStdString());
    const QByteArray data = file.readAll();
    QByteArray name = QFileInfo(item.file).fileName().toUtf8();
    // A quote mark would end the quoted parameter, and a line break would end the header.
    name.replace('"', "_").replace('\r', "_").replace('\n', "_");
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    const QByteArray encoded = data.toBase64();
    // 76 characters carry 57 bytes of the file; an empty file adds no lines, leaving a part with
    // headers only.
    for (qsizetype i = 0; i < encoded.size(); i += 76) out += encoded.mid(i, 76) + "\r\n";
  }
  // The trailing "--" marks the end of the last part.
  out += "--" + boundary + "--\r\n";
  return out;
}

}  // namespace kelvane::mail
