#pragma once
// A summary list of the job window with its "CALCULATE" command: the report day's summary
// on the DAILY SUMMARY page, the current BHA's on the BHA's SUMMARY tab or the job's on the
// JOB SUMMARY page. One pass fills the day, BHA and job summaries; each panel lists its own.

#include <QString>
#include <QWidget>
#include <functional>

class QListWidget;
class QPushButton;

namespace kelvane::daylog {

struct Summaries;

class SummaryPanel : public QWidget {
  Q_OBJECT

 public:
  enum class Scope { ReportDay, Bha, Job };
  explicit SummaryPanel(Scope scope, QWidget* parent = nullptr);

  // The CALCULATE pass over the day, the BHA and the job; lists this panel's summary.
  void calculate();
  // Shows a pass's result (a list whose selection was empty keeps its lines).
  void show(const Summaries& s);

  std::function<QString()> reportTimeText;  // the report time field of the day page
  // Run first by CALCULATE: the window stores what its pages show and have not stored. False:
  // a value or a row was refused, its message shown, and nothing is worked out.
  std::function<bool()> endPageEdits;
  // Other panels that show the same pass.
  std::function<void(const Summaries&)> passDone;

  QListWidget* list() const { return list_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The job's list of a pass that left the whole job to be worked out when read: now, when
  // the list is in sight, else when it comes into sight.
  void listJob();

  Scope scope_;
  bool jobOwed_ = false;
  QListWidget* list_ = nullptr;
  QPushButton* calculate_ = nullptr;
};

}  // namespace kelvane::daylog
