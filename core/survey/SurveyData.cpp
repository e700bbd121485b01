/*
 * Sizes a curve's station arrays and keeps document settings as lists of numbers and texts, found
 * by a value number and an index. Reading an entry that was never set gives 0 or the empty text
 * and adds nothing, while writing grows the list as needed.
 */
#include "core/survey/SurveyData.h"

namespace kelvane::survey {

// All arrays get the same length, so one station index serves them all.
SurveyCurve::SurveyCurve(int n)
    : StationMD(n),
      StationInc(n),
      StationAzm(n),
      StationTVD(n),
      StationNorth(n),
      StationEast(n),
      StationVS(n),
      StationClosureDist(n),
      StationClosureDir(n),
      StationDLS(n),
      StationBuildRate(n),
      StationWalkRate(n),
      StationToolFace(n),
      StationComment(n) {}

double SurveyDocumentSettings::number(int value, int index) const {
  const auto it = numbers_.find(value);
  if (it == numbers_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return 0;
  return it->second[index];
}

QString SurveyDocumentSettings::text(int value, int index) const {
  const auto it = texts_.find(value);
  if (it == texts_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return {};
  return it->second[index];
}

void SurveyDocumentSettings::setNumber(int value, int index, double v) {
  if (index < 0) return;
  std::vector<double>& list = numbers_[value];
  // Entries skipped over become 0: setting index 3 of a new list makes four entries, the first
  // three 0.
  if (index >= static_cast<int>(list.size())) list.resize(index + 1);
  list[index] = v;
}

void SurveyDocumentSettings::setText(int value, int index, const QString& v) {
  // A negative index is ignored before the lookup, which would otherwise create an empty list.
  if (index < 0) return;
  std::vector<QString>& list = texts_[value];
  if (index >= static_cast<int>(list.size())) list.resize(index + 1);
  list[index] = v;
}

void SurveyDocumentSettings::clear() {
  numbers_.clear();
  texts_.clear();
}

}  // namespace kelvane::survey
