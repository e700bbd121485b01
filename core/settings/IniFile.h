#pragma once
// The INI-format settings files shared by all programs of the system.
//
// Five programs read and write the same file while they run, so nothing is cached: every
// read parses the file as it stands (but within an IniReadsKept, see below), and every write
// takes an exclusive lock beside the file, re-reads it, changes the one line and replaces the
// file atomically. Lines the programs do not understand (comments, lines without "=", foreign
// sections) are kept as they were, byte for byte.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelvane {

class IniFile {
 public:
  // Longest value a reader gets back (the Windows-era 255-character buffer).
  static constexpr int kMaxValueLength = 254;
  // Most of a settings file that is read: far more than the programs' settings ever take (a few
  // kilobytes). Of a larger file only the whole lines within it are read, and the file is never
  // written; a named pipe, a device or a folder in the file's place is neither read nor written.
  // Either is told to the user once per run.
  static constexpr qint64 kMaxFileSize = 256 * 1024;

  explicit IniFile(QString path);
  const QString& path() const { return path_; }

  // The empty text when the file, the section or the key is missing (or beyond what is read).
  QString read(const QString& section, const QString& key) const;
  // Writes the value, or removes the key when the value is empty. Creates the file and the
  // section as needed, but never the folder. Returns false when nothing could be written (and
  // for a file too large or not a file, see kMaxFileSize).
  bool write(const QString& section, const QString& key, const QString& value) const;

  // Names of the keys of a section, in file order.
  QStringList keys(const QString& section) const;
  QStringList sections() const;

  // Parsing and editing of the file's text, exposed for the tests.
  static QString readFrom(const QByteArray& content, const QString& section, const QString& key);
  static QByteArray writeTo(const QByteArray& content, const QString& section, const QString& key,
                            const QString& value);

 private:
  QString path_;
};

// While one lives on its thread, a settings file is read from the disk once: the reads of that
// thread use its text as it was first read, and a write through IniFile on that thread reads it
// again. For one command that reads the same settings over and over (a pack of hundreds of
// reports), which takes them as they stood at its start. Scopes nest; the outermost keeps.
class IniReadsKept {
 public:
  IniReadsKept();
  ~IniReadsKept();
  IniReadsKept(const IniReadsKept&) = delete;
  IniReadsKept& operator=(const IniReadsKept&) = delete;

 private:
  bool outermost_;
};

}  // namespace kelvane
