#pragma once
// Copying a BHA with its items from one job into another (or into the same job under another
// number), and appending one job's tool inventory to another's. Rows are copied field by field
// by position, so that fields the schema upgrade adds travel too.
//
// Each copy is one change of the database: a BHA row and its items are stored together or not
// at all. A BHA number the target job already uses is refused before anything is written, so
// that no item is ever mixed into an existing BHA.

#include <QSqlDatabase>
#include <QString>

namespace kelvane::jobs {

struct BHACopyResult {
  bool copied = false;  // the BHA row was stored
  int items = 0;        // items stored with it
  QString message;      // why nothing was copied (already shown to the user), or empty
};

// Copies BHA `sourceBHA` of `sourceJob` into `targetJob` as BHA `newNumber`. A number of 0 or
// less copies nothing and says nothing (the dialog was cancelled or left empty). An item whose
// row cannot be stored is passed over.
BHACopyResult CopyBHA(const QSqlDatabase& db, const QString& sourceJob, int sourceBHA, const QString& targetJob,
                      int newNumber);

// Appends the tool inventory of `sourceJob` to `targetJob` (`JOBID` and `JOB NO` become the
// target job); a tool the target job holds already (same tool group and serial number) is
// passed over. Returns the number of tools stored; -1 when the database failed (told to the user,
// nothing stored).
int CopyTools(const QSqlDatabase& db, const QString& sourceJob, const QString& targetJob);

// The number typed into the BHA dialog: the number of the whole text by the strict reading
// ("1,250" is 1250) rounded to a whole number; 0 when the text is no number (the dialog
// refuses it) or the number does not fit a BHA number.
qint16 BHANumberFromText(const QString& text);

}  // namespace kelvane::jobs
