#pragma once
// The open and save dialogs of the system, with the arguments the windows pass and read
// back. They go through the dialog interface of the platform layer, so headless runs and
// tests answer them from the environment. Filters match file names without regard to case.

#include <QString>

class QWidget;

namespace kelvane {

// The dialog flags of the Windows era that callers pass and read.
enum FileDialogFlag : int {
  kOfnReadOnly = 1,
  kOfnOverwritePrompt = 2,
  kOfnHideReadOnly = 4,
  kOfnEnableHook = 32,
  kOfnEnableTemplate = 64,
  kOfnAllowMultiSelect = 512,
  kOfnFileMustExist = 4096,
};

struct FileDialogRequest {
  QString fileName;                      // in: the name offered; out: the chosen path ("" when cancelled)
  QString fileTitle;                     // out: the chosen file's name without its folder
  bool fileMustExist = false;            // open
  bool allowMultipleSelection = false;   // open (one file is chosen all the same)
  bool readOnly = false;                 // open, in and out
  bool hideReadOnly = false;             // open
  bool promptBeforeOverwriting = false;  // save: ask before an existing file is chosen
  QString filter;                        // "Description|pattern|...", ":" also separating
  int filterIndex = 1;                   // in and out, from 1; out -1 (open) or 0 (save) when cancelled
  QString initialFolder;
  QString title;
  QString defaultExtension;  // added to a chosen name without one (".RDF" or "RDF")
  QWidget* owner = nullptr;  // none for the system's -1
  int flags = 0;             // in: extra flags (hook and template bits are dropped); out
};

// True when the user chose a file.
bool ShowOpenDialog(FileDialogRequest& request);
bool ShowSaveDialog(FileDialogRequest& request);

// The filter in the system's form with ":" read as "|" ("Report Document File (*.RDF)| *.RDF").
QString DialogFilter(const QString& filter);
// The number (from 1) of the first filter whose patterns match the file name without regard
// to case; 0 when none does.
int MatchingFilterIndex(const QString& filter, const QString& fileName);

}  // namespace kelvane
