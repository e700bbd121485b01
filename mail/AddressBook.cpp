/*
 * Keeps address rows in a single SQL table, through one connection that the constructor opens and
 * the other methods share. Reads put a filter or order behind a common SELECT and turn the rows
 * into entries; writes find their row by the rowid those reads deliver.
 */
#include "mail/AddressBook.h"

#include <QFileInfo>
#include <QSqlQuery>

#include "core/db/Database.h"

namespace kelvane::mail {

namespace {

// Takes columns by position, so their order must match kColumns and AddressEntry's fields; no rows
// give an empty list.
QList<AddressEntry> entries(QSqlQuery q) {
  QList<AddressEntry> list;
  while (q.next())
    list.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
  return list;
}

// The blank at the end separates the clause that callers append.
const QString kColumns = QStringLiteral("SELECT rowid, [Name], [Address], [Group] FROM [Addresses] ");

}  // namespace

AddressBook::AddressBook(const QString& path, bool createMissing) {
  // Must precede the open below, which expects the table; an existing file is never given one.
  if (!QFileInfo::exists(path) && createMissing) {
    QSqlDatabase created = db::Create(path);
    db::Exec(created, QStringLiteral("CREATE TABLE [Addresses] ([Name] TEXT(50) COLLATE NOCASE, "
                                     "[Address] TEXT(100) COLLATE NOCASE, [Group] TEXT(50) COLLATE NOCASE)"));
  }
  db_ = db::Open(path);
  if (!db::TableExists(db_, QStringLiteral("Addresses")))
    throw db::DbError(QStringLiteral("The address book %1 has no table Addresses.").arg(path));
}

QList<AddressEntry> AddressBook::All() const {
  return entries(db::Exec(db_, kColumns + QStringLiteral("ORDER BY [Name]")));
}

QStringList AddressBook::Groups() const {
  // NOCASE columns, as created above, make "Work" and "work" one group here and in Members().
  QSqlQuery q = db::Exec(db_, QStringLiteral("SELECT DISTINCT [Group] FROM [Addresses] ORDER BY [Group]"));
  QStringList groups;
  while (q.next()) groups.append(q.value(0).toString());
  return groups;
}

QList<AddressEntry> AddressBook::Members(const QString& group) const {
  return entries(db::Exec(db_, kColumns + QStringLiteral("WHERE [Group] = ? ORDER BY [Name]"), {group}));
}

qint64 AddressBook::Save(const AddressEntry& entry) {
  // SQLite numbers new rows from 1, so 0 can mark an unsaved entry.
  if (entry.id == 0) {
    QSqlQuery q = db::Exec(db_, QStringLiteral("INSERT INTO [Addresses] ([Name], [Address], [Group]) VALUES (?, ?, ?)"),
                           {entry.name, entry.address, entry.group});
    return q.lastInsertId().toLongLong();
  }
  db::Exec(db_, QStringLiteral("UPDATE [Addresses] SET [Name] = ?, [Address] = ?, [Group] = ? WHERE rowid = ?"),
           {entry.name, entry.address, entry.group, entry.id});
  return entry.id;
}

void AddressBook::Remove(qint64 id) { db::Exec(db_, QStringLiteral("DELETE FROM [Addresses] WHERE rowid = ?"), {id}); }

}  // namespace kelvane::mail
