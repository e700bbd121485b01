#pragma once
// The survey document held in memory: survey curves with their stations, targets, the
// header lines and the settings of the outside survey program that travel with the file.

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace kelvane::survey {

// π/180, for every conversion between degrees and radians.
inline constexpr double DegToRad = 0.017453292519943278;

// The main program's capacities; the survey data file always covers 30 curves and 20 targets.
inline constexpr int kCurveCount = 30;
inline constexpr int kStationCount = 501;  // stations 0 to 500
inline constexpr int kTargetCount = 20;

// One survey curve: stations in increasing measured depth, station 0 the tie-in. Station
// values are kept as one array per quantity so the calculations can run over plain arrays.
struct SurveyCurve {
  explicit SurveyCurve(int stationCapacity = kStationCount);

  int capacity() const { return static_cast<int>(StationMD.size()); }
  // A curve counts as present when it holds at least one interval.
  bool present() const { return CurveLastStation > 0; }

  std::vector<double> StationMD;
  std::vector<double> StationInc;   // degrees
  std::vector<double> StationAzm;   // degrees, 0 to 360
  std::vector<double> StationTVD;
  std::vector<double> StationNorth;
  std::vector<double> StationEast;
  std::vector<double> StationVS;
  std::vector<double> StationClosureDist;
  std::vector<double> StationClosureDir;
  std::vector<double> StationDLS;        // of the interval that ends at the station
  std::vector<double> StationBuildRate;
  std::vector<double> StationWalkRate;
  std::vector<double> StationToolFace;   // of the interval that begins at the station
  std::vector<QString> StationComment;

  qint16 CurveLastStation = 0;
  QString CurveName;
  // "INTERPOLATED" and "CLUSTER" curves keep their stored positions.
  QString CurveSurveyType;
  double CurveEasting = 0;
  double CurveNorthing = 0;
  double CurveVSDirection = 0;
  float CurveElevation = 0;
  qint32 CurveColor = 0;
  qint32 CurveColor2 = 0;  // a curve setting of the survey program, carried through
  qint32 CurveFlags = 0;
  double CurveTieOn[3] = {0, 0, 0};  // east, north, TVD of station 0
};

enum TieOnIndex { kTieOnEast = 0, kTieOnNorth = 1, kTieOnTVD = 2 };

struct SurveyTarget {
  double TargetTVD = 0;
  double TargetNS = 0;
  double TargetEW = 0;
  double TargetInc = 0;
  double TargetAzm = 0;
  double TargetSideA = 0;
  double TargetSideB = 0;
  QString TargetName;  // at most 64 characters
  QString TargetShape;
  QString TargetType;
};

// Settings and texts of the outside survey program that this system carries through without
// reading them, kept by the number of the value in the file and, inside loops, by the
// position of the value in the loop.
class SurveyDocumentSettings {
 public:
  double number(int value, int index = 0) const;
  QString text(int value, int index = 0) const;
  void setNumber(int value, int index, double v);
  void setText(int value, int index, const QString& v);
  void clear();
  bool operator==(const SurveyDocumentSettings& other) const = default;

 private:
  std::map<int, std::vector<double>> numbers_;
  std::map<int, std::vector<QString>> texts_;
};

}  // namespace kelvane::survey
