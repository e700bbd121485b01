/*
 * Lets the user browse folders for a picture and hands the chosen file to the logo window, as its
 * directional or its oil company logo. A folder picked in the tree goes through setFolder, which
 * lists its pictures and has showthums fill the sixteen boxes from the scroll position. Mouse
 * events on the pictures arrive through eventFilter and go on to the hover and click methods. The
 * text of path_ ties it together: hovering or clicking sets it, and the scaling, the editor and OK
 * read the file to work on from there.
 */
#include "ui/report/LogoSelectorWindow.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>

#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/WaitCursor.h"
#include "ui/report/LogoPictureBoxes.h"
#include "ui/report/LogoWindow.h"
#include "ui/report/Logos.h"
#include "ui/translate/TranslateForm.h"

namespace kelvane {

using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

namespace {
// Grid of four by four boxes, in pixels. With the gap, columns repeat every 96 and rows every 76,
// so the last box starts at 518, 238.
constexpr int kAreaLeft = 230;
constexpr int kAreaTop = 10;
constexpr int kBoxWidth = 90;
constexpr int kBoxHeight = 70;
constexpr int kBoxGap = 6;
}  // namespace

LogoSelectorWindow::LogoSelectorWindow(LogoWindow* logoWindow, QWidget* parent)
    : QDialog(parent), logoWindow_(logoWindow) {
  setObjectName(QStringLiteral("Form10"));
  setWindowTitle(QStringLiteral("Logo Selector"));
  setModal(true);
  setFixedSize(660, 450);

  // A folder tree stands where the drive and folder lists were.
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setRootPath(QDir::rootPath());
  tree_ = new QTreeView(this);
  tree_->setObjectName(QStringLiteral("Dir1"));
  tree_->setModel(model_);
  // Column 0 holds the names; size, type and date would not fit the narrow tree.
  for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
  tree_->setHeaderHidden(true);
  tree_->setGeometry(10, 10, 210, 240);
  connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) { setFolder(model_->filePath(index)); });

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("File1"));
  list_->setGeometry(10, 260, 210, 140);
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { clickFile(item->text()); });

  for (int i = 0; i < kThumbnails; ++i) {
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("Shape1(%1)").arg(i));
    box->setFrameShape(QFrame::Box);
    // Boxes fill row by row: box 5 is column 1, row 1, at 326, 86.
    box->setGeometry(kAreaLeft + (i % 4) * (kBoxWidth + kBoxGap), kAreaTop + (i / 4) * (kBoxHeight + kBoxGap),
                     kBoxWidth, kBoxHeight);
    boxes_.push_back(box);
    QLabel* thumb = logo::ImageBox(this, QStringLiteral("Image1(%1)").arg(i));
    thumb->hide();
    // A QLabel has no click signal, so the window watches its events instead.
    thumb->installEventFilter(this);
    // Without tracking, move events would come only while a button is held down.
    thumb->setMouseTracking(true);
    thumbs_.push_back(thumb);
    paths_.push_back(QString());
  }
  const QRect area = thumbnailArea();
  scroll_ = new QScrollBar(Qt::Vertical, this);
  scroll_->setObjectName(QStringLiteral("VScroll1"));
  scroll_->setGeometry(area.right() + 6, area.top(), 18, area.height());
  // One step moves by a row of four files, one page by all sixteen boxes.
  scroll_->setSingleStep(4);
  scroll_->setPageStep(16);
  scroll_->setRange(0, 0);
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
    // 0 is the value for a folder with no pictures, where there is nothing to draw.
    if (v > 0) showthums();
  });

  previewBox_ = new QFrame(this);
  previewBox_->setObjectName(QStringLiteral("Shape2"));
  previewBox_->setFrameShape(QFrame::NoFrame);
  // The preview for the file list is inset from the grid's 378 by 298 pixels, which leaves 318 by
  // 258.
  previewBox_->setGeometry(area.adjusted(30, 20, -30, -20));
  preview_ = logo::ImageBox(this, QStringLiteral("Image2"));
  preview_->hide();
  preview_->installEventFilter(this);

  path_ = new QLabel(this);
  path_->setObjectName(QStringLiteral("Label1"));
  path_->setGeometry(kAreaLeft, area.bottom() + 8, 410, 20);
  auto* hint = new QLabel(QStringLiteral("Displays GIF, BMP,WMF,EMF and JPG type of graphics"), this);
  hint->setObjectName(QStringLiteral("Label2"));
  hint->setGeometry(kAreaLeft, area.bottom() + 30, 410, 20);

  ok_ = new QPushButton(QStringLiteral("&OK"), this);
  ok_->setObjectName(QStringLiteral("Command1"));
  ok_->setGeometry(kAreaLeft, 400, 120, 30);
  connect(ok_, &QPushButton::clicked, this, &LogoSelectorWindow::ok);
  view_ = new QPushButton(QStringLiteral("&View Unscaled"), this);
  view_->setObjectName(QStringLiteral("Command2"));
  view_->setGeometry(kAreaLeft + 135, 400, 130, 30);
  connect(view_, &QPushButton::clicked, this, &LogoSelectorWindow::toggleScaled);
  editor_ = new QPushButton(QStringLiteral("&Editor"), this);
  editor_->setObjectName(QStringLiteral("Command3"));
  editor_->setToolTip(QStringLiteral("Will only edit .BMP style graphics."));
  editor_->setGeometry(kAreaLeft + 280, 400, 120, 30);
  // Stays off until a thumbnail or a file name has put a path in the label.
  editor_->setEnabled(false);
  connect(editor_, &QPushButton::clicked, this, &LogoSelectorWindow::editor);

  // The folder tree is read in the background: once the folders down to the shown one are in,
  // it is opened and scrolled there again (the first attempt finds them not yet listed).
  connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
    // Folders off the way to the shown one are ignored: with "/a/logos" shown, the loading of "/a"
    // counts and that of "/b" does not.
    if (folder_.isEmpty() || !QDir::cleanPath(folder_).startsWith(QDir::cleanPath(loaded))) return;
    const QModelIndex at = model_->index(folder_);
    for (QModelIndex up = at.parent(); up.isValid(); up = up.parent()) tree_->expand(up);
    tree_->setCurrentIndex(at);
    tree_->scrollTo(at);
  });

  TranslateForm(this);
  logo::CentreOnScreen(this);
  // Comes last because setFolder uses the list, the tree, the scroll bar, the thumbnails and the
  // preview, which must exist by then.
  setFolder(StartFolder());
}

QString LogoSelectorWindow::StartFolder() {
  // The logos the reports use, in the program folder; never the working folder the program
  // happened to be started in (often "/").
  const QString logos = platform::ResolveNoCase(platform::ProgramFolder(), QStringLiteral("logos"));
  if (QFileInfo(logos).isDir()) return logos;
  return platform::ProgramFolder();
}

// The first and last boxes are opposite corners, so their union is the whole grid. The boxes must
// have been made before this is called.
QRect LogoSelectorWindow::thumbnailArea() const { return boxes_.front()->geometry().united(boxes_.back()->geometry()); }

QString LogoSelectorWindow::pathLabel() const { return path_->text(); }

void LogoSelectorWindow::setFolder(const QString& folder) {
  folder_ = folder;
  preview_->hide();
  const QStringList patterns = QStringLiteral("*.Gif ;*.bmp;*.wmf;*.emf;*.jpg").split(QLatin1Char(';'));
  QStringList suffixes;
  // Turns each pattern into a bare suffix: "*.Gif " is trimmed, loses "*." and becomes "gif".
  // Comparing in lower case also finds "LOGO.JPG" where file names are case-sensitive.
  for (const QString& p : patterns) suffixes << p.trimmed().mid(2).toLower();
  files_.clear();
  // This order is shared by the file list and the thumbnails, which both take their names from
  // files_.
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : entries)
    if (suffixes.contains(info.suffix().toLower())) files_ << info.fileName();
  list_->clear();
  list_->addItems(files_);
  const QModelIndex at = model_->index(folder);
  for (QModelIndex up = at.parent(); up.isValid(); up = up.parent()) tree_->expand(up);
  tree_->setCurrentIndex(at);
  tree_->scrollTo(at);
  for (QLabel* thumb : thumbs_) thumb->hide();
  // Changing the range or value could emit valueChanged and draw the thumbnails before the bar is
  // fully set. With signals blocked, the explicit showthums below does the one drawing, and does
  // it even when the value was 1 already.
  QSignalBlocker block(scroll_);
  scroll_->setMaximum(files_.size());
  if (files_.isEmpty()) {
    scroll_->setMinimum(0);
    scroll_->setValue(0);
  } else {
    // Values are 1-based file numbers: the value is the file in the first box, so at the maximum
    // only the last file shows.
    scroll_->setMinimum(1);
    scroll_->setValue(1);
    showthums();
  }
}

// Fills the boxes from the file at the scroll value on. With 30 files and a value of 25, files 25
// to 30 go to boxes 0 to 5, and the other ten stay hidden with empty paths.
void LogoSelectorWindow::showthums() {
  const int v = scroll_->value();
  // In an empty folder the loop below would still run once, with file 0, and read files_[-1].
  if (v <= 0) return;
  platform::WaitCursor wait;
  for (int i = 0; i < kThumbnails; ++i) {
    thumbs_[i]->hide();
    thumbs_[i]->clear();
    paths_[i].clear();
  }
  // A root such as "/" already ends in a slash and must not get a second one.
  const QString base = folder_.endsWith(QLatin1Char('/')) ? folder_ : folder_ + QLatin1Char('/');
  for (int file = v, i = 0; file <= std::min<int>(v + kThumbnails - 1, files_.size()); ++file, ++i) {
    QLabel* thumb = thumbs_[i];
    // One pixel inside the box on each side, so that its frame stays visible around the picture.
    thumb->setGeometry(boxes_[i]->geometry().adjusted(1, 1, -1, -1));
    thumb->setScaledContents(true);
    paths_[i] = base + files_[file - 1];
    PlaceLogo(thumb, paths_[i]);
    thumb->show();
    thumb->raise();
  }
}

// Makes the thumbnail under the pointer the current pick. Since OK reads the label, the last
// thumbnail crossed is what it takes, even without a click.
void LogoSelectorWindow::hoverThumbnail(int i) {
  if (i < 0 || i >= kThumbnails) return;
  path_->setText(paths_[i]);
  editor_->setEnabled(!path_->text().isEmpty());
}

// Enlarges one thumbnail over the whole grid; an index out of range or a box without a file does
// nothing.
void LogoSelectorWindow::clickThumbnail(int i) {
  if (i < 0 || i >= kThumbnails || paths_[i].isEmpty()) return;
  current_ = i;
  hoverThumbnail(i);
  for (QLabel* thumb : thumbs_) thumb->hide();
  preview_->setGeometry(thumbnailArea());
  preview_->setScaledContents(true);
  PlaceLogo(preview_, paths_[i]);
  preview_->show();
  preview_->raise();
  // Scrolling would run showthums, which shows and raises the thumbnails over the preview.
  scroll_->setEnabled(false);
  view_->setEnabled(true);
}

// Ends the enlarged view. The scroll value was left alone by clickThumbnail, so showthums brings
// the same files back.
void LogoSelectorWindow::clickPreview() {
  scroll_->setEnabled(true);
  view_->setEnabled(false);
  // Back to the thumbnails the preview covered.
  preview_->hide();
  showthums();
}

void LogoSelectorWindow::clickFile(const QString& name) {
  for (QLabel* thumb : thumbs_) thumb->hide();
  preview_->hide();
  // toggleScaled takes its state from this caption, and the new picture starts out scaled.
  view_->setText(QStringLiteral("&View Unscaled"));
  const QString path = QDir(folder_).filePath(name);
  preview_->setGeometry(previewBox_->geometry());
  preview_->setScaledContents(true);
  PlaceLogo(preview_, path);
  path_->setText(path);
  editor_->setEnabled(true);
  preview_->show();
  preview_->raise();
}

// Switches the preview between fitted and actual size, with the button's caption as the only
// record of which one is on.
void LogoSelectorWindow::toggleScaled() {
  const QString path = path_->text();
  const QRect box = previewBox_->geometry();
  if (view_->text() == QStringLiteral("&View Unscaled")) {
    QImageReader reader(path);
    const QImage picture = reader.read();
    // An unreadable file gives a null image, and the preview then keeps what it shows.
    if (!picture.isNull()) {
      preview_->setScaledContents(false);
      preview_->setPixmap(QPixmap::fromImage(picture));
      // Centres the picture on the preview box: 100 by 60 pixels in the box at 260, 30 goes to
      // 369, 129. A picture larger than the box spreads past it on both sides.
      preview_->setGeometry(box.left() + box.width() / 2 - picture.width() / 2,
                            box.top() + box.height() / 2 - picture.height() / 2, picture.width(), picture.height());
    }
    view_->setText(QStringLiteral("&View Scaled"));
  } else {
    preview_->setGeometry(box);
    preview_->setScaledContents(true);
    PlaceLogo(preview_, path);
    view_->setText(QStringLiteral("&View Unscaled"));
  }
}

void LogoSelectorWindow::editor() {
  const QString path = path_->text();
  if (path.isEmpty()) return;
  if (path.contains(QLatin1Char(' ')))
    MsgBox(QStringLiteral("You should try to avoid SPACES in your file names because some programs do not accept them"),
           Buttons::OK, Icon::Information, QStringLiteral("Helpful Hint (Hopefully)"), 1, this);
  // The last three characters, without the dot: "logo.bmp" gives "BMP".
  const QString extension = path.right(3).toUpper();
  if (extension == QLatin1String("BMP")) {
    const QString program = Getassociatedexectable(extension, path);
    try {
      platform::StartDetached(program, {path}, platform::WindowStyle::NormalFocus);
    } catch (const platform::ProcessError&) {
      // The picture stays as it is; the user is asked to go on all the same.
    }
    // The editor runs detached, so this message holds back the reload until the user has finished
    // there.
    MsgBox(QStringLiteral("Press OK to Continue"), Buttons::OK, Icon::None, QString(), 1, this);
    bool loaded = PlaceLogo(preview_, path);
    // Scrolling or a new folder may have given this box another file, hence the path check.
    // PlaceLogo stands before loaded so that the thumbnail is reloaded even when the preview
    // failed.
    if (current_ >= 0 && paths_[current_] == path) loaded = PlaceLogo(thumbs_[current_], path) && loaded;
    if (!loaded)
      MsgBox(QStringLiteral("The picture %1 could not be loaded again.").arg(path), Buttons::OK, Icon::None, QString(),
             1, this);
  } else {
    MsgBox(QStringLiteral("There is no standard Windows editor for the '.") + extension +
               QStringLiteral("' graphic format. Corel, Photoshop, Paintshop and many other commercial products "
                              "have editors that you can use, but not standard Windows."),
           Buttons::OK, Icon::Information, QStringLiteral("GRAPHIC EDITOR INFORMATION BOX"), 1, this);
  }
}

// Hands over the path in the label; with no path or no logo window it just closes. The radio
// button in the logo window decides the target: the settings file for the directional logo, the
// job database and the session for the oil company's.
void LogoSelectorWindow::ok() {
  const QString path = path_->text();
  if (!path.isEmpty() && logoWindow_) {
    if (logoWindow_->directionalSelected()) {
      PlaceLogo(logoWindow_->directionalImage(), path);
      WriteINI(kSettingsFile, QStringLiteral("Torvish"), QStringLiteral("Logoname"), path);
    } else {
      PlaceLogo(logoWindow_->oilCompanyImage(), path);
      logoWindow_->saveOilCompanyLogo(path);
      session().reportOptions.LogoPath = path;
    }
  }
  accept();
}

bool LogoSelectorWindow::eventFilter(QObject* watched, QEvent* event) {
  // The cast pointer is only compared, not dereferenced, so other watched objects simply give -1.
  const int i = thumbs_.indexOf(static_cast<QLabel*>(watched));
  if (i >= 0) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) hoverThumbnail(i);
    if (event->type() == QEvent::MouseButtonRelease) {
      current_ = i;
      clickThumbnail(i);
      // The release is used up here, while hover events go on to the base class.
      return true;
    }
  } else if (watched == preview_ && event->type() == QEvent::MouseButtonRelease) {
    clickPreview();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace kelvane
