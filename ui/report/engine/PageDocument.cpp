#include "ui/report/engine/PageDocument.h"

#include <algorithm>

namespace kelvane::reports {

QStringList Page::texts() const {
  QStringList out;
  for (const auto& item : items_)
    if (item.kind == ItemKind::Text) out << item.text;
  return out;
}

QVector<const DisplayItem*> Page::findText(const QString& text) const {
  QVector<const DisplayItem*> out;
  for (const auto& item : items_)
    if (item.kind == ItemKind::Text && item.text == text) out << &item;
  return out;
}

void PageDocument::insert(int index, const PagePtr& page) { insert(index, QVector<PagePtr>{page}); }

void PageDocument::insert(int index, const QVector<PagePtr>& pages) {
  index = std::clamp(index, 0, static_cast<int>(pages_.size()));
  QVector<PagePtr> merged;
  merged.reserve(pages_.size() + pages.size());
  merged += pages_.mid(0, index);
  for (const auto& page : pages)
    if (page) merged << page;
  merged += pages_.mid(index);
  pages_ = std::move(merged);
}

void PageDocument::append(const PagePtr& page) {
  if (page) pages_.push_back(page);
}

void PageDocument::append(const QVector<PagePtr>& pages) { insert(pages_.size(), pages); }

void PageDocument::remove(int index) {
  if (index >= 0 && index < pages_.size()) pages_.removeAt(index);
}

void PageDocument::clear() { pages_.clear(); }

QVector<TocEntry> PageDocument::tableOfContents() const {
  QVector<TocEntry> out;
  for (int i = 0; i < pages_.size(); ++i)
    for (const auto& mark : pages_[i]->toc()) out.push_back({mark.path, i, mark.y});
  return out;
}

}  // namespace kelvane::reports
