#include "ui/report/Logos.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QStandardPaths>
#include <cmath>

#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "ui/report/engine/Controls.h"

namespace kelvane {

QRectF FitLogo(const QRectF& box, const QSizeF& picture) {
  const double w0 = std::round(box.width());
  const double h0 = std::round(box.height());
  const double pw = picture.width();
  const double ph = picture.height();
  if (pw <= 0 || ph <= 0 || w0 <= 0 || h0 <= 0) return box;
  double width = w0;
  double height = h0;
  if (pw >= ph) {
    height = w0 * ph / pw;
    if (height > h0) {
      width = h0 / height * w0;
      height = h0;
    }
  } else {
    width = h0 * pw / ph;
    if (width > w0) {
      height = w0 / width * h0;
      width = w0;
    }
  }
  return QRectF(box.left() + (w0 - width) / 2, box.top() + (h0 - height) / 2, width, height);
}

QString DirectionalLogoPath() { return ReadINI(kSettingsFile, QStringLiteral("Torvish"), QStringLiteral("Logoname")); }

namespace {

// The picture of a logo file, or a null image when the file is missing or not a picture.
// A file read before (and unchanged since) gives the same picture again: the reports of a
// combined document then share one logo, which their PDF stores once.
QImage ReadLogo(const QString& path) {
  const QFileInfo info(path);
  if (path.trimmed().isEmpty() || !info.isFile()) return QImage();
  struct Cached {
    QString path;
    QDateTime modified;
    qint64 size = -1;
    QImage picture;
  };
  static Cached cached[2];  // the two logos of a report
  static int next = 0;
  const QString key = info.absoluteFilePath();
  for (const Cached& c : cached)
    if (c.path == key && c.modified == info.lastModified() && c.size == info.size()) return c.picture;
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  const QImage picture = reader.read();
  if (!picture.isNull()) {
    cached[next] = {key, info.lastModified(), info.size(), picture};
    next = (next + 1) % 2;
  }
  return picture;
}

}  // namespace

bool LoadLogo(QLabel* image, const QString& path) {
  if (!image) return false;
  const QImage picture = ReadLogo(path);
  if (picture.isNull()) return false;
  const QRectF fitted = FitLogo(QRectF(image->geometry()), QSizeF(picture.size()));
  image->setScaledContents(true);
  image->setPixmap(QPixmap::fromImage(picture));
  image->setGeometry(fitted.toRect());
  return true;
}

bool LoadLogo(reports::Image& image, const QString& path) {
  const QImage picture = ReadLogo(path);
  if (picture.isNull()) return false;
  const QRectF fitted = FitLogo(QRectF(image.left, image.top, image.width, image.height), QSizeF(picture.size()));
  image.left = reports::RoundTwips(fitted.left());
  image.top = reports::RoundTwips(fitted.top());
  image.width = reports::RoundTwips(fitted.width());
  image.height = reports::RoundTwips(fitted.height());
  image.picture = picture;
  image.sizeMode = reports::SizeMode::Stretch;
  return true;
}

bool LoadReportLogo(reports::Image& image) { return LoadLogo(image, DirectionalLogoPath()); }

bool LoadOilCompanyLogo(reports::Image& image) { return LoadLogo(image, session().reportOptions.LogoPath); }

QString Getassociatedexectable(const QString& extension, const QString& fileName) {
  Q_UNUSED(extension);
  Q_UNUSED(fileName);
  // The desktop's opener starts the program the user associated with the file's type.
  return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

}  // namespace kelvane
