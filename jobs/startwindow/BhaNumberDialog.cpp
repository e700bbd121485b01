/*
 * Asks for one BHA number in a small fixed window and keeps the answer for the caller to read once
 * the dialog has closed. Text that reads as a number goes into bha_ as the box is left, and OK
 * reads it again before it accepts. Because of that early reading bha_ can hold a typed number
 * even after a cancel, so a caller has to look at Cancelled() before it uses BHA().
 */
#include "jobs/startwindow/BhaNumberDialog.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/format/Number.h"
#include "jobs/startwindow/BHACopy.h"
#include "platform/Dialogs.h"
#include "ui/window/KeyFilters.h"
#include "ui/window/Placement.h"

namespace kelvane::jobs {

BhaNumberDialog::BhaNumberDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmBHADialog"));
  setWindowTitle(QStringLiteral("Input BHA number"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(300, 150);
  promptLabel_ = new QLabel(QStringLiteral("Copy to BHA#"), this);
  promptLabel_->setObjectName(QStringLiteral("Label1"));
  promptLabel_->setGeometry(12, 12, 150, 24);
  numberBox_ = new QLineEdit(this);
  numberBox_->setObjectName(QStringLiteral("Text1"));
  numberBox_->setToolTip(QStringLiteral("Input numbers ONLY,please."));
  numberBox_->setAlignment(Qt::AlignCenter);
  QFont large = numberBox_->font();
  large.setPointSizeF(large.pointSizeF() * 1.8);
  numberBox_->setFont(large);
  numberBox_->setGeometry(12, 40, 160, 44);
  InstallKeyFilter(numberBox_, KeyFilterKind::Numeric);
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(QStringLiteral("OKButton"));
  okButton_->setGeometry(196, 12, 90, 28);
  // Enter in the box first ends the editing, then presses this button.
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton_->setObjectName(QStringLiteral("CancelButton"));
  cancelButton_->setGeometry(196, 48, 90, 28);

  // The number is taken as the text box is left, and OK leaves it.
  // A text that is not wholly a number is no BHA number: OK refuses it with a word.
  connect(numberBox_, &QLineEdit::editingFinished, this, [this] {
    if (EnteredNumber(numberBox_->text())) bha_ = BHANumberFromText(numberBox_->text());
  });
  connect(okButton_, &QPushButton::clicked, this, [this] {
    // An untouched box says nothing about the number: OK then keeps what setBHA put into bha_.
    if (numberBox_->isModified()) {
      if (!EnteredNumber(numberBox_->text())) {
        platform::MsgBox(NotANumberMessage(numberBox_->text(), QStringLiteral("BHA #")), platform::Buttons::OK,
                         platform::Icon::Exclamation, windowTitle(), 1, this);
        numberBox_->setFocus();
        return;
      }
      bha_ = BHANumberFromText(numberBox_->text());
    }
    // Needed when the dialog is shown again after a cancel, which left the flag set.
    cancelled_ = false;
    accept();
  });
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  // Escape cancels as the button does.
  connect(this, &QDialog::rejected, this, [this] { cancelled_ = true; });
}

// Runs at each showing, so a dialog opened again is centred anew.
void BhaNumberDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

}  // namespace kelvane::jobs
