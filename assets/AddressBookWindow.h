#pragma once
// "Addresses" (object name Form16): the shipping address book, one address at a time, over
// the rules of AddressBook. The shipping ticket opens it to add and change addresses; the job
// record editor opens it in pick mode.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

#include "assets/AddressBook.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane::grid {
class FieldBinder;
}

namespace kelvane::assets {

// The window. Its opener loads it (constructs and load()s it), may move its address list,
// then shows it modally; see PickAddress and EditAddresses for the two ways it is used.
class AddressBookWindow : public QDialog {
  Q_OBJECT

 public:
  // Picking (the job record editor's address buttons) hands the chosen row's name and
  // address text back as the window unloads; editing gives its opener back instead.
  enum class Mode { Editing, Picking };
  explicit AddressBookWindow(QWidget* parent = nullptr, Mode mode = Mode::Editing);
  ~AddressBookWindow() override;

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
  void acceptChoice();

  QLineEdit* box(const QString& field) const;

 public slots:
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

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
  Mode mode_ = Mode::Editing;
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
