// Test entry point, offscreen, for every test binary. Window tests get one QApplication; rules tests
// (built with KELVANE_TEST_CORE_MAIN) get a QCoreApplication, so they show they need no widget at all.
#include <gtest/gtest.h>

#ifdef KELVANE_TEST_CORE_MAIN
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;

#include "platform/Dialogs.h"
#endif

#include "tests/support/SecondProgram.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never show a real dialog in a test: a message box that is not scripted takes its default.
  if (!qEnvironmentVariableIsSet("KELVANE_MESSAGE_LOG")) qputenv("KELVANE_MESSAGE_LOG", "/dev/null");
  // Programs under test are the ones of this build tree.
  if (!qEnvironmentVariableIsSet("KELVANE_BIN_DIR")) qputenv("KELVANE_BIN_DIR", KELVANE_TEST_BIN_DIR);
  if (!qEnvironmentVariableIsSet("KELVANE_SOURCE_DIR")) qputenv("KELVANE_SOURCE_DIR", KELVANE_TEST_SOURCE_DIR);
  TestApplication app(argc, argv);
#ifndef KELVANE_TEST_CORE_MAIN
  kelvane::platform::InstallWidgetDialogs();
#endif
  // Started again by a test as the second program on a file.
  if (const std::optional<int> code = kelvane::test::RunSecondProgramRole(argc, argv)) return *code;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
