#pragma once
// Turns what the user picked in the planning tree into a survey data file for the outside
// survey program, then starts that program and waits for it.

#include <QString>
#include <functional>

#include "planconv/PlanConverter.h"

namespace kelvane::planconv {

class PlanTreeBrowser;

// What an export shows in the window while it runs.
struct ExportView {
  std::function<void(const QString&)> setFilePath;   // the file written
  std::function<void(const QString&)> setSelection;  // the site exported
};

// The survey program in its folder: Torvish.exe, found without regard to case, or a
// program "torvish" without extension; empty when there is none.
QString FindSurveyProgram(const QString& folder);

class SurveyExporter {
 public:
  SurveyExporter(PlanConverter& converter, PlanTreeBrowser& browser) : c_(converter), browser_(browser) {}

  // The popup-menu commands; each returns the text for its box of the "Export Data" frame
  // ("SITE:", "Definitive:" or "Field:" and the name). The proposal command also marks the
  // current sidetrack as the proposal. A query without a record raises PlanError.
  QString SiteCommand();
  QString DefinitiveCommand();
  QString ProposalCommand();
  QString FieldCommand();

  // "CONVERT SITE": every sidetrack of the current structure, a curve each from 2 upward.
  // False when the export stopped before the file was written (a message has been shown).
  bool ExportSite(const ExportView& view);
  // "CONVERT Defs": the ticked definitive surveys (the proposal into curve 1). False when
  // the user gave no file name or nothing was written.
  bool ExportCheckedDefinitives(QString name, const ExportView& view);

  void WalkSiteWellheads(qint32 site);
  void WalkWellheadSidetracks(qint32 well);

  // The survey program's folder from Torvish.ini; a failure when it is not set or missing.
  static QString SurveyProgramFolder();

 private:
  // Writes the document and runs the survey program on it.
  bool WriteAndRun(const QString& folder, const QString& path);

  PlanConverter& c_;
  PlanTreeBrowser& browser_;
};

}  // namespace kelvane::planconv
