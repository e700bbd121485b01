/*
 * Lays out the two-tab preferences window and turns its clicks into calls on state_, which holds
 * the pictures and colours; the widgets are then redrawn from that state. The constructor builds
 * both pages, Form_Load() shows the window and reads the part list, the hand-over picture and the
 * heading colours, and the first show event runs a conversion. Picture and swatch labels have no
 * click signals, so their mouse events come through eventFilter(). exitProgram() and closeEvent()
 * share leaving_, so the question about unsaved changes is not asked twice on one way out.
 */
#include "utilities/bitedit/BrindleWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include "core/settings/Settings.h"
#include "platform/WaitCursor.h"
#include "ui/report/Logos.h"
#include "ui/window/Colors.h"
#include "ui/window/Placement.h"

namespace kelvane::bitedit {
namespace {

// The window's design measures in twips; the screen has 15 to a pixel.
constexpr int tw(int twips) { return twips / 15; }

constexpr int kClientWidth = 683;   // 10245 twips
constexpr int kClientHeight = 453;  // 6795 twips
constexpr int kPageWidth = kClientWidth - 8;

QString css(quint32 background, std::optional<quint32> text = std::nullopt) {
  QString s = QStringLiteral("background-color: %1;").arg(BasicColor(background).name());
  if (text) s += QStringLiteral(" color: %1;").arg(BasicColor(*text).name());
  return s;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry,
                    const QString& tip = QString()) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(geometry);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

// The top-left alignment keeps the picture's corner on the label's corner, which lets a mouse
// position serve as a pixel position.
QLabel* pictureBox(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

void showImage(QLabel* box, const QImage& image) {
  if (image.isNull()) {
    box->clear();
    return;
  }
  box->setPixmap(QPixmap::fromImage(image));
  box->resize(image.size());
}

}  // namespace

BrindleWindow::BrindleWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("BrindleForm"));
  setWindowTitle(QStringLiteral("Kelvane2 Preferences"));

  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  QAction* ex = file->addAction(QStringLiteral("E&xit"));
  ex->setObjectName(QStringLiteral("EX"));
  connect(ex, &QAction::triggered, this, &BrindleWindow::exitProgram);
  QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
  QAction* bed = options->addAction(QStringLiteral("Bit Editor Pathname"));
  bed->setObjectName(QStringLiteral("bed"));
  connect(bed, &QAction::triggered, this, [this] { state_.chooseBitEditor(this); });

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("SSTab1"));
  // The tab order has to match the values of BrindlePage, because Form_Load() casts StartPage() to
  // a tab index.
  tabs_->addTab(buildPartPage(), QStringLiteral("BHA GRAPHICS"));
  tabs_->addTab(buildReportPage(), QStringLiteral("REPORT GRAPHICS"));
  setCentralWidget(tabs_);
  // The menu bar's height is added so that the tabs keep their 453 pixels below it.
  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  refreshPictures();
}

QWidget* BrindleWindow::buildPartPage() {
  auto* page = new QWidget;
  file1_ = new QListWidget(page);
  file1_->setObjectName(QStringLiteral("File1"));
  file1_->setGeometry(10, 10, 180, 220);
  connect(file1_, &QListWidget::currentTextChanged, this, [this](const QString& name) {
    // The name is empty when the list loses its current item, which is no part to load.
    if (!name.isEmpty()) selectPart(name);
  });

  static const char* const names[] = {"RED", "GREEN", "BLUE"};
  static const char* const tips[] = {"Changes red component of color", "Changes green component of color",
                                     "Changes blue component of color"};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(QString::fromLatin1(names[i]), page);
    label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
    label->setGeometry(10, 242 + 26 * i, 50, 20);
    auto* bar = new QScrollBar(Qt::Horizontal, page);
    bar->setObjectName(QStringLiteral("FlatScrollBar1(%1)").arg(i));
    bar->setRange(0, 255);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setToolTip(QString::fromLatin1(tips[i]));
    bar->setGeometry(62, 244 + 26 * i, 190, 18);
    // The handler reads all three sliders, so no value may change before the loop has put the
    // third into sliders_.
    connect(bar, &QScrollBar::valueChanged, this, [this] {
      state_.setSliders(sliders_[0]->value(), sliders_[1]->value(), sliders_[2]->value());
      refreshPictures();
    });
    sliders_.push_back(bar);
  }

  auto* group = new QButtonGroup(page);
  static const char* const ops[] = {"OR", "AND", "EOR", "NOT"};
  for (int i = 0; i < 4; ++i) {
    auto* option = new QRadioButton(QString::fromLatin1(ops[i]), page);
    option->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    option->setGeometry(10 + 62 * i, 326, 60, 22);
    // The button's number is its operation: the texts in ops must stand in the order of
    // ConvertOperation, to which the click handler casts the id.
    group->addButton(option, i);
    options_.push_back(option);
  }
  // Matches the initial operation of state_. setChecked() does not emit idClicked, so nothing is
  // converted while the page is being built.
  options_[0]->setChecked(true);
  connect(group, &QButtonGroup::idClicked, this, [this](int id) {
    state_.setOperation(static_cast<ConvertOperation>(id));
    refreshPictures();
  });

  constexpr int bx = 268;
  connect(button(page, QStringLiteral("Command3"), QStringLiteral("Copy Fast"), QRect(bx, 10, 130, 28)),
          &QPushButton::clicked, this, &BrindleWindow::convertPicture);
  connect(button(page, QStringLiteral("Command2"), QStringLiteral("Fill Corners"), QRect(bx, 42, 130, 28)),
          &QPushButton::clicked, this, [this] {
            state_.fillCorners();
            showImage(picture2_, state_.converted());
          });
  connect(button(page, QStringLiteral("Command1"), QStringLiteral("FILL COLOR"), QRect(bx, 74, 130, 28)),
          &QPushButton::clicked, this, [this] { state_.chooseFillColor(this); });
  check1_ = new QCheckBox(QStringLiteral("3 X Zoom"), page);
  check1_->setObjectName(QStringLiteral("Check1"));
  check1_->setGeometry(bx, 106, 130, 24);
  connect(check1_, &QCheckBox::clicked, this, &BrindleWindow::setZoom);

  // The vector holds buttons of both pages: 0 to 5 are made here, 6 on the report page.
  command4_.resize(7);
  command4_[1] = button(page, QStringLiteral("Command4(1)"), QStringLiteral("CONVERT ALL "), QRect(bx, 146, 130, 28),
                        QStringLiteral("Converts all parts to current color settings"));
  command4_[2] = button(page, QStringLiteral("Command4(2)"), QStringLiteral("RESET ALL"), QRect(bx, 178, 130, 28),
                        QStringLiteral("Restores all parts to default greys"));
  command4_[3] = button(page, QStringLiteral("Command4(3)"), QStringLiteral("Reset Item"), QRect(bx, 210, 130, 28),
                        QStringLiteral("Restores user bin part to default greys."));
  command4_[4] = button(page, QStringLiteral("Command4(4)"), QStringLiteral("Copy Item"), QRect(bx, 242, 130, 28),
                        QStringLiteral("Copies modified part to user's bin"));
  command4_[5] = button(page, QStringLiteral("Command4(5)"), QStringLiteral("BIT EDITOR"), QRect(bx, 274, 130, 28),
                        QStringLiteral("Loads current picture into MS Paint for editing."));
  command4_[0] = button(page, QStringLiteral("Command4(0)"), QStringLiteral("E X I T"), QRect(bx, 340, 130, 32));
  connect(command4_[1], &QPushButton::clicked, this, [this] {
    {
      platform::WaitCursor wait;
      state_.convertAll();
    }
    refreshPictures();
  });
  connect(command4_[2], &QPushButton::clicked, this, [this] {
    // A standard picture the user had lost comes back, so the list is read again.
    if (state_.resetAll()) fillPartList();
  });
  connect(command4_[3], &QPushButton::clicked, this, [this] {
    // The source shows the standard picture again; the converted one stays until the next conversion.
    state_.resetItem();
    showImage(picture1_, state_.source());
  });
  connect(command4_[4], &QPushButton::clicked, this, [this] {
    state_.copyItem();
    refreshPictures();
  });
  connect(command4_[5], &QPushButton::clicked, this, [this] {
    // On false the pictures in memory have not changed, so there is nothing to redraw.
    if (state_.runBitEditor(this)) refreshPictures();
  });
  connect(command4_[0], &QPushButton::clicked, this, &BrindleWindow::exitProgram);

  picture1_ = pictureBox(page, QStringLiteral("Picture1"));
  picture1_->move(420, 10);
  picture3_ = pictureBox(page, QStringLiteral("Picture3"));
  picture3_->move(500, 10);
  picture2_ = pictureBox(page, QStringLiteral("Picture2"));
  // A mouse release on this label reaches eventFilter(), which fills the picture at that point.
  picture2_->installEventFilter(this);

  zoomArea_ = new QScrollArea(page);
  zoomArea_->setObjectName(QStringLiteral("Image1Area"));
  zoomArea_->setGeometry(480, 10, kPageWidth - 480 - 6, 370);
  zoomArea_->setFrameShape(QFrame::NoFrame);
  // Made without a parent because setWidget() below takes ownership of the label.
  image1_ = pictureBox(nullptr, QStringLiteral("Image1"));
  // The label stretches its pixmap, so showZoomed() enlarges the picture merely by enlarging the
  // label.
  image1_->setScaledContents(true);
  image1_->installEventFilter(this);
  zoomArea_->setWidget(image1_);
  zoomArea_->hide();
  return page;
}

QWidget* BrindleWindow::buildReportPage() {
  auto* page = new QWidget;
  auto* title = new QLabel(QStringLiteral("REPORT TEMPLATE"), page);
  title->setObjectName(QStringLiteral("Label3"));
  title->setGeometry(20, 8, tw(3800), 20);
  title->setAlignment(Qt::AlignCenter);

  auto* picture4 = new QFrame(page);
  picture4->setObjectName(QStringLiteral("Picture4"));
  picture4->setFrameShape(QFrame::Box);
  // The name selector keeps the white on the frame; a bare rule would pass down to the labels
  // inside.
  picture4->setStyleSheet(QStringLiteral("#Picture4 { background-color: white; }"));
  // One pixel of border on each side: 3800 twips are 253 pixels, so the frame is 255 wide, and the
  // contents start at 1 instead of 0.
  picture4->setGeometry(20, 30, tw(3800) + 2, tw(4800) + 2);

  image2_ = new QLabel(picture4);
  image2_->setObjectName(QStringLiteral("Image2"));
  image2_->setGeometry(1, 1, tw(1215), tw(975));

  static const char* const headings[] = {"TOP HEADINGS", "Second Heading Line", "Third Heading Line",
                                         "Fourth Heading Line"};
  static const int lines[][4] = {
      {1230, 0, 2565, 315}, {30, 990, 3735, 315}, {30, 2130, 3735, 315}, {30, 3150, 3735, 315}};
  static const int bandsAt[][4] = {
      {1290, 330, 2415, 615}, {30, 1320, 3705, 765}, {30, 2460, 3705, 675}, {30, 3480, 3705, 1305}};
  for (int i = 0; i < 4; ++i) {
    auto* line = new QLabel(QString::fromLatin1(headings[i]), picture4);
    line->setObjectName(QStringLiteral("Label2(%1)").arg(i));
    line->setAlignment(Qt::AlignCenter);
    // For the first line, x is 1 + 1230 / 15 = 83 and the width 2565 / 15 = 171, so it ends at
    // 254, just inside the right border.
    line->setGeometry(1 + tw(lines[i][0]), 1 + tw(lines[i][1]), tw(lines[i][2]), tw(lines[i][3]));
    line->setStyleSheet(css(0x404080, 0xFFFFFF));
    headingLines_.push_back(line);
    auto* b = new QLabel(picture4);
    b->setObjectName(QStringLiteral("Label5(%1)").arg(i));
    b->setGeometry(1 + tw(bandsAt[i][0]), 1 + tw(bandsAt[i][1]), tw(bandsAt[i][2]), tw(bandsAt[i][3]));
    b->setStyleSheet(css(0xE0E0E0));
    bands_.push_back(b);
  }

  auto* frame = new QGroupBox(page);
  frame->setObjectName(QStringLiteral("Frame1"));
  frame->setGeometry(310, 24, 340, 320);
  static const char* const lineNames[] = {"TOP HEADINGS", "Second Heading Line", "Third Heading Line",
                                          "Fourth Heading Line"};
  // Swatches run in the order of SchemeColorKey(): two to a heading line, background on the left
  // and text on the right, then the miscellaneous one across the full width. Number 5 has column 1
  // and row 2, so it stands at x = 10 + 162 = 172 and y = 30 + 120 = 150.
  for (int i = 0; i < kSchemeColorCount; ++i) {
    const bool misc = i == 8;
    const QString caption = misc         ? QStringLiteral("Misc. Background Color")
                            : i % 2 == 0 ? QStringLiteral("BACKGROUND COLOR")
                                         : QStringLiteral("FOREGROUND COLOR");
    if (!misc && i % 2 == 0) {
      auto* heading = new QLabel(QString::fromLatin1(lineNames[i / 2]), frame);
      heading->setGeometry(10, 12 + 60 * (i / 2), 320, 18);
    }
    auto* swatch = new QLabel(caption, frame);
    swatch->setObjectName(QStringLiteral("Label4(%1)").arg(i));
    swatch->setProperty("tag", SchemeColorKey(i));
    swatch->setAlignment(Qt::AlignCenter);
    swatch->setFrameShape(QFrame::Box);
    swatch->setToolTip(QStringLiteral("Double-click to choose the colour"));
    if (misc) swatch->setGeometry(10, 256, 320, 26);
    else swatch->setGeometry(10 + 162 * (i % 2), 30 + 60 * (i / 2), 158, 26);
    swatch->installEventFilter(this);
    // The position in this list is the swatch number that eventFilter() looks up for a
    // double-click.
    swatches_.push_back(swatch);
  }
  check2_ = new QCheckBox(QStringLiteral("Apply to all headings"), frame);
  check2_->setObjectName(QStringLiteral("Check2"));
  check2_->setGeometry(10, 290, 200, 22);
  connect(check2_, &QCheckBox::clicked, this, [this](bool ticked) {
    if (!ticked) return;
    state_.CHANGEALLHEADINGS();
    showHeadings();
  });

  // Already 7 long, as the part page is built first; resizing to the same length keeps its
  // buttons.
  command4_.resize(7);
  command4_[6] = button(page, QStringLiteral("Command4(6)"), QStringLiteral("E X I T"), QRect(310, 352, 130, 32));
  connect(command4_[6], &QPushButton::clicked, this, &BrindleWindow::exitProgram);
  return page;
}

void BrindleWindow::Form_Load() {
  // Shows the window as well; if this is its first showing, showEvent() converts the sample
  // picture.
  SetWindowTopmost(this, -1);
  QApplication::processEvents();
  tabs_->setCurrentIndex(static_cast<int>(StartPage()));
  QApplication::processEvents();
  // Starting up leaves no pending change, so leaving at once brings no question.
  state_.UnsavedChanges = false;
  if (const QScreen* screen = this->screen()) {
    // Centred on the whole screen, by the size without the window frame: on a screen 1920 wide
    // that starts at 0, x is 960 - 683 / 2 = 619.
    const QRect area = screen->geometry();
    move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height() / 2);
  }
  fillPartList();
  state_.loadHandover();
  state_.PartFillColor = 0xFFFFFF;
  // showHeadings() reads the array filled here, so the settings are read first.
  state_.getALLHEADINGS();
  showHeadings();
  PlaceLogo(image2_, ReadINI(kSettingsFile, QStringLiteral("Torvish"), QStringLiteral("Logoname")));
  refreshPictures();
}

void BrindleWindow::fillPartList() {
  const QString current = file1_->currentItem() ? file1_->currentItem()->text() : QString();
  // Clearing and refilling would otherwise emit currentTextChanged and could load a part, which
  // replaces the pictures and drops a pending change.
  QSignalBlocker block(file1_);
  file1_->clear();
  file1_->addItems(state_.partFiles());
  const QList<QListWidgetItem*> again = file1_->findItems(current, Qt::MatchExactly);
  if (!current.isEmpty() && !again.isEmpty()) file1_->setCurrentItem(again.first());
}

void BrindleWindow::refreshPictures() {
  showImage(picture1_, state_.source());
  showImage(picture2_, state_.converted());
  // Beside the source, at the window's right edge.
  const int w = state_.source().isNull() ? picture1_->width() : state_.source().width();
  // An empty source leaves picture1_ at its last size, and that width is used instead. A 70-pixel
  // source puts the converted picture at 675 - 70 - 7 = 598.
  picture2_->move(kPageWidth - w - 7, picture1_->y());
  if (check1_->isChecked()) showZoomed();
}

void BrindleWindow::showZoomed() {
  const QImage image = state_.converted();
  if (image.isNull()) {
    image1_->clear();
    return;
  }
  image1_->setPixmap(QPixmap::fromImage(image));
  image1_->resize(image.size() * kZoomFactor);
}

void BrindleWindow::convertPicture() {
  platform::WaitCursor wait;
  state_.convert();
  refreshPictures();
}

void BrindleWindow::selectPart(const QString& name) {
  if (state_.selectPart(name)) refreshPictures();
}

void BrindleWindow::fillPicture2(QPoint pixel) {
  state_.fillAt(pixel);
  showImage(picture2_, state_.converted());
}

// The click lands on the enlarged label, so it is first brought back to picture pixels; the fill
// then goes into the same converted picture that picture2_ shows.
void BrindleWindow::fillZoomed(QPoint viewPoint) {
  state_.fillAt(ZoomedToPicture(viewPoint));
  showImage(picture2_, state_.converted());
  showZoomed();
  showImage(picture3_, state_.converted());
}

void BrindleWindow::setZoom(bool on) {
  // Called by the box itself this changes nothing, and since setChecked() does not emit clicked, a
  // call from code does not come round again.
  check1_->setChecked(on);
  zoomArea_->setVisible(on);
  picture2_->setVisible(!on);
}

void BrindleWindow::showHeadings() {
  const auto& colors = state_.headings();
  for (int i = 0; i < kSchemeColorCount; ++i) {
    // The caption stays readable on a dark swatch.
    const quint32 text = BasicColor(colors[i]).lightness() < 110 ? 0xFFFFFF : 0;
    swatches_[i]->setStyleSheet(css(colors[i], text));
  }
  for (int line = 0; line < 4; ++line) headingLines_[line]->setStyleSheet(css(colors[2 * line], colors[2 * line + 1]));
  // Colour 8 has its place on the second band; the others keep the grey from buildReportPage().
  bands_[1]->setStyleSheet(css(colors[8]));
}

void BrindleWindow::chooseSwatch(int i) {
  if (state_.chooseHeadingColor(i, check2_->isChecked(), this)) showHeadings();
}

void BrindleWindow::exitProgram() {
  if (!state_.confirmLeave()) return;
  // Set before close(), so that closeEvent() does not ask the question a second time.
  leaving_ = true;
  close();
}

bool BrindleWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    // The position is relative to the watched label, so on picture2_ it is the picture's own
    // pixel.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (watched == picture2_) {
      fillPicture2(at);
      return true;
    }
    if (watched == image1_) {
      fillZoomed(at);
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    // The cast serves the comparison of addresses alone; the object need not be a label.
    const int i = swatches_.indexOf(static_cast<QLabel*>(watched));
    if (i >= 0) {
      chooseSwatch(i);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void BrindleWindow::closeEvent(QCloseEvent* event) {
  // Closing through the window frame asks the same question as "E X I T".
  if (!leaving_ && !state_.confirmLeave()) {
    event->ignore();
    return;
  }
  leaving_ = true;
  event->accept();
}

void BrindleWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The first showing converts the current pictures. Later activations leave them alone, so
  // that fills made since the last conversion survive a visit to another window.
  if (!shown_) {
    // runBitEditor() hides the window and shows it again, which brings another show event; the
    // flag keeps that one from converting the picture as the editor left it.
    shown_ = true;
    convertPicture();
  }
}

}  // namespace kelvane::bitedit
