/*
 * Keeps groups and products as rows of one SQLite table, linked by GroupID, where 0 means the top
 * level. Every operation opens the store anew. A write checks its input, opens for writing, starts
 * a transaction, confirms that the records it names exist, and commits last, so a failed check
 * never reaches the commit. Failures are thrown as DbError for the caller to show. The rules kept
 * throughout are that a product lies in a group and that a group never lies in its own branch.
 */
#include "planconv/ItemStore.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include "core/db/Database.h"
#include "core/settings/Settings.h"

namespace kelvane::planconv {

namespace {

// SQLite does not enforce the length in TEXT(30), so checkText has to. AUTOINCREMENT keeps the id
// of a deleted record from being given out again. Desc is an SQL keyword and needs its brackets.
const QString kCreate = QStringLiteral(
    "CREATE TABLE [tblItems] ("
    "[PkID] INTEGER PRIMARY KEY AUTOINCREMENT, "
    "[Desc] TEXT(30) NOT NULL COLLATE NOCASE, "
    "[GroupID] INTEGER NOT NULL DEFAULT 0, "
    "[Type] INTEGER NOT NULL DEFAULT 0, "
    "[Active] INTEGER NOT NULL DEFAULT -1)");
// ReadRecord reads by position, so this order and its indexes must change together.
const QString kColumns = QStringLiteral("[PkID], [Desc], [GroupID], [Type], [Active]");

ItemRecord ReadRecord(const QSqlQuery& q) {
  ItemRecord r;
  r.PkID = q.value(0).toInt();
  r.Desc = q.value(1).toString();
  r.GroupID = q.value(2).toInt();
  // Type 1 is a product; any other value reads as a group.
  r.Kind = q.value(3).toInt() == 1 ? ItemKind::Product : ItemKind::Group;
  r.Active = q.value(4).toInt() != 0;
  return r;
}

std::vector<ItemRecord> ReadAllRecords(QSqlQuery q) {
  std::vector<ItemRecord> out;
  while (q.next()) out.push_back(ReadRecord(q));
  return out;
}

QString KindWord(ItemKind kind) {
  return kind == ItemKind::Group ? QStringLiteral("group") : QStringLiteral("product");
}

// The search text as a LIKE pattern in which every character stands for itself.
QString ContainsPattern(const QString& text) {
  QString escaped;
  for (const QChar c : text) {
    // The backslash is escaped too, as it is the escape character itself: the text 50%_a becomes
    // %50\%\_a%. An empty text gives %%, which matches every text.
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) escaped += QLatin1Char('\\');
    escaped += c;
  }
  return QLatin1Char('%') + escaped + QLatin1Char('%');
}

}  // namespace

ItemStore::ItemStore(QString path) : path_(std::move(path)) {}

QString ItemStore::DefaultPath() { return AppPathFile(kItemStoreFile); }

void ItemStore::CreateIfMissing(const QString& path) {
  // An existing file is left as it is, even without the item table; open reports that case.
  if (QFileInfo::exists(path)) return;
  QSqlDatabase db = db::Create(path);
  db::Exec(db, kCreate);
}

QSqlDatabase ItemStore::open(bool forWriting) const {
  QSqlDatabase db = db::Open(path_);
  if (!db::TableExists(db, kItemTable))
    throw db::DbError(
        QStringLiteral("The item store %1 holds no item table: it is not Tessik's item store.").arg(path_));
  // Only writers are refused, so a read-only store can still be shown and searched.
  if (forWriting && db::IsReadOnly(db))
    throw db::DbError(
        QStringLiteral("The item store %1 is read-only: groups and products cannot be changed.").arg(path_));
  return db;
}

void ItemStore::checkText(const QString& desc) const {
  if (desc.trimmed().isEmpty()) throw db::DbError(QStringLiteral("An item needs a text."));
  // The text is measured and stored untrimmed, so blanks at its ends count.
  if (desc.size() > kItemTextSize)
    throw db::DbError(QStringLiteral("An item's text holds at most %1 characters.").arg(kItemTextSize));
}

// Id and kind must both match: the id of a product asked for as a group is reported as missing.
ItemRecord ItemStore::require(const QSqlDatabase& db, ItemKind kind, qint32 id) const {
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT %1 FROM [tblItems] WHERE [PkID] = ? AND [Type] = ?").arg(kColumns),
                         {id, static_cast<int>(kind)});
  if (!q.next()) throw db::DbError(QStringLiteral("The %1 %2 is not in the item store.").arg(KindWord(kind)).arg(id));
  return ReadRecord(q);
}

void ItemStore::checkGroup(const QSqlDatabase& db, qint32 groupId) const {
  // 0 needs no record, being the top level; any other parent must be a group, so nothing can be
  // put under a product.
  if (groupId != 0) require(db, ItemKind::Group, groupId);
}

qint32 ItemStore::Insert(ItemKind kind, const QString& desc, qint32 groupId) {
  checkText(desc);
  if (kind == ItemKind::Product && groupId == 0) throw db::DbError(QStringLiteral("A product needs a group."));
  QSqlDatabase db = open(true);
  db::Transaction t(db);
  checkGroup(db, groupId);
  QSqlQuery q =
      db::Exec(db, QStringLiteral("INSERT INTO [tblItems] ([Desc], [GroupID], [Type], [Active]) VALUES (?, ?, ?, ?)"),
               {desc, groupId, static_cast<int>(kind), -1});
  // The id is read from the query that did the insert, before the commit.
  const qint32 id = q.lastInsertId().toInt();
  t.commit();
  return id;
}

void ItemStore::Move(ItemKind kind, qint32 id, qint32 groupId) {
  if (kind == ItemKind::Product && groupId == 0) throw db::DbError(QStringLiteral("A product needs a group."));
  QSqlDatabase db = open(true);
  db::Transaction t(db);
  require(db, kind, id);
  checkGroup(db, groupId);
  // The query collects the moved group and all groups below it. With 8 in 5 in 2, moving 2 into 8
  // collects 2, 5 and 8, finds 8 and refuses; moving a group into itself fails the same way. UNION
  // drops repeated ids, so the recursion ends even if the stored links form a ring. Products hold
  // nothing and skip this.
  if (kind == ItemKind::Group && groupId != 0) {
    // The destination must not lie in the moved group's own branch.
    const QVariant inside =
        db::Scalar(db,
                   QStringLiteral("WITH RECURSIVE branch(id) AS (SELECT ? UNION SELECT i.[PkID] FROM [tblItems] i "
                                  "JOIN branch b ON i.[GroupID] = b.id WHERE i.[Type] = 0) "
                                  "SELECT 1 FROM branch WHERE id = ?"),
                   {id, groupId});
    if (inside.isValid()) throw db::DbError(QStringLiteral("A group cannot be moved into its own branch."));
  }
  // The id alone is enough here, as require has already confirmed the kind.
  db::Exec(db, QStringLiteral("UPDATE [tblItems] SET [GroupID] = ? WHERE [PkID] = ?"), {groupId, id});
  t.commit();
}

void ItemStore::Rename(ItemKind kind, qint32 id, const QString& desc) {
  checkText(desc);
  QSqlDatabase db = open(true);
  db::Transaction t(db);
  require(db, kind, id);
  db::Exec(db, QStringLiteral("UPDATE [tblItems] SET [Desc] = ? WHERE [PkID] = ?"), {desc, id});
  t.commit();
}

void ItemStore::Delete(ItemKind kind, qint32 id, qint32 newGroupId) {
  QSqlDatabase db = open(true);
  db::Transaction t(db);
  require(db, kind, id);
  if (kind == ItemKind::Group) {
    // Subgroups may rise to the top level but products may not, so new group 0 is refused only
    // when products are present.
    const bool hasProducts =
        db::Scalar(db, QStringLiteral("SELECT 1 FROM [tblItems] WHERE [GroupID] = ? AND [Type] = 1"), {id}).isValid();
    if (hasProducts && newGroupId == 0)
      throw db::DbError(QStringLiteral("The group's products need a group to move to."));
    checkGroup(db, newGroupId);
    // Comes before the delete, or the children would point to a group that no longer exists.
    // Deleting group 5 with new group 2 turns GroupID 5 into 2 on each child.
    db::Exec(db, QStringLiteral("UPDATE [tblItems] SET [GroupID] = ? WHERE [GroupID] = ?"), {newGroupId, id});
  }
  db::Exec(db, QStringLiteral("DELETE FROM [tblItems] WHERE [PkID] = ?"), {id});
  t.commit();
}

// The same lookup as require, but a missing record is an ordinary answer here; a store that cannot
// be opened still throws.
std::optional<ItemRecord> ItemStore::Item(ItemKind kind, qint32 id) const {
  QSqlDatabase db = open(false);
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT %1 FROM [tblItems] WHERE [PkID] = ? AND [Type] = ?").arg(kColumns),
                         {id, static_cast<int>(kind)});
  if (!q.next()) return std::nullopt;
  return ReadRecord(q);
}

// Groups come before products, each in id order. Group 0 gives the top level, and inactive records
// are included.
std::vector<ItemRecord> ItemStore::Children(qint32 groupId) const {
  return ReadAllRecords(
      db::Exec(open(false),
               QStringLiteral("SELECT %1 FROM [tblItems] WHERE [GroupID] = ? ORDER BY [Type], [PkID]").arg(kColumns),
               {groupId}));
}

std::vector<ItemRecord> ItemStore::Search(ItemKind kind, const QString& text) const {
  // SQLite's LIKE ignores case for ASCII letters only.
  return ReadAllRecords(
      db::Exec(open(false),
               QStringLiteral("SELECT %1 FROM [tblItems] WHERE [Type] = ? AND [Desc] LIKE ? ESCAPE '\\' "
                              "ORDER BY [PkID]")
                   .arg(kColumns),
               {static_cast<int>(kind), ContainsPattern(text)}));
}

// A flat list of the groups at every level; the nesting is in each record's GroupID.
std::vector<ItemRecord> ItemStore::Groups() const {
  return ReadAllRecords(db::Exec(
      open(false), QStringLiteral("SELECT %1 FROM [tblItems] WHERE [Type] = 0 ORDER BY [PkID]").arg(kColumns)));
}

}  // namespace kelvane::planconv
