#pragma once
// A band of a report: its controls, its height and flow settings, and its three events.

#include <QColor>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ui/report/engine/Controls.h"

namespace kelvane::reports {

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

enum class NewPage { None, Before, After, BeforeAfter };

// What happens after a section's Format (detail flow control).
namespace layout {
constexpr int MoveLayout = 1;    // the section takes its room on the page
constexpr int NextRecord = 2;    // the record source moves to the next row
constexpr int PrintSection = 4;  // the section is printed
constexpr int Default = MoveLayout | NextRecord | PrintSection;
// Print the section again for the same row.
constexpr int PrintAgain = MoveLayout | PrintSection;
// Leave the row out: not printed, the source moves on.
constexpr int Cancel = NextRecord;
}  // namespace layout

class Section {
 public:
  // A list keeps each row whole on one page and its totals with its last rows, and carries its
  // group headings (names and column captions) over to every page its rows run on to: rows,
  // group and report footers are kept together, group headers kept with their first row and
  // repeated on a new page. A report whose page header carries the headings itself says so.
  Section(SectionKind kind, QString name, int designHeight)
      : height(designHeight),
        keepTogether(kind == SectionKind::Detail || kind == SectionKind::GroupFooter ||
                     kind == SectionKind::ReportFooter),
        keepWithNext(kind == SectionKind::GroupHeader),
        repeatOnPage(kind == SectionKind::GroupHeader),
        kind_(kind),
        name_(std::move(name)) {}
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

  SectionKind kind() const { return kind_; }
  const QString& name() const { return name_; }

  int height = 0;
  bool visible = true;
  bool canGrow = true;
  bool canShrink = false;
  // A section that does not fit the rest of the page starts the next (one taller than a page is
  // still cut); a report footer kept together takes the last row along, so that it never
  // starts a page alone.
  bool keepTogether = false;
  // A group header that would end a page: it starts the next page together with the first
  // row under it (the inner group headers and the first detail), also when that row turns out
  // taller than its design.
  bool keepWithNext = false;
  // A group header printed again at the top of every page its group runs on to (under the
  // page header), so that rows continuing on a new page keep their headings. A repeat runs
  // Format and BeforePrint, not AfterPrint: what a report does once per group stays once.
  bool repeatOnPage = false;
  QColor backColor = Qt::white;
  BackStyle backStyle = BackStyle::Transparent;
  NewPage newPage = NewPage::None;
  QString groupField;  // group headers: the key; empty prints once before the first detail
  int layoutAction = layout::Default;

  std::function<void()> onFormat;
  std::function<void()> onBeforePrint;
  std::function<void()> onAfterPrint;

  // The other half of a group header/footer pair.
  Section* partner() const { return partner_; }

  template <class T>
  T* add(const QString& name, int left = 0, int top = 0, int width = 0, int height = 0) {
    auto control = std::make_unique<T>(name);
    control->setGeometry(left, top, width, height);
    T* raw = control.get();
    controls_.push_back(std::move(control));
    ++changes_;
    return raw;
  }

  // Counts every control and section added anywhere, so that a look-up by name that was
  // remembered knows when it may no longer be the first match.
  static quint64 changes() { return changes_.load(std::memory_order_relaxed); }
  static void noteChange() { ++changes_; }
  Label* addLabel(const QString& name, const QString& caption, int left, int top, int width, int height);
  Field* addField(const QString& name, const QString& dataField, int left, int top, int width, int height);
  Line* addLine(const QString& name, int x1, int y1, int x2, int y2);

  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
  // The control of that name (without regard to case), or null.
  Control* control(const QString& name) const;
  template <class T>
  T* find(const QString& name) const {
    return dynamic_cast<T*>(control(name));
  }
  // Like find, but a missing control or one of another kind is a programming error.
  template <class T>
  T& get(const QString& name) const {
    if (T* c = find<T>(name)) return *c;
    throw std::logic_error(("no control " + name + " in section " + name_).toStdString());
  }

 private:
  friend class Report;
  SectionKind kind_;
  QString name_;
  std::vector<std::unique_ptr<Control>> controls_;
  Section* partner_ = nullptr;
  static inline std::atomic<quint64> changes_{0};
};

}  // namespace kelvane::reports
