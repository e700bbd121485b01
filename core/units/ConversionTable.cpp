// Which stored fields of a job follow its units, and how each is read. One line per field,
// table by table in the order in which a conversion visits them.

#include "core/units/Conversion.h"

namespace kelvane::units {

// Drives the loop of a conversion: for each table here, run collects the chosen fields whose table
// name is equal and hands them to convertTable, which writes them in one UPDATE; a table without
// chosen fields is passed over. The names are compared with qstrcmp, which is case-sensitive, so a
// table must be spelled here exactly as in ConvertedFields. A field whose table has no equal entry
// here would be left unconverted without any message.
const QVector<ConvertedTable>& ConvertedTables() {
  // The job key differs between tables ("JOB ID", "job NO id", "JOBID") and limits the UPDATE to
  // the current job. The row keys are split at '|' and read back for each skipped cell, so "BHA
  // #|Item No" gives "BHA # 3, Item No 2". They are read after the UPDATE; none of them is a
  // converted field, so a message names the row by the values the user knows.
  static const QVector<ConvertedTable> tables = {
      {"tblJOB", "JOB ID", "JOB ID"},
      {"tblJobCasing", "JOB ID", "Size"},
      {"tblBHAitems", "job NO id", "BHA #|Item No"},
      {"tblbhahydinputs", "JOB ID", "BHA #"},
      {"tbljobdateitems", "JOB ID", "DATE|START TIME"},
      {"TBLJOBINVENTORY", "JOBID", "Tool Group|Serial Number"},
      {"tblBHAINFO", "job NO id", "BHA #"},
  };
  // The order also reaches the user: skipped values are gathered table by table, and the message
  // shows only the first 20.
  return tables;
}

// A field must exist in the schema of its table: isTextColumn throws for an unknown one, which
// makes the whole conversion fail and not just that field. Within a table, the order here sets the
// order of the assignments and of the skipped values, but not the results, since an UPDATE
// computes its new values from the row as it was before.
const QVector<ConvertedField>& ConvertedFields() {
  using M = Measure;
  using R = Reading;
  // The readings matter for cells stored as text; stored numbers are multiplied directly. With a
  // ratio of 25.4, "8 1/2" read as Fraction is 8.5 and becomes 215.9, which FractionAsText3 writes
  // as "215.900". TEMPERATURE must be paired with R::Temperature, because the measure selects the
  // field but the reading selects the formula: 212 becomes (212 - 32) * 5 / 9 = 100. Derived
  // measures combine ratios: with a length ratio of 0.3048 and an unchanged weight unit, a PerFt
  // of 100 becomes about 328.08. The TFA of tblBHAINFO follows the ID unit squared, that of
  // tblbhahydinputs the TFA unit.
  static const QVector<ConvertedField> fields = {
      // table             field                    measure               whole set          one quantity
      {"tblJOB", "Liner1", M::ID, R::Plain, R::Fraction},
      {"tblJOB", "Liner2", M::ID, R::Plain, R::Fraction},
      {"tblJOB", "Stroke1", M::ID, R::Plain, R::Fraction},
      {"tblJOB", "Stroke2", M::ID, R::Plain, R::Fraction},
      {"tblJOB", "KellyLength", M::LENGTH, R::Plain, R::Plain},
      {"tblJOB", "BHALength", M::LENGTH, R::Plain, R::Plain},
      {"tblJOB", "StartLength", M::LENGTH, R::Plain, R::Plain},
      {"tblJOB", "BittoSensor", M::LENGTH, R::Plain, R::Plain},

      {"tblJobCasing", "ID", M::ID, R::Plain, R::Fraction},
      {"tblJobCasing", "OD", M::OD, R::Plain, R::Fraction},
      {"tblJobCasing", "Weight", M::WEIGHT, R::Plain, R::Plain},
      {"tblJobCasing", "Top Depth", M::LENGTH, R::Fraction, R::Fraction},
      {"tblJobCasing", "Set Depth", M::LENGTH, R::Fraction, R::Fraction},

      {"tblBHAitems", "ID", M::ID, R::Plain, R::Fraction},
      {"tblBHAitems", "IDFrac", M::ID, R::Fraction, R::Fraction},
      {"tblBHAitems", "OD", M::OD, R::Plain, R::Plain},
      {"tblBHAitems", "ODFrac", M::OD, R::Fraction, R::Fraction},
      {"tblBHAitems", "Stab ODFrace", M::OD, R::FractionAsText3, R::Fraction},
      {"tblBHAitems", "Stab OD", M::OD, R::Plain, R::Plain},
      {"tblBHAitems", "Length", M::LENGTH, R::Plain, R::Plain},
      {"tblBHAitems", "Fishing Neck", M::LENGTH, R::Fraction, R::Fraction},
      {"tblBHAitems", "Stab Center Point", M::LENGTH, R::Plain, R::Plain},
      {"tblBHAitems", "Weight", M::WEIGHT, R::Plain, R::Plain},
      {"tblBHAitems", "Dry Weight", M::WEIGHT, R::Plain, R::Plain},
      {"tblBHAitems", "WetWT", M::WEIGHT, R::Plain, R::Plain},
      // A weight per length follows a change of either unit.
      {"tblBHAitems", "PerFt", M::WEIGHT_PER_LENGTH, R::Plain, R::Plain},

      {"tblbhahydinputs", "DEPTH", M::LENGTH, R::Plain, R::Plain},
      {"tblbhahydinputs", "CP_BittoKickPad", M::LENGTH, R::Plain, R::Plain},
      {"tblbhahydinputs", "CP_KickPadLength", M::LENGTH, R::LeadingNumber, R::LeadingNumber},
      {"tblbhahydinputs", "PRESSURE", M::PRESSURE, R::Plain, R::Plain},
      {"tblbhahydinputs", "CP_MaxDiffPress", M::PRESSURE, R::Fraction, R::Fraction},
      {"tblbhahydinputs", "Mud Weight", M::DENSITY, R::Plain, R::Plain},
      {"tblbhahydinputs", "PV", M::VISCOSITY, R::Plain, R::Plain},
      {"tblbhahydinputs", "YP", M::YIELDPT, R::Plain, R::Plain},
      {"tblbhahydinputs", "Flowrate", M::FLOWRATE, R::Plain, R::Plain},
      {"tblbhahydinputs", "HoleDiam", M::OD, R::Plain, R::Plain},
      {"tblbhahydinputs", "CP_KICKPADHEIGHT", M::OD, R::Fraction, R::Fraction},
      {"tblbhahydinputs", "CP_KICKPADWIDTH", M::OD, R::Fraction, R::Fraction},
      {"tblbhahydinputs", "CP_KICKPADGuaGE", M::OD, R::Fraction, R::Fraction},
      {"tblbhahydinputs", "TFA", M::TFA, R::Plain, R::Plain},

      {"tbljobdateitems", "DLS", M::DLS, R::Plain, R::Plain},
      {"tbljobdateitems", "CP_DLSOut", M::DLS, R::Plain, R::Plain},
      {"tbljobdateitems", "CP_DLSMOT", M::DLS, R::Plain, R::Plain},
      {"tbljobdateitems", "Flow Temperature", M::TEMPERATURE, R::Temperature, R::Temperature},
      {"tbljobdateitems", "Bottom Hole Temperature", M::TEMPERATURE, R::Temperature, R::Temperature},
      {"tbljobdateitems", "Start Depth", M::LENGTH, R::Plain, R::Plain},
      {"tbljobdateitems", "End Depth", M::LENGTH, R::Plain, R::Plain},
      {"tbljobdateitems", "CP_SurvMD", M::LENGTH, R::Plain, R::Plain},
      {"tbljobdateitems", "Delta Depth", M::LENGTH, R::Plain, R::Plain},
      // A rate of penetration is a length per hour: it follows the length unit on every day of
      // the job, not only where the grid recomputes it.
      {"tbljobdateitems", "ROP", M::LENGTH, R::Plain, R::Plain},
      {"tbljobdateitems", "Mud WT", M::DENSITY, R::Plain, R::Plain},
      {"tbljobdateitems", "Plastic Viscosity", M::VISCOSITY, R::Fraction, R::Fraction},
      // The yield point has its own unit.
      {"tbljobdateitems", "Yield Point", M::YIELDPT, R::Fraction, R::Fraction},
      {"tbljobdateitems", "Flowrate", M::FLOWRATE, R::Plain, R::Plain},
      {"tbljobdateitems", "WOB", M::STRING_WEIGHT, R::Fraction, R::Fraction},
      {"tbljobdateitems", "Pick Up wt", M::STRING_WEIGHT, R::Plain, R::Plain},
      {"tbljobdateitems", "Slack off wt", M::STRING_WEIGHT, R::Plain, R::Plain},
      {"tbljobdateitems", "RAB Wt", M::STRING_WEIGHT, R::Plain, R::Plain},
      {"tbljobdateitems", "CP_SPPOFF", M::PRESSURE, R::Plain, R::Plain},
      {"tbljobdateitems", "CP_DeltaPress", M::PRESSURE, R::Plain, R::Plain},

      {"TBLJOBINVENTORY", "IDFrac", M::ID, R::Fraction, R::Fraction},
      {"TBLJOBINVENTORY", "ODFrac", M::OD, R::Fraction, R::Fraction},
      {"TBLJOBINVENTORY", "Stab ODFrace", M::OD, R::Fraction, R::Fraction},
      {"TBLJOBINVENTORY", "Length", M::LENGTH, R::Plain, R::Plain},
      {"TBLJOBINVENTORY", "Fishing Neck", M::LENGTH, R::Fraction, R::Fraction},
      {"TBLJOBINVENTORY", "Weight", M::WEIGHT, R::Plain, R::Plain},

      // The sensor offset is a length like the other offsets beside it.
      {"tblBHAINFO", "Bit to Sensor", M::LENGTH, R::Plain, R::Plain},
      {"tblBHAINFO", "Bit to Bend", M::LENGTH, R::Plain, R::Plain},
      {"tblBHAINFO", "Bit to Gamma", M::LENGTH, R::Plain, R::Plain},
      {"tblBHAINFO", "Bit to Resistivity", M::LENGTH, R::Plain, R::Plain},
      {"tblBHAINFO", "Bit to Porosity", M::LENGTH, R::Plain, R::Plain},
      {"tblBHAINFO", "Length", M::LENGTH, R::Plain, R::Plain},
      {"tblBHAINFO", "Othernum3", M::LENGTH, R::Plain, R::Plain},
      {"tblBHAINFO", "Bit_to_Gyro", M::LENGTH, R::Plain, R::Plain},
      {"tblBHAINFO", "RS_CTR_NB_TO_STAB", M::LENGTH, R::LeadingNumber, R::LeadingNumber},
      {"tblBHAINFO", "RS_Bit_TO_CTR_NB", M::LENGTH, R::LeadingNumber, R::LeadingNumber},
      {"tblBHAINFO", "RS_Stab_to_top", M::LENGTH, R::LeadingNumber, R::LeadingNumber},
      {"tblBHAINFO", "RS_Guage_Length", M::LENGTH, R::LeadingNumber, R::LeadingNumber},
      {"tblBHAINFO", "CP_StabBladeLength", M::LENGTH, R::Fraction, R::LeadingNumber},
      {"tblBHAINFO", "TFA", M::ID_SQUARED, R::Plain, R::Plain},
      {"tblBHAINFO", "OD Frac", M::OD, R::Fraction, R::Fraction},
      {"tblBHAINFO", "Motor Pad OD", M::OD, R::Fraction, R::Fraction},
      {"tblBHAINFO", "RS_STAB_OD", M::OD, R::Fraction, R::Fraction},
      {"tblBHAINFO", "RS_PAD_OD", M::OD, R::Fraction, R::Fraction},
      {"tblBHAINFO", "L_STAB_OD", M::OD, R::Fraction, R::Fraction},
      {"tblBHAINFO", "U_STAB_OD", M::OD, R::Fraction, R::Fraction},
      {"tblBHAINFO", "OtherStr1", M::PRESSURE, R::Fraction, R::Fraction},
      {"tblBHAINFO", "OFFBottom", M::PRESSURE, R::Fraction, R::Fraction},
      {"tblBHAINFO", "Stall_Pressure", M::PRESSURE, R::Fraction, R::Fraction},
      {"tblBHAINFO", "CP_AvgOnBTMSPP", M::PRESSURE, R::Fraction, R::Fraction},
      {"tblBHAINFO", "CP_AvgOFFBTMSPP", M::PRESSURE, R::Fraction, R::Fraction},
  };
  // The list must outlive the call and stay unchanged: run keeps pointers to its elements in the
  // plan, and convertTable and ConvertTextCell still read through them while the UPDATE is
  // running. A list built anew for each call would leave those pointers dangling.
  return fields;
}

}  // namespace kelvane::units
