// Builds the generated part of the installed resources: the pictures the programs expect
// to find and the blank databases. Run at build time with the resource folder as argument.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cstdio>

#include "core/db/Database.h"
#include "core/hydraulics/MudProps.h"
#include "core/schema/LookupDatabase.h"
#include "core/schema/Template.h"
#include "core/schema/ToolGroups.h"
#include "core/schema/ToolPictures.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/translate/Translation.h"
#include "core/units/Units.h"

namespace {

bool drawLogo(const QString& path) {
  QImage img(256, 256, QImage::Format_RGB32);
  img.fill(QColor(0, 51, 102));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // A derrick over a curving well path.
  p.setPen(QPen(QColor(255, 204, 0), 6));
  p.drawLine(128, 24, 80, 140);
  p.drawLine(128, 24, 176, 140);
  p.drawLine(92, 110, 164, 110);
  p.drawLine(104, 80, 152, 80);
  p.setPen(QPen(QColor(255, 255, 255), 8));
  QPainterPath well;
  well.moveTo(128, 140);
  well.lineTo(128, 180);
  well.quadTo(128, 232, 210, 232);
  p.drawPath(well);
  p.setPen(QColor(255, 255, 255));
  QFont f(QStringLiteral("Liberation Sans"), 22, QFont::Bold);
  p.setFont(f);
  p.drawText(QRect(0, 150, 120, 40), Qt::AlignCenter, QStringLiteral("K II"));
  p.end();
  return img.save(path, "BMP");
}

// The translation database Wortlan edits and the programs translate their captions from,
// with the ENGLISH rows of the windows' designed captions.
bool buildTranslations(const QString& share) {
  QDir().mkpath(share + QStringLiteral("/Wortlan"));
  try {
    kelvane::BuildTranslationDatabase(share + QLatin1Char('/') + kelvane::kTranslationDatabase);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return false;
  }
  return true;
}

// The window backgrounds: small tiles of our own drawing, speckled like stone, basalt and
// paper. The same seed always gives the same pictures.
bool drawTextures(const QString& share) {
  struct Texture {
    const char* file;
    QColor base;
    int spread;
    quint32 seed;
  };
  const Texture textures[] = {{"stone.bmp", QColor(168, 162, 150), 36, 11},
                              {"basalt.bmp", QColor(78, 80, 84), 26, 23},
                              {"paper.bmp", QColor(240, 234, 214), 12, 37}};
  QDir().mkpath(share + QStringLiteral("/Textures"));
  for (const Texture& t : textures) {
    QImage img(64, 64, QImage::Format_RGB32);
    QRandomGenerator random(t.seed);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const int d = random.bounded(2 * t.spread + 1) - t.spread;
        img.setPixelColor(x, y,
                          QColor(qBound(0, t.base.red() + d, 255), qBound(0, t.base.green() + d, 255),
                                 qBound(0, t.base.blue() + d, 255)));
      }
    // Soften the speckles so that the tile reads as a surface, not as noise.
    QImage soft = img;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        int r = 0, g = 0, b = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const QColor c = img.pixelColor((x + dx + 64) % 64, (y + dy + 64) % 64);
            r += c.red();
            g += c.green();
            b += c.blue();
          }
        soft.setPixelColor(x, y, QColor(r / 9, g / 9, b / 9));
      }
    if (!soft.save(share + QStringLiteral("/Textures/") + QString::fromLatin1(t.file), "BMP")) return false;
  }
  return true;
}

// The settings file a first start puts into the settings folder: the oilfield unit of each
// quantity as its default, so that a job without units of its own shows them.
bool writeSettings(const QString& share) {
  const QString folder = share + QStringLiteral("/settings");
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + kelvane::kSettingsFile;
  QFile::remove(path);
  const kelvane::IniFile ini(path);
  for (kelvane::units::Quantity q : kelvane::units::kAllQuantities) {
    const QString key = kelvane::units::SettingsKey(q);
    if (!key.isEmpty() && !ini.write(QStringLiteral("BHA"), key, kelvane::units::OilfieldSettingsValue(q)))
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: kelvane_mkresources SHARE_DIR\n");
    return 2;
  }
  const QString share = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(share + QStringLiteral("/logos"));
  if (!drawLogo(share + QStringLiteral("/logos/qzxi.bmp"))) {
    std::fprintf(stderr, "cannot write the logo\n");
    return 1;
  }
  // The tool-group pictures of the BHA drawing, upright and quarter-turned, in both picture
  // folders; the pipe pictures the drawing takes from the program folder itself.
  for (const QString& folder : {QStringLiteral("BHASTANDARD"), QStringLiteral("Bhastuff")}) {
    QDir().mkpath(share + QLatin1Char('/') + folder);
    for (const kelvane::schema::ToolGroupRow& row : kelvane::schema::StandardToolGroups()) {
      const QString base = share + QLatin1Char('/') + folder + QLatin1Char('/');
      if (!kelvane::schema::SaveBmp(kelvane::schema::ToolPicture(row.resource), base + row.upright) ||
          !kelvane::schema::SaveBmp(kelvane::schema::ToolPicture(row.resource + QStringLiteral("90")),
                                    base + row.turned)) {
        std::fprintf(stderr, "cannot write the picture of %s\n", qPrintable(row.resource));
        return 1;
      }
    }
  }
  for (const kelvane::schema::PipePicture& pipe : kelvane::schema::PipePictures()) {
    if (!kelvane::schema::SaveBmp(kelvane::schema::ToolPicture(pipe.resource), share + QLatin1Char('/') + pipe.file)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(pipe.file));
      return 1;
    }
  }
  // The blank job database the first start copies, and the master blank the job manager
  // makes new job databases from: the same content.
  for (const QString& name : {kelvane::schema::kBlankJobDatabase, kelvane::schema::kMasterBlankDatabase}) {
    const QString path = share + QLatin1Char('/') + name;
    QFile::remove(path);
    try {
      kelvane::schema::CreateBlankJobDatabase(path);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  // The office's master copies of the lookup tables, which the lookup manager edits and
  // copies into job databases.
  {
    const QString path = share + QLatin1Char('/') + kelvane::schema::kLookupsDatabase;
    QFile::remove(path);
    try {
      kelvane::schema::CreateBlankLookupsDatabase(path);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  // The mud property tables of the hydraulics window, read-only.
  {
    const QString path = share + QLatin1Char('/') + kelvane::hydraulics::kMudPropsFile;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(path);
    try {
      kelvane::hydraulics::CreateMudPropsDatabase(path);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  if (!buildTranslations(share)) return 1;
  if (!writeSettings(share)) {
    std::fprintf(stderr, "cannot write the settings file\n");
    return 1;
  }
  if (!drawTextures(share)) {
    std::fprintf(stderr, "cannot write the textures\n");
    return 1;
  }
  return 0;
}
