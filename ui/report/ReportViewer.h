#pragma once
// The report viewer: shows a page document (or runs a report once and shows its pages),
// with zoom, page navigation and counter, a toolbar, a contents tree, printing and printer
// set-up. Each page is shown in its own size and orientation. Works offscreen.

#include <QWidget>
#include <memory>

#include "ui/report/engine/PageDocument.h"

class QLabel;
class QPrinter;
class QScrollArea;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QComboBox;

namespace kelvane::reports {

class Report;
class PagesView;

class ReportViewer : public QWidget {
  Q_OBJECT
 public:
  // The zoom value that fits the page width into the window.
  static constexpr int kFitWidth = -1;

  explicit ReportViewer(QWidget* parent = nullptr);
  ~ReportViewer() override;

  // A report's own preview window: a window of its own, named after the report, holding a
  // viewer of it; not modal, gone when closed.
  static void ShowInOwnWindow(const std::shared_ptr<Report>& report);

  // The viewer's own page collection: insert pages and commit() to show them.
  PageDocument& pages() const { return *document_; }
  const std::shared_ptr<PageDocument>& document() const { return document_; }

  // Shows a report's pages, running the report first when it has neither run nor been given
  // pages. A report that fails throws ReportError and the viewer keeps what it showed. Null
  // clears the source.
  void setReportSource(std::shared_ptr<Report> report);
  const std::shared_ptr<Report>& reportSource() const { return report_; }
  // What the viewer shows: its report source's pages when it has one, else its own pages.
  const PageDocument& shownPages() const;

  // Zoom in percent, or kFitWidth.
  int zoom() const { return zoom_; }
  void setZoom(int percent);
  void zoomIn();
  void zoomOut();
  // The scale actually used (screen pixels per twip).
  double scale() const;

  int currentPage() const { return current_; }  // 0-based
  void setCurrentPage(int index);
  void nextPage() { setCurrentPage(current_ + 1); }
  void previousPage() { setCurrentPage(current_ - 1); }
  QString pageCounterText() const;

  bool isToolbarVisible() const;
  void setToolbarVisible(bool visible);
  bool isContentsTreeVisible() const;
  void setContentsTreeVisible(bool visible);
  QTreeWidget* contentsTree() const { return tree_; }

  // Prints the shown pages on the printer, each in its own orientation.
  bool print(QPrinter& printer, QString* error = nullptr);
  // The print dialog, then printing; errors are shown. (Headless runs print to the
  // printer without asking.)
  void printWithDialog();
  // The printer set-up dialog.
  void printerSetup();
  QPrinter& printer();

 signals:
  void pageChanged(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void documentChanged();
  void showZoom();
  void rebuildContents();
  void updateCounter();
  void jumpTo(QTreeWidgetItem* item);
  void scrolled();

  std::shared_ptr<PageDocument> document_;
  std::shared_ptr<Report> report_;
  std::unique_ptr<QPrinter> printer_;
  QMetaObject::Connection connection_;
  // Marks the zoom box's entry of a zoom that is none of its steps.
  static constexpr int kExtraZoomRole = Qt::UserRole + 1;
  int zoom_ = kFitWidth;
  int current_ = 0;
  bool settingPage_ = false;  // setCurrentPage is moving the scroll bar
  QToolBar* toolbar_ = nullptr;
  QLabel* counter_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  PagesView* view_ = nullptr;
  bool contentsVisible_ = false;
};

}  // namespace kelvane::reports
