#pragma once
// An ordered collection of pages: what a report run produces and what a viewer shows.
// Pages are shared objects, so moving them into another document (the combined post-well
// report) keeps them as they are, late-bound texts included.
//
// A document may keep its pages in a spool file instead of in memory (spoolPages): the
// combined report of a post-well pack runs to thousands of pages, of which a viewer shows a
// few at a time and an export writes one at a time. A page in the spool is read back when it
// is asked for (the last few read are kept); its size and contents marks stay in memory.

#include <QObject>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <deque>
#include <memory>
#include <vector>

#include "ui/report/engine/DisplayList.h"

namespace kelvane::reports {

class PageSpool;

// One line of the contents tree, gathered from the pages' marks in page order.
struct TocEntry {
  QStringList path;
  int page = 0;  // index in the document
  int y = 0;
};

class PageDocument : public QObject {
  Q_OBJECT
 public:
  explicit PageDocument(QObject* parent = nullptr);
  ~PageDocument() override;

  int count() const { return int(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }
  // The page; a page in the spool is read back (null when it cannot be).
  PagePtr page(int index) const;
  // The same for a reader that goes through the pages once, first to last (an export, a print):
  // a page read back from the spool is not kept among the recent ones.
  PagePtr pageOnce(int index) const;
  // The page when it is in memory, else null (a page in the spool is not read back).
  Page* pageInMemory(int index) const;
  // Every page, in order: a spooled document reads all of its pages back.
  QVector<PagePtr> pages() const;
  // The paper size of a page, without reading it back.
  QSize pageSize(int index) const;

  // `index` is clamped to 0..count().
  void insert(int index, const PagePtr& page);
  void insert(int index, const QVector<PagePtr>& pages);
  void append(const PagePtr& page);
  void append(const QVector<PagePtr>& pages);
  void remove(int index);
  void clear();
  // Takes the pages of another document in their order at `index` (spooled pages stay in
  // their spool).
  void insertDocument(int index, const PageDocument& other);

  // ---- the spool ----
  // From now on, the pages this document takes are kept in a spool file once finished (the
  // pages of another document it takes, at once). A document that holds no spool keeps its
  // pages in memory.
  void spoolPages();
  // Keeps the finished pages in the spool of `other` (a report run for a spooling combined
  // report); nothing when `other` keeps its pages in memory.
  void spoolLike(const PageDocument& other);
  bool spooling() const { return spool_ != nullptr; }
  // The pages before `index` are finished (a report has begun page `index`): a spooling
  // document writes them to its spool, all but the first, on which the end of a report may
  // still draw.
  void finishBefore(int index);
  // Every page is finished (the report has ended).
  void finishAll();
  // Sets the text of item `item` of page `index` (a value known only once later pages were
  // laid out: the page count), in memory or in the spool.
  void setItemText(int index, int item, const QString& text);

  // Tells the viewers showing this document that its pages changed.
  void commit() { emit changed(); }

  QVector<TocEntry> tableOfContents() const;

 signals:
  void changed();

 private:
  // What a spooled page keeps in memory besides its place: its contents marks and the item
  // texts set since it was written. Most pages have neither, so it is held apart and shared
  // until changed.
  struct Marks : QSharedData {
    QVector<TocMark> toc;
    QVector<std::pair<int, QString>> texts;
  };
  // One page: in memory, or in a spool (with what a reader needs without reading it back).
  // A pack of ten years holds thousands of these, which is why it is kept this small.
  struct Entry {
    PagePtr page;
    PageSpool* spool = nullptr;  // one of spools_
    qint64 at = -1;
    QSize size;
    QSharedDataPointer<Marks> marks;
  };

  void finish(Entry& entry);
  PagePtr pageAt(int index, bool keep) const;
  PagePtr readBack(const Entry& entry, bool keep = true) const;
  void forget(const Entry& entry) const;
  void keepSpool(const std::shared_ptr<PageSpool>& spool);
  void insertEntries(int index, std::vector<Entry>&& added);

  // A deque: the combined report of a pack takes each report's pages in front of those it
  // has, and a list grown at its front keeps room of twice its size and more.
  std::deque<Entry> entries_;
  std::shared_ptr<PageSpool> spool_;
  // The spools the pages are in (this document's and those of documents it took pages from).
  std::vector<std::shared_ptr<PageSpool>> spools_;
  // The pages read back last, newest first, by spool and place.
  struct Recent {
    const PageSpool* spool;
    qint64 at;
    PagePtr page;
  };
  mutable QVector<Recent> recent_;
};

}  // namespace kelvane::reports
