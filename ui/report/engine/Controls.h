#pragma once
// The controls of a report section. Geometry is in twips relative to the section's top
// left corner; every property can be changed from code in any event, per row.

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "ui/report/engine/Chart.h"
#include "ui/report/engine/DisplayList.h"

namespace kelvane::reports {

class Report;

enum class ControlKind { Label, Field, Line, Shape, Image, SubReport, Chart, PageBreak };

enum class BackStyle { Transparent = 0, Opaque = 1 };

class Control {
 public:
  Control(ControlKind kind, QString name) : kind_(kind), name_(std::move(name)) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind kind() const { return kind_; }
  const QString& name() const { return name_; }

  QString tag;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool visible = true;
  FontSpec font;
  QColor foreColor = Qt::black;
  QColor backColor = Qt::white;
  BackStyle backStyle = BackStyle::Transparent;
  // Its box (its back, its border) reaches down to the end of the section as printed, so that
  // the cells of a row that grew keep one height.
  bool reachesSectionEnd = false;

  QRect rect() const { return QRect(left, top, width, height); }
  void setGeometry(int l, int t, int w, int h) {
    left = l;
    top = t;
    width = w;
    height = h;
  }

  // What the translation and other tools can reach in every control that has it.
  virtual bool hasCaption() const { return false; }
  virtual QString caption() const { return QString(); }
  virtual void setCaption(const QString&) {}
  virtual bool hasFont() const { return false; }
  virtual bool hasBackStyle() const { return false; }

 private:
  ControlKind kind_;
  QString name_;
};

enum class SummaryType { None, GrandTotal, SubTotal, PageTotal };
enum class SummaryFunc { Sum, Count, Min, Max, Avg };
enum class SummaryRunning { None, Group, All };
enum class SpecialField { None, PageNumber, PageCount };

// A label (caption) or a field (bound text, code text, summary or page number).
class TextControl : public Control {
 public:
  using Control::Control;

  QString text;
  int alignment = Qt::AlignLeft;  // horizontal Qt alignment
  bool wordWrap = true;
  bool canGrow = false;
  bool canShrink = false;

  // A text that may be long: it wraps in its box, which grows; what lies below moves down.
  void growWithText() { wordWrap = canGrow = true; }

  bool hasCaption() const override { return true; }
  QString caption() const override { return text; }
  void setCaption(const QString& caption) override { text = caption; }
  bool hasFont() const override { return true; }
  bool hasBackStyle() const override { return true; }
};

class Label : public TextControl {
 public:
  explicit Label(QString name) : TextControl(ControlKind::Label, std::move(name)) {}
};

class Field : public TextControl {
 public:
  explicit Field(QString name) : TextControl(ControlKind::Field, std::move(name)) {}

  QString dataField;     // bound column; empty: the text is set in code
  QString outputFormat;  // Format picture
  QVariant value;        // the bound (or summary) value of the current row
  // A value worked out from the current row in place of the bound column: the field shows it,
  // and a summary field adds it up row by row.
  std::function<QVariant()> rowValue;

  SummaryType summaryType = SummaryType::None;
  SummaryFunc summaryFunc = SummaryFunc::Sum;
  SummaryRunning summaryRunning = SummaryRunning::None;
  QString summaryGroup;  // the group header a sub-total belongs to
  SpecialField special = SpecialField::None;

  // Sets value and text (formatted with outputFormat).
  void setValue(const QVariant& v);
};

class Line : public Control {
 public:
  explicit Line(QString name) : Control(ControlKind::Line, std::move(name)) {}
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int lineWeight = 15;  // twips
  QColor lineColor = Qt::black;
  Qt::PenStyle lineStyle = Qt::SolidLine;
  void setEnds(int ax1, int ay1, int ax2, int ay2);
};

enum class ShapeStyle { Rectangle, RoundRect, Ellipse };

class Shape : public Control {
 public:
  explicit Shape(QString name) : Control(ControlKind::Shape, std::move(name)) {}
  ShapeStyle style = ShapeStyle::Rectangle;
  int lineWeight = 15;
  QColor lineColor = Qt::black;
  Qt::PenStyle lineStyle = Qt::SolidLine;
  bool hasBackStyle() const override { return true; }
};

enum class SizeMode { Clip, Stretch, Zoom };

class Image : public Control {
 public:
  explicit Image(QString name) : Control(ControlKind::Image, std::move(name)) {}
  QImage picture;
  SizeMode sizeMode = SizeMode::Stretch;
  int lineWeight = 0;  // border, 0 for none
  QColor lineColor = Qt::black;
  // Loads a picture file; false (and the picture unchanged) when it is missing, empty or
  // not a picture.
  bool loadPicture(const QString& path, QString* error = nullptr);
  bool hasBackStyle() const override { return true; }
};

class SubReport : public Control {
 public:
  explicit SubReport(QString name) : Control(ControlKind::SubReport, std::move(name)) {}
  std::shared_ptr<Report> report;
  bool canGrow = true;
  bool canShrink = false;
  // The label (by name) that heads the sub-report's rows in its section: when the section runs
  // on to the next page with rows of the sub-report, it prints again above them there.
  QString heading;
};

class ChartControl : public Control {
 public:
  explicit ChartControl(QString name) : Control(ControlKind::Chart, std::move(name)) {}
  ChartData chart;
  bool hasBackStyle() const override { return true; }
};

class PageBreak : public Control {
 public:
  explicit PageBreak(QString name) : Control(ControlKind::PageBreak, std::move(name)) {}
  bool enabled = true;
};

}  // namespace kelvane::reports
