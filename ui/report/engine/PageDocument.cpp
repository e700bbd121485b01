#include "ui/report/engine/PageDocument.h"

#include <algorithm>

#include "ui/report/engine/PageSpool.h"

namespace kelvane::reports {

namespace {

// How many pages read back from a spool a document keeps (a viewer's screenful).
constexpr qsizetype kRecentPages = 8;

}  // namespace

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

PageDocument::PageDocument(QObject* parent) : QObject(parent) {}

PageDocument::~PageDocument() = default;

PagePtr PageDocument::readBack(const Entry& entry, bool keep) const {
  for (qsizetype i = 0; i < recent_.size(); ++i)
    if (recent_[i].spool == entry.spool.get() && recent_[i].at == entry.at) {
      const Recent found = recent_[i];
      recent_.remove(i);
      recent_.prepend(found);
      return found.page;
    }
  PagePtr page = entry.spool->read(entry.at);
  if (!page) return nullptr;
  for (const auto& [item, text] : entry.texts)
    if (item >= 0 && item < page->items().size()) page->items()[item].text = text;
  if (!keep) return page;
  recent_.prepend({entry.spool.get(), entry.at, page});
  if (recent_.size() > kRecentPages) recent_.removeLast();
  return page;
}

void PageDocument::forget(const Entry& entry) const {
  recent_.removeIf([&](const Recent& r) { return r.spool == entry.spool.get() && r.at == entry.at; });
}

PagePtr PageDocument::page(int index) const {
  if (index < 0 || index >= entries_.size()) return nullptr;
  const Entry& entry = entries_[index];
  return entry.page ? entry.page : readBack(entry);
}

PagePtr PageDocument::pageOnce(int index) const {
  if (index < 0 || index >= entries_.size()) return nullptr;
  const Entry& entry = entries_[index];
  return entry.page ? entry.page : readBack(entry, false);
}

Page* PageDocument::pageInMemory(int index) const {
  return index >= 0 && index < entries_.size() ? entries_[index].page.get() : nullptr;
}

QVector<PagePtr> PageDocument::pages() const {
  QVector<PagePtr> out;
  out.reserve(entries_.size());
  for (int i = 0; i < entries_.size(); ++i) out << page(i);
  return out;
}

QSize PageDocument::pageSize(int index) const {
  if (index < 0 || index >= entries_.size()) return QSize();
  const Entry& entry = entries_[index];
  return entry.page ? QSize(entry.page->width(), entry.page->height()) : entry.size;
}

void PageDocument::finish(Entry& entry) {
  if (!spool_ || !entry.page) return;
  const qint64 at = spool_->write(*entry.page);
  if (at < 0) return;  // the spool takes no more: the page stays in memory
  entry.spool = spool_;
  entry.at = at;
  entry.size = QSize(entry.page->width(), entry.page->height());
  entry.toc = entry.page->toc();
  entry.texts.clear();
  entry.page.reset();
}

void PageDocument::insert(int index, const PagePtr& page) { insert(index, QVector<PagePtr>{page}); }

void PageDocument::insert(int index, const QVector<PagePtr>& pages) {
  index = std::clamp(index, 0, count());
  QVector<Entry> added;
  added.reserve(pages.size());
  for (const auto& page : pages)
    if (page) {
      added.push_back(Entry{page, nullptr, -1, QSize(), {}, {}});
      finish(added.back());
    }
  entries_.insert(index, added.size(), Entry{});
  std::move(added.begin(), added.end(), entries_.begin() + index);
}

void PageDocument::insertDocument(int index, const PageDocument& other) {
  index = std::clamp(index, 0, count());
  QVector<Entry> added = other.entries_;
  for (Entry& entry : added) finish(entry);
  entries_.insert(index, added.size(), Entry{});
  std::move(added.begin(), added.end(), entries_.begin() + index);
}

void PageDocument::append(const PagePtr& page) {
  if (page) entries_.push_back(Entry{page, nullptr, -1, QSize(), {}, {}});
}

void PageDocument::append(const QVector<PagePtr>& pages) { insert(count(), pages); }

void PageDocument::remove(int index) {
  if (index < 0 || index >= entries_.size()) return;
  forget(entries_[index]);
  entries_.removeAt(index);
}

void PageDocument::clear() {
  entries_.clear();
  recent_.clear();
}

void PageDocument::spoolPages() {
  if (!spool_) spool_ = std::make_shared<PageSpool>();
}

void PageDocument::spoolLike(const PageDocument& other) { spool_ = other.spool_; }

void PageDocument::finishBefore(int index) {
  for (int i = 1; i < std::min(index, count()); ++i) finish(entries_[i]);
}

void PageDocument::finishAll() {
  for (Entry& entry : entries_) finish(entry);
}

void PageDocument::setItemText(int index, int item, const QString& text) {
  if (index < 0 || index >= entries_.size()) return;
  Entry& entry = entries_[index];
  if (entry.page) {
    if (item >= 0 && item < entry.page->items().size()) entry.page->items()[item].text = text;
    return;
  }
  forget(entry);
  entry.texts.push_back({item, text});
}

QVector<TocEntry> PageDocument::tableOfContents() const {
  QVector<TocEntry> out;
  for (int i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    for (const auto& mark : entry.page ? entry.page->toc() : entry.toc) out.push_back({mark.path, i, mark.y});
  }
  return out;
}

}  // namespace kelvane::reports
