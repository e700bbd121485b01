#pragma once
// The floors of the benchmarks that produce report pages: the same pages drawn straight onto a
// PDF writer, and plain reads of the rows reports are made from.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>

#include "ui/report/engine/DisplayList.h"

namespace kelvane::bench {

// The pages' texts, lines, boxes and pictures straight onto a QPdfWriter, into a file written
// whole or not at all as every PDF export is (QSaveFile: written beside, flushed, renamed).
void DirectPdf(const QVector<reports::PagePtr>& pages, const QString& path);

// Reads every column of every row of `sql` through the Qt driver, as a plain program would;
// returns the rows read.
int ReadAll(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

}  // namespace kelvane::bench
