#pragma once
// The BHA INFO and BHA ITEMS tabs as the job window holds them: the pages placed in the
// window's areas, working on its shared sources (the BHA list, the days of the BHA, the
// items), following the window's current job and BHA, and writing the BHA status text. The
// window calls the routines below from its hooks; the TOOL LIST tab (editor/inventory) is the
// window's own, which the BHA pages do not reach.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "editor/JobSource.h"

class QLabel;
class QWidget;

namespace kelvane::data {
class DataSource;
}

namespace kelvane::bha {

class BhaInfoPage;
class BhaItemsPage;

struct JobWindowAreas {
  QWidget* window = nullptr;
  std::function<QWidget*(const QString& name)> container;      // the window's areas by name
  std::function<data::DataSource*(editor::JobSource)> source;  // the job window's data sources
  QLabel* bhaStatus = nullptr;                                 // the BHA status panel
  QLabel* weightStatus = nullptr;                              // the BHA weight status panel
  QWidget* bhaDaysGrid = nullptr;                              // the days the BHA ran ("SSDBGrid4(10)")
  // The window's storing of what its pages show, before a command reads the rows.
  std::function<bool()> endPageEdits;
};

class BhaPages : public QObject {
  Q_OBJECT

 public:
  explicit BhaPages(const JobWindowAreas& areas);
  ~BhaPages() override;

  // UPDATESCREEN: the job's BHA list on the session's current BHA, and its items.
  void updateBha();
  // The page switches: BHA INFO (bit info and the list), BHA ITEMS (items, fill and picture),
  // BIT DATA; and the jet labels after activation.
  void bhaInfoShown();
  void bhaItemsShown();
  void bitDataShown();
  void updateJetLabels();

  BhaInfoPage* info() const;
  BhaItemsPage* items() const;

 private:
  void showBha(int bha);
  void writeStatus();

  JobWindowAreas areas_;
  QPointer<BhaInfoPage> info_;
  QPointer<BhaItemsPage> items_;
  bool following_ = false;
};

}  // namespace kelvane::bha
