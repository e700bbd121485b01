#pragma once
// The stone, basalt and paper backgrounds of the lookup editors, the address book, the
// shipping windows, the post-well reporting window and the start window: a texture picture
// from the program folder's Textures folder, tiled from the top-left corner over the window.

#include <QPixmap>
#include <QString>

class QWidget;

namespace kelvane {

inline const QString kStoneTexture = QStringLiteral("Textures/stone.bmp");
inline const QString kBasaltTexture = QStringLiteral("Textures/basalt.bmp");
inline const QString kPaperTexture = QStringLiteral("Textures/paper.bmp");

// Paints the texture repeatedly over the canvas, whatever its size becomes. A texture
// without width or height paints nothing.
void TileTexture(QWidget* canvas, const QPixmap& texture);

// Gives the window the texture of a file below the program folder (kStoneTexture ...);
// false, with the window left as it was, when the picture cannot be read.
bool SetupTexture(QWidget* window, const QString& textureFile = kStoneTexture);

}  // namespace kelvane
