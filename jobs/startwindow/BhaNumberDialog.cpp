#include "jobs/startwindow/BhaNumberDialog.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "jobs/startwindow/BHACopy.h"
#include "ui/window/KeyFilters.h"
#include "ui/window/Placement.h"

namespace kelvane::jobs {

BhaNumberDialog::BhaNumberDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmBHADialog"));
  setWindowTitle(QStringLiteral("Input BHA number"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(300, 150);
  Label1 = new QLabel(QStringLiteral("Copy to BHA#"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(12, 12, 150, 24);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setToolTip(QStringLiteral("Input numbers ONLY,please."));
  Text1->setAlignment(Qt::AlignCenter);
  QFont large = Text1->font();
  large.setPointSizeF(large.pointSizeF() * 1.8);
  Text1->setFont(large);
  Text1->setGeometry(12, 40, 160, 44);
  InstallKeyFilter(Text1, KeyFilterKind::Numeric);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(196, 12, 90, 28);
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setGeometry(196, 48, 90, 28);

  // The number is taken as the text box is left, and OK leaves it.
  connect(Text1, &QLineEdit::editingFinished, this, [this] { bha_ = BHANumberFromText(Text1->text()); });
  connect(OKButton, &QPushButton::clicked, this, [this] {
    if (Text1->isModified()) bha_ = BHANumberFromText(Text1->text());
    cancelled_ = false;
    accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Escape cancels as the button does.
  connect(this, &QDialog::rejected, this, [this] { cancelled_ = true; });
}

void BhaNumberDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

}  // namespace kelvane::jobs
