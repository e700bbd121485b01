#include "editor/bha/DullDialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "components/vtext/VText.h"
#include "editor/bha/BitRules.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/Placement.h"

namespace kelvane::bha {

DullDialog::DullDialog(const QString& currentCode, const QString& bitType, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Dull Characteristics Selection Form"));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QStringLiteral("Select a single code which is the predominant characteristic of the dulled bit."), this);
  note->setObjectName(QStringLiteral("Label2"));
  layout->addWidget(note);
  auto* options = new QGridLayout;
  layout->addLayout(options);
  const auto& list = DullCharacteristics();
  for (int i = 0; i < int(list.size()); ++i) {
    auto* option = new QRadioButton(QString::fromLatin1(list[size_t(i)].text), this);
    option->setObjectName(QStringLiteral("SSCheck1(%1)").arg(i));
    // Options 0..14 form the first column, 15..26 the second.
    options->addWidget(option, i < 15 ? i : i - 15, i < 15 ? 0 : 1);
    QPalette p = option->palette();
    p.setColor(QPalette::WindowText, list[size_t(i)].red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    option->setPalette(p);
    option->setEnabled(DullCharacteristicEnabled(i, bitType));
    connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) choose(i);
    });
    SSCheck1 << option;
  }
  auto* red = new QLabel(QStringLiteral("Red Options are ONLY Options for PDC and BI-CENTER Bits"), this);
  red->setObjectName(QStringLiteral("Label3"));
  layout->addWidget(red);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1(0)"));
  Label1->setToolTip(QStringLiteral("This box displays the selected Dull Characteristics information."));
  Label1->setFrameShape(QFrame::Box);
  layout->addWidget(Label1);
  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1(1)"));
  auto* cones = new QVBoxLayout(Frame1);
  cones->addWidget(new QLabel(QStringLiteral("Enter the Cone Numbers"), Frame1));
  VText1 = new components::VText(Frame1);
  VText1->setObjectName(QStringLiteral("VText1(1)"));
  VText1->setRequired(true);
  cones->addWidget(VText1);
  Frame1->hide();
  layout->addWidget(Frame1);
  Command1 = new QPushButton(QStringLiteral("&Done"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  layout->addWidget(Command1);
  connect(Command1, &QPushButton::clicked, this, [this] { done(); });

  const int current = DullCharacteristicIndex(currentCode);
  if (current >= 0) SSCheck1[current]->setChecked(true);
  TranslateForm(this);
  CentreOnScreen(this);
}

void DullDialog::choose(int index) {
  if (index < 0 || index >= SSCheck1.size()) return;
  if (!SSCheck1[index]->isChecked()) SSCheck1[index]->setChecked(true);
  const QString text = SSCheck1[index]->text();
  Label1->setText(DullCode(text));
  Frame1->setVisible(AsksForCones(text));
}

void DullDialog::done() {
  code_ = Label1->text();
  location_ = ConeLocation(VText1->Text());
  accept();
}

}  // namespace kelvane::bha
