#pragma once
// What the reports of one BHA run (the two detailed layouts, the mud motor and the rotary
// steerable reports) read besides their record source, and the texts they print of it: the
// motor's share of the flow, the BHA's summary row and last activity row, the time in and out,
// the ranges, the bit pressure drop and the hours of a tool over every BHA that ran it.

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>

#include "core/activity/BHASummary.h"

namespace kelvane::reports {
class Report;
}

namespace kelvane::bha {

// OTHERDROP × 0.01 of the BHA's hydraulics inputs: the share of the flow the motor takes; 0
// without a row.
double MotorLossFraction(const QSqlDatabase& db, const QString& jobId, int bha);

// The BHA's row of QBHASUMMARY; none when the table is missing or the BHA has no row (a BHA
// without counted activity rows).
std::optional<QSqlRecord> BhaSummaryRow(const QSqlDatabase& db, int bha);

// The BHA's last activity row of QDAYSUMMARY in date and start-time order; none without rows.
std::optional<QSqlRecord> LastActivityRow(const QSqlDatabase& db, int bha);

// A null-safe field of a record that may be absent.
QVariant RecordValue(const std::optional<QSqlRecord>& record, const QString& field);

// Boxes of a report filled from the fields of a record, each in its picture (empty: as
// stored). Boxes the report lacks are passed over; without a record nothing changes.
struct RecordBox {
  const char* box;
  const char* field;
  const char* picture = "";
};
void FillFromRecord(reports::Report& report, const std::optional<QSqlRecord>& record,
                    std::initializer_list<RecordBox> boxes);
// The mud values and MWD sensor offsets of the BHA's last activity row as every one-run
// report shows them, as stored.
void FillMudAndSensors(reports::Report& report, const std::optional<QSqlRecord>& lastRow);

// CurrentReportDate := the date of the BHA's last activity row (when there is one).
void TakeReportDate(const std::optional<QSqlRecord>& lastRow);
// lblleaddd and lblcompanyman from the job's day record of CurrentReportDate (the last one
// when there are several); left as they are without one.
void FillDayCrew(reports::Report& report, const QSqlDatabase& db);

// The minimum and the maximum in their pictures joined by `separator` ("80 - 120", "80-120").
QString RangeText(const QVariant& low, const QVariant& high, const QString& separator,
                  const QString& lowPicture = QStringLiteral("0"), const QString& highPicture = QStringLiteral("0"));

// Time in or out from a summary's STARTTIME or ENDTIME, which is the stored date as
// "yyyy/MM/dd" followed directly by the time: "05-Dec-26", a line break, " @ " and the time.
// A text of any other form is shown as it stands.
QString TimeInOutText(const QVariant& stored);

// INCIN, INCOUT, AZMIN and AZMOUT: the inclination and azimuth of the BHA's first and last
// activity rows (the summary row); one the rows do not give is the day record's, "Inc In" and
// "Azimuth In" of the BHA's first day, "Inc Out" and "Azimuth Out" of its last.
void FillInOutSurvey(reports::Report& report, const QSqlDatabase& db, const QString& jobId, int bha,
                     const std::optional<QSqlRecord>& summary);

// The pressure drop across the bit, in the job's pressure unit, for a mud weight and a flow in
// the job's units and the TFA in square inches: both are taken to oilfield units first. 0
// without a TFA.
double BitDropInJobUnits(double mudWeight, double flow, double tfa);

// The bit-drop box: the drop in format "0", the pressure unit (after a blank with
// `blankBeforeUnit`), " @ ", the bit flow as stored in format "#", a blank and the flow unit;
// "N/A" without a TFA.
QString BitDropText(double mudWeight, double flow, double tfa, bool blankBeforeUnit);

// The BHA summary boxes every one-run report prints, by their control names (StartDepth,
// EndDepth, Circhours, drillhours, BelowRotary, Slidehours, TotalDrilled, TotalRotary,
// TotalSlide, TOTALROP, ROTARYROP, SLIDEROP, PercentRotary, PercentSlide and, where the layout
// has them, Label158 and Label160 for the shares of the drilling hours). Boxes the report
// lacks are passed over.
void FillRunStatistics(reports::Report& report, const BHASummary& summary);

// The circulating hours, over every BHA of the job that carries a tool of `costGroup` with
// the serial number `serial`, of the activity codes that count as circulating with that tool
// in the hole. Rebuilds the table BCNT (the BHA numbers), a TEMP table of the connection.
// None when no BHA carries the tool or the rows cannot be summed.
std::optional<double> ToolCirculatingHours(const QSqlDatabase& db, const QString& jobId, const QString& costGroup,
                                           const QString& serial);

// The BHAs of the job that carry a tool of `costGroup` with the serial number `serial`: those
// whose hours ToolCirculatingHours adds up.
QList<int> ToolBhas(const QSqlDatabase& db, const QString& jobId, const QString& costGroup, const QString& serial);

// The serial number of the BHA's first item of `costGroup`; none when it has no such item.
std::optional<QString> FirstSerialOf(const QSqlDatabase& db, const QString& jobId, int bha, const QString& costGroup);

// Rotary speed and torque of the BHA's drilling rows and the motor speed of its sliding rows:
// "min - max" texts, " - " when no row matches.
struct DrillingRanges {
  QString rpm, torque;
  QString motorRpm;  // "No Rev/Gal Input" without revolutions per volume
};
DrillingRanges ReadDrillingRanges(const QSqlDatabase& db, const QString& jobId, int bha, double revsPerVolume,
                                  const QString& numberPicture, const QString& motorPicture);

}  // namespace kelvane::bha
