/*
 * Edits the surface location fields of the current job's record in two groups of boxes, one for
 * each survey system, and shows the UWI text they make. One index ties a combo box to its value
 * list and its record field, and the binder carries text between the boxes and the record. Picking
 * a system stores the choice, saves the record and swaps the visible group; closing the window
 * saves again. The UWI is built from the boxes, so it can show text that is not saved yet.
 */
#include "jobs/records/SurfaceLocationWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/translate/Translation.h"
#include "jobs/records/Casing.h"
#include "platform/Dialogs.h"
#include "ui/grid/FieldBinder.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/Placement.h"

namespace kelvane::jobs {

SurfaceLocationWindow::SurfaceLocationWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSurfacelocation"));
  setWindowTitle(QStringLiteral("Surface Location"));
  // Closing hides the window without deleting it, so the same object can be shown again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  auto* options = new QHBoxLayout;
  const char* optionCaptions[2] = {"DLS ", "NTS"};
  for (int i = 0; i < 2; ++i) {
    systemOptions[i] = new QRadioButton(QString::fromLatin1(optionCaptions[i]), this);
    systemOptions[i]->setObjectName(ControlArrayName(QStringLiteral("Option1"), i));
    options->addWidget(systemOptions[i]);
    // clicked is not emitted by setChecked, so setting the stored option during loading does not
    // run this handler.
    connect(systemOptions[i], &QRadioButton::clicked, this, [this, i] { chooseSystem(i); });
  }
  options->addStretch();
  layout->addLayout(options);

  // Builds one group of labelled boxes. An index of -1 makes the range line edit; other indexes
  // make a combo box in that slot of fieldLists. The two calls below must together fill slots 0 to
  // 13, because later loops use all fourteen without a null check.
  auto frame = [this](const QString& name, const QString& caption,
                      std::initializer_list<std::pair<int, const char*>> boxes) {
    auto* f = new QGroupBox(caption, this);
    f->setObjectName(name);
    auto* g = new QGridLayout(f);
    int column = 0;
    for (auto [index, label] : boxes) {
      g->addWidget(new QLabel(QString::fromUtf8(label), f), 0, column, Qt::AlignCenter);
      QWidget* box;
      if (index < 0) {
        rangeBox = new QLineEdit(f);
        rangeBox->setObjectName(QStringLiteral("Text1(2)"));
        box = rangeBox;
      } else {
        auto* c = new QComboBox(f);
        c->setObjectName(ControlArrayName(QStringLiteral("Combo1"), index));
        c->setEditable(true);
        // Typed text stays in the edit field and is not added to the value list.
        c->setInsertPolicy(QComboBox::NoInsert);
        fieldLists[index] = c;
        box = c;
      }
      box->setMinimumWidth(62);
      g->addWidget(box, 1, column++);
    }
    return f;
  };
  dlsGroup = frame(QStringLiteral("Frame1"), QStringLiteral("DLS System"),
                   {{11, "Surface LE"}, {1, "LSD"}, {2, "SEC"}, {3, "TWP"}, {-1, "RNG"}, {4, "MER"}, {10, "ESC"}});
  ntsGroup = frame(
      QStringLiteral("Frame2"), QStringLiteral("NTS System"),
      {{13, "Surface LE"}, {0, "\u00bc Unit"}, {5, "Unit"}, {6, "BLK"}, {7, "PQ"}, {8, "LQ"}, {9, "Map"}, {12, "ESC"}});
  layout->addWidget(dlsGroup);
  layout->addWidget(ntsGroup);
  uwiLabel = new QLabel(this);
  uwiLabel->setObjectName(QStringLiteral("Label4"));
  QFont big = uwiLabel->font();
  big.setBold(true);
  uwiLabel->setFont(big);
  layout->addWidget(uwiLabel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton(0)"));
  buttons->addWidget(OKButton);
  layout->addLayout(buttons);
  connect(OKButton, &QPushButton::clicked, this, [this] { saveAndClose(); });

  // Load: the current job's record, the value lists, the stored system.
  TranslateForm(this);
  Session& s = session();
  if (!record_.setDatabasePath(s.context.JobDatabasePath)) {
    platform::MsgBox(record_.lastError(), platform::Buttons::OK, platform::Icon::Critical, windowTitle(), 1, this);
  } else {
    record_.setRecordSource(QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"), {s.context.CurrentJobID});
    if (!record_.refresh())
      platform::MsgBox(record_.lastError(), platform::Buttons::OK, platform::Icon::Critical, windowTitle(), 1, this);
  }
  const QString country = record_.value(QStringLiteral("Country")).toString();
  binder_ = new grid::FieldBinder(&record_, this);
  for (int i = 0; i < 14; ++i) {
    // The lists are filled before load() runs, because adding items to an empty combo box makes
    // the first one current; load() then brings in the record's values.
    fieldLists[i]->addItems(SurfaceValueList(i, country));
    binder_->bind(fieldLists[i], SurfaceField(i));
    // activated comes from the user's choice and not from setEditText, so updating the twin box
    // below does not start the handler again.
    connect(fieldLists[i], &QComboBox::activated, this, [this, i] {
      binder_->store(fieldLists[i]);
      // saveRecord stores both boxes of the pair, so a twin left with the old text could put the
      // old value back.
      if (i == 10) fieldLists[12]->setEditText(fieldLists[10]->currentText());  // one field, two boxes
      if (i == 12) fieldLists[10]->setEditText(fieldLists[12]->currentText());
      rebuildUWI();
    });
  }
  binder_->bind(rangeBox, QStringLiteral("Range"));
  binder_->load();
  adjustSize();
  CentreOnScreen(this);
  const int type = static_cast<int>(Val(GetFieldValue(record_.value(QStringLiteral("CA_TYPE")), FieldType::Integer)));
  // Option indexes are 0 and 1, while the stored types written by chooseSystem are 1 and 2.
  // Whatever SystemOfType does not take as DLS selects NTS.
  const int index = SystemOfType(type) == SurveySystem::DLS ? 0 : 1;
  systemOptions[index]->setChecked(true);
  chooseSystem(index);
}

SurfaceLocationWindow::~SurfaceLocationWindow() = default;

// Returns the CA_TYPE numbering, 1 for DLS and 2 for NTS, and not the option index.
int SurfaceLocationWindow::system() const { return systemOptions[1]->isChecked() ? 2 : 1; }

// BuildUWI asks for its parts by field name through the callback. Range has its own line edit, and
// CA_ESC has a box in both groups, so the one belonging to the requested system is read. Other
// names go to the first combo box bound to that field, and an unknown name gives an empty string.
QString SurfaceLocationWindow::buildUWI(int system) const {
  return BuildUWI(system, [this, system](const QString& field) -> QString {
    if (field == QStringLiteral("Range")) return rangeBox->text();
    if (field == QStringLiteral("CA_ESC")) return fieldLists[system == 2 ? 12 : 10]->currentText();
    for (int i = 0; i < 14; ++i)
      if (SurfaceField(i) == field) return fieldLists[i]->currentText();
    return QString();
  });
}

void SurfaceLocationWindow::rebuildUWI() { uwiLabel->setText(buildUWI(system())); }

// Returns true when nothing is left to save, which includes having no current record; otherwise
// the window could not be closed after a failed load. The boxes are stored first, since typed text
// may not have reached the record yet.
bool SurfaceLocationWindow::saveRecord() {
  if (!record_.hasCurrent()) return true;
  for (QComboBox* c : fieldLists) binder_->store(c);
  binder_->store(rangeBox);
  // update() runs just when storing the boxes has left an edit open.
  if (record_.editMode() == data::EditMode::None || record_.update()) return true;
  platform::MsgBox(record_.lastError(), platform::Buttons::OK, platform::Icon::Critical, windowTitle(), 1, this);
  return false;
}

// The matching radio button must already be checked, because rebuildUWI reads the system from the
// buttons and not from index. Saving here also stores whatever has been typed in the other boxes.
void SurfaceLocationWindow::chooseSystem(int index) {
  const bool dls = index == 0;
  if (record_.hasCurrent()) {
    record_.setValue(QStringLiteral("CA_TYPE"), dls ? 1 : 2);
    saveRecord();
  }
  dlsGroup->setVisible(dls);
  ntsGroup->setVisible(!dls);
  rebuildUWI();
}

// Saving is left to done(), which close() reaches through QDialog's reject.
void SurfaceLocationWindow::saveAndClose() { close(); }

void SurfaceLocationWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Typing alone does not refresh the label, so it is brought up to date when the window appears.
  rebuildUWI();
}

void SurfaceLocationWindow::done(int result) {
  // OK, the close box, Escape and the program's exit all keep what was typed; a save that
  // fails keeps the window open with the reason.
  if (!saveRecord()) return;
  QDialog::done(result);
}

}  // namespace kelvane::jobs
