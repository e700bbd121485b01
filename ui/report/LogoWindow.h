#pragma once
// The logo window (object name "Form7", "SELECT YOUR BITMAP LOGOS") in which the user sees
// both logos and chooses which one to replace.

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

class LogoWindow : public QDialog {
  Q_OBJECT
 public:
  explicit LogoWindow(QWidget* parent = nullptr);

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

// Sets the openers of the windows this part owns (ui/openers/Openers.h): the logo window.
void RegisterLogoOpeners();

}  // namespace kelvane
