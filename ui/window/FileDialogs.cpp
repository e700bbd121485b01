/*
 * Runs the open and save dialogs from a request that carries the arguments in and the results out.
 * Both work out a start path, ask the platform layer, complete the extension and apply their own
 * file checks; finish then writes the outcome back. A failed check empties the chosen path, so it
 * ends just like a cancelled dialog.
 */
#include "ui/window/FileDialogs.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "platform/Dialogs.h"

namespace kelvane {
namespace {

int baseFlags(const FileDialogRequest& r) { return r.flags & ~(kOfnEnableHook | kOfnEnableTemplate); }

// With ".RDF", "week" becomes "week.RDF", while "week.txt" and "week.3" already have a suffix and
// stay.
QString withDefaultExtension(const QString& path, const QString& extension) {
  QString ext = extension;
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  if (ext.isEmpty() || path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + QLatin1Char('.') + ext;
}

// What the user chose: the fields after OK or after cancelling.
bool finish(FileDialogRequest& r, const QString& chosen, int flags, int cancelledIndex) {
  // Cancelling clears the filter and flags too, so a request used again needs them set again.
  if (chosen.isEmpty()) {
    r.fileName.clear();
    r.fileTitle.clear();
    r.flags = 0;
    r.filter.clear();
    r.filterIndex = cancelledIndex;
    return false;
  }
  r.fileName = chosen;
  r.fileTitle = QFileInfo(chosen).fileName();
  r.flags = flags;
  // When no filter matches, the caller's index stands.
  const int matching = MatchingFilterIndex(r.filter, chosen);
  if (matching > 0) r.filterIndex = matching;
  return true;
}

QString startPath(const FileDialogRequest& r) {
  if (r.fileName.isEmpty()) return r.initialFolder;
  // A relative name is joined to the initial folder; an absolute one ignores it.
  if (QFileInfo(r.fileName).isAbsolute() || r.initialFolder.isEmpty()) return r.fileName;
  return r.initialFolder + QLatin1Char('/') + r.fileName;
}

}  // namespace

QString DialogFilter(const QString& filter) {
  QString f = filter;
  // Every colon becomes a separator, so a description cannot contain one: "Report:*.RDF:" ends as
  // "Report|*.RDF".
  f.replace(QLatin1Char(':'), QLatin1Char('|'));
  while (f.endsWith(QLatin1Char('|'))) f.chop(1);
  return f;
}

int MatchingFilterIndex(const QString& filter, const QString& fileName) {
  const QStringList parts = DialogFilter(filter).split(QLatin1Char('|'));
  const QString name = QFileInfo(fileName).fileName();
  // Descriptions and patterns alternate. For "Report|*.RDF|All|*.*" and "a.txt", the match comes
  // at i = 2, which gives filter 2.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    for (const QString& pattern :
         parts[i + 1].split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
      const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                  QRegularExpression::CaseInsensitiveOption);
      if (re.match(name).hasMatch()) return i / 2 + 1;
    }
  }
  return 0;
}

bool ShowOpenDialog(FileDialogRequest& r) {
  int flags = baseFlags(r);
  if (r.fileMustExist) flags |= kOfnFileMustExist;
  if (r.allowMultipleSelection) flags |= kOfnAllowMultiSelect;
  if (r.readOnly) flags |= kOfnReadOnly;
  if (r.hideReadOnly) flags |= kOfnHideReadOnly;
  QString chosen = platform::GetOpenFileName(r.title, startPath(r), DialogFilter(r.filter), r.owner);
  chosen = withDefaultExtension(chosen, r.defaultExtension);
  // Tested after the extension is added, so the completed name is the one that must exist.
  if (!chosen.isEmpty() && r.fileMustExist && !QFileInfo::exists(chosen)) chosen.clear();
  const bool ok = finish(r, chosen, flags, -1);
  if (ok && (flags & kOfnReadOnly)) r.readOnly = true;
  return ok;
}

bool ShowSaveDialog(FileDialogRequest& r) {
  int flags = baseFlags(r) | kOfnHideReadOnly;
  if (r.promptBeforeOverwriting) flags |= kOfnOverwritePrompt;
  QString chosen = platform::GetSaveFileName(r.title, startPath(r), DialogFilter(r.filter), r.owner);
  chosen = withDefaultExtension(chosen, r.defaultExtension);
  // The question concerns the completed name, and any answer but Yes counts as cancelling.
  if (!chosen.isEmpty() && r.promptBeforeOverwriting && QFileInfo::exists(chosen) &&
      platform::MsgBox(
          QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(chosen).fileName()),
          platform::Buttons::YesNo, platform::Icon::Exclamation, r.title, 2, r.owner) != platform::Answer::Yes)
    chosen.clear();
  return finish(r, chosen, flags, 0);
}

}  // namespace kelvane
