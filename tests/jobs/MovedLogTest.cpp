// Changes the program took as saved while the job database file was renamed under it. The engine
// keeps a commit in the log beside the name the file was opened by until a checkpoint folds it
// into the file; a reader of another program, or a batch import that holds its checkpoints, keeps
// commits there. Once the name no longer reaches the file, nothing folds them in: every such day
// and job is named to the user, no source file of such a job is deleted, and the log never stays
// where a file given that name back would read it as its own.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "core/db/Database.h"
#include "editor/days/ReportDays.h"
#include "jobs/exchange/BatchImport.h"
#include "jobs/exchange/TransferFile.h"
#include "platform/Messages.h"
#include "tests/jobs/ExchangeFixture.h"
#include "tests/support/PlainReader.h"
#include "tests/support/SecondProgram.h"
#include "tests/support/TestSupport.h"

using namespace kelvane;
using platform::Dialogs;

namespace {

const QString kJob = QStringLiteral("A-100");

// Every message the program showed, one "SAID <text>" line each on the error stream.
void SayMessages() {
  for (const platform::DialogRecord& r : Dialogs::history())
    std::fprintf(stderr, "SAID %s\n", qPrintable(r.text.simplified()));
  Dialogs::clearHistory();
}

// What a second program said: its days ("DAY <date> yes|told") and its messages.
QHash<QString, QString> DaysOf(const QString& errors) {
  QHash<QString, QString> days;
  static const QRegularExpression line(QStringLiteral("^DAY (\\S+) (\\S+)$"), QRegularExpression::MultilineOption);
  for (auto it = line.globalMatch(errors); it.hasNext();) {
    const auto m = it.next();
    days.insert(m.captured(1), m.captured(2));
  }
  return days;
}

QString MessagesOf(const QString& errors) {
  QStringList said;
  static const QRegularExpression line(QStringLiteral("^SAID (.*)$"), QRegularExpression::MultilineOption);
  for (auto it = line.globalMatch(errors); it.hasNext();) said << it.next().captured(1);
  return said.join(QLatin1Char('\n'));
}

bool Rename(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A copy of the program on the job database (argument 0) that adds days to job `job` (argument
// 1) from `first` (argument 2) on, `count` (argument 3) each time the test says "add", the
// question answered Yes: "DAY <date> yes" for a day taken as stored, "DAY <date> told" for one
// refused in words; each message shown as SAID. "quit" closes its databases as its exit does.
KELVANE_SECOND_PROGRAM_ROLE(AddsDaysSayingAll) {
  QDate next = QDate::fromString(arguments.value(2), Qt::ISODate);
  const int count = arguments.value(3).toInt();
  try {
    const editor::ReportDays days(db::Open(arguments.value(0)), arguments.value(1));
    test::SecondProgramSays("open");
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
      for (int i = 0; i < count && line == "add"; ++i, next = next.addDays(1)) {
        Dialogs::script({QStringLiteral("Yes")});
        const bool stored = days.addDay(next);
        std::fprintf(stderr, "DAY %s %s\n", qPrintable(next.toString(Qt::ISODate)), stored ? "yes" : "told");
        SayMessages();
      }
      test::SecondProgramSays("added");
    }
    db::CloseAll();
    SayMessages();
  } catch (const db::DbError& e) {
    std::fprintf(stderr, "not opened: %s\n", qPrintable(e.message()));
    return 1;
  }
  return 0;
}

// Another program reading the job database (argument 0), as a report or a backup reads it: its
// read begins, it says "reading", and it ends when the test says "end".
KELVANE_SECOND_PROGRAM_ROLE(HoldsARead) {
  {
    const QSqlDatabase db = db::Open(arguments.value(0));
    db::Exec(db, QStringLiteral("BEGIN"));
    db::Scalar(db, QStringLiteral("SELECT count(*) FROM tbljobdate"));
    test::SecondProgramSays("reading");
    test::SecondProgramWaitsFor("end");
    db::Exec(db, QStringLiteral("COMMIT"));
  }
  db::CloseAll();
  return 0;
}

// The user at the program's message boxes: the first question waits until the test says
// "answer" (meanwhile the user renames the job database in a file manager); every question is
// answered Yes, every other box OK.
class UserAtTheBoxes : public platform::MessagePresenter {
 public:
  platform::Answer show(const QString&, platform::Buttons buttons, platform::Icon, const QString&, int,
                        QObject*) override {
    if (buttons == platform::Buttons::OK) return platform::Answer::OK;
    if (!asked_) {
      asked_ = true;
      test::SecondProgramSays("asked");
      test::SecondProgramWaitsFor("answer");
    }
    return platform::Answer::Yes;
  }
  void beep() override {}

 private:
  bool asked_ = false;
};

// A copy of the program on the job database (argument 0) that processes the batch folder
// (argument 1) with "Delete after Import" and the invoice summaries, at the user's boxes; each
// message shown is said as SAID, each report asked for as "REPORT <job>". With "wait" (argument 2) it says "processed" and keeps the database open
// until the test says "close".
KELVANE_SECOND_PROGRAM_ROLE(ImportsABatchAndDeletesTheFiles) {
  qunsetenv("KELVANE_MESSAGE_LOG");
  Dialogs::resetFromEnvironment();
  platform::InstallMessagePresenter(std::make_unique<UserAtTheBoxes>());
  ResetSession();
  session().context.JobDatabasePath = arguments.value(0);
  QList<exchange::BatchRow> rows = exchange::ListBatchFolder(arguments.value(1));
  exchange::BatchImport batch;
  batch.runReport = [](qint16, qint16, QString&) {
    std::fprintf(stderr, "REPORT %s\n", qPrintable(session().context.CurrentJobID));
    return true;
  };
  batch.showCombinedReport = [] {};
  batch.ProcessList(arguments.value(1), rows, exchange::ReportChoice{false, false, false, true},
                    exchange::AfterImport::DeleteFiles);
  if (arguments.value(2) == "wait") {
    test::SecondProgramSays("processed");
    test::SecondProgramWaitsFor("close");
  }
  db::CloseAll();
  SayMessages();
  return 0;
}

class MovedLog : public test::ExchangeFixture {
 protected:
  void SetUp() override {
    ExchangeFixture::SetUp();
    moved_ = folders_.program() + QStringLiteral("/moved.mdb");
  }

  // Eight transfer files j1.mdb … j8.mdb of jobs J-01 … J-08 in a batch folder; the fifth
  // file's job is stored already with more, so that loading it asks.
  QString batchOfEight(QStringList* jobs) {
    const QString batch = folders_.root() + QStringLiteral("/batch");
    EXPECT_TRUE(QDir().mkpath(batch));
    for (int i = 1; i <= 8; ++i) {
      const QString job = QStringLiteral("J-%1").arg(i, 2, 10, QLatin1Char('0'));
      const QString source = blankDatabase(QStringLiteral("src-%1.mdb").arg(i));
      {
        const QSqlDatabase db = open(source);
        db::Transaction t(db);
        AddJob(db, job, 2, 5);
        t.commit();
      }
      session().context.CurrentJobID = job;
      EXPECT_TRUE(exchange::CopyJobData(source, batch + QStringLiteral("/j%1.mdb").arg(i), true).done);
      *jobs << job;
    }
    AddJob(jobDb(), QStringLiteral("J-05"), 3, 9);
    db::Close(jobDb_);
    return batch;
  }

  // The batch of eight (batchOfEight, whose jobs go to `jobs`) imported by another copy of the
  // program (`importer`, ImportsABatchAndDeletesTheFiles, told to wait), which goes on past its
  // question once another program (`reader`, the plain SQLite shell) has begun a read: the jobs
  // loaded before the question wait in the log, and the read's mark lies inside it. Returns
  // once the list is processed, the read still held and the job database still open in the
  // importer.
  void processWhileAReadHoldsTheLog(QStringList* jobs) {
    batch_ = batchOfEight(jobs);
    importer.emplace("ImportsABatchAndDeletesTheFiles", QStringList{jobDb_, batch_, "wait"});
    ASSERT_TRUE(importer->waitFor("asked")) << importer->errors().toStdString();
    reader.emplace(jobDb_, "tbljobdate");
    ASSERT_TRUE(reader->reading());
    importer->tell("answer");
    ASSERT_TRUE(importer->waitFor("processed")) << importer->errors().toStdString();
  }
  std::optional<test::SecondProgram> importer;
  std::optional<test::PlainReader> reader;
  QString batch_;

  // The job database, given back its name, opens whole; each day said of in `days` is in it, or
  // the program named it in `said`.
  void expectEveryDayStoredOrNamed(const QHash<QString, QString>& days, const QString& said) {
    const QSqlDatabase db = open(jobDb_);
    ASSERT_EQ(db::Scalar(db, "PRAGMA integrity_check").toString().toStdString(), "ok");
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
      SCOPED_TRACE(qPrintable(it.key() + ": " + it.value()));
      const qint64 stored =
          db::Scalar(db, "SELECT count(*) FROM tbljobdate WHERE [Job ID] = ? AND [Date] = ?", {kJob, it.key()})
              .toLongLong();
      if (it.value() == "yes" && stored == 0) {
        EXPECT_TRUE(said.contains(it.key())) << "a day answered Yes is in no file, and was not named:\n"
                                             << said.toStdString();
      }
      if (it.value() == "told") {
        EXPECT_EQ(stored, 0);
      }
    }
  }

  QString moved_;
};

// Program A adds days while another program reads: the days after the read began stay in the
// log. The read ends, the file is renamed, a third program adds days under the new name, A's next
// day is refused, A ends, and the file is given back its name: it opens whole, and each of A's
// days is in it or was named to the user.
TEST_F(MovedLog, DaysAReaderKeptInTheLogAreNamedAndTheFileStaysWhole) {
  AddJob(jobDb(), kJob, 1, 1);
  db::Close(jobDb_);

  test::SecondProgram a("AddsDaysSayingAll", {jobDb_, kJob, "2026-04-01", "3"});
  ASSERT_TRUE(a.waitFor("open")) << a.errors().toStdString();
  a.tell("add");
  ASSERT_TRUE(a.waitFor("added")) << a.errors().toStdString();
  {
    test::SecondProgram reader("HoldsARead", {jobDb_});
    ASSERT_TRUE(reader.waitFor("reading")) << reader.errors().toStdString();
    a.tell("add");
    ASSERT_TRUE(a.waitFor("added")) << a.errors().toStdString();
    reader.tell("end");
    EXPECT_EQ(reader.finish(), 0) << reader.errors().toStdString();
  }
  ASSERT_TRUE(Rename(jobDb_, moved_));
  test::SecondProgram b("AddsDaysSayingAll", {moved_, kJob, "2026-06-01", "3"});
  ASSERT_TRUE(b.waitFor("open")) << b.errors().toStdString();
  b.tell("add");
  ASSERT_TRUE(b.waitFor("added")) << b.errors().toStdString();
  b.tell("quit");
  EXPECT_EQ(b.finish(), 0) << b.errors().toStdString();

  a.tell("add");
  ASSERT_TRUE(a.waitFor("added")) << a.errors().toStdString();
  a.tell("quit");
  EXPECT_EQ(a.finish(), 0) << a.errors().toStdString();

  const QHash<QString, QString> daysA = DaysOf(a.errors()), daysB = DaysOf(b.errors());
  ASSERT_EQ(daysA.size(), 9) << a.errors().toStdString();
  for (const QString day : {"2026-04-01", "2026-04-06"}) EXPECT_EQ(daysA.value(day), "yes") << qPrintable(day);
  for (const QString day : {"2026-04-07", "2026-04-09"}) EXPECT_EQ(daysA.value(day), "told") << qPrintable(day);
  for (const QString& day : daysB.keys()) EXPECT_EQ(daysB.value(day), "yes") << qPrintable(day);
  // Nothing of A's log is left beside the old name.
  EXPECT_EQ(QFileInfo(jobDb_ + "-wal").size(), 0);

  ASSERT_TRUE(Rename(moved_, jobDb_));
  QHash<QString, QString> days = daysA;
  days.insert(daysB);
  expectEveryDayStoredOrNamed(days, MessagesOf(a.errors()));
  // The third program's days are the file's.
  for (const QString& day : daysB.keys())
    EXPECT_EQ(db::Scalar(jobDb(), "SELECT count(*) FROM tbljobdate WHERE [Job ID] = ? AND [Date] = ?", {kJob, day})
                  .toLongLong(),
              1)
        << qPrintable(day);
}

}  // namespace

namespace {

// A batch of eight transfer files, "Delete after Import" ticked; the fifth file's job is stored
// already with more, so that loading it asks. While the question shows, the job database is
// renamed; the batch stops there, and one message says so, names the files it did not load and
// the jobs the file lacks. A third program adds days under the new name, and the file is given
// back its name: it opens whole, and each job of the batch is in it, or its file is kept and the
// job was named to the user.
TEST_F(MovedLog, ABatchImportDeletesNoFileOfAJobTheDatabaseFileLacks) {
  QStringList jobs;
  const QString batch = batchOfEight(&jobs);

  test::SecondProgram importer("ImportsABatchAndDeletesTheFiles", {jobDb_, batch});
  ASSERT_TRUE(importer.waitFor("asked")) << importer.errors().toStdString();
  ASSERT_TRUE(Rename(jobDb_, moved_));
  importer.tell("answer");
  EXPECT_EQ(importer.finish(), 0) << importer.errors().toStdString();

  test::SecondProgram other("AddsDaysSayingAll", {moved_, QStringLiteral("J-05"), "2026-06-01", "2"});
  ASSERT_TRUE(other.waitFor("open")) << other.errors().toStdString();
  other.tell("add");
  ASSERT_TRUE(other.waitFor("added")) << other.errors().toStdString();
  other.tell("quit");
  EXPECT_EQ(other.finish(), 0) << other.errors().toStdString();
  EXPECT_EQ(QFileInfo(jobDb_ + "-wal").size(), 0) << "the importer's log is left beside the old name";

  ASSERT_TRUE(Rename(moved_, jobDb_));
  const QString said = MessagesOf(importer.errors());
  // The question, then one message for the rest of the batch.
  const QStringList messages = said.split(QLatin1Char('\n'));
  ASSERT_EQ(messages.size(), 2) << said.toStdString();
  EXPECT_TRUE(messages[0].startsWith("WARNING: The job , J-05,")) << said.toStdString();
  EXPECT_EQ(messages[1].count(QStringLiteral("was renamed, moved, deleted or replaced")), 1) << said.toStdString();
  for (int i = 5; i <= 8; ++i)
    EXPECT_TRUE(messages[1].contains(QStringLiteral("(j%1.mdb)").arg(i))) << "a file not loaded, not named:\n"
                                                                          << said.toStdString();
  // Reports of the jobs loaded before the move alone.
  static const QRegularExpression report(QStringLiteral("^REPORT (\\S+)$"), QRegularExpression::MultilineOption);
  QStringList reported;
  for (auto it = report.globalMatch(importer.errors()); it.hasNext();) reported << it.next().captured(1);
  EXPECT_EQ(reported, jobs.mid(0, 4));
  const QSqlDatabase db = open(jobDb_);
  ASSERT_EQ(db::Scalar(db, "PRAGMA integrity_check").toString().toStdString(), "ok");
  for (int i = 1; i <= 8; ++i) {
    const QString& job = jobs[i - 1];
    SCOPED_TRACE(qPrintable(job));
    const bool stored = Count(db, "tblJOB", job) == 1;
    const bool kept = QFileInfo::exists(batch + QStringLiteral("/j%1.mdb").arg(i));
    if (!stored) {
      EXPECT_TRUE(kept) << "the file of a job the database file lacks was deleted";
      EXPECT_TRUE(said.contains(job + " ") || said.contains(QStringLiteral("/j%1.mdb ").arg(i)))
          << "a job the database file lacks was named neither by itself nor by its file:\n"
          << said.toStdString();
    }
  }
  EXPECT_EQ(Count(db, "tbljobdate", "J-05"), 9 + 2) << "the stored job as it was, with the third program's days";
}

}  // namespace

namespace {

// What the user finds at `path`, the database file a program left under that name: a copy of the
// file with the log left beside it under that name, if any, opened as the user would open it.
// The engine's check of it ("ok", or why it does not open), and its jobs.
struct Found {
  QString check;
  QStringList jobs;
};
Found WhatTheUserFinds(const QString& path, const QString& folder) {
  Found found;
  const QString copy = folder + QStringLiteral("/found.mdb");
  EXPECT_TRUE(QDir().mkpath(folder));
  for (const char* beside : {"", "-wal"}) {
    QFile::remove(copy + QLatin1String(beside));
    if (QFileInfo::exists(path + QLatin1String(beside))) {
      EXPECT_TRUE(QFile::copy(path + QLatin1String(beside), copy + QLatin1String(beside)));
    }
  }
  try {
    const QSqlDatabase db = db::Open(copy);
    found.check = db::Scalar(db, "PRAGMA integrity_check").toString();
    QSqlQuery q = db::Exec(db, "SELECT [Job ID] FROM tblJOB ORDER BY 1");
    while (q.next()) found.jobs << q.value(0).toString();
  } catch (const db::DbError& e) {
    found.check = e.message();
  }
  db::Close(copy);
  return found;
}

// Another program (the plain SQLite shell) begins a read after the batch's first jobs, which
// the batch holds in the log, and holds it past the end of the batch: the import's folds wait
// for it. The job database is renamed while the read is held, and the importer ends. Its log goes
// with the file: the renamed file, as the user finds it under its new name, opens whole with
// every job of the batch, and nothing of the importer's log is left beside the old name, where a
// file given that name would read it as its own. So it stays once the read has ended.
TEST_F(MovedLog, ARenameWhileAReadHoldsTheLogLeavesTheRenamedFileWhole) {
  QStringList jobs;
  ASSERT_NO_FATAL_FAILURE(processWhileAReadHoldsTheLog(&jobs));
  ASSERT_TRUE(Rename(jobDb_, moved_));
  importer->tell("close");
  EXPECT_EQ(importer->finish(), 0) << importer->errors().toStdString();

  // Nobody opened the file under its new name before the importer left it: its log went with it.
  const QString said = MessagesOf(importer->errors());
  EXPECT_TRUE(said.contains(QStringLiteral("now beside it as %1-wal").arg(moved_))) << said.toStdString();
  const Found found = WhatTheUserFinds(moved_, folders_.root() + QStringLiteral("/user"));
  ASSERT_EQ(found.check.toStdString(), "ok");
  EXPECT_EQ(found.jobs, jobs);

  for (const char* beside : {"-wal", "-shm"}) EXPECT_FALSE(QFileInfo::exists(jobDb_ + QLatin1String(beside))) << beside;

  reader->end();
  const Found after = WhatTheUserFinds(moved_, folders_.root() + QStringLiteral("/user"));
  EXPECT_EQ(after.check.toStdString(), "ok");
  EXPECT_EQ(after.jobs, found.jobs);
  for (const char* beside : {"-wal", "-shm"}) EXPECT_FALSE(QFileInfo::exists(jobDb_ + QLatin1String(beside))) << beside;
}

// Another program's read that began after the batch's first jobs lasts past the end of the
// batch: the jobs wait in the log beside the job database's name, which still reaches the file.
// They are in the database: nothing says otherwise, and "Delete after Import" deletes their
// files. The database, as any program opens it, holds every one.
TEST_F(MovedLog, AReadHeldPastTheImportLeavesEveryJobInTheDatabaseAndItsFileDeleted) {
  QStringList jobs;
  ASSERT_NO_FATAL_FAILURE(processWhileAReadHoldsTheLog(&jobs));
  const Found found = WhatTheUserFinds(jobDb_, folders_.root() + QStringLiteral("/user"));
  importer->tell("close");
  EXPECT_EQ(importer->finish(), 0) << importer->errors().toStdString();
  reader->end();

  const QString said = MessagesOf(importer->errors());
  EXPECT_TRUE(said.startsWith("WARNING: The job , J-05,")) << said.toStdString();
  EXPECT_EQ(said.count(QLatin1Char('\n')), 0) << "more than the question was said:\n" << said.toStdString();
  EXPECT_EQ(found.check.toStdString(), "ok");
  EXPECT_EQ(found.jobs, jobs);
  for (int i = 1; i <= 8; ++i)
    EXPECT_FALSE(QFileInfo::exists(batch_ + QStringLiteral("/j%1.mdb").arg(i))) << "the file of J-0" << i << " kept";
}

}  // namespace

namespace {

// Another program's read, begun before the batch, holds every job of the batch in the log; the
// job database is renamed while the reports are made. The log goes with the file, under the name
// the engine reads beside its new name: the renamed file, as the user finds it there, opens whole
// with every job of the batch, so "Delete after Import" deletes their files, and one message says
// where the log lies now.
TEST_F(MovedLog, ARenameWhileTheReportsAreMadeTakesEveryJobAlongWithTheFile) {
  QStringList jobs;
  const QString batch = batchOfEight(&jobs);
  test::PlainReader reader(jobDb_, "tbljobdate");
  ASSERT_TRUE(reader.reading());
  QList<exchange::BatchRow> rows = exchange::ListBatchFolder(batch);
  ASSERT_EQ(rows.size(), 8);
  exchange::BatchImport batchImport;
  bool renamed = false;
  batchImport.runReport = [&](qint16, qint16, QString&) {
    if (!renamed) renamed = Rename(jobDb_, moved_);
    return true;
  };
  batchImport.showCombinedReport = [] {};
  Dialogs::script({"Yes"});
  Dialogs::clearHistory();
  batchImport.ProcessList(batch, rows, exchange::ReportChoice{false, false, false, true},
                          exchange::AfterImport::DeleteFiles);
  ASSERT_TRUE(renamed);

  ASSERT_EQ(Dialogs::history().size(), 2) << Dialogs::history().value(1).text.toStdString();
  const QString said = Dialogs::history()[1].text;
  EXPECT_TRUE(said.startsWith(QStringLiteral("%1 was renamed, moved, deleted or replaced").arg(jobDb_)))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("now beside it as %1-wal").arg(moved_))) << said.toStdString();
  for (int i = 1; i <= 8; ++i)
    EXPECT_FALSE(QFileInfo::exists(batch + QStringLiteral("/j%1.mdb").arg(i))) << "the file of J-0" << i << " kept";
  for (const char* beside : {"-wal", "-shm"}) EXPECT_FALSE(QFileInfo::exists(jobDb_ + QLatin1String(beside))) << beside;
  // As the user finds it, the read still held and the program still open.
  const Found found = WhatTheUserFinds(moved_, folders_.root() + QStringLiteral("/user"));
  EXPECT_EQ(found.check.toStdString(), "ok");
  EXPECT_EQ(found.jobs, jobs);

  reader.end();
  db::Close(jobDb_);
  const QSqlDatabase db = open(moved_);
  EXPECT_EQ(db::Scalar(db, "PRAGMA integrity_check").toString().toStdString(), "ok");
  for (const QString& job : jobs) EXPECT_EQ(Count(db, "tblJOB", job), 1) << qPrintable(job);
  EXPECT_EQ(Count(db, "tbljobdate", "J-05"), 5) << "the stored job replaced by its file's";
}

}  // namespace
