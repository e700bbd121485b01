#pragma once
// The window side of starting the companion programs.

#include <QString>

#include "core/companions/Companions.h"

class QWidget;

namespace kelvane {

// RunBrindle with the caller's window disabled while Brindle runs (its events keep
// flowing), then enabled, shown and raised again.
bool RunBrindle(QWidget* caller, BrindlePage page, const QString& imageName = QString());

}  // namespace kelvane
