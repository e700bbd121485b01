/*
 * Builds the survey interpolation dialog and runs its commands through one SurveyInterpolation
 * object. The constructor lays out both source panels and both grids, loads the job's settings and
 * shows the panel and stations that belong to the stored source. Linking a file refills the curve
 * list, which in turn chooses a curve and fills the station grid; linking and importing both go on
 * to interpolate, which writes the surveys and reruns the activity query. The station grid shows a
 * copy held in memory and must be refilled when its curve changes, while the activity grid reads
 * the job database.
 */
#include "jobs/surveys/SurveyInterpolationWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/data/DataSource.h"
#include "core/db/Database.h"
#include "core/db/ErrorMessage.h"
#include "core/format/Number.h"
#include "core/settings/Settings.h"
#include "core/survey/SurveyData.h"
#include "platform/Dialogs.h"
#include "ui/grid/DataGrid.h"
#include "ui/translate/TranslateForm.h"
#include "ui/window/Placement.h"
#include "ui/window/SlideHelp.h"

namespace kelvane::surveys {

using platform::Buttons;
using platform::Icon;
using platform::MsgBox;

namespace {

QString lastSurveyFile() { return ReadINI(kSettingsFile, QStringLiteral("Database"), kLastSurveyFileKey); }

// Turns off adding, updating and deleting in the grid itself; the constructor marks the data
// sources read-only as well.
grid::DataGrid* readOnlyGrid(QWidget* parent, data::DataSource* source, const QString& name) {
  auto* g = new grid::DataGrid(parent);
  g->setObjectName(name);
  g->setDataSource(source);
  g->setAllowAddNew(false);
  g->setAllowUpdate(false);
  g->setAllowDelete(false);
  return g;
}

}  // namespace

// Widgets, sources and connections are set up before the stored settings are loaded, because the
// loading step fills the lists and grids and decides which panel is visible.
SurveyInterpolationWindow::SurveyInterpolationWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form11"));
  setWindowTitle(QStringLiteral("Survey Interpolation for BHA"));
  setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowMinimizeButtonHint);
  Session& s = session();

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* frame3 = new QGroupBox(QStringLiteral("Survey Source"), this);
  frame3->setObjectName(QStringLiteral("Frame3"));
  auto* sourceLayout = new QVBoxLayout(frame3);
  // Both radio buttons have the same parent, so Qt keeps them exclusive without a button group.
  linkOption = new QRadioButton(QStringLiteral("Link to .SVY file"), frame3);
  linkOption->setObjectName(QStringLiteral("Option1(1)"));
  importOption = new QRadioButton(QStringLiteral("Import .SAY file"), frame3);
  importOption->setObjectName(QStringLiteral("Option1(0)"));
  auto* help = new QPushButton(QStringLiteral("?"), frame3);
  help->setObjectName(QStringLiteral("Command1"));
  help->setFixedWidth(28);
  sourceLayout->addWidget(linkOption);
  sourceLayout->addWidget(importOption);
  sourceLayout->addWidget(help, 0, Qt::AlignLeft);
  top->addWidget(frame3);

  linkPanel = new QGroupBox(QStringLiteral("Torvish Filename Linker"), this);
  linkPanel->setObjectName(QStringLiteral("Frame2"));
  auto* linker = new QGridLayout(linkPanel);
  linker->addWidget(new QLabel(QStringLiteral("CURVE #"), linkPanel), 0, 0);
  curveList = new QComboBox(linkPanel);
  curveList->setObjectName(QStringLiteral("Combo1"));
  curveList->setMinimumWidth(220);
  linker->addWidget(curveList, 0, 1);
  linker->addWidget(new QLabel(QStringLiteral("Torvish Filename"), linkPanel), 1, 0);
  linkedFileLabel = new QLabel(linkPanel);
  linkedFileLabel->setObjectName(QStringLiteral("Label2"));
  linkedFileLabel->setFrameShape(QFrame::Panel);
  linkedFileLabel->setFrameShadow(QFrame::Sunken);
  linkedFileLabel->setMinimumWidth(320);
  linker->addWidget(linkedFileLabel, 1, 1);
  Browse_ = new QPushButton(QStringLiteral("BROWSE"), linkPanel);
  Browse_->setObjectName(QStringLiteral("SSCommand1(2)"));
  linker->addWidget(Browse_, 1, 2);
  top->addWidget(linkPanel, 1);

  importPanel = new QGroupBox(QStringLiteral("Import Panel for .SAY files"), this);
  importPanel->setObjectName(QStringLiteral("Frame1"));
  auto* importer = new QGridLayout(importPanel);
  Import_ = new QPushButton(QStringLiteral("IMPORT"), importPanel);
  Import_->setObjectName(QStringLiteral("SSCommand1(0)"));
  Import_->setFixedWidth(100);
  // The button spans three rows so that the three labels can stack beside it.
  importer->addWidget(Import_, 0, 0, 3, 1, Qt::AlignTop);
  for (int i = 0; i < 3; ++i) {
    importLabels[i] = new QLabel(importPanel);
    importLabels[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
    importLabels[i]->setMinimumWidth(320);
    importLabels[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    importer->addWidget(importLabels[i], i, 1);
  }
  importer->setColumnStretch(1, 1);
  top->addWidget(importPanel, 1);

  auto* right = new QVBoxLayout;
  wholeJobCheck = new QCheckBox(QStringLiteral("Apply to Whole Job"), this);
  wholeJobCheck->setObjectName(QStringLiteral("Check1"));
  Done = new QPushButton(QStringLiteral("&Done"), this);
  Done->setObjectName(QStringLiteral("SSCommand1(1)"));
  right->addWidget(wholeJobCheck);
  right->addStretch();
  right->addWidget(Done);
  top->addLayout(right);
  layout->addLayout(top);

  // The stations of the curve in use.
  stations_ = new data::DataSource(this);
  QStringList columns;
  // The eight columns correspond by position to the values array in fillStationGrid; a column
  // added or moved here needs the same change there.
  for (int i = 0; i < 8; ++i) columns << QStringLiteral("Column %1").arg(i);
  stations_->setMemoryTable(columns);
  stations_->setReadOnly(true);
  stationGrid = readOnlyGrid(this, stations_, QStringLiteral("SSDBGrid1(0)"));
  // The columns have to exist before the loop below can format them by index.
  stationGrid->rebuildColumns();
  stationGrid->setCaption(QStringLiteral("Directional Data"));
  for (int i = 0; i < stationGrid->columnCount(); ++i) {
    stationGrid->column(i)->setNumberFormat(QStringLiteral("#.00"));
    // Widths are in twips, 1440 to the inch, so 1150 is about 0.8 inch.
    stationGrid->column(i)->setWidthTwips(1150);
  }
  layout->addWidget(stationGrid, 1);

  // The current BHA's activity rows.
  activity_ = new data::DataSource(this);
  activity_->setReadOnly(true);
  activity_->setDatabasePath(s.context.JobDatabasePath);
  // The job and BHA numbers are bound once, from the session as it stands when the window opens.
  // The requery in interpolate passes no new values, so the grid stays with this BHA.
  activity_->setRecordSource(
      QStringLiteral(
          "SELECT * FROM [tbljobdateitems] WHERE ([JOB ID] = ?) AND ([BHA#] = ?) ORDER BY [Date], [Start Time]"),
      {s.context.CurrentJobID, s.context.CurrentBHANumber});
  activityGrid = readOnlyGrid(this, activity_, QStringLiteral("SSDBGrid1(1)"));
  activityGrid->setColumns({QStringLiteral("BHA#"), QStringLiteral("Code"), QStringLiteral("Start Depth"),
                            QStringLiteral("End Depth"), QStringLiteral("ROP"), QStringLiteral("Inc"),
                            QStringLiteral("Azimuth"), QStringLiteral("DLS"), QStringLiteral("JOb ID")});
  for (int i = 0; i < activityGrid->columnCount(); ++i) {
    // Columns 1 and 8, the code and the job ID, get no number format. The code column is also made
    // wider, at 1800 twips or 1.25 inches.
    if (i != 1 && i != 8) activityGrid->column(i)->setNumberFormat(QStringLiteral("#.00"));
    activityGrid->column(i)->setWidthTwips(i == 1 ? 1800 : 1100);
  }
  activityGrid->setCaption(QStringLiteral("Daily Activity for BHA # ") + QString::number(s.context.CurrentBHANumber));
  layout->addWidget(activityGrid, 1);

  connect(wholeJobCheck, &QCheckBox::clicked, this, [this](bool on) { jobFlag_ = on ? 1 : 0; });
  // The clicked signal comes from the user's action and not from setChecked, so checking the
  // stored option during loading does not write the import type back to the job.
  connect(importOption, &QRadioButton::clicked, this, [this] { ChooseSource(true); });
  connect(linkOption, &QRadioButton::clicked, this, [this] { ChooseSource(false); });
  connect(help, &QPushButton::clicked, this, [this] { ShowSlideHelp(this); });
  // The activated signal is not sent when the index is set from code, which is why fillCurveList
  // calls CurveChosen itself.
  connect(curveList, qOverload<int>(&QComboBox::activated), this, [this] { CurveChosen(); });
  connect(Browse_, &QPushButton::clicked, this, [this] { Browse(); });
  connect(Import_, &QPushButton::clicked, this, [this] { Import(); });
  connect(Done, &QPushButton::clicked, this, &QDialog::accept);

  // Load.
  try {
    // A database error is shown and the window still opens. With nothing loaded the import type is
    // 0, so the link panel appears.
    rules_.Load();
  } catch (const db::DbError& e) {
    db::ShowError(e);
  }
  linkedFileLabel->setText(rules_.linkedFile());
  const bool importing = rules_.importsTextFile();
  (importing ? importOption : linkOption)->setChecked(true);
  importPanel->setVisible(importing);
  linkPanel->setVisible(!importing);
  if (!importing) {
    // The linked file must be read before the curve list is filled, since the entries come from
    // the shared curve set. When the job imports text files nothing is read here, and the grid
    // shows curve 0 as the session holds it.
    const QString warning = rules_.LoadLinkedSurveyFile();
    if (!warning.isEmpty()) MsgBox(warning, Buttons::OK, Icon::Exclamation);
    fillCurveList();
  } else {
    fillStationGrid(0);
  }
  activity_->refresh();
  importLabels[0]->setText(QStringLiteral("File: ") + lastSurveyFile());

  TranslateForm(this);
  resize(1000, 640);
  CentreOnScreen(this);
}

// Stores the source and swaps the panels, but reads no surveys. The grids keep their contents
// until a file is linked or imported or a curve is chosen.
void SurveyInterpolationWindow::ChooseSource(bool importTextFile) {
  try {
    rules_.SetImportsTextFile(importTextFile);
  } catch (const db::DbError& e) {
    db::ShowError(e);
  }
  importPanel->setVisible(importTextFile);
  linkPanel->setVisible(!importTextFile);
}

// The flag makes CurveChosen return early while the list is being rebuilt. Afterwards the stored
// curve's entry is selected and run through CurveChosen, which stores the choice again. If the
// stored curve is not listed, entry 0 is selected and its curve becomes the job's stored one. An
// empty list changes neither the choice nor the station grid.
void SurveyInterpolationWindow::fillCurveList() {
  filling_ = true;
  curveList->clear();
  curveList->addItems(rules_.CurveEntries());
  filling_ = false;
  if (curveList->count() == 0) return;
  curveList->setCurrentIndex(rules_.EntryOfStoredCurve());
  CurveChosen();
}

void SurveyInterpolationWindow::CurveChosen() {
  if (filling_ || curveList->currentIndex() < 0) return;
  int curve = 0;
  try {
    curve = rules_.ChooseCurveEntry(curveList->currentText());
  } catch (const db::DbError& e) {
    db::ShowError(e);
    // Without a stored choice the station grid stays on the curve it showed before.
    return;
  }
  fillStationGrid(curve);
}

void SurveyInterpolationWindow::fillStationGrid(int curve) {
  const survey::SurveyCurveSet& set = survey::Surveys();
  if (!set.hasCurve(curve)) return;
  const survey::SurveyCurve& c = set.Curves[curve];
  // CurveLastStation is an index, so the row count is one more: 4 gives five rows, stations 0 to
  // 4. It is capped at the arrays' last index, so a capacity of 3 would give three rows. A value
  // of 0 counts as no stations and empties the grid.
  const int last = std::min<int>(c.CurveLastStation, c.capacity() - 1);
  const int rows = c.CurveLastStation > 0 ? last + 1 : 0;
  stations_->resizeMemoryTable(rows);
  for (int i = 0; i < rows; ++i) {
    const double values[8] = {c.StationMD[i],   c.StationInc[i],   c.StationAzm[i], c.StationTVD[i],
                              c.StationEast[i], c.StationNorth[i], c.StationVS[i],  c.StationDLS[i]};
    for (int f = 0; f < 8; ++f) stations_->setMemoryValue(i, f, values[f]);
  }
  // The repaint is requested once, after all the values have been set.
  stationGrid->view()->viewport()->update();
}

// The activity grid is hidden while its rows are rewritten and comes back only after the query has
// been rerun. A database error or a BHA without rows leaves it hidden; the user has seen a message
// in both cases.
void SurveyInterpolationWindow::interpolate() {
  activityGrid->setVisible(false);
  int rows = 0;
  try {
    rows = rules_.InterpolateBhaSurveys();
  } catch (const db::DbError& e) {
    db::ShowError(e);
    return;
  }
  if (rows == 0) return;
  activity_->requery();
  activityGrid->setVisible(true);
}

void SurveyInterpolationWindow::Browse() {
  QString folder = ReadINI(kSettingsFile, QStringLiteral("Torvish"), QStringLiteral("Torvishdirectory")).trimmed();
  // A folder setting that is empty or no longer names a directory falls back to the folder from
  // GetWinDir, so the dialog has a usable start.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = GetWinDir();
  const QString path = platform::GetOpenFileName(QStringLiteral("Torvish Survey File to Link"), folder,
                                                 QStringLiteral("Torvish Survey File|*.svy"), this);
  if (!path.isEmpty()) {
    linkedFileLabel->setText(path);
    // A refusal by the rules and a database error both end up in this text, so either one shows
    // the same kind of message and stops before the list is refilled or any row is written.
    QString why;
    try {
      why = rules_.LinkSurveyFile(path);
    } catch (const db::DbError& e) {
      why = e.message();
    }
    if (!why.isEmpty()) {
      MsgBox(why, Buttons::OK, Icon::Critical);
      return;
    }
  }
  fillCurveList();
  interpolate();
}

void SurveyInterpolationWindow::Import() {
  const QString last = lastSurveyFile();
  // When the last file still exists the dialog starts at the file itself, otherwise in the folder
  // it was in.
  const QString start = !last.isEmpty() && QFileInfo::exists(last) ? last : QFileInfo(last).absolutePath();
  const QString path = platform::GetOpenFileName(QStringLiteral("Open Torvish Survey File"), start,
                                                 QStringLiteral("Text Files(*.SAY)|*.SAY"), this);
  if (path.isEmpty()) return;  // cancelled: nothing changes
  // Only a survey text file is read; any other file is refused before the reader sees it.
  if (QFileInfo(path).suffix().compare(QLatin1String("SAY"), Qt::CaseInsensitive) != 0) {
    platform::Beep();
    MsgBox(QStringLiteral("This will only import a Torvish.say file"), Buttons::OK, Icon::Exclamation);
    return;
  }
  const QString why = rules_.ImportSurveyTextFile(path);
  if (!why.isEmpty()) {
    MsgBox(QStringLiteral("Error ") + why, Buttons::OK, Icon::Exclamation);
    return;
  }
  // Interpolation recalculates the curve in use, so the station grid is filled after it and shows
  // the recalculated figures.
  interpolate();
  fillStationGrid(0);
  showImportLabels();
}

// Takes the path from the settings, where a successful import has just stored it, and the other
// two texts from curve 0. It must therefore run after the import.
void SurveyInterpolationWindow::showImportLabels() {
  const survey::SurveyCurve& c = survey::Surveys().Curves[0];
  importLabels[0]->setText(QStringLiteral("File: ") + lastSurveyFile());
  importLabels[1]->setText(QStringLiteral("Wellpath: ") + c.CurveName);
  importLabels[2]->setText(QStringLiteral("Type survey: ") + c.CurveSurveyType);
}

// The result of exec is not used: closing the window by its title bar returns the same flag as the
// Done button. Surveys are written as each command runs, so leaving the window neither saves nor
// undoes them.
qint16 ShowSurveyInterpolation(QWidget* parent) {
  SurveyInterpolationWindow window(parent);
  window.exec();
  return window.JobFlag();
}

}  // namespace kelvane::surveys
