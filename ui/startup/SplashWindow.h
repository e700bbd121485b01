#pragma once
#include <QWidget>

class QFrame;
class QLabel;

namespace kelvane {

// The splash window shown while the main program starts. Loading it switches the
// system's short date format to "yyyy/MM/dd".
class SplashWindow : public QWidget {
  Q_OBJECT
 public:
  explicit SplashWindow(QWidget* parent = nullptr);

  QLabel* lblVersion = nullptr;
  QLabel* lblPlatform = nullptr;
  QLabel* lblWarning = nullptr;
  QLabel* imglogo = nullptr;
  QFrame* Frame1 = nullptr;

 signals:
  // A key or a click on the frame asks for the job window; the splash then closes.
  void jobWindowRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitLogo();
  QPixmap logo_;
};

}  // namespace kelvane
