#pragma once
// The REPORTS page of the job window: the list of twenty reports, the page's report viewer
// that shows the one chosen, the print options the reports read, the post-well button and
// the options of the enhanced slide sheets. The personnel report asks for its scope and
// dates first (PersonnelReportDialog).

#include <QString>
#include <QWidget>
#include <functional>

#include "editor/reporttab/PersonnelReportDialog.h"

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kelvane::reports {
class ReportViewer;
}

namespace kelvane::reporttab {

class ReportTabPage : public QWidget {
  Q_OBJECT

 public:
  explicit ReportTabPage(QWidget* parent = nullptr);

  // Opening the page: the summaries (through `recomputeSummaries`), the options from the
  // settings, the list, and the remembered report shown once.
  void openPage();
  // The user chose an entry (a click, or code acting for the user).
  void chooseReport(int index);
  // The window's load calls this: the first click handling after it only clears it.
  void skipNextListClick() { skipListClick_ = true; }
  int rememberedIndex() const { return index_; }

  // Produces the chosen report into the viewer.
  void produceReport();
  void setCostFlag(bool ticked);
  void setCostDailyFlag(bool ticked);
  void setColouring(int option);  // 0 FAX Ready, 1 Presentation

  // What the page needs of the job window.
  std::function<void()> recomputeSummaries;  // the summaries of the day, BHA and job
  std::function<QString()> reportTimeText;   // the report time field of the day page
  std::function<void()> openPostWell;        // the post-well reporting window, when built
  std::function<void()> importSurveys;       // the survey import of the activity log
  // The personnel dialog's answer; a test or a headless run may answer it (scope and dates
  // set, then true for OK). Without it the dialog is shown modally.
  std::function<bool(PersonnelReportDialog&)> answerPersonnel;

  QListWidget* list() const { return list_; }
  reports::ReportViewer* viewer() const { return viewer_; }
  QGroupBox* slideOptions() const { return slideOptions_; }
  QPushButton* surveyImport() const { return surveyImport_; }
  int reportsRun() const { return runs_; }

 private:
  void fillList();
  bool askPersonnel();

  QListWidget* list_ = nullptr;
  reports::ReportViewer* viewer_ = nullptr;
  QCheckBox* costs_ = nullptr;
  QCheckBox* costDetail_ = nullptr;
  QRadioButton* fax_ = nullptr;
  QRadioButton* presentation_ = nullptr;
  QPushButton* postWell_ = nullptr;
  QGroupBox* slideOptions_ = nullptr;
  QPushButton* help_ = nullptr;
  QCheckBox* straightLine_ = nullptr;
  QPushButton* surveyImport_ = nullptr;
  int index_ = 0;
  bool filling_ = false;
  int runs_ = 0;
  bool skipListClick_ = false;
};

}  // namespace kelvane::reporttab
