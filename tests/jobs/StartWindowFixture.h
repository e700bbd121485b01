#pragma once
// A settings folder and program folder of their own for each start-window test, with a job
// database made from the schema registry and rows from SQL text, and the installed
// translation database.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <memory>

#include "apps/daily/Wiring.h"
#include "core/db/Database.h"
#include "core/schema/Schema.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/translate/Translation.h"
#include "jobs/startwindow/StartWindow.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"
#include "ui/window/JobTree.h"

namespace kelvane::test {

// Companies that differ only in case and blanks, ids holding apostrophes, a job without a
// company, a job without BHAs or days.
inline const char* kTreeFixture = R"sql(
INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2) VALUES ('A-100', 'Acme Drilling', 'Smith 1H');
INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2) VALUES ('A-200', 'ACME DRILLING ', 'Smith 2H');
INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2) VALUES ('A-300', '  acme drilling', NULL);
INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2) VALUES ('AC-1', 'AC', 'Short');
INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2) VALUES ('O''Brien-7', 'O''Neil Energy', 'Bar''s Lease');
INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2) VALUES ('Z-9', NULL, 'Nowhere');
INSERT INTO tblJOB ([Job ID], Company, UNUSEDSTR2) VALUES ('C-1', 'Comp', 'Prefix of the root');
INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description]) VALUES ('A-100', 2, 'Motor run');
INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description]) VALUES ('A-100', 1, 'Rotary');
INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [General Description]) VALUES ('O''Brien-7', 1, 'Bit''s run');
INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('A-100', '2026-03-06');
INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('A-100', '2026-03-05');
INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('A-100', '2026-03-07');
INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('O''Brien-7', '2026-01-31')
)sql";

class StartWindowTest : public ::testing::Test {
 protected:
  IsolatedFolders folders;
  QString dbPath;
  QStringList compacted;  // paths the compaction hook was called with

  void SetUp() override {
    folders.create();
    ResetSession();
    jobs::StartupRepairDone() = false;  // each test is a run of the program of its own
    Translations().clear();             // with the captions as designed until a language loads
    WireDailyWindows();
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
    dbPath = folders.program() + QStringLiteral("/qzxmast.mdb");
  }

  // The translation database an installation carries (the one this build installs).
  void installTranslations() {
    QDir().mkpath(folders.program() + QStringLiteral("/Wortlan"));
    const QString installed = QFileInfo(BuiltProgram(QStringLiteral("daily"))).absolutePath() +
                              QStringLiteral("/../share/kelvane/") + kTranslationDatabase;
    ASSERT_TRUE(QFile::copy(installed, folders.program() + QLatin1Char('/') + kTranslationDatabase));
  }

  void TearDown() override {
    window.reset();
    db::Close(dbPath);
    db::Close(folders.program() + QLatin1Char('/') + kTranslationDatabase);
  }

  // A job database at `path` (the program folder's by default) with the rows of `sql`.
  static void makeDatabaseAt(const QString& path, const QString& sql = QString()) {
    QSqlDatabase db = db::Create(path);
    db::Transaction t(db);
    for (const QString& ddl : schema::JobDatabaseDdl()) db::Exec(db, ddl);
    for (const QString& s : sql.split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
      if (!s.trimmed().isEmpty()) db::Exec(db, s);
    t.commit();
  }
  void makeDatabase(const QString& sql = QString()) { makeDatabaseAt(dbPath, sql); }

  // daily run headless by the automation: its message boxes logged to `log`, its file dialogs
  // answered with `files`, `clicks` one after another, then (`close`) its windows closed through
  // their close boxes as a user would once done.
  static void startDaily(QProcess& p, const QString& log, const QString& files, const QString& clicks, bool close) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KELVANE_MESSAGE_LOG", log);
    env.insert("KELVANE_FILE_ANSWERS", files);
    if (!clicks.isEmpty()) env.insert("KELVANE_CLICK", clicks);
    env.insert("KELVANE_CLICK_AFTER_MS", "100");
    if (close) env.insert("KELVANE_QUIT_AFTER_MS", "300");
    p.setProcessEnvironment(env);
    p.start(BuiltProgram("daily"), {});
  }
  // The exit code of a daily started so; -1 when it failed or had not ended after two minutes
  // (a walk that lost its way waits for clicks that never come: it is stopped).
  static int endOfDaily(QProcess& p) {
    if (!p.waitForStarted()) return -1;
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  // The start window, built and loaded as start-up does, with a compaction that only counts
  // (or the real one).
  jobs::StartWindow& load(bool realCompaction = false) {
    window = std::make_unique<jobs::StartWindow>(nullptr, false);
    if (!realCompaction) {
      window->compactDatabase = [this](const QString& path) {
        compacted << path;
        return compactResult;
      };
    }
    loaded = window->Form_Load();
    return *window;
  }

  // Runs `act` inside the application's event loop, run as main runs it, and returns the code
  // the program ended with; a program that `act` did not end is stopped after ten seconds
  // with kStillRunning.
  static constexpr int kStillRunning = -99;
  static int programExitCode(const std::function<void()>& act) {
    QTimer stillRunning;
    stillRunning.setSingleShot(true);
    QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
    stillRunning.start(10000);
    QTimer::singleShot(0, qApp, act);
    return QApplication::exec();
  }

  static QStringList messages() {
    QStringList texts;
    for (const platform::DialogRecord& r : platform::Dialogs::history())
      if (r.kind == QLatin1String("MsgBox")) texts << r.text;
    return texts;
  }

  // Every node in tree order.
  static QList<QTreeWidgetItem*> nodes(QTreeWidget* view) {
    QList<QTreeWidgetItem*> all;
    for (QTreeWidgetItemIterator it(view); *it; ++it) all << *it;
    return all;
  }
  static QTreeWidgetItem* findText(QTreeWidget* view, const QString& text) {
    for (QTreeWidgetItem* n : nodes(view))
      if (n->text(0) == text) return n;
    return nullptr;
  }
  static QTreeWidgetItem* findTag(QTreeWidget* view, const QString& tag) {
    for (QTreeWidgetItem* n : nodes(view))
      if (NodeTag(n) == tag) return n;
    return nullptr;
  }
  static QStringList childTexts(const QTreeWidgetItem* node) {
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i) texts << node->child(i)->text(0);
    return texts;
  }
  static void setting(const QString& key, const QString& value) {
    WriteINI(kSettingsFile, QStringLiteral("DATABASE"), key, value);
  }
  static QString setting(const QString& key) { return ReadINI(kSettingsFile, QStringLiteral("DATABASE"), key); }

  std::unique_ptr<jobs::StartWindow> window;
  bool loaded = false;
  bool compactResult = true;
};

}  // namespace kelvane::test
