/*
 * Launches two sibling programs, turning a start failure into a message box and a false result.
 * The one that is waited for gets its input through the settings file, so those entries are
 * written before its process starts; the other is started detached and handed nothing.
 */
#include "core/companions/Companions.h"

#include "core/settings/Settings.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/Process.h"

namespace kelvane {

QString BrindleProgram() { return platform::SiblingProgram(QStringLiteral("Brindle")); }

QString WortlanProgram() { return platform::SiblingProgram(QStringLiteral("Wortlan")); }

bool RunBrindle(BrindlePage page, const QString& imageName, const std::function<void(bool)>& busy) {
  WriteINI(kSettingsFile, QStringLiteral("Database"), QStringLiteral("Propertypage"),
           QString::number(static_cast<int>(page)));
  if (!imageName.isEmpty())
    WriteINI(kSettingsFile, QStringLiteral("TEMPORARYSTUFF"), QStringLiteral("Imagename"), imageName);

  platform::ChildProcess brindle;
  try {
    brindle.start(BrindleProgram(), {}, platform::WindowStyle::NormalFocus);
  } catch (const platform::ProcessError& e) {
    platform::MsgBox(e.message(), platform::Buttons::OK, platform::Icon::Critical);
    return false;
  }
  // A failed start has returned already, so busy(true) is not sent for a program that isn't
  // running; an empty function is skipped.
  if (busy) busy(true);
  brindle.waitWithEvents();
  if (busy) busy(false);
  return true;
}

bool StartWortlan() {
  try {
    platform::StartDetached(WortlanProgram(), {}, platform::WindowStyle::NormalFocus);
  } catch (const platform::ProcessError& e) {
    platform::MsgBox(e.message(), platform::Buttons::OK, platform::Icon::Critical);
    return false;
  }
  return true;
}

}  // namespace kelvane
