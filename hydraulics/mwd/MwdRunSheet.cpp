/*
 * Lets the user page through a job's MWD runs, edit them, and recompute the hours and pulser
 * figures that are derived from other data. All boxes are bound to the current row of one data
 * source, and almost every action begins by saving the pending edit through UpdateMWDDataset() and
 * stops if that fails. Functions that write to the database directly are followed by reload(),
 * which reads the rows again and returns to the same run. The run number in the session must
 * follow the shown run, because each activation of the window gathers the hours for that number.
 * The pulser figures use inputs left by the last gathering, so hours come first and the poppet
 * calculation second.
 */
#include "hydraulics/mwd/MwdRunSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "hydraulics/mwd/MWDReports.h"
#include "hydraulics/mwd/MudDataSheet.h"
#include "platform/Dialogs.h"
#include "ui/grid/FieldBinder.h"
#include "ui/openers/Openers.h"
#include "ui/window/KeyFilters.h"
#include "ui/window/Placement.h"

namespace kelvane::mwd {

using platform::MsgBox;
using units::Quantity;

namespace {

// The order by run number is what gives the first, previous, next and last buttons their meaning.
const QString kRunList = QStringLiteral("SELECT * FROM [tblBHAMWDRuns] WHERE [Job no ID] = ? ORDER BY [MWDRun#]");
const QString kPairTip = QStringLiteral("BHA# & MWDRun# together must be unique for this job");

// The serial lists: field, caption and the inventory tool type they offer.
struct SerialList {
  // The field is both the column the list is bound to and the name under which its control is
  // looked up.
  const char* field;
  const char* caption;
  const char* toolType;
};
// The two battery entries have no caption because build() places their lists in the battery frames
// instead of the serial column. They stand here so that FillComboboxes() offers them serials like
// the rest.
constexpr SerialList kSerialLists[] = {
    {"Remote Terminal", "Remote Terminal", "RTD"},
    {"Sensor_Serial_No", "Sensor Module", "Sensor Module"},
    {"ElectronicsSerNo", "Electronics Module", "Elec. Module"},
    {"Gamma Serial No", "Gamma Module", "Gamma Module"},
    {"Pulser Serial No", "Pulser", "Pulser or EM"},
    {"Power Supply Serial No", "Power Supply SN", "Power Supply"},
    {"UBHO Serial No", "UBHO S/N", "UBHO"},
    {"PosositySerNumber", "Porosity", "Porosity"},
    {"ResistivitySerno", "Resistivity", "Resistivity"},
    {"PressureSerNumber", "Pressure", "Pressure"},
    {"Battery Serial No1", nullptr, "Battery"},
    {"Battery Serial No2", nullptr, "Battery"},
};

// The caption beside a box: what a refusal of what was typed into the box names.
QLabel* Caption(const QString& text, QWidget* parent, QWidget* box) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(box);
  return label;
}

// An orifice or poppet size as typed into its list and kept as text: read whole, as its list
// reads it ("1,4" is 1.4, "1,125" 1.125: no size runs into the thousands); a text that is no
// number counts as an empty one, 0.
float TextNumber(const QString& text) { return static_cast<float>(StrictNumber(text, Thousands::Never).value_or(0.0)); }

}  // namespace

// The binder must exist before build() binds anything, and the lists before FillComboboxes() fills
// them. The signals are connected before the first refresh, so a reset it raises already loads the
// boxes.
MwdRunSheet::MwdRunSheet(QWidget* parent) : QDialog(parent), data1_(std::make_unique<data::DataSource>()) {
  setObjectName(QStringLiteral("frmMWDRun"));
  setWindowTitle(QStringLiteral("MWD Run Information Sheet"));
  data1_->setDatabasePath(session().context.JobDatabasePath);
  data1_->setRecordSource(kRunList, {session().context.CurrentJobID});
  binder_ = new grid::FieldBinder(data1_.get(), this);
  build();
  FillComboboxes();
  connect(data1_.get(), &data::DataSource::repositioned, this, [this] { binder_->load(); });
  connect(data1_.get(), &data::DataSource::rowsReset, this, [this] { binder_->load(); });
  data1_->refresh();
  CentreOnScreen(this);
}

MwdRunSheet::~MwdRunSheet() {
  // The sheet's edits end while its rows and boxes are still here: the box with the focus is
  // left now (the amp-hours reach the battery's inventory row), not in the dialog's own hiding
  // after the members have gone.
  hide();
}

// Makes a box bound to a field and registers it under the lower-case field name for control(). The
// picture is the format it is shown in. The numeric key filter goes only on boxes that can be
// typed in. The sheet is the parent at first; adding the box to a frame's layout moves it into
// that frame.
QLineEdit* MwdRunSheet::box(const QString& field, const QString& picture, bool readOnly, bool numeric) {
  auto* e = new QLineEdit(this);
  e->setObjectName(field);
  e->setReadOnly(readOnly);
  binder_->bind(e, field, picture);
  if (numeric && !readOnly) InstallKeyFilter(e, KeyFilterKind::Numeric);
  SelectAllOnFocus(e);
  controls_.insert(field.toLower(), e);
  return e;
}

// The list is editable, so its items are suggestions: a run may hold a value that is not among
// them.
QComboBox* MwdRunSheet::list(const QString& field, const QStringList& items) {
  auto* c = new QComboBox(this);
  c->setObjectName(field);
  c->setEditable(true);
  c->setMinimumWidth(150);
  c->addItems(items);
  binder_->bind(c, field);
  controls_.insert(field.toLower(), c);
  return c;
}

void MwdRunSheet::build() {
  auto* top = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  top->addLayout(columns);

  // Run, times and depths.
  auto* runFrame = new QGroupBox(this);
  auto* rg = new QGridLayout(runFrame);
  int r = 0;
  // Puts one or two boxes on the next row; the caption belongs to the first of them.
  auto addRow = [&](const QString& caption, QWidget* a, QWidget* b = nullptr) {
    rg->addWidget(Caption(caption, runFrame, a), r, 0);
    rg->addWidget(a, r, 1);
    if (b) rg->addWidget(b, r, 2);
    ++r;
  };
  // The two numbers identify the run, so they are shown but cannot be typed over here.
  QLineEdit* bha = box(QStringLiteral("BHA#"), {}, true);
  QLineEdit* runNo = box(QStringLiteral("MWDRun#"), {}, true);
  for (QLineEdit* e : {bha, runNo}) {
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    e->setToolTip(kPairTip);
  }
  addRow(QStringLiteral("BHA #"), bha);
  addRow(QStringLiteral("MWD Run #"), runNo);
  QLineEdit* dateIn = box(QStringLiteral("DateIn"), QStringLiteral("dd-MMM-yyyy"), true);
  QLineEdit* timeIn = box(QStringLiteral("TimeIn"), {}, true);
  QLineEdit* dateOut = box(QStringLiteral("DateOut"), QStringLiteral("dd-MMM-yyyy"), true);
  QLineEdit* timeOut = box(QStringLiteral("TimeOut"), {}, true);
  // These come from outside the sheet; being disabled as well as read-only, they are skipped by
  // the Tab key.
  for (QLineEdit* e : {dateIn, timeIn, dateOut, timeOut}) e->setEnabled(false);
  timeIn->setPlaceholderText(QStringLiteral("__:__"));
  timeOut->setPlaceholderText(QStringLiteral("__:__"));
  addRow(QStringLiteral("Date/Time In"), dateIn, timeIn);
  addRow(QStringLiteral("Date/Time Out"), dateOut, timeOut);
  addRow(QStringLiteral("Depth In/Out"), box(QStringLiteral("DepthIn"), {}, true),
         box(QStringLiteral("DepthOut"), {}, true));
  addRow(QStringLiteral("Total Drilled"), box(QStringLiteral("Delta Depth"), {}, true));
  QLineEdit* hours = box(QStringLiteral("Delta Time Hrs"), QStringLiteral("0.00"), true);
  hours->setToolTip(QStringLiteral("Total calculated Trip hours"));
  addRow(QStringLiteral("Total Hours"), hours);
  QLineEdit* circ = box(QStringLiteral("CircHrs"), QStringLiteral("#.00"), true);
  circ->setToolTip(QStringLiteral("Input value for circulation on MWD tools"));
  addRow(QStringLiteral("Hours Circ "), circ);
  rg->setRowStretch(r, 1);
  columns->addWidget(runFrame);

  // Tool serials.
  auto* serials = new QGroupBox(this);
  auto* sg = new QGridLayout(serials);
  int s = 0;
  for (const SerialList& l : kSerialLists) {
    // The battery lists are made further down, in their own frames.
    if (!l.caption) continue;
    QComboBox* serial = list(QString::fromLatin1(l.field), {});
    sg->addWidget(Caption(QString::fromLatin1(l.caption), serials, serial), s, 0);
    sg->addWidget(serial, s, 1);
    ++s;
  }
  columns->addWidget(serials);

  // Batteries, miscellaneous and pulser.
  auto* right = new QVBoxLayout;
  for (int b = 1; b <= 2; ++b) {
    auto* frame = new QGroupBox(QStringLiteral("Battery %1  In/Out").arg(b), this);
    auto* g = new QGridLayout(frame);
    const QString n = QString::number(b);
    // The name built here has to come out as "Battery Serial No1" or "Battery Serial No2", the
    // spelling in kSerialLists, or the list would stay empty.
    QComboBox* serial = list(QStringLiteral("Battery Serial No") + n, {});
    QLineEdit* loaded = box(QStringLiteral("Battery%1 Load Volts").arg(b));
    QLineEdit* unloaded = box(QStringLiteral("Battery%1 Unload Volts").arg(b));
    QLineEdit* amp = box(QStringLiteral("Battery%1 AmpHrs").arg(b));
    g->addWidget(Caption(QStringLiteral("SN"), frame, serial), 0, 0);
    g->addWidget(serial, 0, 1);
    g->addWidget(Caption(QStringLiteral("Voltage Loaded"), frame, loaded), 1, 0);
    g->addWidget(loaded, 1, 1);
    g->addWidget(Caption(QStringLiteral("Voltage Unloaded"), frame, unloaded), 2, 0);
    g->addWidget(unloaded, 2, 1);
    g->addWidget(Caption(QStringLiteral("Amp Hrs"), frame, amp), 3, 0);
    g->addWidget(amp, 3, 1);
    // editingFinished comes with Enter or when the box is left, so the inventory is not written at
    // each key. The battery number is captured by value because the loop goes on.
    connect(amp, &QLineEdit::editingFinished, this, [this, b] { write_records(b); });
    right->addWidget(frame);
  }
  auto* misc = new QGroupBox(QStringLiteral("MISCELLANEOUS"), this);
  auto* mg = new QGridLayout(misc);
  QComboBox* mode = list(QStringLiteral("Program Mode"),
                         {QStringLiteral("Survey"), QStringLiteral("Steering"), QStringLiteral("Survey w/Gamma"),
                          QStringLiteral("Steering w/Gamma"), QStringLiteral("LWD")});
  QComboBox* emitter = list(QStringLiteral("TypeEmitter"), {QStringLiteral("Mechanical"), QStringLiteral("EM")});
  QComboBox* sensor = list(QStringLiteral("TypeSensor"),
                           {QStringLiteral("Magnetic"), QStringLiteral("Gyro"), QStringLiteral("Magnetic + Gyro")});
  mg->addWidget(Caption(QStringLiteral("Program Mode"), misc, mode), 0, 0);
  mg->addWidget(mode, 0, 1);
  mg->addWidget(Caption(QStringLiteral("Transmitter Type"), misc, emitter), 1, 0);
  mg->addWidget(emitter, 1, 1);
  mg->addWidget(Caption(QStringLiteral("Sensor Type"), misc, sensor), 2, 0);
  mg->addWidget(sensor, 2, 1);
  right->addWidget(misc);

  poppetFrame_ = new QGroupBox(this);
  poppetFrame_->setObjectName(QStringLiteral("fraPoppet"));
  auto* pg = new QGridLayout(poppetFrame_);
  QComboBox* orifice = list(QStringLiteral("MainOrifce"), {"1.6", "1.5", "1.4", "1.35", "1.28", "1.23", "1.20"});
  QComboBox* poppet = list(QStringLiteral("PoppetTip"), {"1.167", "1.122", "1.086", "1.040"});
  // Sizes other than the listed ones may be typed, and are kept as typed once they read as a
  // size: no entry of the list completes them ("1.2" is not 1.28).
  for (QComboBox* size : {orifice, poppet}) {
    InstallKeyFilter(size, KeyFilterKind::NumericSize);
    size->setCompleter(nullptr);
  }
  // Both figures are computed by showPoppet() and shown as whole numbers.
  QLineEdit* drop = box(QStringLiteral("MWDPressureDrop"), QStringLiteral("#"), true);
  QLineEdit* pulse = box(QStringLiteral("PulseSize"), QStringLiteral("#"), true);
  pg->addWidget(Caption(QStringLiteral("Orifice ID"), poppetFrame_, orifice), 0, 0);
  pg->addWidget(orifice, 0, 1);
  pg->addWidget(Caption(QStringLiteral("Poppet OD"), poppetFrame_, poppet), 1, 0);
  pg->addWidget(poppet, 1, 1);
  pg->addWidget(Caption(QStringLiteral("Pressure Drop"), poppetFrame_, drop), 2, 0);
  pg->addWidget(drop, 2, 1);
  pg->addWidget(Caption(QStringLiteral("Pulse Size"), poppetFrame_, pulse), 3, 0);
  pg->addWidget(pulse, 3, 1);
  // Captures the two lists as pointers by value, since it runs long after build() has returned.
  // Both sizes are read every time, whichever of them changed.
  auto poppetChanged = [this, orifice, poppet] {
    showPoppet(TextNumber(orifice->currentText()), TextNumber(poppet->currentText()));
  };
  connect(orifice, &QComboBox::textActivated, this, poppetChanged);
  connect(poppet, &QComboBox::textActivated, this, poppetChanged);
  // A size typed goes into the run as it is typed, once it reads as one, so that the figures
  // worked out from it (which the run keeps beside it) never bring back the list's old text; a
  // text that does not read as a size yet waits for the list to be left, where it is checked.
  for (QComboBox* size : {orifice, poppet})
    connect(size->lineEdit(), &QLineEdit::textEdited, this, [this, size, poppetChanged](const QString& text) {
      // An emptied list passes this test on purpose: clearing the size is a complete change and
      // goes into the run.
      if (!text.trimmed().isEmpty() && !StrictNumber(text, Thousands::Never)) return;
      if (binder_->store(size)) poppetChanged();
    });
  right->addWidget(poppetFrame_);
  right->addStretch(1);
  columns->addLayout(right);

  // Failure.
  auto* failure = new QGroupBox(this);
  auto* fg = new QGridLayout(failure);
  // box() and list() make no check boxes, so this one is bound and registered by hand under the
  // same lower-case rule.
  auto* failed = new QCheckBox(QStringLiteral("Failure"), failure);
  failed->setObjectName(QStringLiteral("Failure"));
  binder_->bind(failed, QStringLiteral("Failure"));
  controls_.insert(QStringLiteral("failure"), failed);
  fg->addWidget(failed, 0, 0);
  QLineEdit* item = box(QStringLiteral("ItemFailed"));
  QLineEdit* lost = box(QStringLiteral("Lost Time (Hours)"), {}, false, true);
  QComboBox* where =
      list(QStringLiteral("Location Failed"), {"On Surface", "Shallow Test", "Going in Hole", "On Bottom", "N/A"});
  QComboBox* how = list(QStringLiteral("Failure Mode"), {"Decoding Problems", "No Pulses - Flatlined", "Erratic Pulses",
                                                         "Bad Data Transmitted", "Other", "N/A"});
  fg->addWidget(Caption(QStringLiteral("Component Failed"), failure, item), 0, 1);
  fg->addWidget(item, 0, 2);
  fg->addWidget(Caption(QStringLiteral("Lost Time"), failure, lost), 0, 3);
  fg->addWidget(lost, 0, 4);
  fg->addWidget(Caption(QStringLiteral("Where Failed"), failure, where), 1, 1);
  fg->addWidget(where, 1, 2);
  fg->addWidget(Caption(QStringLiteral("Type Failure"), failure, how), 1, 3);
  fg->addWidget(how, 1, 4);
  top->addWidget(failure);

  // Comments and failure notes.
  notes_ = new QTabWidget(this);
  // Does for a text area what box() does for a line.
  auto memo = [this](const QString& field) {
    auto* t = new QPlainTextEdit(this);
    t->setObjectName(field);
    t->setTabChangesFocus(true);  // Tab goes on to the next control; a note has no use for a tab
    binder_->bind(t, field);
    controls_.insert(field.toLower(), t);
    return t;
  };
  notes_->addTab(memo(QStringLiteral("Comment")), QStringLiteral("Run Comments"));
  auto* failureNotes = new QTabWidget(this);
  failureNotes->addTab(memo(QStringLiteral("HowitFailed")), QStringLiteral("How it Failed"));
  failureNotes->addTab(memo(QStringLiteral("SolutionsTried")), QStringLiteral("Solutions Tried"));
  failureNotes->addTab(memo(QStringLiteral("OperatorComments")), QStringLiteral("Operator Comments"));
  failureNotes->addTab(memo(QStringLiteral("ShipEvalutation")), QStringLiteral(" Shop Evalutation"));
  failureNotes->addTab(memo(QStringLiteral("RepairAction")), QStringLiteral("Repair Action"));
  notes_->addTab(failureNotes, QStringLiteral("Failure Notes"));
  notes_->setMaximumHeight(160);
  top->addWidget(notes_);

  // Navigator and buttons.
  auto* nav = new QHBoxLayout;
  // Each button carries the member function it calls, so a new one needs only a row in this table.
  const struct {
    const char* text;
    const char* name;
    void (MwdRunSheet::*slot)();
  } navs[] = {{"|<", "navFirst", &MwdRunSheet::moveFirst},
              {"<", "navPrevious", &MwdRunSheet::movePrevious},
              {">", "navNext", &MwdRunSheet::moveNext},
              {">|", "navLast", &MwdRunSheet::moveLast},
              {"Delete", "navDelete", &MwdRunSheet::deleteRun}};
  for (const auto& n : navs) {
    auto* b = new QPushButton(QString::fromLatin1(n.text), this);
    b->setObjectName(QString::fromLatin1(n.name));
    connect(b, &QPushButton::clicked, this, n.slot);
    nav->addWidget(b);
  }
  nav->addStretch(1);
  top->addLayout(nav);

  auto* buttons = new QHBoxLayout;
  // The index, not the position, identifies a button: it is its place in buttons_, part of its
  // object name, and the number ShowReport() receives. The table is in display order, which is why
  // 7 stands between 3 and 5. No command uses 4.
  const struct {
    int index;
    const char* caption;
    const char* tip;
  } commands[] = {{0, "OK", nullptr},
                  {1, "Get Hours", "Calculate the hours and footage for this MWD Run from the Activity Log"},
                  {2, "Update", nullptr},
                  {3, "Copy", "Copy this data into the clipboard"},
                  {7, "Paste", "Paste select clipboard data into this BHA Run."},
                  {5, "Failure Report", nullptr},
                  {6, "Run Report", nullptr},
                  {8, "Utilization Report", nullptr},
                  {9, "Inventory Report", nullptr},
                  {10, "Battery Report", nullptr}};
  for (const auto& c : commands) {
    auto* b = new QPushButton(QString::fromLatin1(c.caption), this);
    b->setObjectName(QStringLiteral("Command1_%1").arg(c.index));
    if (c.tip) b->setToolTip(QString::fromLatin1(c.tip));
    buttons_[static_cast<std::size_t>(c.index)] = b;
    buttons->addWidget(b);
  }
  // There is nothing to paste until Copy() has filled the buffer.
  buttons_[7]->setEnabled(false);
  connect(buttons_[0], &QPushButton::clicked, this, &MwdRunSheet::OK);
  connect(buttons_[1], &QPushButton::clicked, this, [this] { UpdateHours(shownRun()); });
  connect(buttons_[2], &QPushButton::clicked, this, &MwdRunSheet::UpdateMWDDataset);
  connect(buttons_[3], &QPushButton::clicked, this, &MwdRunSheet::Copy);
  connect(buttons_[7], &QPushButton::clicked, this, &MwdRunSheet::Paste);
  // The index is captured by value, so each report button passes on its own number.
  for (int i : {5, 6, 8, 9, 10})
    connect(buttons_[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { ShowReport(i); });
  top->addLayout(buttons);
}

// An index outside the array gives null instead of reading past its end.
QPushButton* MwdRunSheet::button(int index) const {
  return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

// Gives 0 when no row is current, for example after the last run was deleted.
int MwdRunSheet::shownRun() const {
  return data1_->hasCurrent() ? static_cast<int>(Val(data1_->value(QStringLiteral("MWDRun#")))) : 0;
}

// Copies the current row into a map by field name, so a report keeps these values whatever happens
// to the row afterwards. A row being added counts as well; with neither, the map is empty.
QVariantMap MwdRunSheet::snapshot() const {
  QVariantMap row;
  if (!data1_->hasCurrent() && data1_->editMode() != data::EditMode::Add) return row;
  for (int i = 0; i < data1_->fieldCount(); ++i) row.insert(data1_->fields()[i].name, data1_->value(i));
  return row;
}

// Offers in each list the serials on site for its tool type.
void MwdRunSheet::FillComboboxes() {
  const QSqlDatabase db = data1_->database();
  const QString job = session().context.CurrentJobID;
  for (const SerialList& l : kSerialLists) {
    auto* c = qobject_cast<QComboBox*>(control(QString::fromLatin1(l.field)));
    if (!c) continue;
    // Clearing an editable list also clears its text, so the shown serial is kept and put back. It
    // may belong to a tool that is no longer on site and so is not among the new items.
    const QString shown = c->currentText();
    c->clear();
    try {
      c->addItems(OnSiteSerials(db, job, QString::fromLatin1(l.toolType)));
    } catch (const db::DbError& e) {
      db::ShowError(e);
      return;
    }
    c->setEditText(shown);
  }
}

// The refresh loses the position, so the run number is taken first and looked up again afterwards.
// Unsaved edits must be stored before this is called, as the rows are read anew.
void MwdRunSheet::reload() {
  const int run = shownRun();
  data1_->setRecordSource(kRunList, {session().context.CurrentJobID});
  data1_->refresh();
  data1_->findFirst(data::Cursor::FieldEquals(QStringLiteral("MWDRun#"), run));
  binder_->load();
}

// Makes sure the run has a row and moves to it. The function returns the run and BHA numbers
// actually used, and these, not the arguments, decide what is found and shown: a run of 0 asks for
// a new one. False means the database refused and has been reported.
bool MwdRunSheet::AddMWDRecord(int run, int bha) {
  Session& s = session();
  RunPosition pos;
  try {
    // The namespace is spelled out because the member of the same name hides the free function.
    pos = mwd::AddMWDRecord(data1_->database(), s.context.CurrentJobID, run, bha, s.context.CurrentBHANumber);
  } catch (const db::DbError& e) {
    db::ShowError(e);
    return false;
  }
  data1_->setRecordSource(kRunList, {s.context.CurrentJobID});
  data1_->refresh();
  data1_->findFirst(data::Cursor::FieldEquals(QStringLiteral("MWDRun#"), pos.run));
  // The BHA box is bound to the row: what it shows is what the row keeps.
  if (Val(data1_->value(QStringLiteral("BHA#"))) != pos.bha) data1_->setValue(QStringLiteral("BHA#"), pos.bha);
  binder_->load();
  return true;
}

// Gathers the hours and figures of a run from the activity and stores them with the run. Pending
// edits are saved first because the closing reload() reads the rows again. With announce false, a
// run that has no activity is passed over without a message, which is what the repeated calls on
// activation need; database errors are shown either way.
void MwdRunSheet::UpdateHours(int run, bool announce) {
  Session& s = session();
  if (!UpdateMWDDataset()) return;
  std::optional<RunHours> hours;
  try {
    hours = GatherRunHours(data1_->database(), s.context.CurrentJobID, run);
  } catch (const db::DbError& e) {
    db::ShowError(e);
    return;
  }
  if (!hours) {
    if (announce)
      MsgBox(QStringLiteral("This MWD Run has not been entered in the activity, yet.  You must first create it by "
                            "entering it there"),
             platform::Buttons::OK, platform::Icon::Information);
    return;
  }
  // The values are given by position as depth, flow rate and mud weight. showPoppet() reads them
  // from here, so a poppet calculation made before this point would work with older inputs.
  pulserInputs() = {hours->poppetDepth, hours->poppetFlowRate, hours->poppetMudWeight};
  RunStats = hours->stats;
  try {
    StoreRunHours(data1_->database(), s.context.CurrentJobID, run, *hours);
  } catch (const db::DbError& e) {
    db::ShowError(e);
    return;
  }
  // StoreRunHours() wrote to the database past the bound rows, so they have to be read again to
  // show the result.
  reload();
}

// The gate in front of every action that leaves, reads or replaces the row. It stores the box that
// still has the focus, then saves the row if an edit is pending. True also means there was nothing
// to save; false means the save was refused and reported, and the caller must not go on.
bool MwdRunSheet::UpdateMWDDataset() {
  if (QWidget* f = focusWidget()) binder_->store(f);
  if (data1_->editMode() == data::EditMode::None) return true;
  if (data1_->update()) return true;
  MsgBox(data1_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation);
  return false;
}

// Works out the pressure drop and pulse size for the two sizes and puts the inputs used into the
// frame's title. The title is set even when no run is current; the figures need a row to go into.
void MwdRunSheet::showPoppet(float orificeId, float poppetOd) {
  const units::UnitSet& u = units::UnitSets()[1];
  const PulserInputs& p = pulserInputs();
  const PulserValues v = mwd::CalculatePoppet(orificeId, poppetOd, p.flowRate, p.mudWeight, p.depth, u);
  poppetFrame_->setTitle(QStringLiteral("P-Drop @") + NumberText(p.depth) + QLatin1Char(' ') +
                         u.UnitLabel(Quantity::LENGTH) + QStringLiteral(",Wt:") + NumberText(p.mudWeight) +
                         QLatin1Char(' ') + u.UnitLabel(Quantity::DENSITY) + QStringLiteral(",Flow:") +
                         NumberText(p.flowRate) + QLatin1Char(' ') + u.UnitLabel(Quantity::FLOWRATE));
  if (!data1_->hasCurrent()) return;
  // Shown (and so stored) as whole numbers, a zero as nothing.
  const QString drop = Format(v.pressureDrop, QStringLiteral("#"));
  const QString pulse = Format(v.pulseSize, QStringLiteral("#"));
  // The rounded text is compared with the row first, so an unchanged figure starts no edit. A drop
  // of 152.4 becomes "152", and a row that already holds 152 is left alone. This matters because
  // every activation of the window comes through here.
  if (data1_->value(QStringLiteral("MWDPressureDrop")).toString() != drop)
    data1_->setValue(QStringLiteral("MWDPressureDrop"), drop);
  if (data1_->value(QStringLiteral("PulseSize")).toString() != pulse)
    data1_->setValue(QStringLiteral("PulseSize"), pulse);
  // Shows the new figures, but also rewrites every other bound box from the row, so a size just
  // typed must be stored before this function is called.
  binder_->load();
}

// Takes the sizes from the row, not from the lists, for use after the row was loaded or changed in
// code.
void MwdRunSheet::CalculatePoppet() {
  showPoppet(TextNumber(data1_->value(QStringLiteral("MainOrifce")).toString()),
             TextNumber(data1_->value(QStringLiteral("PoppetTip")).toString()));
}

QString MwdRunSheet::pulserCaption() const { return poppetFrame_->title(); }

// Copies the amp-hours typed for battery 1 or 2 to that battery's inventory row, found by the
// serial number in the list beside it. Without a serial there is no row to look for, and nothing
// happens.
void MwdRunSheet::write_records(int battery) {
  auto* sn = qobject_cast<QComboBox*>(control(QStringLiteral("Battery Serial No%1").arg(battery)));
  auto* amp = qobject_cast<QLineEdit*>(control(QStringLiteral("Battery%1 AmpHrs").arg(battery)));
  if (!sn || !amp || sn->currentText().isEmpty()) return;
  // The amp-hours as the box reads them ("6,5" is 6.5); a text that is no number is refused
  // by the box and goes nowhere.
  const std::optional<QVariant> hours = EnteredNumber(amp->text());
  if (!hours) return;
  // An emptied box clears the inventory value: it gives an empty text, not 0.
  const QString ampHours = hours->isNull() ? QString() : NumberText(hours->toDouble());
  bool written = false;
  try {
    written = WriteBatteryAmpHours(data1_->database(), session().context.CurrentJobID, sn->currentText(), ampHours);
  } catch (const db::DbError& e) {
    db::ShowError(e);
    return;
  }
  // No inventory row was changed, so there is nothing to refresh or announce.
  if (!written) return;
  // The job window's inventory page shows the new amp-hours.
  if (data::DataSource* inventory = data::DataSource::Find(QStringLiteral("Form1.Data2(7)"))) inventory->requery();
  MsgBox(QStringLiteral("Inventory Updated"));
}

void MwdRunSheet::Copy() {
  // CopyRun() reads the run from the database, so what is on the screen has to be saved there
  // first.
  if (!UpdateMWDDataset()) return;
  try {
    RunCopyBuffer = CopyRun(data1_->database(), session().context.CurrentJobID, shownRun());
  } catch (const db::DbError& e) {
    db::ShowError(e);
    return;
  }
  // An empty copy leaves Paste disabled.
  buttons_[7]->setEnabled(!RunCopyBuffer.isEmpty());
}

void MwdRunSheet::Paste() {
  // One copy allows one paste: the button goes off at once, whatever the outcome, and only another
  // Copy() turns it on again.
  buttons_[7]->setEnabled(false);
  if (!UpdateMWDDataset()) return;
  try {
    PasteRun(data1_->database(), session().context.CurrentJobID, shownRun(), RunCopyBuffer);
  } catch (const db::DbError& e) {
    db::ShowError(e);
    return;
  }
  // PasteRun() wrote to the database directly, so the rows are read again to show the pasted
  // values.
  reload();
}

// A refused save keeps the sheet open, with the message shown and the edit still in the boxes.
void MwdRunSheet::OK() {
  if (!UpdateMWDDataset()) return;
  hide();
  done(QDialog::Accepted);
}

// Escape arrives here too, so it saves like OK and does not discard the edit; only the dialog's
// result differs.
void MwdRunSheet::reject() {
  if (!UpdateMWDDataset()) return;
  QDialog::reject();
}

// Called at the end of each move. The session has to follow the shown run because event() gathers
// hours for the session's number; without this, the next activation would work on the run shown
// earlier.
void MwdRunSheet::afterMove() {
  session().context.CurrentMWDRun = static_cast<qint16>(shownRun());
  binder_->load();
}

// In all four moves the position changes only if the pending edit could be saved.
void MwdRunSheet::moveFirst() {
  if (UpdateMWDDataset()) data1_->moveFirst();
  afterMove();
}
void MwdRunSheet::movePrevious() {
  // When there is no earlier row the first one is taken, so the sheet does not come to rest before
  // the beginning.
  if (UpdateMWDDataset() && !data1_->movePrevious()) data1_->moveFirst();
  if (data1_->bof()) data1_->moveFirst();
  afterMove();
}
void MwdRunSheet::moveNext() {
  if (UpdateMWDDataset()) data1_->moveNext();
  // Moving on from the last run would leave no current row, so the position steps back to the last
  // one.
  if (data1_->eof()) data1_->moveLast();
  afterMove();
}
void MwdRunSheet::moveLast() {
  if (UpdateMWDDataset()) data1_->moveLast();
  afterMove();
}
void MwdRunSheet::deleteRun() {
  if (!data1_->hasCurrent()) return;
  // The edit is dropped, not saved: the row is about to go, and a value that fails to save should
  // not prevent its removal.
  if (data1_->editMode() != data::EditMode::None) data1_->cancelUpdate();
  if (!data1_->remove()) MsgBox(data1_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation);
  // The sheet then stands on the highest run number left; if none is left, afterMove() sets the
  // session's run to 0.
  data1_->moveLast();
  afterMove();
}

void MwdRunSheet::ShowReport(int button) {
  if (!UpdateMWDDataset()) return;
  const QString job = session().context.CurrentJobID;
  // These three reports need the usage data, which is built again each time so that it includes
  // the edit just saved. Reports 5 and 6 go without it. If the building fails, no report opens.
  if (button == 8 || button == 9 || button == 10) {
    try {
      BuildMWDUsage(data1_->database(), job);
    } catch (const db::DbError& e) {
      db::ShowError(e);
      return;
    }
  }
  ShowMWDReport(this, button, snapshot());
}

// The base class handles the event first; its answer is returned whatever the refresh does.
bool MwdRunSheet::event(QEvent* e) {
  const bool handled = QDialog::event(e);
  // A message box opened during the refresh can activate this window again when it closes. The
  // flag keeps that from starting a second gathering inside the first.
  if (e->type() == QEvent::WindowActivate && !activating_) {
    // Every activation (also after a report preview) gathers the run again, quietly.
    activating_ = true;
    UpdateHours(session().context.CurrentMWDRun, false);
    // Follows UpdateHours() because it needs the depth, flow rate and mud weight gathered there.
    CalculatePoppet();
    activating_ = false;
  }
  return handled;
}

// Sets the session before creating the sheet, because the sheet's constructor already reads the
// job's path and number from it. If the run's row cannot be found or made, the function returns
// without showing anything.
void ShowMWDRunSheet(QWidget* parent, const QString& jobId, int bha, int run) {
  Session& s = session();
  s.context.CurrentJobID = jobId;
  s.context.CurrentBHANumber = static_cast<qint16>(bha);
  s.context.CurrentMWDRun = static_cast<qint16>(run);
  MwdRunSheet sheet(parent);
  if (!sheet.AddMWDRecord(run, bha)) return;
  // A new run (MWD # 0) is the one now shown.
  s.context.CurrentMWDRun = static_cast<qint16>(sheet.shownRun());
  // This first gathering announces a run that is missing from the activity; those on activation
  // stay quiet.
  sheet.UpdateHours(sheet.shownRun(), true);
  sheet.CalculatePoppet();
  sheet.exec();
}

// Puts both open functions into the shared openers, through which a caller can open the sheets
// without including their headers. It has to run before the first such call.
void RegisterOpeners() {
  openers::mwdRunSheet.set(ShowMWDRunSheet);
  openers::mudDataSheet.set(ShowMudDataSheet);
}

}  // namespace kelvane::mwd
