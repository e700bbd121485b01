#include "core/settings/IniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <optional>

#include "platform/Files.h"
#include "platform/Messages.h"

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

// A settings file as it was found.
struct FileText {
  enum State {
    Missing,     // no file: every setting reads as not set, a write makes the file
    Unreadable,  // no right to read it: as missing, but never written
    Whole,
    Cut,      // larger than IniFile::kMaxFileSize: its lines within that size, never written
    Refused,  // not a file (a named pipe, a device, a folder): not opened, never written
  };
  State state = Missing;
  QByteArray text;
  QString problem;  // what the user is told of a cut or refused file
};

// Tells the user once per run of each problem of a settings file. Only the program's main
// thread shows a message; a problem met on another thread is told when that thread meets it.
void tellOnce(const QString& problem) {
  const QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() != app->thread()) return;
  static QMutex lock;
  static QSet<QString> told;
  {
    const QMutexLocker locked(&lock);
    if (told.contains(problem)) return;
    told.insert(problem);
  }
  platform::MsgBox(problem, platform::Buttons::OK, platform::Icon::Exclamation);
}

// The file as it stands. A named pipe or a device is never opened (opening a pipe waits for a
// writer that may never come), and no more than kMaxFileSize bytes are read (a runaway line
// of megabytes would otherwise be read and parsed again for every setting).
FileText readFile(const QString& path) {
  FileText file;
  const auto refused = [&](const QString& kind) {
    file.state = FileText::Refused;
    file.problem = QStringLiteral(
                       "The settings file %1 is %2, not a file: no setting was read from it and none is saved to "
                       "it. The program goes on with the default settings.")
                       .arg(QDir::toNativeSeparators(path), kind);
    return file;
  };
  if (const QString kind = platform::SpecialFileKind(path); !kind.isEmpty()) return refused(kind);
  if (!QFileInfo::exists(path)) return file;
  QFile f;
  if (!platform::OpenRegularFile(f, path)) {
    // Put in the file's place since the look above.
    if (const QString kind = platform::SpecialFileKind(path); !kind.isEmpty()) return refused(kind);
    file.state = QFileInfo::exists(path) ? FileText::Unreadable : FileText::Missing;
    return file;
  }
  file.text = f.read(IniFile::kMaxFileSize + 1);
  if (file.text.size() <= IniFile::kMaxFileSize) {
    file.state = FileText::Whole;
    return file;
  }
  // Its whole lines within the size read; the rest is not looked at.
  file.text.truncate(file.text.lastIndexOf('\n', IniFile::kMaxFileSize - 1) + 1);
  file.state = FileText::Cut;
  const qint64 kb = IniFile::kMaxFileSize / 1024;
  file.problem = QStringLiteral(
                     "The settings file %1 is larger than %2 KB, far more than settings take: only its first %2 KB "
                     "were read, and the settings beyond take their defaults. No setting is saved to it, so that "
                     "nothing of it is lost; settings are saved again once the file is shortened.")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(kb);
  return file;
}

// The file's text; none when it cannot be read.
std::optional<QByteArray> textOf(const QString& path) {
  if (keptTexts) {
    const auto kept = keptTexts->constFind(path);
    if (kept != keptTexts->cend()) return *kept;
  }
  std::optional<QByteArray> text;
  const FileText file = readFile(path);
  if (!file.problem.isEmpty()) tellOnce(file.problem);
  if (file.state == FileText::Whole || file.state == FileText::Cut) text = file.text;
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

  const FileText file = readFile(path_);
  if (!file.problem.isEmpty()) tellOnce(file.problem);
  // Only a file read whole is written again, so that nothing of it is lost.
  if (file.state != FileText::Whole && file.state != FileText::Missing) return false;
  const QByteArray& before = file.text;
  const bool existed = file.state == FileText::Whole;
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
