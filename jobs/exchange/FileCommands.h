#pragma once
// The commands of the job database that ask the user for a file: saving the current job into a
// transfer file, loading one, and choosing another job database. The work itself is done by
// the transfer file (TransferFile.h) and the database commands (DatabaseCommands.h).

#include "core/session/Session.h"

class QWidget;

namespace kelvane::exchange {

// The save-job command: asks for a file name and writes the current job there. True when a
// file was written.
bool SaveJobFile(QWidget* parent = nullptr, Session& s = session());

// The load-job command: asks for a transfer file and loads it into the job database. True
// when a file was chosen (the job tree is then refilled).
bool GetJobFile(QWidget* parent = nullptr, Session& s = session());

// The choice of the job database: true when another database was accepted (its path is then
// in LOCATION and JobDatabasePath, and the start window loads again). The job database in use
// afterwards is prepared in every case.
bool AssignDefaultDatabase(QWidget* parent = nullptr, Session& s = session());

}  // namespace kelvane::exchange
