#pragma once
// The converter's survey document: a survey curve set with room for every sidetrack a walk
// imports (152 curves of 501 stations, 22 targets; the survey data file carries curves 0 to
// 29 and targets 0 to 19), the map coordinates of each curve's wellhead, the header texts,
// and the empty document with the converter's default settings.
//
// The settings are named by their value statement: the position of the writer's statement,
// a statement inside a loop counting once. The survey data file numbers its values in its
// own order; FileValueOfStatement translates.

#include <QString>
#include <array>
#include <vector>

#include "core/survey/SurveyData.h"

namespace kelvane::planconv {

inline constexpr int kPlanCurveCount = 152;
inline constexpr int kPlanStationCount = 501;
inline constexpr int kPlanTargetCount = 22;
inline constexpr int kHeaderTextCount = 10;

// The header texts and grid convergence of the structure whose sidetrack went into curve 1.
struct SiteHeaderRecord {
  std::array<QString, kHeaderTextCount> Texts;
  double Convergence = 0;  // degrees
};

class PlanDocument {
 public:
  PlanDocument();

  survey::SurveyCurveSet Set{kPlanCurveCount, kPlanStationCount, kPlanTargetCount};
  std::vector<double> CurveMapEasting = std::vector<double>(kPlanCurveCount, 0.0);
  std::vector<double> CurveMapNorthing = std::vector<double>(kPlanCurveCount, 0.0);
  std::array<QString, kHeaderTextCount> SurveyHeaderText;
  // Statement 1: how many header texts the file carries.
  int HeaderCount = 0;

  survey::SurveyCurve& curve(int c);

  // The file value that holds the setting of statement `statement`; 0 when the statement
  // is not a plain setting of the file.
  static int FileValueOfStatement(int statement);
  void setStatement(int statement, double value, int index = 0);
  void setStatementText(int statement, const QString& value, int index = 0);
  double statement(int statement, int index = 0) const;
  QString statementText(int statement, int index = 0) const;

  // The empty document, then the converter's defaults on it.
  void NewSurveyDocument();
  void ClearTargets();
  void SurveyDocumentDefaults();

  // The survey data file. Reading loads the document (settings carried into later exports);
  // writing replaces the file only once it is complete and copies the labelled values into
  // Kelvane3D.ini. An empty path shows the survey program's message. True on success.
  bool Read(const QString& path);
  bool Write(const QString& path);
};

}  // namespace kelvane::planconv
