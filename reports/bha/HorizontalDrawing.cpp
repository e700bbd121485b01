#include "reports/bha/HorizontalDrawing.h"

#include <QImage>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/db/Database.h"
#include "core/format/Drilling.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/kept/SharedTexts.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/units/UnitSet.h"
#include "reports/bha/BhaDrawing.h"
#include "reports/common/CommonReport.h"
#include "ui/report/engine/Fonts.h"
#include "ui/report/engine/Report.h"

namespace kelvane::bha {

using units::Quantity;

namespace {

// The tool groups have no index of their own: read as a sub-select that SQLite keeps (the
// LIMIT makes it keep it), they get an index for this statement, instead of being read
// through for every item.
// All BHAs of the job at once: one pass over the items instead of one statement per BHA.
const QString kTurnedItems = QStringLiteral(
    "SELECT g.[Filename1-90], g.[y2offset-90], g.[y1offset-90], g.[Filename2-90], i.[Item No], i.[Tool Type], "
    "i.[Cost Group], i.[DESCRIPTION], i.ODFrac, i.[Length], i.[BHA #] FROM tblBHAitems i JOIN (SELECT "
    "[Tool Group], Type, [Filename1-90], [y2offset-90], [y1offset-90], [Filename2-90] FROM TBKTBLTOOLGROUPS "
    "LIMIT -1) g ON i.[Cost Group] = g.[Tool Group] AND i.[Tool Type] = g.Type WHERE i.[JOB NO ID] = ? "
    "ORDER BY i.[BHA #], i.[Item No], i.rowid");

// The BHA number a stored value matches as a whole number compared with it in SQL would: a
// number equal to a whole one; a text never matches.
std::optional<qint64> BhaKey(const QVariant& value) {
  switch (value.isNull() ? QMetaType::UnknownType : value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int: return value.toLongLong();
    case QMetaType::Double: {
      const double d = value.toDouble();
      if (d == std::floor(d) && std::abs(d) < 9e15) return qint64(d);
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

bool Is(const QString& group, const char* name) { return group.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }
int Whole(double value) { return int(std::nearbyint(value)); }

struct Part {
  QString file;
  QImage image;
  int width = 1500;  // twips at 15 per pixel; a picture that is missing keeps a box this size
  int height = 600;
  int shift = 0;
  QString secondFile;  // Filename2-90, with its shift: the bit's picture under a steerable motor
  int secondShift = 0;
  QString description, od, length;
};

bool Load(Part& p, const QString& file, ToolPictures& pictures) {
  p.file = file;
  const QImage image = pictures.get(file);
  if (image.isNull()) return false;
  p.image = image;
  p.width = image.width() * 15;
  p.height = image.height() * 15;
  return true;
}

// "0.#": one decimal at most, the point kept for a whole number; a size text that is not a
// number as it stands.
QString Size(const QVariant& value) { return Format(value, QStringLiteral("0.#")); }

}  // namespace

const QVector<HorizontalDrawings::Item>& HorizontalDrawings::items(const QString& jobId, int bhaNumber) {
  if (!read_ || job_ != jobId) {
    byBha_.clear();
    read_ = false;
    QSqlQuery q = db::ExecForward(db::Open(session().context.JobDatabasePath), kTurnedItems, {jobId});
    // A long job's hundreds of BHAs repeat the same tools: their texts are held once.
    kept::SharedTexts shared;
    while (q.next()) {
      const std::optional<qint64> bha = BhaKey(q.value(10));
      if (!bha) continue;
      // Texts and shifts read a NULL as "" and 0 as they stand; only the printed sizes need
      // the typed empty value.
      Item item;
      item.file = shared(q.value(0).toString());
      item.secondShift = q.value(1);
      item.shift = q.value(2);
      item.secondFile = shared(q.value(3).toString());
      item.toolType = shared(q.value(5).toString());
      item.costGroup = shared(q.value(6).toString());
      item.description = shared(q.value(7).toString());
      item.od = GetFieldValue(q, 8);
      item.length = GetFieldValue(q, 9);
      byBha_[*bha] << item;
    }
    job_ = jobId;
    read_ = true;
  }
  static const QVector<Item> none;
  const auto it = byBha_.constFind(bhaNumber);
  return it == byBha_.cend() ? none : it.value();
}

void MAKEPICTURE(reports::Report& report, int bhaNumber, const QRect& strip, HorizontalDrawings& run) {
  const SessionContext& c = session().context;
  const units::UnitSet& u = units::UnitSets()[1];
  reports::Page* page = report.currentPage();
  if (!page || !strip.isValid()) return;
  QStringList& failures = run.failures;
  ToolPictures& pictures = run.pictures;

  // Loading pass, the bit first.
  QVector<Part> parts;
  try {
    for (const HorizontalDrawings::Item& item : run.items(c.CurrentJobID, bhaNumber)) {
      Part p;
      const QString& group = item.costGroup;
      const QString turned = QStringLiteral("Bhastuff/") + item.file;
      QString file = turned;
      if (Is(group, "HWDP - Pin up")) file = QStringLiteral("Bhastuff/HWDP90pb.BMP");
      else if (Is(group, "DRILL PIPE - Pin up")) file = QStringLiteral("Bhastuff/DP90pb.BMP");
      else if (Is(group, "HWDP")) file = QStringLiteral("Bhastuff/HWDP90bp.BMP");
      else if (Is(group, "DRILL PIPE")) file = QStringLiteral("Bhastuff/DP90bp.BMP");
      p.shift = int(Val(item.shift));
      p.secondFile = QStringLiteral("Bhastuff/") + item.secondFile;
      p.secondShift = int(Val(item.secondShift));
      // A pipe picture of its own that the installation lacks gives way to its group's.
      if (!Load(p, file, pictures) && (file == turned || !Load(p, turned, pictures)))
        failures << QStringLiteral("-Item ") + Str(int(parts.size() + 1)) + QStringLiteral(" Filename ") +
                        AppPathFile(turned);
      if (parts.size() == 1 && Is(group, "Motors") && item.toolType.startsWith(QLatin1String("Steer"))) {
        Part& bit = parts[0];
        const bool bitFailed = bit.image.isNull();
        if (Load(bit, bit.secondFile, pictures)) {
          bit.shift = bit.secondShift;
          if (bitFailed && !failures.isEmpty()) failures.removeLast();
        }
      }
      p.description = item.description;
      p.od = QStringLiteral("O.D.=") + Size(StoredSize(item.od)) + u' ' + u.UnitLabel(Quantity::OD);
      p.length = QStringLiteral("Length=") + Size(item.length) + u' ' + u.UnitLabel(Quantity::LENGTH);
      parts << p;
    }
  } catch (const db::DbError&) {
    return;
  }
  if (parts.isEmpty()) return;

  // Fit: the string starts at 8 % of the strip and may fill 87 % of it.
  double total = 0;
  for (const Part& p : parts) total += p.width;
  const double left = strip.left() + 0.08 * strip.width();
  const double room = 0.87 * strip.width();
  double divisor = total > room ? total / room : 1;
  if (divisor <= 0) divisor = 1;
  const int centreLine = strip.center().y();

  reports::PageCanvas canvas(page);
  canvas.font.family = QStringLiteral("Tahoma");
  canvas.font.size = 5;
  const int line = canvas.textHeight(QStringLiteral("|"));
  QVector<QRect> boxes;
  double x = left;
  for (const Part& p : parts) {
    const int w = int(p.width / divisor);
    const int h = int(p.height / divisor);
    const QRect box(Whole(x), Whole(centreLine - h / 2.0 + p.shift / divisor), w, h);
    x += w;
    boxes << box;
    canvas.penWidth = 15;
    if (p.image.isNull()) canvas.drawRect(box);
    else canvas.drawImage(box, p.image);
  }

  // Captions: the bit's above and to its left, then below and above in turn. Each caption
  // keeps to the room between its neighbours' centres, less the gap of a column on either side,
  // so that captions on one side never meet (two that fill their room keep a space between
  // them), and inside the frame; a long description wraps and the caption grows away from
  // the string, up to the strip's edge: there the description is cut, so that the O.D. and
  // the length next to the tool always show and nothing runs over the rows beside the strip.
  const QRect area = (page->printArea().isValid() ? page->printArea() : strip).adjusted(60, 0, -60, 0);
  const int n = int(parts.size());
  for (int i = 0; i < n; ++i) {
    const QRect& b = boxes[i];
    const bool above = i % 2 == 0;
    int from = i > 0 ? boxes[i - 1].center().x() + reports::kColumnGap / 2 : b.left() - 1400;
    int to = i + 1 < n ? boxes[i + 1].center().x() - reports::kColumnGap / 2 : b.right() + 1400;
    if (i == 0) to = std::min(to, b.center().x() + 200);
    from = std::max(from, area.left());
    to = std::min(to, area.right());
    const int width = std::max(1, to - from);
    const int alignment = i == 0 ? Qt::AlignRight : Qt::AlignHCenter;
    const QString sizes = parts[i].od + QLatin1Char('\n') + parts[i].length;
    const int sizeLines = int(reports::metrics::WrapLines(canvas.font, sizes, width, true).size());
    const int described = int(reports::metrics::WrapLines(canvas.font, parts[i].description, width, true).size());
    const int room = above ? b.top() - 50 - strip.top() : strip.bottom() - (b.bottom() + 50);
    const int fits = std::max(1, room / line);
    const int shown = std::clamp(fits - sizeLines, 0, described);
    const int height = std::min(shown + sizeLines, fits) * line;
    const int top = above ? b.top() - 50 - height : b.bottom() + 50;
    if (shown > 0) canvas.drawText(QRect(from, top, width, shown * line), parts[i].description, alignment, true);
    canvas.drawText(QRect(from, top + shown * line, width, height - shown * line), sizes, alignment, true);
    // A description with no room left at all is cut as a whole.
    if (shown == 0 && !parts[i].description.trimmed().isEmpty()) page->items().last().cut = true;
  }
}

}  // namespace kelvane::bha
