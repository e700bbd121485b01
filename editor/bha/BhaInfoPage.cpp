/*
 * Builds and runs the page that edits a job's bottom hole assemblies: their list, the days each
 * one ran and tabs of fields for the current one. setContext points the sources at a database and
 * job, refreshList finds the row to show, and onRowChanged brings the days, jets, bit data and ROP
 * in line with it. Bound fields go through binder_ into the current row, which saveRow stores. The
 * buttons call pagesStored before they act. loading_ keeps values set by code from being stored as
 * edits, and refreshing_ mutes row moves during a reload.
 */
#include "editor/bha/BhaInfoPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "editor/bha/BhaRules.h"
#include "editor/bha/BitRules.h"
#include "editor/bha/DullDialog.h"
#include "platform/Dialogs.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/FieldBinder.h"
#include "ui/openers/Openers.h"
#include "ui/window/DatabaseError.h"
#include "ui/window/KeyFilters.h"

namespace kelvane::bha {

using units::Quantity;

namespace {

// The caption beside a box: what a refusal of what was typed into the box names.
QLabel* Caption(const QString& text, QWidget* parent, QWidget* box = nullptr) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (box) label->setBuddy(box);
  return label;
}

// The motor and MWD text boxes: caption, field, element of Vtext3, and the key filter of what is
// typed into them: a size kept as text (fraction), a size kept as a number (numeric size, whose
// comma is the decimal comma), another number (numeric, "1,250" is 1250), or none.
enum class Keys { None, Fraction, NumericSize, Numeric };
struct VField {
  const char* caption;
  const char* field;
  int element;
  Keys keys;
};

// The keys refused in every Vtext3 box, before its own filter.
class QuoteFilter : public QObject {
 public:
  using QObject::QObject;
  // Swallows a key press whose text is exactly one quote character, with a beep. It compares the
  // text and not the key code, so the keyboard layout does not matter. Other events go on to the
  // base class.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const QString t = static_cast<QKeyEvent*>(event)->text();
      if (t == QLatin1String("'") || t == QLatin1String("\"")) {
        platform::Beep();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

// The page starts on sources of its own, which useSources can replace later. The order matters:
// binder_ and tabs_ must exist before buildDetails, whose fields are bound through the one and
// parented to the other, and both grids before buildList. followRows comes last, so that no row
// signal reaches onRowChanged while controls it uses unchecked are still missing.
BhaInfoPage::BhaInfoPage(QWidget* parent)
    : QWidget(parent),
      ownRows_(std::make_unique<data::DataSource>()),
      ownDays_(std::make_unique<data::DataSource>()),
      rows_(ownRows_.get()),
      dayRows_(ownDays_.get()) {
  setObjectName(QStringLiteral("BhaInfoPanel"));
  binder_ = new grid::FieldBinder(rows_, this);
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  outer->addLayout(left, 2);
  listPanel_ = new QWidget(this);
  // embed can move this panel into another widget, which may delete it before the page goes.
  // Clearing list_ lets fitDescription notice that the grid is gone.
  connect(listPanel_, &QObject::destroyed, this, [this] { list_ = nullptr; });
  listPanel_->setObjectName(QStringLiteral("BhaListPanel"));
  auto* listLayout = new QVBoxLayout(listPanel_);
  listLayout->setContentsMargins(0, 0, 0, 0);
  list_ = new grid::DataGrid(listPanel_);
  list_->setObjectName(QStringLiteral("SSDBGrid4(5)"));
  list_->setCaption(QStringLiteral("Bottom Hole Assemblies"));
  list_->setDataSource(rows_);
  listLayout->addWidget(list_, 1);
  auto* refresh = new QPushButton(QStringLiteral("REFRESH LIST"), listPanel_);
  refresh->setObjectName(QStringLiteral("SSCommand3(4)"));
  listLayout->addWidget(refresh);
  left->addWidget(listPanel_, 3);
  days_ = new grid::DataGrid(this);
  days_->setObjectName(QStringLiteral("SSDBGrid4(10)"));
  days_->setCaption(QStringLiteral("Days BHA Ran"));
  days_->setDataSource(dayRows_);
  days_->setAllowUpdate(false);
  left->addWidget(days_, 2);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("SSTab1(3)"));
  outer->addWidget(tabs_, 5);
  buildList();
  buildDetails();
  connect(refresh, &QPushButton::clicked, this, [this] {
    // When the open edits cannot be stored, the list is not reloaded.
    if (pagesStored()) refreshList();
  });
  followRows();
}

void BhaInfoPage::followRows() {
  // The connections to the earlier source are cut first; otherwise that source would go on driving
  // onRowChanged after useSources had switched, or one move would be handled twice.
  for (const QMetaObject::Connection& c : rowConnections_) disconnect(c);
  rowConnections_ = {connect(rows_, &data::DataSource::repositioned, this, [this] { onRowChanged(); }),
                     connect(rows_, &data::DataSource::rowsReset, this, [this] { onRowChanged(); })};
}

// Switches the page to the sources of a host window; a null source means the page's own one. The
// grids, the field bindings and the row signals all have to follow, since each is tied to one
// source.
void BhaInfoPage::useSources(data::DataSource* bhaList, data::DataSource* days, QWidget* daysView) {
  daysView_ = daysView;
  // A row still being typed belongs to the old source, so it is committed before the switch.
  if (list_->hasPendingRow()) list_->commitRow();
  rows_ = bhaList ? bhaList : ownRows_.get();
  dayRows_ = days ? days : ownDays_.get();
  list_->setDataSource(rows_);
  // The window shows the shared days with a grid of its own; this page's grid stays on its own
  // (empty) source, so that it never moves the report day.
  days_->setDataSource(days ? ownDays_.get() : dayRows_);
  // The fields follow the new source's current row.
  delete binder_;
  binder_ = new grid::FieldBinder(rows_, this);
  // A binder serves one source, so the new one gets the pairs that bindField recorded. Entries
  // without a widget are skipped.
  for (const auto& [widget, field] : bindings_)
    if (widget) binder_->bind(widget, field);
  followRows();
  // With the path forgotten, the next setContext takes its database as new: it checks the path of
  // both sources again and reloads the combo lists.
  path_.clear();
}

// Moves the list panel and the detail pages into areas of the host window, page i into area i.
// When the two lists differ in length, the surplus pages or areas are left as they are.
void BhaInfoPage::embed(QWidget* listArea, const QVector<QWidget*>& detailAreas) {
  auto put = [](QWidget* area, QWidget* w) {
    if (!area || !w) return;
    // Adding a widget to the area's layout also makes the area its parent, so an area without a
    // layout gets one first.
    if (!area->layout()) new QVBoxLayout(area);
    area->layout()->addWidget(w);
    // A page its tab control had put aside is shown in its new place.
    w->setVisible(true);
  };
  put(listArea, listPanel_);
  for (int i = 0; i < detailAreas.size() && i < pages_.size(); ++i) put(detailAreas[i], pages_[i]);
  // The window shows the days and the detail tabs of its own; these keep out of its way.
  days_->hide();
  tabs_->hide();
  // With new names, a search for the grid or the tabs by their usual object names no longer finds
  // these hidden ones.
  days_->setObjectName(QStringLiteral("BhaInfoPanelDays"));
  tabs_->setObjectName(QStringLiteral("BhaInfoPanelTabs"));
  // The page itself is hidden but has to stay alive: the moved parts still use its binder, sources
  // and handlers.
  hide();
}

// The pair is recorded as well as bound, because useSources builds a new binder and has to bind
// the same widgets again.
void BhaInfoPage::bindField(QWidget* widget, const QString& field) {
  bindings_.append({widget, field});
  binder_->bind(widget, field);
}

BhaInfoPage::~BhaInfoPage() {
  // Taking the pages out turns the tabs: no page of this one is shown any more.
  if (tabs_) disconnect(tabs_, nullptr, this, nullptr);
  // What this page made goes with it, wherever the window put it (and before the sources the
  // grids show); a part its new parent has deleted already is left alone.
  for (const QPointer<QWidget>& w : owned()) delete w.data();
}

// The parts that embed can place under another parent, where deleting this page would not reach
// them through Qt's parent and child ownership. A QPointer turns null once its widget is deleted,
// so the destructor's delete does nothing for a part that is already gone. tabs_ is not listed,
// since embed only hides it.
QVector<QPointer<QWidget>> BhaInfoPage::owned() const {
  QVector<QPointer<QWidget>> parts{listPanel_, days_};
  parts << pages_;
  return parts;
}

// Looks up a control registered under its object name while the pages were built; an unknown name
// gives null. Several callers use the result unchecked, so a renamed control must be renamed in
// those calls too.
QWidget* BhaInfoPage::control(const QString& objectName) const { return controls_.value(objectName); }

void BhaInfoPage::buildList() {
  list_->setColumns({QStringLiteral("Job no ID"), QStringLiteral("BHA #"), QStringLiteral("General Description")});
  // The job column is hidden but still part of the row: beforeUpdate fills it with job_, which
  // ties a row typed into the list to the job shown.
  list_->column(0)->setVisible(false);
  list_->column(1)->setWidthTwips(900);
  // The description takes what the BHA number leaves of the list; a little less at set-up
  // than on every later resize.
  fitDescription(650);
  // eventFilter watches the list for resizes and then fits the description column again.
  list_->installEventFilter(this);
  list_->column(1)->setKeyFilter(grid::KeyFilter::Numeric());
  list_->setAllowAddNew(true);
  list_->setAllowDelete(true);
  list_->events.beforeUpdate = [this](bool& cancel) {
    list_->setCell(0, job_);
    // The BHA number is checked only for a row being added; a change to an existing row goes
    // through without the check.
    if (rows_->editMode() != data::EditMode::Add) return;
    const QString why = NewBHANumberProblem(database(), job_, int(Val(list_->cell(1))));
    if (why.isEmpty()) return;
    cancel = true;
    platform::MsgBox(why, platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, this);
  };
  // Gives a BHA typed into the list its first item. addBHA does not come this way but goes through
  // AddBHA. The number is read from the source's current row, not from the grid's cells.
  list_->events.afterInsert = [this] {
    try {
      AddFirstItem(database(), job_, int(Val(rows_->value(QStringLiteral("BHA #")))));
    } catch (const db::DbError&) {
    }
  };
  list_->events.beforeDelete = [this](bool& cancel, bool& showPrompt) {
    // The grid deletes nothing itself: the BHA goes with everything that belongs to it.
    showPrompt = false;
    cancel = true;
    deleteCurrentBHA();
  };
  days_->setColumns({QStringLiteral("Date")});
  days_->column(0)->setNumberFormat(QStringLiteral("dd-MMM-yy"));
  days_->events.rowColChange = [this](int, int) {
    // Only the first ten characters are parsed, so a value with a time, such as
    // 2024-03-05T00:00:00, gives 5 March 2024. An empty cell gives no valid date, and the
    // session's report day stays as it was.
    const QDate day = QDate::fromString(days_->cell(0).toString().left(10), Qt::ISODate);
    if (!day.isValid()) return;
    session().context.CurrentReportDate = day;
    emit dayChosen(day);
  };
}

// Makes a line edit that is bound to a field, registered for control() and stored when editing
// ends. The handler reads binder_ at the time of the call, so it goes on working after useSources
// has replaced the binder.
QLineEdit* BhaInfoPage::boundLine(QWidget* page, const QString& objectName, const QString& field) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(objectName);
  bindField(edit, field);
  connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
    // editingFinished also comes when the user merely tabs through the box. isModified() is true
    // only after typing, since setText clears it, so an untouched box writes nothing.
    if (loading_ || !edit->isModified()) return;
    // The text must be in the row before saveRow, which returns at once when the row has no open
    // edit.
    binder_->store(edit);
    saveRow();
  });
  controls_.insert(objectName, edit);
  return edit;
}

// Makes an editable combo bound to a field, so a value outside the lookup list can be typed as
// well. It is stored on two paths: activated for a pick from the list, and editingFinished for
// typed text.
QComboBox* BhaInfoPage::boundCombo(QWidget* page, const QString& objectName, const QString& field,
                                   const QString& listSql) {
  auto* combo = new QComboBox(page);
  combo->setObjectName(objectName);
  combo->setEditable(true);
  combo->setMinimumWidth(140);
  bindField(combo, field);
  // Only the query is kept here, as there may be no database yet; setContext runs it whenever the
  // database path changes.
  comboLists_.insert(combo, listSql);
  connect(combo, &QComboBox::activated, this, [this, combo] {
    // The pick goes into the row before the row is saved (the binder hears of it in its turn).
    if (loading_) return;
    binder_->store(combo);
    saveRow();
  });
  connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, combo] {
    if (loading_ || !combo->lineEdit()->isModified()) return;
    binder_->store(combo);
    saveRow();
  });
  controls_.insert(objectName, combo);
  return combo;
}

void BhaInfoPage::buildDetails() {
  // The order counts: captions are matched by index, embed pairs the pages with its areas in this
  // order, and the handler below takes page 1 as the bit page.
  pages_ = {buildSummary(), buildBit(), buildMotor(), buildComments()};
  const char* captions[] = {"SUMMARY", "BIT DATA", "MOTOR DATA", "Comments/Casing"};
  for (int i = 0; i < pages_.size(); ++i) tabs_->addTab(pages_[i], QString::fromLatin1(captions[i]));
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) {
    // The bit's own data comes from tblBHAitems and not from rows_, so it is read again each time
    // the bit tab is turned to.
    if (page == 1) updateBitInfo();
  });
}

QWidget* BhaInfoPage::buildSummary() {
  auto* page = new QWidget(tabs_);
  auto* form = new QFormLayout(page);
  auto* data = new QLabel(page);
  data->setObjectName(QStringLiteral("Data2(6)"));
  QFont bold = data->font();
  bold.setBold(true);
  data->setFont(bold);
  controls_.insert(data->objectName(), data);
  form->addRow(data);
  form->addRow(QStringLiteral("BHA Type"), boundCombo(page, QStringLiteral("SSDBCombo3(2)"), QStringLiteral("BHA TYPE"),
                                                      QStringLiteral("SELECT [BHA Type] FROM tbkBHATYPE ORDER BY 1")));
  form->addRow(QStringLiteral("General Description"),
               boundLine(page, QStringLiteral("GeneralDescription"), QStringLiteral("General Description")));
  // The element number becomes part of the object name, Vtext3(20) for example, by which control()
  // finds the box.
  const VField offsets[] = {
      {"Bit to Sensor", "Bit to Sensor", 20, Keys::Numeric},
      {"Bit to Gamma", "Bit to Gamma", 21, Keys::Numeric},
      {"Bit to Resistivity", "Bit to Resistivity", 22, Keys::Numeric},
      {"Bit to Porosity", "Bit to Porosity", 23, Keys::Numeric},
      {"Bit to DNSC", "othernum3", 26, Keys::Numeric},
      {"Bit to Gyro", "Bit_to_Gyro", 27, Keys::Numeric},
      {"Mag to Gravity Switch", "QV_MagtoGravity", 43, Keys::None},
  };
  auto* quotes = new QuoteFilter(this);
  for (const VField& f : offsets) {
    QLineEdit* edit = boundLine(page, QStringLiteral("Vtext3(%1)").arg(f.element), QString::fromLatin1(f.field));
    edit->installEventFilter(quotes);
    if (f.keys == Keys::Numeric) InstallKeyFilter(edit, KeyFilterKind::Numeric);
    // The sensor offsets read with two decimals once typed: the number the box read, which
    // its row holds now (a refused text is already the stored value again).
    if (f.element != 43)
      connect(edit, &QLineEdit::editingFinished, this, [edit] {
        // Qt calls handlers in the order they were connected, so the one from boundLine has
        // already stored the typed text when this one runs. A typed 12.5 then reads 12.50; text
        // that is no number is left alone.
        if (const std::optional<double> v = StrictNumber(edit->text())) {
          // setText clears the modified flag, so it is carried over: formatting alone neither
          // marks the box as edited nor hides an edit.
          const bool modified = edit->isModified();
          edit->setText(Format(*v, QStringLiteral("0.00")));
          edit->setModified(modified);
        }
      });
    form->addRow(QString::fromLatin1(f.caption), edit);
  }
  return page;
}

QWidget* BhaInfoPage::buildBit() {
  auto* page = new QWidget(tabs_);
  auto* grid = new QGridLayout(page);
  int row = 0;
  // Places a caption and its box in grid columns 0 and 1, or in 2 and 3 for column 1. Only column
  // 1 closes the row, so a box standing alone on the left needs its own step to the next row.
  auto add = [&](const QString& caption, QWidget* w, int column = 0) {
    grid->addWidget(Caption(caption, page, w), row, column * 2);
    grid->addWidget(w, row, column * 2 + 1);
    if (column == 1) ++row;
  };
  add(QStringLiteral("Type Bit"), boundCombo(page, QStringLiteral("SSDBCombo3(0)"), QStringLiteral("Type Bit"),
                                             QStringLiteral("SELECT [Bit Type] FROM TBKBITTYPE ORDER BY 1")));
  add(QStringLiteral("Bearing Type"),
      boundCombo(page, QStringLiteral("SSDBCombo3(1)"), QStringLiteral("Bearing Style"),
                 QStringLiteral("SELECT [Bearing Type] FROM TBKBITBEARING ORDER BY 1")),
      1);
  add(QStringLiteral("IADC Code"), boundLine(page, QStringLiteral("TDBNumber1(0)"), QStringLiteral("IADC Code")));
  // This box is not bound to NumJets: onRowChanged fills it, and setJetCount checks the entry and
  // stores it through StoreJetCount.
  jetCount_ = new QLineEdit(page);
  jetCount_->setObjectName(QStringLiteral("TDBNumber1(1)"));
  InstallKeyFilter(jetCount_, KeyFilterKind::Numeric);
  controls_.insert(jetCount_->objectName(), jetCount_);
  connect(jetCount_, &QLineEdit::editingFinished, this, [this] {
    if (!loading_ && jetCount_->isModified()) setJetCount(jetCount_->text());
  });
  add(QStringLiteral("No. of Jets"), jetCount_, 1);
  add(QStringLiteral("Bit MFG"),
      boundCombo(page, QStringLiteral("SSDBCombo5"), QStringLiteral("MANUFACTURER"),
                 QStringLiteral("SELECT MFG FROM TBKGROUPMFGLOOKUP WHERE [TOOL GROUP] = 'Bits' ORDER BY MFG")));
  QLineEdit* bitNo = boundLine(page, QStringLiteral("Text6"), QStringLiteral("RunNo"));
  bitNo->setMaxLength(5);
  add(QStringLiteral("BIT NO"), bitNo, 1);
  // The grades are bound for display but do not come from boundLine, because an entry has to pass
  // through DullGrade in setGrade before it is stored.
  for (int index : {13, 14}) {
    QLineEdit* grade = new QLineEdit(page);
    grade->setObjectName(QStringLiteral("TDBNumber1(%1)").arg(index));
    grade->setToolTip(QStringLiteral("0 = No Wear, 8 = Gone"));
    bindField(grade, index == 13 ? QStringLiteral("Inner") : QStringLiteral("Outer"));
    controls_.insert(grade->objectName(), grade);
    connect(grade, &QLineEdit::editingFinished, this, [this, index, grade] {
      if (!loading_ && grade->isModified()) setGrade(index, grade->text());
    });
    add(index == 13 ? QStringLiteral("Inner Row") : QStringLiteral("Outer Row"), grade, index == 13 ? 0 : 1);
  }
  for (int index : {13, 14}) {
    auto* dull = new QLabel(page);
    dull->setObjectName(QStringLiteral("Label7(%1)").arg(index));
    dull->setStyleSheet(QStringLiteral("border: 1px solid gray; padding: 2px;"));
    dull->setCursor(Qt::PointingHandCursor);
    dull->setToolTip(QStringLiteral("Click to choose the dull characteristic"));
    // The two spaces in "Other Dull  Char" belong to the field name as used here, and setDullCode
    // has to write to the same name.
    bindField(dull, index == 13 ? QStringLiteral("Dull Char") : QStringLiteral("Other Dull  Char"));
    controls_.insert(dull->objectName(), dull);
    // A label has no click signal, so eventFilter catches the mouse press and opens the dull
    // dialog.
    dull->installEventFilter(this);
    add(index == 13 ? QStringLiteral("Dull Char.") : QStringLiteral("Other Dull Char"), dull, index == 13 ? 0 : 1);
  }
  add(QStringLiteral("LOCATION"), boundCombo(page, QStringLiteral("SSDBCombo2(0)"), QStringLiteral("Location"),
                                             QStringLiteral("SELECT [LOCATION CODE] FROM TBKBITLOCATION ORDER BY 1")));
  add(QStringLiteral("Bearing Seals"),
      boundCombo(page, QStringLiteral("SSDBCombo2(1)"), QStringLiteral("Bearing/Seals"),
                 QStringLiteral("SELECT [BEARING CODE] FROM TBKBITBEARINGSEALS ORDER BY 1")),
      1);
  QLineEdit* gage = boundLine(page, QStringLiteral("Text1"), QStringLiteral("Gage"));
  gage->setToolTip(QStringLiteral("Gage worn away, measured in 16ths of an inch."));
  InstallKeyFilter(gage, KeyFilterKind::Numeric);
  add(QStringLiteral("Gage"), gage);
  add(QStringLiteral("Reason Pulled"),
      boundCombo(page, QStringLiteral("SSDBCombo2(3)"), QStringLiteral("Reason Pulled"),
                 QStringLiteral("SELECT [Reason Pulled] FROM tbktblreasonpooh ORDER BY 1")),
      1);
  add(QStringLiteral("Observed Condition of Bit"),
      boundLine(page, QStringLiteral("Text5"), QStringLiteral("BitComment")));
  // The box above stood alone in the left column and left its row open.
  ++row;

  // The bit item's own data, read-only, and the jets.
  const char* bitLabels[][2] = {{"Label6(0)", "Serial Number"},
                                {"Label6(1)", "Description"},
                                {"Label6(3)", "O.D."},
                                {"Label6(4)", "Length"},
                                {"Label6(5)", "Top Connection"}};
  int column = 0;
  for (const auto& l : bitLabels) {
    auto* label = new QLabel(page);
    label->setObjectName(QString::fromLatin1(l[0]));
    label->setStyleSheet(QStringLiteral("background: #ffffc0; border: 1px solid gray;"));
    controls_.insert(label->objectName(), label);
    add(QString::fromLatin1(l[1]), label, column);
    column = 1 - column;
  }
  // The five labels take columns 0, 1, 0, 1, 0, so column is 1 here and the last row is still
  // open. With an even number of labels the row would already be closed.
  if (column == 1) ++row;
  grid->addWidget(
      new QLabel(QStringLiteral("Yellow data is input under the BIT information in BHA ITEMS. It is displayed "
                                "here for convenience."),
                 page),
      row++, 0, 1, 4);
  auto* jetsCaption = new QLabel(page);
  jetsCaption->setObjectName(QStringLiteral("Label3(12)"));
  controls_.insert(jetsCaption->objectName(), jetsCaption);
  grid->addWidget(jetsCaption, row, 0);
  auto* jets = new QHBoxLayout;
  // Jet n is shown in tbnumberlbl(n + 1), so jets 1 to 10 use elements 2 to 11, and element 12 is
  // the flow area below. updateBitInfo uses the label of each jet up to kMaxJets without a null
  // check, so this range has to cover kMaxJets.
  for (int j = 2; j <= 11; ++j) {
    auto* label = new QLabel(page);
    label->setObjectName(QStringLiteral("tbnumberlbl(%1)").arg(j));
    label->setStyleSheet(QStringLiteral("background: #c0ffc0; border: 1px solid gray;"));
    label->setMinimumWidth(30);
    label->setAlignment(Qt::AlignCenter);
    controls_.insert(label->objectName(), label);
    jets->addWidget(label);
  }
  grid->addLayout(jets, row++, 1, 1, 3);
  auto* tfa = new QLabel(page);
  tfa->setObjectName(QStringLiteral("tbnumberlbl(12)"));
  tfa->setStyleSheet(QStringLiteral("background: #c0ffc0; border: 1px solid gray;"));
  auto* tfaTag = new QLabel(page);
  tfaTag->setObjectName(QStringLiteral("lblTFAtag"));
  controls_.insert(tfa->objectName(), tfa);
  controls_.insert(tfaTag->objectName(), tfaTag);
  grid->addWidget(Caption(QStringLiteral("TFA"), page), row, 0);
  grid->addWidget(tfa, row, 1);
  grid->addWidget(tfaTag, row++, 2);
  grid->addWidget(new QLabel(QStringLiteral("Green data is input with Hydraulics."), page), row++, 0, 1, 4);
  // The hydraulics window and the job's pump data.
  auto* bitHydraulics = new QPushButton(QStringLiteral("H&YDRAULICS"), page);
  bitHydraulics->setObjectName(QStringLiteral("Command3(2)"));
  connect(bitHydraulics, &QPushButton::clicked, this, [this] {
    if (!pagesStored()) return;
    openers::hydraulicsWindow(window(), job_, bha_, false);
    // The jets and flow area may have changed there.
    rows_->requery();
    updateBitInfo();
  });
  auto* pumps = new QPushButton(QStringLiteral("PUMP INFO"), page);
  pumps->setObjectName(QStringLiteral("cmdPumpInfo"));
  connect(pumps, &QPushButton::clicked, this, [this] {
    if (!pagesStored()) return;
    // The opener is given only a parent window, so the job is put into the session first.
    session().context.CurrentJobID = job_;
    openers::pumpInfo(window());
  });
  grid->addWidget(bitHydraulics, row, 0);
  grid->addWidget(pumps, row++, 1);
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* BhaInfoPage::buildMotor() {
  auto* page = new QWidget(tabs_);
  auto* grid = new QGridLayout(page);
  // The order in this table is the order on the page, two fields to a grid row.
  const VField fields[] = {
      {"Description", "Motor Description", 19, Keys::None},
      {"Motor MFG.", "Motor MFG", 18, Keys::None},
      {"Model", "Motor Model", 17, Keys::None},
      {"Bend", "Motor Bend", 16, Keys::Fraction},
      {"Bit to Bend", "Bit to Bend", 15, Keys::Numeric},
      {"Pad O.D.", "Motor Pad OD", 14, Keys::Fraction},
      {"Lobe", "Motor Stator", 13, Keys::None},
      {"Stages", "Motor_Stages", 40, Keys::None},
      {"Avg  Differential", "Otherstr1", 12, Keys::Numeric},
      {"NB Stabilizer", "Othernum1", 24, Keys::NumericSize},
      {"Revolutons\\Gallon", "Othernum2", 25, Keys::None},
      {"Rotor Jet", "Othernum4", 28, Keys::Numeric},
      {"Stall Pressure", "Stall_Pressure", 39, Keys::None},
      {"Off Bottom Diff", "OffBottom", 38, Keys::None},
      {"Prop BUR", "BURProp", 41, Keys::None},
      {"Real BUR", "BURACTUAL", 42, Keys::None},
      {"Start Depth", "Prop_Startdepth", 29, Keys::None},
      {"End Depth", "Othernum5", 30, Keys::None},
      {"Start Inc", "INC IN", 31, Keys::None},
      {"End Inc", "INC OUT", 32, Keys::None},
      {"Hours Drilling", "Prop_HoursDrilling", 33, Keys::None},
  };
  auto* quotes = new QuoteFilter(this);
  int i = 0;
  for (const VField& f : fields) {
    QLineEdit* edit = boundLine(page, QStringLiteral("Vtext3(%1)").arg(f.element), QString::fromLatin1(f.field));
    edit->installEventFilter(quotes);
    if (f.keys == Keys::Numeric) InstallKeyFilter(edit, KeyFilterKind::Numeric);
    if (f.keys == Keys::NumericSize) InstallKeyFilter(edit, KeyFilterKind::NumericSize);
    if (f.keys == Keys::Fraction) InstallKeyFilter(edit, KeyFilterKind::Fraction);
    // ROP is worked out from start depth, end depth and hours, so leaving one of these three boxes
    // works it out again.
    if (f.element == 29 || f.element == 30 || f.element == 33)
      connect(edit, &QLineEdit::editingFinished, this, [this] { updateRop(); });
    QLabel* caption = Caption(QString::fromLatin1(f.caption), page, edit);
    // The captions that carry the job's units (see updateBitInfo).
    const char* unitCaption = f.element == 14   ? "Label3(11)"
                              : f.element == 15 ? "Label3(30)"
                              : f.element == 25 ? "Label3(42)"
                                                : nullptr;
    if (unitCaption) {
      caption->setObjectName(QString::fromLatin1(unitCaption));
      controls_.insert(caption->objectName(), caption);
    }
    grid->addWidget(caption, i / 2, (i % 2) * 2);
    grid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    ++i;
  }
  // A computed value: the box is read-only and has no field bound to it, so updateRop alone fills
  // it.
  auto* rop = new QLineEdit(page);
  rop->setObjectName(QStringLiteral("Vtext3(34)"));
  rop->setReadOnly(true);
  controls_.insert(rop->objectName(), rop);
  // The table has 21 fields, so i is 21 here: ROP goes into row 10, columns 2 and 3, beside Hours
  // Drilling. The buttons follow in row 11, and row 12 takes the spare height.
  grid->addWidget(Caption(QStringLiteral("ROP"), page), i / 2, (i % 2) * 2);
  grid->addWidget(rop, i / 2, (i % 2) * 2 + 1);
  // The motor's and the rotary-steerable tool's own data sheets of this BHA.
  auto* moreMotor = new QPushButton(QStringLiteral("MORE MOTOR INFO..."), page);
  moreMotor->setObjectName(QStringLiteral("cmdMoreMotor"));
  auto* steerable = new QPushButton(QStringLiteral("Rotary Steerable"), page);
  steerable->setObjectName(QStringLiteral("cmdRotarySteerable"));
  for (QPushButton* b : {moreMotor, steerable})
    connect(b, &QPushButton::clicked, this, [this, b, moreMotor] {
      if (!pagesStored()) return;
      // Neither opener is passed a job or a BHA, so both are set in the session before the window
      // opens.
      session().context.CurrentJobID = job_;
      session().context.CurrentBHANumber = static_cast<qint16>(bha_);
      if (b == moreMotor) openers::motorData(window());
      else openers::rotarySteerableData(window());
      rows_->requery();
    });
  grid->addWidget(moreMotor, i / 2 + 1, 0);
  grid->addWidget(steerable, i / 2 + 1, 1);
  grid->setRowStretch(i / 2 + 2, 1);
  return page;
}

QWidget* BhaInfoPage::buildComments() {
  auto* page = new QWidget(tabs_);
  auto* form = new QFormLayout(page);
  auto* quotes = new QuoteFilter(this);
  const VField casing[] = {{"Casing OD", "CasingOD", 35, Keys::Fraction},
                           {"Shoe @", "SHOEDEPTH", 36, Keys::None},
                           {"Hanger @", "HANGERDEPTH", 37, Keys::None}};
  for (const VField& f : casing) {
    QLineEdit* edit = boundLine(page, QStringLiteral("Vtext3(%1)").arg(f.element), QString::fromLatin1(f.field));
    edit->installEventFilter(quotes);
    if (f.keys == Keys::Fraction) InstallKeyFilter(edit, KeyFilterKind::Fraction);
    form->addRow(QString::fromLatin1(f.caption), edit);
  }
  auto* casingButton = new QPushButton(QStringLiteral("CASING INFO"), page);
  casingButton->setObjectName(QStringLiteral("Command7"));
  connect(casingButton, &QPushButton::clicked, this, [this] {
    if (pagesStored()) openers::casingWindow(window());
  });
  form->addRow(casingButton);
  auto* text4 = new QPlainTextEdit(page);
  text4->setObjectName(QStringLiteral("Text4"));
  text4->setTabChangesFocus(true);  // Tab goes on, as from every other box of the page
  bindField(text4, QStringLiteral("Performance Expanation"));
  controls_.insert(text4->objectName(), text4);
  // QPlainTextEdit has no editingFinished signal, so eventFilter stores this text when the box
  // loses the focus.
  text4->installEventFilter(this);
  form->addRow(new QLabel(QStringLiteral("EXPECTED PERFORMANCE OF BHA (FOR PROPOSED BHA REPORT)"), page));
  form->addRow(text4);
  return page;
}

// Shows a job's BHAs and goes to the given one. The sources and the combo lists are set up only
// when the database path changes; the record source and the list are renewed on each call that
// gets that far.
void BhaInfoPage::setContext(const QString& databasePath, const QString& jobId, int bha) {
  if (databasePath != path_) {
    path_ = databasePath;
    // A source that already stands on this database, as a shared one may, is not pointed at it
    // again.
    if ((rows_->databasePath() != path_ && !rows_->setDatabasePath(path_)) ||
        (dayRows_->databasePath() != path_ && !dayRows_->setDatabasePath(path_))) {
      platform::MsgBox(rows_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, this);
      return;
    }
    // The lookup lists of the combos.
    for (auto it = comboLists_.begin(); it != comboLists_.end(); ++it) {
      QStringList entries;
      try {
        QSqlQuery q = db::Exec(database(), it.value());
        while (q.next()) entries << q.value(0).toString();
      } catch (const db::DbError&) {
      }
      // Clearing and filling a combo changes its text by code; while loading_ is set, the combo's
      // handlers store nothing.
      loading_ = true;
      it.key()->clear();
      it.key()->addItems(entries);
      loading_ = false;
    }
  }
  job_ = jobId;
  bha_ = bha;
  // The order by BHA number also decides where refreshList ends up when the wanted BHA is not
  // found: on the last one in this order.
  rows_->setRecordSource(QStringLiteral("SELECT * FROM tblBHAINFO WHERE [Job no ID] = ? ORDER BY [BHA #]"), {job_});
  refreshList();
}

void BhaInfoPage::refreshList() {
  if (path_.isEmpty()) return;
  // Taken before the commit below, since onRowChanged overwrites bha_ when the source moves and
  // refreshing_ is not yet set.
  const int keep = bha_;
  if (list_->hasPendingRow()) list_->commitRow();
  // The list passes its first row on the way to the BHA to show: only where it stops counts.
  refreshing_ = true;
  rows_->refresh();
  // The wanted number can be missing, for instance after a deletion has set bha_ to 0 or when
  // another job is shown; the last BHA is shown then.
  if (!rows_->findFirst(data::Cursor::FieldEquals(QStringLiteral("BHA #"), keep))) rows_->moveLast();
  refreshing_ = false;
  // The row signals were ignored during the reload, so the final row is handled here, once.
  onRowChanged();
}

// Brings everything outside the bound fields in line with the current row. It runs on each row
// signal of rows_ and once at the end of refreshList.
void BhaInfoPage::onRowChanged() {
  if (refreshing_) return;
  loading_ = true;
  // Without a BHA the pages are disabled, and the caption and jet count are blank.
  const bool any = rows_->recordCount() > 0 && rows_->hasCurrent();
  for (QWidget* page : pages_)
    if (page) page->setEnabled(any);
  if (any) {
    bha_ = int(Val(rows_->value(QStringLiteral("BHA #"))));
    session().context.CurrentBHANumber = qint16(bha_);
  }
  if (auto* caption = qobject_cast<QLabel*>(control(QStringLiteral("Data2(6)"))))
    caption->setText(any ? QStringLiteral("BHA # ") + Str(bha_) + QStringLiteral(" DATA") : QString());
  // The days follow the BHA; a list that already shows this BHA's days is left as it stands
  // (a refresh moves the days grid, which would choose another report day).
  const QVariantList key{bha_, job_};
  bool sameDays = false;
  // Only a days source shared with the window is compared; the page's own is bound again each
  // time. Parameters of another shape than these two count as different days.
  if (dayRows_ != ownDays_.get()) {
    const QVariantList shown = dayRows_->parameters();
    sameDays = shown.size() == 2 && shown[0].toInt() == bha_ && shown[1].toString() == job_;
  }
  if (!sameDays) {
    // By the BHA index, not the date index (see JobData::bindBhaDays).
    dayRows_->setRecordSource(QStringLiteral("SELECT DISTINCT [Date] FROM tbljobdateitems WHERE [BHA#] = ? AND "
                                             "[JOB ID] = ? ORDER BY +[DATE]"),
                              key);
    // Rebinding the list is no choice of a day: the window's days grid says nothing of it.
    const QSignalBlocker quiet(daysView_.data());
    // The blocker lasts to the end of this block, so it covers the reload. Without a days view it
    // has nothing to block.
    dayRows_->refresh();
  }
  jetCount_->setText(any ? Format(rows_->value(QStringLiteral("NumJets"))) : QString());
  // Code filled the box, so leaving it must not start setJetCount.
  jetCount_->setModified(false);
  loading_ = false;
  updateBitInfo();
  updateRop();
  // Sent last, so that a listener finds the page already showing the new BHA; an empty list sends
  // nothing.
  if (any) emit bhaChanged(bha_);
}

// Stores the open edit of the current row and tells the user when the source refuses it. With no
// edit open it does nothing, so handlers may call it freely.
void BhaInfoPage::saveRow() {
  if (rows_->editMode() == data::EditMode::None) return;
  if (!rows_->update())
    platform::MsgBox(rows_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, this);
}

// Stores what is still being typed before a command goes on, and false makes the caller stop. The
// window's endPageEdits decides when it is set; otherwise only the list's pending row is
// committed.
bool BhaInfoPage::pagesStored() { return endPageEdits ? endPageEdits() : list_->commitRow(); }

// Refreshes what comes from outside the bound fields: the bit item's data, the jets, the flow area
// and the captions that carry units. A failed query leaves the labels it would have filled blank.
void BhaInfoPage::updateBitInfo() {
  // setJetCount stores with this same unit set, so the two must be changed together.
  const units::UnitSet& units = units::UnitSets()[1];
  // Starts as five empty texts, so a BHA without a bit item clears the labels of the one shown
  // before.
  QStringList bit(5);
  if (!path_.isEmpty() && rows_->hasCurrent()) {
    try {
      QSqlQuery q =
          db::Exec(database(),
                   QStringLiteral("SELECT [Serial Number], [Description], [ODFRAC], [Length], [TOP CONNECTION] "
                                  "FROM tblBHAitems WHERE [Job no ID] = ? AND [Cost Group] = 'Bits' AND "
                                  "[BHA #] = ? ORDER BY [Item No]"),
                   {job_, bha_});
      // Only the first bit item by item number is shown when the BHA has several.
      if (q.next()) {
        for (int i = 0; i < 5; ++i) bit[i] = q.value(i).isNull() ? QString() : Format(q.value(i));
        bit[2] = SizeText(bit[2]);  // the bit's O.D., in the form its box stores it
      }
    } catch (const db::DbError&) {
    }
  }
  // In the order of the columns selected above; Label6(2) is not among them.
  const char* names[] = {"Label6(0)", "Label6(1)", "Label6(3)", "Label6(4)", "Label6(5)"};
  for (int i = 0; i < 5; ++i)
    if (auto* l = qobject_cast<QLabel*>(control(QString::fromLatin1(names[i])))) l->setText(bit[i]);

  BitJetsView view;
  bool read = false;
  if (!path_.isEmpty() && rows_->hasCurrent()) {
    try {
      read = ReadBitJets(database(), job_, bha_, units, view);
    } catch (const db::DbError&) {
    }
  }
  for (int j = 1; j <= kMaxJets; ++j) {
    auto* l = qobject_cast<QLabel*>(control(QStringLiteral("tbnumberlbl(%1)").arg(j + 1)));
    l->setText(read ? JetLabelText(view.jets[size_t(j - 1)], units) : QString());
    // With a count of 3, elements 2 to 4 are shown and the rest are hidden.
    l->setVisible(read && j <= view.count);
  }
  auto* tfa = qobject_cast<QLabel*>(control(QStringLiteral("tbnumberlbl(12)")));
  // An area of 0 is shown as blank.
  tfa->setText(read && view.tfaSquareInches != 0 ? TFALabelText(view.tfaSquareInches, units) : QString());
  qobject_cast<QLabel*>(control(QStringLiteral("lblTFAtag")))->setText(units.UnitLabel(Quantity::TFA));
  qobject_cast<QLabel*>(control(QStringLiteral("Label3(12)")))
      ->setText(QStringLiteral("Jets (") + units.UnitLabel(Quantity::JETS) + QLatin1Char(')'));
  // The motor page's captions follow the units too.
  qobject_cast<QLabel*>(control(QStringLiteral("Label3(11)")))
      ->setText(QStringLiteral("Pad O.D. (") + units.UnitLabel(Quantity::OD) + QLatin1Char(')'));
  qobject_cast<QLabel*>(control(QStringLiteral("Label3(30)")))
      ->setText(QStringLiteral("Bit to bend(") + units.UnitLabel(Quantity::LENGTH) + QLatin1Char(')'));
  qobject_cast<QLabel*>(control(QStringLiteral("Label3(42)")))
      ->setText(QStringLiteral("Revs/") +
                (units.UnitFactor(Quantity::FLOWRATE) == 1.0 ? QStringLiteral("Gallon") : QStringLiteral("Liter")));
}

// Gives the text shown for a jet, counted from 1. updateBitInfo hides the labels beyond the jet
// count, so those read as empty, as does a number that has no label.
QString BhaInfoPage::jetLabel(int jet) const {
  auto* l = qobject_cast<QLabel*>(control(QStringLiteral("tbnumberlbl(%1)").arg(jet + 1)));
  return l && l->isVisibleTo(this) ? l->text() : QString();
}

QString BhaInfoPage::tfaText() const {
  auto* l = qobject_cast<QLabel*>(control(QStringLiteral("tbnumberlbl(12)")));
  return l ? l->text() : QString();
}

void BhaInfoPage::updateRop() {
  // Reads the boxes and not the row, so the result follows what is on the page. A box that is
  // empty or holds no number counts as 0.
  auto text = [this](int element) {
    auto* e = qobject_cast<QLineEdit*>(control(QStringLiteral("Vtext3(%1)").arg(element)));
    return e ? TypedNumber(e->text()).value_or(0.0) : 0.0;
  };
  const double hours = text(33);
  auto* rop = qobject_cast<QLineEdit*>(control(QStringLiteral("Vtext3(34)")));
  // Depth drilled over hours: from 1200 to 1500 in 12.5 hours gives 24.00. Without positive hours
  // there is no rate, and dashes also avoid a division by zero.
  rop->setText(hours > 0 ? Format((text(30) - text(29)) / hours, QStringLiteral("0.00")) : QStringLiteral("---"));
}

void BhaInfoPage::fitDescription(int marginTwips) {
  if (!list_) return;
  // The sum is in twips: a list 4500 wide with a number column of 900 and a margin of 600 leaves
  // 3000. A list too narrow to leave anything keeps its column width.
  const int width = grid::PixelsToTwips(list_->width(), list_) - list_->column(1)->widthTwips() - marginTwips;
  if (width > 0) list_->column(2)->setWidthTwips(width);
}

bool BhaInfoPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == list_) fitDescription(600);
  if (event->type() == QEvent::MouseButtonPress) {
    // A press on a dull label opens the dialog for that label and goes no further.
    for (int target : {13, 14})
      if (watched == control(QStringLiteral("Label7(%1)").arg(target))) {
        openDullDialog(target);
        return true;
      }
  }
  if (event->type() == QEvent::FocusOut && watched == control(QStringLiteral("Text4"))) {
    // The text is stored, but the event still goes on to the base class, so the editor handles its
    // loss of focus as usual.
    binder_->store(static_cast<QWidget*>(watched));
    saveRow();
  }
  return QWidget::eventFilter(watched, event);
}

bool BhaInfoPage::addBHA(int number, const QString& description) {
  if (path_.isEmpty()) return false;
  const QString why = NewBHANumberProblem(database(), job_, number);
  // The list's beforeUpdate asks the same function, so both ways of adding a BHA refuse the same
  // numbers.
  if (!why.isEmpty()) {
    platform::MsgBox(why, platform::Buttons::OK, platform::Icon::Exclamation, QString(), 1, this);
    return false;
  }
  try {
    AddBHA(database(), job_, number, description);
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e);
    return false;
  }
  // refreshList looks for the number in bha_, so this makes it stop on the new BHA.
  bha_ = number;
  refreshList();
  return true;
}

// Deletes the BHAs selected in the list, or the current one when none is selected, after a warning
// that is given their count. The grid's beforeDelete leads here and cancels the grid's own
// deletion.
void BhaInfoPage::deleteCurrentBHA() {
  if (!rows_->hasCurrent()) return;
  QVector<int> numbers;
  // A selected row at or beyond the record count is no stored BHA and is left out.
  for (const QModelIndex& i : list_->view()->selectionModel()->selectedRows())
    if (i.row() < rows_->recordCount()) numbers << int(Val(list_->cellAt(i.row(), 1)));
  if (numbers.isEmpty()) numbers << bha_;
  const platform::Answer answer = platform::MsgBox(DeleteBHAWarning(int(numbers.size())), platform::Buttons::YesNo,
                                                   platform::Icon::Exclamation, QStringLiteral("Warning..."), 2, this);
  if (answer != platform::Answer::Yes) return;
  // A row still being edited is dropped first; otherwise refreshList would commit it after its BHA
  // had been deleted.
  list_->cancelRow();
  try {
    DeleteBHAs(database(), job_, numbers);
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e);
  }
  // The number is forgotten, so refreshList does not look for the deleted BHA and goes to the last
  // one unless a BHA 0 exists.
  bha_ = 0;
  refreshList();
}

// Checks the typed number of jets and stores it. An entry that is refused, as no number or as a
// count not allowed, is told to the user, and the box goes back to the stored value.
void BhaInfoPage::setJetCount(const QString& text) {
  const std::optional<QVariant> entered = EnteredNumber(text);
  if (!entered) {
    platform::MsgBox(NotANumberMessage(text, QStringLiteral("No. of Jets")), platform::Buttons::OK,
                     platform::Icon::Exclamation, QString(), 1, this);
    jetCount_->setText(Format(rows_->value(QStringLiteral("NumJets"))));
    return;
  }
  const double count = entered->toDouble();
  if (!JetCountAllowed(count)) {
    platform::MsgBox(TooManyJetsMessage(), platform::Buttons::OK, platform::Icon::None, QString(), 1, this);
    jetCount_->setText(Format(rows_->value(QStringLiteral("NumJets"))));
    return;
  }
  // StoreJetCount works on the database directly and not through rows_. Open edits of the row are
  // therefore stored before it, and the row is read again after it.
  saveRow();
  try {
    StoreJetCount(database(), job_, bha_, count, units::UnitSets()[1]);
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e);
  }
  rows_->requery();
  updateBitInfo();
}

// Stores the grade of the inner (13) or outer (14) row as text. A blank or invalid entry is stored
// as "0"; an invalid one also brings the focus back to its box and returns false.
bool BhaInfoPage::setGrade(int index, const QString& text) {
  bool valid = true;
  const int grade = DullGrade(text, &valid);
  const QString field = index == 13 ? QStringLiteral("Inner") : QStringLiteral("Outer");
  // setValue needs an open edit. One that is already open is kept, with the values other fields
  // have put into it.
  if (rows_->editMode() == data::EditMode::None) rows_->edit();
  rows_->setValue(
      field, valid && !text.trimmed().isEmpty() ? QVariant(QString::number(grade)) : QVariant(QStringLiteral("0")));
  saveRow();
  if (!valid)
    if (QWidget* w = control(QStringLiteral("TDBNumber1(%1)").arg(index))) w->setFocus();
  return valid;
}

void BhaInfoPage::setDullCode(int target, const QString& code, const QString& location) {
  if (!rows_->hasCurrent()) return;
  if (rows_->editMode() == data::EditMode::None) rows_->edit();
  rows_->setValue(target == 13 ? QStringLiteral("Dull Char") : QStringLiteral("Other Dull  Char"), code);
  // A dialog result without a location leaves the stored one as it is.
  if (!location.isEmpty()) rows_->setValue(QStringLiteral("Location"), location);
  saveRow();
}

void BhaInfoPage::openDullDialog(int target) {
  auto* label = qobject_cast<QLabel*>(control(QStringLiteral("Label7(%1)").arg(target)));
  auto* bitType = qobject_cast<QComboBox*>(control(QStringLiteral("SSDBCombo3(0)")));
  // The dialog starts from the code the label shows and the type in the bit combo.
  DullDialog dialog(label ? label->text() : QString(), bitType ? bitType->currentText() : QString(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The label is not set here: it is bound to the field that setDullCode writes.
  setDullCode(target, dialog.code(), dialog.location());
}

}  // namespace kelvane::bha
