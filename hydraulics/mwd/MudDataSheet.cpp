/*
 * Shows one activity row as four groups of labelled boxes and writes the boxes back when the user
 * updates. One table of captions and column names drives both the building of the boxes and the
 * saving, so the two cannot drift apart. The sheet reads its own copy of the row through a data
 * source and a binder, but saves into the caller's activity rows when it was given some and into
 * its own copy otherwise. Typing in a depth or pump pressure box recomputes the figures that
 * depend on it. Leaving by any way other than a successful update goes through one question about
 * unsaved changes.
 */
#include "hydraulics/mwd/MudDataSheet.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "ui/grid/FieldBinder.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/KeyFilters.h"
#include "ui/window/OpenerFocus.h"
#include "ui/window/Placement.h"

namespace kelvane::mwd {

using platform::MsgBox;

namespace {

// One box: the caption beside it, the column it is bound to and also found by, and whether it only
// shows a computed value.
struct MudField {
  const char* caption;
  const char* field;
  bool readOnly;
};
struct MudGroup {
  const char* title;
  std::vector<MudField> fields;
};

// The column names are the database's own spelling and need not resemble the caption: "SPP On
// Bottom" is kept in "Analine Pt". Correcting a name here would cut the box off from its column,
// since Update passes over names the rows do not have. The order of the groups matters as well,
// because build() places the fourth one by its index.
const std::vector<MudGroup>& Groups() {
  static const std::vector<MudGroup> groups = {
      {"Drilling Parameters",
       {{"Start Depth:", "Start Depth", false},
        {"End Depth:", "End Depth", false},
        {"WOB:", "WOB", false},
        {"ROP:", "ROP", true},
        {"RPM:", "RPM", false},
        {"Surface Torque:", "Surface Torque", false},
        {"Slack OFF Wt.", "SLACK OFF WT", false},
        {"Pick UP Wt.", "PICK UP WT", false},
        {"Rotary Above Bottom Wt.", "RAB WT", false},
        {"Flow Rate", "FLOWRATE", false},
        {"SPM", "SPM", false},
        {"SPP On Bottom", "Analine Pt", false},
        {"SPP Off Bottom", "CP_SPPOff", false},
        {"Pressure Differential", "CP_DeltaPress", true},
        {"Max Motor Differential", "CP_DeltaMax", false}}},
      {"Mud Properties",
       {{"Mud Type", "Mud Type", false},
        {"Mud Weight", "Mud Wt", false},
        {"Plastic Viscosity (PV)", "Plastic Viscosity", false},
        {"Yield Pt (YP)", "Yield Point", false},
        {"Solids", "Solid", false},
        {"Sand", "Sand", false},
        {"Chlorides", "Clorides", false},
        {"Flow Temperature", "Flow Temperature", false},
        {"Bottom Hole Temp.", "Bottom Hole Temperature", false},
        {"Mud Plugs and Additives", "Mud Additive Comment", false},
        {"pH", "PH", false},
        {"Viscosity", "Viscosity", false},
        {"GAS", "GAS", false},
        {"Water Loss", "Fluid Loss", false},
        {"% OIL", "OilPercent", false}}},
      {"Motor Properties",
       {{"DLS Drilled by Motor", "CP_DLSMot", false}, {"DLS Drillout after Slide", "CP_DLSOut", false}}},
      {"Survey Data",
       {{"Survey MD", "CP_SurvMD", false},
        {"Azimuth @ End Depth", "Azimuth", false},
        {"Inclination @ End Depth", "Inc", false},
        {"TFO", "TFO", false},
        {"DLS @ End Depth", "DLS", false},
        {"Formation", "CP_Formation", false}}},
  };
  return groups;
}

// box() gives null for a name that has no box; that reads as an empty text here.
QString BoxText(const QLineEdit* e) { return e ? e->text() : QString(); }

// A box's number as the row reads it ("1174,3" is 1174.3); the leading number of a text that
// is being typed and is no number yet.
double BoxNumber(const QString& text) { return TypedNumber(text).value_or(0.0); }
// A box's number written out for CalcROP, which reads the leading number of a text.
QString BoxNumberText(const QString& text) {
  // A text that is not a complete number goes on unchanged, leaving CalcROP to take what leads it.
  const std::optional<double> v = StrictNumber(text);
  return v ? NumberText(*v) : text;
}

const QString kRopFormat = QStringLiteral("#.00");

}  // namespace

// The off-bottom pressure is the first argument but is the one subtracted: "1200" and "1500" give
// "300". The result is negative when the pressure on bottom is the lower one.
QString CalcPressDiff(const QString& offBottom, const QString& onBottom) {
  return Format(BoxNumber(onBottom) - BoxNumber(offBottom), QStringLiteral("#"));
}

// End Depth and ROP are left out because they belong to the new row's own drilling. The names
// differ in case from those of the boxes ("SOLID", "Solid"), so whatever uses this list has to
// compare without regard to case.
const QStringList& MudCopyFields() {
  static const QStringList fields = {"Code",
                                     "Start Depth",
                                     "WOB",
                                     "RPM",
                                     "TFO",
                                     "Surface Torque",
                                     "Mud Type",
                                     "SAND",
                                     "Bottom Hole TEmperature",
                                     "Analine Pt",
                                     "Flow Temperature",
                                     "Yield Point",
                                     "SOLID",
                                     "Fluid Loss",
                                     "OilPercent",
                                     "Plastic Viscosity",
                                     "Mud Additive Comment",
                                     "Clorides",
                                     "BHA#",
                                     "MUD WT",
                                     "DLS",
                                     "AZIMUTH",
                                     "INC",
                                     "SLACK OFF WT",
                                     "PICK UP WT",
                                     "RAB WT",
                                     "Viscosity",
                                     "GAS",
                                     "FLOWRATE",
                                     "SPM",
                                     "PH",
                                     "CP_SPPOFF",
                                     "CP_SURVMD",
                                     "CP_DLSMot",
                                     "CP_DLSout",
                                     "CP_Formation",
                                     "CP_DeltaMax",
                                     "CP_DeltaPress"};
  return fields;
}

// The steps depend on each other: build() binds the boxes and needs the binder, TranslateForm
// needs the finished captions, and load() fills boxes that must exist by then.
MudDataSheet::MudDataSheet(data::DataSource* activity, const QString& fromTime, const QString& endTime,
                           const QVariantMap& previous, QWidget* parent)
    : QDialog(parent),
      activity_(activity),
      fromTime_(fromTime),
      endTime_(endTime),
      previous_(previous),
      rows_(std::make_unique<data::DataSource>()) {
  setObjectName(QStringLiteral("frmtblMuddateitems"));
  setWindowTitle(QStringLiteral("Mud Data"));
  binder_ = new grid::FieldBinder(rows_.get(), this);
  build();
  TranslateForm(this);
  load();
  CentreOnScreen(this);
}

MudDataSheet::~MudDataSheet() = default;

void MudDataSheet::build() {
  auto* top = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  top->addLayout(columns);
  QVBoxLayout* column = nullptr;
  int g = 0;
  for (const MudGroup& group : Groups()) {
    // The fourth group gets no column of its own and goes below the third, so four groups stand in
    // three columns.
    if (g != 3) {
      column = new QVBoxLayout;
      columns->addLayout(column);
    }
    auto* frame = new QGroupBox(QString::fromLatin1(group.title), this);
    auto* grid = new QGridLayout(frame);
    int r = 0;
    for (const MudField& f : group.fields) {
      const QString field = QString::fromLatin1(f.field);
      auto* caption = new QLabel(QString::fromLatin1(f.caption), frame);
      grid->addWidget(caption, r, 0);
      auto* e = new QLineEdit(frame);
      caption->setBuddy(e);  // what a refusal of the box names
      e->setObjectName(QStringLiteral("txtFields_") + field);
      e->setReadOnly(f.readOnly);
      const bool rop = field == QLatin1String("ROP");
      if (rop) e->setEnabled(false);
      // The rate is computed and stored at a single's precision: shown again from the row
      // (after an edit of another box), it keeps the format it is computed into.
      binder_->bind(e, field, rop ? kRopFormat : QString());
      SelectAllOnFocus(e);
      // Keys are in lower case and box() lowers what it is asked for, so a box is found whatever
      // the case of its name.
      boxes_.insert(field.toLower(), e);
      grid->addWidget(e, r, 1);
      // textEdited comes only from the user's typing, not from setText, so filling or recomputing
      // boxes in code does not count as a change.
      connect(e, &QLineEdit::textEdited, this, [this] { changed_ = true; });
      ++r;
    }
    column->addWidget(frame);
    ++g;
  }
  column->addStretch(1);
  auto* intervals = new QGridLayout;
  intervals->addWidget(new QLabel(QStringLiteral("Depth Interval"), this), 0, 0);
  depthInterval_ = new QLabel(this);
  depthInterval_->setObjectName(QStringLiteral("lblDepthInterval"));
  intervals->addWidget(depthInterval_, 0, 1);
  intervals->addWidget(new QLabel(QStringLiteral("Time Interval"), this), 1, 0);
  timeInterval_ = new QLabel(this);
  timeInterval_->setObjectName(QStringLiteral("lblTimeInterval"));
  intervals->addWidget(timeInterval_, 1, 1);
  column->addLayout(intervals);

  // For the same reason a depth set in code triggers nothing here; load() and CopyPrevious() call
  // Recalculate() themselves.
  for (const char* depth : {"Start Depth", "End Depth"})
    connect(box(QString::fromLatin1(depth)), &QLineEdit::textEdited, this, &MudDataSheet::Recalculate);
  // Either pressure box refreshes the difference, always from the current text of both.
  for (const char* spp : {"Analine Pt", "CP_SPPOff"})
    connect(box(QString::fromLatin1(spp)), &QLineEdit::textEdited, this, [this] {
      box(QStringLiteral("CP_DeltaPress"))
          ->setText(
              CalcPressDiff(BoxText(box(QStringLiteral("CP_SPPOff"))), BoxText(box(QStringLiteral("Analine Pt")))));
    });

  auto* buttons = new QHBoxLayout;
  auto* update = new QPushButton(QStringLiteral("&Update"), this);
  update->setObjectName(QStringLiteral("cmdUpdate"));
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  auto* copy = new QPushButton(QStringLiteral("&COPY PREVIOUS"), this);
  copy->setObjectName(QStringLiteral("cmdCopy"));
  copy->setToolTip(QStringLiteral("Click here if you want to copy the previous records contents."));
  for (QPushButton* b : {update, ok, copy}) buttons->addWidget(b);
  buttons->addStretch(1);
  top->addLayout(buttons);
  connect(update, &QPushButton::clicked, this, &MudDataSheet::Update);
  connect(ok, &QPushButton::clicked, this, &MudDataSheet::OK);
  connect(copy, &QPushButton::clicked, this, &MudDataSheet::CopyPrevious);
}

// Finds the row by job, report day and start time. When there is none, a new one is begun with
// those three keys and the previous row's end depth as its start; it stays an unsaved edit until
// Update, and leaving without updating cancels it.
void MudDataSheet::load() {
  const Session& s = session();
  rows_->setDatabasePath(s.context.JobDatabasePath);
  rows_->setRecordSource(QStringLiteral("SELECT * FROM [TBLJOBDATEITEMS] WHERE [JOB ID] = ? AND [DATE] = ? AND "
                                        "[START TIME] = ?"),
                         {s.context.CurrentJobID, s.context.CurrentReportDate.toString(Qt::ISODate), fromTime_});
  // A failed read is reported, and the sheet still opens.
  if (!rows_->refresh()) MsgBox(rows_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation);
  const QVariant previousEnd = previous_.value(QStringLiteral("End Depth"));
  if (rows_->recordCount() == 0 && rows_->addNew()) {
    rows_->setValue(QStringLiteral("JOB ID"), s.context.CurrentJobID);
    rows_->setValue(QStringLiteral("DATE"), s.context.CurrentReportDate);
    rows_->setValue(QStringLiteral("START TIME"), fromTime_);
    rows_->setValue(QStringLiteral("START DEPTH"), previousEnd);
  }
  binder_->load();
  QLineEdit* start = box(QStringLiteral("Start Depth"));
  // An existing row without a start depth, or with 0, also continues from the previous end depth,
  // written as a whole number. With no previous row that depth is 0, which the format turns into
  // an empty text. The box was set in code, so it is stored into the row explicitly.
  if (start->text().trimmed().isEmpty() || Val(start->text()) == 0) {
    start->setText(Format(Val(previousEnd), QStringLiteral("#")));
    binder_->store(start);
  }
  Recalculate();
}

// From 1000 to 1174 in two hours the depth interval is 174 and the rate 87.00. An empty or
// unreadable depth counts as 0. The times are the ones the sheet was opened with, so only the
// depths can change the result.
void MudDataSheet::Recalculate() {
  const QString start = BoxText(box(QStringLiteral("Start Depth"))), end = BoxText(box(QStringLiteral("End Depth")));
  const double depth = BoxNumber(end) - BoxNumber(start);
  depthInterval_->setText(Str(depth).trimmed());
  const float hours = GetDeltaTime(fromTime_, endTime_);
  timeInterval_->setText(Format(hours, QStringLiteral("#.00")));
  // At zero hours the ROP box keeps its value.
  if (hours != 0) box(QStringLiteral("ROP"))->setText(Format(depth / hours, kRopFormat));
}

QString MudDataSheet::depthInterval() const { return depthInterval_->text(); }
QString MudDataSheet::timeInterval() const { return timeInterval_->text(); }

// Stores the box the cursor is still in, whose text may not have reached the row yet, for instance
// when a button was triggered from the keyboard.
void MudDataSheet::storeFocused() {
  if (QWidget* f = focusWidget()) binder_->store(f);
}

// A value of the row before by its field name, spelt in any case ("MUD WT" is "Mud Wt"), as
// the database compares field names.
QVariant MudDataSheet::previousValue(const QString& field) const {
  for (auto it = previous_.cbegin(); it != previous_.cend(); ++it)
    if (it.key().compare(field, Qt::CaseInsensitive) == 0) return it.value();
  // A field the previous row lacks gives an invalid value, and CopyPrevious() sets that too, so
  // the field does not keep its old content.
  return QVariant();
}

void MudDataSheet::CopyPrevious() {
  // This has to come before the binder loads the boxes again below, or text just typed into a box
  // that is not copied, such as End Depth, would be replaced by the row's older value.
  storeFocused();
  for (const QString& field : MudCopyFields()) {
    if (rows_->fieldIndex(field) < 0) continue;
    // The new row starts where the previous one ended: after a row from 1000 to 1174 the start
    // depth becomes 1174, not 1000.
    const QVariant v = field.compare(QLatin1String("Start Depth"), Qt::CaseInsensitive) == 0
                           ? previous_.value(QStringLiteral("End Depth"))
                           : previousValue(field);
    rows_->setValue(field, v);
  }
  // The boxes must show the copied values before Recalculate() runs, because it reads the boxes
  // and not the row.
  binder_->load();
  Recalculate();
  // Loading the boxes sends no textEdited, so the change is marked by hand; otherwise OK would
  // close without asking.
  changed_ = true;
}

// Collects the job, the date and every box by column name, sets them on the target rows and stores
// those. Each failure shows a message and returns with the sheet still open and changed_
// untouched, so nothing typed is lost and the user can try again.
void MudDataSheet::Update() {
  const Session& s = session();
  if (!s.context.CurrentReportDate.isValid()) {
    MsgBox(QStringLiteral("DATE IS NOT SELECTED PROPERLY"));
    return;
  }
  storeFocused();
  // The caller's activity rows take precedence; the sheet's own rows are saved only when none were
  // passed.
  data::DataSource* target = activity_ ? activity_ : rows_.get();
  // A row still being added has no current record yet but is a valid target.
  if (!target->hasCurrent() && target->editMode() != data::EditMode::Add) {
    MsgBox(QStringLiteral("There is no activity row to update."), platform::Buttons::OK, platform::Icon::Exclamation);
    return;
  }
  QVariantMap values;
  values.insert(QStringLiteral("JOB ID"), s.context.CurrentJobID);
  values.insert(QStringLiteral("DATE"), s.context.CurrentReportDate);
  for (const MudGroup& group : Groups())
    for (const MudField& f : group.fields)
      values.insert(QString::fromLatin1(f.field), BoxText(box(QString::fromLatin1(f.field))));
  // Replaces the text the loop above took from the ROP box under the same key, so the stored rate
  // is worked out afresh from the depths and times.
  values.insert(QStringLiteral("ROP"),
                CalcROP(BoxNumberText(BoxText(box(QStringLiteral("Start Depth")))),
                        BoxNumberText(BoxText(box(QStringLiteral("End Depth")))), fromTime_, endTime_));
  for (auto it = values.begin(); it != values.end(); ++it) {
    // Columns the target does not have are passed over without a message.
    if (target->fieldIndex(it.key()) < 0) continue;
    if (!target->setValue(it.key(), it.value())) {
      MsgBox(target->lastError(), platform::Buttons::OK, platform::Icon::Exclamation);
      return;
    }
  }
  if (!target->update()) {
    MsgBox(target->lastError(), platform::Buttons::OK, platform::Icon::Exclamation);
    return;
  }
  // What was typed now lives in the activity rows; the sheet's own copy is not stored again.
  if (target != rows_.get() && rows_->editMode() != data::EditMode::None) rows_->cancelUpdate();
  changed_ = false;
  accept();
}

// Answering Yes leaves the closing to Update(), which keeps the sheet open if it fails. With No,
// or with nothing changed, the pending edit of the sheet's own row is dropped, including a row
// that load() began.
void MudDataSheet::OK() {
  storeFocused();
  if (changed_ && MsgBox(QStringLiteral("Do you want to update your changes to the activity grid?"),
                         platform::Buttons::YesNo, platform::Icon::Question) == platform::Answer::Yes) {
    Update();
    return;
  }
  if (rows_->editMode() != data::EditMode::None) rows_->cancelUpdate();
  // The base class is called by name because this class's reject() calls OK(); a plain reject()
  // would never end.
  QDialog::reject();
}

// What was typed belongs to the edited row: leaving the sheet another way than Update never
// drops it unasked. The sheet's own copy of the row is not stored behind the activity grid,
// which holds the same row and would write its own values over it.
void MudDataSheet::reject() { OK(); }

// The first activation marks the end of loading: a change flagged before it is not the user's.
// Later activations leave changed_ alone, so coming back from another window loses nothing.
bool MudDataSheet::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && loading_) {
    loading_ = false;
    changed_ = false;
  }
  return QDialog::event(e);
}

void ShowMudDataSheet(QWidget* parent, data::DataSource* activity, const QString& fromTime, const QString& endTime,
                      const QVariantMap& previous) {
  // The opener is noted before the parent is disabled and given back only after it is enabled
  // again, as a disabled window cannot hold the focus.
  OpenerFocus opener;
  opener.note();
  // Not a child of `parent`: disabling the job window would disable the sheet as well.
  MudDataSheet sheet(activity, fromTime, endTime, previous, nullptr);
  if (parent) parent->setEnabled(false);
  sheet.setWindowModality(Qt::ApplicationModal);
  sheet.exec();
  if (parent) parent->setEnabled(true);
  opener.giveBack();
}

}  // namespace kelvane::mwd
