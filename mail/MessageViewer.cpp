/*
 * Shows one message in a dialog for reading only. The constructor builds the widgets, fills them
 * from the content it is given and then sets colour, size and state; nothing is updated
 * afterwards.
 */
#include "mail/MessageViewer.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "mail/CentreWindow.h"

namespace kelvane::mail {

namespace {
QLabel* white(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("background: white"));
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}
}  // namespace

MessageViewer::MessageViewer(const ViewerContent& c, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Message"));
  auto* top = new QGroupBox(this);
  auto* form = new QFormLayout(top);
  txtDate = white(top);
  txtFrom = white(top);
  TxtSubject = white(top);
  Attachcnt = white(top);
  Attachments = new QListWidget(top);
  Attachments->setMaximumHeight(80);
  form->addRow(QStringLiteral("Date:"), txtDate);
  form->addRow(QStringLiteral("From:"), txtFrom);
  form->addRow(QStringLiteral("Subject:"), TxtSubject);
  form->addRow(QStringLiteral("Attachments:"), Attachcnt);
  // The empty label puts the list of names in the field column, right below the count.
  form->addRow(QString(), Attachments);
  txtarticle = new QPlainTextEdit(this);
  txtarticle->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(top);
  layout->addWidget(txtarticle, 1);
  txtDate->setText(c.date);
  txtFrom->setText(c.from);
  TxtSubject->setText(c.subject);
  Attachcnt->setText(c.count);
  Attachments->addItems(c.names);
  txtarticle->setPlainText(c.text);
  // A white window that fills the screen: the message is read, not worked in.
  QPalette page = palette();
  // Takes the palette's text-field background for the whole window, so the shade follows the
  // desktop's colours.
  page.setColor(QPalette::Window, page.color(QPalette::Base));
  setPalette(page);
  setAutoFillBackground(true);
  resize(800, 600);
  CentreOnItsScreen(this);
  // Set after the resize, so that 800 x 600 is the size to return to when the user restores the
  // window. The OR keeps the other state flags.
  setWindowState(windowState() | Qt::WindowMaximized);
}

}  // namespace kelvane::mail
