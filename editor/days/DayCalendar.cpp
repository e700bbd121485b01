/*
 * Runs three calendar widgets as one strip of consecutive months with a single current day. Input
 * arrives through the widgets' signals and an event filter; a click or a choosing key ends in
 * choose, which sets the current day and then emits dayClicked. The code's own changes of page,
 * range and selection raise the same widget signals, so they run with guard_ above zero, which
 * makes the handlers ignore them. Colours are set just for the months shown, so a change of page
 * or tags is followed by restyle.
 */
#include "editor/days/DayCalendar.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextCharFormat>

#include "editor/JobWindowRules.h"

namespace kelvane::editor {
namespace {

QTextCharFormat dayStyle(const QColor& back, const QColor& fore) {
  QTextCharFormat f;
  f.setBackground(back);
  f.setForeground(fore);
  return f;
}

}  // namespace

DayCalendar::DayCalendar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SSMonth1"));
  setToolTip(QStringLiteral("Dates for which Daily Report Data Exists for Job."));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    cals_[i] = new QCalendarWidget(this);
    cals_[i]->setObjectName(QStringLiteral("SSMonth1.Month%1").arg(i + 1));
    cals_[i]->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cals_[i]->setGridVisible(true);
    cals_[i]->setContextMenuPolicy(Qt::NoContextMenu);
    // Only the first month navigates; the others follow it.
    if (i > 0) cals_[i]->setNavigationBarVisible(false);
    cals_[i]->installEventFilter(this);
    // Key and context menu events go to the inner widgets, such as the day grid, so the filter has
    // to sit on them as well as on the calendar.
    for (QWidget* child : cals_[i]->findChildren<QWidget*>()) child->installEventFilter(this);
    layout->addWidget(cals_[i]);
    connect(cals_[i], &QCalendarWidget::clicked, this, [this](const QDate& day) {
      if (!guard_) choose(day);
    });
    // The arrow keys move the day the menu's commands and Return work on.
    connect(cals_[i], &QCalendarWidget::selectionChanged, this, [this, i] {
      if (!guard_) current_ = cals_[i]->selectedDate();
    });
    // A month left by the keys takes the others along: they stay side by side.
    connect(cals_[i], &QCalendarWidget::currentPageChanged, this, [this, i](int year, int month) {
      if (!guard_) {
        // Widget i stands i months after the first, so going back i months finds the start of the
        // strip: the third one (i = 2) turned to April gives February, and showFrom sets February,
        // March and April.
        const QDate first = QDate(year, month, 1).addMonths(-i);
        showFrom(first.year(), first.month());
      }
    });
  }
  setRange(CalendarEarliestDate(), CalendarLatestDate(QDate::currentDate()));
  setMonths(1);
}

void DayCalendar::setRange(const QDate& earliest, const QDate& latest) {
  earliest_ = earliest;
  latest_ = latest;
  // A new range can move a widget's selected date; the guard keeps that from overwriting current_.
  ++guard_;
  for (QCalendarWidget* c : cals_) c->setDateRange(earliest, latest);
  --guard_;
}

void DayCalendar::reach(const QDate& day) {
  const auto [earliest, latest] = CalendarRangeReaching(earliest_, latest_, day);
  if (earliest != earliest_ || latest != latest_) setRange(earliest, latest);
}

void DayCalendar::setMonths(int count) {
  months_ = std::clamp(count, 1, 3);
  for (int i = 0; i < 3; ++i) cals_[i]->setVisible(i < months_);
  showFrom(cals_[0]->yearShown(), cals_[0]->monthShown());
}

void DayCalendar::showFrom(int year, int month) {
  ++guard_;
  QDate first(year, month, 1);
  for (int i = 0; i < 3; ++i) {
    const QDate m = first.addMonths(i);
    cals_[i]->setCurrentPage(m.year(), m.month());
  }
  --guard_;
  restyle();
}

void DayCalendar::setTagged(const QSet<QDate>& days) {
  tagged_ = days;
  restyle();
}

bool DayCalendar::setCurrentDate(const QDate& day) {
  if (!day.isValid() || day < earliest_ || day > latest_) return false;
  current_ = day;
  ++guard_;
  for (int i = 0; i < 3; ++i) {
    const QDate m = QDate(day.year(), day.month(), 1).addMonths(i);
    cals_[i]->setCurrentPage(m.year(), m.month());
    // For 15 March the first widget selects the 15th, the others 1 April and 1 May; unguarded,
    // those last two would replace current_.
    cals_[i]->setSelectedDate(i == 0 ? day : QDate(m.year(), m.month(), 1));
  }
  --guard_;
  restyle();
  return true;
}

// Every day of the months shown gets its style: tagged or default.
void DayCalendar::restyle() {
  const QTextCharFormat tagged = dayStyle(QColor(0, 0, 255), QColor(255, 255, 255));
  const QTextCharFormat plain = dayStyle(QColor(128, 128, 128), QColor(0, 0, 0));
  for (QCalendarWidget* c : cals_) {
    // A null date clears all formats of the widget, so days of months shown earlier keep no
    // colour.
    c->setDateTextFormat(QDate(), QTextCharFormat());
    const QDate first(c->yearShown(), c->monthShown(), 1);
    for (QDate d = first; d.month() == first.month(); d = d.addDays(1))
      c->setDateTextFormat(d, tagged_.contains(d) ? tagged : plain);
  }
}

void DayCalendar::choose(const QDate& day) {
  setCurrentDate(day);
  emit dayClicked(day);
}

bool DayCalendar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    emit menuRequested(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  // Return, Enter and Space on the days choose the selected day as a click on it does (not
  // in the month and year boxes of the navigation bar, where they end the box's own edit).
  if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractItemView*>(watched)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool chooses = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space ||
                         key->key() == Qt::Key_Select;
    // Enter on the numeric keypad carries KeypadModifier, so that one is masked out; with Ctrl,
    // Shift or Alt held the key goes on to the widget.
    if (chooses && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      for (QCalendarWidget* c : cals_)
        if (c->isAncestorOf(static_cast<QWidget*>(watched))) {
          // Each widget keeps its own selection, so the day is taken from the one whose grid
          // received the key.
          if (!guard_) choose(c->selectedDate());
          return true;
        }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kelvane::editor
