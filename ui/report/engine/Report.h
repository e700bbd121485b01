#pragma once
// A report: sections with named controls, a record source, page settings and the events a
// report class overrides. Running it produces a page document.
//
// Event order of a run (the contract every report class relies on):
//   Initialize (once, before the creator binds the data source)
//   ReportStart              record source open on its first row; code may replace the source,
//                            change orientation, margins, heights and controls, attach
//                            sub-reports
//   per page: PageStart; on page 1 the report header; the page header (Format, BeforePrint,
//             AfterPrint; the current row is the next row to print)
//             then the headers of the open groups that repeat on a page (Format, BeforePrint)
//   per row:  group headers whose key changed (current row: the group's first)
//             detail Format, BeforePrint, AfterPrint (Format may print again, cancel the row)
//             group footers whose key changes next (current row: the group's last)
//   report footer; the last page's footer; PageEnd after each page's footer
//   ReportEnd                code may still draw on the last page
// Format may change texts, formats, fonts, visibility, geometry and colours: the section is
// measured after it. BeforePrint changes the look only, never the height.

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "ui/report/engine/DataSource.h"
#include "ui/report/engine/PageDocument.h"
#include "ui/report/engine/Section.h"

namespace kelvane::reports {

struct PageSettings {
  // The paper as it stands in portrait; the orientation turns it.
  int paperWidth = kLetterWidth;
  int paperHeight = kLetterHeight;
  Orientation orientation = Orientation::Portrait;
  int leftMargin = 1440;
  int rightMargin = 1440;
  int topMargin = 1440;
  int bottomMargin = 1440;

  int pageWidth() const { return orientation == Orientation::Landscape ? paperHeight : paperWidth; }
  int pageHeight() const { return orientation == Orientation::Landscape ? paperWidth : paperHeight; }
};

// The frame drawn around the margin rectangle of every page once switched on, `gap` twips
// outside it so that text laid at the margins keeps clear of the line.
struct PageBorder {
  bool enabled = false;
  int width = 30;
  int gap = 0;
  QColor color = Qt::black;
  Qt::PenStyle style = Qt::SolidLine;
};

// The program's printer orientation, shared by every report: a report starts with it, and
// setting a report's orientation turns the printer too.
Orientation PrinterOrientation();
void SetPrinterOrientation(Orientation orientation);

// Drawing straight onto a page (from a section's event, from ReportEnd, or onto a new
// drawing page that is then laid over a report page).
class PageCanvas {
 public:
  explicit PageCanvas(Page* page) : page_(page) {}
  bool isValid() const { return page_ != nullptr; }
  Page* page() const { return page_; }

  FontSpec font;
  QColor foreColor = Qt::black;
  QColor fillColor;  // invalid: shapes are not filled
  int penWidth = 15;
  Qt::PenStyle penStyle = Qt::SolidLine;

  void drawLine(int x1, int y1, int x2, int y2);
  void drawRect(const QRect& rect);
  void drawImage(const QRect& rect, const QImage& image);
  // Text in a rectangle: broken at its line breaks and, with wordWrap, at the rectangle's width.
  void drawText(const QRect& rect, const QString& text, int alignment = Qt::AlignLeft, bool wordWrap = true);
  // One line (or several, at its line breaks) with its top left corner at (x, y).
  void drawText(int x, int y, const QString& text);
  int textWidth(const QString& text) const;
  int textHeight(const QString& text) const;

 private:
  Page* page_;
};

class Report {
 public:
  explicit Report(QString name = QString());
  virtual ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  const QString& name() const { return name_; }

  // ---- layout -----------------------------------------------------------------------
  Section& addSection(SectionKind kind, const QString& name, int height);
  // A group: header and footer, keyed on a field (empty: printed once around all details).
  // Groups added first are the outer ones.
  Section& addGroup(const QString& headerName, const QString& footerName, const QString& groupField, int headerHeight,
                    int footerHeight);

  Section* section(const QString& name) const;
  Section* sectionOf(SectionKind kind) const;  // the first of that kind
  Section* reportHeader() const { return sectionOf(SectionKind::ReportHeader); }
  Section* pageHeader() const { return sectionOf(SectionKind::PageHeader); }
  Section* detail() const { return sectionOf(SectionKind::Detail); }
  Section* pageFooter() const { return sectionOf(SectionKind::PageFooter); }
  Section* reportFooter() const { return sectionOf(SectionKind::ReportFooter); }
  std::vector<Section*> sections() const;
  // Group headers from the outermost in.
  std::vector<Section*> groupHeaders() const;

  // A control of any section, by name without regard to case.
  Control* control(const QString& name) const;
  template <class T>
  T* find(const QString& name) const {
    return dynamic_cast<T*>(control(name));
  }
  template <class T>
  T& get(const QString& name) const {
    if (T* c = find<T>(name)) return *c;
    throw std::logic_error(("no control " + name + " in report " + name_).toStdString());
  }

  // ---- data -------------------------------------------------------------------------
  DataControl dataControl;  // RPTDATACONTROL
  // Rows come from FetchData instead of a record source.
  bool unbound = false;

  // The current row's value of a field; an invalid QVariant for a null, an unknown field or
  // no current row.
  QVariant fieldValue(const QString& field) const;
  QString fieldText(const QString& field) const;   // empty for null
  double fieldNumber(const QString& field) const;  // 0 for null or text that is no number
  // Sets a value of the current row (in FetchData: of the row being fetched).
  void setFieldValue(const QString& field, const QVariant& value);
  int recordCount() const;
  int currentRow() const { return row_; }
  bool isLastRow() const;
  bool bof() const { return row_ < 0; }
  bool eof() const;
  const RowSet& rowSet() const { return rows_; }
  // Re-reads the record source (after code changed it at report start).
  void requery();

  // ---- pages ------------------------------------------------------------------------
  PageSettings pageSettings;
  int printWidth = 0;  // the layout's width; 0: paper width − left and right margins
  PageBorder pageBorder;
  bool tocEnabled = false;

  Orientation orientation() const { return pageSettings.orientation; }
  // Also turns the program's printer.
  void setOrientation(Orientation orientation);
  int paperWidth() const { return pageSettings.pageWidth(); }
  int paperHeight() const { return pageSettings.pageHeight(); }
  int effectivePrintWidth() const;

  // ---- events -----------------------------------------------------------------------
  virtual void Initialize() {}
  virtual void ReportStart() {}
  virtual void PageStart() {}
  virtual void PageEnd() {}
  virtual void ReportEnd() {}
  // Unbound reports: set the next row's fields with setFieldValue and return true, or
  // return false when there are no more rows.
  virtual bool FetchData() { return false; }

  // ---- running ----------------------------------------------------------------------
  // Calls Initialize once (the creator may call it earlier to bind before running).
  void initialize();
  // Runs the report into its document (replacing earlier pages). Throws ReportError when the
  // record source fails or the report cannot be laid out; the document is then left empty.
  void Run();
  bool hasRun() const { return hasRun_; }
  const std::shared_ptr<PageDocument>& document() const { return document_; }
  PageDocument& pages() const { return *document_; }

  // The page being laid out (1-based) and the pages so far; after the run, the total.
  int pageNumber() const { return pageNumber_; }
  int pageCount() const { return document_->count(); }

  // ---- drawing on the page ----------------------------------------------------------
  // The page being laid out (the last page after the run), or null before the first page.
  Page* currentPage() const;
  PageCanvas canvas() const { return PageCanvas(currentPage()); }
  // A new, empty page of the current page size, to draw on and lay over a report page.
  PagePtr newDrawingPage() const;
  // Where a control was last printed, in page twips (invalid when it has not been printed).
  QRect controlPagePosition(const QString& name) const;
  // A table-of-contents entry pointing at the current page; levels separated by '\'.
  void addTocEntry(const QString& path);

  // The value a summary field holds now (also set into the field before its section formats).
  QVariant summaryValue(const Field& field) const;

 private:
  friend class ReportRun;
  QString name_;
  std::vector<std::unique_ptr<Section>> sections_;
  // Controls found by name (a report asks for the same ones at every row), valid while no
  // control or section was added since.
  mutable QHash<QString, Control*> controlsByName_;
  mutable quint64 controlsByNameAt_ = 0;
  std::shared_ptr<PageDocument> document_;
  RowSet rows_;
  int row_ = -1;
  int pageNumber_ = 0;
  bool initialized_ = false;
  bool hasRun_ = false;
  bool atEnd_ = false;
  bool fetching_ = false;
  int fetchRow_ = -1;
  class ReportRun* run_ = nullptr;
  QHash<const Control*, QRect> positions_;
};

}  // namespace kelvane::reports
