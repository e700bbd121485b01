#pragma once
#include <QMainWindow>

namespace kelvane {

// The start window of the main program until the job manager's own arrives: it shows the
// job database in use and closes the program the way the start window does.
class PlaceholderStartWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit PlaceholderStartWindow(QWidget* parent = nullptr);

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace kelvane
