#pragma once
// The planning tree: companies, their fields, the structures of a field, the slots of a
// structure, the sidetracks of a slot and one definitive-survey node per sidetrack, each
// level read when its parent is first expanded (a placeholder child until then). A click
// reads the node's place into the current pointers and, for a definitive survey, its
// stations and the elevation data of its structure.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "planconv/PlanConverter.h"
#include "planconv/TreeView.h"

namespace kelvane::planconv {

// One station as the station grid shows it: MD, inclination and azimuth in degrees, TVD,
// north/south, east/west.
using StationRow = std::array<double, 6>;

// The captions of the "Elevation Data" labels, in the order the window shows them.
struct ElevationData {
  QString Elevation;
  QString Description;
  QString DatumName;
  QString Northing;
  QString Easting;
  QString WaterDepth;
};

// What a click on a node changes in the window.
struct NodeClickResult {
  QString Detail;    // lblDetails(0)
  QString FullPath;  // lblDetails(7)
  bool ElevationRead = false;
  ElevationData Elevation;
  bool StationsRead = false;  // the grid is refilled only then
  std::vector<StationRow> Stations;
};

class PlanTreeBrowser {
 public:
  PlanTreeBrowser(PlanConverter& converter, cTreeView& tree);

  // Clears the tree, connects afresh (the data source must be one of `dataSources`; a
  // failure is told to the user) and fills the companies.
  void ReloadTree(const QStringList& dataSources);
  void FillCompanies();
  // From the tree's expand event.
  void ExpandNode(TreeNode* node);
  NodeClickResult NodeClick(TreeNode* node);

  // Sets the pointers of all the node's ancestors.
  void GetParentage(TreeNode* node);
  // Rebuilds colDefPntrs from the ticked definitive-survey nodes (in the order they were
  // added) and imports each into the next curve slot.
  void GetCheckedDefinitiveSurveys();
  // The elevation data of the current pointers; false (nothing read) when a lookup is empty.
  bool Getothersurvdata(ElevationData& out);
  // The stations of the current definitive survey; false when it has none.
  bool ReadStations(std::vector<StationRow>& rows);

  // The popup band for a right-button release: by the kind of the node clicked last
  // ("Band1" structure, "Band2" definitive survey, "Band4" field, "Band5" sidetrack),
  // empty for none.
  QString PopupBand() const;

  bool TreeFilling = false;
  QString CurrentNodeType;

 private:
  using Loader = void (PlanTreeBrowser::*)(TreeNode*);
  void LoadFields(TreeNode* node);
  void LoadSites(TreeNode* node);
  void LoadWellheads(TreeNode* node);
  void LoadSidetracks(TreeNode* node);
  void LoadDefinitiveSurveys(TreeNode* node);
  struct Level {
    QString sql, idColumn, textColumn, keyLetter;
    int image;
    bool bold;
    QColor color;
  };
  void LoadLevel(TreeNode* node, const Level& level);
  QString PlaceholderKey(TreeNode* node, TreeNode* parent, const QString& parentKind) const;
  void AddPlaceholder(TreeNode* node, const QString& kind);

  PlanConverter& c_;
  cTreeView& tree_;
};

}  // namespace kelvane::planconv
