/*
 * Builds the start-up splash in the constructor and then waits for a key or a mouse click on its
 * frame; either one emits jobWindowRequested and closes the window. Constructing it reaches beyond
 * the window: it changes the system's short date format and writes the session's
 * DateDisplayFormat. The controls must exist before TranslateForm runs, because that call walks
 * the finished widget tree.
 */
#include "ui/startup/SplashWindow.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/settings/ShortDate.h"
#include "core/startup/Startup.h"
#include "core/translate/Translation.h"
#include "ui/translate/TranslateForm.h"

namespace kelvane {

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
  setObjectName(QStringLiteral("frmSplash"));
  setWindowTitle(QStringLiteral("Kelvane II"));

  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFrameShape(QFrame::Box);
  // Plain labels ignore mouse events, which then pass to their parent, so the filter on the frame
  // also sees clicks made on the texts and the logo.
  Frame1->installEventFilter(this);

  imglogo = new QLabel(Frame1);
  imglogo->setObjectName(QStringLiteral("imglogo"));
  imglogo->setScaledContents(true);

  auto* product = new QLabel(QStringLiteral("Kelvane II"), Frame1);
  // Only size and weight are set on a copy of the label's font. TranslateForm later changes
  // nothing but the family, so both survive a language font.
  QFont big = product->font();
  big.setPointSize(32);
  big.setBold(true);
  product->setFont(big);

  auto* title = new QLabel(QStringLiteral("Daily Report & BHA"), Frame1);
  QFont mid = title->font();
  mid.setPointSize(16);
  title->setFont(mid);

  lblVersion = new QLabel(Frame1);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblPlatform = new QLabel(QStringLiteral("Windows Version"), Frame1);
  lblPlatform->setObjectName(QStringLiteral("lblPlatform"));
  lblPlatform->setToolTip(QStringLiteral("Supports, XP, Vista, Win7 and Win8"));

  auto* copyright = new QLabel(QStringLiteral("Copyright Kelvane Software. All rights reserved."), Frame1);
  auto* licence =
      new QLabel(QStringLiteral("Licensed to the directional drilling company named in the job database."), Frame1);
  QFont small = copyright->font();
  small.setPointSize(7);
  copyright->setFont(small);
  licence->setFont(small);

  lblWarning = new QLabel(QStringLiteral("Inspecting,Repairing and Compacting QZXMAST Database ..."), Frame1);
  lblWarning->setObjectName(QStringLiteral("lblWarning"));
  QFont warn = lblWarning->font();
  warn.setBold(true);
  warn.setItalic(true);
  lblWarning->setFont(warn);
  lblWarning->setAutoFillBackground(true);
  lblWarning->setStyleSheet(QStringLiteral("background-color: yellow;"));

  auto* text = new QVBoxLayout;
  text->addWidget(product);
  text->addWidget(title);
  text->addWidget(lblVersion);
  text->addWidget(lblPlatform);
  text->addStretch();
  text->addWidget(copyright);
  text->addWidget(licence);
  text->addWidget(lblWarning);
  auto* row = new QHBoxLayout(Frame1);
  row->addWidget(imglogo);
  row->addLayout(text, 1);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(Frame1);

  // Load.
  TranslateForm(this);
  SetSystemShortDateFormat(kDefaultShortDateFormat);
  // Filled in after TranslateForm, which passes over empty labels, so the version text is never
  // looked up as a caption.
  lblVersion->setText(QStringLiteral("Version ") + VersionText());
  logo_.load(AppPathFile(QStringLiteral("logos/qzxi.bmp")));
  // A bitmap that cannot be loaded leaves the label empty.
  if (!logo_.isNull()) imglogo->setPixmap(logo_);
  session().display.DateDisplayFormat = QStringLiteral("dd-MMM-yyyy");

  setWindowState(Qt::WindowMaximized);
}

void SplashWindow::fitLogo() {
  // The logo is kept square: as wide as it is high.
  const int h = Frame1->height() - 20;
  // A frame 600 pixels high gives a 580 by 580 logo. At 20 pixels or less the side would be zero
  // or negative, so the last size stays.
  if (h > 0) imglogo->setFixedSize(h, h);
}

void SplashWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitLogo();
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
  Q_UNUSED(event);
  // The signal goes out before the close, so directly connected slots run while the splash is
  // still open. Any key counts, even Shift alone.
  emit jobWindowRequested();
  close();
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
  // The release is what counts, with any mouse button.
  if (watched == Frame1 && event->type() == QEvent::MouseButtonRelease) {
    emit jobWindowRequested();
    close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kelvane
