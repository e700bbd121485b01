/*
 * GoogleTest finds these overloads by argument-dependent lookup when it prints a value.
 */
#pragma once
// Readable GoogleTest messages for Qt texts.
#include <QString>
#include <QStringList>
#include <ostream>

// That lookup needs them in QString's own namespace.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{';
  // An empty list prints as { }.
  for (const QString& s : l) *os << " \"" << s.toStdString() << '"';
  *os << " }";
}
QT_END_NAMESPACE
