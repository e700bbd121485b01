#pragma once
// The conversion of a job database of an earlier installation (Jet format) into a new job
// database of ours beside it, with a progress window whose Cancel removes the new file.

#include <QString>

class QWidget;

namespace kelvane {

// Converts the Jet job database at `jetPath` into a new file beside it (the original stays
// byte for byte as it was) and tells the user the new file's name and any values that could
// not be read. Returns the new file's path; empty when the user cancelled or the file could
// not be converted (said to the user).
QString ConvertJetJobDatabase(const QString& jetPath, QWidget* parent = nullptr);

}  // namespace kelvane
