#pragma once
// A job database as a newer version of the program would leave it: a higher schema version, a
// table of its own that shares its name with a report table earlier versions kept in the
// file, a table this version does not know, and a job table without a field this version's
// upgrade adds. Made through a connection of its own, from SQL text.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "core/schema/Schema.h"

namespace kelvane::test {

// Turns the job database at `path` (made by this version) into a newer version's. With a
// `journalMode` ("delete", "wal") the file is left in that mode. Returns false when a
// statement failed.
inline bool MakeNewerJobDatabase(const QString& path, const QString& journalMode = QString()) {
  bool ok = true;
  {
    QSqlDatabase newer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer-program"));
    newer.setDatabaseName(path);
    ok = newer.open();
    QStringList statements = {
        QStringLiteral("CREATE TABLE tblPersonnel ([Job ID] TEXT, [Name] TEXT, [Role] TEXT)"),
        QStringLiteral("INSERT INTO tblPersonnel VALUES ('N-1', 'Ann Lee', 'DD')"),
        QStringLiteral("CREATE TABLE tblRigCrew ([Job ID] TEXT, [Crew] TEXT)"),
        QStringLiteral("INSERT INTO tblRigCrew VALUES ('N-1', 'B')"),
        QStringLiteral("ALTER TABLE tblJOB DROP COLUMN [WorkOrder]"),
        QStringLiteral("INSERT INTO tblJOB ([Job ID], Company) VALUES ('N-1', 'Newer Drilling')"),
        QStringLiteral("PRAGMA user_version = %1").arg(schema::kSchemaVersion + 1),
    };
    if (!journalMode.isEmpty()) statements << QStringLiteral("PRAGMA journal_mode = %1").arg(journalMode);
    for (const QString& sql : statements) {
      if (!ok) break;
      QSqlQuery q(newer);
      ok = q.exec(sql);
    }
    newer.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("newer-program"));
  return ok;
}

}  // namespace kelvane::test
