#pragma once
// The data sheets of a BHA and a job that the job window opens beside the hydraulics: the
// pump information of the job (tblJOB), the motor data of a BHA (tblBHAINFO and its
// tblbhahydinputs row) and the rotary-steerable data of a BHA (tblBHAINFO). Each sheet is a
// list of fields; the rules here read them and save what changed, each row by its key with
// bound values, all rows of a save in one transaction.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "core/units/UnitSet.h"

namespace kelvane::hydraulics {

enum class SheetTable { Job, BHA, Inputs };
// Numeric holds a number that may run into the thousands ("1,250" is 1250); Size the size of a
// pump's stroke or liner, or of a tool, whose comma is always the decimal comma ("6,625" is
// 6.625), kept as a number; FractionSize a tool's size kept in a text field, taken with the
// fraction keys as a size box takes it ("8 1/2" as typed, "8,375" kept as "8.375").
enum class SheetInput { Text, Numeric, Size, FractionSize, List, Check, Memo };
inline bool IsNumberInput(SheetInput input) { return input == SheetInput::Numeric || input == SheetInput::Size; }

struct SheetField {
  QString group;
  QString label;
  QString field;
  SheetTable table = SheetTable::BHA;
  SheetInput input = SheetInput::Text;
  QStringList choices;
};

const QVector<SheetField>& PumpInfoFields();
const QVector<SheetField>& MotorDataFields();
const QVector<SheetField>& RotarySteerableFields();

// The pump headings that carry units.
QString PumpStrokeHeading(const units::UnitSet& u);
QString PumpDiameterHeading(const units::UnitSet& u);
// The DLS label of the rotary-steerable sheet.
QString RotarySteerableDLSLabel(const units::UnitSet& u);

// The values of a sheet's fields as the widgets show them (texts; "1"/"0" for check boxes).
class DataSheet {
 public:
  DataSheet(QSqlDatabase db, QString jobId, int bha, const QVector<SheetField>& fields)
      : db_(std::move(db)), job_(std::move(jobId)), bha_(bha), fields_(fields) {}

  // Reads the rows; false when the main row (the job's or the BHA's) does not exist. Throws
  // db::DbError.
  bool Read();
  const QVector<SheetField>& fields() const { return fields_; }
  QString loaded(int i) const { return loaded_.value(i); }
  bool hasInputsRow() const { return hasInputs_; }

  // The numeric fields among `values` that are not wholly numbers, and the size fields whose
  // value is no size ("" is allowed); their labels. Save stores the others as this check reads
  // them (core/format EnteredNumber; a size kept as text in its one form, SizeText).
  QStringList NotNumbers(const QStringList& values) const;
  // Whether any value differs from what was read.
  bool Changed(const QStringList& values) const;
  // Saves the values that differ from what was read (an inputs row is added first when a
  // field of it changed and it has none), in one transaction. Throws db::DbError.
  void Save(const QStringList& values);

 private:
  QString keySql(SheetTable t) const;
  QString tableName(SheetTable t) const;
  QVariantList keyValues(SheetTable t) const;

  QSqlDatabase db_;
  QString job_;
  int bha_;
  QVector<SheetField> fields_;
  QStringList loaded_;
  bool hasInputs_ = false;
};

}  // namespace kelvane::hydraulics
