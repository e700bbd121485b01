/*
 * Gives a test its own job folder, a translation database inside it and a settings file that names
 * the job database next to it. The constructor makes the folders and empties the dialog history; a
 * test then calls create and pointSettingsAtJobFolder as it needs them, so it can also run with
 * either one left out. Queries through count go to the same path that create used.
 */
#pragma once
// A job-database folder with its translation database, built from SQL text, and the
// settings file pointing at it.

#include <QDir>
#include <QSqlDatabase>

#include "core/db/Database.h"
#include "core/settings/Settings.h"
#include "core/translate/Translation.h"
#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"

namespace kelvane::test {

class TranslatorFixture {
 public:
  TranslatorFixture() {
    folders_.create();
    platform::Dialogs::script({});
    platform::Dialogs::clearHistory();
  }
  // The body runs before folders_ is destroyed, so the database is closed first.
  ~TranslatorFixture() { db::Close(path()); }

  QString jobFolder() const { return folders_.root() + QStringLiteral("/jobs"); }
  QString path() const { return jobFolder() + QStringLiteral("/Wortlan/translations.mdb"); }

  // The settings name the job database beside the translation database.
  void pointSettingsAtJobFolder(const QString& language = QString()) const {
    WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"),
             jobFolder() + QStringLiteral("/qzxmast.mdb"));
    // Written even when empty, so a second call without a language clears the name set by the
    // first.
    WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LANGUAGE"), language);
  }

  // The text is cut at every semicolon, so no value inside a statement may contain one. Blank
  // pieces are skipped.
  QSqlDatabase create(const QString& sql) const {
    QDir().mkpath(jobFolder() + QStringLiteral("/Wortlan"));
    const QSqlDatabase d = db::Create(path());
    CreateTranslationTables(d);
    for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
      if (!statement.trimmed().isEmpty()) db::Exec(d, statement);
    return d;
  }

  int count(const QString& sql, const QVariantList& values = {}) const {
    // Opens by path, so a test can count rows that a window has written without holding a
    // connection itself.
    return db::Scalar(db::Open(path()), sql, values).toInt();
  }

 private:
  IsolatedFolders folders_;
};

// The usual rows: two languages, three English words, a Russian key map.
inline const QString kTranslatorRows = QStringLiteral(
    "INSERT INTO [LANGUAGE] VALUES ('ENGLISH', 'Arial'), ('RUSSIAN', 'DejaVu Sans'), ('SPANISH', '');"
    "INSERT INTO [Words] VALUES ('ENGLISH', 'RKB', 'RKB', -1), ('ENGLISH', 'ABOVE', 'Above', -1),"
    " ('ENGLISH', 'ACME', 'Acme', 0), ('ENGLISH', 'BIT', 'Bit', -1), ('SPANISH', 'BIT', 'Broca', -1);"
    "INSERT INTO [KEYBOARDS] VALUES ('RUSSIAN', 'Russian1', 97, 'a', 'x', 224),"
    " ('RUSSIAN', 'Russian1', 98, 'b', 'x', 0), ('RUSSIAN', 'Russian1', 300, 'x', 'x', 225),"
    " ('RUSSIAN', 'Russian1', NULL, NULL, NULL, 226), ('SPANISH', 'S', 99, 'c', 'x', 231)");

}  // namespace kelvane::test
