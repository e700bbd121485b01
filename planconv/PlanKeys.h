#pragma once
// The current place in the planning database (company, field, structure, slot, sidetrack)
// and the node keys of the planning tree that it is read from.
//
// A key is one capital letter telling the node's kind and the id text: "N" company, "P"
// field, "S" structure, "W" slot, "T" sidetrack (T3W12: the sidetrack id then the slot
// node's key), "F" definitive survey (F3,12: sidetrack id, comma, slot id), "D" placeholder.

#include <QString>
#include <QtGlobal>

namespace kelvane::planconv {

// The current pointers: planning-database ids, 0 until a node of their kind is read.
struct PlanSelection {
  qint32 CustPntr = 0;
  qint32 FieldPntr = 0;
  qint32 SitePntr = 0;
  qint32 SlotPntr = 0;
  qint32 Sidetrackpntr = 0;
};

// The number the id text begins with (3W12 and 3,12 both give 3; no number gives 0),
// held to the 32-bit range.
qint32 IdValue(const QString& idText);

// n = 1: the text after the first comma of key (the whole key without a comma); otherwise
// the key unchanged.
QString ParseKey(int n, const QString& key);

// Reads a node key: its letter goes to `kind`, the pointer of that kind is set, and the id
// text is returned. An empty key returns "" and changes nothing.
QString PointDatabase(PlanSelection& selection, QString& kind, const QString& key);

// Sets the pointer of `kind` ("N", "P", "S", "W", "T") to the value of `id`; any other kind
// changes nothing.
void setpntr(PlanSelection& selection, const QString& id, const QString& kind);

// An id as it is written into a tree key: plain decimal text.
inline QString KeyId(qint32 id) { return QString::number(id); }

}  // namespace kelvane::planconv
