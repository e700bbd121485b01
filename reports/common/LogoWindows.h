#pragma once
// The logo window (`Form7`, "SELECT YOUR BITMAP LOGOS") in which the user sees both logos and
// chooses which one to replace, and the logo selector (`Form10`, "Logo Selector") that
// browses a folder of pictures as sixteen thumbnails and hands the chosen one back.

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

class Form7 : public QDialog {
  Q_OBJECT
 public:
  explicit Form7(QWidget* parent = nullptr);

  QLabel* directionalImage() const { return image1_; }
  QLabel* oilCompanyImage() const { return image2_; }
  bool directionalSelected() const;
  void selectDirectional(bool directional);

  // "&Load New Logo": the logo selector, modally.
  void loadNewLogo();
  // "&OK": LogoFileName becomes the directional logo of the settings file; the window hides.
  void ok();

  // Writes the job's oil company logo into its record; false (after showing why) on failure.
  bool saveOilCompanyLogo(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void sizeImages();
  QLabel* image1_;
  QLabel* image2_;
  QLabel* heading1_;
  QLabel* heading2_;
  QFrame* guide_;
  QRadioButton* directional_;
  QRadioButton* oilCompany_;
};

class Form10 : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kThumbnails = 16;

  // The selector writes its choice into the logo window that opened it.
  explicit Form10(Form7* logoWindow, QWidget* parent = nullptr);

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
  Form7* logoWindow_;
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
