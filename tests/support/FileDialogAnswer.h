#pragma once
// A user's answer to the program's open and save dialogs (Qt's own file dialog).

#include <QFileDialog>
#include <QLineEdit>
#include <QString>

namespace kelvane::test {

// Picks `path` as a user does: the name typed into the dialog's file-name box, then accepted.
// QFileDialog::selectFile writes that box only while the box does not have the focus, and
// whether it has it by then depends on when the window system activated the dialog: a pick
// made through it alone could leave the box empty and the dialog waiting.
inline void PickInFileDialog(QFileDialog* dialog, const QString& path) {
  dialog->selectFile(path);
  if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
  static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept is protected; the slot is public in QDialog
}

}  // namespace kelvane::test
