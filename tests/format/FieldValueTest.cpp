/*
 * Checks that a null database field reads as zero or as empty text depending on the declared type
 * of its column. The first two tests exercise the type names and the null rule on their own, and
 * the fixture tests run the same rule over an in-memory SQLite database. There the declared type
 * comes either from a resolver that the test installs or from the query or database handed to the
 * call. SetUp opens the connection and fills tblT, some tests add tblS, and TearDown drops the
 * resolver before it closes the connection.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/format/FieldValue.h"
#include "core/format/Number.h"

using namespace kelvane;

namespace {

// Holds one named connection per test. tblT has a row of nulls followed by a filled row, so a test
// steps from the first to the second with next().
class FieldValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fieldvalue"));
    db_.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(db_.open());
    QSqlQuery q(db_);
    ASSERT_TRUE(q.exec(QStringLiteral(
        "CREATE TABLE [tblT] ([Whole] INTEGER, [Cost] CURRENCY, [Size] SINGLE, [Depth] DOUBLE, [Rate] REAL,"
        " [Name] TEXT, [Day] DATE, [OnSite] BOOLEAN, [Note] MEMO, [Pic] BLOB)")))
        << q.lastError().text().toStdString();
    // Naming one column leaves the others null too. This row goes in first, so ordering by rowid
    // returns it before the filled one.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO [tblT] ([Whole]) VALUES (NULL)")));
    ASSERT_TRUE(q.exec(QStringLiteral(
        "INSERT INTO [tblT] VALUES (7, 12.5, 8.5, 1000.25, 2, 'abc', '2024-01-05', -1, 'memo', x'00')")));
  }
  void TearDown() override {
    // The resolver one test installs captures the fixture and uses db_, so it must be gone before
    // either is.
    SetDeclaredTypeResolver({});
    db_.close();
    // Qt wants no handle left on a connection when it is removed. The member is therefore emptied
    // first; the queries are locals and have already gone out of scope.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fieldvalue"));
  }
  // tblS: declared types the driver reads as text, with a row of nulls.
  void makeTypesDriverDoesNotKnow() {
    QSqlQuery q(db_);
    ASSERT_TRUE(q.exec(QStringLiteral(
        "CREATE TABLE [tblS] ([N] SMALLINT, [C] CURRENCY, [F] FLOAT, [B] BIT, [D] DATE, [V] VARCHAR(25))")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO [tblS] ([N]) VALUES (NULL)")));
  }
  QSqlDatabase db_;
};

}  // namespace

// Declared names are matched without regard to case, and a length or a COLLATE clause doesn't
// change the result. An unrecognised word falls back to Text, while an empty declaration gives
// Unknown.
TEST(FieldTypes, FromDeclaredTypes) {
  const std::pair<const char*, FieldType> cases[] = {
      {"INTEGER", FieldType::Long},      {"int", FieldType::Long},
      {"SMALLINT", FieldType::Integer},  {"LONG", FieldType::Long},
      {"CURRENCY", FieldType::Currency}, {"NUMERIC(10,2)", FieldType::Currency},
      {"SINGLE", FieldType::Single},     {"REAL", FieldType::Single},
      {"DOUBLE", FieldType::Double},     {"FLOAT", FieldType::Single},
      {"BOOLEAN", FieldType::Boolean},   {"YESNO", FieldType::Boolean},
      {"BYTE", FieldType::Byte},         {"DATE", FieldType::Date},
      {"DATETIME", FieldType::Date},     {"TEXT", FieldType::Text},
      {"VARCHAR(50)", FieldType::Text},  {"TEXT COLLATE NOCASE", FieldType::Text},
      {"MEMO", FieldType::Memo},         {"BLOB", FieldType::Binary},
      {"", FieldType::Unknown},          {"UNSIGNED BIG INT", FieldType::Long},
      {"whatever", FieldType::Text},
  };
  for (const auto& [declared, type] : cases) EXPECT_EQ(FieldTypeFromDeclared(declared), type) << declared;
  for (FieldType t : {FieldType::Integer, FieldType::Long, FieldType::Currency, FieldType::Single, FieldType::Double})
    EXPECT_TRUE(IsNumericFieldType(t));
  // Byte and Boolean count as not numeric although they hold numbers, so a null in such a column
  // reads as empty text and not as 0.
  for (FieldType t : {FieldType::Boolean, FieldType::Byte, FieldType::Date, FieldType::Text, FieldType::Memo,
                      FieldType::Binary, FieldType::Unknown})
    EXPECT_FALSE(IsNumericFieldType(t));
}

// A null has three outcomes: 0 for a numeric type, an empty string for the other known types, and
// an invalid value when the type is Unknown.
TEST(FieldTypes, NullByType) {
  EXPECT_EQ(GetFieldValue(QVariant(), FieldType::Double), QVariant(0));
  EXPECT_EQ(GetFieldValue(QVariant(), FieldType::Integer), QVariant(0));
  EXPECT_EQ(GetFieldValue(QVariant(), FieldType::Text), QVariant(QString()));
  EXPECT_EQ(GetFieldValue(QVariant(), FieldType::Date), QVariant(QString()));
  EXPECT_EQ(GetFieldValue(QVariant(), FieldType::Boolean), QVariant(QString()));
  EXPECT_FALSE(GetFieldValue(QVariant(), FieldType::Unknown).isValid());
  EXPECT_EQ(GetFieldValue(QVariant(2.5), FieldType::Text), QVariant(2.5));  // a value stays as it is
}

TEST_F(FieldValueTest, NullFieldsReadByTheirDeclaredType) {
  // The schema tells the declared types; here straight from SQLite.
  SetDeclaredTypeResolver([this](const QString& table, const QString& column) -> std::optional<FieldType> {
    QSqlQuery info(db_);
    // A table name can't be bound as a parameter, so it is put into the text. In each result row,
    // column 1 is the column's name and column 2 its declared type.
    if (table.isEmpty() || !info.exec(QStringLiteral("PRAGMA table_info([%1])").arg(table))) return std::nullopt;
    while (info.next())
      if (info.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
        return FieldTypeFromDeclared(info.value(2).toString());
    return std::nullopt;
  });
  QSqlQuery q(db_);
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM [tblT] ORDER BY rowid")));
  ASSERT_TRUE(q.next());
  for (const char* numeric : {"Whole", "Cost", "Size", "Depth", "Rate"})
    EXPECT_EQ(GetFieldValue(q, QString::fromUtf8(numeric)), QVariant(0)) << numeric;
  for (const char* other : {"Name", "Day", "OnSite", "Note", "Pic"})
    EXPECT_EQ(GetFieldValue(q, QString::fromUtf8(other)), QVariant(QString())) << other;
  // An absent column or an index past the end gives an invalid value, which keeps it distinct from
  // a null field.
  EXPECT_FALSE(GetFieldValue(q, QStringLiteral("NoSuchField")).isValid());
  EXPECT_EQ(GetFieldValue(q, 0), QVariant(0));
  EXPECT_FALSE(GetFieldValue(q, 99).isValid());

  ASSERT_TRUE(q.next());
  EXPECT_EQ(GetFieldValue(q, QStringLiteral("Whole")).toInt(), 7);
  EXPECT_EQ(GetFieldValue(q, QStringLiteral("Size")).toDouble(), 8.5);
  // The column is declared as [Name], so this also checks that the lookup ignores case.
  EXPECT_EQ(GetFieldValue(q, QStringLiteral("name")).toString(), "abc");
  EXPECT_EQ(GetFieldValue(q.record(), QStringLiteral("Day")).toString(), "2024-01-05");
  // The stored -1 for true comes back as it is, not normalised to 1.
  EXPECT_EQ(GetFieldValue(q, QStringLiteral("OnSite")).toInt(), -1);
}

TEST_F(FieldValueTest, AQueryFindsTheDeclaredTypeItself) {
  // A failed ASSERT inside a helper only leaves the helper; this wrapper makes the failure end the
  // test as well.
  ASSERT_NO_FATAL_FAILURE(makeTypesDriverDoesNotKnow());
  QSqlQuery q(db_);
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM [tblS]")));
  ASSERT_TRUE(q.next());
  for (const char* numeric : {"N", "C", "F"})
    EXPECT_EQ(GetFieldValue(q, QString::fromUtf8(numeric)), QVariant(0)) << numeric;
  for (const char* other : {"B", "D", "V"})
    EXPECT_EQ(GetFieldValue(q, QString::fromUtf8(other)), QVariant(QString())) << other;
  // An expression has no declared type: the driver's reading stands.
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT NULL AS [X], [N] AS [Alias] FROM [tblS]")));
  ASSERT_TRUE(q.next());
  // Only the text is checked here, so the test doesn't fix which type an untyped null takes.
  EXPECT_TRUE(GetFieldValue(q, QStringLiteral("X")).toString().isEmpty());
  EXPECT_EQ(Val(GetFieldValue(q, QStringLiteral("Alias"))), 0);
}

// A record kept after its query reads with the query's database as it read through the query
// (the driver's record alone does not know a SMALLINT or a CURRENCY is a number).
TEST_F(FieldValueTest, AKeptRecordReadsWithItsDatabaseAsThroughItsQuery) {
  ASSERT_NO_FATAL_FAILURE(makeTypesDriverDoesNotKnow());
  QSqlQuery q(db_);
  ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO [tblS] VALUES (3, 4.25, 1.5, 1, '2024-01-05', 'v')")));
  // The first row is null throughout and the second is filled apart from X. The name Missing in
  // the loop below matches no column.
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT *, NULL AS [X] FROM [tblS] ORDER BY rowid")));
  int rows = 0;
  while (q.next()) {
    const QSqlRecord kept = q.record();
    for (const char* name : {"N", "C", "F", "B", "D", "V", "X", "Missing"}) {
      const QVariant through = GetFieldValue(q, QString::fromUtf8(name));
      const QVariant read = GetFieldValue(kept, QString::fromUtf8(name), db_);
      // Variants of different numeric types can compare equal, such as 0 and 0.0, so the type is
      // compared separately.
      EXPECT_EQ(read.metaType(), through.metaType()) << name << " row " << rows;
      EXPECT_EQ(read, through) << name << " row " << rows;
    }
    // Only the null row is checked: without the database, the null SMALLINT reads as empty text
    // instead of 0.
    if (rows++ == 0) {
      EXPECT_EQ(GetFieldValue(kept, QStringLiteral("N")), QVariant(QString()));
    }
  }
  // Without this count, the test would also pass if the loop never ran.
  EXPECT_EQ(rows, 2);
}
