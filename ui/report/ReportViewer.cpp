/*
 * Stacks the pages of one document in a scrolling column and keeps page number, zoom and contents
 * tree in step with it. Pages come from shownPages(), and a change signal leads to
 * documentChanged, which lays the column out, rebuilds the tree and restores the current page. A
 * zoom or fitted resize takes the same path without the tree: relayout at scale(), then
 * setCurrentPage. That order matters, because setCurrentPage reads the page tops that relayout has
 * just computed. Control also runs the other way, as scrolling by hand passes through scrolled()
 * to change the page number. Printing reads the same pages, whatever the zoom.
 */
#include "ui/report/ReportViewer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/Report.h"

namespace kelvane::reports {

namespace {
constexpr int kGap = 16;  // pixels between pages and around them
}

// The pages one below the other, each drawn from its display list at the viewer's scale.
class PagesView : public QWidget {
 public:
  explicit PagesView(ReportViewer* viewer) : QWidget(nullptr), viewer_(viewer) {
    // Without auto-fill the grey set in the palette below would not be painted behind the pages.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(p);
  }

  // Must run after each change of pages or scale, since painting and page look-up use the tops
  // stored here. At scale 0.05 a page 15840 twips high takes 792 pixels, so the first page starts
  // at 16 and the second at 16 + 792 + 16 = 824.
  void relayout(double scale) {
    scale_ = scale;
    tops_.clear();
    const PageDocument& doc = viewer_->shownPages();
    int y = kGap;
    int widest = 0;
    for (int i = 0; i < doc.count(); ++i) {
      const QSize size = doc.pageSize(i);
      tops_.push_back(y);
      y += int(size.height() * scale_) + kGap;
      widest = std::max(widest, int(size.width() * scale_));
    }
    // The minimum of 100 keeps the widget a real size when there are no pages.
    resize(std::max(widest + 2 * kGap, 100), std::max(y, 100));
    update();
  }

  // An index outside the laid-out pages gives 0, which covers an empty document.
  int topOf(int index) const { return index >= 0 && index < tops_.size() ? tops_[index] : 0; }
  // Takes the last page starting at or above y, so the gap under a page belongs to that page; 0
  // when y lies above the first.
  int pageAt(int y) const {
    int found = 0;
    for (int i = 0; i < tops_.size(); ++i)
      if (tops_[i] <= y) found = i;
    return found;
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const PageDocument& doc = viewer_->shownPages();
    // Bounding by the tops as well keeps the index valid if the document has gained pages since
    // the last relayout.
    for (int i = 0; i < doc.count() && i < tops_.size(); ++i) {
      const QSize size = doc.pageSize(i);
      const QRect box((width() - int(size.width() * scale_)) / 2, tops_[i], int(size.width() * scale_),
                      int(size.height() * scale_));
      // The test reaches 4 pixels past the page so that a repaint touching only its shadow, offset
      // by 3, still draws it.
      if (!event->rect().intersects(box.adjusted(0, 0, 4, 4))) continue;
      painter.fillRect(box.translated(3, 3), QColor(0x40, 0x40, 0x40));
      painter.fillRect(box, Qt::white);
      // Only the pages on view are read (a spooled document reads them back).
      const PagePtr page = doc.page(i);
      // A page that cannot be had stays a blank white sheet, and the rest are still drawn.
      if (!page) continue;
      painter.save();
      // The clip is set before the painter is moved and scaled because box is in widget pixels;
      // after this RenderPage can draw in the page's own twips.
      painter.setClipRect(box);
      painter.translate(box.topLeft());
      painter.scale(scale_, scale_);
      RenderPage(painter, *page);
      painter.restore();
    }
  }

 private:
  ReportViewer* viewer_;
  double scale_ = 0.05;
  QVector<int> tops_;
};

// The window has no parent and deletes itself on closing, taking the viewer with it. The viewer
// holds a shared pointer to the report, so the caller may let go of its own.
void ReportViewer::ShowInOwnWindow(const std::shared_ptr<Report>& report) {
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName(report->name());
  window->setWindowTitle(report->name());
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* viewer = new ReportViewer(window);
  viewer->setReportSource(report);
  layout->addWidget(viewer);
  window->resize(900, 700);
  window->show();
}

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent), document_(std::make_shared<PageDocument>()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName(QStringLiteral("ViewerToolbar"));
  QAction* contents = toolbar_->addAction(tr("Contents"));
  contents->setCheckable(true);
  connect(contents, &QAction::toggled, this, &ReportViewer::setContentsTreeVisible);
  toolbar_->addAction(tr("Print..."), this, &ReportViewer::printWithDialog);
  toolbar_->addSeparator();
  toolbar_->addAction(tr("First"), this, [this] { setCurrentPage(0); });
  toolbar_->addAction(tr("Previous"), this, &ReportViewer::previousPage);
  counter_ = new QLabel(this);
  counter_->setMinimumWidth(90);
  counter_->setAlignment(Qt::AlignCenter);
  toolbar_->addWidget(counter_);
  toolbar_->addAction(tr("Next"), this, &ReportViewer::nextPage);
  // On an empty document this passes -1, which setCurrentPage turns into 0.
  toolbar_->addAction(tr("Last"), this, [this] { setCurrentPage(shownPages().count() - 1); });
  toolbar_->addSeparator();
  toolbar_->addAction(tr("Zoom Out"), this, &ReportViewer::zoomOut);
  zoomBox_ = new QComboBox(this);
  zoomBox_->addItem(tr("Fit Width"), kFitWidth);
  for (int z : {25, 50, 75, 100, 150, 200, 300}) zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
  // The activated signal comes from the user's choice only, so showZoom can set the index in code
  // without calling setZoom again.
  connect(zoomBox_, &QComboBox::activated, this, [this](int i) { setZoom(zoomBox_->itemData(i).toInt()); });
  // A click on the zoom leaves the keyboard with the pages (Tab still reaches the box).
  zoomBox_->setFocusPolicy(Qt::TabFocus);
  toolbar_->addWidget(zoomBox_);
  toolbar_->addAction(tr("Zoom In"), this, &ReportViewer::zoomIn);
  layout->addWidget(toolbar_);

  splitter_ = new QSplitter(this);
  tree_ = new QTreeWidget(splitter_);
  tree_->setObjectName(QStringLiteral("ContentsTree"));
  tree_->header()->hide();
  tree_->setVisible(false);
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { jumpTo(item); });
  scroll_ = new QScrollArea(splitter_);
  scroll_->setAlignment(Qt::AlignHCenter);
  view_ = new PagesView(this);
  scroll_->setWidget(view_);
  scroll_->setWidgetResizable(false);
  scroll_->setBackgroundRole(QPalette::Dark);
  // Fitting the width follows the window's size.
  scroll_->viewport()->installEventFilter(this);
  // The pages, second in the splitter, take the extra width when the window grows; the tree keeps
  // its own.
  splitter_->setStretchFactor(1, 1);
  // The viewer's keyboard is the pages'.
  scroll_->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(scroll_);
  layout->addWidget(splitter_, 1);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });

  connection_ = connect(document_.get(), &PageDocument::changed, this, &ReportViewer::documentChanged);
  // Has to come last, as it uses the tree, the scroll area, the page view and the counter created
  // above.
  documentChanged();
}

// Defined here, where QPrinter is a complete type, because the header only declares it and the
// unique_ptr must be able to delete it.
ReportViewer::~ReportViewer() = default;

void ReportViewer::keyPressEvent(QKeyEvent* event) {
  // The scroll keys that reach the viewer from a part that has no use for them (a toolbar
  // button) scroll the pages.
  QScrollBar* bar = scroll_->verticalScrollBar();
  switch (event->key()) {
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Home: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case Qt::Key_End: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

// Only a fitted width depends on the viewport, so a fixed zoom ignores the resize. New tops would
// leave the scroll bar pointing elsewhere, hence the return to the current page. The event is
// passed on, so the scroll area still handles it.
bool ReportViewer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize && zoom_ == kFitWidth) {
    view_->relayout(scale());
    setCurrentPage(current_);
  }
  return QWidget::eventFilter(watched, event);
}

void ReportViewer::setReportSource(std::shared_ptr<Report> report) {
  // A report given with pages already collected (the combined post-well report) is shown as
  // it stands; one that never ran is run first. A failure throws: the viewer keeps what it had.
  if (report && !report->hasRun() && report->pages().isEmpty()) report->Run();
  // The old report's later changes must no longer refresh this viewer. Setting the same report
  // again also ends with one connection instead of two.
  if (report_) disconnect(report_->document().get(), nullptr, this, nullptr);
  report_ = std::move(report);
  if (report_) connect(report_->document().get(), &PageDocument::changed, this, &ReportViewer::documentChanged);
  documentChanged();
}

const PageDocument& ReportViewer::shownPages() const {
  if (report_) return report_->pages();
  return *document_;
}

// For a fixed zoom, 50% at 96 dpi is 0.5 * 96 / 1440, about 0.033 pixels per twip. For a fitted
// width, a viewport of 844 pixels leaves 812 between the gaps, and a widest page of 16240 twips
// gives 0.05. Starting from the letter width avoids dividing by zero without pages and keeps
// narrower pages from being blown up.
double ReportViewer::scale() const {
  if (zoom_ != kFitWidth) return zoom_ / 100.0 * logicalDpiX() / kTwipsPerInch;
  int widest = kLetterWidth;
  const PageDocument& doc = shownPages();
  for (int i = 0; i < doc.count(); ++i) widest = std::max(widest, doc.pageSize(i).width());
  const int room = std::max(100, scroll_->viewport()->width() - 2 * kGap);
  return double(room) / widest;
}

void ReportViewer::setZoom(int percent) {
  // kFitWidth is negative and is let through before the clamp, which would otherwise turn it into
  // 10%.
  zoom_ = percent == kFitWidth ? kFitWidth : std::clamp(percent, 10, 800);
  showZoom();
  view_->relayout(scale());
  setCurrentPage(current_);
}

void ReportViewer::showZoom() {
  // A zoom between the box's own steps (Zoom In from the fitted width) is listed in its place
  // while it is shown, so that the box always reads the zoom of the pages.
  const auto isExtra = [this](int i) { return zoomBox_->itemData(i, kExtraZoomRole).toBool(); };
  // Runs backwards so that removing an entry does not shift those still to be checked.
  for (int i = zoomBox_->count() - 1; i >= 0; --i)
    if (isExtra(i) && zoomBox_->itemData(i).toInt() != zoom_) zoomBox_->removeItem(i);
  int at = zoomBox_->findData(zoom_);
  if (at < 0) {
    // The steps stay in ascending order: 85 passes 25, 50 and 75 and is inserted before 100.
    at = 1;  // after "Fit Width"
    while (at < zoomBox_->count() && zoomBox_->itemData(at).toInt() < zoom_) ++at;
    zoomBox_->insertItem(at, QStringLiteral("%1%").arg(zoom_), zoom_);
    zoomBox_->setItemData(at, true, kExtraZoomRole);
  }
  zoomBox_->setCurrentIndex(at);
}

void ReportViewer::zoomIn() {
  // Reverses scale() to turn a fitted width into a percentage, cut to a whole number. At 96 dpi a
  // scale of 0.0571 is 85.65%, taken as 85, so the new zoom is 110 and the fit is given up.
  const int now = zoom_ == kFitWidth ? int(scale() * kTwipsPerInch * 100 / logicalDpiX()) : zoom_;
  setZoom(now + 25);
}

void ReportViewer::zoomOut() {
  const int now = zoom_ == kFitWidth ? int(scale() * kTwipsPerInch * 100 / logicalDpiX()) : zoom_;
  // From 25% this asks for 0, which setZoom raises to its minimum of 10.
  setZoom(now - 25);
}

// Any index is accepted and brought into range, which lets nextPage and previousPage step past the
// ends. The bar is moved even when the page is unchanged, because callers rely on that after a
// relayout.
void ReportViewer::setCurrentPage(int index) {
  const int count = shownPages().count();
  index = count == 0 ? 0 : std::clamp(index, 0, count - 1);
  const bool changed = index != current_;
  current_ = index;
  // The scroll area moves the pages on the scroll bar's own signal, so that signal must go
  // through; only our reading of it back into a page number is held off.
  settingPage_ = true;
  // Stops half a gap above the page. Near the end of the document the bar may not reach that far,
  // and reading its position back could then name an earlier page than the one asked for.
  scroll_->verticalScrollBar()->setValue(view_->topOf(index) - kGap / 2);
  settingPage_ = false;
  updateCounter();
  if (changed) emit pageChanged(index);
}

QString ReportViewer::pageCounterText() const {
  const int count = shownPages().count();
  return count == 0 ? QString() : tr("%1 of %2").arg(current_ + 1).arg(count);
}

// Asks whether the toolbar itself was hidden, so the answer holds even before the viewer is on
// screen.
bool ReportViewer::isToolbarVisible() const { return !toolbar_->isHidden(); }
void ReportViewer::setToolbarVisible(bool visible) { toolbar_->setVisible(visible); }
bool ReportViewer::isContentsTreeVisible() const { return contentsVisible_; }
void ReportViewer::setContentsTreeVisible(bool visible) {
  contentsVisible_ = visible;
  tree_->setVisible(visible);
}

void ReportViewer::documentChanged() {
  view_->relayout(scale());
  rebuildContents();
  // Keeps the reader's place when pages are added, and falls back to the last page when the
  // document has become shorter.
  setCurrentPage(std::min(current_, std::max(0, shownPages().count() - 1)));
  updateCounter();
}

// Merges entries that share the start of their path. With A/B on page 2 and A/C on page 5, the
// second entry finds A and adds only C beneath it. A node keeps the position of the entry that
// first created it, so A leads to page 2 and a repeated path adds nothing.
void ReportViewer::rebuildContents() {
  tree_->clear();
  for (const TocEntry& entry : shownPages().tableOfContents()) {
    QTreeWidgetItem* parent = nullptr;
    for (int level = 0; level < entry.path.size(); ++level) {
      const QString& text = entry.path[level];
      QTreeWidgetItem* found = nullptr;
      const int n = parent ? parent->childCount() : tree_->topLevelItemCount();
      for (int i = 0; i < n && !found; ++i) {
        QTreeWidgetItem* child = parent ? parent->child(i) : tree_->topLevelItem(i);
        if (child->text(0) == text) found = child;
      }
      if (!found) {
        found = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tree_, {text});
        found->setData(0, Qt::UserRole, entry.page);
        found->setData(0, Qt::UserRole + 1, entry.y);
      }
      parent = found;
    }
  }
}

void ReportViewer::jumpTo(QTreeWidgetItem* item) {
  if (!item) return;
  const int page = item->data(0, Qt::UserRole).toInt();
  setCurrentPage(page);
  // The entry's height is in page units and needs scaling: a page top of 824 and a y of 4000 at
  // 0.05 give 1024, less the gap 1008. This move is not held off from scrolled(), so the page
  // number follows what is then in view.
  const int y = view_->topOf(page) + int(item->data(0, Qt::UserRole + 1).toInt() * scale());
  scroll_->verticalScrollBar()->setValue(y - kGap);
}

void ReportViewer::scrolled() {
  if (settingPage_) return;
  // The current page is the one a third of the way down the viewport. With the bar at 700 and a
  // height of 600 the test point is 900, already in a page starting at 824 though the one before
  // still shows above it.
  const int index = view_->pageAt(scroll_->verticalScrollBar()->value() + scroll_->viewport()->height() / 3);
  if (index != current_) {
    current_ = index;
    updateCounter();
    emit pageChanged(index);
  }
}

void ReportViewer::updateCounter() { counter_->setText(pageCounterText()); }

// Created on first use and then kept, so choices made in printerSetup still hold when printing.
QPrinter& ReportViewer::printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

bool ReportViewer::print(QPrinter& target, QString* error) { return PrintPages(shownPages(), target, error); }

void ReportViewer::printWithDialog() {
  // With no pages, neither the dialog nor a printer is brought up.
  if (shownPages().isEmpty()) return;
  QPrinter& target = printer();
  if (!platform::Dialogs::headless()) {
    QPrintDialog dialog(&target, this);
    if (dialog.exec() != QDialog::Accepted) return;
  }
  QString error;
  if (!print(target, &error))
    platform::MsgBox(error, platform::Buttons::OK, platform::Icon::Exclamation, tr("Print"), 1, this);
}

void ReportViewer::printerSetup() {
  if (platform::Dialogs::headless()) return;
  QPageSetupDialog dialog(&printer(), this);
  dialog.exec();
}

}  // namespace kelvane::reports
