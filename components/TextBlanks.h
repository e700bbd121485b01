#pragma once
// Trimming the way the component libraries have always trimmed: blanks (spaces) only; tabs,
// line ends and other white space are content.

#include <QString>

namespace kelvane::components {

inline QString TrimBlanks(const QString& text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && text.at(from) == QLatin1Char(' ')) ++from;
  while (to > from && text.at(to - 1) == QLatin1Char(' ')) --to;
  return text.mid(from, to - from);
}

}  // namespace kelvane::components
