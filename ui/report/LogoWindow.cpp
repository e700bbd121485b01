/*
 * Shows the directional company's and the oil company's logo side by side and lets the user
 * replace either one. The radio buttons hold which logo is meant; a press on a picture sets them
 * too. Loading opens the selector, which asks directionalSelected when it is confirmed, then
 * writes the new picture straight into this window and stores its path, using saveOilCompanyLogo
 * for the oil company. OK then records the directional logo's path in the session's report
 * options.
 */
#include "ui/report/LogoWindow.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "platform/Dialogs.h"
#include "ui/openers/Openers.h"
#include "ui/report/LogoPictureBoxes.h"
#include "ui/report/LogoSelectorWindow.h"
#include "ui/report/Logos.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/DatabaseError.h"

namespace kelvane {

using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

LogoWindow::LogoWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form7"));
  setWindowTitle(QStringLiteral("SELECT YOUR BITMAP LOGOS"));
  setModal(true);
  setFixedSize(470, 330);

  heading1_ = new QLabel(QStringLiteral("Directional Company Logo"), this);
  heading1_->setObjectName(QStringLiteral("Label1"));
  heading1_->setGeometry(20, 10, 200, 20);
  heading1_->setAlignment(Qt::AlignCenter);
  heading2_ = new QLabel(QStringLiteral("Oil Company Logo"), this);
  heading2_->setObjectName(QStringLiteral("Label2"));
  heading2_->setGeometry(250, 10, 200, 20);
  heading2_->setAlignment(Qt::AlignCenter);
  guide_ = new QFrame(this);
  guide_->setObjectName(QStringLiteral("Line1"));
  guide_->setFrameShape(QFrame::HLine);
  guide_->setGeometry(20, 190, 430, 2);
  image1_ = logo::ImageBox(this, QStringLiteral("Image1"));
  image2_ = logo::ImageBox(this, QStringLiteral("Image2"));
  // Labels emit no click signal, so presses and double-clicks are picked up in eventFilter.
  image1_->installEventFilter(this);
  image2_->installEventFilter(this);

  auto* frame = new QGroupBox(QStringLiteral("LOGO BITMAP TO LOAD"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  frame->setGeometry(20, 200, 430, 60);
  directional_ = new QRadioButton(QStringLiteral("Directional Company"), frame);
  directional_->setObjectName(QStringLiteral("Option1"));
  directional_->setToolTip(QStringLiteral("This logo is displayed on screen and all your reports."));
  directional_->setGeometry(15, 25, 190, 24);
  // One button is checked from the start, so directionalSelected has a definite answer even if the
  // user picks nothing.
  directional_->setChecked(true);
  oilCompany_ = new QRadioButton(QStringLiteral("Oil Company"), frame);
  oilCompany_->setObjectName(QStringLiteral("Option2"));
  oilCompany_->setToolTip(QStringLiteral("This Logo will be displayed on some reports if selected."));
  oilCompany_->setGeometry(230, 25, 190, 24);

  auto* load = new QPushButton(QStringLiteral("&Load New Logo"), this);
  load->setObjectName(QStringLiteral("Command1"));
  load->setGeometry(20, 280, 150, 30);
  connect(load, &QPushButton::clicked, this, &LogoWindow::loadNewLogo);
  auto* okButton = new QPushButton(QStringLiteral("&OK"), this);
  okButton->setObjectName(QStringLiteral("Command2"));
  okButton->setGeometry(330, 280, 120, 30);
  connect(okButton, &QPushButton::clicked, this, &LogoWindow::ok);

  TranslateForm(this);
  logo::CentreOnScreen(this);
  // Needs the headings and the line in place, as it measures from them.
  sizeImages();
  // Either picture may be missing: the box then stays empty.
  LoadLogo(image1_, DirectionalLogoPath());
  LoadLogo(image2_, session().reportOptions.LogoPath);
}

// Fits the pictures between the headings and the line, with 5 pixels of space at either end. The
// headings' last pixel row is 29 and the line is at 190, so the top is 34 and the height 151.
void LogoWindow::sizeImages() {
  const int top = heading1_->geometry().bottom() + 5;
  const int height = guide_->geometry().top() - 5 - top;
  image1_->setGeometry(heading1_->x(), top, heading1_->width(), height);
  image2_->setGeometry(heading2_->x(), top, heading2_->width(), height);
}

bool LogoWindow::directionalSelected() const { return directional_->isChecked(); }

// Checks the wanted button instead of unchecking the other: the two exclude each other within
// their frame, and Qt does not let the checked one of such a group be unchecked directly.
void LogoWindow::selectDirectional(bool directional) { (directional ? directional_ : oilCompany_)->setChecked(true); }

bool LogoWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == image1_ || watched == image2_) {
    // The press is not used up, so it still reaches the label after the choice is made.
    if (event->type() == QEvent::MouseButtonPress) selectDirectional(watched == image1_);
    if (event->type() == QEvent::MouseButtonDblClick) {
      // Must come before the selector opens, since the selector stores its result by this choice.
      selectDirectional(watched == image1_);
      loadNewLogo();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The selector gets this window both as target and as parent. exec returns once it is closed, so
// this window outlives it, and the result needs no check because the selector has already written
// any choice back.
void LogoWindow::loadNewLogo() {
  LogoSelectorWindow selector(this, this);
  selector.exec();
}

void LogoWindow::ok() {
  session().reportOptions.LogoFileName = DirectionalLogoPath();
  hide();
  accept();
}

// Stores the path in the [Unusedstr1] column of the current job's row. True means that no DbError
// was raised; on an error the user sees the message and the caller gets false.
bool LogoWindow::saveOilCompanyLogo(const QString& path) {
  try {
    QSqlDatabase db = db::Open(session().context.JobDatabasePath);
    // Bound values keep quotes in a path from breaking the statement.
    db::Exec(db, QStringLiteral("UPDATE tblJOB SET [Unusedstr1] = ? WHERE [Job ID] = ?"),
             {path, session().context.CurrentJobID});
    return true;
  } catch (const db::DbError& e) {
    ShowDatabaseError(this, e, platform::Icon::None);
    return false;
  }
}

// Lets other windows open this one through openers::logoWindow without knowing its class; it has
// to run before the opener is used. The window lives only for the length of the call.
void RegisterLogoOpeners() {
  openers::logoWindow.set([](QWidget* parent) {
    LogoWindow logos(parent);
    logos.exec();
  });
}

}  // namespace kelvane
