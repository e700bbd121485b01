#pragma once
// The question for a new job's number, asked in an input box until the number can be used
// (JobNumberProblem of UnitSystems.h says why not).

#include <QSqlDatabase>
#include <QString>

namespace kelvane::jobinfo {

inline const QString kJobNumberTitle = QStringLiteral("SUPER IMPORTANT");
inline const QString kJobNumberPrompt = QStringLiteral(
    "IMPORTANT!!:ENTER THE JOB NUMBER YOU WISH TO USE.  DOUBLE CHECK IT BEFORE ACCEPTING AS YOU WILL NOT BE "
    "ABLE TO CHANGE IT EASILY.");

// Asks for a job number until a usable one is given; empty only when no answer can come
// (a headless run without answers).
QString AskJobNumber(const QSqlDatabase& db);

}  // namespace kelvane::jobinfo
