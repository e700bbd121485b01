#pragma once
// The survey document held in memory: survey curves with their stations, targets, the
// header lines and the settings of the outside survey program that travel with the file.
//
// Data only, and header-only, so that the session can hold the program-wide curve set
// without linking the survey library; the routines working on it are in kelvane_survey.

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
  explicit SurveyCurve(int stationCapacity = kStationCount)
      : StationMD(stationCapacity),
        StationInc(stationCapacity),
        StationAzm(stationCapacity),
        StationTVD(stationCapacity),
        StationNorth(stationCapacity),
        StationEast(stationCapacity),
        StationVS(stationCapacity),
        StationClosureDist(stationCapacity),
        StationClosureDir(stationCapacity),
        StationDLS(stationCapacity),
        StationBuildRate(stationCapacity),
        StationWalkRate(stationCapacity),
        StationToolFace(stationCapacity),
        StationComment(stationCapacity) {}

  int capacity() const { return static_cast<int>(StationMD.size()); }
  // A curve counts as present when it holds at least one interval.
  bool present() const { return CurveLastStation > 0; }

  std::vector<double> StationMD;
  std::vector<double> StationInc;  // degrees
  std::vector<double> StationAzm;  // degrees, 0 to 360
  std::vector<double> StationTVD;
  std::vector<double> StationNorth;
  std::vector<double> StationEast;
  std::vector<double> StationVS;
  std::vector<double> StationClosureDist;
  std::vector<double> StationClosureDir;
  std::vector<double> StationDLS;  // of the interval that ends at the station
  std::vector<double> StationBuildRate;
  std::vector<double> StationWalkRate;
  std::vector<double> StationToolFace;  // of the interval that begins at the station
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

  bool operator==(const SurveyCurve&) const = default;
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

  bool operator==(const SurveyTarget&) const = default;
};

// Settings and texts of the outside survey program that this system carries through without
// reading them, kept by the number of the value in the file and, inside loops, by the
// position of the value in the loop.
class SurveyDocumentSettings {
 public:
  double number(int value, int index = 0) const { return at(numbers_, value, index, 0.0); }
  QString text(int value, int index = 0) const { return at(texts_, value, index, QString()); }
  void setNumber(int value, int index, double v) { put(numbers_, value, index, v); }
  void setText(int value, int index, const QString& v) { put(texts_, value, index, v); }
  void clear() {
    numbers_.clear();
    texts_.clear();
  }
  bool operator==(const SurveyDocumentSettings&) const = default;

 private:
  template <typename T>
  static T at(const std::map<int, std::vector<T>>& m, int value, int index, T none) {
    const auto it = m.find(value);
    if (it == m.end() || index < 0 || index >= static_cast<int>(it->second.size())) return none;
    return it->second[index];
  }
  template <typename T>
  static void put(std::map<int, std::vector<T>>& m, int value, int index, const T& v) {
    if (index < 0) return;
    std::vector<T>& list = m[value];
    if (index >= static_cast<int>(list.size())) list.resize(index + 1);
    list[index] = v;
  }

  std::map<int, std::vector<double>> numbers_;
  std::map<int, std::vector<QString>> texts_;
};

// A curve of four stations in which projections are worked out. Station 1 is where every
// projection starts; it lies below station 0 so that passes starting at station 1 recompute
// it, and at MD 0 so that station 2 sits at the projected length.
inline SurveyCurve MakeProjectionWorkArea() {
  SurveyCurve work(4);
  work.StationMD[0] = -1;
  work.CurveLastStation = 3;
  return work;
}

// What GetSurveyAtMD found; the numbers are the system's.
enum class SurveyAtMD : int {
  Beyond = 0,  // below the last station (or beyond the 501st interval)
  Found = -1,
  Above = 2,  // above the first station; the out arguments are left alone
};

// The survey document: the curves (30 in the main program; the capacities are parameters
// because the planning-database converter holds more), the targets, the file's header lines
// and carried-through settings, and the values that govern the calculations.
class SurveyCurveSet {
 public:
  explicit SurveyCurveSet(int curveCount = kCurveCount, int stationCount = kStationCount,
                          int targetCount = kTargetCount)
      : Curves(curveCount, SurveyCurve(stationCount)), SurveyTargets(targetCount), work_(MakeProjectionWorkArea()) {}

  std::vector<SurveyCurve> Curves;
  std::vector<SurveyTarget> SurveyTargets;
  QStringList SurveyHeaderLines;  // at most 20
  SurveyDocumentSettings DocumentSettings;
  qint16 CalculationMethod = 0;  // 1, minimum curvature, is the only method computed
  bool DLSPer100 = false;        // lengths in feet
  // Closure and vertical section are measured from each curve's own origin when set, else
  // from the common origin.
  bool UseCurveOrigin = false;
  double SurveyOriginEast = 0;
  double SurveyOriginNorth = 0;

  int curveCount() const { return static_cast<int>(Curves.size()); }
  int stationCount() const { return Curves.empty() ? 0 : Curves.front().capacity(); }
  int targetCount() const { return static_cast<int>(SurveyTargets.size()); }
  bool hasCurve(int c) const { return c >= 0 && c < curveCount(); }

  // 100 in feet, else 30.
  double GetCourseLength() const;

  // The calculations of SurveyCalc.h on curve `curve`, with this set's units and origin. A
  // measured depth that does not increase is reported to the user as the survey program
  // does. Curve numbers outside the set are ignored.
  void CalcSurveyCurve(int firstStation, int curve, int lastStation);
  void CalcStationValues(int station, int curve);
  // Works in the set's own projection work area, never in a user's curve; a length of 0 or
  // less beeps.
  int ProjectAhead(bool mode, double inclination, double azimuth, double dls, double toolFace, double courseLength,
                   double& outInc, double& outAzm);
  SurveyAtMD GetSurveyAtMD(int curve, double md, double& inc, double& azm, double& dls);

  // Where projections are worked out: station 2 holds the last projected station.
  const SurveyCurve& ProjectionWorkArea() const { return work_; }

  // Every value alike (a NaN is unlike itself, as in any comparison of numbers).
  bool operator==(const SurveyCurveSet&) const = default;

 private:
  SurveyCurve work_;
};

// The job's survey curves, targets and survey settings; curve 0 is the working curve the
// slide sheets read. Loaded by the survey routines (kelvane_survey, which keeps them), and
// emptied with the session (ResetSession).
SurveyCurveSet& Surveys();

}  // namespace kelvane::survey
