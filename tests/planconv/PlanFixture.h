#pragma once
// A small planning database as an SQLite file, reached through an ODBC data source that a
// temporary odbc.ini defines (ODBCSYSINI and ODBCINI point into the test's folder).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

#include "core/settings/Settings.h"
#include "planconv/PlanConverter.h"
#include "planconv/PlanTree.h"
#include "planconv/TreeView.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace kelvane::test {

inline const QString kPlanDsn = QStringLiteral("Compass Test");

// Company 7 "Acme" with field 3 "North Field"; structure 5 "North Pad A-1" holds slots
// 12 (two sidetracks 3 and 4), 13 (none) and 14 (sidetrack 6); sidetrack 3 is the plan.
inline const char* kPlanSql = R"SQL(
CREATE TABLE CUSTOMER (CUSTID INTEGER, CUSTNAME TEXT);
CREATE TABLE FIELD (FIELDID INTEGER, CUSTID INTEGER, FIELDNM TEXT);
CREATE TABLE SITE (SITEID INTEGER, FIELDID INTEGER, SITENAME TEXT, Blocknm TEXT, Converge REAL, WaterDep REAL);
CREATE TABLE WELLHEAD (WELLID INTEGER, SITEID INTEGER, WELLNAME TEXT, Mapeast REAL, MapNorth REAL);
CREATE TABLE STRACK (WELLID INTEGER, STRACKID INTEGER, STRACKNM TEXT, Datumid INTEGER, RIGNAME TEXT);
CREATE TABLE DEFSVY (WELLID INTEGER, STRACKID INTEGER, CLINE INTEGER, SVYMD REAL, SVYINC REAL, SVYAZI REAL,
                     SVYTVD REAL, SVYNS REAL, SVYEW REAL);
CREATE TABLE SURVHDR (WELLID INTEGER, STRACKID INTEGER, SURVNAME TEXT);
CREATE TABLE SURVDATA (WELLID INTEGER, STRACKID INTEGER, CLINE INTEGER, SVYMD REAL);
CREATE TABLE PLANHDR (STRACKID INTEGER, WELLID INTEGER, ISDEFPLN INTEGER);
CREATE TABLE Target (TARGETID INTEGER, SITEID INTEGER, targTVD REAL, Grideast REAL, Gridnort REAL, CordType INTEGER,
                     Geometry INTEGER, TarForw REAL, TarRight REAL, targinc REAL, Targazi REAL);
CREATE TABLE Datum (DATUMID INTEGER, SITEID INTEGER, DHEIGHT REAL, DatDESC TEXT, DAtumnam TEXT);
INSERT INTO CUSTOMER VALUES (7, 'Acme'), (8, 'Bare Co');
INSERT INTO FIELD VALUES (3, 7, 'North Field');
INSERT INTO SITE VALUES (5, 3, 'North Pad A-1', 'Block 9', 0.01, 120.5), (6, 3, 'South Pad', NULL, 0, NULL);
INSERT INTO WELLHEAD VALUES (12, 5, 'A', 1000, 2000), (13, 5, 'B', 1010, 2010), (14, 5, 'C', 1100, 2050);
INSERT INTO STRACK VALUES (12, 3, 'A Plan', 1, 'Rig 1'), (12, 4, 'A ST1', 1, 'Rig 1'), (14, 6, 'C Main', 2, 'Rig 2');
INSERT INTO DEFSVY VALUES (12, 3, 2, 100, 0.5, 1.0, 99, 10, 20), (12, 3, 1, 0, 0, 0, 0, 0, 0),
                          (12, 3, 3, 200, 0.05, 1.0, 190, 30, 40),
                          (12, 4, 1, 0, 0, 0, 0, 0, 0), (12, 4, 2, 50, 0.1, 0.2, 49, 1, 2),
                          (14, 6, 1, 0, 0, 0, 0, 0, 0), (14, 6, 2, 80, 0.2, 0.3, 79, 3, 4);
INSERT INTO PLANHDR VALUES (3, 12, 1);
INSERT INTO Datum VALUES (1, 5, 0.5, 'Rotary table', 'RKB'), (2, 5, -12.5, NULL, 'MSL');
INSERT INTO Target VALUES (1, 5, 500, 1030, 2040, 0, 1, 30, 0, 0.1, 0.2),
                          (2, 5, 600, 1000, 2000, 2, 0, 9, 9, 0.3, 0.4),
                          (3, 5, 700, 1010, 2000, 1, 3, 10, 0, 0.1, 0.5);
)SQL";

// The data source and the settings and program folders of one test.
class PlanDatabaseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_.create();
    // The ODBC library keeps the configuration it read for the life of the process, so the
    // data source stays in one place and each test builds its database afresh there.
    static QTemporaryDir shared;
    odbc_ = shared.path() + QStringLiteral("/odbc");
    QDir().mkpath(odbc_);
    database_ = shared.path() + QStringLiteral("/compass.db");
    QFile::remove(database_);
    BuildDatabase(kPlanSql);
    WriteAll(odbc_ + QStringLiteral("/odbcinst.ini"),
             "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
    WriteAll(odbc_ + QStringLiteral("/odbc.ini"),
             QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2\n").arg(kPlanDsn, database_).toUtf8());
    WriteAll(odbc_ + QStringLiteral("/user-odbc.ini"), "");
    sysIni_ = std::make_unique<ScopedEnv>("ODBCSYSINI", odbc_);
    userIni_ = std::make_unique<ScopedEnv>("ODBCINI", odbc_ + QStringLiteral("/user-odbc.ini"));
    WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("COMPASSCONNECTION"), kPlanDsn);
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
  }

  // Runs SQL text on the fixture file directly.
  void BuildDatabase(const QString& sql) {
    const QString name = QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(database_);
      ASSERT_TRUE(db.open());
      for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (statement.trimmed().isEmpty()) continue;
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << statement.toStdString();
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  }

  // A converter connected to the fixture, with a tree to browse it.
  void Connect() {
    tree_.HookCtrl(&widget_);
    browser_ = std::make_unique<planconv::PlanTreeBrowser>(converter_, tree_);
    browser_->ReloadTree({kPlanDsn});
    ASSERT_TRUE(converter_.mcDB && converter_.mcDB->connected());
  }

  // Expands the node under the key path given from the root ("N7", "P3", ...).
  planconv::TreeNode* Open(std::initializer_list<const char*> keys) {
    planconv::TreeNode* node = nullptr;
    for (const char* key : keys) {
      node = tree_.find(QString::fromLatin1(key));
      if (!node) return nullptr;
      node->setExpanded(true);
      browser_->ExpandNode(node);
    }
    return node;
  }

  IsolatedFolders folders_;
  QString odbc_;
  QString database_;
  std::unique_ptr<ScopedEnv> sysIni_;
  std::unique_ptr<ScopedEnv> userIni_;
  QTreeWidget widget_;
  planconv::cTreeView tree_;
  planconv::PlanConverter converter_;
  std::unique_ptr<planconv::PlanTreeBrowser> browser_;
};

}  // namespace kelvane::test
