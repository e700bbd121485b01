/*
 * Dresses an already bound casing grid and its catalogue drop-down, taking captions and number
 * formats from the casing rules so that both show the same units.
 */
#include "jobs/records/CasingGrid.h"

#include "jobs/records/Casing.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"

namespace kelvane::jobs {

void SetUpCasingColumns(grid::DataGrid& grid, grid::DropDown& dropDown, const units::UnitSet& units) {
  for (int i = 0; i < grid.columnCount(); ++i) {
    grid::Column* c = grid.column(i);
    const QString caption = CasingCaption(c->field(), units);
    // A field without a caption of its own, such as JOB ID, shows its field name.
    c->setCaption(caption.isEmpty() ? c->field() : caption);
    c->setNumberFormat(CasingFormat(c->field(), units));
    if (i >= 2 && i <= 6) c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A casing's diameters are sizes, never in the thousands: "9,625" is 9.625.
    const bool size = c->field() == QLatin1String("OD") || c->field() == QLatin1String("ID");
    if (i >= 2) c->setKeyFilter(size ? grid::KeyFilter::NumericSize() : grid::KeyFilter::Numeric());
  }
  // The Size column is used without a null check, so the grid must have its columns before this
  // call.
  grid.column(QStringLiteral("Size"))->setDropDown(&dropDown);
  dropDown.setDataField(QStringLiteral("Size"));
  dropDown.setHeaderLines(2);
  dropDown.hideAllColumns();
  for (const char* name : {"Size", "Weight2", "ID2", "OD2"}) {
    // A column missing from the catalogue is skipped, and those not named here stay hidden.
    if (grid::Column* c = dropDown.column(QString::fromLatin1(name))) {
      c->setVisible(true);
      c->setCaption(CasingCaption(c->field(), units));
      c->setNumberFormat(CasingFormat(c->field(), units));
      c->setWidthTwips(1200);
    }
  }
}

}  // namespace kelvane::jobs
