/*
 * Supplies fixed descriptions for a rig's inventory: the columns with their captions, and the
 * query that lists tool types for a tool group. PipeKindOf sorts the group name first, and
 * ToolTypeRowsFor uses the answer to choose between two pipe tables and the general tool group
 * table. Nothing here opens a database; the queries are returned as text with their values.
 */
#include "assets/RigInventory.h"

namespace kelvane::assets {

const QList<InventoryColumn>& RigInventoryColumns() {
  static const QList<InventoryColumn> columns = [] {
    QList<InventoryColumn> l;
    // Without a caption the field name serves as one; "IDFrac" is captioned "ID [Fract. OK]".
    auto add = [&l](const char* field, const char* caption = nullptr) {
      l << InventoryColumn{QString::fromUtf8(field), QString::fromUtf8(caption ? caption : field)};
    };
    add("Tool Group");
    add("Tool Type");
    add("Serial Number");
    add("Description");
    add("Manufacturer");
    add("JOBID");
    add("IDFrac", "ID [Fract. OK]");
    add("ODFrac", "OD [Fract. OK]");
    add("Length");
    add("Fishing Neck");
    add("Top Connection");
    add("Pin TOP");
    add("Bottom Connection");
    add("Pin Bottom");
    add("ON SITE");
    add("JOB NO");
    add("Stab Center Point");
    add("Stab ODFrace", "Stab. BLADE  OD");
    add("Weight");
    add("EI");
    add("Material");
    add("Size Category");
    return l;
  }();
  return columns;
}

// Matches the whole name after trimming and upper-casing, so " hwdp - pin up " is HWDP, but a
// longer name that merely contains HWDP is None.
PipeKind PipeKindOf(const QString& toolGroup) {
  const QString g = toolGroup.trimmed().toUpper();
  if (g == QLatin1String("DRILL PIPE") || g == QLatin1String("DRILL PIPE - PIN UP")) return PipeKind::DrillPipe;
  if (g == QLatin1String("HWDP") || g == QLatin1String("HWDP - PIN UP")) return PipeKind::HWDP;
  return PipeKind::None;
}

ToolTypeRows ToolTypeRowsFor(const QString& toolGroup) {
  switch (PipeKindOf(toolGroup)) {
    case PipeKind::DrillPipe:
      return {
          QStringLiteral("Select * From TbkDrillpipe ORDER BY [SIZE],[ACTUAL WEIGHT2]"), {}, QStringLiteral("SIZE")};
    case PipeKind::HWDP:
      return {QStringLiteral("Select * From TbkHWDP ORDER BY [SIZE],[ACTUAL WEIGHT2]"), {}, QStringLiteral("SIZE")};
    case PipeKind::None: break;
  }
  // Binds the group as passed, without the trimming and upper-casing used for the pipe test.
  return {QStringLiteral("Select [TYPE] from tbktbltoolgroups where ([Tool Group] = ?)"),
          {toolGroup},
          QStringLiteral("TYPE")};
}

}  // namespace kelvane::assets
