// The grids' saved layout files: a layout the reader refuses leaves the grid as designed (all
// or nothing); one it applies leaves a grid whose layout can be saved and read again.

#include <QDir>
#include <QStringList>

#include "tests/fuzz/FuzzTarget.h"
#include "ui/grid/Column.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/GridLayoutFile.h"

namespace kelvane::fuzz {
namespace {

using grid::DataGrid;

// The order counts: design() picks columns by index, so 5 is Memo, 4 is PRICE, 3 is UNITS, and the
// group spans 1 and 2, GROUP and ITEM IDENTIFIER. A field put in the middle shifts those behind
// it.
const QStringList kFields = {QStringLiteral("Date"),  QStringLiteral("GROUP"), QStringLiteral("ITEM IDENTIFIER"),
                             QStringLiteral("UNITS"), QStringLiteral("PRICE"), QStringLiteral("Memo")};

// Brings a new grid to one fixed starting layout. Both grids in FuzzOne go through it, so their
// state() texts can be compared after each has loaded its file.
void design(DataGrid& g) {
  g.setColumns(kFields);
  for (int i = 0; i < g.columnCount(); ++i) {
    g.column(i)->setCaption(kFields[i].toLower());
    // Each column gets its own width, from 900 twips for the first to 1500 for the sixth, so a
    // width given to the wrong column shows up in state().
    g.column(i)->setWidthTwips(900 + 120 * i);
  }
  g.column(5)->setVisible(false);
  g.column(4)->setNumberFormat(QStringLiteral("#,##0.00"));
  g.column(3)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  g.addGroup(QStringLiteral("Item"), {1, 2});
  g.setHeaderLines(2);
  g.setRowHeightTwips(300);
}

// Everything a layout file can change, as text.
QString state(const DataGrid& g) {
  QStringList parts;
  for (int i = 0; i < g.columnCount(); ++i) {
    const grid::Column* c = g.column(i);
    // Columns are listed in their current order with the field first, so two swapped columns
    // change the text even where their other settings agree.
    parts << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                 .arg(c->field(), c->caption())
                 .arg(c->widthTwips())
                 .arg(c->visible())
                 .arg(c->numberFormat())
                 .arg(int(c->alignment()))
                 .arg(int(c->captionAlignment()));
  }
  for (int i = 0; i < g.groupCount(); ++i) {
    QStringList columns;
    for (int c : g.groupColumns(i)) columns << QString::number(c);
    parts << QStringLiteral("group %1 %2 %3")
                 .arg(g.groupCaption(i), columns.join(QLatin1Char(',')))
                 .arg(g.groupWidthTwips(i));
  }
  parts << QStringLiteral("header %1 row %2").arg(g.headerLines()).arg(g.rowHeightTwips());
  return parts.join(QLatin1Char('\n'));
}

}  // namespace

void Prepare() {}

void MakeSeeds(const QString& dir) {
  QDir().mkpath(dir);
  DataGrid g;
  design(g);
  FUZZ_CHECK(grid::SaveLayout(g, dir + QStringLiteral("/designed.grd")), "the layout could not be saved");
  // As a user leaves it: columns moved, widened, one hidden, a caption changed.
  g.column(0)->setWidthTwips(2200);
  g.column(2)->setCaption(QStringLiteral("Item"));
  g.column(1)->setVisible(false);
  g.setGroupCaption(0, QStringLiteral("Cost item"));
  g.setHeaderLines(1);
  FUZZ_CHECK(grid::SaveLayout(g, dir + QStringLiteral("/changed.grd")), "the layout could not be saved");
}

void FuzzOne(const QByteArray& data) {
  const QString path = Scratch() + QStringLiteral("/input.grd");
  WriteFileBytes(path, data);
  DataGrid g;
  design(g);
  // Taken before the load, because a refusal is judged against this text.
  const QString designed = state(g);
  QString error;
  if (!grid::LoadLayout(g, path, &error)) {
    FUZZ_CHECK(state(g) == designed, QStringLiteral("a refused layout changed the grid:\n") + state(g));
    FUZZ_CHECK(!error.isEmpty(), "a refused layout says why");
    return;
  }
  FUZZ_CHECK(g.columnCount() == kFields.size(), "a layout added or removed columns");
  const QString applied = state(g);
  const QString again = Scratch() + QStringLiteral("/again.grd");
  FUZZ_CHECK(grid::SaveLayout(g, again, &error), error);
  // Starts from the design rather than from g, so changes the input made can reach h only through
  // the saved file.
  DataGrid h;
  design(h);
  FUZZ_CHECK(grid::LoadLayout(h, again, &error), QStringLiteral("a saved layout is refused: ") + error);
  // Both texts go into one arg() call, which fills %1 and %2 in a single pass; a caption that
  // holds "%2" is printed as it stands.
  FUZZ_CHECK(state(h) == applied, QStringLiteral("the layout read back differs:\n%1\n---\n%2").arg(applied, state(h)));
}

}  // namespace kelvane::fuzz
