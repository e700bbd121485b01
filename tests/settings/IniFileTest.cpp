/*
 * Checks the reading and writing of settings files on three levels. readFrom and writeTo work on
 * bytes in memory, so matching and line keeping are tested without a disk. IniFile objects add the
 * file itself, with failed writes, special files and two processes writing at once. ReadINI and
 * WriteINI add the search for the file by its name, and IniReadsKept holds what was read for the
 * length of a scope.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "tests/support/TestSupport.h"

using kelvane::IniFile;
using namespace kelvane::test;

namespace {

// Holds the awkward cases together: a comment, a line without an equals sign, blanks around a
// value, quotes, and a DATABASE section that comes back in lower case. The \r\n endings matter,
// since edits must keep them.
const QByteArray kSample =
    "; written by hand\r\n"
    "[DATABASE]\r\n"
    "LOCATION=/data/qzxmast.mdb\r\n"
    "this line has no equals sign\r\n"
    "Mode = 1 \r\n"
    "Quoted=\"/path with blanks/q.mdb\"\r\n"
    "\r\n"
    "[BHA]\r\n"
    "Length=ft,1,Feet\r\n"
    "[database]\r\n"
    "JOBID=Second section\r\n";

struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

}  // namespace

TEST(IniRead, NamesMatchWithoutCaseAndMissingEntriesReadEmpty) {
  const ReadCase cases[] = {
      {"DATABASE", "LOCATION", "/data/qzxmast.mdb"},
      {"Database", "location", "/data/qzxmast.mdb"},
      {"DATABASE", "Mode", "1"},                          // blanks around the value dropped
      {"DATABASE", "Quoted", "/path with blanks/q.mdb"},  // enclosing quotes dropped
      {"DATABASE", "JOBID", "Second section"},            // a repeated section reads as one
      {"BHA", "LENGTH", "ft,1,Feet"},
      {"BHA", "Missing", ""},
      {"NOSECTION", "LOCATION", ""},
      {"DATABASE", "this line has no equals sign", ""},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(IniFile::readFrom(kSample, QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
              QString::fromLatin1(c.expected))
        << c.section << "/" << c.key;
  }
}

TEST(IniRead, LongValuesAreCutTo254Characters) {
  const QByteArray content = "[S]\nK=" + QByteArray(300, 'x') + "\n";
  // 300 characters go in and the first 254 come out.
  EXPECT_EQ(IniFile::readFrom(content, "S", "K").size(), 254);
}

TEST(IniRead, NonUtf8BytesAreReadAndKeptOnWrite) {
  // The byte e9 followed by a line end is not valid UTF-8, so a reader that insisted on UTF-8
  // would lose the letter. It is read as Latin-1 instead.
  const QByteArray content = "[S]\nName=Caf\xe9\n; \xff\xfe comment\n";
  EXPECT_EQ(IniFile::readFrom(content, "S", "Name"), QString::fromLatin1("Caf\xe9"));
  // Changes a different key, so the odd bytes pass through the writer untouched. Encoding the text
  // anew would turn the single byte e9 into two.
  const QByteArray after = IniFile::writeTo(content, "S", "Other", "1");
  EXPECT_TRUE(after.contains("Name=Caf\xe9\n"));
  EXPECT_TRUE(after.contains("; \xff\xfe comment\n"));
}

TEST(IniWrite, EditsOnlyTheKeyAndKeepsEverythingElse) {
  QByteArray after = IniFile::writeTo(kSample, "database", "mode", "0");
  EXPECT_EQ(IniFile::readFrom(after, "DATABASE", "Mode"), "0");
  // Unknown lines, comments, the repeated section and the line endings stay.
  EXPECT_TRUE(after.startsWith("; written by hand\r\n"));
  EXPECT_TRUE(after.contains("this line has no equals sign\r\n"));
  EXPECT_TRUE(after.contains("[database]\r\nJOBID=Second section\r\n"));
  // The old line "Mode = 1 " does not contain "Mode=", so a count of 1 means it was rewritten and
  // not joined by a second line. The key keeps its spelling from the file although the caller
  // wrote "mode".
  EXPECT_EQ(after.count("Mode="), 1);

  // A key that lives in the repeated section is changed there.
  after = IniFile::writeTo(after, "DATABASE", "JobID", "J-2");
  EXPECT_EQ(IniFile::readFrom(after, "Database", "JOBID"), "J-2");
  // A writer that looked only in the first DATABASE section would add a second JOBID there and
  // leave the old one standing below.
  EXPECT_EQ(after.count("JOBID="), 1);
}

TEST(IniWrite, NewKeysJoinTheirSectionAndNewSectionsAreAppended) {
  QByteArray after = IniFile::writeTo(kSample, "BHA", "OD", "in,1,Inches");
  // The new key goes after the last entry of its section, ahead of the next heading, and takes
  // over the \r\n endings of the file.
  EXPECT_TRUE(after.contains("Length=ft,1,Feet\r\nOD=in,1,Inches\r\n[database]"));
  after = IniFile::writeTo(after, "Torvish", "Logoname", "/logos/a.bmp");
  EXPECT_TRUE(after.endsWith("[Torvish]\r\nLogoname=/logos/a.bmp\r\n"));
  // Empty content has no line ending to copy, so plain \n is used.
  EXPECT_EQ(IniFile::writeTo("", "S", "K", "V"), QByteArray("[S]\nK=V\n"));
}

TEST(IniWrite, EmptyValueRemovesEveryOccurrence) {
  // The key stands in both halves of a repeated section. Removing only the first would bring the
  // value 2 back to light on the next read.
  const QByteArray twice = "[S]\nK=1\n[s]\nk=2\n";
  const QByteArray after = IniFile::writeTo(twice, "S", "K", "");
  EXPECT_EQ(IniFile::readFrom(after, "S", "K"), "");
  EXPECT_FALSE(after.contains("K="));
  EXPECT_FALSE(after.contains("k="));
  // Removing a key that is not there changes nothing.
  EXPECT_EQ(IniFile::writeTo(kSample, "BHA", "Nope", ""), kSample);
}

TEST(IniWrite, LineBreaksInsideAValueCannotMakeNewLines) {
  const QByteArray after = IniFile::writeTo("", "S", "K", "a\r\nb\nc");
  // Both the \r\n pair and the lone \n become one blank each. Left in, the first break would end
  // the value at "a" and put the rest on lines of its own.
  EXPECT_EQ(IniFile::readFrom(after, "S", "K"), "a b c");
  EXPECT_EQ(IniFile::readFrom(after, "S", "b"), "");
}

TEST(IniFileOnDisk, CreatesFileAndSectionOnFirstWriteButNeverTheFolder) {
  IsolatedFolders folders;
  folders.create();
  const IniFile ini(folders.settings() + "/Torvish.ini");
  EXPECT_EQ(ini.read("DATABASE", "LOCATION"), "");
  EXPECT_TRUE(ini.write("DATABASE", "LOCATION", "/x/qzxmast.mdb"));
  EXPECT_EQ(ini.read("database", "location"), "/x/qzxmast.mdb");

  const IniFile nowhere(folders.root() + "/missing/Torvish.ini");
  // The write reports failure and does not create the missing folder, so a mistyped path leaves no
  // trace on the disk.
  EXPECT_FALSE(nowhere.write("S", "K", "V"));
  EXPECT_FALSE(QFileInfo::exists(folders.root() + "/missing"));
  EXPECT_EQ(nowhere.read("S", "K"), "");
}

TEST(IniFileOnDisk, UnwritableFolderReportsFailureAndChangesNothing) {
  // Permission bits do not hold root back, so the write would succeed and the test would fail for
  // no reason.
  if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  IsolatedFolders folders;
  folders.create();
  const QString path = folders.settings() + "/Torvish.ini";
  WriteAll(path, "[S]\nK=old\n");
  // Only the folder loses its write right; the file keeps its own permissions. The write must
  // still fail and say so, since no new file can be put into this folder.
  QFile::setPermissions(folders.settings(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_FALSE(IniFile(path).write("S", "K", "new"));
  // Given back before the test ends, because removing entries from a folder needs the write right
  // on it.
  QFile::setPermissions(folders.settings(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(ReadAll(path), QByteArray("[S]\nK=old\n"));
}

TEST(IniFileOnDisk, FailedReplaceLeavesTheFileAsItWas) {
  IsolatedFolders folders;
  folders.create();
  // A folder standing where the file should be cannot be replaced.
  const QString path = folders.settings() + "/Blocked.ini";
  QDir().mkpath(path);
  EXPECT_FALSE(IniFile(path).write("S", "K", "V"));
  EXPECT_TRUE(QFileInfo(path).isDir());
}

// What stands in the settings file's place that no reading should wait on or read again and
// again: a named pipe (opening one waits for a writer), a file with a runaway line of megabytes.
// The reader returns at once with what it could read, tells the user once, and nothing is
// written over the file. A long line within the size read is read and kept as any other.
TEST(IniFileOnDisk, APipeOrARunawayFileIsToldOnceAndNeverWrittenOver) {
  // The long line stands between two settings, so LOCATION lies within the first 256 KB in each
  // ordinary file, while Logoname is reached only if the line fits too. 200 KB leaves room for it;
  // a line of kMaxFileSize already pushes it out.
  const QByteArray head = "[DATABASE]\nLOCATION=/data/qzxmast.mdb\n[BHA]\nNote=";
  const QByteArray tail = "\n[Torvish]\nLogoname=/data/logo.bmp\n";
  struct Case {
    const char* name;
    qint64 lineLength;  // of the long line between the two sections; -1: a named pipe
    const char* location;
    const char* logo;  // the key after the long line
    QString said;      // what the user is told, %1 the file
    bool written;
  };
  const QString tooLarge = QStringLiteral(
      "The settings file %1 is larger than 256 KB, far more than settings take: only its first 256 KB were read, "
      "and the settings beyond take their defaults. No setting is saved to it, so that nothing of it is lost; "
      "settings are saved again once the file is shortened.");
  const Case cases[] = {
      {"a named pipe", -1, "", "",
       QStringLiteral("The settings file %1 is a named pipe, not a file: no setting was read from it and none is saved "
                      "to it. The program goes on with the default settings."),
       false},
      {"a line of 8 MB", 8 << 20, "/data/qzxmast.mdb", "", tooLarge, false},
      {"a line just beyond the size read", IniFile::kMaxFileSize, "/data/qzxmast.mdb", "", tooLarge, false},
      {"a long line within the size read", 200 * 1024, "/data/qzxmast.mdb", "/data/logo.bmp", QString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IsolatedFolders folders;
    folders.create();
    const QString path = folders.settings() + "/Torvish.ini";
    // No content is written to the pipe, since opening it for writing would wait for a reader. For
    // the same reason nothing is read back from it below.
    if (c.lineLength < 0) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else {
      WriteAll(path, head + QByteArray(c.lineLength, 'x') + tail);
    }
    const QByteArray before = c.lineLength < 0 ? QByteArray() : ReadAll(path);
    // Each case starts with an empty history, so the messages counted later are its own.
    kelvane::platform::Dialogs::script({});
    kelvane::platform::Dialogs::clearHistory();

    EXPECT_EQ(kelvane::ReadINI("Torvish.ini", "DATABASE", "LOCATION"), c.location);
    // Another spelling of the same file name, which must neither open a second file nor bring up
    // the message again.
    EXPECT_EQ(kelvane::ReadINI("torvish.INI", "Torvish", "Logoname"), c.logo);
    EXPECT_EQ(kelvane::WriteINI("Torvish.ini", "DATABASE", "Mode", "1"), c.written);
    // After a refused write the key still reads empty: the caller must not see a value that was
    // not saved.
    EXPECT_EQ(kelvane::ReadINI("Torvish.ini", "DATABASE", "Mode"), c.written ? "1" : "");
    QStringList said;
    for (const kelvane::platform::DialogRecord& r : kelvane::platform::Dialogs::history()) said << r.text;
    // Three reads and a write went to the file, yet the list must hold one message, or none where
    // the file could be read whole.
    EXPECT_EQ(said, c.said.isEmpty() ? QStringList() : QStringList{c.said.arg(path)}) << "told once";
    if (c.lineLength < 0) {
      EXPECT_EQ(kelvane::platform::SpecialFileKind(path), "a named pipe") << "the pipe stays where it was";
    } else if (!c.written) {
      EXPECT_EQ(ReadAll(path), before) << "the file stays as it was";
    } else {
      EXPECT_TRUE(ReadAll(path).contains(QByteArray(c.lineLength, 'x'))) << "the long line is kept";
    }
  }
}

TEST(IniFileName, BareNamesLiveInTheSettingsFolderWhateverTheirCase) {
  IsolatedFolders folders;
  folders.create();
  EXPECT_EQ(kelvane::GetWinDir(), folders.settings() + "/");
  EXPECT_TRUE(kelvane::WriteINI("Torvish.ini", "DATABASE", "Mode", "1"));
  EXPECT_EQ(kelvane::ReadINI("TORVISH.INI", "Database", "MODE"), "1");
  EXPECT_TRUE(kelvane::WriteINI("torvish.INI", "DATABASE", "Mode", "0"));
  // Four calls under three spellings must leave one file. On a file system that tells case apart,
  // a plain open by name would have made two.
  EXPECT_EQ(QDir(folders.settings()).entryList({"*.ini", "*.INI"}, QDir::Files).size(), 1);

  // The empty name is WIN.INI in the settings folder.
  EXPECT_TRUE(kelvane::WriteINI("", "intl", "sShortDate", "yyyy/MM/dd"));
  EXPECT_TRUE(QFileInfo::exists(folders.settings() + "/WIN.INI"));
  EXPECT_EQ(kelvane::ReadINI("win.ini", "INTL", "sshortdate"), "yyyy/MM/dd");

  // A name with a folder is used as it stands, '\' or '/'.
  const QString elsewhere = folders.root() + "/other.ini";
  EXPECT_EQ(kelvane::IniFilePath(elsewhere), elsewhere);
  QString windowsStyle = elsewhere;
  windowsStyle.replace('/', '\\');
  // Backslashes are turned into slashes before the path is used, so both forms reach the same
  // file.
  EXPECT_EQ(kelvane::IniFilePath(windowsStyle), elsewhere);
  EXPECT_TRUE(kelvane::WriteINI(elsewhere, "S", "K", "V"));
  EXPECT_EQ(kelvane::ReadINI(windowsStyle, "S", "K"), "V");
}

TEST(IniFileName, FlagsReadAsNumbers) {
  IsolatedFolders folders;
  folders.create();
  kelvane::WriteINI("Torvish.ini", "DATABASE", "A", "-1");
  kelvane::WriteINI("Torvish.ini", "DATABASE", "B", "abc");
  // The number ends at the first character that does not belong to it, so "2.5x" gives 2.5. Text
  // that starts with no number and a missing key both give 0, so a caller cannot tell these from a
  // stored 0.
  kelvane::WriteINI("Torvish.ini", "DATABASE", "C", "2.5x");
  EXPECT_EQ(kelvane::ReadININumber("Torvish.ini", "DATABASE", "A"), -1);
  EXPECT_EQ(kelvane::ReadININumber("Torvish.ini", "DATABASE", "B"), 0);
  EXPECT_EQ(kelvane::ReadININumber("Torvish.ini", "DATABASE", "C"), 2.5);
  EXPECT_EQ(kelvane::ReadININumber("Torvish.ini", "DATABASE", "Missing"), 0);
}

// Each write changes one key but has to carry over the rest of the file. Without a lock around
// reading and replacing, one process would put back a state that lacks the other's latest key.
TEST(IniConcurrency, TwoProgramsWritingAtOnceLoseNoWrite) {
  IsolatedFolders folders;
  folders.create();
  const QString path = folders.settings() + "/Torvish.ini";
  WriteAll(path, "; shared\n[Other]\nKeep=yes\n");
  constexpr int kWrites = 150;
  QProcess a, b;
  // Both processes are started before either is waited for, so that their writes overlap.
  a.start(INI_WRITER, {path, "A", QString::number(kWrites)});
  b.start(INI_WRITER, {path, "B", QString::number(kWrites)});
  ASSERT_TRUE(a.waitForFinished(120000));
  ASSERT_TRUE(b.waitForFinished(120000));
  EXPECT_EQ(a.exitCode(), 0);
  EXPECT_EQ(b.exitCode(), 0);
  const IniFile ini(path);
  for (int i = 0; i < kWrites; ++i) {
    // The writer gives key number i the value i * 7, so A3 must hold 21. This shows a mixed-up
    // value as well as a lost key.
    ASSERT_EQ(ini.read("Shared", QStringLiteral("A%1").arg(i)), QString::number(i * 7)) << i;
    ASSERT_EQ(ini.read("Shared", QStringLiteral("B%1").arg(i)), QString::number(i * 7)) << i;
  }
  EXPECT_EQ(ini.read("Other", "Keep"), "yes");
  // 2 * 150 = 300 keys, so none is missing and no stray one has been added.
  EXPECT_EQ(ini.keys("Shared").size(), 2 * kWrites);
}

// Within an IniReadsKept the settings are those read first, whatever another program writes
// meanwhile, until this thread writes (then the file is read again); out of it, as they stand.
TEST(IniReadsKept, OneCommandReadsTheFileOnceAndItsOwnWritesAgain) {
  IsolatedFolders folders;
  folders.create();
  const QString path = folders.settings() + "/Torvish.ini";
  WriteAll(path, "[Shared]\nA0=before\n");
  // The second file does not exist yet, which makes it possible to check that its absence is
  // remembered too.
  const IniFile ini(path), absent(folders.settings() + "/Absent.ini");
  // Runs the writer for two keys, which leaves A0=0 and A1=7 in the file. An ASSERT in here leaves
  // only the lambda, not the whole test.
  const auto anotherProgramWrites = [&] {
    QProcess writer;
    writer.start(INI_WRITER, {path, "A", "2"});
    ASSERT_TRUE(writer.waitForFinished(120000));
    ASSERT_EQ(writer.exitCode(), 0);
  };
  {
    const kelvane::IniReadsKept once;
    EXPECT_EQ(ini.read("Shared", "A0"), "before");
    // This read settles that the file is empty for the rest of the scope, so the K=now written
    // below stays unseen there.
    EXPECT_EQ(absent.read("S", "K"), "");
    anotherProgramWrites();
    WriteAll(folders.settings() + "/Absent.ini", "[S]\nK=now\n");
    { const kelvane::IniReadsKept nested; }
    // The nested scope has ended by now, and that must not release what the outer one keeps.
    EXPECT_EQ(ini.read("Shared", "A0"), "before");
    EXPECT_EQ(ini.keys("Shared"), QStringList({"A0"}));
    EXPECT_EQ(absent.read("S", "K"), "");
    // The write has to start from the file as it is on the disk. Built on the kept content, it
    // would wipe out the keys the other program has just added.
    EXPECT_TRUE(ini.write("Mine", "K", "1"));
    // The own write ended the keeping for this file, so the other program's A1 = 1 * 7 shows,
    // although the scope is still open.
    EXPECT_EQ(ini.read("Shared", "A1"), "7");
    EXPECT_EQ(ini.read("Mine", "K"), "1");
  }
  EXPECT_EQ(absent.read("S", "K"), "now");
  // The value is the other program's 0 and not "before", so the write inside the scope did not put
  // the older content back.
  EXPECT_EQ(ini.read("Shared", "A0"), "0");
}
