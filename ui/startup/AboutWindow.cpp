/*
 * Builds the modal about box in code and starts an external system information program from it.
 * The constructor creates the widgets, wires the two buttons, nests the layouts, and then runs the
 * translation and fills in the version. The system information button leads to a slot that looks
 * the program up afresh at each click, so one installed while the window is open is found. A
 * missing program and a failed start end in the same message.
 */
#include "ui/startup/AboutWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/startup/Startup.h"
#include "core/translate/Translation.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "ui/translate/TranslateForm.h"

namespace kelvane {
namespace {
const QString kTitle = QStringLiteral("Kelvane II Daily Report & BHA");
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setModal(true);
  setWindowTitle(QStringLiteral("About ") + kTitle);

  // Each widget gets the dialog as its parent, which deletes it; the public pointers are valid
  // only as long as the dialog lives.
  lblTitle = new QLabel(kTitle, this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont f = lblTitle->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  lblTitle->setFont(f);
  lblVersion = new QLabel(this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblDescription = new QLabel(QStringLiteral("Purpose of Program is to maintain a Database of all Bottom Hole "
                                             "Assemblies and Daily Reports for Directional Drilling Jobs."),
                              this);
  lblDescription->setObjectName(QStringLiteral("lblDescription"));
  lblDescription->setWordWrap(true);
  auto* line1 = new QFrame(this);
  line1->setFrameShape(QFrame::HLine);
  auto* line2 = new QFrame(this);
  line2->setFrameShape(QFrame::HLine);
  lblDisclaimer = new QLabel(QStringLiteral("Warning: the reports of this program are only as good as the data "
                                            "entered. Check every computed value before it is handed to a client."),
                             this);
  lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
  lblDisclaimer->setWordWrap(true);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  // Enter presses this button, which closes the dialog with the accepted result.
  cmdOK->setDefault(true);
  cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
  cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdSysInfo, &QPushButton::clicked, this, &AboutWindow::StartSysInfo);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdSysInfo);
  // The stretch takes the spare height, keeping both buttons at the top of their column.
  buttons->addStretch();
  auto* text = new QVBoxLayout;
  text->addWidget(lblTitle);
  text->addWidget(lblVersion);
  text->addWidget(lblDescription);
  text->addWidget(line1);
  text->addWidget(line2);
  text->addWidget(lblDisclaimer);
  auto* row = new QHBoxLayout(this);
  // With a stretch of 1 against 0, the text column takes the extra width when the window is
  // widened.
  row->addLayout(text, 1);
  row->addLayout(buttons);
  resize(520, 260);

  // Load.
  TranslateForm(this);
  // Set after the translation call, which therefore sees this label still empty.
  lblVersion->setText(QStringLiteral("Version ") + VersionText());
}

QString AboutWindow::SystemInfoProgram() {
  // The order is the preference: the first name found on the search path wins, so with both
  // hardinfo and kinfocenter installed hardinfo is returned.
  for (const char* candidate : {"hardinfo2", "hardinfo", "gnome-system-monitor", "kinfocenter", "lshw-gtk"}) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(candidate));
    if (!path.isEmpty()) return path;
  }
  return QString();
}

void AboutWindow::StartSysInfo() {
  const QString program = SystemInfoProgram();
  try {
    // Thrown only to reach the handler below; its empty text is never shown.
    if (program.isEmpty()) throw platform::ProcessError(QString());
    platform::StartDetached(program, {}, platform::WindowStyle::NormalFocus);
  } catch (const platform::ProcessError&) {
    platform::MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), platform::Buttons::OK);
  }
}

}  // namespace kelvane
