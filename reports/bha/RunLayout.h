#pragma once
// The layout pieces the reports of one BHA run share: caption/value rows, the tool list with
// its running length and top connections, the page footer with "Page n of m", and where the
// drawing of the assembly goes.

#include <QString>
#include <initializer_list>

#include "reports/bha/BhaDrawing.h"
#include "reports/daily/Layout.h"
#include "ui/report/engine/Report.h"

namespace kelvane::bha {

using daily::Caption;
using daily::CodeValue;
using daily::Heading;
using daily::Value;
constexpr int kRunRow = daily::kLayoutRow;

// One caption/value row: `field` bound (with its picture) or empty for a box filled in code.
struct RunPair {
  const char* caption;
  const char* name;
  const char* field = "";
  const char* picture = "";
};

// Rows of caption/value pairs down from `y`, `kRunRow` apart; returns the y below the last.
int PairRows(reports::Section& s, int x, int y, int captionWidth, int valueWidth, std::initializer_list<RunPair> rows);

// One caption and value (bound to `field`, or filled in code when it is empty) of a well
// block whose rows start at `top`, `rowHeight` apart; 8 points.
void WellRow(reports::Section& s, int top, int rowHeight, const char* caption, const char* captionName,
             const char* name, const char* field, int x, int captionWidth, int valueWidth, int row);

// The job's well rows that the run reports share, from `top`, `rowHeight` apart: job number,
// company, location, rig, state, county and well name in the left column; field, legal
// description (with the legal location under it), lead directional driller and company man in
// the right one, which runs to `width`.
struct WellColumns {
  int left, leftCaption, leftValue;  // the job number's value is `jobValue` wide
  int jobValue;
  int right, rightCaption;
};
void JobWellRows(reports::Section& s, int top, int rowHeight, int width, const WellColumns& c);

// The drilling parameters block (ranges filled at report time) from (x, y): twelve rows.
void AddDrillingParameters(reports::Section& s, int x, int y, int captionWidth, int valueWidth);
// The bit record block under its heading lblBit from (x, top) over `width`: manufacturer and
// description, run, type, IADC with the TFA, jets, pressure drop and condition.
void AddBitRecord(reports::Section& s, int x, int top, int width);
// The comments heading and the BHA's comment text, which grows onto the next page when long.
void AddComments(reports::Section& s, int top, int width);
// Every text of the section kept within its box: a spelled-out value (a bit's maker, a motor,
// a reason pulled) wraps there, and the rows under it move down.
void WrapTexts(reports::Section& s);
// Report start: the legal location's heading and text filled, ending at the layout's width.
void FillLegalLocationWithin(reports::Report& report, int width);

// A column of the tool list: its heading (a name and caption), the detail box under it (bound
// to `field`, or a code label when the field is empty) and the box's picture.
struct ToolColumn {
  const char* headingName;
  const char* heading;
  const char* name;
  const char* field;
  int left, width;
  const char* picture = "";
};

// The tool list: the band "BHA Detail" (lblDetail) and the column headings from `top` in a
// group header that opens the list right after the report header (on whichever page that
// ends), the same headings in the page header for the pages the list continues on, and the
// boxes of the detail band. The page header's copies carry the suffix "p" in their names.
// Description texts wrap; the others are centred.
void AddToolList(reports::Report& report, int top, int headingHeight, std::initializer_list<ToolColumn> columns,
                 int width);
// Page header format: the headings show only on pages that continue the list.
void ShowToolHeadingsOnContinuedPages(reports::Report& report);

// The running length and top-connection boxes (Label19 and Label21) of the current row.
void FillToolRow(reports::Report& report, float& runningLength, const EndCodes& codes);

// The page footer: Pagenumbr with "<title> for JOB#: <job> - Page n of" and the page count.
void AddRunFooter(reports::Report& report, int width, const QString& title);

// The drawing of the assembly at report end: in the column right of the layout, the stack
// ending above the page footer.
DrawingArgs RunDrawingArgs(const reports::Report& report, DrawingVariant variant);

}  // namespace kelvane::bha
