// File > Exit or the close box while a job-file load waits in its question (whose box runs an
// event loop of its own): the program ends after the load, with the job loaded as answered,
// never under the load with the question closed and nothing loaded.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "tests/jobs/StartWindowFixture.h"
#include "tests/support/FileDialogAnswer.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

class ExitDuringLoad : public StartWindowTest {
 protected:
  QString file = folders.root() + "/EXIT-1.mdb";

  void SetUp() override {
    StartWindowTest::SetUp();
    installTranslations();
    // The job's file, saved a day earlier than the job stored now: a load asks.
    makeDatabaseAt(file,
                   "INSERT INTO tblJOB ([Job ID], Company) VALUES ('EXIT-1', 'Acme Drilling');\n"
                   "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('EXIT-1', '2026-05-01');\n"
                   "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('EXIT-1', '2026-05-02')");
    db::Close(file);
    setting("LOCATION", dbPath);
  }
  // The job stored with three days, in a job database made anew.
  void storeJob() {
    db::Close(dbPath);
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(dbPath + suffix);
    makeDatabase(
        "INSERT INTO tblJOB ([Job ID], Company) VALUES ('EXIT-1', 'Acme');\n"
        "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('EXIT-1', '2026-05-01');\n"
        "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('EXIT-1', '2026-05-02');\n"
        "INSERT INTO tbljobdate ([Job ID], [Date]) VALUES ('EXIT-1', '2026-05-03')");
  }
  void setting(const char* key, const QString& value) { WriteINI(kSettingsFile, "DATABASE", key, value); }

  QString company() {
    return db::Scalar(db::Open(dbPath), "SELECT Company FROM tblJOB WHERE [Job ID] = 'EXIT-1'").toString();
  }
  qint64 days() {
    return db::Scalar(db::Open(dbPath), "SELECT count(*) FROM tbljobdate WHERE [Job ID] = 'EXIT-1'").toLongLong();
  }
};

}  // namespace

TEST_F(ExitDuringLoad, ExitWhileTheLoadAsksEndsTheProgramAfterTheLoad) {
  // The real dialogs, answered as a user answers them.
  ScopedEnv noLog("KELVANE_MESSAGE_LOG", QString());
  platform::Dialogs::resetFromEnvironment();
  ASSERT_FALSE(platform::Dialogs::headless());

  struct Way {
    const char* name;
    std::function<void(jobs::StartWindow&)> exit;
  };
  const Way ways[] = {
      {"File > Exit", [](jobs::StartWindow& w) { w.findChild<QAction*>("ByBy")->trigger(); }},
      {"the close box", [](jobs::StartWindow& w) { w.close(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    storeJob();
    jobs::StartWindow& w = load();
    ASSERT_TRUE(loaded);
    w.show();

    // The user picks the file, and at the question asks to leave; then, the question still
    // being there, clicks Yes.
    QStringList asked, said;
    bool exitAsked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        PickInFileDialog(dialog, file);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
          if (!exitAsked) {
            asked << box->text();
            exitAsked = true;
            way.exit(w);
          } else {
            yes->click();
          }
        } else {
          said << box->text();
          box->accept();
        }
      }
    });
    answer.start(10);
    const int code = programExitCode([&w] { w.findChild<QAction*>("a")->trigger(); });
    answer.stop();

    EXPECT_EQ(code, 0) << "the program ends, once";
    ASSERT_EQ(asked.size(), 1) << said.join("\n").toStdString();
    EXPECT_TRUE(asked[0].contains("fewer Days")) << asked[0].toStdString();
    EXPECT_EQ(company(), "Acme Drilling") << "the file was loaded as answered";
    EXPECT_EQ(days(), 2);
    EXPECT_FALSE(w.isVisible());
    window.reset();
    db::Close(dbPath);
  }
  platform::Dialogs::script({});
}
