/*
 * Keeps an ordered list of entries, each either owning a page in memory or naming a place in a
 * spool. The finish step turns the first kind into the second, and readers go through pageAt,
 * which hands out the page in memory or has readBack rebuild it and lay the later item texts over
 * it. Entries name their spool by raw pointer, so its owner must be in spools_ before they rely on
 * it. The recent_ list caches rebuilt pages, and an entry's copy has to be dropped when its text
 * changes.
 */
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
    if (recent_[i].spool == entry.spool && recent_[i].at == entry.at) {
      // Copied before the removal, which would leave a reference into the list pointing at another
      // element or at none.
      const Recent found = recent_[i];
      recent_.remove(i);
      recent_.prepend(found);
      return found.page;
    }
  PagePtr page = entry.spool->read(entry.at);
  if (!page) return nullptr;
  // The spool holds the page as it was written, so later texts are put in on each rebuild. They
  // run in the order they were set, so the last one for an item wins. An item number is checked
  // only here, where the item count is known.
  if (entry.marks)
    for (const auto& [item, text] : entry.marks->texts)
      if (item >= 0 && item < page->items().size()) page->items()[item].text = text;
  if (!keep) return page;
  recent_.prepend({entry.spool, entry.at, page});
  if (recent_.size() > kRecentPages) recent_.removeLast();
  return page;
}

void PageDocument::forget(const Entry& entry) const {
  recent_.removeIf([&](const Recent& r) { return r.spool == entry.spool && r.at == entry.at; });
}

PagePtr PageDocument::pageAt(int index, bool keep) const {
  if (index < 0 || index >= count()) return nullptr;
  const Entry& entry = entries_[size_t(index)];
  return entry.page ? entry.page : readBack(entry, keep);
}

PagePtr PageDocument::page(int index) const { return pageAt(index, true); }

PagePtr PageDocument::pageOnce(int index) const { return pageAt(index, false); }

// The entry still owns the result: once the page is finished or removed, the pointer lives only as
// long as some other holder of the page.
Page* PageDocument::pageInMemory(int index) const {
  return index >= 0 && index < count() ? entries_[size_t(index)].page.get() : nullptr;
}

QVector<PagePtr> PageDocument::pages() const {
  QVector<PagePtr> out;
  out.reserve(count());
  for (int i = 0; i < count(); ++i) out << page(i);
  return out;
}

QSize PageDocument::pageSize(int index) const {
  if (index < 0 || index >= count()) return QSize();
  const Entry& entry = entries_[size_t(index)];
  return entry.page ? QSize(entry.page->width(), entry.page->height()) : entry.size;
}

// Does nothing for an entry already spooled, so finishBefore and finishAll may pass over the same
// entries again and again.
void PageDocument::finish(Entry& entry) {
  if (!spool_ || !entry.page) return;
  const qint64 at = spool_->write(*entry.page);
  if (at < 0) return;  // the spool takes no more: the page stays in memory
  keepSpool(spool_);
  entry.spool = spool_.get();
  entry.at = at;
  entry.size = QSize(entry.page->width(), entry.page->height());
  entry.marks.reset();
  // Copied out while the page is still here, so that tableOfContents needs no reading back.
  if (!entry.page->toc().isEmpty()) {
    entry.marks = new Marks;
    entry.marks->toc = entry.page->toc();
  }
  // Gives up this document's hold only. Another holder may keep the page, but what it changes from
  // now on does not reach the spooled copy.
  entry.page.reset();
}

void PageDocument::keepSpool(const std::shared_ptr<PageSpool>& spool) {
  if (spool && std::find(spools_.begin(), spools_.end(), spool) == spools_.end()) spools_.push_back(spool);
}

void PageDocument::insertEntries(int index, std::vector<Entry>&& added) {
  index = std::clamp(index, 0, count());
  entries_.insert(entries_.begin() + index, std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
}

void PageDocument::insert(int index, const PagePtr& page) { insert(index, QVector<PagePtr>{page}); }

void PageDocument::insert(int index, const QVector<PagePtr>& pages) {
  std::vector<Entry> added;
  added.reserve(size_t(pages.size()));
  for (const auto& page : pages)
    if (page) {
      added.push_back(Entry{page, nullptr, -1, QSize(), {}});
      finish(added.back());
    }
  insertEntries(index, std::move(added));
}

// Copied entries share their marks with the other document until one side changes them. Pages
// still in memory are written to this document's spool, if it has one, while the other document
// keeps its own entries unchanged.
void PageDocument::insertDocument(int index, const PageDocument& other) {
  for (const auto& spool : other.spools_) keepSpool(spool);
  std::vector<Entry> added(other.entries_.begin(), other.entries_.end());
  for (Entry& entry : added) finish(entry);
  insertEntries(index, std::move(added));
}

// Unlike the list form, this leaves the page in memory, so a running report can go on drawing on
// it until finishBefore or finishAll.
void PageDocument::append(const PagePtr& page) {
  if (page) entries_.push_back(Entry{page, nullptr, -1, QSize(), {}});
}

void PageDocument::append(const QVector<PagePtr>& pages) { insert(count(), pages); }

void PageDocument::remove(int index) {
  if (index < 0 || index >= count()) return;
  forget(entries_[size_t(index)]);
  entries_.erase(entries_.begin() + index);
}

void PageDocument::clear() {
  entries_.clear();
  recent_.clear();
  // The current spool_ stays set, so a spooling document goes on spooling after being cleared.
  spools_.clear();
}

void PageDocument::spoolPages() {
  if (!spool_) spool_ = std::make_shared<PageSpool>();
}

// Both documents then write into one spool. If the other has none, this one stops spooling the
// pages it takes later.
void PageDocument::spoolLike(const PageDocument& other) { spool_ = other.spool_; }

void PageDocument::finishBefore(int index) {
  // Page `index` itself is left alone: with index 5 and ten pages, pages 1 to 4 are written.
  for (int i = 1; i < std::min(index, count()); ++i) finish(entries_[size_t(i)]);
}

void PageDocument::finishAll() {
  for (Entry& entry : entries_) finish(entry);
}

void PageDocument::setItemText(int index, int item, const QString& text) {
  if (index < 0 || index >= count()) return;
  Entry& entry = entries_[size_t(index)];
  if (entry.page) {
    if (item >= 0 && item < entry.page->items().size()) entry.page->items()[item].text = text;
    return;
  }
  // A cached copy lacks the new text; the next read rebuilds the page with it.
  forget(entry);
  if (!entry.marks) entry.marks = new Marks;
  // Access through the shared pointer detaches marks still shared with another document, so the
  // text changes in this one only.
  entry.marks->texts.push_back({item, text});
}

QVector<TocEntry> PageDocument::tableOfContents() const {
  QVector<TocEntry> out;
  static const QVector<TocMark> none;
  for (int i = 0; i < count(); ++i) {
    const Entry& entry = entries_[size_t(i)];
    const QVector<TocMark>& marks = entry.page ? entry.page->toc() : entry.marks ? entry.marks->toc : none;
    for (const auto& mark : marks) out.push_back({mark.path, i, mark.y});
  }
  return out;
}

}  // namespace kelvane::reports
