/*
 * Holds the layout of the job database as compact tables of text and turns it into the SQL that
 * creates or extends that database. On first use the specs are parsed once into a list of Table
 * objects, each with its base columns first, then the upgrade fields, then the metric columns, so
 * a column's position follows from the order of these lists. Lookups by name or position read that
 * shared, unchanging list without regard to letter case. The SQL builders take a Table, Column or
 * View and only return text; nothing here opens or writes a database. JobDatabaseDdl joins them
 * into the full script for a new file, and InstallFieldTypeResolver offers the same column types
 * to the field formatting code.
 */
#include "core/schema/Schema.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/schema/StoredTime.h"

namespace kelvane::schema {
namespace {

using FT = FieldType;

// Column lists are written compactly: "name@type" separated by '|'. Types: T (text of the
// default size) or Tn (text of n characters), M memo, B yes/no, I integer, L long, A long
// numbered by the database, S single, D double, DT date. Names never hold '@' or '|'.
QList<Column> parseColumns(const char* def) {
  // Turns one compact definition into columns in the order written. "Job ID@T|REPORT
  // TIME@T10|LINER1@D" gives a text column of the default size, a text column of 10 characters and
  // a double. An empty definition is not allowed: it splits into one empty part, which has no type
  // and ends in the exception below.
  QList<Column> cols;
  const QStringList parts = QString::fromUtf8(def).split(QLatin1Char('|'));
  for (const QString& part : parts) {
    const int at = part.lastIndexOf(QLatin1Char('@'));
    Column c;
    c.name = part.left(at);
    const QString t = part.mid(at + 1);
    // The codes are compared whole, so "D" and "DT" cannot be confused, and only a text code may
    // carry a number after its letter. Byte and Currency have no code here; a base column of
    // either type would need a new one.
    if (t == QLatin1String("M")) c.type = FT::Memo;
    else if (t == QLatin1String("B")) c.type = FT::YesNo;
    else if (t == QLatin1String("I")) c.type = FT::Integer;
    else if (t == QLatin1String("L")) c.type = FT::Long;
    else if (t == QLatin1String("A")) {
      // The numbering is a property of the column, not a type of its own, so readers of the type
      // see an ordinary Long. ColumnDefinition turns the flag into a primary key.
      c.type = FT::Long;
      c.autoNumber = true;
    } else if (t == QLatin1String("S")) c.type = FT::Single;
    else if (t == QLatin1String("D")) c.type = FT::Double;
    else if (t == QLatin1String("DT")) c.type = FT::Date;
    else if (t.startsWith(QLatin1Char('T'))) {
      c.type = FT::Text;
      // "T255" gives 255 and a bare "T" the default size. Digits that cannot be read give 0, which
      // DeclaredType later replaces with the default size as well.
      c.size = t.size() > 1 ? t.mid(1).toInt() : kDefaultTextSize;
    } else {
      // A mistyped entry stops the first use of the registry instead of producing a table with a
      // column of the wrong type. The exception leaves the static list in Tables() unbuilt, so the
      // next call tries again and throws again.
      throw std::logic_error("bad column type in the schema registry: " + part.toStdString());
    }
    cols << c;
  }
  return cols;
}

// One table as written in the source; buildTables turns it into a Table. Plain character pointers
// suffice because they point at string literals, which live as long as the program.
struct TableSpec {
  const char* name;
  TableKind kind;
  // The column that holds the job's identifier, spelled as that table spells it: "Job ID", "Job no
  // ID", "JOBID", "Jobid", and "JOB  ID" with two spaces in tblserreturnjob. These spellings are
  // part of the file format and must not be tidied. Empty for tables without such a column, which
  // includes tblDefaults and tbljobbhabit although their kind is Job.
  const char* jobKey;
  // Empty when rows may repeat. The names here and in the indexes must match names in the column
  // list, because they go into the index statements as they stand.
  const char* uniqueKey;  // '|'-separated
  const char* indexes;    // ';' between indexes, '|' between columns
  // The position of each name counts: callers may address columns by number through ColumnAt and
  // Table::at, so a base column must not be moved, inserted or removed.
  const char* columns;
};

// The base columns of each table, before the fields the upgrade list and the metric columns
// append. Job tables in the order of the job window's usage; key first.
const TableSpec kTables[] = {
    // ---- Job tables ----
    {"tblJOB", TableKind::Job, "Job ID", "Job ID", "",
     "Job ID@T|Company@T|Location@T|Rig Name@T|Field@T|State/Province@T|County/Parish@T|Country@T|"
     "API JOB #@T|Comment@M|RKB@T|GL or MSL@T|Cost Units@T|Job Status@T|Job Type@T|Township@T|Range@T|"
     "SECTION@T|REPORT TIME@T10|CHARGE TIME@T10|NAME1@T|MODEL1@T|TYPE1@T|LINER1@D|STROKE1@D|EFFIC1@D|"
     "NAME2@T|MODEL2@T|TYPE2@T|LINER2@D|STROKE2@D|EFFIC2@D|UNUSEDSTR1@T255|UNUSEDSTR2@T|UNUSEDSTR3@T|"
     "UNUSEDSTR4@T|UNUSED STR5@T|UNUSED1@D|UNUSED2@D|UNUSED3@D|UNUSED4@D|UNUSED5@D"},
    {"tbljobdate", TableKind::Job, "Job ID", "Job ID|Date", "",
     "Job ID@T|Date@DT|DD1@T|DD2@T|Company Rep@T|Mud Company@T|Current Mud Data@M|General Comment@M|"
     "Mwd1@T|MWD2@T|Tool Pusher@T|Directional Company@T|Inc Inc@D|Azimuth In@D|Inc Out@D|Azimuth Out@D|"
     "Daily Cost@D"},
    {"tbljobdateitems", TableKind::Job, "JOB ID", "", "JOB ID|DATE|START TIME;JOB ID|BHA#",
     "JOB ID@T|DATE@DT|START TIME@T10|END TIME@T10|Code@T|Start Depth@D|End Depth@D|Delta Depth@D|"
     "Delta Time@D|ROP@D|BHA#@L|Comment@M|WOB@T|RPM@D|TFO@T|Surface Torque@D|PICK UP WT@D|"
     "SLACK OFF WT@D|RAB WT@D|FLOWRATE@D|SPM@D|Analine Pt@D|Mud Wt@D|Plastic Viscosity@D|Yield Point@D|"
     "Viscosity@D|Sand@D|Solid@D|Fluid Loss@D|OilPercent@D|Clorides@D|PH@D|GAS@D|Mud Type@T|"
     "Mud Additive Comment@T255|Bottom Hole Temperature@D|Flow Temperature@D|Inc@D|Azimuth@D|DLS@D"},
    {"tblBHAINFO", TableKind::Job, "Job no ID", "Job no ID|BHA #", "",
     "Job no ID@T|BHA #@L|BHA TYPE@T|General Description@M|Performance Expanation@M|INC IN@D|INC OUT@D|"
     "Type Bit@T|Bearing Style@T|IADC Code@T|MANUFACTURER@T|Inner@T10|Outer@T10|Dull Char@T10|"
     "Other Dull  Char@T10|Location@T10|Bearing/Seals@T10|Gage@T10|Reason Pulled@T|NumJets@I|"
     "Jet1@D|Jet2@D|Jet3@D|Jet4@D|Jet5@D|Jet6@D|Jet7@D|Jet8@D|Jet9@D|Jet10@D|TFA@D|"
     "Bit to Sensor@D|Bit to Gamma@D|Bit to Resistivity@D|Bit to Porosity@D|Bit to Bend@D|"
     "Motor Description@T|Motor MFG@T|Motor Model@T|Motor Stator@T|Motor Bend@T|Motor Pad OD@T|"
     "OD Frac@T|Length@D|Othernum1@D|Othernum2@D|Othernum3@D|Othernum4@D|Othernum5@D|Otherstr1@T"},
    {"tblBHAitems", TableKind::Job, "Job no ID", "", "Job no ID|BHA #|Item No",
     "Job no ID@T|BHA #@L|Item No@L|Cost Group@T|Tool Type@T|Serial Number@T|Description@T255|"
     "ODFrac@T|IDFrac@T|Stab ODFrace@T|OD@D|ID@D|Stab OD@D|Length@D|Fishing Neck@D|"
     "Stab Center Point@D|Weight@D|Dry Weight@D|Top Connection@T|Pin TOP@B|Bottom Connection@T|"
     "Pin Bottom@B"},
    {"tblbhahydinputs", TableKind::Job, "JOB ID", "JOB ID|BHA #", "",
     "JOB ID@T|BHA #@L|Flowrate@D|PRESSURE@D|Depth@D|HOLEDIAM@D|Mud Weight@D|PV@D|YP@D|MOTORDROP@D|"
     "MWDDROP@D|OTHERDROP@D|TFA@D|SURFACETYPE@T"},
    {"tblBHAMWDRuns", TableKind::Job, "Job no ID", "Job no ID|BHA#|MWDRun#", "",
     "Job no ID@T|BHA#@L|MWDRun#@L|DepthIn@D|DepthOut@D|Delta Depth@D|Delta Time Hrs@D|CircHrs@D|"
     "Lost Time (Hours)@D|FLOWRATE@D|Mud Wt@D|Mud Type@T|Plastic Viscosity@D|Sand@D|Solid@D|"
     "Mud Additive Comment@T255|Bottom Hole Temperature@D|BITPressureDrop@D|MWDPressureDrop@D|"
     "MainOrifce@T|PoppetTip@T|PulseSize@T|Type Bit@T|TypeEmitter@T|TypeSensor@T|Manufacturer@T|"
     "Motor Description@T|Motor Model@T|Remote Terminal@T|ElectronicsSerNo@T|Gamma Serial No@T|"
     "Pulser Serial No@T|Power Supply Serial No@T|UBHO Serial No@T|Sensor_Serial_No@T|"
     "ResistivitySerno@T|PosositySerNumber@T|PressureSerNumber@T|Battery Serial No1@T|"
     "Battery Serial No2@T|Battery1 AmpHrs@D|Battery2 AmpHrs@D|Battery1 Load Volts@D|"
     "Battery2 Load Volts@D|Battery1 Unload Volts@D|Battery2 Unload Volts@D|Failure Mode@T|"
     "ItemFailed@T|Location Failed@T|HowitFailed@M|SolutionsTried@M|OperatorComments@M|"
     "ShipEvalutation@M|RepairAction@M|Comment@M"},
    {"tbljobunits", TableKind::Job, "JOB ID", "", "JOB ID|Measurement",
     "JOB ID@T|Measurement@T|Unit@T|Conversion@T|Unit Label@T"},
    {"TblJobCost", TableKind::Job, "JOB ID", "", "JOB ID|Date",
     "JOB ID@T|GROUP@T|ITEM IDENTIFIER@T|IDENTIFIER DESCRIPTION@T255|CHARGE METHOD@T|UNITS@D|"
     "CHARGE TO APPLY@D|MAXIMUM CHARGE@D|Minimum Charge@D|PRICE@D|Date@DT|Memo@M|Auto Update@B"},
    {"TBLJOBINVENTORY", TableKind::Job, "JOBID", "JOBID|Tool Group|Serial Number", "",
     "JOBID@T|JOB NO@T|Tool Group@T|Tool Type@T|Serial Number@T|ON SITE@B|Manufacturer@T|"
     "Description@T255|ODFrac@T|IDFrac@T|Length@D|Top Connection@T|Pin TOP@B|Bottom Connection@T|"
     "Pin Bottom@B|Weight@D|Fishing Neck@D|Stab ODFrace@T|Comment@M|OD@D|ID@D|Stab OD@D|"
     "Stab Center Point@D|Stabilzer Type@T|Maximum Torque@D|EI@D|Material@T|Size Category@T"},
    {"tblJobCasing", TableKind::Job, "JOB ID", "", "JOB ID",
     "JOB ID@T|Size@T|OD@D|ID@D|Weight@D|Top Depth@D|Set Depth@D"},
    {"tblReturned", TableKind::Job, "Job ID", "Job ID|RETURN #", "",
     "Job ID@T|RETURN #@T5|Date Returned@DT|Comments@M|Contact:@T|Sender's name:@T|"
     "Shipped to Address1@T|Shipped to City@T|Shipped to State@T|ShippedtoCountry@T|"
     "ShippedFromAddress1@T|ShippedFromCity@T|ShippedFromState@T|ShippedFromName@T|"
     "Shipped to Name@T|ShippedFromCountry@T"},
    {"tblserreturnjob", TableKind::Job, "JOB  ID", "", "JOB  ID|RETURN #",
     "JOB  ID@T|RETURN #@T5|TOOL GROUP@T|SERIAL #@T|Date Returned@DT"},
    {"tblsershipjob", TableKind::Job, "JOB ID", "", "JOB ID", "JOB ID@T|TOOL GROUP@T|SERIAL #@T|RECEIVED #@T"},
    {"tblshiporder", TableKind::Job, "JOB ID", "", "JOB ID", "JOB ID@T|Shipping Number@T"},
    {"tbljobsurvinfo", TableKind::Job, "Jobid", "", "Jobid|curveno",
     "Jobid@T|curveno@I|Wellpath_name@T|JobNo@T|FEET/METERS@I|tie_in_TVD@D|tie_in_ns@D|tie_in_ew@D|"
     "Northing@D|Easting@D|Surveytype@T|AutocadColor@L|VSP@D|Elevation@D"},
    {"tbljobsurveys", TableKind::Job, "Jobid", "", "Jobid|curveno",
     "Jobid@T|curveno@I|MD@D|INC@D|AZimuth@D|Type@I|COmment@T255"},
    {"tbljobtargets", TableKind::Job, "Jobid", "", "Jobid",
     "Jobid@T|TargetNo@I|Name@T|TargetType@T|Shape@T|TVD@D|NS@D|EW@D|circle_diameter@D|Side_a@D|"
     "Side_b@D|inc@D|azm@D"},
    {"tbljobdata", TableKind::Job, "JOBID", "JOBID", "", "JOBID@T|KELLYHEIGHT@D|BITTOSENSOR@D|BHALENGTH@D"},
    {"tbljobpipetally", TableKind::Job, "JOBID", "", "JOBID|pipecnt", "JOBID@T|pipecnt@L|Length@D|MD@D|pipeflag@I"},
    {"tblDefaults", TableKind::Job, "", "", "", "ID@L|Default Name@T|Default Value@T255"},
    {"tbljobbhabit", TableKind::Job, "", "", "", "TFA@D"},

    // ---- Lookup tables ----
    {"tbkactivitycode", TableKind::Lookup, "", "", "", "ID@A|Activity Code@T"},
    {"tbkcostgroup", TableKind::Lookup, "", "", "", "COST GROUP@T"},
    {"TBKCHARGEBY", TableKind::Lookup, "", "", "", "Charge Method@T"},
    {"tbkjobtype", TableKind::Lookup, "", "", "", "Job Type@T"},
    {"tbkJOBActive", TableKind::Lookup, "", "", "", "Job Status@T"},
    {"TBKBITTYPE", TableKind::Lookup, "", "", "", "Bit Type@T"},
    {"tbktblreasonpooh", TableKind::Lookup, "", "", "", "Reason Pulled@T"},
    {"TBKBITBEARING", TableKind::Lookup, "", "", "", "Bearing Type@T"},
    {"TBKBITLOCATION", TableKind::Lookup, "", "", "", "LOCATION CODE@T10|LOCATION DESCRIPTION@T"},
    {"TBKBITBEARINGSEALS", TableKind::Lookup, "", "", "", "BEARING CODE@T10|BEARING DESCRIPTION@T|BEARING TYPE@T"},
    {"tbkBHATYPE", TableKind::Lookup, "", "", "", "BHA Type@T"},
    {"tbkconn", TableKind::Lookup, "", "", "", "Connection@T|Equivalent Connection@T"},
    {"TBKGROUPMFGLOOKUP", TableKind::Lookup, "", "", "", "MFG ID@A|TOOL GROUP@T|MFG@T"},
    {"TBKTBLTOOLGROUPS", TableKind::Lookup, "", "", "",
     "Tool Group@T|Type@T|Filename1@T255|Filename2@T255|X1offset@D|X2offset@D|Filename1-90@T255|"
     "Filename2-90@T255|y1offset-90@D|y2offset-90@D"},
    {"tbkcategorysizes", TableKind::Lookup, "", "", "", "nominal size@T|ftormeters@B"},
    {"TBKMEASUREMENTUNITS", TableKind::Lookup, "", "", "",
     "ID@A|Measurement@T|Unit@T|Conversion@T|Unit Description@T|System@T"},
    {"tbkShipping", TableKind::Lookup, "", "", "",
     "ID@A|Name@T|Address1@T|Address2@T|Address3@T|City@T|State@T|Country@T|Zip_Code@T20|Phone@T30|"
     "Contactname@T"},

    // ---- Pipe catalogues (metric companion columns follow) ----
    {"tbkCasing", TableKind::Catalogue, "", "", "", "Size@T|Weight@D|ID@D|OD@D|ID1@D"},
    {"tbkCollars", TableKind::Catalogue, "", "", "", "Collar_OD@D|Collar_ID@D|Wall Size@D|Weight@D"},
    {"tbkDrillPipe", TableKind::Catalogue, "", "", "",
     "Size@T|Grade@T|Nominal Weight@D|Actual Weight@D|TJ OD@D|Pipe ID@D|Min OD@D|Drift@D"},
    {"tbkHWDP", TableKind::Catalogue, "", "", "",
     "Size@T|Grade@T|Nominal Weight@D|Actual Weight@D|TJ OD@D|Pipe ID@D|Min OD@D|Drift@D"},
};

// The fields that older databases may lack, in the order the upgrade adds them.
// clang-format off
#define U(t, f, ty, sz) UpgradeField{QStringLiteral(t), QStringLiteral(f), FT::ty, sz}
// clang-format on
const QList<UpgradeField>& upgradeList() {
  // Within one table the order here is the column order after the base columns. A new field
  // therefore goes after the table's last entry, since an older file can only gain it at its end;
  // putting it earlier would give new and upgraded files different positions. The order between
  // different tables has no effect. Table names appear in several letter cases and two fields are
  // listed twice (CP_BottomStabType and CP_MaxSurfRPM), which buildTables allows for.
  static const QList<UpgradeField> list = {
      U("TBLJOB", "Contractno", Text, 0),
      U("TBLJOB", "Customerno", Text, 0),
      U("TBLBHAINFO", "HOLESIZE", Text, 0),
      U("TBLJOB", "KellyLength", Single, 0),
      U("TBLJOB", "BHALength", Single, 0),
      U("TBLJOB", "StartLength", Single, 0),
      U("TBLJOB", "BittoSensor", Single, 0),
      U("tblJOB", "WorkOrder", Text, 0),
      U("TBLJOB", "Logoname", Text, 255),
      U("TBLJOB", "TorvishFile", Text, 255),
      U("TBLJOB", "DDCompany", Text, 25),
      U("TBLJOB", "DDADDR", Memo, 0),
      U("TBLJOB", "OILADDR", Memo, 0),
      U("TBLJOB", "SURVCURVE", Integer, 0),
      U("TBLJOB", "TypeImport", Integer, 0),
      U("TBLJOB", "CP_Version", Text, 25),
      U("TBLJOB", "CP_TypeRig", Text, 25),
      U("TBLJOB", "CA_QTR", Text, 10),
      U("TBLJOB", "CA_Unit", Text, 10),
      U("TBLJOB", "CA_BLK", Text, 10),
      U("TBLJOB", "CA_PQ", Text, 10),
      U("TBLJOB", "CA_LQ", Text, 10),
      U("TBLJOB", "CA_MAP", Text, 10),
      U("TBLJOB", "CA_Surface", Text, 10),
      U("TBLJOB", "CA_LE", Text, 10),
      U("TBLJOB", "CA_LSD", Text, 10),
      U("TBLJOB", "CA_MER", Text, 10),
      U("TBLJOB", "CA_ESC", Text, 10),
      U("TBLJOB", "CA_ESCNTS", Text, 10),
      U("TBLJOB", "CA_TYPE", Integer, 0),
      U("TBLBHAINFO", "Bit_to_Gyro", Single, 0),
      U("TBLJOBDATA", "StartDepth", Single, 0),
      U("TBLJOBDATE", "Quarter", Text, 12),
      U("TBLJOBDATE", "DD_Trainee", Text, 25),
      U("TBLJOBDATE", "MWD_Trainee", Text, 25),
      U("TBLjobcasing", "Run_AFTER_BHA_no", Integer, 0),
      U("TBLBHAINFO", "Stall_Pressure", Single, 0),
      U("TBLBHAINFO", "CasingOD", Text, 15),
      U("TBLBHAINFO", "ShoeDepth", Single, 0),
      U("TBLBHAINFO", "HangerDepth", Single, 0),
      U("TBLBHAINFO", "OffBottom", Single, 0),
      U("TBLBHAINFO", "RunNo", Text, 5),
      U("TBLBHAINFO", "Motor_Stages", Single, 0),
      U("TBLBHAINFO", "BitComment", Text, 100),
      U("TBLBHAINFO", "BURActual", Single, 0),
      U("TBLBHAINFO", "BURProp", Single, 0),
      U("TBLBHAINFO", "Motor_Failure", Integer, 0),
      U("TBLBHAINFO", "Stall_Number", Integer, 0),
      U("TBLBHAINFO", "Stall_Duration", Text, 25),
      U("TBLBHAINFO", "BHA_Performance", Memo, 0),
      U("TBLBHAINFO", "MoreComment", Memo, 0),
      U("TBLBHAINFO", "MoreReason", Memo, 0),
      U("TBLBHAINFO", "Extended", Integer, 0),
      U("TBLBHAINFO", "Formation", Text, 25),
      U("TBLBHAINFO", "U_Stab_OD", Text, 10),
      U("TBLBHAINFO", "L_Stab_OD", Text, 10),
      U("TBLBHAINFO", "Stat_Rotor_Clear", Text, 10),
      U("TBLBHAINFO", "BentSub", Single, 0),
      U("TBLBHAINFO", "Rotary_Failure", Integer, 0),
      U("TBLBHAINFO", "Motor_Used", Integer, 0),
      U("TBLBHAINFO", "RS_Op_Style", Text, 10),
      U("TBLBHAINFO", "RS_FirmWare_Version", Text, 20),
      U("TBLBHAINFO", "RS_MaxDLS", Text, 10),
      U("TBLBHAINFO", "RS_Stab_OD", Text, 10),
      U("TBLBHAINFO", "RS_Bit_to_Ctr_NB", Text, 10),
      U("TBLBHAINFO", "RS_Ctr_NB_to_Stab", Text, 10),
      U("TBLBHAINFO", "RS_Blade_Type", Text, 10),
      U("TBLBHAINFO", "RS_Blade_Style", Text, 10),
      U("TBLBHAINFO", "RS_Stab_to_Top", Text, 10),
      U("TBLBHAINFO", "RS_Batt_Usage", Text, 10),
      U("TBLBHAINFO", "RS_Guage_Length", Text, 10),
      U("TBLBHAINFO", "RS_Blade_Collapse", Text, 10),
      U("TBLBHAINFO", "RS_Wake_Up_RPM_Drill", Text, 10),
      U("TBLBHAINFO", "RS_Blade_count", Text, 10),
      U("TBLBHAINFO", "RS_HardFacing", Text, 10),
      U("TBLBHAINFO", "RS_Performance", Memo, 0),
      U("TBLBHAINFO", "RS_Description", Text, 50),
      U("TBLBHAINFO", "RS_MFG", Text, 25),
      U("TBLBHAINFO", "RS_Serial_Number", Text, 25),
      U("TBLBHAINFO", "RS_Pad_OD", Text, 10),
      U("TBLBHAINFO", "Ravlen_TD", Memo, 0),
      U("TBLBHAINFO", "CP_MotorElastomer", Text, 25),
      U("TBLBHAINFO", "CP_MotorBendType", Text, 25),
      U("TBLBHAINFO", "CP_Clearance_Range", Text, 25),
      U("TBLBHAINFO", "CP_MWDVendor", Text, 25),
      U("TBLBHAINFO", "CP_MWDRuns", Integer, 0),
      U("TBLBHAINFO", "CP_Inspected", Integer, 0),
      U("TBLBHAINFO", "CP_Inspector_Company", Text, 25),
      U("TBLBHAINFO", "CP_BHAOBJECTIVE", Memo, 0),
      U("TBLBHAINFO", "CP_Even_Wall", Text, 1),
      U("TBLBHAINFO", "CP_BottomStabType", Text, 20),
      U("TBLBHAINFO", "CP_StabBladeLength", Text, 15),
      U("TBLBHAINFO", "CP_TopBladeType", Text, 20),
      U("TBLBHAINFO", "CP_InterferenceFit", Text, 15),
      U("TBLBHAINFO", "CP_InterferenceTolerance", Text, 15),
      U("TBLBHAINFO", "CP_BottomStabType", Text, 20),
      U("TBLBHAINFO", "CP_AvgOnBtmSPP", Text, 15),
      U("TBLBHAINFO", "CP_AvgOffBtmSPP", Text, 15),
      U("TBLBHAINFO", "CP_BotBladeType", Text, 20),
      U("TBLBHAINFO", "CP_TopStabType", Text, 20),
      U("TBLBHAINFO", "CP_TopBladeLength", Text, 15),
      U("TBLBHAINFO", "QV_MagtoGravity", Single, 0),
      U("TBLBHAINFO", "Prop_StartDepth", Single, 0),
      U("TBLBHAHYDINPUTS", "Model", Text, 15),
      U("TBLBHAHydinputs", "CP_MaxSurfRPM", Single, 0),
      U("tblbhahydinputs", "CP_MaxDLRotating", Single, 0),
      U("tblbhahydinputs", "CP_MaxDLSliding", Single, 0),
      U("tblbhahydinputs", "CP_MaxDiffPress", Single, 0),
      U("tblbhahydinputs", "CP_MaxFlowRate", Single, 0),
      U("tblbhahydinputs", "CP_MaxTorque", Single, 0),
      U("tblbhahydinputs", "CP_MaxSurfRPM", Single, 0),
      U("tblbhahydinputs", "CP_KickPadYN", Text, 1),
      U("tblbhahydinputs", "CP_KickPadType", Text, 20),
      U("tblbhahydinputs", "CP_KickPadLength", Single, 0),
      U("tblbhahydinputs", "CP_KickPadGuage", Text, 12),
      U("tblbhahydinputs", "CP_KickPadWidth", Single, 0),
      U("tblbhahydinputs", "CP_BittoKickPad", Single, 0),
      U("tblbhahydinputs", "CP_FloatinMotor", Text, 1),
      U("tblbhahydinputs", "CP_RotorJetYN", Text, 1),
      U("tblbhahydinputs", "CP_RotorCatcher", Text, 1),
      U("tblbhahydinputs", "CP_RotorCoating", Text, 20),
      U("tblbhahydinputs", "CP_Formation", Text, 50),
      U("tblbhahydinputs", "CP_KickPadHeight", Single, 0),
      U("tblbhahydinputs", "QV_BittoDNSC", Single, 0),
      U("tblbhahydinputs", "QV_RotorJet", Single, 0),
      U("TBLBHAITEMS", "WetWt", Double, 0),
      U("TBLBHAITEMS", "PerFT", Single, 0),
      U("TBLBHAITEMS", "MFG", Text, 25),
      U("TBLJOBDATEITEMS", "MWD#", Integer, 0),
      U("TBLJOBDATEITEMS", "BIT#", Integer, 0),
      U("TBLJOBDATEITEMS", "CP_SPPOFF", Single, 0),
      U("TBLJOBDATEITEMS", "CP_SURVMD", Single, 0),
      U("TBLJOBDATEITEMS", "CP_DLSMot", Single, 0),
      U("TBLJOBDATEITEMS", "CP_DLSOut", Single, 0),
      U("TBLJOBDATEITEMS", "CP_Formation", Text, 25),
      U("TBLJOBDATEITEMS", "CP_DeltaMax", Single, 0),
      U("TBLJOBDATEITEMS", "CP_DeltaPress", Single, 0),
      U("TBLJOBDATEITEMS", "BR", Single, 0),
      U("TBLJOBDATEITEMS", "WR", Single, 0),
      U("TBLJOBDATEITEMS", "TFA", Single, 0),
      U("TBLBHAMWDRUNS", "Program Mode", Text, 25),
      U("TBLBHAMWDRUNS", "TotalDrilled", Single, 0),
      U("TBLBHAMWDRUNS", "BelowRotary", Single, 0),
      // The MWD run sheet's times in and out, failure flag and bit jets.
      U("TBLBHAMWDRUNS", "DateIn", Date, 0),
      U("TBLBHAMWDRUNS", "TimeIn", Text, 10),
      U("TBLBHAMWDRUNS", "DateOut", Date, 0),
      U("TBLBHAMWDRUNS", "TimeOut", Text, 10),
      U("TBLBHAMWDRUNS", "Failure", YesNo, 0),
      U("TBLBHAMWDRUNS", "NUMJETS", Integer, 0),
      U("TBLBHAMWDRUNS", "JET1", Single, 0),
      U("TBLBHAMWDRUNS", "JET2", Single, 0),
      U("TBLBHAMWDRUNS", "JET3", Single, 0),
      U("TBLBHAMWDRUNS", "JET4", Single, 0),
      U("TBLBHAMWDRUNS", "JET5", Single, 0),
      U("TBLBHAMWDRUNS", "JET6", Single, 0),
      U("TBLBHAMWDRUNS", "JET7", Single, 0),
      U("TBLBHAMWDRUNS", "JET8", Single, 0),
      U("TBLBHAMWDRUNS", "JET9", Single, 0),
      U("TBLBHAMWDRUNS", "JET10", Single, 0),
      U("TBLBHAMWDRUNS", "TFA", Single, 0),
      // The BHA's expected drilling hours, which shared Othernum4 with the motor's rotor jet:
      // Othernum4 keeps the rotor jet, and the hours start as what the field showed.
      UpgradeField{QStringLiteral("TBLBHAINFO"), QStringLiteral("Prop_HoursDrilling"), FT::Single, 0,
                   QStringLiteral("Othernum4")},
  };
  return list;
}
#undef U

// The columns that buildTables puts last on the four pipe catalogues. Each is named after a base
// column with "2" added, but not every base column has one: Grade has none, nor have the Size of
// the two drill pipe tables and ID1 of tbkCasing.
const QList<MetricColumn>& metricColumns() {
  static const QList<MetricColumn> list = [] {
    QList<MetricColumn> l;
    // Lists one table's columns in the order they are appended. A name may stand only once per
    // table, because buildTables does not look for repeats among metric columns and a repeated
    // column would make CREATE TABLE fail.
    auto add = [&l](const char* table, std::initializer_list<const char*> cols) {
      for (const char* c : cols) l << MetricColumn{QString::fromLatin1(table), QString::fromLatin1(c)};
    };
    add("tbkCasing", {"Size2", "Weight2", "ID2", "OD2"});
    // The order differs from the base columns, where Collar_OD comes before Collar_ID. After the
    // four base columns these take positions 4 to 7, so Collar_ID2 is at 4 and Collar_OD2 at 5;
    // sorting them to match would move data read by position.
    add("tbkCollars", {"Collar_ID2", "Collar_OD2", "Weight2", "Wall Size2"});
    add("tbkDrillPipe", {"Nominal Weight2", "Actual Weight2", "TJ OD2", "Pipe ID2", "Min OD2", "Drift2"});
    add("tbkHWDP", {"Nominal Weight2", "Actual Weight2", "TJ OD2", "Pipe ID2", "Min OD2", "Drift2"});
    return l;
  }();
  return list;
}

// Splitting an empty string yields a list with one empty entry, not an empty list. Without the
// test a table with no unique key would seem to have one, and CreateIndexSql would write an index
// on a column with no name.
QStringList splitList(const char* text, QChar sep) {
  const QString s = QString::fromUtf8(text);
  return s.isEmpty() ? QStringList() : s.split(sep);
}

// Builds the whole registry from the three lists. The three groups of columns must be added in
// this order, because it fixes the column positions of a new database.
QList<Table> buildTables() {
  QList<Table> tables;
  for (const TableSpec& def : kTables) {
    Table t;
    t.name = QString::fromUtf8(def.name);
    t.kind = def.kind;
    t.jobKey = QString::fromUtf8(def.jobKey);
    t.uniqueKey = splitList(def.uniqueKey, QLatin1Char('|'));
    // Two levels are split here: "JOB ID|DATE|START TIME;JOB ID|BHA#" becomes two indexes, the
    // first on three columns and the second on two.
    for (const QString& index : splitList(def.indexes, QLatin1Char(';'))) t.indexes << index.split(QLatin1Char('|'));
    t.columns = parseColumns(def.columns);
    // A field already present is passed over, so a repeated entry keeps its first position. In
    // tblbhahydinputs the 14 base columns fill positions 0 to 13, Model takes 14 and CP_MaxSurfRPM
    // 15; the second CP_MaxSurfRPM, after CP_MaxTorque at 20, adds nothing, and CP_KickPadYN
    // follows at 21.
    for (const UpgradeField& f : upgradeList())
      if (f.table.compare(t.name, Qt::CaseInsensitive) == 0 && !t.has(f.field)) t.columns << ColumnOf(f);
    // Metric columns are Single whatever their base column is, so Size2 of tbkCasing is a number
    // although Size is text. They come after the upgrade fields: a field added to the upgrade list
    // for a catalogue would shift every metric column of that table by one.
    for (const MetricColumn& m : metricColumns())
      if (m.table.compare(t.name, Qt::CaseInsensitive) == 0) t.columns << Column{m.column, FT::Single, 0};
    tables << t;
  }
  return tables;
}

}  // namespace

// Gives the first match counting from 0, or -1 for an unknown name. Case is ignored because the
// same column is spelled differently across the lists and the callers need not know the stored
// spelling.
int Table::indexOf(const QString& column) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The pointer leads into this table's own column list, so it must not be kept longer than the
// table or across a change to its columns. For tables from Tables() that is the life of the
// program.
const Column* Table::find(const QString& column) const {
  const int i = indexOf(column);
  return i < 0 ? nullptr : &columns[i];
}

// The strict counterpart of ColumnAt: a position outside the list is a programming error here and
// throws, with the position and table in the message, where ColumnAt gives an empty name.
const Column& Table::at(int position) const {
  if (position < 0 || position >= columns.size())
    throw std::out_of_range("no column at position " + std::to_string(position) + " of " + name.toStdString());
  return columns[position];
}

QStringList Table::columnNames() const {
  QStringList names;
  for (const Column& c : columns) names << c.name;
  return names;
}

// Built on the first call and never changed afterwards, so pointers and references into it stay
// valid. C++ makes the initialisation of a local static safe when several threads arrive at once.
const QList<Table>& Tables() {
  static const QList<Table> tables = buildTables();
  return tables;
}

const Table* FindTable(const QString& name) {
  // The index is made once from Tables(), with upper-case names as keys; the search name is raised
  // in the same way, so "TBLJOB" and "tblJOB" meet. Both sides must use the same conversion or
  // names would be missed.
  static const QHash<QString, int> byName = [] {
    QHash<QString, int> h;
    for (int i = 0; i < Tables().size(); ++i) h.insert(Tables()[i].name.toUpper(), i);
    return h;
  }();
  const auto it = byName.constFind(name.toUpper());
  // Null means the name is not in the registry. That includes the temporary tables and the views,
  // which are kept in lists of their own.
  return it == byName.constEnd() ? nullptr : &Tables()[*it];
}

// For callers that cannot go on without the table: it throws where FindTable returns null. A
// temporary table such as QJOB also throws, since it has no registered columns.
const Table& GetTable(const QString& name) {
  const Table* t = FindTable(name);
  if (!t) throw std::invalid_argument("\"" + name.toStdString() + "\" is not a table of the job database");
  return *t;
}

// An empty result has two meanings, an unknown table or a known one without a job column, such as
// a lookup table. A caller that builds a WHERE clause from it has to test for empty first.
QString JobKey(const QString& table) {
  const Table* t = FindTable(table);
  return t ? t->jobKey : QString();
}

// Turns a position into a name without throwing; an unknown table, a negative position and one
// past the end all give an empty string. ColumnAt("tbljobdata", 4) is "StartDepth", the upgrade
// field that follows the four base columns.
QString ColumnAt(const QString& table, int position) {
  const Table* t = FindTable(table);
  if (!t || position < 0 || position >= t->columns.size()) return QString();
  return t->columns[position].name;
}

int ColumnIndex(const QString& table, const QString& column) {
  const Table* t = FindTable(table);
  return t ? t->indexOf(column) : -1;
}

// A subset of the tables of kind Job, and each one listed has a job key. Not included are
// tblsershipjob, tblshiporder, tbljobtargets, tbljobdata, tbljobpipetally, tblDefaults and
// tbljobbhabit, so a new job table has to be added here by hand if it belongs.
const QStringList& TravellingJobTables() {
  static const QStringList list = {
      QStringLiteral("tblBHAMWDRuns"), QStringLiteral("tbljobunits"),     QStringLiteral("tblJOB"),
      QStringLiteral("tbljobdate"),    QStringLiteral("tbljobdateitems"), QStringLiteral("tblBHAINFO"),
      QStringLiteral("tblBHAitems"),   QStringLiteral("TblJobCost"),      QStringLiteral("TBLJOBINVENTORY"),
      QStringLiteral("tblReturned"),   QStringLiteral("tblserreturnjob"), QStringLiteral("tblbhahydinputs"),
      QStringLiteral("tblJobCasing"),  QStringLiteral("tbljobsurvinfo"),  QStringLiteral("tbljobsurveys"),
  };
  return list;
}

// Names only: these tables have no column list in the registry, so FindTable does not know them
// and the type resolver has no answer for their columns.
const QStringList& TemporaryTables() {
  static const QStringList list = {
      QStringLiteral("QDAYSUMMARY"),
      QStringLiteral("QGENSUMMARY"),
      QStringLiteral("QABOVESUMMARY"),
      QStringLiteral("QTD"),
      QStringLiteral("QSR"),
      QStringLiteral("QSURVIN"),
      QStringLiteral("QSURVOUT"),
      QStringLiteral("QTCirc"),
      QStringLiteral("tQBHASUMMARY"),
      QStringLiteral("QBHASUMMARY"),
      QStringLiteral("QDAILYSUMMARY"),
      QStringLiteral("QDAILYCOST"),
      QStringLiteral("QTOTALDAYSUMMARY"),
      QStringLiteral("BHAS"),
      QStringLiteral("QJOB"),
      QStringLiteral("QBHAINFO"),
      QStringLiteral("QDAYITEMS"),
      QStringLiteral("QDAYITEMS2"),
      QStringLiteral("QJOINJOBDAYITEMS"),
      QStringLiteral("BCNT"),
      QStringLiteral("BTABLE"),
      QStringLiteral("DAYBHASUMMARY"),
      QStringLiteral("BHAMOTORLIST"),
      QStringLiteral("QSLIDEREPORT"),
      QStringLiteral("MWDUsage"),
      QStringLiteral("EditableCross"),
      QStringLiteral("tblPersonnel"),
  };
  return list;
}

bool IsTemporaryTable(const QString& name) { return TemporaryTables().contains(name, Qt::CaseInsensitive); }

// The order matters to a reader of the script: SUMDEPTH1 and SUMTIME1 select from qdaysum0, which
// stands before them. A row coded "DRILLING" is shown as "Drilling" if the list spells it so, and
// a code missing from the list keeps its own text. For one BHA with drilling rows of 100 and 50
// and a sliding row of 30, SUMDEPTH1 gives 150 and 30; rows with other codes add nothing to either
// sum.
const QList<View>& Views() {
  // qdaysum0 names each activity row's code as the activity-code list spells it; the two
  // cross-tabulations sum depth and time of drilling and sliding per BHA (an empty cell
  // where a BHA has no such rows). They read the summary table the reports rebuild.
  static const QList<View> views = {
      {QStringLiteral("qdaysum0"),
       // One spelling per row even when the list holds a code twice (in two letter cases), so
       // that no row is counted twice.
       QStringLiteral("SELECT q.*, COALESCE(a.[Activity Code], q.[Code]) AS [ACTIVITY code] FROM [QDAYSUMMARY] q "
                      "LEFT JOIN (SELECT MIN([Activity Code]) AS [Activity Code] FROM [tbkactivitycode] "
                      "GROUP BY [Activity Code] COLLATE NOCASE) a ON a.[Activity Code] = q.[Code] COLLATE NOCASE")},
      {QStringLiteral("SUMDEPTH1"),
       QStringLiteral(
           "SELECT [BHA#], "
           "SUM(CASE WHEN [ACTIVITY code] = 'Drilling' COLLATE NOCASE THEN [Delta Depth] END) AS [Drilling], "
           "SUM(CASE WHEN [ACTIVITY code] = 'Sliding' COLLATE NOCASE THEN [Delta Depth] END) AS [Sliding] "
           "FROM [qdaysum0] GROUP BY [BHA#]")},
      {QStringLiteral("SUMTIME1"),
       QStringLiteral("SELECT [BHA#], "
                      "SUM(CASE WHEN [ACTIVITY code] = 'Drilling' COLLATE NOCASE THEN [Delta Time] END) AS [Drilling], "
                      "SUM(CASE WHEN [ACTIVITY code] = 'Sliding' COLLATE NOCASE THEN [Delta Time] END) AS [Sliding] "
                      "FROM [qdaysum0] GROUP BY [BHA#]")},
      {QStringLiteral("qTBKDRILLPIPE"), QStringLiteral("SELECT * FROM [tbkDrillPipe]")},
      {QStringLiteral("qtbkHWDP"), QStringLiteral("SELECT * FROM [tbkHWDP]")},
  };
  return views;
}

// Lets the views be queried before any report has made the summary table: they then return no rows
// instead of failing on a missing table. A column that a view over this table starts to name must
// be added to the statement too.
const QList<ViewBaseTable>& ViewBaseTables() {
  // The columns qdaysum0 and the cross-tabulations over it name.
  static const QList<ViewBaseTable> tables = {
      {QStringLiteral("QDAYSUMMARY"),
       QStringLiteral("CREATE TABLE IF NOT EXISTS [QDAYSUMMARY] ([BHA#] INTEGER, [Code] TEXT COLLATE NOCASE, "
                      "[Delta Depth] REAL, [Delta Time] REAL)")},
  };
  return tables;
}

// True for registered tables, temporary tables and the tables the views rest on; views themselves
// are not counted. QDAYSUMMARY is already found among the temporary tables, and the last test
// covers a base table that is in neither of the other lists.
bool IsProgramTable(const QString& name) {
  if (FindTable(name) || IsTemporaryTable(name)) return true;
  return std::any_of(ViewBaseTables().cbegin(), ViewBaseTables().cend(),
                     [&name](const ViewBaseTable& t) { return t.name.compare(name, Qt::CaseInsensitive) == 0; });
}

const View* FindView(const QString& name) {
  for (const View& v : Views())
    if (v.name.compare(name, Qt::CaseInsensitive) == 0) return &v;
  return nullptr;
}

// Each type has its own declared name, so the distinction between, say, Single and Double stays
// readable in the file. SQLite uses the name only to choose an affinity: SMALLINT and INTEGER
// store integers, REAL and DOUBLE floating point, VARCHAR and LONGTEXT text, while BIT, CURRENCY
// and DATE are numeric, which leaves a date written as text unchanged.
QString DeclaredType(const Column& column) {
  switch (column.type) {
    case FT::YesNo: return QStringLiteral("BIT");
    case FT::Byte: return QStringLiteral("TINYINT");
    case FT::Integer: return QStringLiteral("SMALLINT");
    case FT::Long: return QStringLiteral("INTEGER");
    case FT::Currency: return QStringLiteral("CURRENCY");
    case FT::Single: return QStringLiteral("REAL");
    case FT::Double: return QStringLiteral("DOUBLE");
    case FT::Date: return QStringLiteral("DATE");
    // SQLite records the length but does not enforce it, so a longer text is stored whole. Code
    // that depends on the limit has to check it before writing.
    case FT::Text: return QStringLiteral("VARCHAR(%1)").arg(column.size > 0 ? column.size : kDefaultTextSize);
    case FT::Memo: return QStringLiteral("LONGTEXT");
  }
  // Reached only by a value outside the enumeration; every named type has returned above.
  return QStringLiteral("TEXT");
}

// The one place where a column becomes SQL, shared by CREATE TABLE and ALTER TABLE, so that a new
// file and an upgraded one declare the same column alike.
QString ColumnDefinition(const Column& column) {
  QString def = db::QuoteIdentifier(column.name) + QLatin1Char(' ') + DeclaredType(column);
  // The collation makes comparisons, sorting and the indexes on the column ignore letter case, for
  // ASCII letters only. Under a unique key, job "ab1" and job "AB1" therefore count as the same
  // job.
  if (column.type == FT::Text || column.type == FT::Memo) def += QStringLiteral(" COLLATE NOCASE");
  // An INTEGER PRIMARY KEY column is SQLite's row number, filled in when an insert leaves it out.
  // This works only with the exact type INTEGER, which is why the column is a Long and not an
  // Integer, and only one column of a table can have it.
  if (column.autoNumber) def += QStringLiteral(" PRIMARY KEY");
  return def;
}

QString CreateTableSql(const Table& table) {
  QStringList defs;
  for (const Column& c : table.columns) defs << ColumnDefinition(c);
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(db::QuoteIdentifier(table.name), defs.join(QStringLiteral(", ")));
}

// Returns one statement per index, the unique one first, or an empty list for a table with
// neither. The table must exist before they are run.
QStringList CreateIndexSql(const Table& table) {
  auto columns = [](const QStringList& cols) {
    QStringList quoted;
    for (const QString& c : cols) quoted << db::QuoteIdentifier(c);
    return quoted.join(QStringLiteral(", "));
  };
  QStringList sql;
  // SQLite treats nulls as different from one another, so the unique index does not stop repeated
  // rows whose key holds a null.
  if (!table.uniqueKey.isEmpty())
    sql << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
               .arg(db::QuoteIdentifier(table.name + QStringLiteral("_key")), db::QuoteIdentifier(table.name),
                    columns(table.uniqueKey));
  // Index names share one namespace across the whole database, hence the table name in front. The
  // number follows the position in the spec, counted from 1: tbljobdateitems gets
  // tbljobdateitems_index1 and tbljobdateitems_index2. Changing the order would make the same name
  // stand for other columns in new files.
  for (int i = 0; i < table.indexes.size(); ++i)
    sql << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
               .arg(db::QuoteIdentifier(table.name + QStringLiteral("_index%1").arg(i + 1)),
                    db::QuoteIdentifier(table.name), columns(table.indexes[i]));
  return sql;
}

QString CreateViewSql(const View& view) {
  return QStringLiteral("CREATE VIEW %1 AS %2").arg(db::QuoteIdentifier(view.name), view.sql);
}

// SQLite puts the new column after the existing ones and leaves it null in the rows already there.
// It refuses a column that exists and one declared as primary key, so the caller checks for the
// field first and does not pass a self-numbering column.
QString AddColumnSql(const QString& table, const Column& column) {
  return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(db::QuoteIdentifier(table), ColumnDefinition(column));
}

// The complete script for an empty database. Each table precedes its indexes, and the views come
// last, after the tables they read. The statements for registered tables, indexes and views lack
// IF NOT EXISTS, so running the script on a file that already has them fails.
QStringList JobDatabaseDdl() {
  QStringList sql;
  for (const Table& t : Tables()) {
    sql << CreateTableSql(t);
    sql << CreateIndexSql(t);
  }
  sql << PendingTimesIndexSql();
  for (const ViewBaseTable& t : ViewBaseTables()) sql << t.sql;
  for (const View& v : Views()) sql << CreateViewSql(v);
  return sql;
}

// Returned as written, including the two repeated fields, so a caller that walks it has to look at
// the table's present columns before each addition.
const QList<UpgradeField>& UpgradeList() { return upgradeList(); }

const QList<MetricColumn>& MetricColumns() { return metricColumns(); }

// A text field of size 0 gets the default size, so Contractno is declared like any plain "T"
// column while CP_Version keeps its 25. A size on another type is dropped. The source field that
// Prop_HoursDrilling names is not carried over either; whoever fills the new column reads it from
// the upgrade entry.
Column ColumnOf(const UpgradeField& field) {
  Column c{field.field, field.type, 0};
  if (field.type == FT::Text) c.size = field.size > 0 ? field.size : kDefaultTextSize;
  return c;
}

// Connects the registry to the formatting code, which has a field type enumeration of its own;
// YesNo becomes Boolean there and the other names agree. The function captures nothing, so it can
// be kept after this call returns.
void InstallFieldTypeResolver() {
  SetDeclaredTypeResolver([](const QString& table, const QString& column) -> std::optional<kelvane::FieldType> {
    const Table* t = FindTable(table);
    const Column* c = t ? t->find(column) : nullptr;
    // No answer is given for a table or column outside the registry, such as a column of a
    // temporary table or a computed one. That differs from answering Text, which would state a
    // type nobody declared.
    if (!c) return std::nullopt;
    switch (c->type) {
      case FT::YesNo: return kelvane::FieldType::Boolean;
      case FT::Byte: return kelvane::FieldType::Byte;
      case FT::Integer: return kelvane::FieldType::Integer;
      case FT::Long: return kelvane::FieldType::Long;
      case FT::Currency: return kelvane::FieldType::Currency;
      case FT::Single: return kelvane::FieldType::Single;
      case FT::Double: return kelvane::FieldType::Double;
      case FT::Date: return kelvane::FieldType::Date;
      case FT::Text: return kelvane::FieldType::Text;
      case FT::Memo: return kelvane::FieldType::Memo;
    }
    return std::nullopt;
  });
}

}  // namespace kelvane::schema
