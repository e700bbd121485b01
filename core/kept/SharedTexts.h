#pragma once
// Texts read over and over from many rows (a tool group's file names on each of its items, the
// code and times of every activity row): one copy of each is held and every row shares it,
// instead of a block of memory per row.

#include <QSet>
#include <QString>

namespace kelvane::kept {

class SharedTexts {
 public:
  // The copy already held of an equal text, else `text`, held from now on.
  QString operator()(const QString& text) {
    const auto held = texts_.constFind(text);
    if (held != texts_.cend()) return *held;
    texts_.insert(text);
    return text;
  }

 private:
  QSet<QString> texts_;
};

}  // namespace kelvane::kept
