/*
 * Prepares the inventory grid: column styles and key filters, the look of the tool type list, and
 * the four drop-down lists with their queries. attach ties the lists to their columns, and their
 * requery callbacks read the grid's Tool Group cell, so tool types and manufacturers follow the
 * row being edited. The formatter passed to attach has the signature of SetupDropdown, which lays
 * out pipe lists in the current job's units.
 */
#include "assets/InventoryGrid.h"

#include "core/session/Session.h"
#include "core/units/UnitSet.h"
#include "ui/grid/DropDown.h"

namespace kelvane::assets {

// The columns are looked up by name and used without a null test, so the grid must have its
// columns before this is called.
void SetUpInventoryColumns(grid::DataGrid& grid) {
  for (const char* f : {"Pin TOP", "Pin Bottom", "ON SITE"}) {
    grid::Column* c = grid.column(QString::fromLatin1(f));
    c->setStyle(grid::ColumnStyle::CheckBox);
    c->setAlignment(Qt::AlignCenter);
  }
  grid.column(QStringLiteral("Stab Center Point"))->setNumberFormat(QStringLiteral("0.00"));
  for (const char* f : {"IDFrac", "ODFrac", "Stab ODFrace"})
    grid.column(QString::fromLatin1(f))->setKeyFilter(grid::KeyFilter::Fraction());
  for (const char* f : {"Length", "Stab Center Point", "Weight", "EI"})
    grid.column(QString::fromLatin1(f))->setKeyFilter(grid::KeyFilter::Numeric());
}

void SetupDropdown(const QString& toolGroup, grid::DropDown& list) {
  for (int i = 0; i < list.columnCount(); ++i) list.column(i)->setCaptionAlignment(Qt::AlignCenter);
  // Room for the captions below, whose carriage return puts the unit on a line under the name.
  list.setHeaderLines(3);
  const PipeKind kind = PipeKindOf(toolGroup);
  // Tool groups that are not pipe keep all their columns and get just the centred, taller header.
  if (kind == PipeKind::None) return;
  // The catalogue's own size columns and its columns in the job's units, by name.
  list.hideAllColumns();
  // Columns are shown again by name, and a name the list lacks is skipped.
  for (const char* f :
       {"Size", "Grade", "Nominal Weight", "Nominal Weight2", "Actual Weight2", "TJ OD2", "Pipe ID2", "Min OD2"})
    if (grid::Column* c = list.column(QString::fromLatin1(f))) c->setVisible(true);
  // Entry 1 holds the current job's units, the same set CurrentJobCatalogueFactors reads.
  const units::UnitSet& units = units::UnitSets()[1];
  const QString weight = units.UnitLabel(units::Quantity::WEIGHT);
  const QString length = units.UnitLabel(units::Quantity::LENGTH);
  const QString od = units.UnitLabel(units::Quantity::OD);
  const QString id = units.UnitLabel(units::Quantity::ID);
  const QString cr = QStringLiteral("\r");
  struct Heading {
    const char* field;
    QString caption;
    bool twoDecimals;
  } headings[] = {
      {"Nominal Weight2", QStringLiteral("Nominal Wt") + cr + weight + QLatin1Char('/') + length, true},
      {"Actual Weight2", QStringLiteral("Actual Wt") + cr + weight + QLatin1Char('/') + length, true},
      {"TJ OD2", QStringLiteral("TJ OD") + cr + od, false},
      {"Pipe ID2", QStringLiteral("Pipe ID") + cr + id, false},
      {"Min OD2", QStringLiteral("Min OD") + cr + od, false},
  };
  // With the labels "lb" and "ft", Nominal Weight2 is headed "Nominal Wt" over "lb/ft". The
  // diameter columns keep their number format here.
  for (const Heading& h : headings) {
    grid::Column* c = list.column(QString::fromLatin1(h.field));
    if (!c) continue;
    c->setCaption(h.caption);
    if (h.twoDecimals) c->setNumberFormat(QStringLiteral("#.00"));
  }
  if (kind != PipeKind::HWDP) return;
  const auto diameter = [&](const char* field, units::Quantity q) {
    // A factor of exactly 1.0 means the values are shown unconverted, with three decimals; a
    // factor such as 25.4 gives one decimal.
    if (grid::Column* c = list.column(QString::fromLatin1(field)))
      c->setNumberFormat(units.UnitFactor(q) == 1.0 ? QStringLiteral("0.000") : QStringLiteral("0.0"));
  };
  diameter("TJ OD2", units::Quantity::OD);
  diameter("Min OD2", units::Quantity::OD);
  diameter("Pipe ID2", units::Quantity::ID);
}

InventoryLists::~InventoryLists() = default;

// The lists belong to this object while the columns get plain pointers, so it must live as long as
// the grid uses them. The callbacks copy path and formatToolTypes because they run after attach
// has returned.
void InventoryLists::attach(grid::DataGrid& grid, const QString& path,
                            std::function<void(const QString& toolGroup, grid::DropDown& list)> formatToolTypes) {
  toolGroups = std::make_unique<grid::DropDown>();
  toolGroups->setRows(path, QStringLiteral("Select DISTINCT [TOOL GROUP] from tbktbltoolgroups"));
  toolGroups->setDataField(QStringLiteral("TOOL GROUP"));
  // The query does not depend on the row, so reading it again is enough.
  toolGroups->setRequery([](grid::DropDown& list, grid::DataGrid&) { list.refresh(); });

  toolTypes = std::make_unique<grid::DropDown>();
  toolTypes->setRequery([path, formatToolTypes](grid::DropDown& list, grid::DataGrid& g) {
    const QString group = g.cell(QStringLiteral("Tool Group")).toString();
    // Statement, parameters and data field all depend on the row's tool group, so the list is set
    // up anew at each requery and has no rows until the first.
    const ToolTypeRows rows = ToolTypeRowsFor(group);
    list.setRows(path, rows.sql, rows.params);
    list.setDataField(rows.dataField);
    // Comes after setRows because a formatter like SetupDropdown looks up the list's columns by
    // name. An empty function is allowed and skips this.
    if (formatToolTypes) formatToolTypes(group, list);
  });

  manufacturers = std::make_unique<grid::DropDown>();
  manufacturers->setDataField(QStringLiteral("MFG"));
  // The group is passed as a bound parameter, so a quote in its name cannot break the statement;
  // it is trimmed so that stray blanks do not spoil the match.
  manufacturers->setRequery([path](grid::DropDown& list, grid::DataGrid& g) {
    list.setRows(path,
                 QStringLiteral("Select TBKGROUPMFGLOOKUP.MFG From TBKGROUPMFGLOOKUP Where "
                                "(TBKGROUPMFGLOOKUP.[TOOL GROUP] = ?) Order By TBKGROUPMFGLOOKUP.MFG"),
                 {g.cell(QStringLiteral("Tool Group")).toString().trimmed()});
  });

  connections = std::make_unique<grid::DropDown>();
  connections->setRows(path, QStringLiteral("Select * FROM tbkconn order by [Connection]"));
  connections->setDataField(QStringLiteral("Connection"));
  // The row plays no part here; the same statement is set again so that connections added
  // meanwhile appear.
  connections->setRequery([path](grid::DropDown& list, grid::DataGrid&) {
    list.setRows(path, QStringLiteral("Select * FROM tbkconn order by [Connection]"));
  });

  grid.column(QStringLiteral("Tool Group"))->setDropDown(toolGroups.get());
  grid.column(QStringLiteral("Tool Type"))->setDropDown(toolTypes.get());
  grid.column(QStringLiteral("Manufacturer"))->setDropDown(manufacturers.get());
  // One list serves both connection columns, so a change to its rows or layout shows in both.
  grid.column(QStringLiteral("Top Connection"))->setDropDown(connections.get());
  grid.column(QStringLiteral("Bottom Connection"))->setDropDown(connections.get());
}

}  // namespace kelvane::assets
