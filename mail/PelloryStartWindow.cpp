/*
 * Shows three buttons: two open the send and the receive window, the third closes the launcher.
 * Each mail window runs modally, so the launcher waits until it is closed.
 */
#include "mail/PelloryStartWindow.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "mail/CentreWindow.h"
#include "mail/ReceiveWindow.h"
#include "mail/SendWindow.h"

namespace kelvane::mail {

PelloryStartWindow::PelloryStartWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Kelvane2 Post Office"));
  auto* layout = new QVBoxLayout(this);
  btnSMPT = new QPushButton(QStringLiteral("  &Send Mail"), this);
  btnPop3 = new QPushButton(QStringLiteral("&Get Mail  "), this);
  btnQuit = new QPushButton(QStringLiteral("&Done"), this);
  QFont big = btnSMPT->font();
  big.setPointSize(14);
  btnSMPT->setFont(big);
  btnPop3->setFont(big);
  btnSMPT->setMinimumHeight(50);
  btnPop3->setMinimumHeight(50);
  QFont bold = btnQuit->font();
  bold.setBold(true);
  btnQuit->setFont(bold);
  layout->addWidget(btnSMPT);
  layout->addWidget(btnPop3);
  layout->addWidget(btnQuit);
  // Qt deletes the window on close, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  connect(btnSMPT, &QPushButton::clicked, this, [this] {
    // Lives on the stack for one exec; the next click starts with a new window and freshly loaded
    // settings.
    SendWindow w(this);
    w.showMaximized();
    w.exec();
  });
  connect(btnPop3, &QPushButton::clicked, this, [this] {
    ReceiveWindow w(this);
    w.showMaximized();
    w.exec();
  });
  connect(btnQuit, &QPushButton::clicked, this, &QWidget::close);
  // 15 twips make a pixel: 4320 / 15 = 288, 2235 / 15 = 149.
  resize(288, 149);  // 4320 x 2235 twips
  CentreOnItsScreen(this);
}

}  // namespace kelvane::mail
