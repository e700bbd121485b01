/*
 * Defines three data-entry sheets (pumps, motor, rotary steerable) as tables of fields, and loads,
 * checks and saves the texts typed into them. A sheet is a list of SheetField entries, each naming
 * a column, one of three tables and a kind of input; the DataSheet methods work from that list
 * alone. Position ties it all together: entry i of fields_, of loaded_ and of the caller's values
 * is the same field. Read has to come before Changed and Save, because it fills loaded_, the texts
 * that edits are compared with, and hasInputs_, which tells Save whether the inputs row exists.
 */
#include "hydraulics/rules/DataSheets.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/FieldValue.h"
#include "core/format/Number.h"
#include "core/schema/Schema.h"

namespace kelvane::hydraulics {

using units::Quantity;

namespace {

// Builds one table entry. The arguments run group, label, column, table, input kind and choices;
// the first three are all plain strings, so the compiler won't notice if two are swapped.
SheetField F(const char* group, const char* label, const char* field, SheetTable table, SheetInput input,
             QStringList choices = {}) {
  return SheetField{QString::fromUtf8(group), QString::fromUtf8(label), QString::fromUtf8(field), table, input,
                    std::move(choices)};
}

const QStringList kYesNo{QStringLiteral("Y"), QStringLiteral("N")};

// The number a field's text holds, as its box reads it; empty when it is no number.
std::optional<QVariant> SheetNumber(const SheetField& f, const QString& text) {
  // A Size is read with Thousands::Never, so the comma in "6,5" is not taken for a thousands
  // separator; other numeric inputs allow grouping. NotNumbers and Save both go through here, so a
  // text that passes the check is stored as the same number.
  return EnteredNumber(text, f.input == SheetInput::Size ? Thousands::Never : Thousands::Grouped);
}

}  // namespace

// Both pumps have the same six labels, so the group and the column name (NAME1, NAME2) tell them
// apart. All twelve columns belong to the job, which means the sheet is shared by the job's BHAs.
// The table is a function static, built on the first call, and the returned reference stays valid
// afterwards.
const QVector<SheetField>& PumpInfoFields() {
  using T = SheetTable;
  using I = SheetInput;
  static const QVector<SheetField> fields = {
      F("PUMP1", "Pump Name", "NAME1", T::Job, I::Text), F("PUMP1", "Pump Model", "MODEL1", T::Job, I::Text),
      F("PUMP1", "Type", "TYPE1", T::Job, I::Text),      F("PUMP1", "Stroke", "STROKE1", T::Job, I::Size),
      F("PUMP1", "Diameter", "LINER1", T::Job, I::Size), F("PUMP1", "Efficency %", "EFFIC1", T::Job, I::Numeric),
      F("PUMP2", "Pump Name", "NAME2", T::Job, I::Text), F("PUMP2", "Pump Model", "MODEL2", T::Job, I::Text),
      F("PUMP2", "Type", "TYPE2", T::Job, I::Text),      F("PUMP2", "Stroke", "STROKE2", T::Job, I::Size),
      F("PUMP2", "Diameter", "LINER2", T::Job, I::Size), F("PUMP2", "Efficency %", "EFFIC2", T::Job, I::Numeric),
  };
  return fields;
}

// Mixes columns of the BHA row with columns of the hydraulics inputs row, so one save of this
// sheet can update two tables. When adding a field, take care with its SheetTable: Save rejects a
// column that the schema of the named table doesn't have.
const QVector<SheetField>& MotorDataFields() {
  using T = SheetTable;
  using I = SheetInput;
  // These lists are copied into the static table on the first call, so they can't be made to vary
  // from one call to the next.
  const QStringList elastomers{"DynaDrill-NBR-1A",     "DynaDrill-NBR-HR",
                               "R&M_UF_100D",          "R&M_UF_114",
                               "R&M_UF_145",           "R&M_UF_167",
                               "R&M_UF_180",           "NOVMonoflo_BunaN(RR)",
                               "NOVMonoflo_BunAn(OB)", "PVFluids_Xnitrile(HR)",
                               "PVFluids_Athena(HSN)", "PVFluids_Apollo(StdNitrile)"};
  const QStringList stabType{"Integral", "Sleeve"};
  const QStringList blade{"Straight Blade", "Spiral"};
  static const QVector<SheetField> fields = {
      F("motor", "Clearance", "Stat_Rotor_Clear", T::BHA, I::FractionSize),
      F("motor", "Avg OnBottom SPP", "CP_AvgOnBtmSPP", T::BHA, I::Numeric),
      F("motor", "Avg OffBottom SPP", "CP_AvgOffBtmSPP", T::BHA, I::Numeric),
      F("motor", "No. of Stalls", "Stall_Number", T::BHA, I::Numeric),
      F("motor", "Stall Time", "Stall_Duration", T::BHA, I::Numeric),
      F("motor", "Formation", "CP_Formation", T::Inputs, I::Text),
      F("motor", "Bent Sub Deg", "BentSub", T::BHA, I::Numeric),
      F("motor", "Elastomer", "CP_MotorElastomer", T::BHA, I::List, elastomers),
      F("motor", "Bend Type", "CP_MotorBendType", T::BHA, I::Text),
      F("motor", "Clearance Rng.", "CP_Clearance_Range", T::BHA, I::Text),
      F("MWD", "MWD Company", "CP_MWDVendor", T::BHA, I::Text),
      F("MWD", "# of MWD Runs", "CP_MWDRuns", T::BHA, I::Text),
      F("inspection", "Inspection Company", "CP_Inspector_Company", T::BHA, I::Text),
      F("flags", "Motor Failure", "Motor_Failure", T::BHA, I::Check),
      F("flags", "Extended Power Section", "Extended", T::BHA, I::Check),
      F("flags", "Inspected?", "CP_Inspected", T::BHA, I::Check),
      F("comments", "Reason Pulled (Hit [Tab] key to exit after entering comment)", "MoreReason", T::BHA, I::Memo),
      F("comments", "BHA Objective (Hit [Tab] key to exit after entering comment)", "CP_BHAOBJECTIVE", T::BHA, I::Memo),
      F("comments", "BHA Performance  (Hit [Tab] key to exit after entering comment)", "BHA_Performance", T::BHA,
        I::Memo),
      F("comments", "Additional Comment (Hit [Tab] key to exit after entering comment)", "MoreComment", T::BHA,
        I::Memo),
      F("stabilisers", "Bot. Stabilizer Type", "CP_BottomStabType", T::BHA, I::List, stabType),
      F("stabilisers", "Bot. Stab Blade Type", "CP_BotBladeType", T::BHA, I::List, blade),
      F("stabilisers", "Bot. Stab Length", "CP_StabBladeLength", T::BHA, I::Numeric),
      F("stabilisers", "Lower StabOD", "L_Stab_OD", T::BHA, I::FractionSize),
      F("stabilisers", "Top Stabilizer Type", "CP_TopStabType", T::BHA, I::List, stabType),
      F("stabilisers", "Top Blade Type", "CP_TopBladeType", T::BHA, I::List, blade),
      F("stabilisers", "Top Blade Length", "CP_TopBladeLength", T::BHA, I::Numeric),
      F("stabilisers", "Upper StabOD", "U_Stab_OD", T::BHA, I::FractionSize),
      F("stabilisers", "Even Wall (Y/N)", "CP_Even_Wall", T::BHA, I::List, kYesNo),
      F("stabilisers", "Interference Fit", "CP_InterferenceFit", T::BHA, I::List, {"10S", "20S", "30S", "Standard"}),
      F("stabilisers", "Interference Tol.", "CP_InterferenceTolerance", T::BHA, I::Numeric),
      F("WearPAD INFORMATION", "WearPad (Y/N)", "CP_KickPadYN", T::Inputs, I::List, kYesNo),
      F("WearPAD INFORMATION", "WearPad Type", "CP_KickPadType", T::Inputs, I::Text),
      F("WearPAD INFORMATION", "WearPad Length", "CP_KickPadLength", T::Inputs, I::Text),
      F("WearPAD INFORMATION", "WearPad Height", "CP_KickPadHeight", T::Inputs, I::Size),
      F("WearPAD INFORMATION", "WearPad Width", "CP_KickPadWidth", T::Inputs, I::Size),
      F("WearPAD INFORMATION", "WearPad Guage", "CP_KickPadGuage", T::Inputs, I::FractionSize),
      F("WearPAD INFORMATION", "Bit to WearPad", "CP_BittoKickPad", T::Inputs, I::Numeric),
      F("MOTOR LIMITS", "Max Surf RPM", "CP_MaxSurfRPM", T::Inputs, I::Numeric),
      F("MOTOR LIMITS", "Max DL Rotating", "CP_MaxDLRotating", T::Inputs, I::Numeric),
      F("MOTOR LIMITS", "Max DL Sliding", "CP_MaxDLSliding", T::Inputs, I::Numeric),
      F("MOTOR LIMITS", "Max Diff Press.", "CP_MaxDiffPress", T::Inputs, I::Numeric),
      F("MOTOR LIMITS", "Max Flow Rate", "CP_MaxFlowRate", T::Inputs, I::Numeric),
      F("MOTOR LIMITS", "Max Torque", "CP_MaxTorque", T::Inputs, I::Numeric),
      F("MISCELLANEOUS", "Float in Motor?", "CP_FloatinMotor", T::Inputs, I::List, kYesNo),
      F("MISCELLANEOUS", "Rotor Bored Jet?", "CP_RotorJetYN", T::Inputs, I::List, kYesNo),
      F("MISCELLANEOUS", "Rotor Catcher?", "CP_RotorCatcher", T::Inputs, I::List, kYesNo),
      F("MISCELLANEOUS", "Rotor Coating", "CP_RotorCoating", T::Inputs, I::List, {"Chrome", "Post in Carbide"}),
  };
  return fields;
}

// Works on the BHA row only. MoreReason and MoreComment are also in the motor sheet, so both
// sheets edit the same stored text for a BHA. The two unlabelled lists continue the "#
// Blades/Type/Profile" entry above them.
const QVector<SheetField>& RotarySteerableFields() {
  using T = SheetTable;
  using I = SheetInput;
  static const QVector<SheetField> fields = {
      F("", "RS Description", "RS_Description", T::BHA, I::Text),
      F("", "RS MFG", "RS_MFG", T::BHA, I::Text),
      F("", "Push / Point Type", "RS_Op_Style", T::BHA, I::List, {"Point", "Push"}),
      F("", "RS Firmware Ver", "RS_FirmWare_Version", T::BHA, I::Text),
      F("", "Max DLS/100'", "RS_MaxDLS", T::BHA, I::Text),
      F("", "RS Lower Stab OD", "RS_Stab_OD", T::BHA, I::FractionSize),
      F("", "Bit to Ctr NB", "RS_Bit_to_Ctr_NB", T::BHA, I::Text),
      F("", "Ctr NB to 3D Blades", "RS_Ctr_NB_to_Stab", T::BHA, I::Text),
      F("", "# Blades/Type/Profile", "RS_Blade_count", T::BHA, I::Text),
      F("", "", "RS_Blade_Type", T::BHA, I::List, {QStringLiteral("IB\t"), QStringLiteral("Sleeve")}),
      F("", "", "RS_Blade_Style", T::BHA, I::List, {"Spiral", "Straight"}),
      F("", "RS Stab to Top Stab", "RS_Stab_to_Top", T::BHA, I::Text),
      F("", "Battery ah in / ah out", "RS_Batt_Usage", T::BHA, I::Text),
      F("", "RS Serial Number", "RS_Serial_Number", T::BHA, I::Text),
      F("", "Wake-up RPM/Drill", "RS_Wake_Up_RPM_Drill", T::BHA, I::Text),
      F("", "Blade Collapse Time", "RS_Blade_Collapse", T::BHA, I::Text),
      F("", "Hardfacing", "RS_HardFacing", T::BHA, I::Text),
      F("", "RS Guage Length", "RS_Guage_Length", T::BHA, I::Text),
      F("", "RS Pad OD", "RS_Pad_OD", T::BHA, I::FractionSize),
      F("", "Reason Pulled", "MoreReason", T::BHA, I::Memo),
      F("", "Rotary Steerable Performance", "RS_Performance", T::BHA, I::Memo),
      F("", "Additional Comment", "MoreComment", T::BHA, I::Memo),
      F("", "Rotary-Steerable Failure", "Rotary_Failure", T::BHA, I::Check),
      F("", "Run with Motor", "Motor_Used", T::BHA, I::Check),
  };
  return fields;
}

QString PumpStrokeHeading(const units::UnitSet& u) { return QStringLiteral("Stroke ") + u.UnitLabel(Quantity::ID); }
QString PumpDiameterHeading(const units::UnitSet& u) { return QStringLiteral("Diameter ") + u.UnitLabel(Quantity::OD); }
// The length factor decides the wording: exactly 1.0 gives the 100 ft label, and any other factor,
// such as 0.3048, gives the 30 m one. Only the label changes here; no stored value is converted.
QString RotarySteerableDLSLabel(const units::UnitSet& u) {
  return u.UnitFactor(Quantity::LENGTH) != 1.0 ? QStringLiteral("Max DLS/30m") : QStringLiteral("Max DLS/100'");
}

QString DataSheet::tableName(SheetTable t) const {
  switch (t) {
    case SheetTable::Job: return QStringLiteral("tblJOB");
    case SheetTable::Inputs: return QStringLiteral("tblbhahydinputs");
    default: return QStringLiteral("tblBHAINFO");
  }
}

// The job column is spelled differently in each table, so the clauses can't be shared. The
// placeholders stand in the order job, then BHA, which keyValues has to match.
QString DataSheet::keySql(SheetTable t) const {
  switch (t) {
    case SheetTable::Job: return QStringLiteral(" WHERE [Job ID] = ?");
    case SheetTable::Inputs: return QStringLiteral(" WHERE [JOB ID] = ? AND [BHA #] = ?");
    default: return QStringLiteral(" WHERE [Job no ID] = ? AND [BHA #] = ?");
  }
}

// The job table is keyed by the job alone; a second value there would have no placeholder to bind
// to.
QVariantList DataSheet::keyValues(SheetTable t) const {
  if (t == SheetTable::Job) return {job_};
  return {job_, bha_};
}

// Returns whether the job or BHA row was found. A missing inputs row doesn't make it false; it
// only clears hasInputs_, and those fields stay empty. If a sheet used both the job and BHA
// tables, the BHA row, read last, would decide the result.
bool DataSheet::Read() {
  // Sized to the field list before any query, so that fields without a row still have an entry and
  // the writes by index below stay in range.
  loaded_.clear();
  for (int i = 0; i < fields_.size(); ++i) loaded_ << QString();
  bool main = false;
  for (SheetTable t : {SheetTable::Job, SheetTable::BHA, SheetTable::Inputs}) {
    bool used = false;
    for (const SheetField& f : fields_) used = used || f.table == t;
    // A table that no field uses is not queried, so the pump sheet reads the job row alone. It
    // also leaves main and hasInputs_ untouched.
    if (!used) continue;
    QSqlQuery q =
        db::Exec(db_, QStringLiteral("SELECT * FROM ") + db::QuoteIdentifier(tableName(t)) + keySql(t), keyValues(t));
    const bool row = q.next();
    if (t == SheetTable::Inputs) hasInputs_ = row;
    else main = row;
    if (!row) continue;
    for (int i = 0; i < fields_.size(); ++i) {
      if (fields_[i].table != t) continue;
      const QVariant v = GetFieldValue(q, fields_[i].field);
      // A check box is reduced to "1" or "0", and anything stored other than 1 counts as unticked.
      // Callers need to pass the same two texts back, or Changed will report an edit that nobody
      // made.
      if (fields_[i].input == SheetInput::Check) loaded_[i] = Val(v) == 1 ? QStringLiteral("1") : QStringLiteral("0");
      else loaded_[i] = v.isNull() ? QString() : v.toString();
    }
  }
  return main;
}

// Returns the labels of the entries that can't be stored, for the whole sheet and not only for
// edited fields. A blank fraction size is accepted. The loop stops at the shorter list, so missing
// trailing values go unchecked.
QStringList DataSheet::NotNumbers(const QStringList& values) const {
  QStringList bad;
  for (int i = 0; i < fields_.size() && i < values.size(); ++i)
    if ((IsNumberInput(fields_[i].input) && !SheetNumber(fields_[i], values[i])) ||
        (fields_[i].input == SheetInput::FractionSize && !values[i].trimmed().isEmpty() && !SizeNumber(values[i])))
      bad << fields_[i].label;
  return bad;
}

// Compares texts, not numbers: "6.5" retyped as "6.50" counts as a change. A null text from Read
// equals an empty one, so an untouched blank field does not.
bool DataSheet::Changed(const QStringList& values) const {
  for (int i = 0; i < fields_.size() && i < values.size(); ++i)
    if (values[i] != loaded_.value(i)) return true;
  return false;
}

// Writes only the edited fields, with one UPDATE per affected table, all in one transaction. It
// repeats the number and size checks itself and throws DbError on a bad entry, so it doesn't
// depend on NotNumbers having run.
void DataSheet::Save(const QStringList& values) {
  bool addedInputs = false;
  db::Transaction t(db_);
  for (SheetTable table : {SheetTable::Job, SheetTable::BHA, SheetTable::Inputs}) {
    QStringList sets;
    QVariantList params;
    const schema::Table& registry = schema::GetTable(tableName(table));
    for (int i = 0; i < fields_.size() && i < values.size(); ++i) {
      const SheetField& f = fields_[i];
      // Unchanged fields are skipped before any check, so an odd value already in the database
      // doesn't block saving a different field.
      if (f.table != table || values[i] == loaded_.value(i)) continue;
      // Column names go into the SQL text and can't be bound as values, so each is checked against
      // the table's schema first.
      if (!registry.has(f.field)) throw db::DbError(QStringLiteral("%1 has no field %2.").arg(registry.name, f.field));
      sets << db::QuoteIdentifier(f.field) + QStringLiteral(" = ?");
      if (IsNumberInput(f.input)) {
        // Stored as the check reads it ("6,5" is 6.5); what is no number is never stored.
        const std::optional<QVariant> number = SheetNumber(f, values[i]);
        if (!number) throw db::DbError(NotANumberMessage(values[i], f.label));
        params << *number;
      } else if (f.input == SheetInput::FractionSize) {
        if (!values[i].trimmed().isEmpty() && !SizeNumber(values[i]))
          throw db::DbError(NotASizeMessage(values[i], f.label));
        params << SizeText(values[i]);
      } else if (f.input == SheetInput::Check) {
        // A blank check box is stored as null, which keeps "not answered" distinct from an
        // explicit 0.
        params << (values[i].trimmed().isEmpty() ? QVariant() : QVariant(Val(values[i])));
      } else {
        params << values[i];
      }
    }
    if (sets.isEmpty()) continue;
    // An UPDATE would match nothing without an inputs row, so a row holding just the keys is added
    // first and the UPDATE below fills it. This happens only when an inputs field was edited.
    if (table == SheetTable::Inputs && !hasInputs_) {
      db::Exec(db_, QStringLiteral("INSERT INTO [tblbhahydinputs] ([JOB ID], [BHA #]) VALUES (?, ?)"), {job_, bha_});
      addedInputs = true;
    }
    // Values are bound by position: the SET values first, then the keys. With STROKE1 and EFFIC1
    // edited there are three placeholders, filled by the stroke, the efficiency and the job id.
    db::Exec(db_,
             QStringLiteral("UPDATE ") + db::QuoteIdentifier(tableName(table)) + QStringLiteral(" SET ") +
                 sets.join(QStringLiteral(", ")) + keySql(table),
             params + keyValues(table));
  }
  t.commit();
  // The remembered state moves on only after the commit. If something throws earlier, loaded_ and
  // hasInputs_ still describe the sheet as last read or saved, so a retry finds the same edits and
  // inserts the inputs row again if needed.
  loaded_ = values;
  hasInputs_ = hasInputs_ || addedInputs;
}

}  // namespace kelvane::hydraulics
