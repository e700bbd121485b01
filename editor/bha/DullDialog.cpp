/*
 * Builds the option list from DullCharacteristics and turns the checked option into a code and a
 * cone location. Checking an option, by mouse or from code, emits toggled, which runs choose to
 * fill the code label and to show or hide the cone panel. The label holds the pending choice until
 * done copies it into code_ and location_ and accepts. Closing the dialog any other way leaves
 * both empty.
 */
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
  auto* note = new QLabel(
      QStringLiteral("Select a single code which is the predominant characteristic of the dulled bit."), this);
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
    // The options share one parent and so exclude each other: a change also fires toggled(false)
    // on the old option, which must be ignored.
    connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) choose(i);
    });
    codeOptions << option;
  }
  auto* red = new QLabel(QStringLiteral("Red Options are ONLY Options for PDC and BI-CENTER Bits"), this);
  red->setObjectName(QStringLiteral("Label3"));
  layout->addWidget(red);
  codeLabel = new QLabel(this);
  codeLabel->setObjectName(QStringLiteral("Label1(0)"));
  codeLabel->setToolTip(QStringLiteral("This box displays the selected Dull Characteristics information."));
  codeLabel->setFrameShape(QFrame::Box);
  layout->addWidget(codeLabel);
  conePanel = new QFrame(this);
  conePanel->setObjectName(QStringLiteral("Frame1(1)"));
  auto* cones = new QVBoxLayout(conePanel);
  cones->addWidget(new QLabel(QStringLiteral("Enter the Cone Numbers"), conePanel));
  coneBox = new components::VText(conePanel);
  coneBox->setObjectName(QStringLiteral("VText1(1)"));
  coneBox->setRequired(true);
  cones->addWidget(coneBox);
  // Hidden explicitly, since a child would otherwise appear with the dialog; choose shows it again
  // for a "*" option.
  conePanel->hide();
  layout->addWidget(conePanel);
  doneButton = new QPushButton(QStringLiteral("&Done"), this);
  doneButton->setObjectName(QStringLiteral("Command1"));
  layout->addWidget(doneButton);
  connect(doneButton, &QPushButton::clicked, this, [this] { done(); });

  const int current = DullCharacteristicIndex(currentCode);
  // Has to follow the creation of the label and the cone panel, because setChecked runs choose at
  // once and choose uses both. Options were appended in list order, so the list index fits
  // codeOptions. An option disabled for this bit type is still preselected.
  if (current >= 0) codeOptions[current]->setChecked(true);
  TranslateForm(this);
  CentreOnScreen(this);
}

void DullDialog::choose(int index) {
  if (index < 0 || index >= codeOptions.size()) return;
  // For a call from code, setChecked re-enters choose through toggled; the option is checked by
  // then, so the nesting stops after one level and the outer call repeats the same settings.
  if (!codeOptions[index]->isChecked()) codeOptions[index]->setChecked(true);
  const QString text = codeOptions[index]->text();
  codeLabel->setText(DullCode(text));
  conePanel->setVisible(AsksForCones(text));
}

void DullDialog::done() {
  code_ = codeLabel->text();
  location_ = ConeLocation(coneBox->Text());
  accept();
}

}  // namespace kelvane::bha
