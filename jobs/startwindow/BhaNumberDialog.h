#pragma once
// The dialog that asks for the number a copied BHA is stored under; the number is read by
// BHANumberFromText (BHACopy.h).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane::jobs {

// "Input BHA number": asks for the number of the BHA a copy is stored under.
class BhaNumberDialog : public QDialog {
  Q_OBJECT
 public:
  explicit BhaNumberDialog(QWidget* parent = nullptr);

  qint16 BHA() const { return bha_; }
  void setBHA(qint16 bha) { bha_ = bha; }
  bool Cancelled() const { return cancelled_; }
  void setCancelled(bool cancelled) { cancelled_ = cancelled; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Object names "Label1", "Text1", "OKButton", "CancelButton".
  QLabel* promptLabel_ = nullptr;
  QLineEdit* numberBox_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  qint16 bha_ = 0;
  bool cancelled_ = false;
};

}  // namespace kelvane::jobs
