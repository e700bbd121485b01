#pragma once
// Reading enough of a record source's SQL text to know where its rows can be written back.

#include <QString>

namespace kelvane::data {

struct SelectShape {
  bool isSelect = false;     // a SELECT statement at all
  bool singleTable = false;  // SELECT ... FROM one table or view, no join, grouping, union or DISTINCT
  QString table;             // that table or view, unquoted
  QString qualifier;         // how the statement names it (alias or the name as written)
  int insertAt = -1;         // offset just after the SELECT keyword (where extra columns may go)
  int orderAt = -1;          // offset of the statement's own ORDER BY (not a subquery's), -1 when none
  bool limited = false;      // the statement has its own LIMIT, or more than one statement follows
};

SelectShape AnalyseSelect(const QString& sql);

// The statement of a CREATE VIEW text (what follows its AS), or an empty text.
QString ViewSelectText(const QString& createView);

// A record source given as a bare table or view name ("TBkDRILLPIPE", "[tbl job]") rather
// than a statement: the unquoted name, or an empty text when it is a statement.
QString BareTableName(const QString& recordSource);

}  // namespace kelvane::data
