#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace kelvane {

// Program name, version and purpose, with a way to the system information program.
class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AboutWindow(QWidget* parent = nullptr);

  QLabel* lblVersion = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblDescription = nullptr;
  QLabel* lblDisclaimer = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdSysInfo = nullptr;

  // The system information program found on this machine, empty when there is none.
  static QString SystemInfoProgram();

 public slots:
  void StartSysInfo();
};

}  // namespace kelvane
