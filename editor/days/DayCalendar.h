#pragma once
// The calendar of report days: one, two or three months side by side, the days with a
// record tagged (white on blue), the others in the default style (black on grey). A click
// on a day, or Return or Space on the day the arrow keys selected, reports it; the right
// button and the menu key ask for the pop-up menu.

#include <QDate>
#include <QSet>
#include <QWidget>

class QCalendarWidget;

namespace kelvane::editor {

class DayCalendar : public QWidget {
  Q_OBJECT

 public:
  explicit DayCalendar(QWidget* parent = nullptr);

  void setRange(const QDate& earliest, const QDate& latest);
  QDate earliest() const { return earliest_; }
  QDate latest() const { return latest_; }
  // Widens the range, when needed, so that `day` can be shown and chosen.
  void reach(const QDate& day);
  // 1 to 3 months, the first one holding the current date.
  void setMonths(int count);
  int months() const { return months_; }
  void setTagged(const QSet<QDate>& days);
  const QSet<QDate>& tagged() const { return tagged_; }
  bool isTagged(const QDate& day) const { return tagged_.contains(day); }
  // The calendar's current (highlighted) day. False when it lies outside the range.
  bool setCurrentDate(const QDate& day);
  QDate currentDate() const { return current_; }

 signals:
  void dayClicked(const QDate& day);
  void menuRequested(const QPoint& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showFrom(int year, int month);
  // A day chosen by the mouse or the keys: it becomes current and is reported.
  void choose(const QDate& day);
  void restyle();

  QCalendarWidget* cals_[3] = {};
  int months_ = 1;
  QSet<QDate> tagged_;
  QDate current_;
  QDate earliest_, latest_;
  int guard_ = 0;
};

}  // namespace kelvane::editor
