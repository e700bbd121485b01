/*
 * Creates the translation database and fills it with the English rows that ship with the program.
 * BuildTranslationDatabase starts from a fresh file, lets CreateTranslationTables lay out the
 * empty tables, then writes one LANGUAGE row and one Words row for each entry of EnglishCaptions.
 * The inserts name no fields, so their values depend on the field order of the CREATE TABLE
 * statements: a field moved or added there needs the same change in the inserts.
 */
#include <QFile>
#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/translate/Translation.h"

namespace kelvane {

void CreateTranslationTables(const QSqlDatabase& db) {
  // Groups the tables and the index, so that a statement that throws skips the commit at the end
  // and no partial set of tables is committed.
  db::Transaction t(db);
  // Field order is read by position: LANGUAGE (name, font), Words (language, keyword,
  // translation, show flag), KEYBOARDS (US code third, code typed instead sixth).
  db::Exec(db, QStringLiteral("CREATE TABLE [LANGUAGE] ([LANGUAGE] VARCHAR(50) COLLATE NOCASE, "
                              "[Font] VARCHAR(50) COLLATE NOCASE)"));
  // Rows refer to their language by its name, not by a number, so a language renamed in LANGUAGE
  // needs the same change here. NOCASE folds ASCII letters only: "English" equals "ENGLISH", but
  // accented letters still differ by case.
  db::Exec(db, QStringLiteral("CREATE TABLE [Words] ([LANGUAGE] VARCHAR(50) COLLATE NOCASE, "
                              "[Keyword] VARCHAR(255) COLLATE NOCASE, [TRANSLATION] VARCHAR(255) COLLATE NOCASE, "
                              "[SHOWFLAG] BIT)"));
  // Not UNIQUE, so a keyword entered twice for a language is accepted. The language comes first so
  // that a search for the rows of one language can use the index.
  db::Exec(db, QStringLiteral("CREATE INDEX [Words_language] ON [Words] ([LANGUAGE], [Keyword])"));
  db::Exec(db, QStringLiteral("CREATE TABLE [KEYBOARDS] ([LANGUAGE] VARCHAR(50) COLLATE NOCASE, "
                              "[KeyStyle] VARCHAR(50) COLLATE NOCASE, [USAscii] SMALLINT, "
                              "[USkey] VARCHAR(1), [Alienkey] VARCHAR(1), [AlienAscii] SMALLINT)"));
  t.commit();
}

// Captions must be spelled as on their windows, with ampersand, colon and blanks, because the
// keyword is derived from them: "Country:" and "Country" give two rows, and "DLS " keeps its
// trailing blank. Literals without a comma between them form one caption.
const QStringList& EnglishCaptions() {
  static const QStringList captions{
      // splash window
      QStringLiteral("Kelvane II"),
      QStringLiteral("Daily Report & BHA"),
      QStringLiteral("Windows Version"),
      QStringLiteral("Copyright Kelvane Software. All rights reserved."),
      QStringLiteral("Licensed to the directional drilling company named in the job database."),
      QStringLiteral("Inspecting,Repairing and Compacting QZXMAST Database ..."),
      // About window
      QStringLiteral("About Kelvane II Daily Report & BHA"),
      QStringLiteral("Kelvane II Daily Report & BHA"),
      QStringLiteral("Purpose of Program is to maintain a Database of all Bottom Hole Assemblies and Daily Reports "
                     "for Directional Drilling Jobs."),
      QStringLiteral("Warning: the reports of this program are only as good as the data entered. Check every "
                     "computed value before it is handed to a client."),
      QStringLiteral("OK"),
      QStringLiteral("&System Info..."),
      // table editors
      QStringLiteral("Drill Pipe"),
      QStringLiteral("HWDP"),
      // job record editor
      QStringLiteral("Add or Modify Job Information"),
      QStringLiteral("Job Number:"),
      QStringLiteral("Version"),
      QStringLiteral("Company:"),
      QStringLiteral("Lease\\Well:"),
      QStringLiteral("Location:"),
      QStringLiteral("Rig Name:"),
      QStringLiteral("Rig Type:"),
      QStringLiteral("State/Province:"),
      QStringLiteral("County/Parish:"),
      QStringLiteral("Country:"),
      QStringLiteral("Field:"),
      QStringLiteral("Torvish Survey File:"),
      QStringLiteral("BROWSE"),
      QStringLiteral("Company Address"),
      QStringLiteral("EDIT Oil Company Address"),
      QStringLiteral("EDIT Directional Company Address"),
      QStringLiteral("&SAVE"),
      QStringLiteral("&CANCEL"),
      // casing and surface location
      QStringLiteral("Job Casing"),
      QStringLiteral("Casing Profile for Job"),
      QStringLiteral("Surface Location"),
      QStringLiteral("DLS "),
      QStringLiteral("NTS"),
      QStringLiteral("DLS System"),
      QStringLiteral("NTS System"),
      QStringLiteral("Surface LE"),
      QStringLiteral("LSD"),
      QStringLiteral("SEC"),
      QStringLiteral("TWP"),
      QStringLiteral("RNG"),
      QStringLiteral("MER"),
      QStringLiteral("ESC"),
      QStringLiteral("\u00bc Unit"),
      QStringLiteral("Unit"),
      QStringLiteral("BLK"),
      QStringLiteral("PQ"),
      QStringLiteral("LQ"),
      QStringLiteral("Map"),
      // pipe tally
      QStringLiteral("Companion Pipe Tally"),
      QStringLiteral("Kelly Height"),
      QStringLiteral("BHA Length"),
      QStringLiteral("Bit to Sensor"),
      QStringLiteral("Start Depth"),
      QStringLiteral("Tally Report"),
      QStringLiteral("Pipe Tally"),
      QStringLiteral("Start a tally by putting in the heading data. Then put in a starting joint number. From then on "
                     "all you need to do is put data in the MD column."),
      // address book
      QStringLiteral("Addresses"),
      QStringLiteral("AddrID"),
      QStringLiteral("Name:"),
      QStringLiteral("Address1:"),
      QStringLiteral("Address2:"),
      QStringLiteral("City:"),
      QStringLiteral("Postal Code:"),
      QStringLiteral("Country"),
      QStringLiteral("Phone"),
      QStringLiteral("Contact Name:"),
      QStringLiteral("&OK"),
  };
  return captions;
}

void BuildTranslationDatabase(const QString& path) {
  // The CREATE TABLE statements have no IF NOT EXISTS and would fail on tables left from an
  // earlier build.
  QFile::remove(path);
  const QSqlDatabase db = db::Create(path);
  CreateTranslationTables(db);
  // Begins after the tables are committed; the rows then go in as one unit.
  db::Transaction t(db);
  db::Exec(db, QStringLiteral("INSERT INTO [LANGUAGE] VALUES (?, ?)"), {kDefaultLanguage, kDefaultLanguageFont});
  // The upper-case caption is the keyword and the caption itself the translation: "&System
  // Info..." is stored under "&SYSTEM INFO...". The -1 sets the show flag, so the row does not
  // hide its control.
  for (const QString& caption : EnglishCaptions())
    db::Exec(db, QStringLiteral("INSERT INTO [Words] VALUES (?, ?, ?, -1)"),
             {kDefaultLanguage, caption.toUpper(), caption});
  t.commit();
  db::Close(path);
}

}  // namespace kelvane
