#pragma once
// The custom preview window (object name "frmCustomPreview"), "Custom Preview Window": the
// one window in which reports are shown when they do not go into the viewer of the start
// window or the job window. Its opener fills the viewer `arvPreview` (pages inserted and
// committed, or a report source), names itself as the caller, shows the window modally and
// releases it afterwards. The window saves what it shows as a report document file, exports
// it as PDF, or prints it.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QAction;

namespace kelvane::reports {
class Report;
class ReportViewer;
}

namespace kelvane {

class OpenerFocus;

class CustomPreviewWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CustomPreviewWindow(QWidget* parent = nullptr);
  ~CustomPreviewWindow() override;

  // The program-wide instance, made on first use; Release() destroys it.
  static CustomPreviewWindow* Instance();
  static bool HasInstance();
  static void Release();

  // What closing the preview does for the window that opened it ("FORM17", "FORM12",
  // "HYDRAULICS"): those windows register it when they exist.
  static void SetCallerReturn(const QString& caller, std::function<void()> action);

  // The key of the window that opened the preview ("FORM12", "FORM17", "HYDRAULICS", "Form9",
  // "Form1", "frmMWDRun"); closing the preview acts on it and clears it.
  void setCaller(const QString& caller) { caller_ = caller; }
  const QString& caller() const { return caller_; }

  reports::ReportViewer* arvPreview() const { return viewer_; }
  // Puts a report's pages ahead of those the preview holds; the contents pane shows when the
  // report's contents-tree option (TOCEnabled) is on and hides when it is off.
  void showReportPages(const reports::Report& report);

  // The menu commands.
  void miFOpen();
  void miFsave();
  void miFSaveAs();
  void miFEPDF();
  void miFPrint();
  void miFPrinterSetup();
  void miFClose();
  void miVToolbar();
  void miVContentsTree();

  QAction* toolbarAction() const { return toolbar_; }
  QAction* contentsTreeAction() const { return contents_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The save dialog with the overwrite question; empty when cancelled.
  QString askSavePath(const QString& filter, const QString& extension);
  // The pages a save or an export writes: the viewer's own, else its report source's.
  bool savePages(const QString& path, bool sourceFirst);
  void unload();

  reports::ReportViewer* viewer_;
  QAction* toolbar_;
  QAction* contents_;
  QString caller_;
  bool unloading_ = false;
  std::unique_ptr<OpenerFocus> opener_;  // the window that showed the preview gets the keyboard back
};

}  // namespace kelvane
