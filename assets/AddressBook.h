#pragma once
// The shipping address book (table tbkShipping of the job database), edited one address at a
// time in `AddressBookWindow`, "Addresses". The shipping ticket opens it to add and change addresses;
// the job record editor opens it in pick mode (`PickAddress`) to choose a
// company's billing address, and reads back the chosen company's name (`ComanyName`) and its
// address text (`AddressString`) after the window closed.
//
// AddressBook holds the rules (moving through the book, adding, saving); AddressBookWindow shows them.

#include <QString>
#include <QVariantMap>
#include <memory>

#include "core/data/DataSource.h"

namespace kelvane::assets {

inline const QString kAddressTable = QStringLiteral("tbkShipping");
inline const QString kNoMoreRecords = QStringLiteral("No more records");

// The billing address of an address-book row, lines separated by line feeds: the name, the
// first address line, the second only when it is not blank, "city, state" + six blanks + the
// postal code, and the country + six blanks + "Phone: " + the phone number.
QString AddressText(const QVariantMap& row);

class AddressBook {
 public:
  AddressBook();

  // Reads the book from a job database; the last address becomes current. False with the
  // reason in *error when the database or its address table cannot be read.
  bool open(const QString& databasePath, QString* error = nullptr);

  data::DataSource* source() const { return source_.get(); }
  int count() const { return source_->recordCount(); }
  bool hasCurrent() const { return source_->hasCurrent() || source_->editMode() == data::EditMode::Add; }

  enum class Move { First, Previous, Next, Last };
  // Moves through the book. Stepping past either end stays on the end address and returns
  // false (the window says "No more records"), as does any move in an empty book. A pending
  // change that cannot be saved also keeps the address current (false, error in *error).
  bool move(Move move, QString* error = nullptr);
  // Makes the address with that ID current; false when the book has none.
  bool moveToId(qint64 id);
  // The ID of the current address (0 for a new one not yet saved, or none).
  qint64 currentId() const;

  // Starts a new address (saving a pending change first).
  bool addNew(QString* error = nullptr);
  // Saves the pending change of the current address; true when there was none.
  bool save(QString* error = nullptr);

  // The current address as shown (with its unsaved changes).
  QVariantMap currentRow() const;
  QString companyName() const;
  QString addressString() const { return AddressText(currentRow()); }

 private:
  std::unique_ptr<data::DataSource> source_;
};

}  // namespace kelvane::assets
