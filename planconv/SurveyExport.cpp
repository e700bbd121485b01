/*
 * Builds a survey document from the planning database, writes it to the survey program's folder
 * and runs that program. One export walks the wellheads and sidetracks of the current structure,
 * the other takes the ticked definitive surveys; both start from a new document and number curves
 * from 2, since curve 1 belongs to the proposal. ProposalCommand has to record the proposal before
 * an export, because ImportSidetrack compares each sidetrack with it to choose curve 1. After the
 * imports, map positions become offsets from curve 1, and WriteAndRun finishes both exports.
 */
#include "planconv/SurveyExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/settings/Settings.h"
#include "planconv/PlanMath.h"
#include "planconv/PlanTree.h"
#include "planconv/SidetrackImport.h"
#include "platform/Dialogs.h"

namespace kelvane::planconv {

namespace {

const QString kSection = QStringLiteral("Torvish");
const QString kFolderKey = QStringLiteral("Torvishdirectory");
const QString kLastFileKey = QStringLiteral("Last File Saved");
// The curves the survey data file carries.
constexpr int kFileCurves = 30;

QString Join(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

// Matches the program's name in any letter case and returns the path as spelled on disk, or an
// empty string.
QString FindSurveyProgram(const QString& folder) {
  const QDir dir(folder);
  // QDir takes an empty path as the current directory, so that case is turned away first.
  if (folder.isEmpty() || !dir.exists()) return QString();
  for (const QString& name : dir.entryList(QDir::Files | QDir::Executable)) {
    const QString lower = name.toLower();
    if (lower == QLatin1String("torvish.exe") || lower == QLatin1String("torvish")) return dir.filePath(name);
  }
  return QString();
}

QString SurveyExporter::SurveyProgramFolder() {
  QString folder = ReadINI(kSettingsFile, kSection, kFolderKey);
  // Join looks for a forward slash at the end, so backslashes are changed first.
  folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (folder.isEmpty())
    throw PlanError(QStringLiteral("The folder of the survey program Torvish is not set: ") + kSettingsFile +
                    QStringLiteral(", section Torvish, key Torvishdirectory."));
  if (!QFileInfo(folder).isDir())
    throw PlanError(QStringLiteral("The folder of the survey program Torvish does not exist: ") + folder);
  return folder;
}

// ---- menu commands -------------------------------------------------------------------------

QString SurveyExporter::SiteCommand() {
  PlanRecords rs = c_.db().CreateRS(QStringLiteral("Select * from Site where FIELDID = ? AND SITEID = ?"),
                                    {c_.Pntr.FieldPntr, c_.Pntr.SitePntr});
  return QStringLiteral("SITE:") + rs.text(QStringLiteral("Sitename"));
}

QString SurveyExporter::DefinitiveCommand() {
  PlanRecords rs = c_.db().CreateRS(QStringLiteral("Select * from STRACK where STRACKID = ? AND WELLID = ?"),
                                    {c_.Pntr.Sidetrackpntr, c_.Pntr.SlotPntr});
  return QStringLiteral("Definitive:") + rs.text(QStringLiteral("Stracknm"));
}

QString SurveyExporter::ProposalCommand() {
  // Read first, so that a failing query leaves the earlier proposal in place.
  const QString text = DefinitiveCommand();
  c_.ProposalSlotPntr = c_.Pntr.SlotPntr;
  c_.ProposalSidetrackPntr = c_.Pntr.Sidetrackpntr;
  return text;
}

QString SurveyExporter::FieldCommand() {
  PlanRecords rs = c_.db().CreateRS(QStringLiteral("Select * from field where FieldID = ?"), {c_.Pntr.FieldPntr});
  return QStringLiteral("Field:") + rs.text(QStringLiteral("FIELDNM"));
}

// ---- walks ---------------------------------------------------------------------------------

void SurveyExporter::WalkSiteWellheads(qint32 site) {
  PlanRecords rs = c_.db().CreateRS(QStringLiteral("Select * from Wellhead where SITEID = ?"), {site});
  if (rs.empty()) return;
  c_.NextCurve = 2;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    // The id is taken by column position, so it depends on the column order of the table.
    c_.Pntr.SlotPntr = rs.id(0);
    WalkWellheadSidetracks(c_.Pntr.SlotPntr);
    // The inner walk ends on the last curve it used: sidetracks in curves 2 and 3 leave NextCurve
    // at 3, and this step moves the next wellhead to 4.
    ++c_.NextCurve;
  }
  --c_.NextCurve;
}

void SurveyExporter::WalkWellheadSidetracks(qint32 well) {
  PlanRecords rs = c_.db().CreateRS(QStringLiteral("Select * from STRACK where WELLID = ?"), {well});
  if (rs.empty()) return;
  // One wellhead's failures do not stop the walk over the others.
  try {
    rs.moveFirst();
    for (; !rs.eof(); rs.moveNext()) {
      try {
        c_.Pntr.Sidetrackpntr = rs.id(1);
        ImportSidetrack(c_, QStringLiteral("Definitive"), c_.NextCurve, c_.Pntr.FieldPntr, c_.Pntr.SitePntr, well,
                        c_.Pntr.Sidetrackpntr);
      } catch (const PlanError&) {
      }
      // Runs after a failed import too, so that sidetrack's curve number is skipped. For the
      // proposal it makes up for the one ImportSidetrack took off.
      ++c_.NextCurve;
    }
  } catch (const PlanError&) {
  }
  --c_.NextCurve;
}

// ---- exports -------------------------------------------------------------------------------

bool SurveyExporter::ExportSite(const ExportView& view) {
  PlanRecords rs = c_.db().CreateRS(QStringLiteral("Select * from Site where FIELDID = ? AND SITEID = ?"),
                                    {c_.Pntr.FieldPntr, c_.Pntr.SitePntr});
  const QString siteName = rs.text(QStringLiteral("Sitename"));
  if (view.setSelection) view.setSelection(QStringLiteral("SITE:") + siteName);
  // Throws before the file path is recorded or the document is cleared if the program's folder is
  // not usable.
  const QString folder = SurveyProgramFolder();
  // A structure called Site A-12 gives Site_A_1.svy, so names that agree in their first 8
  // characters share one file.
  const QString path = Join(folder, DOSlegalize(siteName));
  WriteINI(kSettingsFile, kSection, kLastFileKey, path);
  if (view.setFilePath) view.setFilePath(path);
  QCoreApplication::processEvents();

  PlanDocument& doc = c_.Document;
  doc.NewSurveyDocument();
  doc.SurveyDocumentDefaults();
  WalkSiteWellheads(c_.Pntr.SitePntr);
  doc.curve(0).CurveEasting = doc.curve(0).CurveNorthing = 0;
  for (int k = 1; k < kFileCurves; ++k) {
    survey::SurveyCurve& curve = doc.curve(k);
    if (curve.CurveLastStation <= 0) continue;
    // Curve 1 is the origin: eastings of 1250 and 1000 give 250, and curve 1 itself gives 0.
    curve.CurveEasting = doc.CurveMapEasting[k] - doc.CurveMapEasting[1];
    curve.CurveNorthing = doc.CurveMapNorthing[k] - doc.CurveMapNorthing[1];
  }
  return WriteAndRun(folder, path);
}

bool SurveyExporter::ExportCheckedDefinitives(QString name, const ExportView& view) {
  const QString folder = SurveyProgramFolder();
  QString path = Join(folder, name);
  WriteINI(kSettingsFile, kSection, kLastFileKey, path);
  if (view.setFilePath) view.setFilePath(path);

  const QString answer =
      platform::InputBox(QStringLiteral("Torvish File name:"), QStringLiteral("Torvish File to create"), name);
  // An empty answer ends here with the document unchanged, though the suggested path is already
  // stored as the last file.
  if (answer.isEmpty()) return false;
  name = DOSlegalize(answer);
  path = Join(folder, name);
  if (view.setFilePath) view.setFilePath(path);
  WriteINI(kSettingsFile, kSection, kLastFileKey, path);
  QCoreApplication::processEvents();

  PlanDocument& doc = c_.Document;
  c_.NextCurve = 2;
  doc.NewSurveyDocument();
  doc.SurveyDocumentDefaults();
  browser_.GetCheckedDefinitiveSurveys();
  doc.curve(0).CurveEasting = doc.curve(0).CurveNorthing = 0;
  // The file holds curves 0 to 29: ticked surveys imported past them would be lost unseen.
  QStringList leftOut;
  // NextCurve stands one past the last import, so with imports up to 31 it is 32 and the names of
  // curves 30 and 31 are listed. The upper bound keeps the index within the document.
  for (int k = kFileCurves; k < std::min<int>(c_.NextCurve, kPlanCurveCount); ++k) leftOut << doc.curve(k).CurveName;

  survey::SurveyCurve& proposal = doc.curve(1);
  const int n = proposal.CurveLastStation;
  if (n <= 0)
    throw PlanError(
        QStringLiteral("Curve 1 holds no stations: tick the proposal's definitive survey and mark it "
                       "with \"Set as Torvish Proposal Curve\". Nothing was written."));
  // The azimuth of the proposal's last station, 45 degrees for 300 east and 300 north. A zero
  // coordinate is replaced by 0.00000001 in the station itself.
  const double direction = QuadrantAngle(proposal.StationEast[n], proposal.StationNorth[n]) / DegToRad;
  const float elevation = proposal.CurveElevation;
  for (int k = 1; k < kFileCurves; ++k) {
    survey::SurveyCurve& curve = doc.curve(k);
    if (curve.CurveLastStation <= 0) continue;
    curve.CurveEasting = doc.CurveMapEasting[k] - doc.CurveMapEasting[1];
    curve.CurveNorthing = doc.CurveMapNorthing[k] - doc.CurveMapNorthing[1];
    curve.CurveVSDirection = direction;
    // Curves 21 to 29 take the proposal's elevation; lower ones keep their own.
    if (k >= 21) curve.CurveElevation = elevation;
  }
  if (!leftOut.isEmpty())
    platform::MsgBox(QStringLiteral("The survey file holds %1 surveys besides the proposal. These ticked surveys were "
                                    "not written: %2.")
                         .arg(kFileCurves - 2)
                         .arg(leftOut.join(QStringLiteral(", "))),
                     platform::Buttons::OK, platform::Icon::Exclamation);
  return WriteAndRun(folder, path);
}

// True means the file was written, even when the program is not found; the outcome of the run is
// not looked at.
bool SurveyExporter::WriteAndRun(const QString& folder, const QString& path) {
  if (!c_.Document.Write(path)) return false;  // the writer has told the user why
  const QString program = FindSurveyProgram(folder);
  if (program.isEmpty()) {
    platform::MsgBox(QStringLiteral("The survey file ") + QDir::toNativeSeparators(path) +
                         QStringLiteral(" has been written, but the survey program Torvish.exe was not found in ") +
                         folder + QStringLiteral(" (") + kSettingsFile +
                         QStringLiteral(", section Torvish, key Torvishdirectory)."),
                     platform::Buttons::OK, platform::Icon::Exclamation);
    return true;
  }
  ShellAndWait(program, {}, platform::WindowStyle::MaximizedFocus);
  return true;
}

}  // namespace kelvane::planconv
