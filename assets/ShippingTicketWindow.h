#pragma once
// "Shipping Ticket" (object name Form17): the tickets of one job (TicketJobID of the hand-over) with their
// sender, receiver and comment, the tools still at their owner ("TOOLS ON SITE") and the
// tools on the current ticket ("TOOLS TO SEND"), with two arrows that move tools onto and off
// the ticket. The rules are in ShippingTickets; this is the window.
//
// Two openers: the master asset list (office to job: the master tools assigned to the chosen
// job) and the job window's tool inventory (job to office: the job's own tools on site).

#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>

#include "assets/ShippingTickets.h"
#include "core/data/DataSource.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kelvane::grid {
class DataGrid;
class FieldBinder;
}  // namespace kelvane::grid

namespace kelvane::assets {

// What the openers of the shipping tickets hand to the window: the job whose tickets it
// shows, the job the master asset list has chosen (the tools assigned to it are offered;
// "~MastInvent~" from the job window), and whose inventory the tools leave ("~MastInvent~"
// from the master asset list, the job from the job window).
struct ShippingHandOver {
  QString TicketJobID;
  QString TransferJobNo;
  QString InventoryOwner;
};
ShippingHandOver& shippingHandOver();

// The rows the user selected whole in a grid (by their record selectors), in the order
// selected; the current row alone is no selection.
QVector<int> SelectedGridRows(const grid::DataGrid& grid);

class ShippingTicketWindow : public QDialog {
  Q_OBJECT

 public:
  // Who opened the window: the job window's tickets offer the job's own tools.
  enum class Opener { JobWindow, AssetList };

  explicit ShippingTicketWindow(Opener opener, QWidget* parent = nullptr);
  ~ShippingTicketWindow() override;

  // Load: the hand-over's TicketJobID, TransferJobNo and InventoryOwner; the last ticket
  // current, both sides on "Jobs". False (after telling the user) when nothing can be read.
  bool load();

  // The commands, as the buttons run them.
  void ADDASHIPPINGTICKET();
  // The tools selected on site onto the ticket, and the ticket's selected tools back off it.
  void moveSelectedOntoTicket();
  void moveSelectedOffTicket();
  void PrintTicket();
  void setPartyKind(Side side, PartyKind kind);
  PartyKind partyKind(Side side) const;
  void pickJob(Side side, const QString& job);
  void pickAddress(Side side, qint64 addressId);
  enum class Move { First, Previous, Next, Last };
  void navigate(Move move);
  void RefreshToolsOnSite();
  void AddAddress();
  void UnloadForm();

  data::DataSource* tickets() const { return tickets_.get(); }
  grid::DataGrid* toolsOnSite() const { return onSite_; }
  grid::DataGrid* toolsToSend() const { return toSend_; }
  QLineEdit* numberBox() const { return number_; }
  QDateEdit* dateBox() const { return date_; }
  QLineEdit* lineBox(Side side, int line) const;  // 1..4, 5 the sender or contact
  QLabel* lineLabel(Side side, int line) const;   // 1..5
  QComboBox* jobPicker(Side side) const;
  QComboBox* addressPicker(Side side) const;
  QLabel* navigatorCaption() const { return navCaption_; }
  QString currentNumber() const;

 public slots:
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct SideControls {
    QRadioButton* jobs = nullptr;
    QRadioButton* addresses = nullptr;
    QComboBox* jobPicker = nullptr;
    QComboBox* addressPicker = nullptr;
    QLabel* labels[5] = {};
    QLineEdit* lines[5] = {};
  };
  void buildControls();
  QWidget* buildSide(Side side, QWidget* parent);
  void fillPickers();
  void fillAddressPickers();
  void showTicket();
  bool saveTicket();
  bool ensureTicket(bool* created);
  void applyParty(Side side, const QString& name, const QStringList& lines);
  bool checkNumberAndDate();
  void moveSelected(bool onto);
  void message(const QString& text);
  SideControls& controls(Side side) { return side == Side::Sender ? sender_ : receiver_; }
  const SideControls& controls(Side side) const { return side == Side::Sender ? sender_ : receiver_; }

  Opener opener_;
  QString ticketJob_, owner_, transferJob_;
  std::unique_ptr<data::DataSource> tickets_, onSiteRows_, lines_;
  grid::FieldBinder* binder_ = nullptr;
  grid::DataGrid* onSite_ = nullptr;
  grid::DataGrid* toSend_ = nullptr;
  QLineEdit* number_ = nullptr;
  QDateEdit* date_ = nullptr;
  QPlainTextEdit* comments_ = nullptr;
  QLabel* onSiteCaption_ = nullptr;
  QLabel* navCaption_ = nullptr;
  SideControls sender_, receiver_;
  bool textured_ = false;
  bool showing_ = false;
};

// The master asset list's SHIPPING TICKET: the tickets of `owner` offering the tools assigned
// to `job`; the list is disabled while the window is open.
void ShowShippingTicketFromAssetList(QWidget* assetList, const QString& owner, const QString& job);

// The job window's tool inventory SHIPPING: the tickets of job `jobId`, offering the job's own
// tools on site (job to office); the job window is disabled while it is open.
void ShowJobShippingTickets(QWidget* jobWindow, const QString& jobId);

}  // namespace kelvane::assets
