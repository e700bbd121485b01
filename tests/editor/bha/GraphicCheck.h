#pragma once
// What the two tests of a BHA built on the tabs share: four items typed into the items grid
// after the bit, and the graphic BHA report of the session's current BHA with the number of
// tool pictures it draws.

#include <gtest/gtest.h>

#include <QStringList>

#include "ui/grid/DataGrid.h"
#include "ui/report/engine/Report.h"

namespace kelvane::test {

inline const QStringList kTypedDescriptions{"6 3/4 motor", "MWD collar", "Non-mag collar", "Hydraulic jar"};

// Types the motor, MWD collar, non-magnetic collar and jar into the items grid's add row.
inline void TypeFourItems(grid::DataGrid& items) {
  struct Row {
    const char* group;
    const char* type;
    const char* od;
    double length;
  } rows[] = {{"Motors", "Straight", "6 3/4", 28.5},
              {"MWD", "MWD Collar", "6 3/4", 31},
              {"DC", "Non-Mag Collar", "6 1/2", 30.5},
              {"Jars", "Hydraulic", "6 1/2", 32}};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(items.setRow(items.recordCount()));
    items.setCell("Cost Group", rows[i].group);
    items.setCell("Tool Type", rows[i].type);
    items.setCell("Description", kTypedDescriptions[i]);
    items.setCell("ODFrac", rows[i].od);
    items.setCell("IDFrac", "2 13/16");
    items.setCell("Length", rows[i].length);
    ASSERT_TRUE(items.commitRow()) << items.lastError().toStdString();
  }
}

// The tool pictures on the report's first page, and whether its captions name the drawn items.
inline void ExpectReportDraws(reports::Report& report, int drawnParts) {
  ASSERT_GE(report.pageCount(), 1);
  const reports::PagePtr page = report.pages().page(0);
  int pictures = 0;
  for (const auto& i : page->items()) pictures += i.kind == reports::ItemKind::Image && i.name.isEmpty();
  EXPECT_EQ(pictures, drawnParts);
  for (const char* d : {"6 3/4 motor", "MWD collar", "Non-mag collar"})
    EXPECT_TRUE(page->texts().contains(d)) << d << "\n" << page->texts().join("|").toStdString();
}

}  // namespace kelvane::test
