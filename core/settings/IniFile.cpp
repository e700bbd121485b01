#include "core/settings/IniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <optional>

namespace kelvane {
namespace {

struct Line {
  QByteArray raw;   // as in the file, without the line ending
  QString section;  // for section lines
  QString key;      // for key lines
  bool isSection = false;
  bool isKey = false;
};

QString decode(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);  // a file written by another tool in a legacy code page
}

QVector<Line> parse(const QByteArray& content, QByteArray* eol) {
  QVector<Line> lines;
  if (eol) *eol = content.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
  if (content.isEmpty()) return lines;
  QList<QByteArray> raw = content.split('\n');
  if (!raw.isEmpty() && raw.last().isEmpty()) raw.removeLast();  // final line ending
  lines.reserve(raw.size());
  for (QByteArray r : raw) {
    if (r.endsWith('\r')) r.chop(1);
    Line line;
    line.raw = r;
    const QString text = decode(r).trimmed();
    if (text.startsWith(QLatin1Char('['))) {
      const int close = text.indexOf(QLatin1Char(']'));
      if (close > 0) {
        line.isSection = true;
        line.section = text.mid(1, close - 1).trimmed();
      }
    } else if (!text.startsWith(QLatin1Char(';'))) {
      const int eq = text.indexOf(QLatin1Char('='));
      if (eq > 0) {
        line.isKey = true;
        line.key = text.left(eq).trimmed();
      }
    }
    lines.push_back(line);
  }
  return lines;
}

QString valueOf(const Line& line) {
  const QString text = decode(line.raw);
  QString value = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
  if (value.size() >= 2 && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) ||
                            (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))))) {
    value = value.mid(1, value.size() - 2);
  }
  return value.left(IniFile::kMaxValueLength);
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Calls f(index) for each key line of the named section(s), in order. A section that
// appears more than once is read as one.
template <typename F>
void forEachKeyLine(const QVector<Line>& lines, const QString& section, F f) {
  bool inSection = false;
  for (int i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (l.isSection) {
      inSection = same(l.section, section);
    } else if (inSection && l.isKey) {
      if (!f(i)) return;
    }
  }
}

QByteArray join(const QVector<Line>& lines, const QByteArray& eol) {
  QByteArray out;
  for (const Line& l : lines) {
    out += l.raw;
    out += eol;
  }
  return out;
}

// A value is one line of the file: line breaks inside it would make new lines.
QString oneLine(QString value) {
  value.replace(QLatin1String("\r\n"), QLatin1String(" "));
  value.replace(QLatin1Char('\r'), QLatin1Char(' '));
  value.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return value;
}

// The texts kept by the IniReadsKept of this thread, by path; none when there is none.
thread_local QHash<QString, std::optional<QByteArray>>* keptTexts = nullptr;

// The file's text; none when it cannot be read.
std::optional<QByteArray> textOf(const QString& path) {
  if (keptTexts) {
    const auto kept = keptTexts->constFind(path);
    if (kept != keptTexts->cend()) return *kept;
  }
  std::optional<QByteArray> text;
  QFile f(path);
  if (f.open(QIODevice::ReadOnly)) text = f.readAll();
  if (keptTexts) keptTexts->insert(path, text);
  return text;
}

class FileLock {
 public:
  explicit FileLock(const QString& iniPath) {
    const QFileInfo info(iniPath);
    const QString lockPath =
        info.absolutePath() + QStringLiteral("/.") + info.fileName().toLower() + QStringLiteral(".lock");
    fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::readFrom(const QByteArray& content, const QString& section, const QString& key) {
  const QVector<Line> lines = parse(content, nullptr);
  QString result;
  forEachKeyLine(lines, section, [&](int i) {
    if (same(lines[i].key, key)) {
      result = valueOf(lines[i]);
      return false;
    }
    return true;
  });
  return result;
}

QByteArray IniFile::writeTo(const QByteArray& content, const QString& section, const QString& key,
                            const QString& value) {
  QByteArray eol;
  QVector<Line> lines = parse(content, &eol);
  if (content.isEmpty()) eol = "\n";
  const QString v = oneLine(value);

  if (v.isEmpty()) {
    // Every occurrence goes, so that a later read finds nothing.
    QVector<int> doomed;
    forEachKeyLine(lines, section, [&](int i) {
      if (same(lines[i].key, key)) doomed.push_back(i);
      return true;
    });
    for (int k = doomed.size() - 1; k >= 0; --k) lines.removeAt(doomed[k]);
    return join(lines, eol);
  }

  int existing = -1;
  forEachKeyLine(lines, section, [&](int i) {
    if (same(lines[i].key, key)) {
      existing = i;
      return false;
    }
    return true;
  });
  if (existing >= 0) {
    Line& l = lines[existing];
    l.raw = (l.key + QLatin1Char('=') + v).toUtf8();
    return join(lines, eol);
  }

  Line keyLine;
  keyLine.isKey = true;
  keyLine.key = key;
  keyLine.raw = (key + QLatin1Char('=') + v).toUtf8();

  // After the last key of the first section of that name, else a new section at the end.
  int sectionStart = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].isSection && same(lines[i].section, section)) {
      sectionStart = i;
      break;
    }
  }
  if (sectionStart >= 0) {
    int insertAt = sectionStart + 1;
    for (int i = sectionStart + 1; i < lines.size() && !lines[i].isSection; ++i) {
      if (!lines[i].raw.trimmed().isEmpty()) insertAt = i + 1;
    }
    lines.insert(insertAt, keyLine);
  } else {
    if (!lines.isEmpty() && !lines.last().raw.trimmed().isEmpty()) lines.push_back(Line{});
    Line sectionLine;
    sectionLine.isSection = true;
    sectionLine.section = section;
    sectionLine.raw = (QLatin1Char('[') + section + QLatin1Char(']')).toUtf8();
    lines.push_back(sectionLine);
    lines.push_back(keyLine);
  }
  return join(lines, eol);
}

IniReadsKept::IniReadsKept() : outermost_(!keptTexts) {
  if (outermost_) keptTexts = new QHash<QString, std::optional<QByteArray>>;
}

IniReadsKept::~IniReadsKept() {
  if (!outermost_) return;
  delete keptTexts;
  keptTexts = nullptr;
}

QString IniFile::read(const QString& section, const QString& key) const {
  const std::optional<QByteArray> text = textOf(path_);
  return text ? readFrom(*text, section, key) : QString();
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) const {
  if (keptTexts) keptTexts->remove(path_);  // read again after this write, whatever it did
  if (section.trimmed().isEmpty() || key.trimmed().isEmpty()) return false;
  const QFileInfo info(path_);
  if (!info.absoluteDir().exists()) return false;
  FileLock lock(path_);
  if (!lock.locked()) return false;

  QByteArray before;
  const bool existed = info.exists();
  if (existed) {
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return false;
    before = f.readAll();
  }
  const QByteArray after = writeTo(before, section, key, value);
  if (existed && after == before) return true;

  QSaveFile out(path_);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(after) != after.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

QStringList IniFile::keys(const QString& section) const {
  const std::optional<QByteArray> text = textOf(path_);
  if (!text) return {};
  const QVector<Line> lines = parse(*text, nullptr);
  QStringList out;
  forEachKeyLine(lines, section, [&](int i) {
    out << lines[i].key;
    return true;
  });
  return out;
}

QStringList IniFile::sections() const {
  const std::optional<QByteArray> text = textOf(path_);
  if (!text) return {};
  QStringList out;
  for (const Line& l : parse(*text, nullptr)) {
    if (!l.isSection) continue;
    bool known = false;
    for (const QString& s : out) known = known || same(s, l.section);
    if (!known) out << l.section;
  }
  return out;
}

}  // namespace kelvane
