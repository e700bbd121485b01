#pragma once
// The window "Survey Interpolation for BHA" (Form11): the job's survey source (a linked
// survey data file with its chosen curve, or an imported survey text file), the stations of
// the curve in use, and the current BHA's activity rows with the surveys written into them.
// The job window reads JobFlag afterwards (1: the update covers the whole job).

#include <QDialog>

#include "jobs/surveys/SurveyInterpolation.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kelvane::data {
class DataSource;
}
namespace kelvane::grid {
class DataGrid;
}

namespace kelvane::surveys {

class SurveyInterpolationWindow : public QDialog {
  Q_OBJECT

 public:
  explicit SurveyInterpolationWindow(QWidget* parent = nullptr);

  qint16 JobFlag() const { return jobFlag_; }
  void setJobFlag(qint16 flag) { jobFlag_ = flag; }

  // The commands, as their buttons run them.
  void Browse();  // "BROWSE": link a survey data file
  void Import();  // "IMPORT": read a survey text file into curve 0
  void ChooseSource(bool importTextFile);
  void CurveChosen();

  QCheckBox* wholeJobCheck = nullptr;
  QRadioButton* importOption = nullptr;  // "Import .SAY file"
  QRadioButton* linkOption = nullptr;    // "Link to .SVY file"
  QGroupBox* importPanel = nullptr;
  QGroupBox* linkPanel = nullptr;
  QComboBox* curveList = nullptr;
  QLabel* linkedFileLabel = nullptr;
  QLabel* importLabels[3] = {};            // file, well path, survey type
  QPushButton* Import_ = nullptr;          // SSCommand1(0)
  QPushButton* Done = nullptr;             // SSCommand1(1)
  QPushButton* Browse_ = nullptr;          // SSCommand1(2)
  grid::DataGrid* stationGrid = nullptr;   // SSDBGrid1(0)
  grid::DataGrid* activityGrid = nullptr;  // SSDBGrid1(1)

 private:
  void fillCurveList();
  void fillStationGrid(int curve);
  void interpolate();
  void showImportLabels();

  SurveyInterpolation rules_;
  qint16 jobFlag_ = 0;
  bool filling_ = false;
  data::DataSource* stations_ = nullptr;
  data::DataSource* activity_ = nullptr;
};

// Opens the window modally over `parent`; returns its JobFlag.
qint16 ShowSurveyInterpolation(QWidget* parent);

}  // namespace kelvane::surveys
