/*
 * Builds a small dialog on the stack around the text of Slidehelp.htm and runs it modally, so the
 * call returns once the user has closed it.
 */
#include "ui/window/SlideHelp.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "ui/window/Placement.h"

namespace kelvane {

void ShowSlideHelp(QWidget* owner) {
  QDialog d(owner);
  d.setObjectName(QStringLiteral("frmSlideHelp"));
  d.setWindowTitle(QStringLiteral("Slide Sheet Note"));
  auto* layout = new QVBoxLayout(&d);
  auto* text = new QTextBrowser(&d);
  text->setObjectName(QStringLiteral("RichTextBox1"));
  QFile file(AppPathFile(QStringLiteral("Slidehelp.htm")));
  if (file.open(QIODevice::ReadOnly)) text->setHtml(QString::fromUtf8(file.readAll()));
  else text->setPlainText(QStringLiteral("The slide sheet note (Slidehelp.htm) is not in the program folder."));
  layout->addWidget(text);
  auto* ok = new QPushButton(QStringLiteral("OK"), &d);
  ok->setObjectName(QStringLiteral("OKButton"));
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
  d.resize(560, 420);
  // Not yet visible, so the centring waits for the show event that exec() brings.
  CentreOnScreen(&d);
  // In headless mode the dialog is built but not run, since exec() would wait for a click.
  if (!platform::Dialogs::headless()) d.exec();
}

}  // namespace kelvane
