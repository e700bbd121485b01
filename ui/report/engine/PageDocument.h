#pragma once
// An ordered collection of pages: what a report run produces and what a viewer shows.
// Pages are shared objects, so moving them into another document (the combined post-well
// report) keeps them as they are, late-bound texts included.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include "ui/report/engine/DisplayList.h"

namespace kelvane::reports {

// One line of the contents tree, gathered from the pages' marks in page order.
struct TocEntry {
  QStringList path;
  int page = 0;  // index in the document
  int y = 0;
};

class PageDocument : public QObject {
  Q_OBJECT
 public:
  explicit PageDocument(QObject* parent = nullptr) : QObject(parent) {}

  int count() const { return pages_.size(); }
  bool isEmpty() const { return pages_.isEmpty(); }
  const PagePtr& page(int index) const { return pages_.at(index); }
  const QVector<PagePtr>& pages() const { return pages_; }

  // `index` is clamped to 0..count().
  void insert(int index, const PagePtr& page);
  void insert(int index, const QVector<PagePtr>& pages);
  void append(const PagePtr& page);
  void append(const QVector<PagePtr>& pages);
  void remove(int index);
  void clear();
  // Takes the pages of another document in their order at `index`.
  void insertDocument(int index, const PageDocument& other) { insert(index, other.pages_); }

  // Tells the viewers showing this document that its pages changed.
  void commit() { emit changed(); }

  QVector<TocEntry> tableOfContents() const;

 signals:
  void changed();

 private:
  QVector<PagePtr> pages_;
};

}  // namespace kelvane::reports
