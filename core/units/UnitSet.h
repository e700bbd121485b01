#pragma once
// The units of a job: for each of 19 quantities a unit name, a label and a factor.
// A value in the job's unit is the oilfield value times the factor, so a factor of 1 means
// oilfield units. Header-only so that the session can hold the sets without linking the
// unit routines.

#include <QString>
#include <array>
#include <optional>
#include <stdexcept>

namespace kelvane::units {

// The quantities, in the order in which a unit set keeps its names and labels.
enum class Quantity : int {
  CURRENCY,
  STRING_WEIGHT,
  TEMPERATURE,
  DLS,
  WEIGHT,
  LENGTH,
  OD,
  ID,
  FLOWRATE,
  DENSITY,
  PRESSURE,
  JETS,
  TFA,
  HHP,
  IMPACT,
  VISCOSITY,
  YIELDPT,
  TORQUE,
  MASS,
};

inline constexpr int kQuantityCount = 19;

inline constexpr std::array<Quantity, kQuantityCount> kAllQuantities = {
    Quantity::CURRENCY, Quantity::STRING_WEIGHT, Quantity::TEMPERATURE, Quantity::DLS,
    Quantity::WEIGHT,   Quantity::LENGTH,        Quantity::OD,          Quantity::ID,
    Quantity::FLOWRATE, Quantity::DENSITY,       Quantity::PRESSURE,    Quantity::JETS,
    Quantity::TFA,      Quantity::HHP,           Quantity::IMPACT,      Quantity::VISCOSITY,
    Quantity::YIELDPT,  Quantity::TORQUE,        Quantity::MASS};

// The upper-case name by which the unit tables (`Measurement`) name the quantity.
inline QString QuantityName(Quantity q) {
  static const char* const names[kQuantityCount] = {
      "CURRENCY", "STRING WEIGHT", "TEMPERATURE", "DLS",      "WEIGHT", "LENGTH", "OD",
      "ID",       "FLOWRATE",      "DENSITY",     "PRESSURE", "JETS",   "TFA",    "HHP",
      "IMPACT",   "VISCOSITY",     "YIELDPT",     "TORQUE",   "MASS"};
  return QString::fromLatin1(names[static_cast<int>(q)]);
}

// The quantity a `Measurement` text names, in any letter case; nothing for any other text.
inline std::optional<Quantity> QuantityFromName(const QString& measurement) {
  const QString upper = measurement.toUpper();
  for (Quantity q : kAllQuantities)
    if (QuantityName(q) == upper) return q;
  return std::nullopt;
}

// One quantity's unit choice (a row of a unit grid).
struct UnitQuantity {
  QString Measurement;  // the quantity's name, any letter case
  QString UnitLabel;
  double UnitFactor = 0;
};

// The Celsius marker: TEMPERATURE is no multiplying factor; 1 marks Fahrenheit, 0 Celsius.
inline constexpr float kFahrenheit = 1.0f;
inline constexpr float kCelsius = 0.0f;

// DLS values of a job that has no DLS unit count as degrees per 30 metres when its lengths
// are metric (the factor of "Degrees/30 Meters" to six places).
inline constexpr double kDLSPer30MetresFallback = .984252;

// The pound-to-kilogram factor as a 32-bit float, taken for a WEIGHT factor of 0 when the
// job's IMPACT unit is not the pound.
inline constexpr float kPoundToKilogram = 0.4535924f;

// The labels of the oilfield units (factor 1) by quantity, as the system "ENGLISH" has them.
// A label that was never set shows these: a caption never reads "()".
inline QString OilfieldUnitLabel(Quantity q) {
  static const std::array<const char*, kQuantityCount> labels = {
      "$",   "US Tons", "F\u00B0",         "Deg/100Ft", "lbf",    "Ft",     "In.",
      "In.", "GPM",     "Lbs/gal",         "PSI",       "32 nds", "Sq In.", "HP",
      "Lbs", "cP",      "lbs/100ft\u00B2", "Ft-lb",     "Lbs"};
  return QString::fromUtf8(labels[static_cast<int>(q)]);
}

struct UnitSet {
  // Names and labels by quantity (CURRENCY first, MASS last).
  std::array<QString, kQuantityCount> UnitNames;
  std::array<QString, kQuantityCount> UnitLabels;
  // Factors as 32-bit floats in their own order: LENGTH first, then the others in quantity
  // order (see FactorSlot).
  std::array<float, kQuantityCount> Factors{};

  static constexpr int FactorSlot(Quantity q) {
    const int i = static_cast<int>(q);
    const int length = static_cast<int>(Quantity::LENGTH);
    return i == length ? 0 : (i < length ? i + 1 : i);
  }

  // Names and labels are shown without the blanks a stored label may carry (" Metric Tons"
  // reads "Metric Tons"); UnitNames and UnitLabels keep them as loaded. A label of blanks
  // alone stays as it is.
  QString UnitName(Quantity q) const { return Shown(UnitNames[static_cast<int>(q)]); }
  // The label as loaded, or the oilfield label when none was.
  QString UnitLabel(Quantity q) const {
    const QString& label = UnitLabels[static_cast<int>(q)];
    return label.isEmpty() ? OilfieldUnitLabel(q) : Shown(label);
  }
  void SetUnitName(Quantity q, const QString& name) { UnitNames[static_cast<int>(q)] = name; }
  void SetUnitLabel(Quantity q, const QString& label) { UnitLabels[static_cast<int>(q)] = label; }

  // The factor as it was set: the unit grid shows it, the conversion of stored values
  // works on it. May be 0 (a missing settings default, the Celsius marker).
  float RawFactor(Quantity q) const { return Factors[FactorSlot(q)]; }
  void SetFactor(Quantity q, float factor) { Factors[FactorSlot(q)] = factor; }

  // The factor by which a value is converted; never 0 or negative. A factor that is not
  // usable falls back as the unit routines have always taken it: WEIGHT to the kilogram
  // when the IMPACT unit is not the pound, DLS to degrees per 30 metres when lengths are
  // not in feet, every other quantity to its oilfield unit. A JETS factor above 1 holds
  // the inverse ratio and is turned round. TEMPERATURE is no factor and reads as 1: ask
  // IsCelsius.
  double UnitFactor(Quantity q) const {
    const double raw = RawFactor(q);
    if (q == Quantity::TEMPERATURE) return 1.0;
    if (raw > 0) return (q == Quantity::JETS && raw > 1) ? static_cast<double>(1.0f / static_cast<float>(raw)) : raw;
    switch (q) {
      case Quantity::WEIGHT: return UnitFactor(Quantity::IMPACT) != 1.0 ? static_cast<double>(kPoundToKilogram) : 1.0;
      case Quantity::DLS: return UnitFactor(Quantity::LENGTH) != 1.0 ? kDLSPer30MetresFallback : 1.0;
      default: return 1.0;
    }
  }

  bool IsCelsius() const { return RawFactor(Quantity::TEMPERATURE) == kCelsius; }

  // Only the quantity given (any case) is changed; another text changes nothing.
  void Set(const UnitQuantity& unit) {
    if (const auto q = QuantityFromName(unit.Measurement)) {
      SetFactor(*q, static_cast<float>(unit.UnitFactor));
      SetUnitName(*q, unit.UnitLabel);
      SetUnitLabel(*q, unit.UnitLabel);
    }
  }

  bool operator==(const UnitSet&) const = default;

 private:
  static QString Shown(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? text : trimmed;
  }
};

// The program-wide pair of unit sets, addressed as entries 1 and 2: entry 1 holds the
// current job's units, entry 2 the units the stored values were in while they change.
class UnitSetTable {
 public:
  UnitSet& operator[](int entry) { return sets_.at(index(entry)); }
  const UnitSet& operator[](int entry) const { return sets_.at(index(entry)); }
  bool operator==(const UnitSetTable&) const = default;

 private:
  static std::size_t index(int entry) {
    if (entry != 1 && entry != 2) throw std::out_of_range("unit set entry must be 1 or 2");
    return static_cast<std::size_t>(entry - 1);
  }
  std::array<UnitSet, 2> sets_;
};

// The current job's unit sets: loaded with the job, changed only by the unit pages; almost
// every calculation and report reads them. Kept beside the units (kelvane_units), and emptied
// with the session (ResetSession).
UnitSetTable& UnitSets();

}  // namespace kelvane::units
