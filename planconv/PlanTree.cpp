/*
 * Fills the planning tree one level at a time from the database and turns clicks and ticks into
 * the converter's current pointers. A real node's key starts with a letter for its level, followed
 * by its database id, and expanding, clicking and importing work from that key. An unread node
 * carries one placeholder child; ExpandNode swaps it for the real children through the loader of
 * that level and tags the node as loaded. Clicks and ticked surveys go through GetParentage, which
 * walks up the ancestors so that c_.Pntr describes the node's place before a lookup uses it.
 */
#include "planconv/PlanTree.h"

#include <QTreeWidget>

#include "core/format/Format.h"
#include "core/format/Number.h"
#include "planconv/PlanMath.h"
#include "planconv/SidetrackImport.h"
#include "platform/Dialogs.h"

namespace kelvane::planconv {

namespace {

const QString kLoaded = QStringLiteral("Loaded");
const QColor kPurple(0x80, 0x00, 0x80);
const QColor kBlue(0x00, 0x00, 0xFF);

// A Null column shows as an empty label.
QString TwoDecimals(const PlanRecords& rs, const QString& column) {
  const QVariant v = rs.value(column);
  return v.isNull() ? QString() : Format(v.toDouble(), QStringLiteral("#.00"));
}

QChar KindOf(const TreeNode* node) {
  const QString key = cTreeView::key(node);
  return key.isEmpty() ? QChar() : key.at(0);
}

}  // namespace

PlanTreeBrowser::PlanTreeBrowser(PlanConverter& converter, cTreeView& tree) : c_(converter), tree_(tree) {}

void PlanTreeBrowser::ReloadTree(const QStringList& dataSources) {
  tree_.ClearTreeView();
  QString failure;
  if (!c_.newConnection().InitDB(dataSources, &failure))
    platform::MsgBox(QStringLiteral("Repair Connection, or Select another connection"), platform::Buttons::OK,
                     platform::Icon::Exclamation);
  FillCompanies();
}

void PlanTreeBrowser::FillCompanies() {
  // Makes ExpandNode ignore expand events while companies are added; Clear resets it and turns
  // redrawing back on at each way out, early returns included.
  TreeFilling = true;
  struct Clear {
    PlanTreeBrowser* b;
    cTreeView& t;
    ~Clear() {
      t.Redraw(true);
      b->TreeFilling = false;
    }
  } clear{this, tree_};
  PlanRecords rs;
  if (!c_.mcDB || !c_.mcDB->connected()) return;  // the failed connection was told already
  try {
    rs = c_.mcDB->CreateRS(QStringLiteral("SELECT * FROM CUSTOMER ORDER BY CUSTNAME"));
  } catch (const PlanError& e) {
    // Connected, but to a database without the planning tables: an empty tree would say
    // nothing of why.
    platform::MsgBox(QStringLiteral("The data source \"%1\" holds no planning data (%2).\n\n"
                                    "Repair Connection, or Select another connection")
                         .arg(c_.mcDB->dataSourceName(), e.description()),
                     platform::Buttons::OK, platform::Icon::Exclamation);
    return;
  }
  const int n = cDB::RecordCount(rs);
  if (n == 0) return;
  tree_.Redraw(false);
  try {
    rs.moveFirst();
    for (int i = 1; i <= n; ++i) {
      TreeNode* node = tree_.NodeAdd(nullptr, QStringLiteral("N") + KeyId(rs.id(QStringLiteral("CUSTID"))),
                                     rs.text(QStringLiteral("CUSTNAME")), 16, true);
      if (node) AddPlaceholder(node, QStringLiteral("N"));
      cDB::MoveDB(cDB::Next, rs);
    }
  } catch (const PlanError& e) {
    platform::MsgBox(e.description());
    platform::MsgBox(
        QStringLiteral("There was a problem identifying the Selected DSN, please fix it or Select another"),
        platform::Buttons::OK, platform::Icon::Information);
  }
}

// Builds a key from the tree index and the keys around the node. With index 12, company N7 gives
// DN7, field P3 below N7 gives D12N7, structure S5 below P3 gives DP3 12, and other kinds give
// D12. The leading D is no level letter, so ExpandNode passes over a placeholder.
QString PlanTreeBrowser::PlaceholderKey(TreeNode* node, TreeNode* parent, const QString& kind) const {
  const QString index = QString::number(cTreeView::index(node));
  if (kind == QLatin1String("N")) return QStringLiteral("D") + cTreeView::key(node);
  if (kind == QLatin1String("P")) return QStringLiteral("D") + index + cTreeView::key(parent);
  if (kind == QLatin1String("S")) return QStringLiteral("D") + cTreeView::key(parent) + QLatin1Char(' ') + index;
  return QStringLiteral("D") + index;
}

void PlanTreeBrowser::AddPlaceholder(TreeNode* node, const QString& kind) {
  // A taken key DN7 is tried again as DN7~2, then DN7~3, until the tree holds none like it.
  QString key = PlaceholderKey(node, node->parent(), kind);
  // Keys must stay unique; a placeholder whose key is taken gets one that is not.
  for (int n = 2; tree_.find(key); ++n)
    key = PlaceholderKey(node, node->parent(), kind) + QLatin1Char('~') + QString::number(n);
  tree_.NodeAdd(node, key, QStringLiteral("Dummy"));
}

// Reads a node's children on its first expansion. The letter's place in NPSWT picks the loader, so
// kLevels and kLoaders must keep the same order: key P3 has level 1 and goes to LoadSites. Nodes
// of other kinds, nodes already tagged and nodes without a child are left alone.
void PlanTreeBrowser::ExpandNode(TreeNode* node) {
  if (TreeFilling || !node) return;
  static const QString kLevels = QStringLiteral("NPSWT");
  const QChar kind = KindOf(node);
  const int level = kind.isNull() ? -1 : static_cast<int>(kLevels.indexOf(kind));
  if (level < 0 || !cTreeView::tag(node).isEmpty() || node->childCount() == 0) return;
  static constexpr Loader kLoaders[] = {&PlanTreeBrowser::LoadFields, &PlanTreeBrowser::LoadSites,
                                        &PlanTreeBrowser::LoadWellheads, &PlanTreeBrowser::LoadSidetracks,
                                        &PlanTreeBrowser::LoadDefinitiveSurveys};
  tree_.NodeDelete(node->child(0));
  try {
    (this->*kLoaders[level])(node);
    // Set only after the loader returns, so a load that fails leaves the tag empty and the next
    // expansion reads again.
    cTreeView::setTag(node, kLoaded);
  } catch (const PlanError& e) {
    // A lost connection or a missing table: the node goes back to unread, so that it can
    // be expanded again once the data source is mended.
    while (node->childCount() > 0) tree_.NodeDelete(node->child(0));
    AddPlaceholder(node, QString(kind));
    node->setExpanded(false);
    platform::MsgBox(e.description(), platform::Buttons::OK, platform::Icon::Exclamation);
  }
}

// Shared loader for the levels that differ only in query, columns and looks. The node's own id,
// cut from its key (P12 gives 12), fills the query's one parameter, and each child gets its
// letter, its id and a placeholder.
void PlanTreeBrowser::LoadLevel(TreeNode* node, const Level& level) {
  const qint32 id = IdValue(cTreeView::key(node).mid(1));
  PlanRecords rs = c_.db().CreateRS(level.sql, {id});
  const int n = cDB::RecordCount(rs);
  rs.moveFirst();
  for (int i = 1; i <= n; ++i) {
    QString key = level.keyLetter + KeyId(rs.id(level.idColumn));
    // A sidetrack's key also carries its wellhead's key, as in T12W5, which keeps equal sidetrack
    // ids under different wellheads apart.
    if (level.keyLetter == QLatin1String("T")) key += cTreeView::key(node);
    TreeNode* child = tree_.NodeAdd(node, key, rs.text(level.textColumn), level.image, level.bold, level.color);
    if (child) AddPlaceholder(child, level.keyLetter);
    cDB::MoveDB(cDB::Next, rs);
  }
}

void PlanTreeBrowser::LoadFields(TreeNode* node) {
  LoadLevel(node, {QStringLiteral("SELECT * FROM FIELD WHERE CUSTID = ? ORDER BY FIELDNM"), QStringLiteral("FIELDID"),
                   QStringLiteral("fieldnm"), QStringLiteral("P"), 14, false, kPurple});
}

void PlanTreeBrowser::LoadSites(TreeNode* node) {
  LoadLevel(node, {QStringLiteral("SELECT * FROM SITE WHERE FIELDID = ? ORDER BY SITENAME"), QStringLiteral("SiteID"),
                   QStringLiteral("SITENAME"), QStringLiteral("S"), 1, false, QColor()});
}

void PlanTreeBrowser::LoadWellheads(TreeNode* node) {
  LoadLevel(node, {QStringLiteral("SELECT * FROM WELLHEAD WHERE SITEID = ? ORDER BY WELLNAME"),
                   QStringLiteral("WELLID"), QStringLiteral("WELLNAME"), QStringLiteral("W"), 12, true, kBlue});
}

void PlanTreeBrowser::LoadSidetracks(TreeNode* node) {
  LoadLevel(node, {QStringLiteral("SELECT * FROM STRACK WHERE WELLID = ? ORDER BY STRACKNM"),
                   QStringLiteral("STRACKID"), QStringLiteral("STRACKNM"), QStringLiteral("T"), 19, false, QColor()});
}

// Adds one node that stands for the whole survey; the rows are read here only for their count, so
// 42 stations show as Definitive 42 Surveys. Its key holds both ids, F12,5 for sidetrack 12 of
// wellhead 5.
void PlanTreeBrowser::LoadDefinitiveSurveys(TreeNode* node) {
  const QString key = cTreeView::key(node);
  // In T12W5 the W is at 3, so mid(1, 2) gives 12; without a W, the length -1 takes the rest.
  const int w = key.indexOf(QLatin1Char('W'));
  const qint32 sidetrack = IdValue(key.mid(1, w < 0 ? -1 : w - 1));
  const qint32 well = IdValue(cTreeView::key(node->parent()).mid(1));
  const PlanRecords rs = c_.db().CreateRS(
      QStringLiteral("SELECT * FROM DEFSVY WHERE WELLID = ? AND STRACKID = ? ORDER BY CLINE"), {well, sidetrack});
  tree_.NodeAdd(node, QStringLiteral("F") + KeyId(sidetrack) + QLatin1Char(',') + KeyId(well),
                QStringLiteral("Definitive ") + QString::number(cDB::RecordCount(rs)) + QStringLiteral(" Surveys"), 15);
}

// A key that gives id 0 returns just the caption and path, and CurrentNodeType keeps the kind of
// the last node accepted.
NodeClickResult PlanTreeBrowser::NodeClick(TreeNode* node) {
  NodeClickResult r;
  if (!node) return r;
  r.Detail = node->text(0);
  r.FullPath = QStringLiteral("  \\") + cTreeView::fullPath(node);
  QString kind;
  const QString id = PointDatabase(c_.Pntr, kind, cTreeView::key(node));
  if (IdValue(id) == 0) return r;
  setpntr(c_.Pntr, id, kind);
  // The ancestors must be set before the reads below, which look up sidetrack, wellhead, structure
  // and field together.
  GetParentage(node);
  CurrentNodeType = kind;
  if (kind == QLatin1String("F")) {
    r.ElevationRead = Getothersurvdata(r.Elevation);
    r.StationsRead = ReadStations(r.Stations);
  }
  return r;
}

// Goes from the parent upwards and stops at the first key without an id, leaving the pointers
// above it as they were.
void PlanTreeBrowser::GetParentage(TreeNode* node) {
  for (TreeNode* parent = node ? node->parent() : nullptr; parent; parent = parent->parent()) {
    QString kind;
    const QString id = PointDatabase(c_.Pntr, kind, cTreeView::key(parent));
    if (IdValue(id) == 0) return;
    setpntr(c_.Pntr, id, kind);
  }
}

void PlanTreeBrowser::GetCheckedDefinitiveSurveys() {
  c_.colDefPntrs.clear();
  for (TreeNode* node : tree_.nodes()) {
    if (KindOf(node) != QLatin1Char('F') || !cTreeView::checked(node)) continue;
    // Ticked nodes may lie in different branches, so the pointers are set afresh for each one.
    GetParentage(node);
    const PlanSelection& p = c_.Pntr;
    c_.colDefPntrs.push_back({p.Sidetrackpntr, p.SitePntr, p.FieldPntr, p.SlotPntr});
    ImportSidetrack(c_, QStringLiteral("Definitive"), c_.NextCurve, p.FieldPntr, p.SitePntr, p.SlotPntr,
                    p.Sidetrackpntr, 0, 0);
    // The import lowers NextCurve by one for the proposal, which goes into curve 1. This step then
    // brings it back, so the proposal uses up no slot: 4 becomes 3, then 4.
    ++c_.NextCurve;
  }
}

bool PlanTreeBrowser::Getothersurvdata(ElevationData& out) {
  const cDB& db = c_.db();
  const PlanSelection& p = c_.Pntr;
  const PlanRecords well = db.CreateRS(QStringLiteral("Select * from wellhead where WELLID = ?"), {p.SlotPntr});
  if (well.empty()) return false;
  const PlanRecords site =
      db.CreateRS(QStringLiteral("Select * from Site where SiteID = ? AND FieldID = ?"), {p.SitePntr, p.FieldPntr});
  if (site.empty()) return false;
  const PlanRecords track = db.CreateRS(QStringLiteral("Select * from STRACK where STRACKID = ? AND WELLID = ?"),
                                        {p.Sidetrackpntr, p.SlotPntr});
  if (track.empty()) return false;
  const PlanRecords datum = db.CreateRS(QStringLiteral("Select * from Datum where DATUMID = ? AND SITEID = ?"),
                                        {track.id(QStringLiteral("Datumid")), p.SitePntr});
  if (datum.empty()) return false;
  // Filled only after all four lookups have found a row, so an empty lookup leaves the caller's
  // values untouched.
  out.Elevation = TwoDecimals(datum, QStringLiteral("DHEIGHT"));
  out.Description = datum.text(QStringLiteral("DatDESC"));
  out.DatumName = datum.text(QStringLiteral("DAtumnam"));
  out.Northing = TwoDecimals(well, QStringLiteral("MapNorth"));
  out.Easting = TwoDecimals(well, QStringLiteral("Mapeast"));
  out.WaterDepth = TwoDecimals(site, QStringLiteral("WaterDep"));
  return true;
}

bool PlanTreeBrowser::ReadStations(std::vector<StationRow>& rows) {
  PlanRecords rs = c_.db().CreateRS(QStringLiteral("Select * from DEFSVY where STRACKID = ? AND WELLID = ?"),
                                    {c_.Pntr.Sidetrackpntr, c_.Pntr.SlotPntr});
  if (rs.empty()) return false;
  // Cleared only once stations exist, so a false result keeps the caller's rows.
  rows.clear();
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    // The database holds these angles in radians: 1.5708 becomes 90 degrees.
    rows.push_back({rs.number(QStringLiteral("SVYMD")), rs.number(QStringLiteral("SVYINC")) / DegToRad,
                    rs.number(QStringLiteral("SVYAZI")) / DegToRad, rs.number(QStringLiteral("SVYTVD")),
                    rs.number(QStringLiteral("SVYNS")), rs.number(QStringLiteral("SVYEW"))});
  }
  return true;
}

QString PlanTreeBrowser::PopupBand() const {
  const QString kind = CurrentNodeType.toUpper();
  if (kind == QLatin1String("S")) return QStringLiteral("Band1");
  if (kind == QLatin1String("F")) return QStringLiteral("Band2");
  if (kind == QLatin1String("P")) return QStringLiteral("Band4");
  if (kind == QLatin1String("T")) return QStringLiteral("Band5");
  return QString();
}

}  // namespace kelvane::planconv
