#pragma once
// The activity statistics of one set of activity rows (one BHA, one report day or a whole
// job), and the program-wide table of them that the reports read.

#include <functional>
#include <map>

namespace kelvane {

struct BHASummary {
  // A minimum still at kUnsetMinimum after a run means that no row contributed to it.
  static constexpr float kUnsetMinimum = 100000.0f;

  float MinStartDepth = kUnsetMinimum;
  float MaxEndDepth = 0;
  float MinROP = kUnsetMinimum;
  float MaxROP = 0;
  float MinRPM = kUnsetMinimum;
  float MaxRPM = 0;
  float MinTorque = kUnsetMinimum;
  float MaxTorque = 0;
  float MinWOB = kUnsetMinimum;
  float MaxWOB = 0;
  float BelowRotaryHours = 0;
  float NonDrillingCirculationHours = 0;
  float SlideHours = 0;
  float RotaryHours = 0;
  float ReamingHours = 0;
  float CirculatingHours = 0;
  float DrillingHours = 0;
  float ElapsedHours = 0;
  float SlideDepthDrilled = 0;
  float RotaryDepthDrilled = 0;
  float TotalDepthDrilled = 0;
  // Whether MinStartDepth (and with it MaxEndDepth) holds a figure: its preset is a depth a
  // row can have as well (a well past 100,000 ft, or one at exactly 100,000), so whether any
  // row reached it is kept apart from the value.
  bool StartDepthSet = false;

  bool operator==(const BHASummary&) const = default;
};

// Which entry of the summary table a run fills. The system numbered the report day 199 and the
// whole job 200 in the same index space as the BHAs; here they are entries of their own,
// so a BHA numbered 199 or 200 keeps its own statistics.
struct SummaryEntry {
  enum class Kind { Bha, ReportDay, WholeJob };

  static constexpr int kReportDayIndex = 199;
  static constexpr int kWholeJobIndex = 200;

  Kind kind = Kind::Bha;
  int bha = 0;

  static SummaryEntry ForBha(int number) { return {Kind::Bha, number}; }
  static SummaryEntry ReportDay() { return {Kind::ReportDay, kReportDayIndex}; }
  static SummaryEntry WholeJob() { return {Kind::WholeJob, kWholeJobIndex}; }
};

class BHASummaryTable {
 public:
  // An entry that no run has filled reads as all zeros, as the system's array did.
  BHASummary& operator[](const SummaryEntry& entry) {
    switch (entry.kind) {
      case SummaryEntry::Kind::ReportDay: return reportDay_;
      case SummaryEntry::Kind::WholeJob: return wholeJob();
      case SummaryEntry::Kind::Bha: break;
    }
    return perBha_.try_emplace(entry.bha, Zero()).first->second;
  }
  BHASummary at(const SummaryEntry& entry) const {
    switch (entry.kind) {
      case SummaryEntry::Kind::ReportDay: return reportDay_;
      case SummaryEntry::Kind::WholeJob: settleWholeJob(); return wholeJob_;
      case SummaryEntry::Kind::Bha: break;
    }
    const auto it = perBha_.find(entry.bha);
    return it == perBha_.end() ? Zero() : it->second;
  }
  // Fills an entry; a whole-job entry left to be worked out is no longer.
  void set(const SummaryEntry& entry, const BHASummary& value) {
    if (entry.kind == SummaryEntry::Kind::WholeJob) deferredJob_ = nullptr;
    (*this)[entry] = value;
  }

  BHASummary& bha(int number) { return (*this)[SummaryEntry::ForBha(number)]; }
  BHASummary& reportDay() { return reportDay_; }
  BHASummary& wholeJob() {
    settleWholeJob();
    return wholeJob_;
  }

  // The whole-job entry is to be worked out by `work` when something first reads it: the
  // statistics of a long job read every activity row of it, and a pass over the day, the BHA
  // and the job is mostly read for its day and BHA. `work` gives the figures (and tells of a
  // failure itself); set() or clear() drops it undone.
  void deferWholeJob(std::function<BHASummary()> work) { deferredJob_ = std::move(work); }
  bool wholeJobDeferred() const { return bool(deferredJob_); }
  // Works out a whole-job entry left to be worked out, now.
  void settleWholeJob() const {
    if (!deferredJob_) return;
    const std::function<BHASummary()> work = std::move(deferredJob_);
    deferredJob_ = nullptr;
    wholeJob_ = work();
  }

  void clear() { *this = BHASummaryTable(); }

  static BHASummary Zero() {
    BHASummary s;
    s.MinStartDepth = s.MinROP = s.MinRPM = s.MinTorque = s.MinWOB = 0;
    s.StartDepthSet = true;  // the system's zeroed array printed its 0 as a depth
    return s;
  }

 private:
  std::map<int, BHASummary> perBha_;
  BHASummary reportDay_ = Zero();
  mutable BHASummary wholeJob_ = Zero();
  mutable std::function<BHASummary()> deferredJob_;
};

}  // namespace kelvane
