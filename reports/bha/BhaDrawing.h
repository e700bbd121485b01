#pragma once
// The picture of a bottom hole assembly at the end of the BHA reports: one tool picture per
// item, stacked from the top of the string down to the bit on a vertical centre line, scaled
// down when the stack is too tall, with caption lines beside each tool. Also the end codes
// (pin or box) of the tools, and the rule that makes the stored end connections of
// neighbouring tools agree.

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace kelvane::reports {
class Report;
}

namespace kelvane::bha {

// A BHA item that has a tool-group row for its cost group and tool type: only these are
// drawn, given end codes and paired by the connection rule.
struct DrawableItem {
  qint64 rowId = 0;
  QString filename1;
  QString filename2;
  int x1offset = 0;
  int x2offset = 0;
  int itemNo = 0;
  QString toolType;
  QString costGroup;
  QString description;
  QString odFrac;
  QVariant length;
  QVariant topConnection;
  QString stabOdFrace;
  QVariant fishingNeck;
  QVariant bottomConnection;
};

// A picture file of the program folder (its name matched as the system matches names there),
// read once and kept while the file stays as it is; a null image when it is missing or no
// picture.
QImage ToolPictureFile(const QString& file);

// The tool pictures of one report run: a file is looked up (and read, when it is new or
// changed) once, however many items and BHAs of the run show it.
class ToolPictures {
 public:
  QImage get(const QString& file);

 private:
  QHash<QString, QImage> seen_;
};

// The drawable items of a BHA in item order (the bit first). Throws db::DbError when they
// cannot be read.
QVector<DrawableItem> ReadDrawableItems(const QSqlDatabase& db, const QString& jobId, int bhaNumber);

// The picture file (relative to the program folder) of the item at position n (1-based) of
// `items`, with its horizontal shift. Positions are visited from the top of the string down;
// a steerable motor at position 2 sets `steerable`, which makes the item at position 1 take
// its second picture and shift, and is cleared there.
struct PictureChoice {
  QString file;
  int shift = 0;
};
PictureChoice ChoosePicture(const QVector<DrawableItem>& items, int n, bool& steerable);

// The picture and shift of every item, in item order (entry 0 is item 1), visiting the string
// from the top down as ChoosePicture asks.
QVector<PictureChoice> ChoosePictures(const QVector<DrawableItem>& items);

// The parts stacked on a centre line, natural sizes in any one unit, the top of the string
// first. When the stack is taller than `room` it is shrunk as a whole by one divisor (never
// enlarged); each part is centred on `centre` and moved sideways by its shift / divisor. The
// rectangles' y runs from the top of the stack (0) down; `height` is the stack's height.
// The drawing's unit: a hundredth of a millimetre of the picture shown at 96 pixels an inch.
// Sizes and the tool groups' sideways offsets are in it.
constexpr double kPictureUnitsPerPixel = 2540.0 / 96.0;

struct StackPart {
  QSize natural;
  int shift = 0;
};
struct StackLayout {
  double divisor = 1;
  QVector<QRect> parts;
  int height = 0;
};
StackLayout LayoutStack(const QVector<StackPart>& topFirst, double centre, double room);

// Caption blocks beside a drawing, top first: block i would start at `want[i]` and is
// `heights[i]` tall. They keep their order and never overlap: a block meeting the one above
// moves down the string, and when the last would pass `high` the blocks move up again, never
// above `low`. The tops, or an empty list when the blocks cannot fit between low and high.
QVector<int> PlaceCaptions(const QVector<int>& want, const QVector<int>& heights, int low, int high);

// The pin ("P") or box ("B") codes of the drawable items' upper and lower ends, in item order.
// The one-end variant fills `top` only and gives "Hole Opener" no rule of its own.
enum class PinsVariant { OneEnd, Full };
struct EndCodes {
  QStringList top;
  QStringList bottom;
  QVector<int> itemNos;  // the item each entry belongs to
  // The code of an item by its item number; empty when it has none.
  QString topOf(int itemNo) const;
  QString bottomOf(int itemNo) const;
};

// A connection with its end code as the tool lists print it ("4 1/2 REG-P"): the connection
// alone when there is no code, nothing when there is no connection.
QString ConnectionWithEnd(const QString& connection, const QString& endCode);
EndCodes EndCodesOf(const QVector<DrawableItem>& items, PinsVariant variant);

// Reads the current BHA's drawable items, derives their end codes and sets each item's
// `Bottom Connection` to the `Top Connection` of the drawable item below it, in the job
// database. With fewer than two drawable items nothing is derived or written. A row that
// cannot be saved is passed over; a database that cannot be read gives no codes.
EndCodes GETPINS(PinsVariant variant);

// Which report's copy of the drawing: they differ in their captions and ruling lines.
enum class DrawingVariant {
  Standard,            // the proposal report
  DetailedBHA,         // the stabiliser OD caption is the stored text as it stands
  DetailedBhaLayout2,  // two more ruling lines, at Line4 and Line5
  Graphic,             // the description, when there is one, followed by an empty line
  Hydraulics,          // no stabiliser caption; with ruling 1 a single rule down the left margin
};

struct DrawingArgs {
  double wper = 0.5;   // centre line, as a fraction of the page width
  double bper = 0.93;  // the usable fraction of the page height
  double tper = 0.73;  // the fraction of the usable height the stack may fill at natural size
  int typeOfPlot = 2;  // 1 or 2: the ruling lines added
  DrawingVariant variant = DrawingVariant::Standard;
  // Where the stack ends, in page twips: 0 for the paper's lower edge; a report whose footer
  // or frame lies below the drawing gives the line above them.
  int bottomEdge = 0;
  // The widest a picture may be drawn (0: no limit): a report that keeps a column of its own
  // for the drawing shrinks the stack until it fits.
  int maxWidth = 0;
  // The item (by its number) whose length the calculation carried to the surface, and that
  // length in the job's unit, so that its caption gives the length its row prints (0: every
  // caption gives the entered length).
  int surfaceItemNo = 0;
  double surfaceItemLength = 0;
};

// Draws the current BHA over the report's current (at report end: last) page. Fewer than two
// drawable items draw nothing. Nothing here shows a message: a step that fails is passed over.
// Captions are laid out by PlaceCaptions, in 6 points or, when the string has no room for them,
// down to 4 points; a caption line too long for the room left of the frame wraps.
void MAKEGRAPHIC(reports::Report& report, const DrawingArgs& args);

}  // namespace kelvane::bha
