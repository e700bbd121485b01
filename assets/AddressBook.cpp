/*
 * Walks and edits the address table through one DataSource, which holds the current row and its
 * pending edit. open must succeed first; after that move, addNew and save act on that row, and
 * currentRow feeds AddressText. Failures come back as false with the source's last error, if the
 * caller passed a string for it.
 */
#include "assets/AddressBook.h"

#include <QVector>

namespace kelvane::assets {

QString AddressText(const QVariantMap& row) {
  // Field names are compared without regard to case, because the map's keys carry the database's
  // own spelling. A field the row lacks gives an empty string.
  auto field = [&row](const char* name) {
    for (auto it = row.cbegin(); it != row.cend(); ++it)
      if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return it.value().toString();
    return QString();
  };
  const QChar lf(u'\n');
  QString text = field("Name") + lf + field("Address1") + lf;
  const QString second = field("Address2");
  if (!second.trimmed().isEmpty()) text += second + lf;
  // City "Ames", State "IA" and Zip_Code "50010" give "Ames, IA", six blanks and "50010". The
  // comma and blanks are written even when the fields are empty.
  text += field("City") + QStringLiteral(", ") + field("State") + QStringLiteral("      ") + field("Zip_Code") + lf;
  text += field("Country") + QStringLiteral("      Phone: ") + field("Phone");
  return text;
}

// ---- AddressBook --------------------------------------------------------------------------

AddressBook::AddressBook() : source_(std::make_unique<data::DataSource>()) {}

bool AddressBook::open(const QString& databasePath, QString* error) {
  auto failed = [this, error] {
    if (error) *error = source_->lastError();
    return false;
  };
  if (!source_->setDatabasePath(databasePath)) return failed();
  // In the book's own order, so that "the last address" is the one added last.
  source_->setRecordSource(QStringLiteral("SELECT * FROM [tbkShipping] ORDER BY [ID]"));
  if (!source_->refresh()) return failed();
  // An empty table still opens successfully; there is just no row to move to.
  if (source_->recordCount() > 0) source_->moveLast();
  return true;
}

bool AddressBook::move(Move move, QString* error) {
  const int n = source_->recordCount();
  if (n == 0) return false;
  // Taken before a new address is saved, since saving changes the position.
  const int from = source_->position();
  int to = from;
  switch (move) {
    case Move::First: to = 0; break;
    case Move::Previous: to = from - 1; break;
    case Move::Next: to = from + 1; break;
    case Move::Last: to = n - 1; break;
  }
  if (source_->editMode() == data::EditMode::Add) {
    // A new address is saved before the book moves on; it then stands after the last one.
    if (!save(error)) return false;
    // The new address is now the last one, so nothing follows it. The false tells the window to
    // say so, although the save succeeded.
    if (move == Move::Next) return false;
    // Counted from where the saved address now stands: in a book that had 5 addresses it is at
    // position 5, so Previous goes to 4.
    if (move == Move::Previous) to = source_->position() - 1;
  }
  // With 5 addresses, Next from position 4 gives 5 and Previous from 0 gives -1; both are refused
  // with *error left untouched, which is how navigate tells the end of the book from a failure.
  if (to < 0 || to >= n) return false;
  if (!source_->moveTo(to)) {
    if (error) *error = source_->lastError();
    return false;
  }
  return true;
}

bool AddressBook::moveToId(qint64 id) {
  if (source_->findFirst(data::Cursor::FieldEquals(QStringLiteral("ID"), id))) return true;
  return false;
}

qint64 AddressBook::currentId() const {
  if (!source_->hasCurrent() || source_->editMode() == data::EditMode::Add) return 0;
  return source_->value(QStringLiteral("ID")).toLongLong();
}

bool AddressBook::addNew(QString* error) {
  if (!source_->addNew()) {
    if (error) *error = source_->lastError();
    return false;
  }
  return true;
}

bool AddressBook::save(QString* error) {
  // With no edit pending nothing is written and the call succeeds, so callers need not check
  // first.
  if (source_->editMode() == data::EditMode::None) return true;
  if (source_->update()) return true;
  if (error) *error = source_->lastError();
  return false;
}

QVariantMap AddressBook::currentRow() const {
  QVariantMap row;
  // An empty map makes AddressText return just its separators and the word "Phone:", not an empty
  // string.
  if (!hasCurrent()) return row;
  const QVector<data::Field>& fields = source_->fields();
  for (int i = 0; i < fields.size(); ++i) row.insert(fields[i].name, source_->value(i));
  return row;
}

QString AddressBook::companyName() const {
  if (!hasCurrent()) return QString();
  return source_->value(QStringLiteral("Name")).toString();
}

}  // namespace kelvane::assets
