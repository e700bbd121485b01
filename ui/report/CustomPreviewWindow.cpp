/*
 * Shows report pages in a preview window whose menus open, save, export and print them. One shared
 * window is made on demand and tracked by a guarded pointer. The pages come from a report set as
 * the viewer's source or from the viewer's own document, and saving and exporting choose between
 * the two. Closing runs through closeEvent into unload, where the stored caller name decides
 * whether a registered action runs and whether the window is deleted or only hidden.
 */
#include "ui/report/CustomPreviewWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHideEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Dialogs.h"
#include "ui/report/ReportViewer.h"
#include "ui/report/engine/PageRenderer.h"
#include "ui/report/engine/RdfFile.h"
#include "ui/report/engine/Report.h"
#include "ui/window/FileDialogs.h"
#include "ui/window/OpenerFocus.h"

namespace kelvane {

using platform::Buttons;
using platform::Icon;
using platform::MsgBox;
using reports::ReportViewer;

namespace {

// The QPointer turns null by itself when the window is deleted, wherever that happens, so
// Instance() never hands out a dangling pointer.
QPointer<CustomPreviewWindow>& TheInstance() {
  static QPointer<CustomPreviewWindow> instance;
  return instance;
}

// Keyed by caller name and kept for the whole run, so the actions outlast any single window.
QHash<QString, std::function<void()>>& CallerReturns() {
  static QHash<QString, std::function<void()>> returns;
  return returns;
}

// The design size, 7950 × 5340 twips, at the screen's 15 twips to the pixel.
constexpr int kDesignWidth = 7950 / 15;
constexpr int kDesignHeight = 5340 / 15;

}  // namespace

CustomPreviewWindow::CustomPreviewWindow(QWidget* parent) : QDialog(parent), opener_(std::make_unique<OpenerFocus>()) {
  setObjectName(QStringLiteral("frmCustomPreview"));
  setWindowTitle(QStringLiteral("Custom Preview Window"));
  resize(kDesignWidth, kDesignHeight);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* menus = new QMenuBar(this);
  layout->setMenuBar(menus);
  QMenu* file = menus->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  auto add = [this](QMenu* menu, const QString& name, const QString& text, void (CustomPreviewWindow::*slot)(),
                    const QKeySequence& key = QKeySequence()) {
    QAction* action = menu->addAction(text, this, slot);
    action->setObjectName(name);
    if (!key.isEmpty()) action->setShortcut(key);
    return action;
  };
  add(file, QStringLiteral("miFOpen"), QStringLiteral("&Open..."), &CustomPreviewWindow::miFOpen,
      QKeySequence(QStringLiteral("Ctrl+O")));
  add(file, QStringLiteral("miFsave"), QStringLiteral("&Save..."), &CustomPreviewWindow::miFsave);
  add(file, QStringLiteral("miFSaveAs"), QStringLiteral("Save &As..."), &CustomPreviewWindow::miFSaveAs,
      QKeySequence(QStringLiteral("Ctrl+A")));
  add(file, QStringLiteral("miFEPDF"), QStringLiteral("E&XPORT to PDF File"), &CustomPreviewWindow::miFEPDF);
  file->addSeparator();
  add(file, QStringLiteral("miFPrint"), QStringLiteral("&Print..."), &CustomPreviewWindow::miFPrint,
      QKeySequence(QStringLiteral("Ctrl+P")));
  add(file, QStringLiteral("miFPrinterSetup"), QStringLiteral("Printer Set&up"), &CustomPreviewWindow::miFPrinterSetup);
  file->addSeparator();
  add(file, QStringLiteral("miFClose"), QStringLiteral("&Close"), &CustomPreviewWindow::miFClose);
  QMenu* view = menus->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("mnuView"));
  // The handlers invert the check marks themselves, as the menu commands do.
  auto toggle = [this, view](const QString& name, const QString& text, void (CustomPreviewWindow::*slot)()) {
    QAction* action = view->addAction(text);
    action->setObjectName(name);
    action->setCheckable(true);
    // From a ticked entry, Qt unticks it, this handler ticks it again and the slot unticks it: one
    // change in all. The slot therefore works the same when it is called directly. setChecked()
    // does not emit triggered, so nothing loops.
    connect(action, &QAction::triggered, this, [this, action, slot] {
      action->setChecked(!action->isChecked());  // undo the menu's own toggle
      (this->*slot)();
    });
    return action;
  };
  toolbar_ = toggle(QStringLiteral("miVToolbar"), QStringLiteral("&Toolbar"), &CustomPreviewWindow::miVToolbar);
  contents_ = toggle(QStringLiteral("miVContentsTree"), QStringLiteral("&Contents Tree"),
                     &CustomPreviewWindow::miVContentsTree);
  toolbar_->setChecked(true);
  contents_->setChecked(false);

  viewer_ = new ReportViewer(this);
  viewer_->setObjectName(QStringLiteral("arvPreview"));
  layout->addWidget(viewer_, 1);

  // Load: centred on the screen, the pages fitted to the window, maximised. Where the window
  // system does not maximise (or the user restores the window) it still opens large enough
  // for the whole toolbar and a readable page, never at the small design size.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Nine tenths of the free screen area, unless the toolbar or the design size needs more: 1920
    // × 1040 gives 1728 × 936.
    const QSize wanted(std::max({kDesignWidth, viewer_->minimumSizeHint().width(), area.width() * 9 / 10}),
                       std::max(kDesignHeight, area.height() * 9 / 10));
    // The order matters: the size is first cut to the screen, then raised to the design size,
    // which wins on a screen smaller than 530 × 356.
    resize(wanted.boundedTo(area.size()).expandedTo(QSize(kDesignWidth, kDesignHeight)));
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
  viewer_->setZoom(ReportViewer::kFitWidth);
  // The mark takes the viewer's actual state, in place of the tick assumed before the viewer
  // existed.
  toolbar_->setChecked(viewer_->isToolbarVisible());
  setWindowState(windowState() | Qt::WindowMaximized);
}

CustomPreviewWindow::~CustomPreviewWindow() = default;

CustomPreviewWindow* CustomPreviewWindow::Instance() {
  // Made without a parent, so no other widget deletes it. It lives until Release() or the end of
  // unload().
  if (!TheInstance()) TheInstance() = new CustomPreviewWindow();
  return TheInstance();
}

bool CustomPreviewWindow::HasInstance() { return !TheInstance().isNull(); }

void CustomPreviewWindow::Release() {
  // This does not pass through closeEvent, so no caller's return action runs.
  if (TheInstance()) delete TheInstance().data();
  TheInstance().clear();
}

// A second action for the same caller replaces the first. unload() runs actions only for the three
// names it lists there.
void CustomPreviewWindow::SetCallerReturn(const QString& caller, std::function<void()> action) {
  CallerReturns().insert(caller, std::move(action));
}

// Each opening shows the pages fitted to the window's width; a return from another window or
// program keeps the zoom the user has set since.
void CustomPreviewWindow::showEvent(QShowEvent* event) {
  // A spontaneous event comes from the window system, as when a minimised window is restored. Only
  // a show made by the program counts as an opening.
  if (!event->spontaneous()) {
    viewer_->setZoom(ReportViewer::kFitWidth);
    if (QApplication::activeWindow() != this) opener_->note();
  }
  QDialog::showEvent(event);
  // The keyboard starts with the pages: PageDown turns them at once.
  if (!event->spontaneous()) viewer_->setFocus(Qt::OtherFocusReason);
}

void CustomPreviewWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // The counterpart of note() in showEvent. Minimising the window is spontaneous and gives nothing
  // back.
  if (!event->spontaneous()) opener_->giveBack();
}

void CustomPreviewWindow::miVToolbar() {
  toolbar_->setChecked(!toolbar_->isChecked());
  viewer_->setToolbarVisible(toolbar_->isChecked());
}

// Nothing is cleared first, unlike in miFOpen, so pages already in the viewer stay. The contents
// tree follows the report's own setting, whatever the user had chosen before.
void CustomPreviewWindow::showReportPages(const reports::Report& report) {
  viewer_->pages().insertDocument(0, report.pages());
  viewer_->pages().commit();
  contents_->setChecked(report.tocEnabled);
  viewer_->setContentsTreeVisible(report.tocEnabled);
}

void CustomPreviewWindow::miVContentsTree() {
  contents_->setChecked(!contents_->isChecked());
  viewer_->setContentsTreeVisible(contents_->isChecked());
}

void CustomPreviewWindow::miFOpen() {
  FileDialogRequest request;
  request.filter = QStringLiteral("Report Document File (*.RDF)| *.RDF");
  request.filterIndex = 1;
  request.defaultExtension = QStringLiteral(".RDF");
  request.fileMustExist = true;
  request.hideReadOnly = true;
  request.owner = this;
  if (!ShowOpenDialog(request)) return;
  QString error;
  // The file is read completely before the viewer is touched, which is what lets a failed load
  // return with the old pages still shown.
  const auto pages = reports::LoadRdf(request.fileName, &error);
  if (!pages) {
    // A foreign or damaged file changes nothing.
    MsgBox(error, Buttons::OK, Icon::Exclamation, windowTitle(), 1, this);
    return;
  }
  // The old source has to go as well: miFsave prefers a source over the viewer's pages and would
  // otherwise write the earlier report instead of the opened file.
  viewer_->setReportSource(nullptr);
  viewer_->pages().clear();
  viewer_->pages().append(*pages);
  viewer_->pages().commit();
}

// With sourceFirst a report source that is set wins; otherwise the viewer's own pages win and the
// source is the fallback. False means nothing was written, either because there were no pages or
// because the save failed, and only the failure shows a message.
bool CustomPreviewWindow::savePages(const QString& path, bool sourceFirst) {
  const auto& source = viewer_->reportSource();
  QVector<reports::PagePtr> pages;
  if (sourceFirst && source) pages = source->pages().pages();
  else if (!viewer_->pages().isEmpty()) pages = viewer_->pages().pages();
  else if (source && !source->pages().isEmpty()) pages = source->pages().pages();
  if (pages.isEmpty()) return false;
  QString error;
  if (!reports::SaveRdf(pages, path, &error)) {
    MsgBox(error, Buttons::OK, Icon::Exclamation, windowTitle(), 1, this);
    return false;
  }
  return true;
}

// A cancelled dialog gives an empty string, which each caller must test before writing.
QString CustomPreviewWindow::askSavePath(const QString& filter, const QString& extension) {
  FileDialogRequest request;
  request.filter = filter;
  request.filterIndex = 1;
  request.defaultExtension = extension;
  // Replacing an existing file is asked first, by every save of the window.
  request.promptBeforeOverwriting = true;
  request.owner = this;
  return ShowSaveDialog(request) ? request.fileName : QString();
}

// Asks for a path every time, just as Save As does. The two differ in which pages they prefer:
// here the report source's, there the viewer's own.
void CustomPreviewWindow::miFsave() {
  const QString path = askSavePath(QStringLiteral("Report Document File (*.rdf)|*.rdf"), QStringLiteral(".rdf"));
  if (!path.isEmpty()) savePages(path, true);
}

void CustomPreviewWindow::miFSaveAs() {
  const QString path = askSavePath(QStringLiteral("Report Document File (*.rdf)| *.rdf"), QStringLiteral(".RDF"));
  if (!path.isEmpty()) savePages(path, false);
}

void CustomPreviewWindow::miFEPDF() {
  const QString path = askSavePath(QStringLiteral("Portable Document Format (*.pdf)| *.pdf"), QStringLiteral(".PDF"));
  if (path.isEmpty()) return;
  // Compared in upper case, so that a path starting with "a:" is caught too.
  if (path.toUpper().startsWith(QLatin1String("A:"))) {
    MsgBox(QStringLiteral("You can't export a PDF file directly to drive A: because of a bug in the PDF Export routine "
                          "that is currently unresolved.  It's best to save the PDF file to your DESKTOP, and then use "
                          "EXPLORER to copy the file to drive A:"),
           Buttons::OK, Icon::Information, QStringLiteral("Can't copy to A:"), 1, this);
    return;
  }
  // Points into the viewer or its source without copying, so neither may be changed until the
  // export has returned.
  const reports::PageDocument* pages = nullptr;
  if (!viewer_->pages().isEmpty()) pages = &viewer_->pages();
  else if (viewer_->reportSource() && !viewer_->reportSource()->pages().isEmpty())
    pages = &viewer_->reportSource()->pages();
  if (!pages) return;
  QString error;
  // Every failure is reported, whichever pages were exported. The pages are written one at a
  // time (a pack's pages are read back from its spool as they are written).
  if (!reports::ExportPdf(*pages, path, &error)) MsgBox(error, Buttons::OK, Icon::None, QString(), 1, this);
}

void CustomPreviewWindow::miFPrint() { viewer_->printWithDialog(); }

void CustomPreviewWindow::miFPrinterSetup() { viewer_->printerSetup(); }

// Goes through closeEvent, so the menu command and the title bar's close button end in the same
// unload().
void CustomPreviewWindow::miFClose() { close(); }

void CustomPreviewWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  unload();
}

void CustomPreviewWindow::unload() {
  // Guards against re-entry: a return action or done() may lead back here while the first call is
  // still running.
  if (unloading_) return;
  unloading_ = true;
  // A copy, because the name is compared again after the return action, which could have changed
  // the member.
  const QString caller = caller_;
  const bool returns =
      caller == QLatin1String("FORM17") || caller == QLatin1String("FORM12") || caller == QLatin1String("HYDRAULICS");
  if (returns) {
    // For this caller the source is dropped before its action runs. The actions of the other two
    // run with the source still set.
    if (caller == QLatin1String("HYDRAULICS")) viewer_->setReportSource(nullptr);
    // value() gives an empty function for a caller that registered nothing, hence the test before
    // the call.
    if (const auto action = CallerReturns().value(caller)) action();
  }
  if (returns || caller == QLatin1String("Form9")) {
    caller_.clear();
    done(QDialog::Rejected);
    // The shared pointer is cleared at once, so an Instance() call before the deferred deletion
    // builds a new window rather than returning this one. deleteLater() is needed because the
    // window's own close handler is still running. A window that is not the shared one is left to
    // its owner.
    if (TheInstance() == this) {
      TheInstance().clear();
      deleteLater();
    }
  } else {
    // The opener releases the window; until then it is only hidden.
    done(QDialog::Rejected);
    // The window object stays alive here, so the source is let go explicitly and the next use does
    // not begin with the earlier report.
    viewer_->setReportSource(nullptr);
    caller_.clear();
  }
  unloading_ = false;
}

}  // namespace kelvane
