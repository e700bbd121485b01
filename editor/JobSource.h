#pragma once
// The job window's shared data sources (JobData). The value of each is the index in the
// source's name "Form1.Data2(<value>)", the name other windows, translation rows and stored
// names know it by, so a value never changes. The Spare ones have no reader; their names
// are kept so that every name that existed still finds its source.

namespace kelvane::editor {

enum class JobSource : int {
  JobRow = 0,             // the current job's row (job fields, job number, report time)
  CostCrossTabQuery = 1,  // the cost cross-tab query
  JobStatuses = 2,        // the list of the Job Status combo
  JobTypes = 3,           // the list of the Job Type combo
  JobTypesSpare = 4,
  BhaList = 5,      // the job's BHAs by number
  CurrentBha = 6,   // the current BHA's row
  Inventory = 7,    // the job's tool inventory
  ToolGroups = 8,   // distinct tool groups (read only)
  Connections = 9,  // connections (drop-downs)
  BitMakers = 10,   // manufacturers of bits
  ConnectionsSpare = 11,
  CostCrossTab = 12,     // the editable cost cross-tab table
  UnitSystemNames = 13,  // distinct unit systems
  BitItem = 15,          // the current BHA's bit item
  DayItems = 16,         // activity rows of the calendar day (DAILY ITEMS grid)
  ActivityCodes = 17,    // activity codes
  BitBearings = 18,      // bearing types
  BitRecord = 19,        // bit data
  PullReasons = 20,      // reasons pulled
  BearingSeals = 21,     // bearing seals
  BitBearingsSpare = 22,
  BitTypes = 23,      // bit types
  BitLocations = 24,  // bit locations
  BitTypesSpare = 25,
  BhaItemsSpare = 26,
  BhaItems = 27,        // the current BHA's items (BHA ITEMS grid)
  GroupInventory = 28,  // inventory rows of one tool group (serial drop-down)
  DayRecord = 29,       // the day records, on the current day (the day fields bind to it)
  ToolTypes = 30,       // tool types or pipe sizes (drop-down)
  JobDayItems = 31,     // activity rows of the whole job
  Defaults = 32,        // defaults
  BhaDayItems = 33,     // activity rows of the current BHA
  ReportDayItems = 34,  // activity rows of the report day
  Spare35 = 35,
  Spare36 = 36,
  Spare37 = 37,
  Days = 38,       // the job's day records by date
  DaysTable = 39,  // the whole day table (adding days)
  Spare40 = 40,
  CostGroups = 41,     // cost groups (drop-down)
  ChargeMethods = 42,  // charge methods (drop-down)
  JobCosts = 43,       // every cost line of the job
  UnitChoices = 44,    // units of a measurement (unit drop-down)
  JobUnits = 45,       // the job's unit rows
  BhaTypes = 46,       // BHA types
  PictureItems = 47,   // items with their tool groups (the BHA picture)
  DayCosts = 49,       // cost lines of the report day
  BhaDays = 50,        // distinct days of the current BHA
};

// Every source the job window makes (there is no 14 and no 48), in the order of their names.
inline constexpr JobSource kJobSources[] = {
    JobSource::JobRow,        JobSource::CostCrossTabQuery,
    JobSource::JobStatuses,   JobSource::JobTypes,
    JobSource::JobTypesSpare, JobSource::BhaList,
    JobSource::CurrentBha,    JobSource::Inventory,
    JobSource::ToolGroups,    JobSource::Connections,
    JobSource::BitMakers,     JobSource::ConnectionsSpare,
    JobSource::CostCrossTab,  JobSource::UnitSystemNames,
    JobSource::BitItem,       JobSource::DayItems,
    JobSource::ActivityCodes, JobSource::BitBearings,
    JobSource::BitRecord,     JobSource::PullReasons,
    JobSource::BearingSeals,  JobSource::BitBearingsSpare,
    JobSource::BitTypes,      JobSource::BitLocations,
    JobSource::BitTypesSpare, JobSource::BhaItemsSpare,
    JobSource::BhaItems,      JobSource::GroupInventory,
    JobSource::DayRecord,     JobSource::ToolTypes,
    JobSource::JobDayItems,   JobSource::Defaults,
    JobSource::BhaDayItems,   JobSource::ReportDayItems,
    JobSource::Spare35,       JobSource::Spare36,
    JobSource::Spare37,       JobSource::Days,
    JobSource::DaysTable,     JobSource::Spare40,
    JobSource::CostGroups,    JobSource::ChargeMethods,
    JobSource::JobCosts,      JobSource::UnitChoices,
    JobSource::JobUnits,      JobSource::BhaTypes,
    JobSource::PictureItems,  JobSource::DayCosts,
    JobSource::BhaDays,
};
static_assert(sizeof(kJobSources) / sizeof(kJobSources[0]) == 49);

}  // namespace kelvane::editor
