#pragma once
// Tessik's own catalogue of nested groups and their products: a small SQLite file in the
// program folder ("TessikItems.mdb", table tblItems). Tessik never writes the planning
// package's database; the group and product operations of the tree-editing window work on
// this file alone.
//
// Every change runs in one transaction and is checked here first (a product needs a group,
// a group cannot go into its own branch, a text is 1 to 30 characters), so that the tree is
// changed only after the file has taken the change.

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace kelvane::planconv {

inline const QString kItemStoreFile = QStringLiteral("TessikItems.mdb");
inline const QString kItemTable = QStringLiteral("tblItems");
constexpr int kItemTextSize = 30;

// 0 group, 1 product: the number the node keys' letters "N" and "P" stand for.
enum class ItemKind { Group = 0, Product = 1 };

struct ItemRecord {
  qint32 PkID = 0;
  QString Desc;
  qint32 GroupID = 0;  // the containing group; 0 for a group at the top level
  ItemKind Kind = ItemKind::Group;
  bool Active = true;
};

class ItemStore {
 public:
  explicit ItemStore(QString path);
  QString path() const { return path_; }

  // The store of this installation, in the program folder.
  static QString DefaultPath();
  // Makes a new, empty store when there is no file yet (first start); an existing file is
  // left as it is. Throws db::DbError.
  static void CreateIfMissing(const QString& path);

  // All of these throw db::DbError with a message for the user: a missing, damaged or
  // foreign file, a read-only file for a change, a record that is not there, a refused change.
  // The new record's PkID.
  qint32 Insert(ItemKind kind, const QString& desc, qint32 groupId);
  void Move(ItemKind kind, qint32 id, qint32 groupId);
  void Rename(ItemKind kind, qint32 id, const QString& desc);
  // A group's contents move to `newGroupId` first (in their order), then the group goes.
  void Delete(ItemKind kind, qint32 id, qint32 newGroupId);

  std::optional<ItemRecord> Item(ItemKind kind, qint32 id) const;
  // The records of one group, groups first, each kind in the order of their ids.
  std::vector<ItemRecord> Children(qint32 groupId) const;
  // The records of one kind whose text contains `text` (letters of either case; % _ ' are
  // plain characters), in the order of their ids.
  std::vector<ItemRecord> Search(ItemKind kind, const QString& text) const;
  std::vector<ItemRecord> Groups() const;

 private:
  QSqlDatabase open(bool forWriting) const;
  ItemRecord require(const QSqlDatabase& db, ItemKind kind, qint32 id) const;
  void checkText(const QString& desc) const;
  void checkGroup(const QSqlDatabase& db, qint32 groupId) const;

  QString path_;
};

}  // namespace kelvane::planconv
