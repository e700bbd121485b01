// Test entry point, offscreen, for every test binary. Window tests get one QApplication; rules tests
// (built with KELVANE_TEST_CORE_MAIN) get a QCoreApplication, so they show they need no widget at all.
// Real-display tests (built with KELVANE_TEST_XVFB_MAIN) run their QApplication on an X server of
// their own, started here first (tests/support/RealDisplay.h).
#include <gtest/gtest.h>

#ifdef KELVANE_TEST_CORE_MAIN
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;

#include "platform/Dialogs.h"
#endif

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <optional>

#include "tests/support/SecondProgram.h"
#ifdef KELVANE_TEST_XVFB_MAIN
#include "tests/support/RealDisplay.h"
#endif

namespace {

// Every test program works in a temporary folder of its own, removed when it ends: its
// temporary files, and whatever Qt (a file dialog's history) or a program it starts keeps in
// the user's home folders, land there and never in the build or source tree or the home of
// the user running the tests. A program a test starts inherits the folder.
std::optional<QTemporaryDir> OwnFolderOfThisProgram() {
  if (qEnvironmentVariableIsSet("KELVANE_TEST_FOLDER")) return std::nullopt;
  std::optional<QTemporaryDir> own(std::in_place, QDir::tempPath() + QStringLiteral("/kelvane-test-XXXXXX"));
  if (!own->isValid()) return std::nullopt;
  const QString root = own->path();
  // Servers a test starts may drop to users of their own (Dovecot's), which must reach the
  // folders the test gives them: the folder may be passed through, not listed.
  QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ExeGroup | QFileDevice::ExeOther);
  const auto point = [&root](const char* name, const QString& sub) {
    const QString path = root + sub;
    QDir().mkpath(path);
    qputenv(name, QFile::encodeName(path));
  };
  point("KELVANE_TEST_FOLDER", QString());
  point("TMPDIR", QStringLiteral("/tmp"));
  point("HOME", QStringLiteral("/home"));
  point("XDG_CONFIG_HOME", QStringLiteral("/home/.config"));
  point("XDG_DATA_HOME", QStringLiteral("/home/.local/share"));
  point("XDG_CACHE_HOME", QStringLiteral("/home/.cache"));
  point("XDG_STATE_HOME", QStringLiteral("/home/.local/state"));
  return own;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<QTemporaryDir> own = OwnFolderOfThisProgram();
#ifdef KELVANE_TEST_XVFB_MAIN
  // Listing the tests needs no display.
  const bool listing =
      std::any_of(argv + 1, argv + argc, [](const char* a) { return !std::strcmp(a, "--gtest_list_tests"); });
  if (!listing) kelvane::test::x::StartServerForThisProgram();
#endif
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never show a real dialog in a test: a message box that is not scripted takes its default.
  if (!qEnvironmentVariableIsSet("KELVANE_MESSAGE_LOG")) qputenv("KELVANE_MESSAGE_LOG", "/dev/null");
  // Programs under test are the ones of this build tree.
  if (!qEnvironmentVariableIsSet("KELVANE_BIN_DIR")) qputenv("KELVANE_BIN_DIR", KELVANE_TEST_BIN_DIR);
  if (!qEnvironmentVariableIsSet("KELVANE_SOURCE_DIR")) qputenv("KELVANE_SOURCE_DIR", KELVANE_TEST_SOURCE_DIR);
  int code = 0;
  {
    TestApplication app(argc, argv);
#ifndef KELVANE_TEST_CORE_MAIN
    kelvane::platform::InstallWidgetDialogs();
#endif
    // Started again by a test as the second program on a file.
    if (const std::optional<int> second = kelvane::test::RunSecondProgramRole(argc, argv)) {
      code = *second;
    } else {
      ::testing::InitGoogleTest(&argc, argv);
      code = RUN_ALL_TESTS();
    }
  }
#ifdef KELVANE_TEST_XVFB_MAIN
  // Qt ends a program whose X server went away: the application goes first.
  kelvane::test::x::StopServer();
#endif
  return code;
}
