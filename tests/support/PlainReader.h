#pragma once
// Another program that reads a database through SQLite alone, as a report tool, a backup or a
// database viewer reads it: the sqlite3 shell, in a process of its own. Its read begins when
// it is made and holds the state it began on (its mark in the file's log) until end().

#include <QProcess>
#include <QString>

namespace kelvane::test {

class PlainReader {
 public:
  // Begins a read of the file `path` that counts the rows of `table`.
  PlainReader(const QString& path, const QString& table);
  ~PlainReader();
  PlainReader(const PlainReader&) = delete;
  PlainReader& operator=(const PlainReader&) = delete;

  // Whether the read began (the shell answered with its count), and the count it read.
  bool reading() const { return rows_ >= 0; }
  qint64 rows() const { return rows_; }
  // Ends the read and the shell, as the other program closes the file.
  void end();
  // The shell's process id (0 once it has ended).
  qint64 processId() const { return shell_.processId(); }

 private:
  QProcess shell_;
  qint64 rows_ = -1;
};

// What another program that reads the file `path` through SQLite alone answers to one query (its
// first line), opening and closing the file as it does; empty when it could not.
QString PlainAnswer(const QString& path, const QString& sql);

}  // namespace kelvane::test
