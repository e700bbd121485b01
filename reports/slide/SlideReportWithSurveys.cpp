#include "reports/slide/SlideReportWithSurveys.h"

#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/survey/SurveyData.h"
#include "core/survey/SurveyTextFile.h"
#include "core/units/UnitSet.h"
#include "platform/Messages.h"
#include "reports/daily/ReportDayRows.h"
#include "reports/slide/SlideSurveys.h"

namespace kelvane::slide {

using namespace reports;
using units::Quantity;

namespace {

const QColor kGrey(0xC0, 0xC0, 0xC0);

}  // namespace

SlideReportWithSurveys::SlideReportWithSurveys() : SlideSheet(QStringLiteral("SlideReport_Enhanced"), true) {}

void SlideReportWithSurveys::ReportStart() {
  SetPageFrame();
  Session& s = session();
  const SessionContext& c = s.context;
  // One course length for the whole sheet, from the job's units: the stations' DLS is worked
  // out in the same unit as the log's.
  const bool dlsPer100 = units::UnitSets()[1].UnitFactor(Quantity::LENGTH) == 1.0;
  survey::Surveys().DLSPer100 = dlsPer100;
  const survey::SurveyCurve& curve0 = survey::Surveys().Curves[0];
  if (curve0.present()) survey::Surveys().CalcSurveyCurve(0, 0, curve0.CurveLastStation);

  startSheet();
  startLook();

  const bool oneBha = s.reportOptions.SurveyScopeBHA != 0;
  const DataControl given = dataControl;
  try {
    const QSqlDatabase db = daily::JobDatabase();
    SlideTable table =
        ReadSlideRows(db, c.CurrentJobID, oneBha ? std::optional<int>(c.CurrentBHANumber) : std::nullopt);
    if (table.rows.empty()) {
      // The sheet still prints: its header, headings and totals over the dispatcher's rows.
      if (oneBha)
        platform::MsgBox(QStringLiteral("There are no Slide records available for this BHA"), platform::Buttons::OK,
                         platform::Icon::Information);
      else
        platform::MsgBox(QStringLiteral("There is no slide or drilling data for this JOB"), platform::Buttons::OK,
                         platform::Icon::Exclamation);
      return;
    }
    const Stations stations = curve0.present() ? Stations(curve0, curve0.CurveLastStation) : Stations();
    QStringList messages;
    InterpolateSurveys(table, stations, messages, s.reportOptions.StraightLineRotary);
    for (const QString& m : messages) platform::MsgBox(m);
    WriteSlideReportTable(db, table);

    // The sheet's own job: the job window keeps the hydraulics' job id equal to it, but the casing
    // window may have left another job's id there.
    const QString name = QStringLiteral("JOB ") + c.CurrentJobID;
    const QString error = survey::WriteSurveyTextFile(AppPathFile(kBhaSurveyFile),
                                                      SheetCurve(table, curve0.CurveVSDirection, dlsPer100), name);
    if (!error.isEmpty())
      platform::MsgBox(kBhaSurveyFile + QStringLiteral(" could not be written: ") + error, platform::Buttons::OK,
                       platform::Icon::Exclamation);

    dataControl.recordSource = kSlideSurveySource;
    dataControl.parameters.clear();
    requery();
  } catch (const std::runtime_error& e) {
    // The sheet still prints, over the dispatcher's rows, without the surveys worked in.
    platform::MsgBox(
        QStringLiteral("The surveys could not be worked into the slide sheet: ") + QString::fromStdString(e.what()),
        platform::Buttons::OK, platform::Icon::Exclamation);
    if (dataControl.recordSource != given.recordSource) {
      dataControl = given;
      requery();
    }
  }
}

QString SlideReportWithSurveys::pageJobId() const {
  const QVariant v = rowSet().value(currentRow(), 0);
  return v.isValid() ? v.toString() : QString();
}

QColor SlideReportWithSurveys::rowColor(bool toggle) const {
  const QString code = fieldText(QStringLiteral("Code"));
  if (code == kSurveyAndConn || code == kMwdSurvey || code == kWirelineSurvey) return kGrey;
  return SlideSheet::rowColor(toggle);
}

}  // namespace kelvane::slide
