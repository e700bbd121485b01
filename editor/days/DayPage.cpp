#include "editor/days/DayPage.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "core/session/Session.h"
#include "core/translate/Translation.h"
#include "editor/JobData.h"
#include "editor/SpellCheck.h"
#include "editor/days/DayCalendar.h"
#include "editor/days/ReportDays.h"
#include "platform/Dialogs.h"
#include "ui/grid/FieldBinder.h"
#include "ui/window/FieldFocus.h"

namespace kelvane::editor {
namespace {

struct DayField {
  int index;
  const char* field;
  const char* caption;
};

// The day record's fields and their captions on the page.
const DayField kFields[] = {
    {0, "DD1", "Lead Directional"},
    {1, "DD2", "Second Directional"},
    {2, "Directional Company", "Directional Co."},
    {3, "Mud Company", "Mud Company"},
    {4, "Company Rep", "Company  Man"},
    {5, "Mwd1", "MWD Engineer1"},
    {6, "MWD2", "MWD Engineer2"},
    {44, "DD_Trainee", "DD Trainee"},
    {45, "MWD_Trainee", "MWD Trainee"},
    {11, "Tool Pusher", "Geologist"},
    {7, "Inc Inc", "Inclination In"},
    {8, "Inc Out", "Inclination Out"},
    {9, "Azimuth In", "Azimuth In"},
    {10, "Azimuth Out", "Azimuth Out"},
};

ReportDays daysOf(JobData& data) { return ReportDays(data.database(), session().context.CurrentJobID); }

const QString kNoDaysMessage =
    QStringLiteral("NO DAYS HAVE BEEN ADDED FOR THIS JOB (Click on Calender to initiate a day)");

}  // namespace

DayPage::DayPage(JobData& data, QWidget* dateInfoArea, QWidget* commentsArea, QMenu* popup, QObject* parent)
    : QObject(parent), data_(data), popup_(popup) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("DayRecord"));
  auto* layout = new QGridLayout(page);
  calendar_ = new DayCalendar(page);
  layout->addWidget(calendar_, 0, 0, 1, 4);
  binder_ = new grid::FieldBinder(data_.source(JobSource::DayRecord), this);
  // Quotes have no place in these names (the reports and transfer files spliced them once).
  auto* noQuotes = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^'\"]*")), this);
  int row = 1, col = 0;
  for (const DayField& f : kFields) {
    auto* label = new QLabel(QString::fromLatin1(f.caption), page);
    auto* edit = new QLineEdit(page);
    edit->setObjectName(ControlArrayName(QStringLiteral("Vtext3"), f.index));
    edit->setValidator(noQuotes);
    fields_[f.index] = edit;
    label->setBuddy(edit);  // what a refusal of the box names
    layout->addWidget(label, row, col);
    layout->addWidget(edit, row, col + 1);
    binder_->bind(edit, QString::fromLatin1(f.field));
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
      if (!edit->isModified()) return;
      data::DataSource* day = data_.source(JobSource::DayRecord);
      if (!day->hasCurrent()) {
        // There is no day to keep the text in: the user is told, and the box shows what is kept.
        edit->setModified(false);
        platform::MsgBox(kNoDaysMessage);
        binder_->load();
        // The field the focus goes to next says no more than this.
        toldNoDays_ = true;
        QTimer::singleShot(0, this, [this] { toldNoDays_ = false; });
        return;
      }
      binder_->store(edit);
      if (day->editMode() != data::EditMode::None && !day->update())
        platform::MsgBox(QStringLiteral("Error  number :") + QStringLiteral("0\n") + day->lastError());
    });
    if (col == 2) {
      col = 0;
      ++row;
    } else {
      col = 2;
    }
  }
  update_ = new QPushButton(QStringLiteral("&Update Record"), page);
  update_->setObjectName(ControlArrayName(QStringLiteral("Command1"), 3));
  copy_ = new QPushButton(QStringLiteral("Copy Previous"), page);
  copy_->setObjectName(ControlArrayName(QStringLiteral("Command1"), 4));
  layout->addWidget(update_, row + 1, 1);
  layout->addWidget(copy_, row + 1, 3);
  layout->setRowStretch(row + 2, 1);
  dateInfoArea->layout()->addWidget(page);

  auto* comments = new QWidget;
  comments->setObjectName(QStringLiteral("DayComments"));
  auto* c = new QVBoxLayout(comments);
  comment_ = new QPlainTextEdit(comments);
  comment_->setObjectName(QStringLiteral("Text3"));
  // Tab goes on to the next control, as it does from every other box: a comment has no use for a
  // tab character.
  comment_->setTabChangesFocus(true);
  binder_->bind(comment_, QStringLiteral("General Comment"));
  spell_ = new QPushButton(QStringLiteral("SPELL CHECK"), comments);
  spell_->setObjectName(QStringLiteral("Command10"));
  spell_->setToolTip(QStringLiteral("Uses MS Word's dictionary if it is available."));
  c->addWidget(comment_, 1);
  c->addWidget(spell_, 0, Qt::AlignLeft);
  commentsArea->layout()->addWidget(comments);

  connect(update_, &QPushButton::clicked, this, [this] { updateRecord(); });
  connect(copy_, &QPushButton::clicked, this, [this] { copyPrevious(); });
  connect(spell_, &QPushButton::clicked, this, [this] { spellCheckComment(); });
  connect(calendar_, &DayCalendar::dayClicked, this, [this](const QDate& d) { dayClick(d); });
  connect(calendar_, &DayCalendar::menuRequested, this, [this](const QPoint& at) {
    if (popup_) popup_->popup(at);
  });
  comment_->installEventFilter(this);
}

bool DayPage::eventFilter(QObject* watched, QEvent* event) {
  // Entering a day field of a job without days: the user is told where days are made (not
  // again when the focus only comes back after a message or another window).
  if (EntersField(watched, event) && qobject_cast<QLineEdit*>(watched) && !toldNoDays_ &&
      !data_.source(JobSource::DayRecord)->hasCurrent()) {
    for (const auto& [index, edit] : fields_)
      if (edit == watched) platform::MsgBox(kNoDaysMessage);
  }
  // Leaving the comment saves the day record.
  if (watched == comment_ && event->type() == QEvent::FocusOut && comment_->document()->isModified()) {
    binder_->store(comment_);
    updateRecord();
  }
  return QObject::eventFilter(watched, event);
}

DayPage::~DayPage() = default;

QLineEdit* DayPage::field(int index) const {
  const auto it = fields_.find(index);
  return it == fields_.end() ? nullptr : it->second;
}

void DayPage::tag() { showDays(daysOf(data_).days()); }

void DayPage::showDays(const QVector<QDate>& days) {
  dayCount_ = static_cast<qint16>(days.size());
  // The calendar reaches every day of the job, an archive job's days before its usual first day
  // as much as days past its usual last one.
  if (!days.isEmpty()) {
    calendar_->reach(days.last());
    calendar_->reach(days.first());
  }
  calendar_->setTagged(QSet<QDate>(days.begin(), days.end()));
}

void DayPage::UpdATEDAYinfo() {
  Session& s = session();
  data_.bindDays(s.context.CurrentJobID);
  const QVector<QDate> days = daysOf(data_).days();
  showDays(days);
  s.context.CurrentReportDate = ReportDays::Settle(days, s.context.CurrentReportDate, QDate::currentDate());
  calendar_->setCurrentDate(s.context.CurrentReportDate);
  showDay();
}

// Puts the day record source on the current day and tells the window.
void DayPage::showDay() {
  const QDate day = session().context.CurrentReportDate;
  data::DataSource* record = data_.source(JobSource::DayRecord);
  if (!record->findFirst([day](const data::RowView& r) {
        return data::ReadDateText(r.value(QStringLiteral("Date")).toString()) == day;
      })) {
    record->moveTo(record->recordCount());  // no current record: the fields stay empty
  }
  binder_->load();
  if (dayChanged) dayChanged();
}

void DayPage::updatedayclick(const QDate& day) {
  Session& s = session();
  data_.bindDays(s.context.CurrentJobID);
  const QVector<QDate> days = daysOf(data_).days();
  showDays(days);
  if (days.isEmpty()) {
    showDay();
    return;
  }
  s.context.CurrentReportDate = ReportDays::DayOrLatest(days, day);
  calendar_->setCurrentDate(s.context.CurrentReportDate);
  showDay();
}

void DayPage::dayClick(const QDate& day) {
  // The stored days decide, not the calendar's tags: another program may have added the day
  // since the calendar was tagged.
  if (daysOf(data_).hasDay(day)) {
    session().context.CurrentReportDate = day;
    updatedayclick(day);
    return;
  }
  CreateNewDateInfo(day);
}

void DayPage::showChosen(const QDate& day) {
  // The calendar's range covers the days it was last given; a day another program has added
  // since may lie beyond it.
  calendar_->reach(day);
  calendar_->setCurrentDate(day);
  dayClick(day);
}

bool DayPage::CreateNewDateInfo(const QDate& day) {
  if (!daysOf(data_).addDay(day)) {
    // Declined or refused: the calendar goes back to the current day.
    calendar_->setCurrentDate(session().context.CurrentReportDate);
    return false;
  }
  session().context.CurrentReportDate = day;
  updatedayclick(day);
  return true;
}

bool DayPage::CreateNewDateInfofromItems(const QDate& day) {
  if (!CreateNewDateInfo(day)) return false;
  copyPrevious();
  return true;
}

void DayPage::addDay() {
  const QDate day = calendar_->currentDate();
  if (day.isValid()) dayClick(day);
}

void DayPage::deleteDay() {
  Session& s = session();
  const QDate day = calendar_->currentDate();
  if (!daysOf(data_).deleteDay(day)) {
    tag();
    return;
  }
  // The current day falls back to the latest remaining day; with none left it stays.
  updatedayclick(s.context.CurrentReportDate);
  if (dayCount_ == 0) tag();
}

void DayPage::viewMonths(int count) {
  calendar_->setMonths(count);
  tag();
}

void DayPage::copyPrevious() {
  const auto values = daysOf(data_).previousDayValues(session().context.CurrentReportDate);
  if (!values) return;
  data::DataSource* record = data_.source(JobSource::DayRecord);
  if (!record->hasCurrent()) return;
  for (auto it = values->begin(); it != values->end(); ++it) record->setValue(it.key(), it.value());
  updateRecord();
  binder_->load();
}

bool DayPage::updateRecord() {
  data::DataSource* record = data_.source(JobSource::DayRecord);
  for (auto& [index, edit] : fields_) binder_->store(edit);
  binder_->store(comment_);
  if (record->editMode() == data::EditMode::None) return true;
  if (!record->update()) {
    platform::MsgBox(record->lastError(), platform::Buttons::OK, platform::Icon::Exclamation);
    return false;
  }
  if (recordSaved) recordSaved();
  return true;
}

void DayPage::spellCheckComment() {
  bool changed = false;
  const QString corrected = SPELLCHECK(comment_->toPlainText(), &changed);
  if (!changed) return;
  comment_->setPlainText(corrected);
  comment_->document()->setModified(true);
  binder_->store(comment_);
  updateRecord();
}

}  // namespace kelvane::editor
