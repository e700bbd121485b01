#pragma once
// The pictures of the tool groups, drawn by the program itself and written as BMP files
// into the picture folders. A picture is named by its resource (ToolGroupRow::resource);
// its quarter-turned twin, used when the BHA lies horizontally, by the same name and "90".

#include <QImage>
#include <QString>
#include <QStringList>

namespace kelvane::schema {

// The picture of a resource, or a null image when the program holds none of that name.
QImage ToolPicture(const QString& resource);

// Writes a picture as a BMP file through a temporary file, so that a failure never leaves
// half a file. False when the picture is null or the file cannot be written.
bool SaveBmp(const QImage& picture, const QString& path);

}  // namespace kelvane::schema
