#pragma once
// The well header of the BHA picture and tool-list reports: the logo, the title band, the job's
// well data in two columns, the BHA's number and type, and the legal location. The reports
// place the same boxes at different positions.

#include <QString>

namespace kelvane::reports {
class Report;
class Section;
}

namespace kelvane::bha {

struct WellHeaderLayout {
  int logoLeft, logoTop, logoWidth;           // Image2, 2250 high
  int titleWidth;                             // lblWell, from 2970 at 0, 450 high
  int fieldLeft;                              // the first column's fields (labels at 2970)
  int secondLabelLeft, secondFieldLeft;       // FIELD, Legal Desc. and the legal location
  int typeLabelLeft, typeFieldLeft, typeTop;  // BHA TYPE
  int bhaLabelLeft, bhaFieldLeft;             // BHA #, at 45
  QString wellNameLabel, wellNameCaption;     // the well name's label and caption
  QString bhaTypeCaption;
};

// Adds the header's controls to `section`.
void AddWellHeader(reports::Section& section, const WellHeaderLayout& layout);

// Report start: TWN and LblLegalLoc stretched to the right edge and filled with the legal
// location of the first row's job.
void FillLegalLocation(reports::Report& report);

}  // namespace kelvane::bha
