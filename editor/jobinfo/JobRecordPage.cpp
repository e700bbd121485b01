#include "editor/jobinfo/JobRecordPage.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/translate/Translation.h"
#include "editor/jobinfo/JobNumberPrompt.h"
#include "editor/jobinfo/UnitSystems.h"
#include "platform/Dialogs.h"
#include "ui/grid/FieldBinder.h"

namespace kelvane::jobinfo {
namespace {

struct JobField {
  int index;
  const char* field;
  const char* caption;
  // The number of the frame Frame1(n) that holds the field with its caption, 0 for none: the
  // translation rows of these captions show or hide the whole frame, so that a company that
  // does not use a field can take it off the page.
  int frame;
};

// The job record's text fields (vtext1) in the order they are laid out.
constexpr JobField kJobFields[] = {
    {0, "Company", "Company", 0},
    {1, "RKB", "RKB", 1},
    {2, "Location", "Location", 0},
    {3, "Rig Name", "Rig", 0},
    {4, "State/Province", "State\\Province", 4},
    {5, "County/Parish", "County\\Parish", 5},
    {6, "Country", "Country", 6},
    {11, "Field", "Field", 0},
    {12, "Township", "Township", 14},
    {13, "Range", "Range", 15},
    {14, "SECTION", "Section", 16},
    {15, "UNUSEDSTR2", "Well Name", 0},
    {17, "API JOB #", "API Job No.", 0},
    {18, "Contractno", "Contract No.", 0},
    {19, "WorkOrder", "Work Order", 0},
    {7, "UNUSEDSTR3", "Optionstr1", 7},
    {8, "UNUSEDSTR4", "OptionStr2", 19},
    {9, "UNUSED STR5", "JobOption3", 20},
    {10, "UNUSED1", "JobOption#1", 21},
    {16, "UNUSED2", "JobOption#2", 22},
};

constexpr int kFieldSpacing = 6;

// A caption and its field in one row of the page, inside the frame Frame1(frame) when it has
// one; returns the caption.
QLabel* addFieldRow(QWidget* page, QGridLayout* grid, int row, int column, const QString& caption, QWidget* field,
                    int frame) {
  auto* holder = frame ? new QFrame(page) : new QWidget(page);
  if (frame) holder->setObjectName(ControlArrayName(QStringLiteral("Frame1"), frame));
  auto* line = new QHBoxLayout(holder);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(kFieldSpacing);
  auto* label = new QLabel(caption, holder);
  label->setBuddy(field);  // what a refusal of the box names
  line->addWidget(label);
  field->setParent(holder);
  line->addWidget(field, 1);
  grid->addWidget(holder, row, column);
  return label;
}

QString Text(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : v.toString(); }

}  // namespace

JobRecordPage::JobRecordPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("JobRecordPage"));
  own_ = std::make_unique<data::DataSource>(QStringLiteral("Data2(0)"));
  job_ = own_.get();
  binder_ = new grid::FieldBinder(job_, this);

  auto* layout = new QVBoxLayout(this);
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(new QLabel(QStringLiteral("Job Number"), this));
  jobNumber_ = new QLabel(this);
  jobNumber_->setObjectName(QStringLiteral("SSPanel1"));
  jobNumber_->setFrameShape(QFrame::Panel);
  jobNumber_->setFrameShadow(QFrame::Sunken);
  jobNumber_->setMinimumWidth(220);
  numberRow->addWidget(jobNumber_);
  numberRow->addStretch(1);
  layout->addLayout(numberRow);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(kFieldSpacing);
  // Quotes would end up in the job's queries and files: they are not taken, typed or pasted.
  auto* noQuotes = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^'\"]*")), this);
  QList<QLabel*> captions[2];
  int n = 0;
  for (const JobField& f : kJobFields) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("vtext1(%1)").arg(f.index));
    edit->setValidator(noQuotes);
    connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    fields_[f.index] = edit;
    captions[n / 10] << addFieldRow(this, grid, n % 10, n / 10, QString::fromLatin1(f.caption), edit, f.frame);
    binder_->bind(edit, QString::fromLatin1(f.field));
    ++n;
  }
  status_ = new QComboBox(this);
  status_->setObjectName(QStringLiteral("DBCombo1(0)"));
  status_->setEditable(true);
  type_ = new QComboBox(this);
  type_->setObjectName(QStringLiteral("DBCombo1(1)"));
  type_->setEditable(true);
  captions[0] << addFieldRow(this, grid, 10, 0, QStringLiteral("Job Status"), status_, 0);
  captions[1] << addFieldRow(this, grid, 10, 1, QStringLiteral("Job Type"), type_, 0);
  // One caption width per column, so that the fields line up whether or not they stand in a frame.
  for (const QList<QLabel*>& column : captions) {
    int width = 0;
    for (QLabel* caption : column) width = qMax(width, caption->sizeHint().width());
    for (QLabel* caption : column) caption->setFixedWidth(width);
  }
  binder_->bind(status_, QStringLiteral("Job Status"));
  binder_->bind(type_, QStringLiteral("Job Type"));
  layout->addLayout(grid);

  layout->addWidget(new QLabel(QStringLiteral("Job Related Comments:"), this));
  comment_ = new QPlainTextEdit(this);
  comment_->setObjectName(QStringLiteral("Text2"));
  // Tab goes on to the next control, as it does from every other box: a comment has no use for a
  // tab character.
  comment_->setTabChangesFocus(true);
  binder_->bind(comment_, QStringLiteral("Comment"));
  layout->addWidget(comment_, 1);

  auto* buttons = new QHBoxLayout;
  const auto button = [&](const QString& name, const QString& caption, std::function<void()> run) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, [run] { run(); });
    buttons->addWidget(b);
  };
  button(QStringLiteral("Command11"), QStringLiteral("Spell Check"), [this] {
    if (spellCheck) spellCheck();
  });
  button(QStringLiteral("Command16"), QStringLiteral("Canada Location Data"), [this] {
    if (openSurfaceLocation) openSurfaceLocation();
  });
  button(QStringLiteral("Command5"), QStringLiteral("CASING INFO"), [this] {
    if (openCasing) openCasing();
  });
  layout->addLayout(buttons);
}

JobRecordPage::~JobRecordPage() = default;

void JobRecordPage::setJobSource(data::DataSource* source) {
  job_ = source ? source : own_.get();
  delete binder_;
  binder_ = new grid::FieldBinder(job_, this);
  for (const JobField& f : kJobFields) binder_->bind(fields_[f.index], QString::fromLatin1(f.field));
  binder_->bind(status_, QStringLiteral("Job Status"));
  binder_->bind(type_, QStringLiteral("Job Type"));
  binder_->bind(comment_, QStringLiteral("Comment"));
}

QLineEdit* JobRecordPage::field(int index) const { return index >= 0 && index < 20 ? fields_[index] : nullptr; }
QString JobRecordPage::jobNumberText() const { return jobNumber_->text(); }

void JobRecordPage::load() {
  Session& s = session();
  if (job_ == own_.get()) {
    job_->setDatabasePath(s.context.JobDatabasePath);
    job_->setRecordSource(QStringLiteral("SELECT * FROM [tblJOB] WHERE [Job ID] = ?"), {s.context.CurrentJobID});
    job_->refresh();
  }
  const QSqlDatabase db = db::Open(s.context.JobDatabasePath);
  for (auto [combo, table] :
       {std::pair{status_, QStringLiteral("tbkJOBActive")}, std::pair{type_, QStringLiteral("tbkjobtype")}}) {
    combo->clear();
    try {
      if (db::TableExists(db, table)) {
        QSqlQuery q = db::Exec(db, QStringLiteral("SELECT * FROM %1").arg(db::QuoteIdentifier(table)));
        while (q.next()) combo->addItem(q.value(q.record().count() > 1 ? 1 : 0).toString());
      }
    } catch (const db::DbError&) {
      // The lists only offer values; the fields take what is typed.
    }
  }
  if (job_->hasCurrent() && Text(job_->value(QStringLiteral("Job ID"))).isEmpty()) {
    // The job number names the job's files: it is asked for until a usable one is given.
    const QString id = AskJobNumber(db);
    if (!id.isEmpty()) {
      job_->setValue(QStringLiteral("Job ID"), id);
      job_->update();
      s.context.CurrentJobID = id;
      WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("JOBID"), id);
    }
  }
  jobNumber_->setText(Text(job_->value(QStringLiteral("Job ID"))));
  binder_->load();
}

bool JobRecordPage::save() {
  for (const JobField& f : kJobFields) binder_->store(fields_[f.index]);
  binder_->store(status_);
  binder_->store(type_);
  binder_->store(comment_);
  if (job_->editMode() == data::EditMode::None) return true;
  if (!job_->update()) {
    platform::MsgBox(job_->lastError(), platform::Buttons::OK, platform::Icon::Exclamation);
    return false;
  }
  return true;
}

}  // namespace kelvane::jobinfo
