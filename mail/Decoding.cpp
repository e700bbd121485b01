#include "mail/Decoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <optional>

namespace kelvane::mail {

namespace {

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

QByteArray stripLineEnd(QByteArray line) {
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return line;
}

// The lines of a text, without their line ends (CR LF or LF).
QList<QByteArray> splitLines(const QByteArray& text) {
  QList<QByteArray> lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray& l : lines) l = stripLineEnd(l);
  return lines;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

QByteArray Base64Decoder::DecodeLine(const QByteArray& line) {
  QByteArray out;
  out.reserve(line.size() * 3 / 4 + 3);
  for (const char c : line) {
    if (c == '=') {  // padding ends the group: its whole bytes are due now
      out += Flush();
      continue;
    }
    const int v = base64Value(c);
    if (v < 0) continue;
    bits_ = (bits_ << 6) | static_cast<quint32>(v);
    if (++count_ == 4) {
      out.append(static_cast<char>((bits_ >> 16) & 0xFF));
      out.append(static_cast<char>((bits_ >> 8) & 0xFF));
      out.append(static_cast<char>(bits_ & 0xFF));
      bits_ = 0;
      count_ = 0;
    }
  }
  return out;
}

QByteArray Base64Decoder::Flush() {
  QByteArray out;
  if (count_ == 2) {
    out.append(static_cast<char>((bits_ >> 4) & 0xFF));
  } else if (count_ == 3) {
    out.append(static_cast<char>((bits_ >> 10) & 0xFF));
    out.append(static_cast<char>((bits_ >> 2) & 0xFF));
  }
  bits_ = 0;
  count_ = 0;
  return out;
}

QByteArray DecodeQuotedPrintableLine(const QByteArray& line, bool* softBreak) {
  QByteArray text = line;
  while (text.endsWith(' ') || text.endsWith('\t')) text.chop(1);
  bool soft = false;
  if (text.endsWith('=')) {
    soft = true;
    text.chop(1);
  }
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text.at(i);
    if (c == '=' && i + 2 < text.size() && hexValue(text.at(i + 1)) >= 0 && hexValue(text.at(i + 2)) >= 0) {
      out.append(static_cast<char>(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2))));
      i += 2;
    } else {
      out.append(c);  // a stray "=" stays as it is
    }
  }
  if (softBreak) *softBreak = soft;
  return out;
}

QByteArray UudecodeLine(const QByteArray& characters) {
  QByteArray text = characters;
  text.replace('`', ' ');
  while (text.size() % 4 != 0) text.append(' ');
  QByteArray out;
  out.reserve(text.size() / 4 * 3);
  for (qsizetype i = 0; i < text.size(); i += 4) {
    const int c1 = static_cast<unsigned char>(text.at(i));
    const int c2 = static_cast<unsigned char>(text.at(i + 1));
    const int c3 = static_cast<unsigned char>(text.at(i + 2));
    const int c4 = static_cast<unsigned char>(text.at(i + 3));
    // Characters outside the uuencode range keep only the low 8 bits of the result.
    out.append(static_cast<char>(((c1 - 32) * 4 + (c2 - 32) / 16) & 0xFF));
    out.append(static_cast<char>(((c2 % 16) * 16 + (c3 - 32) / 4) & 0xFF));
    out.append(static_cast<char>(((c3 % 4) * 64 + (c4 - 32)) & 0xFF));
  }
  return out;
}

QString PlainFileName(const QString& name) {
  QString base = name;
  base.replace(QLatin1Char('\\'), QLatin1Char('/'));
  base = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
  if (base.size() >= 2 && base.at(1) == QLatin1Char(':') && base.at(0).isLetter() && base.at(0).unicode() < 128)
    base = base.mid(2);  // "C:name"
  QString clean;
  for (const QChar c : base)
    if (c.unicode() >= 32 && !(c.unicode() >= 127 && c.unicode() < 160)) clean += c;
  clean = clean.trimmed();
  // Qt's file classes take a name that starts with a colon for one of the program's built-in
  // resources, and a path built from it by QDir for that name alone, outside the folder.
  for (qsizetype i = 0; i < clean.size() && clean.at(i) == QLatin1Char(':'); ++i) clean[i] = QLatin1Char('_');
  if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String("..")) return QString();
  // A name longer than the file system allows could not be written: its end is kept, so the
  // extension stays, and room is left for a " (2)" that makes it unique.
  while (clean.toUtf8().size() > kMaxFileNameBytes) clean.remove(0, 1);
  return clean;
}

QString AttachmentPath(const QString& folder, const QString& name) {
  const QString plain = PlainFileName(name);
  if (plain.isEmpty() || folder.isEmpty()) return QString();
  QString dir = folder;
  while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  // Joined by hand: QDir::filePath would return a name starting with a colon on its own.
  return dir + QLatin1Char('/') + plain;
}

bool LiesInFolder(const QString& folder, const QString& path) {
  if (folder.isEmpty() || path.startsWith(QLatin1Char(':'))) return false;
  const QFileInfo file(path);
  const QString name = file.fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  return QDir::cleanPath(QDir(folder).absolutePath()) == QDir::cleanPath(file.absolutePath());
}

QString UniqueAttachmentPath(const QString& folder, const QString& name, QStringList* taken) {
  const QString path = AttachmentPath(folder, name);
  if (path.isEmpty()) return path;
  const QString dir = path.left(path.lastIndexOf(QLatin1Char('/')));
  QStringList existing;
  for (const QString& e : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    existing << e.toLower();
  if (taken) existing << *taken;
  const QString file = path.mid(dir.size() + 1);
  // "report.tar.gz" becomes "report (2).tar.gz"; a name starting with a point keeps it whole.
  const qsizetype dot = file.indexOf(QLatin1Char('.'), 1);
  const QString stem = dot > 0 ? file.left(dot) : file;
  const QString suffix = dot > 0 ? file.mid(dot) : QString();
  QString chosen = file;
  for (int n = 2; existing.contains(chosen.toLower()); ++n)
    chosen = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
  if (taken) taken->append(chosen.toLower());
  return dir + QLatin1Char('/') + chosen;
}

bool IsMimeMessage(const QString& text) {
  if (text.contains(QLatin1String("MIME"))) return true;
  static const QRegularExpression header(
      QStringLiteral("(^|\\n)(mime-version[ \\t]*:|content-type[ \\t]*:[ \\t]*multipart/)"),
      QRegularExpression::CaseInsensitiveOption);
  return header.match(text).hasMatch();
}

qsizetype FindUuencodedBlock(const QString& text, qsizetype from, QString* name) {
  static const QRegularExpression begin(QStringLiteral("(^|\\n)[ \\t]*(begin)[ \\t]+[0-7]{3,4}[ \\t]+([^\\r\\n]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = begin.match(text, from);
  if (!m.hasMatch()) return -1;
  if (name) *name = m.captured(3).trimmed();
  return m.capturedStart(2);
}

int UudecodeFile(const QString& input, const QString& output, QString* written) {
  QFile in(input);
  if (!in.open(QIODevice::ReadOnly)) return kFileNotFound;
  const QList<QByteArray> lines = splitLines(in.readAll());
  in.close();

  qsizetype i = 0;
  while (i < lines.size() && !lines.at(i).trimmed().toLower().startsWith("begin ")) ++i;
  if (i == lines.size()) return kInputPastEnd;

  QString target = output;
  if (target.isEmpty()) {
    const QList<QByteArray> words = lines.at(i).trimmed().split(' ');
    QList<QByteArray> nonEmpty;
    for (const QByteArray& w : words)
      if (!w.isEmpty()) nonEmpty.append(w);
    if (nonEmpty.size() < 3) return kBadFileName;
    target = AttachmentPath(QFileInfo(input).absolutePath(), QString::fromLatin1(nonEmpty.mid(2).join(' ').trimmed()));
    if (target.isEmpty()) return kBadFileName;
  }

  QByteArray data;
  for (++i; i < lines.size(); ++i) {
    const QByteArray& line = lines.at(i);
    const QByteArray trimmed = line.trimmed();
    if (trimmed.toLower() == "end") break;
    if (trimmed.isEmpty()) continue;
    int n = static_cast<unsigned char>(line.at(0)) - 32;
    if (n == 64) n = 0;  // a backquote length character means an empty line
    const QByteArray bytes = UudecodeLine(line.mid(1));
    // The length character can claim more than the line holds: write only what is there.
    data.append(bytes.left(qBound(0, n, static_cast<int>(bytes.size()))));
  }
  if (!writeFile(target, data, nullptr)) return kPathAccess;
  if (written) *written = target;
  return 0;
}

namespace {

struct Header {
  QByteArray name;   // lower case
  QByteArray value;  // unfolded, as written
};

// The value of a parameter (boundary=, filename=, name=) of a header value, unquoted.
QByteArray parameter(const QByteArray& value, const QByteArray& name) {
  const QByteArray lower = value.toLower();
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = lower.indexOf(name + '=', from);
    if (at < 0) return QByteArray();
    from = at + 1;
    if (at > 0) {
      const char before = lower.at(at - 1);
      if (before != ';' && before != ' ' && before != '\t') continue;
    }
    qsizetype start = at + name.size() + 1;
    while (start < value.size() && (value.at(start) == ' ' || value.at(start) == '\t')) ++start;
    if (start < value.size() && value.at(start) == '"') {
      const qsizetype close = value.indexOf('"', start + 1);
      return close < 0 ? value.mid(start + 1) : value.mid(start + 1, close - start - 1);
    }
    const qsizetype end = value.indexOf(';', start);
    return (end < 0 ? value.mid(start) : value.mid(start, end - start)).trimmed();
  }
}

class MimeWalker {
 public:
  explicit MimeWalker(QString folder) : folder_(std::move(folder)) {}

  void entity(const QList<QByteArray>& lines, qsizetype begin, qsizetype end, int depth = 0) {
    if (depth > kMaxMimeNesting) {
      // Nothing below this depth is read: the reader is told once, where the part was.
      if (!tooDeepNoted_) body_ += QByteArray("\r\n") + kTooDeepNote + "\r\n";
      tooDeepNoted_ = true;
      return;
    }
    QList<Header> headers;
    qsizetype i = begin;
    for (; i < end && !lines.at(i).isEmpty(); ++i) {
      const QByteArray& line = lines.at(i);
      if ((line.startsWith(' ') || line.startsWith('\t')) && !headers.isEmpty()) {
        headers.last().value += ' ' + line.trimmed();
        continue;
      }
      const qsizetype colon = line.indexOf(':');
      if (colon <= 0) continue;
      headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    if (i < end) ++i;  // the blank line that ends the headers
    const qsizetype bodyBegin = i;

    auto header = [&](const char* name) {
      for (const Header& h : headers)
        if (h.name == name) return h.value;
      return QByteArray();
    };
    const QByteArray type = header("content-type");
    const QByteArray mediaType = type.split(';').first().trimmed().toLower();
    const QByteArray encoding = header("content-transfer-encoding").trimmed().toLower();
    QByteArray fileName = parameter(header("content-disposition"), "filename");
    if (fileName.isEmpty()) fileName = parameter(type, "name");

    if (mediaType.startsWith("multipart/")) {
      const QByteArray boundary = parameter(type, "boundary");
      if (!boundary.isEmpty()) {
        multipart(lines, bodyBegin, end, "--" + boundary, depth + 1);
        return;
      }
    }
    if (mediaType.startsWith("message/")) {
      body_ += "\r\n\r\n----------Forwarded Message Follows----------\r\n\r\n";
      entity(lines, bodyBegin, end, depth + 1);
      return;
    }
    if (!fileName.isEmpty()) {
      save(QString::fromLatin1(fileName), decode(lines, bodyBegin, end, encoding));
      return;
    }
    if (mediaType.isEmpty() || mediaType == "text/plain") body_ += decode(lines, bodyBegin, end, encoding);
  }

  MimeSplit result;

  QByteArray body() const { return body_; }

 private:
  void multipart(const QList<QByteArray>& lines, qsizetype begin, qsizetype end, const QByteArray& boundary,
                 int depth) {
    const QByteArray closing = boundary + "--";
    qsizetype partBegin = -1;
    for (qsizetype i = begin; i < end; ++i) {
      const QByteArray line = lines.at(i).trimmed();
      if (!line.startsWith(boundary)) continue;
      const bool last = line == closing;
      if (!last && line != boundary) continue;  // a longer boundary of a nested part
      if (partBegin >= 0) entity(lines, partBegin, i, depth);
      if (last) return;
      partBegin = i + 1;
    }
    // No closing line: the last part runs to the end of the message.
    if (partBegin >= 0) entity(lines, partBegin, end, depth);
  }

  QByteArray decode(const QList<QByteArray>& lines, qsizetype begin, qsizetype end, const QByteArray& encoding) {
    QByteArray out;
    if (encoding == "base64") {
      Base64Decoder decoder;
      for (qsizetype i = begin; i < end; ++i)
        if (!lines.at(i).trimmed().isEmpty()) out += decoder.DecodeLine(lines.at(i));
      out += decoder.Flush();
    } else if (encoding == "quoted-printable") {
      for (qsizetype i = begin; i < end; ++i) {
        bool soft = false;
        out += DecodeQuotedPrintableLine(lines.at(i), &soft);
        if (!soft) out += "\r\n";
      }
    } else {
      for (qsizetype i = begin; i < end; ++i) out += lines.at(i) + "\r\n";
    }
    return out;
  }

  void save(const QString& name, const QByteArray& data) {
    if (result.result != 0) return;
    const QString path = UniqueAttachmentPath(folder_, name, &taken_);
    if (path.isEmpty()) {
      result.result = kBadFileName;
      result.error = QStringLiteral("Bad file name: ") + name;
      return;
    }
    QString error;
    if (!writeFile(path, data, &error)) {
      result.result = kPathAccess;
      result.error = error;
      return;
    }
    result.savedNames.append(QFileInfo(path).fileName());
  }

  QString folder_;
  QByteArray body_;
  QStringList taken_;  // names written for this message, lower case
  bool tooDeepNoted_ = false;
};

}  // namespace

MimeSplit SplitMimeText(const QByteArray& message, const QString& folder) {
  const QList<QByteArray> lines = splitLines(message);
  MimeWalker walker(folder);
  walker.entity(lines, 0, lines.size());
  MimeSplit split = walker.result;
  split.body = walker.body();
  return split;
}

MimeSplit SplitMime(const QString& input, const QString& folder) {
  QFile in(input);
  if (!in.open(QIODevice::ReadOnly)) {
    MimeSplit split;
    split.result = kFileNotFound;
    split.error = QStringLiteral("File not found: ") + input;
    return split;
  }
  return SplitMimeText(in.readAll(), folder);
}

}  // namespace kelvane::mail
