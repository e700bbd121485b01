#pragma once
// The report document file (.rdf): the pages of a document as they were laid out, so that a
// saved report can be opened, shown, printed and exported again without its data.
//
// Layout (all numbers big-endian):
//   "KLVRDF\r\n"  8-byte magic
//   u32 version   (1)
//   u64 length of the body, 16-byte MD5 of the body
//   body: QDataStream (Qt 6.4 encoding) holding the picture table (PNG bytes, each picture
//         once) and the pages with their sizes, display lists and contents marks.
// Loading checks the magic, the version, the length, the checksum and, while reading, every
// count and size against what is left of the file, so a foreign, truncated or damaged file
// is refused with a message and nothing is returned.

#include <QString>
#include <QVector>
#include <optional>

#include "ui/report/engine/DisplayList.h"

namespace kelvane::reports {

// Writes the pages; the file is replaced only when complete. False with the reason.
bool SaveRdf(const QVector<PagePtr>& pages, const QString& path, QString* error = nullptr);

// The pages of a report document file, or nothing (with the reason) when the file cannot be
// read or is not one of ours.
std::optional<QVector<PagePtr>> LoadRdf(const QString& path, QString* error = nullptr);
std::optional<QVector<PagePtr>> ParseRdf(const QByteArray& bytes, QString* error = nullptr);

}  // namespace kelvane::reports
