#pragma once
// What every report of the system does the same way: the printer orientation kept across a
// report, the frame around each page, the report colours on the headings, and stretching a
// control to the printable right edge. Report classes derive from CommonReport.

#include <initializer_list>
#include <vector>

#include "ui/report/engine/Report.h"

namespace kelvane::reports {

class CommonReport : public Report {
 public:
  using Report::Report;

  // The printer orientation the last report found at its start (1 portrait, 2 landscape),
  // kept between reports; ResetSession() sets it back to portrait.
  static qint16& SavedOrientation();
  // SavedOrientation := the printer's orientation (at report start, before setting one).
  void SaveOrientation();
  // The printer back to SavedOrientation (at report end, for the reports that do).
  void RestoreOrientation();
  // The usual start: optionally save the printer's orientation, then set the one needed.
  void StartOrientation(Orientation wanted, bool saveFirst);

  // The thick black frame around the margin rectangle of every page (page header format).
  void SetPageFrame();

  // SchemeColors: background `2 × pair`, foreground `2 × pair + 1` (pairs 0 to 3).
  static void ApplySchemeColors(Control& control, int pair);
  // SchemeColors entry 8 as a background.
  static void ApplySchemeBackground(Control& control);
  static QColor SchemeColor(int index);
  // The report colours on the headings, as each report sets them at its start: every band's
  // controls take its pair, the `backgrounds` entry 8 as their background.
  struct SchemeBand {
    int pair;
    std::vector<const char*> controls;
  };
  void PaintScheme(std::initializer_list<SchemeBand> bands, std::initializer_list<const char*> backgrounds = {}) const;

  // The width that makes a control end at the printable right edge, its right gap equal to
  // the left margin: W − L − 2 × M (+ extra), W the paper width, L the control's left.
  int RightEdgeWidth(const Control& control, int extra = 0) const;
  void Widenlabel(Control& control) { control.width = RightEdgeWidth(control); }
  void Widenfield(Control& control) { control.width = RightEdgeWidth(control); }
  void WidenSUBREPORT(Control& control) { control.width = RightEdgeWidth(control); }
  void WidenSHAPE(Control& control, int extra = 0) { control.width = RightEdgeWidth(control, extra); }
  // The width to the end of the layout: P − L (+ extra), P the report's print width.
  int PrintWidthRemaining(const Control& control, int extra = 0) const;
};

// A text that has to keep to one line of its box (a header whose rows cannot move down): its
// font is made smaller, half a point at a time down to `smallest` points, until the text fits.
// A text still too long at the smallest size wraps as before.
void FitOnOneLine(TextControl& text, double smallest = 6);

// A text that has to keep to the lines its box holds (the box cannot grow): its font is made
// smaller, half a point at a time down to `smallest` points, until its lines fit the box's
// height. A text still too long at the smallest size is cut at the box's edge.
void FitInBox(TextControl& text, double smallest = 6);

// The room a column's text keeps from the column beside it, so that a text that fills its box
// keeps a space from its neighbour's: two figures set without it read as one number
// ("11203.371058094.00"), a value run into the next caption as one word ("185000000GAS:").
constexpr int kColumnGap = 60;

// Narrows the box of a text set in a column beside others by the column gap, on the side its
// text runs towards: the right of a text set to the left, the left of one set to the right,
// half on each side of a centred one.
void KeepColumnGap(TextControl& text);

// Points a report's data at the current job's database, the one the job window has open; the
// record source stays the caller's.
void UseJobDatabase(Report& report);

// Makes `field` of `report` show the charge of the current cost line (LineChargeCents,
// reports/common/HeaderValues.h), or, for a summary field, add those charges up: a line prints
// what the totals add, to the cent, on every report.
void ShowLineCharge(Report& report, Field& field);

// Makes `field` show the size its column holds in the one form of a size (StoredSize,
// core/format/Drilling.h): a size stored with a decimal comma by an earlier version or by another
// installation ("8,750") prints as "8.750", and its picture reads it as 8.75, never as 8750.
void ShowSize(Report& report, Field& field);
// ShowSize for every field of `report` bound to a column that keeps a tool's size as text (the
// items' and the inventory's O.D., I.D. and stabiliser O.D., the motor's pad O.D., stabiliser
// O.D.s and clearance, the rotary steerable tool's pad and stabiliser O.D., the casing O.D.).
void ShowSizes(Report& report);

// The job boxes of a report header (jobid, Company, Location, Rigname, State, County, Field,
// Wellname, Comment, TWN and LblLegalLoc, those the report has) from the job record of
// CurrentJobID. A job that cannot be read leaves all but the job id as designed.
void FillJobHeader(Report& report);

}  // namespace kelvane::reports
