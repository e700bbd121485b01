#include "ui/window/Texture.h"

#include <QPalette>
#include <QWidget>

#include "core/settings/Settings.h"

namespace kelvane {

void TileTexture(QWidget* canvas, const QPixmap& texture) {
  if (!canvas || texture.isNull() || texture.width() == 0 || texture.height() == 0) return;
  QPalette palette = canvas->palette();
  // A pixmap brush repeats from the widget's origin: the tiles the window needs, at any size.
  palette.setBrush(QPalette::Window, QBrush(texture));
  canvas->setPalette(palette);
  canvas->setAutoFillBackground(true);
}

bool SetupTexture(QWidget* window, const QString& textureFile) {
  const QPixmap texture(AppPathFile(textureFile));
  if (texture.isNull()) return false;
  TileTexture(window, texture);
  return true;
}

}  // namespace kelvane
