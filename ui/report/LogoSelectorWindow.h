#pragma once
// The logo selector (object name "Form10", "Logo Selector") that browses a folder of pictures
// as sixteen thumbnails and hands the chosen one back to the logo window.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTreeView;
class QFileSystemModel;
class QFrame;

namespace kelvane {

class LogoWindow;

class LogoSelectorWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kThumbnails = 16;

  // The selector writes its choice into the logo window that opened it.
  explicit LogoSelectorWindow(LogoWindow* logoWindow, QWidget* parent = nullptr);

  // The folder shown (the folder tree's choice).
  void setFolder(const QString& folder);
  // Where the selector opens: the program folder's logos folder (the program folder without one).
  static QString StartFolder();
  QString folder() const { return folder_; }
  QStringList files() const { return files_; }

  // The scroll position: thumbnails show files v to v + 15 (1-based).
  QScrollBar* scrollBar() const { return scroll_; }
  void showthums();
  QLabel* thumbnail(int i) const { return thumbs_[i]; }
  QString thumbnailPath(int i) const { return paths_[i]; }
  QLabel* preview() const { return preview_; }
  QString pathLabel() const;
  QPushButton* editorButton() const { return editor_; }
  QPushButton* viewButton() const { return view_; }

  // What the mouse does on a thumbnail, on the preview and in the file list.
  void hoverThumbnail(int i);
  void clickThumbnail(int i);
  void clickPreview();
  void clickFile(const QString& name);
  // "&View Unscaled" / "&View Scaled".
  void toggleScaled();
  // "&Editor".
  void editor();
  // "&OK".
  void ok();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QRect thumbnailArea() const;
  LogoWindow* logoWindow_;
  QString folder_;
  QStringList files_;
  QTreeView* tree_;
  QFileSystemModel* model_;
  QListWidget* list_;
  QScrollBar* scroll_;
  QVector<QLabel*> thumbs_;
  QVector<QFrame*> boxes_;
  QVector<QString> paths_;
  QLabel* preview_;
  QFrame* previewBox_;
  QLabel* path_;
  QPushButton* ok_;
  QPushButton* view_;
  QPushButton* editor_;
  int current_ = -1;
};

}  // namespace kelvane
