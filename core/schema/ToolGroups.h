#pragma once
// The tool groups of the BHA drawing: the rows of TBKTBLTOOLGROUPS with their picture files,
// and the pictures the program carries for them (see ToolPictures.h).

#include <QList>
#include <QString>

namespace kelvane::schema {

struct ToolGroupRow {
  QString resource;  // the picture the program carries; its quarter-turned twin adds "90"
  QString upright;   // Filename1
  QString turned;    // Filename1-90
  QString group;     // Tool Group
  QString type;      // Type
};

// The rows that preparation makes sure of, in the order it adds them.
const QList<ToolGroupRow>& PreparedToolGroups();

// The row preparation adds when the database has no "Hole Opener" group at all.
ToolGroupRow StandardHoleOpener();

// Every row of the blank template (the prepared rows, the hole opener and the other
// standard groups: bits, motors, MWD, collars, stabilisers, jars, subs, pipe).
const QList<ToolGroupRow>& StandardToolGroups();

// Pictures for the pipe groups, which the BHA drawing takes from the program folder itself.
struct PipePicture {
  QString resource;
  QString file;
};
const QList<PipePicture>& PipePictures();

}  // namespace kelvane::schema
