#pragma once
// Pellory's launcher: opens the send window or the receive window.

#include <QWidget>

class QPushButton;

namespace kelvane::mail {

class PelloryStartWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PelloryStartWindow(QWidget* parent = nullptr);
  QPushButton* btnSMPT;
  QPushButton* btnPop3;
  QPushButton* btnQuit;
};

}  // namespace kelvane::mail
