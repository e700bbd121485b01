/*
 * Converts a Jet job database behind a modal progress dialog whose Cancel is read in the progress
 * callback. The conversion's report then decides the outcome: a cancelled or failed run shows one
 * message and returns an empty path, a finished one names the new file, adds a warning when values
 * were unreadable, and returns the path.
 */
#include "ui/window/JetConversion.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>

#include "core/jet/JetConvert.h"
#include "platform/Dialogs.h"

namespace kelvane {

QString ConvertJetJobDatabase(const QString& jetPath, QWidget* parent) {
  using platform::Buttons;
  using platform::Icon;
  const QString target = jet::ConvertedDatabaseName(jetPath);
  QProgressDialog dialog(
      QStringLiteral("Converting %1 into %2 ...").arg(QFileInfo(jetPath).fileName(), QFileInfo(target).fileName()),
      QStringLiteral("Cancel"), 0, 1000, parent);
  dialog.setWindowTitle(QStringLiteral("Converting the job database"));
  dialog.setMinimumDuration(0);
  dialog.setWindowModality(Qt::ApplicationModal);
  const jet::ConversionReport report =
      jet::ConvertJetFile(jetPath, target, jet::ConversionKind::JobDatabase, [&](qint64 done, qint64 total) {
        // Scaled to the dialog's range of 0 to 1000: 300 of 1200 gives 250. A total of 0 shows 0
        // instead of dividing by it.
        dialog.setValue(total > 0 ? int(done * 1000 / total) : 0);
        QApplication::processEvents();
        return !dialog.wasCanceled();
      });
  // Takes the progress window away before a message box opens; the outcome is read from the
  // report, not from the dialog.
  dialog.reset();
  if (report.cancelled) {
    platform::MsgBox(QStringLiteral("The conversion of %1 was cancelled; no new file was kept.").arg(jetPath),
                     Buttons::OK, Icon::Information, QString(), 1, parent);
    return QString();
  }
  if (!report.done) {
    platform::MsgBox(report.error, Buttons::OK, Icon::Exclamation, QString(), 1, parent);
    return QString();
  }
  platform::MsgBox(QStringLiteral("%1 is a job database of an earlier installation (Jet format). It was converted into "
                                  "the new job database\n\n%2\n\nwhich is used from now on; %1 was left as it was.")
                       .arg(jetPath, target),
                   Buttons::OK, Icon::Information, QString(), 1, parent);
  const QString unreadable = jet::UnreadableValuesMessage(jetPath, report);
  if (!unreadable.isEmpty()) platform::MsgBox(unreadable, Buttons::OK, Icon::Exclamation, QString(), 1, parent);
  return target;
}

}  // namespace kelvane
