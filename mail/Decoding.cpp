#include "mail/Decoding.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/Files.h"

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

enum class Written { Yes, NameTaken, Failed };

// Writes a file that must not replace one: the bytes go to a temporary file in the same
// folder, which is then renamed to `path` only if nothing has that name (the file system
// refuses otherwise, so a file that appeared since the name was chosen is kept too).
Written writeNewFile(const QString& path, const QByteArray& bytes, QString* error) {
  const QString dir = path.left(path.lastIndexOf(QLatin1Char('/')));
  QFile part;
  for (int attempt = 0; attempt < 8 && !part.isOpen(); ++attempt) {
    part.setFileName(dir + QStringLiteral("/.receiving-") +
                     QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".part"));
    if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !part.exists()) break;
  }
  if (!part.isOpen()) {
    *error = part.errorString();
    return Written::Failed;
  }
  // As a saved file is: on the disk before it has its name.
  const bool complete = platform::WriteToDisk(part, bytes, error);
  part.close();
  if (!complete) {
    part.remove();
    return Written::Failed;
  }
  // Renamed by the system itself, which refuses an existing name in the same step (a check
  // before an ordinary rename could miss a file made in between).
  const QByteArray from = QFile::encodeName(part.fileName());
  const QByteArray to = QFile::encodeName(path);
  int done = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
  if (done != 0 && (errno == EINVAL || errno == ENOSYS)) {  // a file system without it: a new link
    done = ::link(from.constData(), to.constData());
    if (done == 0) part.remove();
  }
  const int cause = done == 0 ? 0 : errno;
  if (done == 0) return Written::Yes;
  part.remove();
  if (cause == EEXIST) return Written::NameTaken;
  *error = QString::fromLocal8Bit(std::strerror(cause));
  return Written::Failed;
}

// Bytes as text: UTF-8 when they are valid UTF-8, else Latin-1 (one character per byte).
QString utf8OrLatin1(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

}  // namespace

QString DecodeCharset(const QByteArray& bytes, const QByteArray& charset) {
  QByteArray name = charset;
  if (const qsizetype star = name.indexOf('*'); star >= 0) name.truncate(star);
  name = name.trimmed();
  if (name.isEmpty() || name.size() > 64) return utf8OrLatin1(bytes);
  QStringDecoder decoder(name.constData());
  if (!decoder.isValid()) return utf8OrLatin1(bytes);
  const QString text = decoder.decode(bytes);
  return decoder.hasError() ? utf8OrLatin1(bytes) : text;
}

namespace {

QByteArray percentDecoded(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == '%' && i + 2 < text.size() && hexValue(text.at(i + 1)) >= 0 && hexValue(text.at(i + 2)) >= 0) {
      out.append(static_cast<char>(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2))));
      i += 2;
    } else {
      out.append(text.at(i));
    }
  }
  return out;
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

namespace {

// Where the extension of a file name starts: at its last point, or at the point before "tar"
// in "pack.tar.gz"; -1 when it has none (a name starting with its only point, or a last point
// followed by what no extension looks like, as in "Nr. 7").
qsizetype extensionStart(const QString& file) {
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0 || dot + 1 >= file.size() || file.size() - dot - 1 > 10) return -1;
  for (const QChar c : QStringView(file).mid(dot + 1))
    if (!c.isLetterOrNumber()) return -1;
  const qsizetype before = dot > 1 ? file.lastIndexOf(QLatin1Char('.'), dot - 1) : -1;
  if (before > 0 && QStringView(file).mid(before + 1, dot - before - 1).compare(u"tar", Qt::CaseInsensitive) == 0)
    return before;
  return dot;
}

}  // namespace

QString PlainFileName(const QString& name) {
  QString base = name;
  base.replace(QLatin1Char('\\'), QLatin1Char('/'));
  base = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
  if (base.size() >= 2 && base.at(1) == QLatin1Char(':') && base.at(0).isLetter() && base.at(0).unicode() < 128)
    base = base.mid(2);  // "C:name"
  QString clean;
  for (qsizetype i = 0; i < base.size(); ++i) {
    const QChar c = base.at(i);
    if (c.isHighSurrogate() && i + 1 < base.size() && base.at(i + 1).isLowSurrogate()) {
      clean += c;
      clean += base.at(++i);
    } else if (!c.isSurrogate() && c.unicode() >= 32 && !(c.unicode() >= 127 && c.unicode() < 160)) {
      // A surrogate without its partner is no character: the file system would get a
      // replacement character, which two different names could share.
      clean += c;
    }
  }
  clean = clean.trimmed();
  // A name longer than the file system allows could not be written: its beginning (a job number
  // in front) and its extension are kept, the middle is cut, and room is left for a " (2)" that
  // makes it unique. It is cut by whole characters as the reader sees them (a letter with its
  // accents, a pair of surrogates).
  if (clean.toUtf8().size() > kMaxFileNameBytes) {
    const qsizetype at = extensionStart(clean);
    const QString extension = at > 0 ? clean.mid(at) : QString();
    const QString stem = clean.left(clean.size() - extension.size());
    const qsizetype room = kMaxFileNameBytes - extension.toUtf8().size();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype kept = 0, bytes = 0;
    for (qsizetype next = characters.toNextBoundary(); next > kept; next = characters.toNextBoundary()) {
      const qsizetype size = QStringView(stem).mid(kept, next - kept).toUtf8().size();
      if (bytes + size > room) break;
      bytes += size;
      kept = next;
    }
    clean = (stem.left(kept).trimmed() + extension).trimmed();
  }
  // Qt's file classes take a name that starts with a colon for one of the program's built-in
  // resources, and a path built from it by QDir for that name alone, outside the folder.
  for (qsizetype i = 0; i < clean.size() && clean.at(i) == QLatin1Char(':'); ++i) clean[i] = QLatin1Char('_');
  if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String("..")) return QString();
  return clean;
}

QString DecodeNameText(const QByteArray& raw) {
  static const QRegularExpression word(QStringLiteral(R"(=\?([^?]+)\?([bBqQ])\?([^?]*)\?=)"));
  const QString text = QString::fromLatin1(raw);  // one character per byte: positions match
  QString out;
  qsizetype from = 0;
  auto it = word.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    const QByteArray between = raw.mid(from, m.capturedStart() - from);
    // Blanks between two encoded words are not part of the text.
    if (!(from > 0 && between.trimmed().isEmpty())) out += utf8OrLatin1(between);
    QByteArray data = m.captured(3).toLatin1();
    QByteArray bytes;
    if (m.captured(2).compare(QLatin1String("b"), Qt::CaseInsensitive) == 0) {
      Base64Decoder decoder;
      bytes = decoder.DecodeLine(data) + decoder.Flush();
    } else {
      data.replace('_', ' ');
      bytes = DecodeQuotedPrintableLine(data);
    }
    out += DecodeCharset(bytes, m.captured(1).toLatin1());
    from = m.capturedEnd();
  }
  out += utf8OrLatin1(raw.mid(from));
  return out;
}

namespace {

// The parameters of a header value ("attachment; filename=\"a b.pdf\"; size=12") by their
// lower-case attribute, each value as written, without its quotes. The first of two equal
// attributes counts. A blank before an attribute serves as the ';' some senders leave out.
QMap<QByteArray, QByteArray> parameters(const QByteArray& value) {
  QMap<QByteArray, QByteArray> params;
  const qsizetype n = value.size();
  qsizetype i = 0;
  while (i < n) {
    qsizetype j = i;
    while (j < n && value.at(j) != '=' && value.at(j) != ';') ++j;
    if (j >= n) break;
    if (value.at(j) == ';') {  // the value's first word, or a word without a value
      i = j + 1;
      continue;
    }
    QByteArray attribute = value.mid(i, j - i).trimmed().toLower();
    const qsizetype blank = qMax(attribute.lastIndexOf(' '), attribute.lastIndexOf('\t'));
    if (blank >= 0) attribute = attribute.mid(blank + 1);
    ++j;
    while (j < n && (value.at(j) == ' ' || value.at(j) == '\t')) ++j;
    QByteArray text;
    if (j < n && value.at(j) == '"') {
      // A quoted string; a backslash quotes a '"' or a '\\' only, so that the backslashes of
      // a Windows path written without quoting stay.
      for (++j; j < n && value.at(j) != '"'; ++j) {
        if (value.at(j) == '\\' && j + 1 < n && (value.at(j + 1) == '"' || value.at(j + 1) == '\\')) ++j;
        text.append(value.at(j));
      }
      while (j < n && value.at(j) != ';') ++j;
    } else {
      const qsizetype end = value.indexOf(';', j);
      text = value.mid(j, (end < 0 ? n : end) - j).trimmed();
      j = end < 0 ? n : end;
    }
    if (!attribute.isEmpty() && !params.contains(attribute)) params.insert(attribute, text);
    i = j + 1;
  }
  return params;
}

// "charset'language'text" of an extended parameter (RFC 2231): the text, with the charset
// given back; a value without the two apostrophes is text alone.
QByteArray withoutCharset(const QByteArray& value, QByteArray* charset) {
  const qsizetype first = value.indexOf('\'');
  const qsizetype second = first < 0 ? -1 : value.indexOf('\'', first + 1);
  if (second < 0) return value;
  *charset = value.left(first);
  return value.mid(second + 1);
}

// The text of the parameter `base` (filename, name) in any of its forms: "base*" with its
// charset, the numbered sections "base*0", "base*1*" ... joined in their order (the first
// section, when extended, carries the charset), else plain "base" with encoded words.
std::optional<QString> parameterText(const QMap<QByteArray, QByteArray>& params, const QByteArray& base) {
  QByteArray charset;
  if (const auto it = params.constFind(base + '*'); it != params.cend())
    return DecodeCharset(percentDecoded(withoutCharset(*it, &charset)), charset);
  QByteArray bytes;
  bool sections = false;
  for (int i = 0; i <= params.size(); ++i) {
    const QByteArray key = base + '*' + QByteArray::number(i);
    if (const auto extended = params.constFind(key + '*'); extended != params.cend()) {
      bytes += percentDecoded(i == 0 ? withoutCharset(*extended, &charset) : *extended);
    } else if (const auto plain = params.constFind(key); plain != params.cend()) {
      bytes += *plain;
    } else {
      break;
    }
    sections = true;
  }
  if (sections) return DecodeCharset(bytes, charset);
  if (const auto it = params.constFind(base); it != params.cend()) return DecodeNameText(*it);
  return std::nullopt;
}

QString nonNull(const QString& text) { return text.isNull() ? QString(QLatin1String("")) : text; }

}  // namespace

QString PartFileName(const QByteArray& disposition, const QByteArray& contentType) {
  const std::optional<QString> filename = parameterText(parameters(disposition), "filename");
  const std::optional<QString> name = parameterText(parameters(contentType), "name");
  // The first name that gives a file name is taken; one that gives none still says that the
  // part is a file.
  for (const std::optional<QString>& candidate : {filename, name})
    if (candidate && !PlainFileName(*candidate).isEmpty()) return *candidate;
  if (filename) return nonNull(*filename);
  if (name) return nonNull(*name);
  return QString();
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

namespace {

// The names in `dir` and in `taken`, in lower case.
QSet<QString> namesTaken(const QString& dir, const QStringList* taken) {
  QSet<QString> names;
  for (const QString& e : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    names.insert(e.toLower());
  if (taken)
    for (const QString& t : *taken) names.insert(t);
  return names;
}

// The extension a file of this media type is given: the one the system's type database
// prefers, "bin" when it knows none.
QString extensionFor(const QByteArray& mediaType) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]{0,15}$"));
  const QMimeType type = QMimeDatabase().mimeTypeForName(QString::fromLatin1(mediaType));
  const QString suffix = type.isValid() ? type.preferredSuffix() : QString();
  return plain.match(suffix).hasMatch() ? suffix : QStringLiteral("bin");
}

}  // namespace

QString MadeUpAttachmentPath(const QString& folder, const QByteArray& mediaType, QStringList* taken) {
  if (folder.isEmpty()) return QString();
  QString dir = folder;
  while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  const QSet<QString> existing = namesTaken(dir, taken);
  const QString extension = extensionFor(mediaType);
  QString name;
  for (qsizetype n = 1;; ++n) {
    name = QStringLiteral("attachment-%1.%2").arg(n).arg(extension);
    if (!existing.contains(name.toLower())) break;
  }
  if (taken) taken->append(name.toLower());
  return (dir == QLatin1String("/") ? QString() : dir) + QLatin1Char('/') + name;
}

QString UniqueAttachmentPath(const QString& folder, const QString& name, QStringList* taken) {
  const QString path = AttachmentPath(folder, name);
  if (path.isEmpty()) return path;
  const QString dir = path.left(path.lastIndexOf(QLatin1Char('/')));
  const QSet<QString> existing = namesTaken(dir, taken);
  const QString file = path.mid(dir.size() + 1);
  // "Prüfbericht Nr. 7.pdf" becomes "Prüfbericht Nr. 7 (2).pdf", "report.tar.gz" "report
  // (2).tar.gz"; a name without an extension takes the number at its end.
  const qsizetype dot = extensionStart(file);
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
    target = AttachmentPath(QFileInfo(input).absolutePath(), DecodeNameText(nonEmpty.mid(2).join(' ').trimmed()));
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
  QString error;
  switch (writeNewFile(target, data, &error)) {
    case Written::Yes: break;
    case Written::NameTaken: return kFileAlreadyExists;
    case Written::Failed: return kPathAccess;
  }
  if (written) *written = target;
  return 0;
}

namespace {

struct Header {
  QByteArray name;   // lower case
  QByteArray value;  // unfolded, as written
};

// The headers of a part and where its body begins.
struct PartHeaders {
  QList<Header> headers;
  qsizetype bodyBegin = 0;

  QByteArray value(const char* name) const {
    for (const Header& h : headers)
      if (h.name == name) return h.value;
    return QByteArray();
  }
  QByteArray contentType() const { return value("content-type"); }
  // The media type in lower case ("application/pdf"); empty when none is given.
  QByteArray mediaType() const { return contentType().split(';').first().trimmed().toLower(); }
  QString fileName() const { return PartFileName(value("content-disposition"), contentType()); }
  // Text that goes to the body: plain text (or no type at all) without a file name.
  bool isBodyText() const {
    const QByteArray type = mediaType();
    return (type.isEmpty() || type == "text/plain") && fileName().isNull();
  }
};

PartHeaders readHeaders(const QList<QByteArray>& lines, qsizetype begin, qsizetype end) {
  PartHeaders part;
  qsizetype i = begin;
  for (; i < end && !lines.at(i).isEmpty(); ++i) {
    const QByteArray& line = lines.at(i);
    if ((line.startsWith(' ') || line.startsWith('\t')) && !part.headers.isEmpty()) {
      part.headers.last().value += ' ' + line.trimmed();
      continue;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    part.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
  }
  if (i < end) ++i;  // the blank line that ends the headers
  part.bodyBegin = i;
  return part;
}

class MimeWalker {
 public:
  explicit MimeWalker(QString folder) : folder_(std::move(folder)) {}

  // besidePlainText: the part is (inside) an alternative to a plain text part of the body.
  void entity(const QList<QByteArray>& lines, qsizetype begin, qsizetype end, int depth = 0,
              bool besidePlainText = false) {
    if (depth > kMaxMimeNesting) {
      // Nothing below this depth is read: the reader is told once, where the part was, and the
      // message is not complete.
      if (!tooDeepNoted_) {
        body_ += QStringLiteral("\r\n") + QLatin1String(kTooDeepNote) + QStringLiteral("\r\n");
        fail(kNestedTooDeeply, QStringLiteral("A part of this message was nested too deeply and was not saved."));
      }
      tooDeepNoted_ = true;
      return;
    }
    const PartHeaders part = readHeaders(lines, begin, end);
    const QByteArray mediaType = part.mediaType();
    const QByteArray encoding = part.value("content-transfer-encoding").trimmed().toLower();

    if (mediaType.startsWith("multipart/")) {
      const QByteArray boundary = parameters(part.contentType()).value("boundary");
      // A multipart without its boundary, or with no part at all, is kept whole as below.
      if (!boundary.isEmpty() && multipart(lines, part.bodyBegin, end, "--" + boundary, depth + 1,
                                           mediaType == "multipart/alternative", besidePlainText))
        return;
    }
    if (mediaType.startsWith("message/")) {
      body_ += QStringLiteral("\r\n\r\n----------Forwarded Message Follows----------\r\n\r\n");
      entity(lines, part.bodyBegin, end, depth + 1);
      return;
    }
    const QString name = part.fileName();
    if (name.isNull()) {
      if (part.isBodyText()) {
        // Read in its own charset: the parts of one message may each have another.
        body_ += DecodeCharset(decode(lines, part.bodyBegin, end, encoding),
                               parameters(part.contentType()).value("charset"));
        return;
      }
      // The same text in another form (HTML beside plain text): the body has it.
      if (besidePlainText && mediaType.startsWith("text/")) return;
    }
    save(name, mediaType.isEmpty() ? QByteArray("text/plain") : mediaType,
         decode(lines, part.bodyBegin, end, encoding));
  }

  MimeSplit result;

  QString body() const { return body_; }

 private:
  // Walks the parts; false when there is not one boundary line.
  bool multipart(const QList<QByteArray>& lines, qsizetype begin, qsizetype end, const QByteArray& boundary, int depth,
                 bool alternative, bool besidePlainText) {
    const QByteArray closing = boundary + "--";
    QList<std::pair<qsizetype, qsizetype>> parts;
    qsizetype partBegin = -1;
    bool closed = false;
    for (qsizetype i = begin; i < end && !closed; ++i) {
      const QByteArray line = lines.at(i).trimmed();
      if (!line.startsWith(boundary)) continue;
      closed = line == closing;
      if (!closed && line != boundary) continue;  // a longer boundary of a nested part
      if (partBegin >= 0) parts.append({partBegin, i});
      partBegin = i + 1;
    }
    if (partBegin < 0) return false;
    // No closing line: the last part runs to the end of the message.
    if (!closed) parts.append({partBegin, end});
    bool plainText = besidePlainText;
    if (alternative)
      for (const auto& [b, e] : parts) plainText = plainText || readHeaders(lines, b, e).isBodyText();
    for (const auto& [b, e] : parts) entity(lines, b, e, depth, plainText);
    return true;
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

  // Saves a part under its name, or under a made-up one when the name is not usable; a part
  // that cannot be saved is named in the result and the body, and the walk goes on.
  void save(const QString& name, const QByteArray& mediaType, const QByteArray& data) {
    const QString plain = PlainFileName(name);
    const QString what =
        plain.isEmpty()
            ? QStringLiteral("An attachment without a usable file name (%1)").arg(QString::fromLatin1(mediaType))
            : QStringLiteral("The attachment ") + plain;
    QString error = QStringLiteral("no name is free");
    // A name taken by a file that appeared after it was chosen is passed over for the next.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const QString path = plain.isEmpty() ? MadeUpAttachmentPath(folder_, mediaType, &taken_)
                                           : UniqueAttachmentPath(folder_, plain, &taken_);
      if (path.isEmpty()) {
        error = QStringLiteral("no folder to save it in");
        break;
      }
      const Written written = writeNewFile(path, data, &error);
      if (written == Written::NameTaken) continue;
      if (written == Written::Failed) break;
      const QString saved = QFileInfo(path).fileName();
      result.savedNames.append(saved);
      if (plain.isEmpty()) body_ += QStringLiteral("\r\n[%1 was saved as %2.]\r\n").arg(what, saved);
      return;
    }
    body_ += QStringLiteral("\r\n[%1 was not saved: %2.]\r\n").arg(what, error);
    fail(kPathAccess, what + QStringLiteral(" could not be saved: ") + error);
  }

  void fail(int number, const QString& description) {
    if (result.result == 0) result.result = number;
    if (!result.error.isEmpty()) result.error += QLatin1Char('\n');
    result.error += description;
  }

  QString folder_;
  QString body_;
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
