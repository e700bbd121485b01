#include "ui/report/engine/Report.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "ui/report/engine/FieldFormat.h"
#include "ui/report/engine/Fonts.h"

namespace kelvane::reports {

namespace {

Orientation& SharedPrinterOrientation() {
  static Orientation orientation = Orientation::Portrait;
  return orientation;
}

// A run that would go past this is taken as a report that never ends.
constexpr int kMaxPages = 100000;
constexpr int kMaxSubReportDepth = 8;
constexpr int kMaxPrintAgain = 1000000;

bool SameKey(const QVariant& a, const QVariant& b) {
  const bool an = !a.isValid() || a.isNull();
  const bool bn = !b.isValid() || b.isNull();
  if (an || bn) return an == bn;
  // Text compares without regard to case, as everywhere in the system.
  if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
  return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

int ItemAnchor(const DisplayItem& item) {
  switch (item.kind) {
    case ItemKind::Line: return std::min(item.p1.y(), item.p2.y());
    case ItemKind::Polyline:
    case ItemKind::Polygon:
    case ItemKind::Boxes: return item.points.boundingRect().top();
    default: return item.rect.top();
  }
}

void Translate(DisplayItem& item, int dx, int dy) {
  item.rect.translate(dx, dy);
  item.p1 += QPoint(dx, dy);
  item.p2 += QPoint(dx, dy);
  item.points.translate(dx, dy);
}

// Twips of a picture shown at its natural size (96 dots per inch).
QSize NaturalSize(const QImage& image) { return image.size() * (kTwipsPerInch / 96); }

// The lines a box had no room for: when any of them shows something, the last text the box
// printed (an item from `first` on) is marked as cut.
void MarkCut(QVector<DisplayItem>& items, qsizetype first, const QStringList& rest) {
  if (std::all_of(rest.begin(), rest.end(), [](const QString& line) { return line.trimmed().isEmpty(); })) return;
  for (qsizetype n = items.size() - 1; n >= first; --n)
    if (items[n].kind == ItemKind::Text) {
      items[n].cut = true;
      return;
    }
}

// A box that grows wraps its text, whatever its word wrap says: growing is what gives the
// text its room, never running out of the box's side.
bool WrapsInBox(const TextControl& text) { return text.wordWrap || text.canGrow; }

// The smallest a figure is set to fit its box: three quarters of its size, and never below
// this many points.
constexpr double kSmallestFigure = 5.0;
// How much smaller any other text may be set to show whole in its box.
constexpr double kNameStepDown = 1.0;

// A text as its box shows it, and the font it is shown in.
struct TextInBox : metrics::BoxLines {
  FontSpec font;
};

// What a text's box shows of it: the lines the box holds (the first always shows, and a line
// counts when three quarters of it fit), each within the box's width. A box that grew holds
// them all. A text the box cannot hold whole is set smaller when that shows it whole: a point
// smaller at most, a figure cut between its digits (whose shown part would read as another
// number) down to three quarters of its size. What still does not fit is cut with the cut mark.
TextInBox FitText(const TextControl& text, const QRect& box) {
  auto fit = [&](const FontSpec& font) {
    const int lh = std::max(1, int(metrics::LineHeight(font)));
    const int rows = std::max(1, (box.height() + lh / 4) / lh);
    TextInBox out{metrics::LinesInBox(font, text.text, box.width(), WrapsInBox(text), rows), font};
    return out;
  };
  const TextInBox designed = fit(text.font);
  if (!designed.cut) return designed;
  const double smallest =
      designed.inNumber ? std::max(kSmallestFigure, text.font.size * 0.75) : text.font.size - kNameStepDown;
  for (FontSpec smaller = text.font; smaller.size - 0.5 >= smallest - 1e-9;) {
    smaller.size -= 0.5;
    const TextInBox whole = fit(smaller);
    if (!whole.cut) return whole;
  }
  return designed;
}

Band BandOf(SectionKind kind) {
  switch (kind) {
    case SectionKind::ReportHeader: return Band::ReportHeader;
    case SectionKind::PageHeader: return Band::PageHeader;
    case SectionKind::GroupHeader: return Band::Heading;
    case SectionKind::Detail: return Band::Row;
    case SectionKind::GroupFooter: return Band::Summary;
    case SectionKind::PageFooter: return Band::PageFooter;
    case SectionKind::ReportFooter: return Band::ReportFooter;
  }
  return Band::None;
}

}  // namespace

Orientation PrinterOrientation() { return SharedPrinterOrientation(); }
void SetPrinterOrientation(Orientation orientation) { SharedPrinterOrientation() = orientation; }

// ---------------------------------------------------------------------------------------
// PageCanvas

void PageCanvas::drawLine(int x1, int y1, int x2, int y2) {
  if (page_) page_->add(DisplayItem::Line(QPoint(x1, y1), QPoint(x2, y2), foreColor, penWidth, penStyle));
}

void PageCanvas::drawRect(const QRect& rect) {
  if (page_) page_->add(DisplayItem::Box(rect, fillColor, foreColor, penWidth, penStyle));
}

void PageCanvas::drawImage(const QRect& rect, const QImage& image) {
  if (page_ && !image.isNull()) page_->add(DisplayItem::Picture(rect, image));
}

void PageCanvas::drawText(const QRect& rect, const QString& text, int alignment, bool wordWrap) {
  if (!page_) return;
  const int lh = int(metrics::LineHeight(font));
  int y = rect.top();
  const QStringList lines = metrics::WrapLines(font, text, rect.width(), wordWrap);
  const qsizetype first = page_->items().size();
  for (int n = 0; n < lines.size(); ++n) {
    if (y > rect.bottom() && y != rect.top()) {
      MarkCut(page_->items(), first, lines.mid(n));
      break;
    }
    page_->add(DisplayItem::Text(QRect(rect.left(), y, rect.width(), lh), lines[n], font, foreColor, alignment));
    y += lh;
  }
}

void PageCanvas::drawText(int x, int y, const QString& text) {
  if (!page_) return;
  const int lh = int(metrics::LineHeight(font));
  for (const QString& line : metrics::WrapLines(font, text, 0, false)) {
    const int width = std::max(1, int(std::ceil(metrics::TextWidth(font, line))));
    page_->add(DisplayItem::Text(QRect(x, y, width, lh), line, font, foreColor, Qt::AlignLeft));
    y += lh;
  }
}

int PageCanvas::textWidth(const QString& text) const {
  double widest = 0;
  for (const QString& line : metrics::WrapLines(font, text, 0, false))
    widest = std::max(widest, metrics::TextWidth(font, line));
  return int(std::ceil(widest));
}

int PageCanvas::textHeight(const QString& text) const { return int(metrics::TextHeight(font, text)); }

// ---------------------------------------------------------------------------------------
// The run

namespace {

struct Accumulator {
  double sum = 0;
  qint64 count = 0;
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  void reset() { *this = Accumulator(); }
  void add(const QVariant& v, bool countOnly) {
    if (!v.isValid() || v.isNull()) return;
    ++count;
    if (countOnly) return;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return;
    sum += d;
    min = std::min(min, d);
    max = std::max(max, d);
  }
  QVariant value(SummaryFunc func) const {
    switch (func) {
      case SummaryFunc::Sum: return sum;
      case SummaryFunc::Count: return count;
      case SummaryFunc::Min: return std::isfinite(min) ? QVariant(min) : QVariant();
      case SummaryFunc::Max: return std::isfinite(max) ? QVariant(max) : QVariant();
      case SummaryFunc::Avg: return count ? QVariant(sum / double(count)) : QVariant();
    }
    return QVariant();
  }
};

struct SummarySlot {
  Field* field = nullptr;
  int resetLevel = -1;  // group level whose header resets it; -1: never
  Accumulator acc;      // group or report
  Accumulator page;     // page totals
};

// The content of one printed section, relative to its top left corner.
struct Instance {
  int height = 0;
  QVector<DisplayItem> items;
  QVector<std::pair<int, int>> keeps;  // ranges not to be split by a page end
  QVector<int> breaks;                 // page breaks asked for by page-break controls
  QVector<std::pair<const Control*, QRect>> positions;
  struct LateRef {
    int item;
    Field* field;
  };
  QVector<LateRef> late;
};

struct Flow {
  int height = 0;
  QVector<DisplayItem> items;
  QVector<std::pair<int, int>> keeps;
};

// A control as the layout measured it: its design place and the height it wants.
struct Measured {
  Control* control;
  int top;
  int height;       // as measured
  int growth;       // measured less designed
  int left, right;  // the columns it spans
};

// A ground or frame drawn under or around controls (a shape), or a rule dividing columns (a
// vertical line): it holds what lies inside it, and grows with it.
bool Holds(const Control& control) {
  if (control.kind() == ControlKind::Shape) return control.height > 0;
  if (const auto* line = dynamic_cast<const Line*>(&control)) return line->x1 == line->x2 && line->y1 != line->y2;
  return false;
}

struct Shifts {
  std::vector<int> shift;    // how far each control moves down
  std::vector<int> stretch;  // how much taller a holder is printed
};

// How far each control moves down (see ReportRun::layout), and how far a holder reaches down
// further: as far below its design as what it holds (a shape: the rows inside its box; a
// vertical rule: the rows within its height) reaches below theirs.
Shifts RowShifts(const std::vector<Measured>& measured) {
  const size_t n = measured.size();
  // Rows: controls at one top whose boxes touch or overlap side by side (a box of no height
  // stands above what starts where it is). A holder is a row of its own.
  std::vector<size_t> row(n);
  for (size_t i = 0; i < n; ++i) row[i] = i;
  std::function<size_t(size_t)> find = [&](size_t i) { return row[i] == i ? i : row[i] = find(row[i]); };
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (measured[i].top == measured[j].top && measured[i].control->height > 0 && measured[j].control->height > 0 &&
          !Holds(*measured[i].control) && !Holds(*measured[j].control) && measured[i].left <= measured[j].right &&
          measured[j].left <= measured[i].right)
        row[find(i)] = find(j);
  // A line of texts set side by side with room between them (a row of caption/value pairs across
  // the page) moves as one, wherever its parts stand under blocks that grew by different
  // amounts. Rows that start and end on one level belong to one such line when none of them
  // stands in a column of rows: a row stacked under or over another (within a line's leading)
  // belongs to its column, and columns side by side keep their own rows.
  {
    struct Extent {
      int top = 0, bottom = 0, left = 0, right = 0;
      bool text = true;  // made of texts of some height, no holder among them
    };
    QHash<size_t, Extent> extents;
    for (size_t i = 0; i < n; ++i) {
      const Measured& m = measured[i];
      const Extent e{m.top, m.top + m.control->height, m.left, m.right,
                     m.control->height > 0 && !Holds(*m.control) &&
                         (m.control->kind() == ControlKind::Label || m.control->kind() == ControlKind::Field)};
      auto it = extents.find(find(i));
      if (it == extents.end()) {
        extents.insert(find(i), e);
        continue;
      }
      it->top = std::min(it->top, e.top);
      it->bottom = std::max(it->bottom, e.bottom);
      it->left = std::min(it->left, e.left);
      it->right = std::max(it->right, e.right);
      it->text = it->text && e.text;
    }
    constexpr int kLeading = 30;
    auto stacked = [&](size_t r) {
      const Extent& e = extents[r];
      for (auto o = extents.cbegin(); o != extents.cend(); ++o)
        if (o.key() != r && o->left < e.right && e.left < o->right && o->bottom > o->top &&
            (std::abs(o->top - e.bottom) <= kLeading || std::abs(e.top - o->bottom) <= kLeading))
          return true;
      return false;
    };
    QVector<size_t> loose;
    for (auto e = extents.cbegin(); e != extents.cend(); ++e)
      if (e->text && !stacked(e.key())) loose << e.key();
    for (qsizetype a = 0; a < loose.size(); ++a)
      for (qsizetype b = a + 1; b < loose.size(); ++b) {
        const Extent &x = extents[loose[a]], &y = extents[loose[b]];
        if (x.top == y.top && x.bottom == y.bottom) row[find(loose[a])] = find(loose[b]);
      }
  }
  struct Row {
    int top = 0, left = 0, right = 0, bottom = 0;  // as designed
    int growth = std::numeric_limits<int>::min();
    int shift = 0;
    int holder = 0;  // 0 none, 1 a shape (holds the rows inside its box), 2 a rule (the rows within its height)
    bool sized = false;
  };
  QHash<size_t, Row> rows;
  for (size_t i = 0; i < n; ++i) {
    const Measured& m = measured[i];
    const size_t r = find(i);
    auto it = rows.find(r);
    if (it == rows.end()) it = rows.insert(r, Row{m.top, m.left, m.right, m.top + m.control->height});
    it->left = std::min(it->left, m.left);
    it->right = std::max(it->right, m.right);
    it->bottom = std::max(it->bottom, m.top + m.control->height);
    if (Holds(*m.control)) it->holder = m.control->kind() == ControlKind::Shape ? 1 : 2;
  }
  for (size_t i = 0; i < n; ++i) {
    Row& r = rows[find(i)];
    r.growth = std::max(r.growth, measured[i].top + measured[i].height - r.bottom);
  }
  QVector<Row*> order;
  for (Row& r : rows) order << &r;
  // Top down; a row of no height before the row that starts where it is.
  std::sort(order.begin(), order.end(),
            [](const Row* a, const Row* b) { return a->top != b->top ? a->top < b->top : a->bottom < b->bottom; });
  // A ground holds the rules inside it, a rule no other holder.
  auto holds = [](const Row& h, const Row& r) {
    if (!h.holder || r.holder == 1 || (h.holder == 2 && r.holder) || r.top < h.top || r.bottom > h.bottom ||
        r.top >= h.bottom)
      return false;
    return h.holder == 2 || (r.left >= h.left && r.right <= h.right);
  };
  // A holder's growth, once the rows it holds have moved: they start below its top and above
  // its foot, so they come before any row below it.
  std::function<int(Row&)> growth = [&](Row& h) {
    if (!h.holder || h.sized) return h.growth;
    h.sized = true;
    int designed = std::numeric_limits<int>::min(), printed = std::numeric_limits<int>::min();
    for (Row* r : order) {
      if (!holds(h, *r)) continue;
      designed = std::max(designed, r->bottom);
      printed = std::max(printed, r->bottom + r->shift + std::max(0, growth(*r)));
    }
    h.growth = designed == std::numeric_limits<int>::min() ? 0 : std::max(0, printed - designed - h.shift);
    return h.growth;
  };
  QVector<Row*> holders;
  for (Row* r : order)
    if (r->holder) holders << r;
  for (qsizetype b = 0; b < order.size(); ++b) {
    Row& below = *order[b];
    bool any = false;
    for (qsizetype a = 0; a < b; ++a) {
      Row& above = *order[a];
      if (above.bottom > below.top || above.right <= below.left || below.right <= above.left) continue;
      int by = above.shift + growth(above);
      // What stands under a holder keeps its place under the block as a whole: a column of the
      // block that was designed shorter takes its growth in its own room first, so that rows
      // side by side under the block stay side by side.
      for (Row* h : holders)
        if (h->bottom <= below.top && holds(*h, above)) by = std::min(by, h->shift + growth(*h));
      below.shift = any ? std::max(below.shift, by) : by;
      any = true;
    }
  }
  Shifts out{std::vector<int>(n), std::vector<int>(n, 0)};
  for (size_t i = 0; i < n; ++i) {
    Row& r = rows[find(i)];
    out.shift[i] = r.shift;
    if (r.holder) out.stretch[i] = growth(r);
  }
  return out;
}

}  // namespace

class ReportRun {
 public:
  ReportRun(Report& report, ReportRun* parent) : r_(report), parent_(parent) {
    depth_ = parent ? parent->depth_ + 1 : 0;
  }

  void runPaged();
  Flow runEmbedded(int width);

  Page* page() const { return page_.get(); }
  int pageNumber() const { return parent_ ? parent_->pageNumber() : r_.pageNumber_; }
  int tocY() const { return y_; }

  QVariant summaryValue(const Field& field) const {
    for (const auto& slot : slots_)
      if (slot.field == &field)
        return (field.summaryType == SummaryType::PageTotal ? slot.page : slot.acc).value(field.summaryFunc);
    return QVariant();
  }

 private:
  enum class Mode { Bound, Unbound, Single };

  void openSource();
  void startReport();
  bool haveRow(int index);
  int changedLevel(int a, int b) const;
  void detailLoop();
  void collectSummaries();
  void accumulateRow();
  void accumulatePage();
  // Adds the current row's value of a summary field.
  void addRow(const Field& field, Accumulator& to) const;
  void resetGroup(int level);
  // The design height of what prints after a group header before its first row is done: the
  // inner group headers and the detail.
  int heightOfNext(const Section& header) const;
  // The design height of the group footers that print after row `i` (after the last row, with
  // a report footer kept together); 0 when the next row is not known yet (an unbound report
  // fetches it only after this row has printed).
  int footersAfter(int i);
  // The headers of the groups still open that repeat on a new page, printed again under its
  // page header (those of the outer `repeatLimit_` levels).
  void repeatHeaders();
  // Starts the next page for a row (or a footer) that does not fit the rest of this one. The
  // group headings placed since the last row, at this page's foot, are taken off it and go to
  // the next page with the row.
  void breakBeforeRow();
  // After a section was placed: a group heading kept with its first row is remembered until a
  // row follows it.
  void notePlaced(Section& section, const Instance& inst, bool samePage, qsizetype tocBefore);

  void bindFields(Section& section);
  // Formats and prints a section; false when the section was not printed.
  bool printSection(Section& section);
  Instance layout(Section& section, int fixedHeight, QHash<const Control*, Flow>* flows);
  void renderControl(Control& control, const QRect& box, Instance& inst, QHash<const Control*, Flow>& flows);
  void place(Section& section, Instance& inst, QHash<const Control*, Flow>& flows);
  // Where the part from `offset` may end on this page without cutting through a line of text
  // or a picture; `offset` itself when nothing fits.
  int cleanCut(const Instance& inst, int offset, int available) const;
  // Whether a section placed here prints all it shows on this page: it fits, or only an empty
  // foot of it (below its last line) would run on to the next page.
  bool showsWholeHere(const Section& section, const Instance& inst) const;
  void emitPart(Section& section, const Instance& inst, int from, int to, int atY);
  // At the head of a page a section runs on to: the headings of its sub-reports whose rows go
  // on there, printed again above them. Returns the room they take.
  int repeatSubReportHeadings(const Instance& inst, int offset);

  void beginPage();
  QRect marginRect() const;  // the paper less the margins, in page twips
  void endPage();
  void newPage();
  int bodyBottom() const;
  int bodyHeight() const { return bodyBottom() - bodyTop_; }
  // The room for the body a new page gives: under its page header, over its footer. A section
  // kept whole that fits there goes on to it rather than split under a report header.
  int newPageBody() const {
    const Section* header = r_.pageHeader();
    return bodyBottom() - r_.pageSettings.topMargin - (header && header->visible ? header->height : 0);
  }
  // Whether something was printed above on this page (a section, or the report header), so
  // that what does not fit gains by starting the next page.
  bool roomAbove() const { return y_ > bodyTop_ || headerAbove_; }

  Report& r_;
  ReportRun* parent_;
  int depth_ = 0;
  Mode mode_ = Mode::Single;
  bool fetchEnded_ = false;
  std::vector<Section*> groups_;
  std::vector<SummarySlot> slots_;

  // Paged output.
  bool paged_ = true;
  PagePtr page_;
  int y_ = 0;
  int bodyTop_ = 0;
  int footerReserve_ = 0;
  bool pendingBreak_ = false;
  bool reportHeaderDone_ = false;
  bool headerAbove_ = false;  // the first page's body starts under the report header
  bool pageTotalsLate_ = false;
  // The groups whose header has printed and whose footer has not (the outer `openGroups_`
  // levels), which of those headers printed, and the footers' height after the current row.
  int openGroups_ = 0;
  std::vector<bool> headerShown_;
  int footersNext_ = 0;
  bool repeating_ = false;
  int repeatLimit_ = std::numeric_limits<int>::max();
  // The group headings placed at this page's foot since its last row: each with its level and
  // what it printed, and where on the page the first of them began.
  struct Heading {
    int level;
    Section* section;
    Instance inst;
  };
  QVector<Heading> headings_;
  qsizetype headingsItem_ = 0;
  qsizetype headingsToc_ = 0;
  int headingsY_ = 0;
  // Where the last part emitted began on its page.
  qsizetype emittedItem_ = 0;
  int emittedY_ = 0;
  struct Late {
    int page;  // index in the document
    int item;
    Field* field;
  };
  QVector<Late> late_;

  // Embedded output (sub-reports).
  int width_ = 0;
  Flow flow_;
};

void ReportRun::openSource() {
  if (r_.unbound) {
    mode_ = Mode::Unbound;
    r_.rows_ = RowSet();
  } else if (r_.dataControl.recordSource.trimmed().isEmpty()) {
    mode_ = Mode::Single;
    r_.rows_ = RowSet();
  } else {
    mode_ = Mode::Bound;
    r_.rows_ = RowSet::Open(r_.dataControl);
  }
  fetchEnded_ = false;
  r_.atEnd_ = false;
  r_.row_ = (mode_ == Mode::Bound && r_.rows_.rowCount() > 0) ? 0 : -1;
}

bool ReportRun::haveRow(int index) {
  switch (mode_) {
    case Mode::Bound: return index < r_.rows_.rowCount();
    case Mode::Single: return index == 0;
    case Mode::Unbound:
      while (!fetchEnded_ && r_.rows_.rowCount() <= index) {
        const int added = r_.rows_.addRow();
        r_.fetching_ = true;
        r_.fetchRow_ = added;
        bool more = false;
        try {
          more = r_.FetchData();
        } catch (...) {
          r_.fetching_ = false;
          throw;
        }
        r_.fetching_ = false;
        if (!more) {
          r_.rows_.removeLastRow();
          fetchEnded_ = true;
        }
      }
      return index < r_.rows_.rowCount();
  }
  return false;
}

int ReportRun::changedLevel(int a, int b) const {
  for (int level = 0; level < int(groups_.size()); ++level) {
    const QString& key = groups_[level]->groupField;
    if (key.isEmpty()) continue;
    if (!SameKey(r_.rows_.value(a, key), r_.rows_.value(b, key))) return level;
  }
  return int(groups_.size());
}

void ReportRun::collectSummaries() {
  slots_.clear();
  for (Section* section : r_.sections()) {
    for (const auto& control : section->controls()) {
      auto* field = dynamic_cast<Field*>(control.get());
      if (!field || field->summaryType == SummaryType::None) continue;
      SummarySlot slot;
      slot.field = field;
      if (field->summaryType == SummaryType::SubTotal && field->summaryRunning != SummaryRunning::All) {
        // The named group, else the group the field stands in, else the innermost.
        int level = -1;
        for (int i = 0; i < int(groups_.size()); ++i) {
          if (!field->summaryGroup.isEmpty() &&
              groups_[i]->name().compare(field->summaryGroup, Qt::CaseInsensitive) == 0)
            level = i;
          else if (field->summaryGroup.isEmpty() && (groups_[i] == section || groups_[i]->partner() == section))
            level = i;
        }
        if (level < 0 && field->summaryGroup.isEmpty() && !groups_.empty()) level = int(groups_.size()) - 1;
        slot.resetLevel = level;
      }
      slots_.push_back(slot);
    }
  }
}

int ReportRun::heightOfNext(const Section& header) const {
  int height = 0;
  bool inner = false;
  for (const Section* group : groups_) {
    if (inner && group->visible) height += group->height;
    inner = inner || group == &header;
  }
  if (const Section* detail = r_.detail(); detail && detail->visible) height += detail->height;
  return height;
}

int ReportRun::footersAfter(int i) {
  if (mode_ == Mode::Unbound && !fetchEnded_ && r_.rows_.rowCount() <= i + 1) return 0;
  const int last = haveRow(i + 1) ? changedLevel(i, i + 1) : 0;
  int height = 0;
  for (int level = last; level < int(groups_.size()); ++level)
    if (const Section* footer = groups_[level]->partner(); footer && footer->visible) height += footer->height;
  // After the last row, a report footer kept whole goes with it too: its totals and signature
  // lines close the rows above them and never start a page alone.
  if (!haveRow(i + 1))
    if (const Section* footer = r_.reportFooter(); footer && footer->visible && footer->keepTogether)
      height += footer->height;
  return height;
}

void ReportRun::repeatHeaders() {
  if (!paged_ || repeating_) return;
  repeating_ = true;
  for (int level = 0; level < openGroups_ && level < int(groups_.size()) && level < repeatLimit_; ++level) {
    Section& header = *groups_[level];
    if (!header.repeatOnPage || !headerShown_[level]) continue;
    header.layoutAction = layout::Default;
    bindFields(header);
    if (header.onFormat) header.onFormat();
    if (!(header.layoutAction & layout::PrintSection) || !header.visible) continue;
    QHash<const Control*, Flow> flows;
    Instance inst = layout(header, -1, &flows);
    if (!(header.layoutAction & layout::MoveLayout)) inst.height = 0;
    place(header, inst, flows);
  }
  repeating_ = false;
}

void ReportRun::notePlaced(Section& section, const Instance& inst, bool samePage, qsizetype tocBefore) {
  if (section.kind() != SectionKind::GroupHeader || repeating_) return;
  const auto level = std::find(groups_.begin(), groups_.end(), &section) - groups_.begin();
  // A heading cut over two pages, or one not kept with its row, is not moved.
  if (!section.keepWithNext || y_ - emittedY_ != inst.height || level >= int(groups_.size())) {
    headings_.clear();
    return;
  }
  if (headings_.isEmpty()) {
    headingsItem_ = emittedItem_;
    headingsY_ = emittedY_;
    // Contents entries the heading's events add point at it, wherever it goes.
    headingsToc_ = samePage ? tocBefore : page_->toc().size();
  }
  headings_.push_back({int(level), &section, inst});
}

void ReportRun::breakBeforeRow() {
  // Headings at the top of the body gain nothing by moving.
  if (headings_.isEmpty() || headingsY_ <= bodyTop_) {
    newPage();
    return;
  }
  const QVector<Heading> moving = std::move(headings_);
  headings_.clear();
  const int current = r_.document_->count() - 1;
  page_->items().resize(headingsItem_);
  QVector<TocMark> marks = page_->toc().mid(headingsToc_);
  page_->toc().resize(headingsToc_);
  late_.erase(std::remove_if(late_.begin(), late_.end(),
                             [&](const Late& l) { return l.page == current && l.item >= headingsItem_; }),
              late_.end());
  y_ = headingsY_;
  // The next page repeats the headings of the groups opened before these; these follow as
  // they printed.
  repeatLimit_ = moving.front().level;
  newPage();
  repeatLimit_ = std::numeric_limits<int>::max();
  const int top = y_;
  for (const Heading& h : moving) {
    emitPart(*h.section, h.inst, 0, h.inst.height, y_);
    y_ += h.inst.height;
  }
  for (TocMark& mark : marks) {
    mark.y = top;
    page_->toc().push_back(mark);
  }
  // Like the repeated headings, they belong to the page's top: a row that does not fit under
  // them is cut here rather than sent on to yet another page.
  bodyTop_ = y_;
}

void ReportRun::resetGroup(int level) {
  for (auto& slot : slots_)
    if (slot.resetLevel >= level && slot.resetLevel >= 0) slot.acc.reset();
}

void ReportRun::accumulateRow() {
  for (auto& slot : slots_)
    if (slot.field->summaryType != SummaryType::PageTotal) addRow(*slot.field, slot.acc);
}

void ReportRun::accumulatePage() {
  for (auto& slot : slots_)
    if (slot.field->summaryType == SummaryType::PageTotal) addRow(*slot.field, slot.page);
}

void ReportRun::addRow(const Field& field, Accumulator& to) const {
  const bool countOnly = field.summaryFunc == SummaryFunc::Count;
  if (field.rowValue) to.add(field.rowValue(), countOnly);
  else if (field.dataField.isEmpty()) to.add(countOnly ? QVariant(1) : QVariant(), countOnly);
  else to.add(r_.fieldValue(field.dataField), countOnly);
}

void ReportRun::bindFields(Section& section) {
  for (const auto& control : section.controls()) {
    auto* field = dynamic_cast<Field*>(control.get());
    if (!field) continue;
    switch (field->special) {
      case SpecialField::PageNumber: field->setValue(pageNumber()); continue;
      case SpecialField::PageCount:
        // Known after the run; until then the pages so far.
        field->setValue(paged_ ? r_.document_->count() : 0);
        continue;
      case SpecialField::None: break;
    }
    if (field->summaryType != SummaryType::None) field->setValue(summaryValue(*field));
    else if (field->rowValue) field->setValue(field->rowValue());
    else if (!field->dataField.isEmpty()) field->setValue(r_.fieldValue(field->dataField));
  }
}

void ReportRun::detailLoop() {
  Section* detail = r_.detail();
  if (!haveRow(0)) return;
  headerShown_.assign(groups_.size(), false);
  int i = 0;
  while (true) {
    r_.row_ = i;
    footersNext_ = footersAfter(i);
    const int first = (i == 0) ? 0 : changedLevel(i - 1, i);
    for (int level = first; level < int(groups_.size()); ++level) {
      resetGroup(level);
      openGroups_ = level;
      headerShown_[level] = printSection(*groups_[level]);
      openGroups_ = level + 1;
    }
    accumulateRow();
    if (detail) {
      for (int again = 0;; ++again) {
        if (again > kMaxPrintAgain)
          throw ReportError(QStringLiteral("The report %1 prints one row without end.").arg(r_.name()));
        printSection(*detail);
        if (detail->layoutAction & layout::NextRecord) break;
      }
    }
    const bool more = haveRow(i + 1);
    const int last = more ? changedLevel(i, i + 1) : 0;
    r_.row_ = i;
    for (int level = int(groups_.size()) - 1; level >= last; --level) {
      if (Section* footer = groups_[level]->partner()) printSection(*footer);
      openGroups_ = level;
    }
    footersNext_ = 0;
    if (!more) break;
    ++i;
  }
}

bool ReportRun::printSection(Section& section) {
  section.layoutAction = layout::Default;
  bindFields(section);
  if (section.onFormat) section.onFormat();
  if (!(section.layoutAction & layout::PrintSection) || !section.visible) return false;
  const bool body = section.kind() != SectionKind::PageHeader && section.kind() != SectionKind::PageFooter;
  if (paged_ && body) {
    const bool before = section.newPage == NewPage::Before || section.newPage == NewPage::BeforeAfter;
    if ((pendingBreak_ || before) && y_ > bodyTop_) {
      if (section.kind() == SectionKind::GroupHeader) newPage();
      else breakBeforeRow();
    }
    pendingBreak_ = false;
  }
  QHash<const Control*, Flow> flows;
  Instance inst = layout(section, -1, &flows);
  if (!(section.layoutAction & layout::MoveLayout)) inst.height = 0;
  // What follows a group header up to its first row, and the footers after that row when it is
  // also the group's last, go to the next page with it rather than leave it at this page's foot.
  if (paged_ && section.keepWithNext && roomAbove() &&
      y_ + inst.height + heightOfNext(section) + footersNext_ > bodyBottom())
    newPage();
  // A group's last row takes its footers' room with it: a footer that would start the next
  // page alone takes the row along.
  if (paged_ && section.kind() == SectionKind::Detail && (section.layoutAction & layout::NextRecord) &&
      footersNext_ > 0 && roomAbove() && showsWholeHere(section, inst) &&
      y_ + inst.height + footersNext_ > bodyBottom() &&
      inst.height + footersNext_ <= std::max(bodyHeight(), newPageBody()))
    breakBeforeRow();
  const Page* before = page_.get();
  const qsizetype tocBefore = page_ ? page_->toc().size() : 0;
  place(section, inst, flows);
  if (paged_ && body) notePlaced(section, inst, page_.get() == before, tocBefore);
  if (section.onAfterPrint) section.onAfterPrint();
  if (paged_ && body && (section.newPage == NewPage::After || section.newPage == NewPage::BeforeAfter))
    pendingBreak_ = true;
  return true;
}

Instance ReportRun::layout(Section& section, int fixedHeight, QHash<const Control*, Flow>* flows) {
  Instance inst;
  pageTotalsLate_ = section.kind() == SectionKind::PageHeader;

  // Measure: how tall each visible control wants to be.
  std::vector<Measured> measured;
  for (const auto& owned : section.controls()) {
    Control* control = owned.get();
    if (!control->visible) continue;
    int height = control->height;
    if (auto* text = dynamic_cast<TextControl*>(control)) {
      if (text->canGrow || text->canShrink) {
        const int lines = metrics::BoxTextLines(text->font, text->text, text->width, WrapsInBox(*text)).size();
        const int needed = int(lines * metrics::LineHeight(text->font));
        if ((needed > height && text->canGrow) || (needed < height && text->canShrink)) height = needed;
      }
    } else if (auto* sub = dynamic_cast<SubReport*>(control)) {
      if (sub->report && !flows->contains(sub)) {
        if (depth_ >= kMaxSubReportDepth)
          throw ReportError(QStringLiteral("The sub-reports of %1 are nested too deep.").arg(r_.name()));
        if (sub->report->dataControl.databaseName.isEmpty())
          sub->report->dataControl.databaseName = r_.dataControl.databaseName;
        ReportRun inner(*sub->report, this);
        flows->insert(sub, inner.runEmbedded(sub->width));
      }
      if (sub->report) {
        const int needed = flows->value(sub).height;
        if ((needed > height && sub->canGrow) || (needed < height && sub->canShrink)) height = needed;
      }
    }
    int top = control->top;
    int left = control->left, right = control->left + std::max(1, control->width);
    if (auto* line = dynamic_cast<Line*>(control)) {
      top = std::min(line->y1, line->y2);
      left = std::min(line->x1, line->x2);
      right = std::max(line->x1, line->x2) + 1;
    }
    measured.push_back({control, top, height, height - control->height, left, right});
  }

  // Controls below one that grew (or shrank) move with it. A row of controls side by side that
  // touch (a caption and its value) moves as one; each row keeps its distance to what stands
  // above it in its own columns, so that a value that grows in one column of a header leaves
  // the rows of the column beside it alone, and what spans both columns moves down as far as
  // the longer of the two.
  // A shape under or around controls and a rule between columns reach down with what they hold.
  Shifts moved{std::vector<int>(measured.size(), 0), std::vector<int>(measured.size(), 0)};
  if (std::any_of(measured.begin(), measured.end(), [](const Measured& m) { return m.growth != 0; }))
    moved = RowShifts(measured);
  const std::vector<int>& shift = moved.shift;
  for (size_t i = 0; i < measured.size(); ++i) measured[i].height += moved.stretch[i];

  int contentBottom = 0;
  for (size_t i = 0; i < measured.size(); ++i)
    contentBottom = std::max(contentBottom, measured[i].top + shift[i] + std::max(0, measured[i].height));
  int height = section.height;
  if (section.canGrow) height = std::max(height, contentBottom);
  if (section.canShrink) height = std::min(height, contentBottom);
  if (fixedHeight >= 0) height = fixedHeight;
  inst.height = std::max(0, height);

  for (size_t i = 0; i < measured.size(); ++i) {
    Control* control = measured[i].control;
    const int dy = shift[i];
    if (auto* line = dynamic_cast<Line*>(control)) {
      // A rule that reaches down further keeps its upper end.
      const int down = moved.stretch[i];
      const QPoint a(line->x1, line->y1 + dy + (line->y1 > line->y2 ? down : 0)),
          b(line->x2, line->y2 + dy + (line->y2 > line->y1 ? down : 0));
      inst.positions.push_back({line, QRect(a, b).normalized()});
      inst.items.push_back(
          DisplayItem::Line(a, b, line->lineColor, line->lineWeight, line->lineStyle).named(line->name()));
      continue;
    }
    int height = measured[i].height;
    if (control->reachesSectionEnd) height = std::max(height, inst.height - (control->top + dy));
    renderControl(*control, QRect(control->left, control->top + dy, control->width, height), inst, *flows);
  }
  const Band band = BandOf(section.kind());
  for (DisplayItem& item : inst.items)
    if (item.band == Band::None) item.band = band;
  return inst;
}

void ReportRun::renderControl(Control& control, const QRect& box, Instance& inst, QHash<const Control*, Flow>& flows) {
  auto back = [&](const QColor& color) {
    inst.items.push_back(DisplayItem::Box(box, color, QColor(), 0).named(control.name()));
  };
  inst.positions.push_back({&control, box});

  switch (control.kind()) {
    case ControlKind::Label:
    case ControlKind::Field: {
      auto& text = static_cast<TextControl&>(control);
      if (text.backStyle == BackStyle::Opaque) back(text.backColor);
      const TextInBox fitted = FitText(text, box);
      const FontSpec& font = fitted.font;
      const int lh = int(metrics::LineHeight(font));
      int y = box.top();
      const QStringList& lines = fitted.lines;
      const qsizetype first = inst.items.size();
      for (int n = 0; n < lines.size(); ++n) {
        if (lines[n].isEmpty()) {
          y += lh;
          continue;
        }
        inst.keeps.push_back({y, y + lh});
        inst.items.push_back(
            DisplayItem::Text(QRect(box.left(), y, box.width(), lh), lines[n], font, text.foreColor, text.alignment)
                .named(control.name()));
        // The page count, and a page total printed above the rows it sums, are known later.
        if (auto* field = dynamic_cast<Field*>(&control);
            field && (field->special == SpecialField::PageCount ||
                      (field->summaryType == SummaryType::PageTotal && pageTotalsLate_)))
          inst.late.push_back({int(inst.items.size()) - 1, field});
        y += lh;
      }
      if (fitted.cut)
        for (qsizetype n = inst.items.size() - 1; n >= first; --n)
          if (inst.items[n].kind == ItemKind::Text) {
            inst.items[n].cut = true;
            break;
          }
      break;
    }
    case ControlKind::Line:  // laid out with its two ends in layout()
      break;
    case ControlKind::Shape: {
      auto& shape = static_cast<Shape&>(control);
      const ItemKind kind = shape.style == ShapeStyle::Ellipse     ? ItemKind::Ellipse
                            : shape.style == ShapeStyle::RoundRect ? ItemKind::RoundRect
                                                                   : ItemKind::Rect;
      const QColor fill = shape.backStyle == BackStyle::Opaque ? shape.backColor : QColor();
      inst.items.push_back(
          DisplayItem::Box(box, fill, shape.lineColor, shape.lineWeight, shape.lineStyle, kind).named(control.name()));
      break;
    }
    case ControlKind::Image: {
      auto& image = static_cast<Image&>(control);
      if (image.backStyle == BackStyle::Opaque) back(image.backColor);
      if (!image.picture.isNull() && box.width() > 0 && box.height() > 0) {
        DisplayItem item = DisplayItem::Picture(box, image.picture).named(control.name());
        const QSize natural = NaturalSize(image.picture);
        switch (image.sizeMode) {
          case SizeMode::Stretch: item.rect = box; break;
          case SizeMode::Zoom: {
            const QSize fit = natural.scaled(box.size(), Qt::KeepAspectRatio);
            item.rect = QRect(box.left() + (box.width() - fit.width()) / 2,
                              box.top() + (box.height() - fit.height()) / 2, fit.width(), fit.height());
            break;
          }
          case SizeMode::Clip: {
            const QSize shown = natural.boundedTo(box.size());
            if (shown != natural) {
              const int pw = shown.width() * image.picture.width() / std::max(1, natural.width());
              const int ph = shown.height() * image.picture.height() / std::max(1, natural.height());
              item.image = image.picture.copy(0, 0, std::max(1, pw), std::max(1, ph));
            }
            item.rect = QRect(box.topLeft(), shown);
            break;
          }
        }
        inst.items.push_back(std::move(item));
      }
      if (image.lineWeight > 0)
        inst.items.push_back(DisplayItem::Box(box, QColor(), image.lineColor, image.lineWeight).named(control.name()));
      inst.keeps.push_back({box.top(), box.bottom() + 1});
      break;
    }
    case ControlKind::SubReport: {
      auto it = flows.constFind(&control);
      if (it == flows.constEnd()) break;
      for (DisplayItem item : it->items) {
        Translate(item, box.left(), box.top());
        inst.items.push_back(std::move(item));
      }
      for (const auto& keep : it->keeps) inst.keeps.push_back({keep.first + box.top(), keep.second + box.top()});
      break;
    }
    case ControlKind::Chart: {
      auto& chart = static_cast<ChartControl&>(control);
      if (chart.backStyle == BackStyle::Opaque) back(chart.backColor);
      const int before = inst.items.size();
      DrawChart(chart.chart, box, inst.items);
      for (int n = before; n < inst.items.size(); ++n) inst.items[n].name = control.name();
      inst.keeps.push_back({box.top(), box.bottom() + 1});
      break;
    }
    case ControlKind::PageBreak:
      if (static_cast<PageBreak&>(control).enabled) inst.breaks.push_back(box.top());
      break;
  }
}

int ReportRun::bodyBottom() const { return r_.paperHeight() - r_.pageSettings.bottomMargin - footerReserve_; }

int ReportRun::cleanCut(const Instance& inst, int offset, int available) const {
  int b = offset + std::max(0, available);
  for (bool moved = true; moved;) {
    moved = false;
    for (const auto& keep : inst.keeps)
      if (keep.first >= offset && keep.first < b && keep.second > b && keep.second - keep.first <= bodyHeight()) {
        b = keep.first;
        moved = true;
      }
  }
  return b;
}

bool ReportRun::showsWholeHere(const Section& section, const Instance& inst) const {
  const int available = bodyBottom() - y_;
  if (inst.height <= available) return true;
  if (section.keepTogether || !inst.breaks.isEmpty()) return false;
  const int cut = cleanCut(inst, 0, available);
  return cut > 0 && std::none_of(inst.items.begin(), inst.items.end(),
                                 [cut](const DisplayItem& item) { return ItemAnchor(item) >= cut; });
}

void ReportRun::place(Section& section, Instance& inst, QHash<const Control*, Flow>& flows) {
  auto beforePrint = [&] {
    if (!section.onBeforePrint) return;
    section.onBeforePrint();
    const int height = inst.height;
    inst = layout(section, height, &flows);
    inst.height = height;
  };

  if (!paged_) {
    beforePrint();
    for (DisplayItem item : inst.items) {
      Translate(item, 0, y_);
      flow_.items.push_back(std::move(item));
    }
    flow_.keeps.push_back({y_, y_ + inst.height});
    y_ += inst.height;
    return;
  }

  const bool band = section.kind() == SectionKind::PageHeader || section.kind() == SectionKind::PageFooter;
  if (band) {
    beforePrint();
    if (section.kind() == SectionKind::PageFooter) y_ = r_.paperHeight() - r_.pageSettings.bottomMargin - inst.height;
    emitPart(section, inst, 0, std::max(inst.height, 1), y_);
    y_ += inst.height;
    return;
  }

  auto firstBreakAfter = [&](int offset) {
    int first = inst.height;
    for (int b : inst.breaks)
      if (b > offset) first = std::min(first, b);
    return first;
  };

  // A section that does not fit the rest of the page: kept together, or with no clean place
  // to split it, it starts the next page.
  if (roomAbove()) {
    const int end = firstBreakAfter(0);
    const int available = bodyBottom() - y_;
    if (end > available &&
        ((section.keepTogether && end <= std::max(bodyHeight(), newPageBody())) || cleanCut(inst, 0, available) <= 0)) {
      if (section.kind() == SectionKind::GroupHeader) newPage();
      else breakBeforeRow();
    }
  }

  beforePrint();
  if (section.kind() == SectionKind::Detail) accumulatePage();

  int offset = 0;
  while (true) {
    int end = firstBreakAfter(offset);
    const int available = bodyBottom() - y_;
    if (end - offset > available) {
      int b = cleanCut(inst, offset, available);
      if (b <= offset) {
        if (roomAbove()) {
          if (offset == 0 && section.kind() != SectionKind::GroupHeader) breakBeforeRow();
          else newPage();
          continue;
        }
        b = offset + std::max(1, available);  // taller than a page: cut where the page ends
      }
      end = b;
    }
    emitPart(section, inst, offset, end, y_);
    y_ += end - offset;
    offset = end;
    if (offset >= inst.height) break;
    newPage();
    if (const int room = repeatSubReportHeadings(inst, offset); room > 0) {
      y_ += room;
      // Like repeated group headings they belong to the page's top: what does not fit under
      // them is cut here rather than sent on to yet another page.
      bodyTop_ = y_;
    }
  }
}

int ReportRun::repeatSubReportHeadings(const Instance& inst, int offset) {
  int room = 0;
  for (const auto& position : inst.positions) {
    // A named box, not a structured binding: older compilers cannot capture a binding in a lambda.
    const QRect& box = position.second;
    const auto* sub = dynamic_cast<const SubReport*>(position.first);
    if (!sub || sub->heading.isEmpty() || box.top() >= offset || box.bottom() < offset) continue;
    // Only a list that still has rows to print gets its heading again.
    const bool rowsGoOn = std::any_of(inst.items.begin(), inst.items.end(), [&](const DisplayItem& item) {
      const int anchor = ItemAnchor(item);
      return anchor >= offset && anchor <= box.bottom() && item.rect.left() >= box.left() &&
             item.rect.left() <= box.right();
    });
    const auto heading = std::find_if(inst.positions.begin(), inst.positions.end(), [&](const auto& p) {
      return p.first->name().compare(sub->heading, Qt::CaseInsensitive) == 0;
    });
    if (!rowsGoOn || heading == inst.positions.end() || heading->second.top() >= box.top()) continue;
    const QRect& from = heading->second;
    const int dx = r_.pageSettings.leftMargin, dy = y_ - from.top();
    for (const DisplayItem& item : inst.items) {
      if (item.name.compare(sub->heading, Qt::CaseInsensitive) != 0 || !from.contains(item.rect.topLeft())) continue;
      DisplayItem copy = item;
      Translate(copy, dx, dy);
      page_->add(std::move(copy));
    }
    // The rows keep their distance to the heading.
    room = std::max(room, box.top() - from.top());
  }
  return room;
}

void ReportRun::emitPart(Section& section, const Instance& inst, int from, int to, int atY) {
  const int dx = r_.pageSettings.leftMargin;
  const int dy = atY - from;
  const bool last = to >= inst.height;
  emittedItem_ = page_->items().size();
  emittedY_ = atY;
  const SectionKind kind = section.kind();
  if (kind == SectionKind::Detail || kind == SectionKind::GroupFooter || kind == SectionKind::ReportFooter)
    headings_.clear();
  if (section.backStyle == BackStyle::Opaque && to > from)
    page_->add(DisplayItem::Box(QRect(dx, atY, r_.effectivePrintWidth(), to - from), section.backColor, QColor(), 0)
                   .named(section.name()));
  QHash<int, int> placedIndex;
  for (int n = 0; n < inst.items.size(); ++n) {
    const int anchor = ItemAnchor(inst.items[n]);
    if (anchor < from || (anchor >= to && !last)) continue;
    if (anchor < 0 && from > 0) continue;
    DisplayItem item = inst.items[n];
    Translate(item, dx, dy);
    placedIndex.insert(n, page_->items().size());
    page_->add(std::move(item));
  }
  for (const auto& [control, rect] : inst.positions)
    if ((rect.top() >= from && rect.top() < to) || (last && rect.top() >= to))
      r_.positions_.insert(control, rect.translated(dx, dy));
  for (const auto& ref : inst.late)
    if (placedIndex.contains(ref.item))
      late_.push_back({r_.document_->count() - 1, placedIndex.value(ref.item), ref.field});
}

QRect ReportRun::marginRect() const {
  const auto& s = r_.pageSettings;
  return QRect(s.leftMargin, s.topMargin, r_.paperWidth() - s.leftMargin - s.rightMargin,
               r_.paperHeight() - s.topMargin - s.bottomMargin);
}

void ReportRun::beginPage() {
  if (r_.document_->count() >= kMaxPages)
    throw ReportError(QStringLiteral("The report %1 runs beyond %2 pages.").arg(r_.name()).arg(kMaxPages));
  ++r_.pageNumber_;
  page_ = std::make_shared<Page>(r_.paperWidth(), r_.paperHeight());
  r_.document_->append(page_);
  // The pages before this one are laid out: a spooling document keeps them in its spool.
  r_.document_->finishBefore(r_.document_->count() - 1);
  for (auto& slot : slots_) slot.page.reset();
  headings_.clear();
  r_.PageStart();
  page_->setSize(r_.paperWidth(), r_.paperHeight());  // PageStart may have turned the page
  page_->setPrintArea(marginRect());
  y_ = r_.pageSettings.topMargin;
  headerAbove_ = false;
  Section* footer = r_.pageFooter();
  footerReserve_ = (footer && footer->visible) ? footer->height : 0;
  if (reportHeaderDone_)
    if (Section* header = r_.pageHeader()) printSection(*header);
  // The repeated headings belong to the page's top: what does not fit under them is cut here
  // rather than sent on to yet another page.
  bodyTop_ = y_;
  repeatHeaders();
  bodyTop_ = y_;
}

void ReportRun::endPage() {
  // A page the report header fills has no page header printed; its format event still runs,
  // for reports set their page footer's texts (the page caption) there.
  if (!reportHeaderDone_)
    if (Section* header = r_.pageHeader()) {
      header->layoutAction = layout::Default;
      bindFields(*header);
      if (header->onFormat) header->onFormat();
    }
  if (Section* footer = r_.pageFooter()) printSection(*footer);
  // Sections may have changed the margins while the page was laid out.
  page_->setPrintArea(marginRect());
  if (r_.pageBorder.enabled)
    page_->add(DisplayItem::Box(
                   marginRect().adjusted(-r_.pageBorder.gap, -r_.pageBorder.gap, r_.pageBorder.gap, r_.pageBorder.gap),
                   QColor(), r_.pageBorder.color, r_.pageBorder.width, r_.pageBorder.style)
                   .named(QStringLiteral("PageBorder")));
  // Page totals shown before the page's rows were known.
  const int current = r_.document_->count() - 1;
  for (auto& late : late_) {
    if (late.page != current || late.field->summaryType != SummaryType::PageTotal) continue;
    page_->items()[late.item].text = FormatFieldValue(summaryValue(*late.field), late.field->outputFormat);
  }
  r_.PageEnd();
}

void ReportRun::newPage() {
  endPage();
  beginPage();
}

void ReportRun::startReport() {
  const DataControl before = r_.dataControl;
  const bool wasUnbound = mode_ == Mode::Unbound;
  r_.ReportStart();
  // Code at report start may have given the report another source.
  if (before.recordSource != r_.dataControl.recordSource || before.databaseName != r_.dataControl.databaseName ||
      before.parameters != r_.dataControl.parameters || wasUnbound != r_.unbound)
    openSource();
}

void ReportRun::runPaged() {
  paged_ = true;
  groups_ = r_.groupHeaders();
  r_.document_->clear();
  r_.positions_.clear();
  r_.pageNumber_ = 0;
  openSource();
  collectSummaries();
  startReport();
  groups_ = r_.groupHeaders();  // report start may have added sections
  collectSummaries();

  reportHeaderDone_ = false;
  beginPage();
  if (Section* header = r_.reportHeader()) printSection(*header);
  reportHeaderDone_ = true;
  // The page header follows the report header on the page it ends on (the first, or a later
  // one when the report header runs on): the rows under it have their column captions.
  // Under a report header the rest of the page may give way to the next page.
  headerAbove_ = y_ > r_.pageSettings.topMargin;
  if (Section* header = r_.pageHeader()) {
    // A page header with no room left under the report header starts the next page, where
    // it is printed at the top.
    if (headerAbove_ && header->visible && y_ + header->height > bodyBottom()) newPage();
    else printSection(*header);
  }
  bodyTop_ = y_;

  detailLoop();
  r_.atEnd_ = true;
  if (Section* footer = r_.reportFooter()) printSection(*footer);
  endPage();
  r_.ReportEnd();

  // Late-bound values: the page count, now that it is known.
  const int total = r_.document_->count();
  for (auto& late : late_) {
    if (late.field->special != SpecialField::PageCount) continue;
    r_.document_->setItemText(late.page, late.item, FormatFieldValue(total, late.field->outputFormat));
  }
  for (Section* section : r_.sections())
    for (const auto& control : section->controls())
      if (auto* field = dynamic_cast<Field*>(control.get()); field && field->special == SpecialField::PageCount)
        field->setValue(total);
}

Flow ReportRun::runEmbedded(int width) {
  paged_ = false;
  width_ = width;
  y_ = 0;
  r_.initialize();
  r_.pageNumber_ = parent_ ? parent_->pageNumber() : 0;
  groups_ = r_.groupHeaders();
  openSource();
  startReport();
  groups_ = r_.groupHeaders();
  collectSummaries();
  detailLoop();
  r_.atEnd_ = true;
  r_.ReportEnd();
  flow_.height = y_;
  r_.hasRun_ = true;
  return flow_;
}

// ---------------------------------------------------------------------------------------
// Report

Report::Report(QString name) : name_(std::move(name)), document_(std::make_shared<PageDocument>()) {
  pageSettings.orientation = PrinterOrientation();
}

Report::~Report() = default;

Section& Report::addSection(SectionKind kind, const QString& name, int height) {
  // Keep the sections in print order: report header, page header, groups, detail, ...
  auto rank = [](SectionKind k) {
    switch (k) {
      case SectionKind::ReportHeader: return 0;
      case SectionKind::PageHeader: return 1;
      case SectionKind::GroupHeader: return 2;
      case SectionKind::Detail: return 3;
      case SectionKind::GroupFooter: return 4;
      case SectionKind::PageFooter: return 5;
      case SectionKind::ReportFooter: return 6;
    }
    return 7;
  };
  auto section = std::make_unique<Section>(kind, name, height);
  Section* raw = section.get();
  auto pos =
      std::find_if(sections_.begin(), sections_.end(), [&](const auto& s) { return rank(s->kind()) > rank(kind); });
  if (kind == SectionKind::GroupFooter) {
    // Footers stand in the reverse order of their headers: a new (inner) one comes first.
    pos =
        std::find_if(sections_.begin(), sections_.end(), [&](const auto& s) { return rank(s->kind()) >= rank(kind); });
  }
  sections_.insert(pos, std::move(section));
  Section::noteChange();
  return *raw;
}

Section& Report::addGroup(const QString& headerName, const QString& footerName, const QString& groupField,
                          int headerHeight, int footerHeight) {
  Section& header = addSection(SectionKind::GroupHeader, headerName, headerHeight);
  Section& footer = addSection(SectionKind::GroupFooter, footerName, footerHeight);
  header.groupField = groupField;
  header.partner_ = &footer;
  footer.partner_ = &header;
  return header;
}

Section* Report::section(const QString& name) const {
  for (const auto& s : sections_)
    if (s->name().compare(name, Qt::CaseInsensitive) == 0) return s.get();
  return nullptr;
}

Section* Report::sectionOf(SectionKind kind) const {
  for (const auto& s : sections_)
    if (s->kind() == kind) return s.get();
  return nullptr;
}

std::vector<Section*> Report::sections() const {
  std::vector<Section*> out;
  for (const auto& s : sections_) out.push_back(s.get());
  return out;
}

std::vector<Section*> Report::groupHeaders() const {
  std::vector<Section*> out;
  for (const auto& s : sections_)
    if (s->kind() == SectionKind::GroupHeader) out.push_back(s.get());
  return out;
}

Control* Report::control(const QString& name) const {
  if (controlsByNameAt_ != Section::changes()) {
    controlsByName_.clear();
    controlsByNameAt_ = Section::changes();
  }
  const auto known = controlsByName_.constFind(name);
  if (known != controlsByName_.cend()) return *known;
  Control* found = nullptr;
  for (const auto& s : sections_)
    if ((found = s->control(name))) break;
  controlsByName_.insert(name, found);
  return found;
}

QVariant Report::fieldValue(const QString& field) const {
  if (fetching_) return rows_.value(fetchRow_, field);
  return rows_.value(row_, field);
}

QString Report::fieldText(const QString& field) const {
  const QVariant v = fieldValue(field);
  return v.isValid() ? v.toString() : QString();
}

double Report::fieldNumber(const QString& field) const {
  bool ok = false;
  const double d = fieldValue(field).toDouble(&ok);
  return ok ? d : 0.0;
}

void Report::setFieldValue(const QString& field, const QVariant& value) {
  if (fetching_) {
    rows_.setValue(fetchRow_, field, value);
    return;
  }
  if (row_ < 0) {
    // No row yet (a report without a source): the value makes one.
    if (rows_.rowCount() == 0) rows_.addRow();
    row_ = 0;
  }
  rows_.setValue(row_, field, value);
}

int Report::recordCount() const { return rows_.rowCount(); }
bool Report::isLastRow() const { return rows_.rowCount() > 0 && row_ == rows_.rowCount() - 1; }
bool Report::eof() const { return atEnd_ || rows_.rowCount() == 0; }

void Report::requery() {
  rows_ = RowSet::Open(dataControl);
  row_ = rows_.rowCount() > 0 ? 0 : -1;
}

void Report::setOrientation(Orientation orientation) {
  pageSettings.orientation = orientation;
  SetPrinterOrientation(orientation);
}

int Report::effectivePrintWidth() const {
  if (printWidth > 0) return printWidth;
  return std::max(0, paperWidth() - pageSettings.leftMargin - pageSettings.rightMargin);
}

void Report::initialize() {
  if (initialized_) return;
  initialized_ = true;
  Initialize();
}

void Report::Run() {
  initialize();
  ReportRun run(*this, nullptr);
  run_ = &run;
  try {
    run.runPaged();
  } catch (...) {
    run_ = nullptr;
    document_->clear();
    throw;
  }
  run_ = nullptr;
  document_->finishAll();
  hasRun_ = true;
}

Page* Report::currentPage() const {
  if (run_ && run_->page()) return run_->page();
  // A page kept in a spool is not drawn on any more.
  return document_->pageInMemory(document_->count() - 1);
}

PagePtr Report::newDrawingPage() const { return std::make_shared<Page>(paperWidth(), paperHeight()); }

QRect Report::controlPagePosition(const QString& name) const { return positions_.value(control(name)); }

void Report::addTocEntry(const QString& path) {
  Page* page = currentPage();
  if (!page || path.isEmpty()) return;
  page->toc().push_back({path.split(QLatin1Char('\\')), run_ ? run_->tocY() : 0});
}

QVariant Report::summaryValue(const Field& field) const { return run_ ? run_->summaryValue(field) : field.value; }

}  // namespace kelvane::reports
