#pragma once
// Plain records of a well path: the settings of one path with its stations (XSurv), named
// columns with their units (Survcurvparm in SurvCurvParms), and the targets of a well
// (TargWell in TARGWELLS). Each property keeps the value it is given.

#include <QString>
#include <QVector>
#include <array>
#include <memory>
#include <stdexcept>
#include <utility>

namespace kelvane::planconv {

// An ordered collection whose members are reached by their 1-based position or by an
// optional key (letters of either case alike). A position out of range or a key not
// present fails with std::out_of_range; a key added twice with std::invalid_argument.
template <typename T>
class KeyedCollection {
 public:
  T& Add(T member, const QString& key = QString()) {
    if (!key.isEmpty() && indexOf(key) >= 0)
      throw std::invalid_argument("This key is already associated with an element of this collection.");
    members_.push_back({key, std::move(member)});
    return members_.back().second;
  }
  int Count() const { return static_cast<int>(members_.size()); }
  T& Item(int position) { return members_[checked(position)].second; }
  T& Item(const QString& key) { return members_[checkedKey(key)].second; }
  void Remove(int position) { members_.remove(checked(position)); }
  void Remove(const QString& key) { members_.remove(checkedKey(key)); }

  // Members in order (NewEnum).
  auto begin() const { return Iter{members_.cbegin()}; }
  auto end() const { return Iter{members_.cend()}; }

 private:
  using Entry = std::pair<QString, T>;
  struct Iter {
    typename QVector<Entry>::const_iterator it;
    const T& operator*() const { return it->second; }
    Iter& operator++() {
      ++it;
      return *this;
    }
    bool operator!=(const Iter& o) const { return it != o.it; }
  };
  int indexOf(const QString& key) const {
    for (int i = 0; i < members_.size(); ++i)
      if (members_[i].first.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  int checked(int position) const {
    if (position < 1 || position > members_.size()) throw std::out_of_range("Invalid procedure call or argument");
    return position - 1;
  }
  int checkedKey(const QString& key) const {
    const int i = key.isEmpty() ? -1 : indexOf(key);
    if (i < 0) throw std::out_of_range("Invalid procedure call or argument");
    return i;
  }
  QVector<Entry> members_;
};

struct Survcurvparm {
  QString ColumnUnit;
  QString Columnname;
};

class SurvCurvParms : public KeyedCollection<Survcurvparm> {
 public:
  Survcurvparm& Add(const QString& columnName, const QString& columnUnit, const QString& key = QString()) {
    return KeyedCollection::Add(Survcurvparm{columnUnit, columnName}, key);
  }
};

struct TargWell {
  QString Target_name;
  qint32 TargOrder = 0;
  qint32 Targ_ID = 0;
  qint32 Well_ID = 0;
};

class TARGWELLS : public KeyedCollection<TargWell> {
 public:
  TargWell& Add(qint32 wellId, qint32 targId, qint32 targOrder, const QString& targetName,
                const QString& key = QString()) {
    return KeyedCollection::Add(TargWell{targetName, targOrder, targId, wellId}, key);
  }
};

// One station of a path: MD, inclination, azimuth, TVD, north/south, east/west.
using PathStation = std::array<double, 6>;

// The settings of one well path. The object properties are shared, not copied.
struct XSurv {
  double FELFWL = 0;
  double FNLFSL = 0;
  qint16 CASING_FLAG = 0;
  QString Jobno;
  qint16 LabelFrequency = 0;
  double BittoSen = 0;
  std::shared_ptr<TARGWELLS> WellTargets;
  qint32 SlotID = 0;
  qint32 STRUCTID = 0;
  qint32 FIELDID = 0;
  qint16 VsRef = 0;
  qint16 RefTVDtosubsea = 0;
  qint16 Ellipse_Flag = 0;
  qint16 Ellipsemodel = 0;
  double RKBTVD = 0;
  double Line_direction = 0;
  double DIP = 0;
  double Subsea = 0;
  double VSP = 0;
  qint16 LINEWIDTH = 0;
  QString Curvename;
  double TieTVD = 0;
  double TieNS = 0;
  double TieEW = 0;
  double Northing = 0;
  double Easting = 0;
  qint16 CalculationType = 0;
  bool Units = false;
  double RKB = 0;
  qint32 Labelflag = 0;
  bool plotflag = false;
  double SurveyID = 0;
  double LineColor = 0;
  qint16 LineType = 0;
  QString SurveyType;
  // The station array: empty until stations are put in.
  std::shared_ptr<QVector<PathStation>> Xsurvey = std::make_shared<QVector<PathStation>>();
  std::shared_ptr<SurvCurvParms> UnitType;
};

}  // namespace kelvane::planconv
