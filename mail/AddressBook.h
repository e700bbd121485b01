#pragma once
// The mail address book IntADDRS.mdb, table Addresses (Name, Address, Group).

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kelvane::mail {

struct AddressEntry {
  qint64 id = 0;  // the row's id, for writing changes back
  QString name;
  QString address;
  QString group;
};

class AddressBook {
 public:
  // Opens the book; a missing file is created as an empty book when `createMissing`.
  // Throws db::DbError with a message naming the file when it cannot be opened.
  explicit AddressBook(const QString& path, bool createMissing = false);

  // Every entry by name.
  QList<AddressEntry> All() const;
  // The distinct groups, by name.
  QStringList Groups() const;
  // The members of one group by name (the group passes as a value, so any text is safe).
  QList<AddressEntry> Members(const QString& group) const;
  // Writes an entry's fields back (id 0 adds it); returns the id.
  qint64 Save(const AddressEntry& entry);
  void Remove(qint64 id);

 private:
  QSqlDatabase db_;
};

}  // namespace kelvane::mail
