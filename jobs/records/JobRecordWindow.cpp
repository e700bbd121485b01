/*
 * Runs the modal dialog that edits one job's heading row, and the function that opens it to edit
 * or add a job. The window holds a JobRecord: loading fills the controls from it, and saving
 * copies the controls back into it before it is checked and written. The text boxes carry their
 * column name as a property, which ties display, comparison and collecting together. The opener
 * must set the mode and the job before showing the window. Saving publishes the job number in the
 * session, where the opener picks it up to add the first BHA and the units.
 */
#include "jobs/records/JobRecordWindow.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/translate/Translation.h"
#include "core/units/Units.h"
#include "platform/Dialogs.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/CloseQuestion.h"
#include "ui/window/DatabaseError.h"
#include "ui/window/FieldFocus.h"
#include "ui/window/FileDialogs.h"
#include "ui/window/KeyFilters.h"
#include "ui/window/Placement.h"

namespace kelvane::jobs {

namespace {

// One text box: its slot in boxes[] (also its control array number), its caption, and the tblJOB
// column it shows and stores.
struct BoxSpec {
  int index;
  const char* caption;
  const char* field;
};
// Top to bottom, as the window shows them (the job number and the version share a row).
const BoxSpec kBoxes[] = {
    {2, "Lease\\Well:", "UNUSEDSTR2"},
    {3, "Location:", "Location"},
    {12, "Rig Name:", "Rig Name"},
    {4, "Rig Type:", "CP_TypeRig"},
    {5, "State/Province:", "State/Province"},
    {6, "County/Parish:", "County/Parish"},
    {7, "Country:", "Country"},
    {8, "Field:", "Field"},
    {9, "Torvish Survey File:", "TorvishFile"},
};

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

QString RevisionText() { return QString::number(KELVANE_VERSION_PATCH); }

}  // namespace

JobRecordWindow::JobRecordWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form19"));
  setWindowTitle(QStringLiteral("Add or Modify Job Information"));
  // The window has no control box: its own buttons close it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  buildControls();

  // Load: translated captions, the job database, the companies already used, centred.
  TranslateForm(this);
  try {
    // If opening fails, db_ stays closed and the window still comes up; the methods that query
    // test isOpen() first and skip their queries.
    db_ = db::Open(session().context.JobDatabasePath);
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle());
  }
  fillCompanies();
  adjustSize();
  CentreOnScreen(this);
}

JobRecordWindow::~JobRecordWindow() = default;

void JobRecordWindow::buildControls() {
  auto* grid = new QGridLayout(this);
  auto label = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  auto box = [this](int index, const QString& field) {
    auto* e = new QLineEdit(this);
    e->setObjectName(ControlArrayName(QStringLiteral("Text1"), index));
    // showRecord() and shownValues() find the box's column through this property, so a new box
    // needs no code in either.
    e->setProperty("field", field);
    e->installEventFilter(this);
    SelectAllOnFocus(e);
    boxes[index] = e;
    return e;
  };

  int row = 0;
  grid->addWidget(label(QStringLiteral("Job Number:")), row, 0);
  QLineEdit* number = box(0, QStringLiteral("Job ID"));
  number->setToolTip(QStringLiteral("New Job Numbers must be unique"));
  // numberPanel does not exist yet, so this colours the box alone; the panel gets its colour from
  // the first test with a verdict.
  setNumberColours(kRed, Qt::white);
  numberPanel = new QLabel(this);
  numberPanel->setObjectName(QStringLiteral("SSPanel2"));
  numberPanel->setFrameShape(QFrame::Panel);
  numberPanel->setFrameShadow(QFrame::Sunken);
  numberPanel->setAlignment(Qt::AlignCenter);
  numberPanel->setAutoFillBackground(true);
  numberPanel->setMinimumWidth(170);
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(number, 1);
  numberRow->addWidget(numberPanel);
  numberRow->addWidget(new QLabel(QStringLiteral("Version"), this));
  QLineEdit* version = box(11, QStringLiteral("CP_Version"));
  version->setToolTip(QStringLiteral("Version of software that generated this file."));
  version->setMaximumWidth(60);
  // The window writes the version itself: Tab goes from the job number on to the company.
  version->setFocusPolicy(Qt::ClickFocus);
  numberRow->addWidget(version);
  grid->addLayout(numberRow, row++, 1, 1, 2);

  grid->addWidget(label(QStringLiteral("Company:")), row, 0);
  companyList = new QComboBox(this);
  companyList->setObjectName(QStringLiteral("TDBCombo1"));
  companyList->setEditable(true);
  companyList->setInsertPolicy(QComboBox::NoInsert);
  companyList->setToolTip(QStringLiteral("Use drop down to select existing companies."));
  // The list itself has the focus and its keys (it hands them on to its text box directly).
  companyList->installEventFilter(this);
  grid->addWidget(companyList, row++, 1, 1, 2);

  for (const BoxSpec& b : kBoxes) {
    grid->addWidget(label(QString::fromLatin1(b.caption)), row, 0);
    QLineEdit* e = box(b.index, QString::fromLatin1(b.field));
    if (b.index == 9) {
      browseButton = new QPushButton(QStringLiteral("BROWSE"), this);
      browseButton->setObjectName(QStringLiteral("Command1"));
      grid->addWidget(e, row, 1);
      grid->addWidget(browseButton, row++, 2);
    } else {
      grid->addWidget(e, row++, 1, 1, 2);
    }
  }

  // The two billing addresses side by side, each under its coloured caption and button.
  auto* addresses = new QGridLayout;
  const QColor paleYellow(255, 255, 192), paleGreen(192, 255, 192);
  const char* tips[2] = {"Address used for billing purposes.",
                         "Directional Company address used for billing purposes."};
  const char* buttons[2] = {"EDIT Oil Company Address", "EDIT Directional Company Address"};
  for (int i = 0; i < 2; ++i) {
    auto* caption = new QLabel(QStringLiteral("Company Address"), this);
    caption->setObjectName(i == 0 ? QStringLiteral("lblAddr1") : QStringLiteral("lblAddr2"));
    caption->setAutoFillBackground(true);
    QPalette p = caption->palette();
    p.setColor(QPalette::Window, i == 0 ? paleYellow : paleGreen);
    caption->setPalette(p);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(i == 0 ? QStringLiteral("Addr1") : QStringLiteral("Addr2"));
    text->setTabChangesFocus(true);  // Tab goes on to the next box; an address has no use for a tab
    text->setFixedHeight(90);
    (i == 0 ? oilAddress : directionalAddress) = text;
    editAddressButtons[i] = new QPushButton(QString::fromLatin1(buttons[i]), this);
    editAddressButtons[i]->setObjectName(ControlArrayName(QStringLiteral("Command3"), i));
    editAddressButtons[i]->setToolTip(QString::fromLatin1(tips[i]));
    addresses->addWidget(caption, 0, i);
    addresses->addWidget(text, 1, i);
    addresses->addWidget(editAddressButtons[i], 2, i);
  }
  grid->addLayout(addresses, row++, 0, 1, 3);

  auto* buttonsRow = new QHBoxLayout;
  buttonsRow->addStretch();
  const char* captions[2] = {"&SAVE", "&CANCEL"};
  for (int i = 0; i < 2; ++i) {
    saveCancelButtons[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
    saveCancelButtons[i]->setObjectName(ControlArrayName(QStringLiteral("SSCommand1"), i));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press SAVE
    // or CANCEL.
    saveCancelButtons[i]->setAutoDefault(false);
    buttonsRow->addWidget(saveCancelButtons[i]);
  }
  grid->addLayout(buttonsRow, row++, 0, 1, 3);
  grid->setColumnMinimumWidth(1, 360);

  connect(number, &QLineEdit::textChanged, this, [this] { Text1_0_Change(); });
  connect(browseButton, &QPushButton::clicked, this, [this] { browseSurveyFile(); });
  for (int i = 0; i < 2; ++i)
    connect(editAddressButtons[i], &QPushButton::clicked, this, [this, i] { editAddress(i); });
  connect(saveCancelButtons[0], &QPushButton::clicked, this, [this] { saveJob(); });
  connect(saveCancelButtons[1], &QPushButton::clicked, this, [this] { cancel(); });
}

// Offers each company once, leaving out NULL ones. Adding the first item can put its name in the
// edit field; showRecord() later replaces it with the job's own company.
void JobRecordWindow::fillCompanies() {
  companyList->clear();
  if (!db_.isOpen()) return;
  try {
    QSqlQuery q = db::Exec(db_, QStringLiteral("SELECT DISTINCT [Company] FROM [tblJOB] ORDER BY [Company]"));
    while (q.next())
      if (!q.value(0).isNull()) companyList->addItem(q.value(0).toString());
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle());
  }
}

// Shows the record even when the query throws: load() has emptied it by then, so the controls go
// blank. Must run before the window is shown, since Form_Activate() tests for a loaded record.
void JobRecordWindow::setJob(const QString& jobId) {
  if (db_.isOpen()) {
    try {
      record_.load(db_, jobId);
    } catch (const db::DbError& e) {
      ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle());
    }
  }
  showRecord();
}

void JobRecordWindow::showRecord() {
  for (QLineEdit* e : boxes) {
    if (!e) continue;
    // Without the block, filling box 0 would run the number test, and a new job's own provisional
    // row would show as "NOT LEGAL JOB NUMBER" at once.
    const QSignalBlocker block(e);
    e->setText(record_.text(e->property("field").toString()));
  }
  companyList->setEditText(record_.text(QStringLiteral("Company")));
  oilAddress->setPlainText(record_.text(QStringLiteral("OILADDR")));
  directionalAddress->setPlainText(record_.text(QStringLiteral("DDAddr")));
}

// Gathers the text of the controls by column name. The same set of keys comes back each time, so
// two results can be compared with == to see whether anything was changed.
QVariantMap JobRecordWindow::shownValues() const {
  QVariantMap values;
  for (QLineEdit* e : boxes)
    if (e) values.insert(e->property("field").toString(), e->text());
  values.insert(QStringLiteral("Company"), companyList->currentText());
  values.insert(QStringLiteral("OILADDR"), oilAddress->toPlainText());
  values.insert(QStringLiteral("DDAddr"), directionalAddress->toPlainText());
  return values;
}

void JobRecordWindow::collect() {
  const QVariantMap values = shownValues();
  for (auto it = values.begin(); it != values.end(); ++it) record_.setValue(it.key(), it.value());
}

void JobRecordWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can get several show events. Activating again would replace the snapshot in shown_
  // and hide earlier typing from reject().
  if (!activated_) {
    activated_ = true;
    Form_Activate();
  }
}

void JobRecordWindow::Form_Activate() {
  if (!record_.isLoaded()) {
    platform::MsgBox(QStringLiteral("There is no job to edit"), platform::Buttons::OK, platform::Icon::Exclamation,
                     QStringLiteral("Nothing to Edit"), 1, this);
    return;
  }
  // The version is written before the snapshot, so that the new version number alone does not
  // count as a change when the window closes.
  boxes[11]->setText(RevisionText());
  shown_ = shownValues();
}

// Sets both pairs of palette roles because a line edit paints with Base and Text, a label with
// Window and WindowText. Null widgets are skipped, which the call during buildControls() needs.
void JobRecordWindow::setNumberColours(const QColor& background, const QColor& text) {
  for (QWidget* w : {static_cast<QWidget*>(boxes[0]), static_cast<QWidget*>(numberPanel)}) {
    if (!w) continue;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
  }
}

// Runs as the number is typed and colours the verdict: green when free, red when taken. It does
// not block a save; a number that clashes is refused by the database in saveJob().
void JobRecordWindow::Text1_0_Change() {
  if (!db_.isOpen()) return;
  JobNumberState state;
  try {
    state = TestJobNumber(db_, boxes[0]->text(), ADDMODE, session().context.CurrentJobID);
  } catch (const db::DbError&) {
    return;  // the test only informs
  }
  switch (state) {
    case JobNumberState::Untested: return;
    case JobNumberState::Cleared: numberPanel->clear(); return;
    case JobNumberState::Legal:
      numberPanel->setText(JobNumberCaption(state));
      setNumberColours(kGreen, Qt::black);
      return;
    case JobNumberState::NotLegal:
      numberPanel->setText(JobNumberCaption(state));
      setNumberColours(kRed, Qt::white);
      return;
  }
}

// Puts the version back whenever the number box is left, over anything typed there.
void JobRecordWindow::Text1_0_LostFocus() { boxes[11]->setText(RevisionText()); }

// Looks up the company in the address book and replaces the whole oil company address; a name the
// book does not have gives an empty address.
void JobRecordWindow::TDBCombo1_LostFocus() {
  if (!db_.isOpen()) return;
  try {
    oilAddress->setPlainText(FormatCompanyAddress(db_, companyList->currentText()));
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle());
  }
}

// Sees the line edits and the company list, where it was installed, but not the address boxes, so
// Enter still starts a new line in those. Returning true swallows the key; everything else goes on
// to QDialog.
bool JobRecordWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      focusNextChild();  // Enter moves on as Tab does
      return true;
    }
    const QString typed = key->text();
    if (typed.contains(u'\'') || typed.contains(u'"')) return true;  // quotes are never stored
  } else if (LeavesField(watched, event)) {
    if (watched == boxes[0]) Text1_0_LostFocus();
    else if (watched == companyList) TDBCombo1_LostFocus();
  }
  return QDialog::eventFilter(watched, event);
}

void JobRecordWindow::browseSurveyFile() {
  FileDialogRequest r;
  r.defaultExtension = QStringLiteral("SVY");
  r.title = QStringLiteral("Torvish Survey File to Associate");
  const QVariant current = record_.value(QStringLiteral("TorvishFile"));
  r.fileName = current.isNull() ? QStringLiteral("*.svy") : current.toString();
  r.initialFolder = QDir::rootPath() + QStringLiteral("torvish/");
  r.filter = QStringLiteral("Torvish Survey File|*.svy");
  r.filterIndex = 0;
  r.owner = this;
  if (!ShowOpenDialog(r)) return;  // cancelling ends silently
  boxes[9]->setText(r.fileName);
  record_.setValue(QStringLiteral("TorvishFile"), r.fileName);
  // The row's stored key, not the number in the box: until SAVE, the database knows this job only
  // by the stored one.
  const QString jobId = record_.originalJobId();
  if (!record_.isLoaded() || jobId.isEmpty()) {
    platform::MsgBox(QStringLiteral("Job number is not registered in the database"), platform::Buttons::OK,
                     platform::Icon::None, windowTitle(), 1, this);
    return;
  }
  QString error;
  // An empty error means the file reader has already told the user, so no second message appears.
  if (!AssociateSurveyFile(r.fileName, session().context.JobDatabasePath, jobId, &error) && !error.isEmpty())
    platform::MsgBox(error, platform::Buttons::OK, platform::Icon::Critical, windowTitle(), 1, this);
}

void JobRecordWindow::editAddress(int index) {
  if (!db_.isOpen()) return;
  // The oil company is named by the company list, the directional company by the settings file,
  // not by the job.
  const QString name = index == 0
                           ? companyList->currentText()
                           : ReadINI(kSettingsFile, QStringLiteral("Database"), QStringLiteral("Directional Company"));
  try {
    qint64 id = FindOrAddAddress(db_, name);
    if (showAddressBook) id = showAddressBook(id);
    // Read again after the book closes, to get edited text; if the row is gone, the box keeps its
    // address.
    const QVariantMap row = AddressRow(db_, id);
    if (!row.isEmpty()) {
      if (index == 0) {
        oilAddress->setPlainText(AddressText(row));
      } else {
        directionalAddress->setPlainText(AddressText(row));
        // Remembers the name as it now stands in the book, so that the next click finds the same
        // row.
        WriteINI(kSettingsFile, QStringLiteral("Database"), QStringLiteral("Directional Company"),
                 row.value(QStringLiteral("Name")).toString());
      }
    }
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle());
  }
}

// Works in a fixed order: controls into the record, completeness check, database, session, hook,
// close. A failure returns false and leaves the window open with the record still under its old
// key, so the user can correct and save again.
bool JobRecordWindow::saveJob() {
  collect();
  if (!record_.checkComplete()) {
    showRecord();
    platform::MsgBox(IncompleteJobMessage(), platform::Buttons::OK, platform::Icon::None, windowTitle(), 1, this);
    return false;
  }
  if (!record_.isLoaded() || !db_.isOpen()) return false;
  try {
    record_.save(db_);
  } catch (const db::DbError& e) {
    // Most often the number of another job: the user corrects it or cancels.
    const QString text = e.uniqueConstraint().endsWith(QLatin1String(".Job ID"), Qt::CaseInsensitive)
                             ? QStringLiteral(
                                   "The job number %1 is already taken by another job. Enter another "
                                   "number, or cancel.")
                                   .arg(record_.text(QStringLiteral("Job ID")))
                             : QStringLiteral("The job could not be saved: ") + e.message();
    platform::MsgBox(text, platform::Buttons::OK, platform::Icon::Exclamation, windowTitle(), 1, this);
    return false;
  }
  // Set before afterSave() runs, so the hook already sees the saved number as the current job.
  session().context.CurrentJobID = record_.text(QStringLiteral("Job ID"));
  cancelled_ = false;
  if (afterSave) afterSave();
  accept();
  return true;
}

void JobRecordWindow::reject() {
  // The close box, Escape and the program's exit: what was typed is saved or dropped as the
  // user says, never unasked.
  if (!record_.isLoaded() || shownValues() == shown_) {
    // With no change a new job is dropped too, since cancel() removes its provisional row.
    cancel();
    return;
  }
  AskToSaveOnClose(
      this, QStringLiteral("Save the changes to the job information?"), [this] { return saveJob(); },
      [this] { cancel(); });
}

// In add mode no save has succeeded when this runs, so originalJobId() is still the provisional
// number and the delete names just that row.
void JobRecordWindow::cancel() {
  cancelled_ = true;
  if (ADDMODE && record_.isLoaded() && db_.isOpen()) {
    try {
      DeleteJobRow(db_, record_.originalJobId());
    } catch (const db::DbError& e) {
      ShowDatabaseError(this, e, platform::Icon::Critical, windowTitle());
    }
  }
  // The base version is called by name; the override would come back to cancel() or ask to save.
  QDialog::reject();
}

}  // namespace kelvane::jobs

namespace kelvane::jobs {

bool OpenJobEditor(QWidget* owner, bool add, const std::function<qint64(qint64)>& showAddressBook) {
  Session& s = session();
  QSqlDatabase db;
  QString jobId = s.context.CurrentJobID;
  try {
    db = db::Open(s.context.JobDatabasePath);
    if (!add && !db::Scalar(db, QStringLiteral("SELECT 1 FROM [tblJOB] LIMIT 1")).isValid()) {
      platform::MsgBox(QStringLiteral("No Jobs to edit, use Add to create a new job"), platform::Buttons::OK,
                       platform::Icon::None, QString(), 1, owner);
      return false;
    }
    // The editor saves with an UPDATE, so a new job needs its row before the window opens;
    // cancel() takes it out again.
    if (add) jobId = AddProvisionalJob(db);
  } catch (const db::DbError& e) {
    ShowDatabaseError(owner, e, platform::Icon::Critical);
    return false;
  }
  JobRecordWindow editor(owner);
  editor.ADDMODE = add;
  editor.showAddressBook = showAddressBook;
  editor.setJob(jobId);
  // The verdict panel is for new numbers; while editing, only the box itself changes colour.
  editor.numberPanel->setVisible(add);
  editor.exec();
  if (editor.Cancelled()) return false;
  if (add) {
    try {
      // saveJob() has set CurrentJobID to the number finally chosen; jobId may still hold a
      // provisional one that has been replaced.
      AddFirstBHA(db, s.context.CurrentJobID);
      s.context.CurrentBHANumber = 1;
    } catch (const db::DbError& e) {
      // Rows of an earlier job with the same number may stand in the way; the job is kept.
      ShowDatabaseError(owner, e);
    }
    // A separate try, so the units are added even when the first BHA failed.
    try {
      // Its units are those of the system last used (or the oilfield ones), so that its
      // reports show units from the start, before the job window ever opens it.
      db::Transaction t(db);
      units::AddJobUnitSet(db, s.context.CurrentJobID,
                           ReadINI(kSettingsFile, QStringLiteral("BHA"), QStringLiteral("UnitSystem")));
      t.commit();
    } catch (const db::DbError& e) {
      ShowDatabaseError(owner, e);
    }
  }
  // True even after a failure above, because the job's row itself is stored.
  return true;
}

}  // namespace kelvane::jobs
