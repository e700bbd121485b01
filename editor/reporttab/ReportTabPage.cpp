/*
 * Runs the report page: a list on the left, print options under it, and a viewer for the result.
 * Choosing an entry or changing an option normally ends in produceReport, which settles the list
 * position, shows the controls that entry needs, empties the viewer and runs the report. Options
 * are kept in the settings file, the session or both, and index_ remembers the last entry between
 * openings. A pending skipListClick_ swallows one produceReport call; openPage clears it first so
 * that its own report appears.
 */
#include "editor/reporttab/ReportTabPage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "core/db/Database.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/survey/SurveyData.h"
#include "editor/reporttab/PersonnelReportDialog.h"
#include "editor/reporttab/ReportList.h"
#include "platform/Dialogs.h"
#include "reports/dispatch/RunReport.h"
#include "ui/report/ReportViewer.h"
#include "ui/window/Placement.h"
#include "ui/window/SlideHelp.h"

namespace kelvane::reporttab {

// ---------------------------------------------------------------- the page

ReportTabPage::ReportTabPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ReportTabPage"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("lstReports"));
  list_->setMinimumWidth(260);
  left->addWidget(list_, 1);

  auto* options = new QGroupBox(this);
  auto* optionLayout = new QVBoxLayout(options);
  costs_ = new QCheckBox(QStringLiteral("Summary Costs"), options);
  costs_->setObjectName(QStringLiteral("SSCheck1"));
  costDetail_ = new QCheckBox(QStringLiteral("Cost Detail"), options);
  costDetail_->setObjectName(QStringLiteral("SSCheck2"));
  for (QCheckBox* c : {costs_, costDetail_})
    c->setToolTip(QStringLiteral("Determines if the costs on the daily report is shown"));
  fax_ = new QRadioButton(QStringLiteral("FAX Ready"), options);
  fax_->setObjectName(QStringLiteral("Option1(0)"));
  presentation_ = new QRadioButton(QStringLiteral("Presentation"), options);
  presentation_->setObjectName(QStringLiteral("Option1(1)"));
  postWell_ = new QPushButton(QStringLiteral("Post Well Report"), options);
  postWell_->setObjectName(QStringLiteral("Command13"));
  // The element type is spelled out because the pointers differ in type and a plain braced list
  // would not deduce one.
  for (QWidget* w : std::initializer_list<QWidget*>{costs_, costDetail_, fax_, presentation_, postWell_})
    optionLayout->addWidget(w);
  left->addWidget(options);

  slideOptions_ = new QGroupBox(this);
  slideOptions_->setObjectName(QStringLiteral("Frame2"));
  auto* slideLayout = new QHBoxLayout(slideOptions_);
  help_ = new QPushButton(QStringLiteral("?"), slideOptions_);
  help_->setObjectName(QStringLiteral("Command14"));
  straightLine_ = new QCheckBox(QStringLiteral("Straightline Rotary"), slideOptions_);
  straightLine_->setObjectName(QStringLiteral("Check1"));
  slideLayout->addWidget(help_);
  slideLayout->addWidget(straightLine_);
  left->addWidget(slideOptions_);
  surveyImport_ = new QPushButton(QStringLiteral("Import or Link Surveys"), this);
  surveyImport_->setObjectName(QStringLiteral("SSCommand3(8)"));
  surveyImport_->setToolTip(QStringLiteral(
      "Import Surveys from a Torvish.say file  or Link to a .SVY file for interpolation of Slide and Rotate depths "
      "for current BHA."));
  left->addWidget(surveyImport_);
  slideOptions_->hide();
  surveyImport_->hide();
  layout->addLayout(left);

  viewer_ = new reports::ReportViewer(this);
  viewer_->setObjectName(QStringLiteral("arviewer1"));
  layout->addWidget(viewer_, 1);

  // Only what the user does runs a report; code that sets these controls does not.
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chooseReport(list_->row(item)); });
  connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { chooseReport(list_->row(item)); });
  connect(costs_, &QCheckBox::clicked, this, [this](bool on) { setCostFlag(on); });
  connect(costDetail_, &QCheckBox::clicked, this, [this](bool on) { setCostDailyFlag(on); });
  connect(fax_, &QRadioButton::clicked, this, [this] { setColouring(0); });
  connect(presentation_, &QRadioButton::clicked, this, [this] { setColouring(1); });
  connect(straightLine_, &QCheckBox::clicked, this, [this](bool on) {
    // This choice is stored in the session alone, and openPage reads it back from there.
    session().reportOptions.StraightLineRotary = on;
    produceReport();
  });
  connect(help_, &QPushButton::clicked, this, [this] { ShowSlideHelp(window()); });
  // The window's callbacks are optional: without one, this button shows a message and the survey
  // button does nothing.
  connect(postWell_, &QPushButton::clicked, this, [this] {
    if (openPostWell) openPostWell();
    else
      platform::MsgBox(QStringLiteral("Post-well reporting is not available yet."), platform::Buttons::OK,
                       platform::Icon::Information);
  });
  connect(surveyImport_, &QPushButton::clicked, this, [this] {
    if (importSurveys) importSurveys();
  });
}

void ReportTabPage::fillList() {
  filling_ = true;
  list_->clear();
  for (const ReportListItem& item : ReportListItems()) {
    auto* row = new QListWidgetItem(item.text, list_);
    row->setData(Qt::UserRole, item.itemData);
  }
  filling_ = false;
}

void ReportTabPage::openPage() {
  if (recomputeSummaries) recomputeSummaries();
  const ReportOptions o = ReadReportOptions();
  Session& s = session();
  // Any nonzero setting ticks the box, while the session receives the number itself.
  costs_->setChecked(o.costFlag != 0);
  s.reportOptions.ShowCostFlag = o.costFlag;
  costDetail_->setChecked(o.costDailyFlag != 0);
  (o.faxFlag == 1 ? presentation_ : fax_)->setChecked(true);
  straightLine_->setChecked(s.reportOptions.StraightLineRotary);
  surveyImport_->setVisible(ShowsSurveyImport(index_));
  fillList();
  filling_ = true;
  // Refilling the list dropped its current row, so the remembered one is set again. Only
  // itemClicked and itemActivated are connected, so this runs no report.
  list_->setCurrentRow(index_);
  filling_ = false;
  // The options are in place before the one report of the opening is produced. The opening
  // is the list handling the window's load waits for: the remembered report is shown.
  skipListClick_ = false;
  produceReport();
}

void ReportTabPage::chooseReport(int index) {
  // An index outside the filled list is ignored, so nothing runs before fillList has added the
  // entries.
  if (index < 0 || index >= list_->count()) return;
  if (list_->currentRow() != index) {
    filling_ = true;
    list_->setCurrentRow(index);
    filling_ = false;
  }
  produceReport();
}

// The callback answers the dialog if there is one, otherwise it is shown modally; a headless run
// without a callback counts as not answered. The table is built only after that answer, from the
// values the dialog still holds, and a failed build returns false, which also stops the report.
bool ReportTabPage::askPersonnel() {
  PersonnelReportDialog dialog(window());
  CentreOnScreen(&dialog);
  bool ok = false;
  if (answerPersonnel) ok = answerPersonnel(dialog);
  else if (!platform::Dialogs::headless()) ok = dialog.exec() == QDialog::Accepted;
  if (!ok) return false;  // closed without OK: nothing is built and nothing printed
  const Session& s = session();
  return dialog.accept(s.context.JobDatabasePath, s.context.CurrentJobID);
}

void ReportTabPage::produceReport() {
  // Uses up one call and does nothing else, so the remembered index and the viewer stay as they
  // are.
  if (skipListClick_) {
    skipListClick_ = false;
    return;
  }
  // With no current row the list reports -1, and the remembered position is used instead.
  const int index = list_->currentRow() < 0 ? index_ : list_->currentRow();
  if (index < 0 || index >= ReportListItems().size()) return;
  // Set before the personnel dialog is asked, so closing that dialog still leaves position 19
  // remembered.
  index_ = index;
  const int mode = ReportListItems()[index].mode();
  // The message about missing surveys only informs; the report still runs after it.
  if (IsEnhancedSlideSheet(index)) {
    slideOptions_->show();
    surveyImport_->show();
    if (!survey::Surveys().Curves[0].present())
      platform::MsgBox(kNoSurveysMessage, platform::Buttons::OK, platform::Icon::Information);
  } else if (index == 9 || index == 10) {
    slideOptions_->hide();
    surveyImport_->show();
  } else {
    slideOptions_->hide();
    surveyImport_->hide();
  }
  // Position 19 is the personnel entry. Asking comes before the viewer is emptied, so a cancelled
  // dialog leaves the previous report's pages in place.
  if (index == 19 && !askPersonnel()) return;

  QString reportTime = reportTimeText ? reportTimeText() : QString();
  while (viewer_->pages().count() > 0) viewer_->pages().remove(0);
  viewer_->pages().commit();
  ++runs_;
  RunReportFrom(this, rptToViewer, qint16(mode), reportTime);
}

void ReportTabPage::setCostFlag(bool ticked) {
  const int value = ticked ? -1 : 0;
  session().reportOptions.ShowCostFlag = value;
  WriteCostFlag(value);
  // setChecked does not emit clicked, so setting the box here cannot call back into this method.
  costs_->setChecked(ticked);
  // While a skip is pending no report is started, because produceReport would use up the skip
  // meant for the list click.
  if (!skipListClick_) produceReport();
}

void ReportTabPage::setCostDailyFlag(bool ticked) {
  WriteCostDailyFlag(ticked ? -1 : 0);
  costDetail_->setChecked(ticked);
  if (!skipListClick_) produceReport();
}

void ReportTabPage::setColouring(int option) {
  // Option 1 is stored as 1 and selects Presentation; any other value is stored as 0 and selects
  // FAX Ready.
  WriteFaxFlag(option);
  (option == 1 ? presentation_ : fax_)->setChecked(true);
  produceReport();
}

}  // namespace kelvane::reporttab
