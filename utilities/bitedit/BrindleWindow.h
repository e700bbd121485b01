#pragma once
// The bitmap editor's one window ("Kelvane2 Preferences", object name BrindleForm): the tab "BHA
// GRAPHICS", on which the user tints, fills and saves the BHA part pictures, and the tab
// "REPORT GRAPHICS", on which the report heading colours are chosen on a small mock-up of
// a report page with the report logo. What the controls do lives in Brindle.

#include <QMainWindow>
#include <QVector>

#include "utilities/bitedit/Brindle.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QTabWidget;

namespace kelvane::bitedit {

class BrindleWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit BrindleWindow(QWidget* parent = nullptr);

  Brindle& state() { return state_; }

  // Start-up as the program runs it: topmost, the page asked for, the hand-over picture,
  // the heading colours and the logo.
  void Form_Load();

  // The controls, for the program's own tests.
  QTabWidget* tabs() const { return tabs_; }
  QListWidget* partList() const { return file1_; }
  QScrollBar* slider(int i) const { return sliders_[i]; }
  QRadioButton* operationButton(int i) const { return options_[i]; }
  QCheckBox* zoomCheck() const { return check1_; }
  QCheckBox* applyToAllCheck() const { return check2_; }
  QLabel* picture1() const { return picture1_; }
  QLabel* picture2() const { return picture2_; }
  QLabel* image1() const { return image1_; }
  QLabel* swatch(int i) const { return swatches_[i]; }
  QLabel* headingLine(int i) const { return headingLines_[i]; }
  QLabel* band(int i) const { return bands_[i]; }
  QLabel* logo() const { return image2_; }
  QPushButton* command4(int i) const { return command4_[i]; }

  // The commands behind the controls.
  // "Copy Fast": the converted picture made again from the source.
  void convertPicture();
  void selectPart(const QString& name);
  void fillPicture2(QPoint pixel);
  void fillZoomed(QPoint viewPoint);
  void setZoom(bool on);
  void chooseSwatch(int i);
  void exitProgram();
  void refreshPictures();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildPartPage();
  QWidget* buildReportPage();
  void showHeadings();
  void fillPartList();
  void showZoomed();

  Brindle state_;
  bool leaving_ = false;
  bool shown_ = false;
  QTabWidget* tabs_ = nullptr;
  QListWidget* file1_ = nullptr;
  QVector<QScrollBar*> sliders_;
  QVector<QRadioButton*> options_;
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QLabel* picture1_ = nullptr;
  QLabel* picture2_ = nullptr;
  QLabel* picture3_ = nullptr;
  QScrollArea* zoomArea_ = nullptr;
  QLabel* image1_ = nullptr;
  QVector<QPushButton*> command4_;
  QVector<QLabel*> swatches_;
  QVector<QLabel*> headingLines_;
  QVector<QLabel*> bands_;
  QLabel* image2_ = nullptr;
};

}  // namespace kelvane::bitedit
