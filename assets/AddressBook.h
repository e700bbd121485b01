#pragma once
// The shipping address book (table tbkShipping of the job database), edited one address at a
// time in `Form16`, "Addresses". The shipping ticket opens it to add and change addresses;
// the job record editor opens it in pick mode (the session's AddressPickMode) to choose a
// company's billing address, and reads back the chosen company's name (`ComanyName`) and its
// address text (`AddressString`) after the window closed.
//
// AddressBook holds the rules (moving through the book, adding, saving); Form16 shows them.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "core/data/DataSource.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane::grid {
class FieldBinder;
}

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

// The window. Its opener loads it (constructs and load()s it), may move its address list,
// then shows it modally; see PickAddress and EditAddresses for the two ways it is used.
class Form16 : public QDialog {
  Q_OBJECT

 public:
  explicit Form16(QWidget* parent = nullptr);
  ~Form16() override;

  // Load: translated captions, the job database's addresses with the last one current,
  // centred on the screen. False (after telling the user) when the book cannot be read.
  bool load();

  AddressBook& book() { return book_; }
  // The window's data control, as its openers address it.
  data::DataSource* Data1() const { return book_.source(); }
  // Shows the current address in the boxes (after the opener moved the list).
  void showCurrent();

  // Set when the window unloads in pick mode; kept until the opener releases the window.
  QString ComanyName() const { return companyName_; }
  void setComanyName(const QString& name) { companyName_ = name; }
  QString AddressString() const { return addressString_; }
  void setAddressString(const QString& text) { addressString_ = text; }

  // Editing mode: the window to enable again and what to run (the shipping ticket re-reads
  // its address lists) when the window has closed.
  void setOpener(QWidget* opener, std::function<void()> afterClose);

  // Navigator commands and "&OK", as the buttons run them.
  void navigate(AddressBook::Move move);
  void addAddress();
  void OK_Click();

  QLineEdit* box(const QString& field) const;

 public slots:
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  bool storeBoxes();
  void updateNavigator();

  AddressBook book_;
  grid::FieldBinder* binder_ = nullptr;
  QList<QPair<QString, QLineEdit*>> boxes_;
  QLabel* navigatorCaption_ = nullptr;
  QPushButton* ok_ = nullptr;
  QString companyName_, addressString_;
  QPointer<QWidget> opener_;
  std::function<void()> afterClose_;
  bool textured_ = false;
};

// Pick mode, the job record editor's address buttons: the book shown modally over `parent`
// on the address with `rowId`; returns the ID of the address current when it closed (its
// changes saved), or `rowId` when the book cannot be read.
qint64 PickAddress(QWidget* parent, qint64 rowId);

// Editing mode, the shipping ticket: the ticket is disabled while the book is open, then
// enabled again and `requery` run so that new addresses can be picked at once.
void EditAddresses(QWidget* ticket, const std::function<void()>& requery);

}  // namespace kelvane::assets
