#include "reports/bha/BhaDrawing.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QSqlQuery>
#include <cmath>

#include "core/db/ChangeStamp.h"
#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/kept/KeptCaches.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/UnitSet.h"
#include "ui/report/engine/Fonts.h"
#include "ui/report/engine/Report.h"

namespace kelvane::bha {

using reports::Line;
using reports::PageCanvas;
using units::Quantity;

namespace {

// The items joined with their tool-group rows; an item without a row is not drawable.
const QString kDrawableItems = QStringLiteral(
    "SELECT tblBHAitems.rowid AS ItemRowId, TBKTBLTOOLGROUPS.Filename1, TBKTBLTOOLGROUPS.x2offset, "
    "TBKTBLTOOLGROUPS.X1offset, TBKTBLTOOLGROUPS.Filename2, tblBHAitems.[Item No], tblBHAitems.[Tool Type], "
    "tblBHAitems.[Cost Group], tblBHAitems.[DESCRIPTION], tblBHAitems.ODFrac, tblBHAitems.[Length], "
    "tblBHAitems.[Top Connection], tblBHAitems.[Stab ODFRACE], tblBHAitems.[fishing neck], "
    "tblBHAitems.[Bottom Connection] "
    "FROM tblBHAitems, TBKTBLTOOLGROUPS WHERE tblBHAitems.[Cost Group] = TBKTBLTOOLGROUPS.[Tool Group] AND "
    "tblBHAitems.[Tool Type] = TBKTBLTOOLGROUPS.Type AND tblBHAitems.[JOB NO ID] = ? AND tblBHAitems.[BHA #] = ? "
    "ORDER BY tblBHAitems.[BHA #], tblBHAitems.[Item No], tblBHAitems.rowid");

bool Is(const QString& group, const char* name) { return group.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// The letter `fromEnd` characters from the end of a picture name, upper-cased.
QString EndLetter(const QString& file, int fromEnd) {
  return file.size() >= fromEnd ? QString(file.at(file.size() - fromEnd).toUpper()) : QString();
}

int Whole(double value) { return int(std::nearbyint(value)); }

// A picture's natural size: its pixels as hundredths of a millimetre at 96 dots per inch,
// taken as twips. A picture that cannot be loaded keeps a fixed place in the stack, so that
// both passes give it the same size.
struct Picture {
  QImage image;
  int width = 1270;
  int height = 2540;
};

Picture LoadPicture(const QString& file, ToolPictures& files) {
  Picture p;
  if (file.isEmpty()) return p;
  const QImage image = files.get(file);
  if (image.isNull()) return p;
  p.image = image;
  p.width = Whole(image.width() * kPictureUnitsPerPixel);
  p.height = Whole(image.height() * kPictureUnitsPerPixel);
  return p;
}

// An OD or stabiliser size as the captions print it; a size text that cannot be read as a
// size is printed as it is stored. The size is rounded at its own precision, as the tool list
// beside the drawing rounds it: 171.45 mm is 171.5 in both, never 171.4 on the drawing.
QString CaptionSize(const QString& stored, const QString& picture) {
  const float size = FractionToNumber(stored);
  if (size < 0) return stored.trimmed();
  return Format(size, picture);
}

}  // namespace

QImage ToolPictureFile(const QString& file) {
  struct Cached {
    QDateTime modified;
    qint64 size = -1;
    QImage image;
  };
  static QHash<QString, Cached> cache;
  static const bool forgettable = (kept::OnForget([] { cache.clear(); }), true);
  Q_UNUSED(forgettable);
  const QString path = AppPathFile(file);
  const QFileInfo info(path);
  if (!info.isFile()) return QImage();
  Cached& entry = cache[path];
  if (entry.size != info.size() || entry.modified != info.lastModified())
    entry = {info.lastModified(), info.size(), QImage(path)};
  return entry.image;
}

QImage ToolPictures::get(const QString& file) {
  auto it = seen_.find(file);
  if (it == seen_.end()) it = seen_.insert(file, ToolPictureFile(file));
  return it.value();
}

QVector<DrawableItem> ReadDrawableItems(const QSqlDatabase& db, const QString& jobId, int bhaNumber) {
  // The reports of one BHA read its items twice a run (end codes, then the drawing), and
  // again at every run: the last BHA read is kept while neither table has changed since.
  struct Kept {
    QString connection, job;
    int bha = 0;
    QByteArray stamp;
    QVector<DrawableItem> items;
  };
  thread_local Kept kept;
  static const bool forgettable = (kept::OnForget([] { kept = Kept(); }), true);
  Q_UNUSED(forgettable);
  static const QStringList kTables{QStringLiteral("tblBHAitems"), QStringLiteral("TBKTBLTOOLGROUPS")};
  const QByteArray stamp = db::ChangeStamp(db, kTables);
  if (!stamp.isEmpty() && stamp == kept.stamp && db.connectionName() == kept.connection && jobId == kept.job &&
      bhaNumber == kept.bha)
    return kept.items;
  kept = Kept();
  QSqlQuery q = db::Exec(db, kDrawableItems, {jobId, bhaNumber});
  QVector<DrawableItem> items;
  while (q.next()) {
    DrawableItem item;
    item.rowId = q.value(0).toLongLong();
    item.filename1 = q.value(1).toString();
    item.x2offset = int(Val(q.value(2)));
    item.x1offset = int(Val(q.value(3)));
    item.filename2 = q.value(4).toString();
    item.itemNo = q.value(5).toInt();
    item.toolType = q.value(6).toString();
    item.costGroup = q.value(7).toString();
    item.description = q.value(8).toString();
    item.odFrac = q.value(9).toString();
    item.length = q.value(10);
    item.topConnection = q.value(11);
    item.stabOdFrace = q.value(12).toString();
    item.fishingNeck = q.value(13);
    item.bottomConnection = q.value(14);
    items << item;
  }
  if (!stamp.isEmpty()) kept = {db.connectionName(), jobId, bhaNumber, stamp, items};
  return items;
}

PictureChoice ChoosePicture(const QVector<DrawableItem>& items, int n, bool& steerable) {
  const DrawableItem& item = items.at(n - 1);
  const QString& group = item.costGroup;
  if (Is(group, "HWDP - Pin up")) return {QStringLiteral("Bhastuff/HWDPpb.BMP"), item.x1offset};
  if (Is(group, "DRILL PIPE - Pin up")) return {QStringLiteral("Bhastuff/DPpb.BMP"), item.x1offset};
  if (Is(group, "HWDP")) return {QStringLiteral("Bhastuff/HWDPbp.BMP"), item.x1offset};
  if (Is(group, "DRILL PIPE")) return {QStringLiteral("Bhastuff/DPbp.BMP"), item.x1offset};
  if (n == 2 && Is(group, "Motors") && item.toolType.startsWith(QLatin1String("Steer"))) steerable = true;
  if (n == 1 && steerable) {
    steerable = false;
    return {QStringLiteral("Bhastuff/") + item.filename2, item.x2offset};
  }
  return {QStringLiteral("Bhastuff/") + item.filename1, item.x1offset};
}

QVector<PictureChoice> ChoosePictures(const QVector<DrawableItem>& items) {
  QVector<PictureChoice> choices(items.size());
  bool steerable = false;
  for (int i = int(items.size()); i >= 1; --i) choices[i - 1] = ChoosePicture(items, i, steerable);
  return choices;
}

StackLayout LayoutStack(const QVector<StackPart>& topFirst, double centre, double room) {
  StackLayout layout;
  double total = 0;
  for (const StackPart& p : topFirst) total += p.natural.height();
  if (total >= room && room > 0) layout.divisor = total / room;
  if (layout.divisor <= 0) layout.divisor = 1;
  int y = 0;
  for (const StackPart& p : topFirst) {
    const int w = int(p.natural.width() / layout.divisor);
    const int h = int(p.natural.height() / layout.divisor);
    const int x = Whole(centre - w / 2.0 + p.shift / layout.divisor);
    layout.parts << QRect(x, y, w, h);
    y += h;
  }
  layout.height = y;
  return layout;
}

QString ConnectionWithEnd(const QString& connection, const QString& endCode) {
  const QString c = connection.trimmed();
  if (c.isEmpty()) return QString();
  return endCode.isEmpty() ? c : c + QLatin1Char('-') + endCode;
}

QString EndCodes::topOf(int itemNo) const {
  const int i = itemNos.indexOf(itemNo);
  return i >= 0 && i < top.size() ? top[i] : QString();
}

QString EndCodes::bottomOf(int itemNo) const {
  const int i = itemNos.indexOf(itemNo);
  return i >= 0 && i < bottom.size() ? bottom[i] : QString();
}

EndCodes EndCodesOf(const QVector<DrawableItem>& items, PinsVariant variant) {
  EndCodes codes;
  if (items.size() < 2) return codes;
  const bool full = variant == PinsVariant::Full;
  for (const DrawableItem& item : items) {
    const QString& g = item.costGroup;
    QString top, bottom;
    if (Is(g, "Motors")) {
      top = bottom = QStringLiteral("B");
    } else if (Is(g, "Bits") || (full && Is(g, "Hole Opener"))) {
      top = QStringLiteral("P");
    } else if (Is(g, "HWDP") || Is(g, "DRILL PIPE")) {
      top = QStringLiteral("B");
      bottom = QStringLiteral("P");
    } else if (Is(g, "HWDP - Pin up") || Is(g, "DRILL PIPE - Pin up")) {
      top = QStringLiteral("P");
      bottom = QStringLiteral("B");
    } else {
      top = EndLetter(item.filename1, 6);
      bottom = EndLetter(item.filename1, 5);
    }
    codes.top << top;
    if (full) codes.bottom << bottom;
    codes.itemNos << item.itemNo;
  }
  return codes;
}

EndCodes GETPINS(PinsVariant variant) {
  const SessionContext& c = session().context;
  QVector<DrawableItem> items;
  QSqlDatabase db;
  try {
    db = db::Open(c.JobDatabasePath);
    items = ReadDrawableItems(db, c.CurrentJobID, c.CurrentBHANumber);
  } catch (const db::DbError&) {
    return {};
  }
  if (items.size() < 2) return {};
  const EndCodes codes = EndCodesOf(items, variant);
  // Each row takes the last connection given to it (an item listed twice is given two); a
  // row that holds it already is not written again, so a run over an unchanged BHA writes
  // nothing.
  QVector<qint64> rows;
  QHash<qint64, std::pair<QVariant, QVariant>> wanted;  // row: (stored, to store)
  for (int k = 1; k < items.size(); ++k) {
    auto it = wanted.find(items[k].rowId);
    if (it == wanted.end()) {
      rows << items[k].rowId;
      it = wanted.insert(items[k].rowId, {items[k].bottomConnection, QVariant()});
    }
    it->second = items[k - 1].topConnection;
  }
  auto same = [](const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && a.metaType() == b.metaType() && a == b;
  };
  rows.removeIf([&](qint64 row) { return same(wanted[row].first, wanted[row].second); });
  if (rows.isEmpty()) return codes;
  // One transaction for all rows; a row that cannot be saved is passed over.
  const bool transaction = db.transaction();
  for (const qint64 row : rows) {
    try {
      db::Exec(db, QStringLiteral("UPDATE tblBHAitems SET [Bottom Connection] = ? WHERE rowid = ?"),
               {wanted[row].second, row});
    } catch (const db::DbError&) {
    }
  }
  if (transaction && !db.commit()) db.rollback();
  return codes;
}

QVector<int> PlaceCaptions(const QVector<int>& want, const QVector<int>& heights, int low, int high) {
  const int n = int(std::min(want.size(), heights.size()));
  QVector<int> tops(n);
  int bottom = low;
  for (int i = 0; i < n; ++i) {
    tops[i] = std::max(want[i], bottom);
    bottom = tops[i] + heights[i];
  }
  int limit = high;
  for (int i = n - 1; i >= 0; --i) {
    tops[i] = std::min(tops[i], limit - heights[i]);
    limit = tops[i];
  }
  if (n > 0 && tops[0] < low) return {};
  return tops;
}

void MAKEGRAPHIC(reports::Report& report, const DrawingArgs& args) {
  const SessionContext& c = session().context;
  QVector<DrawableItem> items;
  try {
    items = ReadDrawableItems(db::Open(c.JobDatabasePath), c.CurrentJobID, c.CurrentBHANumber);
  } catch (const db::DbError&) {
    return;
  }
  const int n = items.size();
  if (n < 2 || !report.currentPage()) return;

  reports::PagePtr page = report.newDrawingPage();
  const double W = page->width();
  const double H = page->height();
  const reports::PageSettings& ps = report.pageSettings;

  // Measuring pass, from the top of the string down.
  QVector<Picture> pictures(n + 1);
  ToolPictures files;
  const QVector<PictureChoice> choices = ChoosePictures(items);
  QVector<StackPart> stack;
  double total = 0;
  for (int i = n; i >= 1; --i) {
    pictures[i] = LoadPicture(choices[i - 1].file, files);
    stack << StackPart{QSize(pictures[i].width, pictures[i].height), choices[i - 1].shift};
    total += pictures[i].height;
  }

  // Placement: at natural size ending at the page's lower edge, or scaled into the limit.
  const double centre = Whole(W * args.wper);
  const double limit = H * args.bper * args.tper;
  StackLayout layout = LayoutStack(stack, centre, limit);
  double y = layout.divisor > 1 || total >= limit ? H - limit - 1.2 * ps.bottomMargin : H - total;
  if (args.maxWidth > 0) {
    int widest = 0;
    for (const StackPart& part : stack) widest = std::max(widest, part.natural.width());
    // Shrunk further until the widest picture fits its column.
    if (widest / layout.divisor > args.maxWidth) layout = LayoutStack(stack, centre, total * args.maxWidth / widest);
  }
  if (args.bottomEdge > 0) y = args.bottomEdge - layout.height;

  const units::UnitSet& unitSet = units::UnitSets()[1];
  const QString sizePicture = unitSet.UnitFactor(Quantity::OD) == 1.0 ? QStringLiteral("#.000") : QStringLiteral("#.0");
  const QString odLabel = unitSet.UnitLabel(Quantity::OD);
  const QString lengthLabel = unitSet.UnitLabel(Quantity::LENGTH);

  PageCanvas canvas(page.get());
  struct Caption {
    int x = 0;        // where the caption's lines start
    int toolTop = 0;  // where its leader leaves the picture
    QStringList lines;
  };
  QVector<Caption> captions;  // the top of the string first
  for (int i = n; i >= 1; --i) {
    const DrawableItem& item = items[i - 1];
    const Picture& picture = pictures[i];
    const QRect& r = layout.parts[n - i];
    const int w = r.width();
    const int h = r.height();
    const int x = r.x();
    const int top = Whole(y + r.y());
    canvas.font = reports::FontSpec();
    canvas.foreColor = Qt::black;
    canvas.penWidth = 15;
    canvas.fillColor = QColor();
    if (!picture.image.isNull()) canvas.drawImage(QRect(x, top, w, h), picture.image);
    else canvas.drawRect(QRect(x, top, w, h));

    QStringList lines;
    if (args.variant == DrawingVariant::Graphic) {
      if (!item.description.isEmpty()) lines << item.description;
      lines << QString();
    } else {
      lines << item.description;
    }
    lines << QStringLiteral("O.D.=") + CaptionSize(item.odFrac, sizePicture) + QLatin1Char(' ') + odLabel;
    const double length = args.surfaceItemNo > 0 && item.itemNo == args.surfaceItemNo && args.surfaceItemLength > 0
                              ? args.surfaceItemLength
                              : Val(item.length);
    const QString lengthText =
        QStringLiteral("Length=") + Format(length, QStringLiteral("#.00")) + QLatin1Char(' ') + lengthLabel;
    const QString neck = item.fishingNeck.toString().trimmed().isEmpty()
                             ? QString()
                             : QStringLiteral("FN=") + Format(Val(item.fishingNeck), QStringLiteral("#.00")) +
                                   QLatin1Char(' ') + lengthLabel;
    if (args.variant == DrawingVariant::Hydraulics) {
      // The hydraulics copy prints a length of 0 too, and has no stabiliser caption.
      lines << lengthText;
      if (!neck.isEmpty()) lines << neck;
    } else {
      if (length != 0) lines << lengthText;
      if (!neck.isEmpty()) lines << neck;
      const QString stab = item.stabOdFrace.trimmed();
      if (!stab.isEmpty() && FractionToNumber(stab) != 0) {
        if (args.variant == DrawingVariant::DetailedBHA) lines << QStringLiteral("STAB OD=") + SizeText(stab);
        else lines << QStringLiteral("STAB OD=") + CaptionSize(stab, sizePicture) + QLatin1Char(' ') + odLabel;
      }
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    captions << Caption{x + w + 150, top, lines};
  }

  // The captions in the largest size (6 down to 4 points) in which they all fit beside the
  // string without meeting, inside the frame; wrapped at the frame.
  const int frameGap = 60;
  const int low = Whole(y);
  const int high = (args.bottomEdge > 0 ? args.bottomEdge : int(H) - ps.bottomMargin) - frameGap;
  const int right = int(W) - ps.rightMargin - frameGap;
  QVector<QStringList> wrapped;
  QVector<int> tops;
  reports::FontSpec captionFont;
  captionFont.family = QStringLiteral("Arial");
  for (double size : {6.0, 5.0, 4.0}) {
    captionFont.size = size;
    const int lineHeight = int(reports::metrics::LineHeight(captionFont));
    wrapped.clear();
    QVector<int> want, heights;
    for (const Caption& c : captions) {
      QStringList out;
      for (const QString& line : c.lines)
        out += line.isEmpty() ? QStringList{QString()}
                              : reports::metrics::WrapLines(captionFont, line, std::max(1, right - c.x), true);
      wrapped << out;
      want << c.toolTop;
      heights << int(out.size()) * lineHeight;
    }
    tops = PlaceCaptions(want, heights, low, std::max(low, high));
    if (!tops.isEmpty()) break;
  }
  canvas.font = captionFont;
  const int lineHeight = int(reports::metrics::LineHeight(captionFont));
  int nextFree = low;  // when nothing fits, the blocks that still do, from the top down
  for (int k = 0; k < captions.size(); ++k) {
    const Caption& c = captions[k];
    int capTop = tops.isEmpty() ? std::max(c.toolTop, nextFree) : tops[k];
    QStringList lines = wrapped[k];
    if (tops.isEmpty()) {
      const int fit = std::max(0, (high - capTop) / lineHeight);
      lines = lines.mid(0, fit);
      if (lines.isEmpty()) continue;
    }
    nextFree = capTop + int(lines.size()) * lineHeight;
    // The leader runs from the picture's top corner to its caption, wherever that moved.
    canvas.penWidth = 15;
    canvas.drawLine(c.x - 150, c.toolTop, c.x - 40, capTop + lineHeight / 2);
    int lineY = capTop;
    for (const QString& text : lines) {
      if (!text.isEmpty()) canvas.drawText(c.x, lineY, text);
      lineY += lineHeight;
    }
  }

  // Ruling lines under the header.
  canvas.penWidth = 15;
  canvas.foreColor = Qt::black;
  // Where a rule of the layout was printed (a header that grew moved it down), else where it
  // was designed.
  auto layoutLineY = [&report, &ps](const char* name) -> int {
    const Line* line = report.find<Line>(QLatin1String(name));
    if (!line) return -1;
    const QRect printed = report.controlPagePosition(QLatin1String(name));
    return printed.isValid() ? printed.top() : std::min(line->y1, line->y2) + ps.topMargin;
  };
  const int topLine = layoutLineY("TOPLINE");
  const Line* topRule = report.find<Line>(QStringLiteral("TOPLINE"));
  if (args.typeOfPlot == 1 && args.variant == DrawingVariant::Hydraulics) {
    // One rule down the left end of TOPLINE, from the top of the page area to the bottom margin:
    // on the page frame's line, where the report's texts keep clear of it.
    if (topRule) {
      const int x = topRule->left + ps.leftMargin - (report.pageBorder.enabled ? report.pageBorder.gap : 0);
      canvas.drawLine(x, topRule->height + ps.topMargin, x, int(H) - ps.bottomMargin);
    }
  } else if (args.typeOfPlot == 1 && topLine >= 0) {
    canvas.drawLine(ps.leftMargin, topLine, int(W) - ps.leftMargin, topLine);
    const int divider = Whole(0.77 * W);
    canvas.drawLine(divider, topLine, divider, int(H) - ps.bottomMargin);
    if (args.variant == DrawingVariant::DetailedBhaLayout2) {
      if (const int y4 = layoutLineY("Line4"); y4 >= 0)
        canvas.drawLine(ps.leftMargin, y4, report.paperWidth() - ps.leftMargin, y4);
      if (const int y5 = layoutLineY("Line5"); y5 >= 0) canvas.drawLine(ps.leftMargin, y5, int(W) - ps.leftMargin, y5);
    }
  } else if (args.typeOfPlot == 2 && topLine >= 0) {
    canvas.drawLine(ps.leftMargin, topLine, int(W) - ps.rightMargin, topLine);
  }

  report.currentPage()->overlay(*page);
}

}  // namespace kelvane::bha
