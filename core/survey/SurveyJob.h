#pragma once
// Surveys in the job database: the curves, stations and targets of a survey data file stored
// with the job (tbljobsurvinfo, tbljobsurveys, tbljobtargets), and the survey of each drilling
// and survey row of the daily activity log (tbljobdateitems).
//
// Each routine has a form over explicit arguments and the program's form over the session
// (the job database, the current job, the session's curve set and SelectedSurveyCurve) and
// the program's bit-to-sensor table (BitToSensorByBha).

#include <QMap>
#include <QString>

#include "core/survey/SurveyData.h"

namespace kelvane::survey {

// Replaces the job's survey records with the curves (0 to 29, those holding an interval),
// their stations and the targets (0 to 19, those with a TVD) of `set`, in one transaction.
// An empty job id does nothing. Throws db::DbError when the database cannot be written; it is
// then left as it was.
void SaveSurveysToJob(const SurveyCurveSet& set, const QString& databasePath, const QString& jobId);
void SaveSurveysToJob(const QString& jobId);

// Reads `Bit to Sensor` of every BHA of the job into bhaBitToSensor by BHA number (an empty
// field is 0). Entries of BHA numbers the job lacks are left as they are; errors are passed
// over.
void LoadBitToSensor(const QString& databasePath, const QString& jobId, QMap<int, double>& bhaBitToSensor);
void LoadBitToSensor();

// The program's `Bit to Sensor` of each BHA of the current job by BHA number: filled by
// LoadBitToSensor and never cleared, so a number the current job lacks keeps an earlier job's
// value. ResetSession() empties it.
QMap<int, double>& BitToSensorByBha();

// How the survey rows of the activity log are placed when no bit-to-sensor distance places
// them.
enum class SurveyRowRule {
  // The slide sheets' update: every survey row gets the last station above its end depth, a
  // comment naming the survey, and the end depth of the row before when it has none.
  SlideSheet,
  // The survey interpolation window: a survey row whose own survey depth lies no more than
  // 30 short of its end depth keeps its survey; no comment is written.
  KeepNearSurvey,
};

// Writes the survey of each drilling and survey row of the activity log of one BHA (0: the
// whole job), in the order of date and start time, from curve `curve` of `set` (computed),
// in one transaction: drilling rows get the survey interpolated at their end depth (a row
// below the last station ends that pass), survey rows a station, the one nearest the sensor
// when their BHA has a bit-to-sensor distance. Codes are compared without regard to case.
// Returns the number of activity rows; 0 writes nothing. Throws db::DbError when the rows
// cannot be read or written; they are then left as they were.
int WriteActivitySurveys(SurveyCurveSet& set, int curve, const QString& databasePath, const QString& jobId,
                         int bhaNumber, const QMap<int, double>& bhaBitToSensor, SurveyRowRule rule);

// Makes `selectedCurve` the job's working curve (copied into curve 0 and computed) and writes
// the survey belonging to each drilling and survey row of the activity log of one BHA (0: the
// whole job) into the row, in one transaction. Tells the user when there are no rows. Throws
// db::DbError when the rows cannot be read or written; they are then left as they were.
void UpdateSlideSurveys(SurveyCurveSet& set, const QString& databasePath, const QString& jobId, int bhaNumber,
                        int selectedCurve, QMap<int, double>& bhaBitToSensor);
void UpdateSlideSurveys(int bhaNumber);

// The name stored for a target without one, built from its type and size ("CIRCLE,Diameter:
// 50"); empty for a type it does not know.
QString TargetDescription(const SurveyTarget& target);

}  // namespace kelvane::survey
