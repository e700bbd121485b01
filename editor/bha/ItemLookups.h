#pragma once
// The look-ups that help fill a BHA item row (and a row of the job's tool inventory): the
// type-ahead lists of serial numbers and connections, the copy of a tool chosen from the job's
// inventory, and the fields a drill-pipe or HWDP size from the catalogue gives a row.

#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include "assets/MasterInventory.h"

namespace kelvane::bha {

// Field name and value, in the order they are written into the row.
using FieldValues = QVector<QPair<QString, QVariant>>;

// The job's tools of a group (for the serial-number drop-down), narrowed to serial numbers
// that begin with `prefix` (taken literally: % and _ are no wildcards) when it is not empty.
// The connections' type-ahead and the tool types are assets::ConnectionTypeAhead and
// assets::ToolTypeRowsFor.
assets::Query InventoryOfGroup(const QString& jobId, const QString& toolGroup, const QString& prefix = QString());

// What choosing a serial number from the inventory copies into the item row. Empty when the job
// has no such tool of the group (a serial number held twice gives the first one stored).
FieldValues InventoryItemFields(const QSqlDatabase& db, const QString& jobId, const QString& toolGroup,
                                const QString& serial);

// What a pipe size chosen from the catalogue writes into a BHA item of a pipe group (nothing for
// other groups). `catalogueRow` holds the catalogue's fields by name; `length` is the item's.
FieldValues PipeItemFields(const QString& toolGroup, const QVariantMap& catalogueRow, const QString& length);
// The same for a row of the job's tool inventory.
FieldValues PipeInventoryFields(const QString& toolGroup, const QVariantMap& catalogueRow);

// A catalogue row by its size and grade; empty when there is none.
QVariantMap PipeCatalogueRow(const QSqlDatabase& db, const QString& toolGroup, const QString& size,
                             const QString& grade = QString());

}  // namespace kelvane::bha
