/*
 * Paints the tool pictures in code, so no image files are needed as a source. ToolPicture looks a
 * resource name up in a table of styles and has draw paint it: first the body, then the features
 * on it, then the pins and boxes at the ends. Only upright pictures are in the table; a name
 * ending in 90 gets the upright one turned by a quarter. SaveBmp writes a picture to disk and
 * leaves an existing file alone if that fails.
 */
#include "core/schema/ToolPictures.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTransform>

namespace kelvane::schema {
namespace {

// Selects the body width and the branch in each of the two switches of draw. A kind has its own
// case in one of them at most; Plain, Collar and Sub have none and stay simple cylinders that
// differ in width and ends.
enum class Kind {
  Plain,
  Collar,
  SpiralCollar,
  FlexCollar,
  Stab,
  NearBitStab,
  Reamer,
  Motor,
  SteerMotor,
  Mwd,
  Ubho,
  Jar,
  Sub,
  Crossover,
  Shock,
  Steerable,
  HoleOpener,
  PdcBit,
  RockBit,
  Pipe,
  HeavyPipe
};

// Filled by position in the table below. An end that is neither 'p' nor 'b' gets nothing drawn on
// it, which the bits use for their lower end.
struct PictureStyle {
  Kind kind;
  int width;  // of the picture; the body's diameter follows it
  int height;
  char top;  // 'p' pin, 'b' box, 0 none (a bit's face)
  char bottom;
  QColor body;
};

// The table copies these colours when specs is first called. As they are objects set up at program
// start, specs must not be called from the initialiser of a global in another source file, where
// they might not exist yet.
const QColor kSteel(150, 156, 164);
const QColor kBronze(196, 160, 96);

// Keys are in capitals because ToolPicture raises the name before it searches; a key with a small
// letter would never be found. A new tool needs just its upright entry here.
const QHash<QString, PictureStyle>& specs() {
  static const QHash<QString, PictureStyle> s = {
      {QStringLiteral("OTHERPB"), {Kind::Plain, 44, 120, 'p', 'b', kSteel}},
      {QStringLiteral("OTHERBP"), {Kind::Plain, 44, 120, 'b', 'p', kSteel}},
      {QStringLiteral("OTHERBB"), {Kind::Plain, 44, 120, 'b', 'b', kSteel}},
      {QStringLiteral("OTHERPP"), {Kind::Plain, 44, 120, 'p', 'p', kSteel}},
      {QStringLiteral("HOLEOPENER"), {Kind::HoleOpener, 72, 110, 'b', 'b', kSteel}},
      {QStringLiteral("HOLEOPENERINLINEPB"), {Kind::HoleOpener, 72, 110, 'p', 'b', kSteel}},
      {QStringLiteral("HOLEOPENERINLINEBB"), {Kind::HoleOpener, 72, 110, 'b', 'b', kSteel}},
      {QStringLiteral("STIPB"), {Kind::Stab, 64, 120, 'p', 'b', kSteel}},
      {QStringLiteral("STIBP"), {Kind::Stab, 64, 120, 'b', 'p', kSteel}},
      {QStringLiteral("STABBP"), {Kind::Stab, 64, 120, 'b', 'p', kSteel}},
      {QStringLiteral("STRSTABBP"), {Kind::Stab, 64, 140, 'b', 'p', QColor(132, 140, 150)}},
      {QStringLiteral("NBSTABBB"), {Kind::NearBitStab, 64, 100, 'b', 'b', kSteel}},
      {QStringLiteral("RREAMERBP"), {Kind::Reamer, 64, 130, 'b', 'p', kSteel}},
      {QStringLiteral("FLEXDCBP"), {Kind::FlexCollar, 50, 200, 'b', 'p', kSteel}},
      {QStringLiteral("SPIRALDCBP"), {Kind::SpiralCollar, 50, 200, 'b', 'p', kSteel}},
      {QStringLiteral("PONYDCBP"), {Kind::Collar, 50, 100, 'b', 'p', kSteel}},
      {QStringLiteral("NMDCBP"), {Kind::Collar, 50, 200, 'b', 'p', kBronze}},
      {QStringLiteral("DCBP"), {Kind::Collar, 50, 200, 'b', 'p', kSteel}},
      {QStringLiteral("RSBB"), {Kind::Steerable, 54, 180, 'b', 'b', QColor(120, 96, 160)}},
      {QStringLiteral("RSPB"), {Kind::Steerable, 54, 180, 'p', 'b', QColor(120, 96, 160)}},
      {QStringLiteral("BITPDCP"), {Kind::PdcBit, 64, 70, 'p', 0, QColor(90, 96, 104)}},
      {QStringLiteral("BITROCKP"), {Kind::RockBit, 64, 70, 'p', 0, QColor(90, 96, 104)}},
      {QStringLiteral("MOTORSTEERBB"), {Kind::SteerMotor, 54, 260, 'b', 'b', QColor(168, 64, 48)}},
      {QStringLiteral("MOTORSTRBB"), {Kind::Motor, 54, 260, 'b', 'b', QColor(168, 64, 48)}},
      {QStringLiteral("MWDBP"), {Kind::Mwd, 50, 220, 'b', 'p', QColor(64, 104, 176)}},
      {QStringLiteral("UBHOBP"), {Kind::Ubho, 50, 70, 'b', 'p', QColor(64, 104, 176)}},
      {QStringLiteral("JARBP"), {Kind::Jar, 50, 200, 'b', 'p', QColor(200, 128, 40)}},
      {QStringLiteral("XOBP"), {Kind::Crossover, 50, 70, 'b', 'p', kSteel}},
      {QStringLiteral("SUBBB"), {Kind::Sub, 50, 60, 'b', 'b', kSteel}},
      {QStringLiteral("SHOCKBP"), {Kind::Shock, 50, 140, 'b', 'p', QColor(80, 140, 96)}},
      {QStringLiteral("DPBP"), {Kind::Pipe, 36, 240, 'b', 'p', kSteel}},
      {QStringLiteral("DPPB"), {Kind::Pipe, 36, 240, 'p', 'b', kSteel}},
      {QStringLiteral("HWDPBP"), {Kind::HeavyPipe, 40, 220, 'b', 'p', kSteel}},
      {QStringLiteral("HWDPPB"), {Kind::HeavyPipe, 40, 220, 'p', 'b', kSteel}},
  };
  return s;
}

// A cylinder lit from the left: dark edges, a bright band.
QBrush cylinder(const QRectF& r, const QColor& c) {
  // The gradient runs across the given rectangle only, so each part gets its own highlight at 30 %
  // of its width, whatever its diameter. Height plays no role.
  QLinearGradient g(r.left(), 0, r.right(), 0);
  g.setColorAt(0, c.darker(170));
  g.setColorAt(0.3, c.lighter(135));
  g.setColorAt(0.55, c);
  g.setColorAt(1, c.darker(190));
  return QBrush(g);
}

// Draws the outline with whatever pen the painter has at the moment and leaves its own brush set,
// so later shapes have to choose theirs.
void section(QPainter& p, const QRectF& r, const QColor& c) {
  p.setBrush(cylinder(r, c));
  p.drawRect(r);
}

// A threaded pin reaching from the body's end `y` to the picture's edge (up or down).
void pin(QPainter& p, double cx, double bodyW, double y, double edge, const QColor& c) {
  // The pin narrows from 55 % of the body's width at the shoulder to 38 % at its tip. For a body
  // 40 wide that is 22 down to 15.2. The function box uses the same two shares, so a pin and a box
  // of equal bodies match.
  const double w0 = bodyW * 0.55, w1 = bodyW * 0.38;
  QPolygonF poly;
  poly << QPointF(cx - w0 / 2, y) << QPointF(cx - w1 / 2, edge) << QPointF(cx + w1 / 2, edge)
       << QPointF(cx + w0 / 2, y);
  p.setBrush(cylinder(poly.boundingRect(), c));
  p.drawPolygon(poly);
  p.save();
  p.setPen(QPen(c.darker(220), 1));
  const int threads = 4;
  // Four lines at 20, 40, 60 and 80 % of the length, each as wide as the taper is there; with the
  // 22 to 15.2 pin the first is 20.64 wide. The right end is moved 2 pixels towards the tip, up or
  // down, which gives the slant of a thread.
  for (int i = 1; i <= threads; ++i) {
    const double t = double(i) / (threads + 1);
    const double yy = y + (edge - y) * t;
    const double half = (w0 + (w1 - w0) * t) / 2;
    p.drawLine(QPointF(cx - half, yy), QPointF(cx + half, yy + (edge > y ? 2 : -2)));
  }
  p.restore();
}

// A box end: the female thread shown by its taper inside the body.
void box(QPainter& p, double cx, double bodyW, double y, double depth) {
  // The sign of depth gives the direction into the body: positive goes down from a top end,
  // negative goes up from a bottom end. Save and restore keep the dashed pen from reaching later
  // lines.
  p.save();
  p.setPen(QPen(Qt::black, 1, Qt::DashLine));
  const double w0 = bodyW * 0.55, w1 = bodyW * 0.38;
  p.drawLine(QPointF(cx - w0 / 2, y), QPointF(cx - w1 / 2, y + depth));
  p.drawLine(QPointF(cx + w0 / 2, y), QPointF(cx + w1 / 2, y + depth));
  p.restore();
}

QImage draw(const PictureStyle& s) {
  QImage img(s.width, s.height, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  const double cx = s.width / 2.0;
  // 8 % of the height, but at least 8 pixels so the thread stays visible on short tools: 200 gives
  // 16, while 70 would give 5.6 and gets 8.
  const double pinLen = std::max(8.0, s.height * 0.08);
  // A pin needs its length kept free outside the body; any other end goes up to 1 pixel from the
  // edge, which leaves room for the outline.
  double top = s.top == 'p' ? pinLen : 1;
  double bottom = s.height - (s.bottom == 'p' ? pinLen : 1);
  // Tools with parts that stick out, such as blades or cutter arms, keep this narrower body so
  // that there is space beside it. Collars and similar smooth tools get 80 % below.
  double bodyW = s.width * 0.62;
  if (s.kind == Kind::Collar || s.kind == Kind::SpiralCollar || s.kind == Kind::FlexCollar || s.kind == Kind::Mwd ||
      s.kind == Kind::Jar || s.kind == Kind::Sub || s.kind == Kind::Ubho || s.kind == Kind::Shock)
    bodyW = s.width * 0.8;
  if (s.kind == Kind::Motor || s.kind == Kind::SteerMotor || s.kind == Kind::Steerable) bodyW = s.width * 0.74;
  if (s.kind == Kind::PdcBit || s.kind == Kind::RockBit) bodyW = s.width * 0.5;
  const QRectF body(cx - bodyW / 2, top, bodyW, bottom - top);

  // First pass: the shape of the body. Parts are placed between top and bottom, which already
  // leave out the pins.
  switch (s.kind) {
    case Kind::Pipe:
    case Kind::HeavyPipe: {
      // The tube is thinner than the joints at its ends, and less so for heavy pipe. A DPBP
      // picture 36 wide has joints of 22.3 and a tube of 12.3.
      const double tube = s.kind == Kind::Pipe ? bodyW * 0.55 : bodyW * 0.7;
      const double joint = s.height * 0.1;
      section(p, QRectF(cx - tube / 2, top + joint, tube, bottom - top - 2 * joint), s.body);
      section(p, QRectF(cx - bodyW / 2, top, bodyW, joint), s.body);
      section(p, QRectF(cx - bodyW / 2, bottom - joint, bodyW, joint), s.body);
      // Heavy pipe has a third thick part halfway along its length, drawn over the tube.
      if (s.kind == Kind::HeavyPipe)
        section(p, QRectF(cx - bodyW * 0.45, (top + bottom) / 2 - joint / 2, bodyW * 0.9, joint), s.body);
      break;
    }
    case Kind::PdcBit:
    case Kind::RockBit: {
      section(p, QRectF(body.left(), top, bodyW, s.height * 0.35), s.body);
      // The head starts at 30 % of the height although the shank reaches 35 %, so it covers the
      // shank's lower edge and no gap shows. In a 64 x 70 picture the shank runs from 8 to 32.5
      // and the head from 29 to 68.
      const QRectF head(4, top + s.height * 0.3, s.width - 8, s.height - top - s.height * 0.3 - 2);
      QPainterPath path;
      path.moveTo(head.left(), head.top());
      path.lineTo(head.right(), head.top());
      path.lineTo(head.right(), head.center().y());
      path.quadTo(head.right(), head.bottom(), head.center().x(), head.bottom());
      path.quadTo(head.left(), head.bottom(), head.left(), head.center().y());
      path.closeSubpath();
      p.setBrush(cylinder(head, s.body));
      p.drawPath(path);
      if (s.kind == Kind::PdcBit) {
        p.setBrush(QColor(30, 30, 30));
        // Five cutters follow the curve of the face: x goes from 15 to 85 % of the head, and the
        // middle one sits lowest. With a head 39 high they lie 0, 4.9, 9.75, 4.9 and 0 pixels
        // below its centre.
        for (int i = 0; i < 5; ++i) {
          const double x = head.left() + head.width() * (0.15 + 0.175 * i);
          const double y = head.center().y() + head.height() * 0.25 * (1 - std::abs(i - 2) / 2.0);
          p.drawEllipse(QPointF(x, y), 3, 3);
        }
      } else {
        p.setBrush(QColor(200, 170, 60));
        p.drawEllipse(QPointF(head.left() + head.width() * 0.28, head.center().y() + 4), head.width() * 0.18,
                      head.height() * 0.3);
        p.drawEllipse(QPointF(head.left() + head.width() * 0.72, head.center().y() + 4), head.width() * 0.18,
                      head.height() * 0.3);
        // The middle cone is drawn last so that it lies in front of the two at the sides.
        p.drawEllipse(QPointF(head.center().x(), head.center().y() + 8), head.width() * 0.16, head.height() * 0.28);
      }
      break;
    }
    case Kind::SteerMotor: {
      // Power section, then the bearing section below a bend of a few degrees.
      const double bend = top + (bottom - top) * 0.72;
      section(p, QRectF(body.left(), top, bodyW, bend - top), s.body);
      // The origin moves to the bend, so the lower part turns about that point and stays joined to
      // the upper one. Minus 4 degrees swings its lower end to the right, by about 5 pixels over a
      // length of 72. Restore undoes both before the bend line is drawn.
      p.save();
      p.translate(cx, bend);
      p.rotate(-4);
      section(p, QRectF(-bodyW * 0.42, 0, bodyW * 0.84, bottom - bend), QColor(110, 110, 118));
      p.restore();
      p.setPen(QPen(Qt::yellow, 2));
      p.drawLine(QPointF(body.left(), bend), QPointF(body.right(), bend));
      p.setPen(QPen(Qt::black, 1));
      break;
    }
    case Kind::Motor: {
      // Same proportions as the steerable motor, but without the tilt and the yellow mark.
      const double split = top + (bottom - top) * 0.72;
      section(p, QRectF(body.left(), top, bodyW, split - top), s.body);
      section(p, QRectF(cx - bodyW * 0.42, split, bodyW * 0.84, bottom - split), QColor(110, 110, 118));
      break;
    }
    case Kind::Crossover: {
      const double mid = (top + bottom) / 2;
      section(p, QRectF(cx - bodyW * 0.4, top, bodyW * 0.8, mid - top), s.body);
      section(p, QRectF(body.left(), mid, bodyW, bottom - mid), s.body);
      break;
    }
    case Kind::Jar: {
      const double a = top + (bottom - top) * 0.4, b = top + (bottom - top) * 0.55;
      section(p, QRectF(body.left(), top, bodyW, a - top), s.body);
      section(p, QRectF(cx - bodyW * 0.3, a, bodyW * 0.6, b - a), QColor(170, 170, 170));
      section(p, QRectF(body.left(), b, bodyW, bottom - b), s.body);
      break;
    }
    case Kind::FlexCollar: {
      const double a = top + (bottom - top) * 0.2, b = top + (bottom - top) * 0.8;
      section(p, QRectF(body.left(), top, bodyW, a - top), s.body);
      section(p, QRectF(cx - bodyW * 0.35, a, bodyW * 0.7, b - a), s.body);
      section(p, QRectF(body.left(), b, bodyW, bottom - b), s.body);
      break;
    }
    // The other kinds start from a full cylinder, and most of them get their features in the
    // second switch.
    default: section(p, body, s.body); break;
  }

  // Features on the body.
  auto blades = [&](double from, double to, const QColor& c) {
    // One brush spans all three blades, so the light runs across the set as over one round tool
    // instead of starting again on each blade.
    p.setBrush(cylinder(QRectF(2, from, s.width - 4, to - from), c));
    for (int i = 0; i < 3; ++i) {
      const double w = (s.width - 4) / 3.0;
      QPolygonF blade;
      const double x = 2 + i * w;
      // Eight corners: the blade is full width from 6 pixels inside each end and tapers to 60 % at
      // the ends. The span from - to therefore has to be longer than 12 pixels.
      blade << QPointF(x + w * 0.2, from) << QPointF(x + w * 0.8, from) << QPointF(x + w, from + 6)
            << QPointF(x + w, to - 6) << QPointF(x + w * 0.8, to) << QPointF(x + w * 0.2, to) << QPointF(x, to - 6)
            << QPointF(x, from + 6);
      p.drawPolygon(blade);
    }
  };
  const double h = bottom - top;
  // Second pass: features painted over the finished body, with heights as shares of h so that they
  // move with the picture's size.
  switch (s.kind) {
    case Kind::Stab: blades(top + h * 0.3, top + h * 0.7, QColor(48, 120, 64)); break;
    case Kind::NearBitStab: blades(top + h * 0.45, top + h * 0.9, QColor(48, 120, 64)); break;
    case Kind::Reamer:
      for (int i = 0; i < 3; ++i) {
        // Three rollers side by side with a gap of 2 pixels between them; at a width of 64 each is
        // about 16.7 wide.
        const QRectF roller(4 + i * (s.width - 8) / 3.0, top + h * 0.3, (s.width - 8) / 3.0 - 2, h * 0.4);
        p.setBrush(cylinder(roller, QColor(96, 96, 104)));
        p.drawRoundedRect(roller, 4, 4);
        for (int k = 1; k < 5; ++k)
          p.drawLine(QPointF(roller.left(), roller.top() + roller.height() * k / 5),
                     QPointF(roller.right(), roller.top() + roller.height() * k / 5));
      }
      break;
    case Kind::SpiralCollar:
      p.save();
      // The slanted lines would run past the body at its top and bottom, so they are clipped to
      // it. The restore afterwards matters: with the clip still set, the ends could not be drawn
      // outside the body.
      p.setClipRect(body);
      p.setPen(QPen(s.body.darker(200), 3));
      // Each line climbs by the body's width from left to right, that is at 45 degrees. Starting
      // one width above the top lets the first lines cover the upper corner as well.
      for (double y = top - bodyW; y < bottom; y += 18)
        p.drawLine(QPointF(body.left(), y + bodyW), QPointF(body.right(), y));
      p.restore();
      break;
    case Kind::Mwd: {
      p.setBrush(QColor(230, 230, 90));
      p.drawRect(QRectF(cx - bodyW * 0.15, top + h * 0.2, bodyW * 0.3, h * 0.3));
      p.setBrush(QColor(40, 40, 40));
      p.drawRect(QRectF(cx - bodyW * 0.3, top + h * 0.75, bodyW * 0.6, h * 0.06));
      break;
    }
    case Kind::Ubho:
      p.setPen(QPen(Qt::yellow, 2));
      p.drawLine(QPointF(cx, top + 4), QPointF(cx, bottom - 4));
      p.setPen(QPen(Qt::black, 1));
      break;
    case Kind::Shock:
      p.setPen(QPen(Qt::black, 2));
      // Each turn goes 4 pixels down to the right and 4 back to the left, ending where the next
      // one begins, so the lines join into one zigzag.
      for (double y = top + h * 0.25; y < top + h * 0.75; y += 8) {
        p.drawLine(QPointF(body.left() + 4, y), QPointF(body.right() - 4, y + 4));
        p.drawLine(QPointF(body.right() - 4, y + 4), QPointF(body.left() + 4, y + 8));
      }
      p.setPen(QPen(Qt::black, 1));
      break;
    case Kind::Steerable:
      p.setBrush(QColor(220, 220, 220));
      // The pads fill the strip between body and picture edge: at a width of 54 the body reaches
      // from about 7 to 47, and the pads take 1 to 7 and 47 to 53.
      for (int i = 0; i < 2; ++i) p.drawRect(QRectF(i == 0 ? 1 : s.width - 7, top + h * 0.78, 6, h * 0.1));
      p.setBrush(QColor(230, 230, 90));
      p.drawRect(QRectF(cx - bodyW * 0.12, top + h * 0.15, bodyW * 0.24, h * 0.35));
      break;
    case Kind::HoleOpener: {
      p.setBrush(QColor(96, 96, 104));
      const double armTop = top + h * 0.35, armBottom = top + h * 0.75;
      // Side is -1 for the left arm and 1 for the right, which mirrors each x about the centre
      // line. The brush is set back after the cutter, or the second arm would take the cutter's
      // colour.
      for (int side = -1; side <= 1; side += 2) {
        QPolygonF arm;
        arm << QPointF(cx + side * bodyW / 2, armTop) << QPointF(cx + side * (s.width / 2.0 - 1), armTop + h * 0.12)
            << QPointF(cx + side * (s.width / 2.0 - 1), armBottom - h * 0.05)
            << QPointF(cx + side * bodyW / 2, armBottom);
        p.drawPolygon(arm);
        p.setBrush(QColor(200, 170, 60));
        p.drawEllipse(QPointF(cx + side * (s.width / 2.0 - 7), (armTop + armBottom) / 2 + 4), 4, 4);
        p.setBrush(QColor(96, 96, 104));
      }
      break;
    }
    default: break;
  }

  // The ends.
  if (s.top == 'p') pin(p, cx, s.kind == Kind::Pipe || s.kind == Kind::HeavyPipe ? bodyW : bodyW, top, 0, s.body);
  if (s.top == 'b') box(p, cx, bodyW, top, pinLen);
  if (s.bottom == 'p') pin(p, cx, bodyW, bottom, s.height - 1, s.body);
  // The depth is negative because this box opens at the bottom and its thread runs upwards into
  // the body.
  if (s.bottom == 'b') box(p, cx, bodyW, bottom, -pinLen);
  // Ends painting before the image is returned; the painter itself is destroyed only after the
  // return value has been made, and an image should not be handed on while a painter is active on
  // it.
  p.end();
  return img;
}

}  // namespace

// Finds names in any letter case and paints anew on each call, as nothing is cached. An unknown
// name gives a null image, which SaveBmp refuses.
QImage ToolPicture(const QString& resource) {
  const QString upper = resource.toUpper();
  const auto it = specs().constFind(upper);
  if (it != specs().constEnd()) return draw(*it);
  // Tried only after the full name, so a key that itself ended in 90 would win. DCBP90 finds DCBP,
  // whose 50 x 200 picture is turned counterclockwise to 200 x 50, with the tool's top end on the
  // left.
  if (upper.endsWith(QLatin1String("90"))) {
    const auto base = specs().constFind(upper.chopped(2));
    if (base != specs().constEnd()) return draw(*base).transformed(QTransform().rotate(-90));
  }
  return QImage();
}

bool SaveBmp(const QImage& picture, const QString& path) {
  if (picture.isNull()) return false;
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
  // before that keeps the old picture.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The format has to be named, as Qt cannot tell it from a file extension when it writes to a
  // device.
  if (!picture.save(&file, "BMP")) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace kelvane::schema
