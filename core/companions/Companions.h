#pragma once
// Starting the companion programs of the main program: the bitmap editor Brindle, which
// the caller waits for, and the translation editor Wortlan, which runs on its own.

#include <QString>
#include <functional>

namespace kelvane {

// The pages Brindle opens on.
enum class BrindlePage { BHAGraphics = 0, ReportGraphics = 1 };

// Hands the page (and, when one BHA part's picture is to be edited, its bitmap path) to
// Brindle through the settings file, starts it and waits until it ends while events keep
// flowing. `busy` is called with true once Brindle runs and with false when it has ended
// (the caller's window is disabled meanwhile; see ui/companions). A start failure is shown
// with its description; returns whether Brindle ran. The caller re-reads the report colours
// (and redraws its pictures) afterwards.
bool RunBrindle(BrindlePage page, const QString& imageName, const std::function<void(bool busy)>& busy);

// Starts Wortlan and returns at once; a start failure is shown with its description.
bool StartWortlan();

// Where the programs are looked for.
QString BrindleProgram();
QString WortlanProgram();

}  // namespace kelvane
