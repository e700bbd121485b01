/*
 * Starts the companion programs through small shell scripts that take their place and checks what
 * the caller sees meanwhile. KELVANE_BIN_DIR points the launcher at the folder with the scripts.
 * Brindle is waited for with the calling window disabled, while Wortlan is started and left alone.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTimer>
#include <QWidget>

#include "core/settings/Settings.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"
#include "ui/companions/CompanionWindows.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

// A stand-in companion program: records what it was handed and lingers a little.
void writeFakeProgram(const QString& path, const QString& body) {
  // The script has to be executable as well as present, so the owner's execute right is added
  // after writing.
  WriteAll(path, ("#!/bin/sh\n" + body + "\n").toUtf8());
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

}  // namespace

TEST(Companions, BrindleGetsItsKeysAndTheCallerWaitsDisabled) {
  IsolatedFolders folders;
  folders.create();
  ScopedEnv bin("KELVANE_BIN_DIR", folders.root());
  const QString seen = folders.root() + "/seen.txt";
  writeFakeProgram(folders.root() + "/Brindle",
                   QStringLiteral("grep -i -E 'propertypage|imagename' \"%1/Torvish.ini\" > \"%2\"; sleep 0.4")
                       .arg(folders.settings(), seen));
  QWidget caller;
  caller.show();
  bool disabledMeanwhile = false;
  QTimer probe;
  // The timer can fire only if RunBrindle keeps handling events while it waits. At 20 ms a tick,
  // the script's 0.4 s leaves room for many looks, and one that finds the window disabled is
  // enough.
  QObject::connect(&probe, &QTimer::timeout, [&] { disabledMeanwhile |= !caller.isEnabled(); });
  probe.start(20);

  EXPECT_TRUE(RunBrindle(&caller, BrindlePage::ReportGraphics, "/pics/Bit.bmp"));
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_TRUE(caller.isEnabled());
  // The script copied these lines from the ini file while it ran, which proves the keys were
  // written before the program started.
  const QString handed = QString::fromUtf8(ReadAll(seen));
  EXPECT_TRUE(handed.contains("Propertypage=1")) << handed.toStdString();
  EXPECT_TRUE(handed.contains("Imagename=/pics/Bit.bmp")) << handed.toStdString();
}

TEST(Companions, MissingProgramsAreReportedAndNothingWaits) {
  IsolatedFolders folders;
  folders.create();
  ScopedEnv bin("KELVANE_BIN_DIR", folders.root() + "/empty");
  platform::Dialogs::clearHistory();
  // An empty script with a cleared history leaves exactly the messages of this test to be counted
  // below.
  platform::Dialogs::script({});
  QWidget caller;
  EXPECT_FALSE(RunBrindle(&caller, BrindlePage::BHAGraphics));
  EXPECT_TRUE(caller.isEnabled());
  EXPECT_FALSE(StartWortlan());
  ASSERT_EQ(platform::Dialogs::history().size(), 2);
  EXPECT_TRUE(platform::Dialogs::history()[0].text.contains("Brindle"));
  EXPECT_TRUE(platform::Dialogs::history()[1].text.contains("Wortlan"));
}

TEST(Companions, WortlanIsNotWaitedFor) {
  IsolatedFolders folders;
  folders.create();
  ScopedEnv bin("KELVANE_BIN_DIR", folders.root());
  const QString done = folders.root() + "/done";
  writeFakeProgram(folders.root() + "/Wortlan", QStringLiteral("sleep 0.5; touch \"%1\"").arg(done));
  EXPECT_TRUE(StartWortlan());
  // The script creates this file only after half a second, so its absence shows that StartWortlan
  // returned before the program ended.
  EXPECT_FALSE(QFile::exists(done));
}
