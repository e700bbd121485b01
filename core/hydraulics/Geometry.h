#pragma once
// The geometry the hydraulics work on: the hole sections built from the hole depth, the hole
// diameter and the casing table (pure), and the loading of a BHA's items and jets from the
// job database into the workspace's slot 1.

#include <QSqlQuery>

#include "core/hydraulics/HydraulicsData.h"
#include "core/hydraulics/Workspace.h"
#include "core/units/UnitSet.h"

namespace kelvane::hydraulics {

// Turns the hole depth, the hole diameter and the casing table (oilfield units, shallowest
// string first) into hole sections. False when the hole depth is 0 or less.
bool BuildHoleSections(const HydraulicsInput& input, const HydraulicsCase& hcase, const units::UnitSet& units,
                       HoleSections& sections);

// The TFA of a bit record's jets: the stored TFA when it has no jet count, otherwise the sum
// over its jets (jets beyond the count are zeroed in the record and its TFA is set).
float TFAOfBitRecord(BitRecord& bit);

// A BHA's TFA as tblBHAINFO keeps it is in the job's ID unit squared (the conversion of stored
// values scales it with the square of the ID ratio); the formulas work in square inches and the
// windows and reports show the job's TFA unit. Every reader and writer of the stored TFA goes
// through these.
double StoredTFAToSquareInches(double stored, const units::UnitSet& units);
double SquareInchesToStoredTFA(double squareInches, const units::UnitSet& units);
double TFAInJobUnit(double squareInches, const units::UnitSet& units);

// The jets of a tblBHAINFO row into a bit record: the count clamped to 0..10, the sizes
// (32nds of an inch) read by field name.
void ReadBitJets(const QSqlQuery& bhaRow, BitRecord& bit);

// The TFA (sq in) of a tblBHAINFO row: from its jets when it has a jet count, else its stored
// TFA. Leaves the jets and the TFA in `bit`.
float BHARowTFA(const QSqlQuery& bhaRow, BitRecord& bit, const units::UnitSet& units);

// Fills the workspace's item tables of `slot` from the BHA's items of the current job, and the
// slot's bit record with the BHA's jets. `warn` asks for the message about items that lack
// their dimensions. Values are turned into oilfield units by the job's unit set (entry 1).
void LoadBHAItems(int bhaNumber, int slot, bool warn, HydraulicsWorkspace& work = workspace());

// The TFA (sq in) of the current job's current BHA; 0 without a BHA row. Makes slot 1 the
// hydraulics slot and leaves the BHA's jets and TFA in its bit record. The flag is not used.
float GetBHATFA(bool flag = false);

}  // namespace kelvane::hydraulics
