/*
 * Sets up a one-BHA report at its start and then lays out its tool rows; StartRun has to come
 * first, because FormatToolRow uses the end codes read there and carries the running length and
 * row count on.
 */
#include "reports/bha/BhaRunReport.h"

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "reports/bha/BhaRunValues.h"
#include "reports/bha/RunLayout.h"

namespace kelvane::bha {

using namespace reports;

void BhaRunReport::StartRun() {
  const SessionContext& c = session().context;
  try {
    MotorLossFraction = bha::MotorLossFraction(db::Open(c.JobDatabasePath), c.CurrentJobID, c.CurrentBHANumber);
  } catch (const db::DbError&) {
    // Unreadable hydraulics inputs do not stop the report; the motor is then taken to use none of
    // the flow.
    MotorLossFraction = 0;
  }
  StartOrientation(Orientation::Portrait, true);
  // Framed from the first page on, also when the header fills it.
  SetPageFrame();
  RunningLength = 0;
  RowIndex = 0;
  TopEndCodes = GETPINS(PinsVariant::OneEnd);
}

void BhaRunReport::FormatToolRow(std::initializer_list<const char*> sizedBoxes, const char* description) {
  const int rows = recordCount();
  const double size = rows < 15 ? 8 : rows <= 20 ? 7 : 6;
  for (const char* name : sizedBoxes) get<TextControl>(QLatin1String(name)).font.size = size;
  Field& text = get<Field>(QLatin1String(description));
  text.font.size = 7;
  text.canGrow = true;
  FillToolRow(*this, RunningLength, TopEndCodes);
  ++RowIndex;
}

}  // namespace kelvane::bha
