// Every window and dialog of the programs that stores what it shows, closed with an edit still
// open (a box being typed in, a grid cell being typed in) by its close box, by Escape and by
// the program's exit: what was typed is stored, or the user is asked as the window's OK asks,
// never dropped unsaid. Escape in a grid cell is the grid's own: it takes back what was typed
// into the cell and the window stays open; the next Escape is the window's, and closes it with what
// was typed since stored. Tab leaves each multi-line box of these windows as it leaves a one-line
// box. The table runs offscreen, and on a real X server with the keys, the clicks and the close
// box through the server (tests/window/UserInput.h).

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "apps/daily/Wiring.h"
#include "core/data/DataSource.h"
#include "core/db/Database.h"
#include "core/hydraulics/Workspace.h"
#include "core/settings/Settings.h"
#include "core/translate/Translation.h"
#include "core/units/UnitSet.h"
#include "jobs/records/JobRecordWindow.h"
#include "jobs/records/PipeTallyWindow.h"
#include "mail/AddressBook.h"
#include "mail/MailSettings.h"
#include "mail/PelloryStartWindow.h"
#include "planconv/ItemStore.h"
#include "planconv/PlanConversionWindow.h"
#include "planconv/TreeView.h"
#include "tests/hydraulics/JobFixture.h"
#include "tests/support/WindowClosing.h"
#include "tests/window/UserInput.h"
#include "ui/grid/DataGrid.h"
#include "ui/openers/Openers.h"
#include "utilities/bitedit/BrindleWindow.h"
#include "utilities/translator/TranslationsWindow.h"

namespace kelvane::test {
namespace {

// Where the user types: a box by its object name, or a cell of a grid (by the grid's object
// name, the row, and the column's field).
struct Typing {
  enum class Into { Box, Cell };
  Into into = Into::Box;
  QString control{};
  QString text{};
  QString stored{};  // SQL reading the value back from the job database
  int row = 0;
  QString column{};
  // Where the value is stored elsewhere: reads it back.
  std::function<QVariant()> read{};
  // An editor other than a box or a grid's cell (a tree's): opens it in the window.
  std::function<QWidget*(QWidget* window)> editor{};
  // A change made otherwise than by typing (a slider moved), in the window.
  std::function<void(QWidget* window)> change{};
  // What is read back once stored, where that is not the typed text.
  QVariant expected{};
};

struct StoringWindow {
  const char* name = "";
  QString objectName{};
  std::function<void(const QSqlDatabase&)> rows{};
  // Opens it as the program does: returns when it has closed (a modal window) or at once.
  std::function<void()> open{};
  std::vector<Typing> typing{};
  // The question the window asks when something was typed (answered Yes), as its OK asks.
  QString question{};
  bool dialog = true;  // Escape closes it
  // What the program did before (a main window shown, the value to edit made); the window
  // is then shown and `open` is empty.
  std::function<void()> before{};
};

// ---- the fixtures' rows ------------------------------------------------------------------

void HydraulicsRows(const QSqlDatabase& t) {
  session().context.CurrentBHANumber = 1;
  db::Exec(t, QStringLiteral("INSERT INTO [tblJOB] ([Job ID],[Company],[NAME1]) VALUES ('J1','Acme Oil','Triplex A')"));
  db::Exec(t, QStringLiteral("INSERT INTO [tblBHAINFO] ([Job no ID],[BHA #],[NumJets],[Jet1],[Jet2],[Jet3]) "
                             "VALUES ('J1',1,3,12,12,12)"));
  db::Exec(
      t, QStringLiteral("INSERT INTO [tblBHAitems] ([Job no ID],[BHA #],[Item No],[Cost Group],[Description],[ODFrac],"
                        "[IDFrac],[Length],[Dry Weight]) VALUES ('J1',1,1,'Bits','PDC bit','8 1/2','',1,120),"
                        "('J1',1,2,'Drill Pipe','Drill pipe','5','4.276',9999,190000)"));
  db::Exec(t, QStringLiteral("INSERT INTO [tblJobCasing] ([JOB ID],[Size],[OD],[ID],[Weight],[Top Depth],[Set Depth]) "
                             "VALUES ('J1','9 5/8',9.625,8.835,40,0,5000)"));
  db::Exec(t, QStringLiteral(
                  "INSERT INTO [tblbhahydinputs] ([JOB ID],[BHA #],[Flowrate],[PRESSURE],[Depth],[HOLEDIAM],"
                  "[Mud Weight],[PV],[YP],[Model]) VALUES ('J1',1,400,3000,10000,8.5,10,20,10,'Bingham Plastic')"));
}

void MwdRows(const QSqlDatabase& t) {
  Session& s = session();
  s.context.CurrentBHANumber = 2;
  s.context.CurrentMWDRun = 1;
  s.context.CurrentReportDate = QDate(2026, 3, 2);
  db::Exec(t, QStringLiteral("INSERT INTO TBLJOB ([Job ID], Company) VALUES ('J1', 'Harrow Oil')"));
  db::Exec(t, QStringLiteral("INSERT INTO tblBHAINFO ([Job no ID], [BHA #], [TYPE BIT]) VALUES ('J1', 2, 'PDC')"));
  db::Exec(t, QStringLiteral("INSERT INTO tblBHAMWDRuns ([Job no ID], [BHA#], [MWDRun#]) VALUES ('J1', 2, 1)"));
  db::Exec(
      t, QStringLiteral("INSERT INTO tbljobdateitems ([JOB ID], [DATE], [START TIME], [END TIME], Code, [Start Depth], "
                        "[End Depth], [BHA#], [MWD#]) VALUES ('J1', '2026-03-02', '06:00', '08:00', 'Drilling', 50, "
                        "100, 2, 1), ('J1', '2026-03-02', '08:00', '08:30', 'Sliding', 100, 190, 2, 1)"));
}

// The activity rows the job window shows, standing on the row the mud sheet edits.
std::unique_ptr<data::DataSource>& Activity() {
  static std::unique_ptr<data::DataSource> rows;
  return rows;
}
data::DataSource& ActivityRows() {
  Activity() = std::make_unique<data::DataSource>();
  data::DataSource& rows = *Activity();
  rows.setDatabasePath(session().context.JobDatabasePath);
  rows.setRecordSource(QStringLiteral("SELECT * FROM tbljobdateitems WHERE [JOB ID] = 'J1' ORDER BY [START TIME]"));
  rows.refresh();
  rows.moveLast();
  return rows;
}

void AssetRows(const QSqlDatabase& t) {
  db::Exec(t, QStringLiteral(
                  "INSERT INTO tblJOB ([Job ID], Company, Country, CA_TYPE) VALUES ('J1', 'Acme Oil', 'CANADA', 1)"));
  db::Exec(t,
           QStringLiteral("INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], [ON SITE], Description) "
                          "VALUES ('~MastInvent~', 'Motors', 'M-100', -1, 'Mud motor')"));
  db::Exec(
      t, QStringLiteral("INSERT INTO tbkShipping (Name, Address1, City) VALUES ('Tulsa Yard', '1 Pipe Rd', 'Tulsa')"));
  db::Exec(t, QStringLiteral("INSERT INTO tblReturned ([Job ID], [RETURN #], [Date Returned]) "
                             "VALUES ('J1', '00001', '2026-03-02')"));
  db::Exec(t, QStringLiteral("DELETE FROM tbkgroupmfglookup"));
  db::Exec(t, QStringLiteral("INSERT INTO tbkgroupmfglookup ([TOOL GROUP], MFG) VALUES ('Motors', 'Acme')"));
  db::Exec(t, QStringLiteral("INSERT INTO TBLJOBINVENTORY (JOBID, [Tool Group], [Serial Number], Description) "
                             "VALUES ('J1', 'Motors', 'M-200', 'Motor')"));
  db::Exec(t, QStringLiteral(
                  "INSERT INTO tbljobpipetally (JOBID, pipecnt, Length, MD, pipeflag) VALUES ('J1', 1, 0, 30, 0)"));
}

// The office's master copies of the lookup tables, beside the program.
QString LookupsPath() { return AppPathFile(QStringLiteral("QZXLookups.mdb")); }

void LookupRows(const QSqlDatabase& t) {
  AssetRows(t);
  const QSqlDatabase d = db::Create(LookupsPath());
  db::Exec(d, QStringLiteral("CREATE TABLE TABLEEDITOR (TABLENAME TEXT, CANEDIT BIT, COMMENTS TEXT)"));
  db::Exec(d, QStringLiteral("CREATE TABLE tbkcostgroup ([COST GROUP] TEXT COLLATE NOCASE)"));
  db::Exec(d, QStringLiteral("INSERT INTO TABLEEDITOR VALUES ('tbkcostgroup', -1, 'Cost groups')"));
  db::Exec(d, QStringLiteral("INSERT INTO tbkcostgroup VALUES ('Bits')"));
}

// Tessik's window and Wortlan's, the programs' main windows, as their programs show them.
std::unique_ptr<planconv::PlanConversionWindow>& Tessik() {
  static std::unique_ptr<planconv::PlanConversionWindow> window;
  return window;
}
std::unique_ptr<translator::TranslationsWindow>& Wortlan() {
  static std::unique_ptr<translator::TranslationsWindow> window;
  return window;
}

QString TranslationsPath() { return AppPathFile(QStringLiteral("Wortlan/translations.mdb")); }

void WortlanRows(const QSqlDatabase&) {
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("LOCATION"), session().context.JobDatabasePath);
  QDir().mkpath(QFileInfo(TranslationsPath()).path());
  const QSqlDatabase d = db::Create(TranslationsPath());
  CreateTranslationTables(d);
  db::Exec(d, QStringLiteral("INSERT INTO [LANGUAGE] VALUES ('ENGLISH', 'Arial'), ('SPANISH', '')"));
  db::Exec(d, QStringLiteral("INSERT INTO [Words] VALUES ('SPANISH', 'BIT', 'Broca', -1)"));
  db::Exec(d, QStringLiteral("INSERT INTO [KEYBOARDS] VALUES ('RUSSIAN', 'Russian1', 65, 'A', 'a', 224)"));
}

// Wortlan's main window shown, choosing its language, as the program shows it.
void ShowWortlan() {
  Wortlan() = std::make_unique<translator::TranslationsWindow>();
  translator::TranslationsWindow& w = *Wortlan();
  if (!w.Form_Load()) return;
  w.show();
  w.chooseLanguage(QStringLiteral("SPANISH"));
}

// Pellory's own address book, beside the program, with one entry the send window shows.
QString AddressesPath() { return AppPathFile(QStringLiteral("INTAddrs.MDB")); }

void PelloryRows(const QSqlDatabase&) {
  mail::AddressBook(AddressesPath(), true)
      .Save({0, QStringLiteral("Ofice"), QStringLiteral("office@example.com"), QStringLiteral("Town")});
}

// Pellory's launcher, which opens the send window.
std::unique_ptr<mail::PelloryStartWindow>& Pellory() {
  static std::unique_ptr<mail::PelloryStartWindow> window;
  return window;
}

// Brindle on a part picture the job window handed over (a grey body on white).
std::unique_ptr<bitedit::BrindleWindow>& Brindle() {
  static std::unique_ptr<bitedit::BrindleWindow> window;
  return window;
}

QString BrindlePartPath() { return AppPathFile(QStringLiteral("Bhastuff")) + QStringLiteral("/DCbp.bmp"); }

void BrindleRows(const QSqlDatabase&) {
  QDir().mkpath(AppPathFile(QStringLiteral("Bhastuff")));
  QImage part(30, 120, QImage::Format_RGB32);
  part.fill(Qt::white);
  for (int x = 4; x < 26; ++x)
    for (int y = 0; y < 120; ++y) part.setPixel(x, y, qRgb(128, 128, 128));
  part.save(BrindlePartPath(), "BMP");
  WriteINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("Propertypage"), QStringLiteral("0"));
  WriteINI(kSettingsFile, QStringLiteral("TEMPORARYSTUFF"), QStringLiteral("Imagename"), BrindlePartPath());
}

void ShowBrindle() {
  Brindle() = std::make_unique<bitedit::BrindleWindow>();
  Brindle()->setAttribute(Qt::WA_DeleteOnClose, false);
  Brindle()->Form_Load();
}

// ---- the windows ---------------------------------------------------------------------------

Typing Box(const char* control, const char* text, const char* stored) {
  return {.into = Typing::Into::Box,
          .control = QString::fromLatin1(control),
          .text = QString::fromLatin1(text),
          .stored = QString::fromLatin1(stored)};
}
Typing Cell(const char* grid, int row, const char* column, const char* text, const char* stored) {
  return {.into = Typing::Into::Cell,
          .control = QString::fromLatin1(grid),
          .text = QString::fromLatin1(text),
          .stored = QString::fromLatin1(stored),
          .row = row,
          .column = QString::fromLatin1(column)};
}

const std::vector<StoringWindow>& Windows() {
  static const std::vector<StoringWindow> windows = {
      {.name = "hydraulics window",
       .objectName = "HYDRAULICS",
       .rows = HydraulicsRows,
       .open = [] { openers::hydraulicsWindow(nullptr, QStringLiteral("J1"), 1, false); },
       .typing = {Box("txtDepth", "9100", "SELECT Depth FROM tblbhahydinputs"),
                  Cell("SSGrid2", 0, "Set Depth", "5100", "SELECT [Set Depth] FROM tblJobCasing")}},
      {.name = "pump information",
       .objectName = "frmPumpInfo",
       .rows = HydraulicsRows,
       .open = [] { openers::pumpInfo(nullptr); },
       .typing = {Box("NAME1", "Triplex B", "SELECT NAME1 FROM tblJOB")}},
      {.name = "motor data",
       .objectName = "frmMotorReport",
       .rows = HydraulicsRows,
       .open = [] { openers::motorData(nullptr); },
       .typing = {Box("CP_Formation", "Shale", "SELECT CP_Formation FROM tblbhahydinputs")},
       .question = QStringLiteral("Save the changes to the motor information?")},
      {.name = "rotary steerable data",
       .objectName = "frmRotarySteerable",
       .rows = HydraulicsRows,
       .open = [] { openers::rotarySteerableData(nullptr); },
       .typing = {Box("RS_MFG", "Acme", "SELECT RS_MFG FROM tblBHAINFO")},
       .question = QStringLiteral("Save the changes to the rotary steerable information?")},
      {.name = "MWD run sheet",
       .objectName = "frmMWDRun",
       .rows = MwdRows,
       .open = [] { openers::mwdRunSheet(nullptr, QStringLiteral("J1"), 2, 1); },
       .typing = {Box("ItemFailed", "Seal", "SELECT ItemFailed FROM tblBHAMWDRuns")}},
      {.name = "mud data sheet",
       .objectName = "frmtblMuddateitems",
       .rows = MwdRows,
       .open =
           [] {
             openers::mudDataSheet(nullptr, &ActivityRows(), QStringLiteral("08:00"), QStringLiteral("08:30"),
                                   {{QStringLiteral("End Depth"), 100.0}});
           },
       .typing = {Box("txtFields_Plastic Viscosity", "14",
                      "SELECT [Plastic Viscosity] FROM tbljobdateitems WHERE [START TIME] = '08:00'")},
       .question = QStringLiteral("Do you want to update your changes to the activity grid?")},
      {.name = "shipping ticket",
       .objectName = "Form17",
       .rows = AssetRows,
       .open = [] { openers::jobShippingTickets(nullptr, QStringLiteral("J1")); },
       .typing = {Box("txtComments", "Back to town", "SELECT Comments FROM tblReturned")}},
      {.name = "address book",
       .objectName = "Form16",
       .rows = AssetRows,
       .open = [] { openers::addressPicker(nullptr, 1); },
       .typing = {Box("Text1(2)", "9 Yard Ln", "SELECT Address1 FROM tbkShipping")}},
      {.name = "master asset list",
       .objectName = "Form12",
       .rows = AssetRows,
       .open = [] { openers::masterAssetList(nullptr); },
       .typing = {Cell("SSDBGrid4_4", 0, "Description", "Motor 5in", "SELECT Description FROM TBLJOBINVENTORY")}},
      {.name = "manufacturers",
       .objectName = "Form13",
       .rows = AssetRows,
       .open =
           [] {
             openers::LookupEditorRequest r;
             r.table = openers::LookupEditorRequest::Table::Manufacturers;
             r.group = QStringLiteral("Motors");
             openers::lookupEditor(nullptr, r);
           },
       .typing = {Cell("TDBGrid1", 0, "MFG", "Acme Tools", "SELECT MFG FROM tbkgroupmfglookup")}},
      {.name = "rig inventory",
       .objectName = "Form15",
       .rows = AssetRows,
       .open = [] { openers::addToInventory(nullptr, QStringLiteral("Motors")); },
       .typing = {Cell("TDBGrid1", 0, "Description", "Motor 6in",
                       "SELECT Description FROM TBLJOBINVENTORY WHERE JOBID = 'J1'")}},
      {.name = "lookup manager",
       .objectName = "frmLookupManager",
       .rows = LookupRows,
       .open = [] { openers::lookupManager(nullptr); },
       .typing = {{.into = Typing::Into::Cell,
                   .control = QStringLiteral("TDBGrid1"),
                   .text = QStringLiteral("Bit rental"),
                   .column = QStringLiteral("COST GROUP"),
                   .read =
                       [] {
                         return db::Scalar(db::Open(LookupsPath()),
                                           QStringLiteral("SELECT [COST GROUP] FROM tbkcostgroup"));
                       }}}},
      {.name = "casing",
       .objectName = "frmLoadCasing",
       .rows = HydraulicsRows,
       .open = [] { openers::casingWindow(nullptr); },
       .typing = {Cell("SSGrid2", 0, "Set Depth", "5100", "SELECT [Set Depth] FROM tblJobCasing")}},
      {.name = "surface location",
       .objectName = "frmSurfacelocation",
       .rows = AssetRows,
       .open = [] { openers::surfaceLocationWindow(nullptr); },
       .typing = {Box("Text1(2)", "5", "SELECT Range FROM tblJOB")}},
      {.name = "pipe tally",
       .objectName = "Form22",
       .rows = AssetRows,
       .open =
           [] {
             jobs::PipeTallyWindow tally;
             tally.exec();
           },
       .typing = {Box("Text1(3)", "1000", "SELECT StartDepth FROM tbljobdata"),
                  Cell("TDBGrid1", 0, "MD", "31.5", "SELECT MD FROM tbljobpipetally")}},
      {.name = "job record",
       .objectName = "Form19",
       .rows = AssetRows,
       .open = [] { jobs::OpenJobEditor(nullptr, false); },
       .typing = {Box("Text1(2)", "Lease 7", "SELECT UNUSEDSTR2 FROM tblJOB")},
       .question = QStringLiteral("Save the changes to the job information?")},
      {.name = "Tessik's node editor",
       .objectName = "PlanConversionWindow",
       .rows = [](const QSqlDatabase&) {},
       .typing = {{.into = Typing::Into::Cell,
                   .text = QStringLiteral("Bits 8-1/2"),
                   .read =
                       [] {
                         const planconv::ItemStore store(planconv::ItemStore::DefaultPath());
                         const auto item = store.Item(planconv::ItemKind::Group, 1);
                         return item ? QVariant(item->Desc) : QVariant();
                       },
                   .editor = [](QWidget*) -> QWidget* {
                     planconv::PlanConversionWindow& w = *Tessik();
                     planconv::TreeNode* node = w.tree().find(QStringLiteral("N1"));
                     if (!node) return nullptr;
                     w.tvwDialog()->setFocus();
                     w.tvwDialog()->setCurrentItem(node);
                     w.tvwDialog()->editItem(node);
                     return w.tvwDialog()->viewport()->findChild<QLineEdit*>();
                   }}},
       .dialog = false,
       .before =
           [] {
             Tessik() = std::make_unique<planconv::PlanConversionWindow>();
             planconv::PlanConversionWindow& w = *Tessik();
             w.show();
             // A group of Tessik's own, which can be renamed in place.
             w.DialogButton(0);
             w.txtDialog(0)->setText(QStringLiteral("Bits"));
             w.DialogButton(5);
             w.mnuTree(8)->trigger();
           }},
      {.name = "Brindle",
       .objectName = "BrindleForm",
       .rows = BrindleRows,
       // The red slider moved a page: the part's colour changed, not yet copied to its file.
       .typing =
           {{.into = Typing::Into::Box,
             .read = [] { return QVariant(QColor(QImage(BrindlePartPath()).pixel(10, 10)) != QColor(128, 128, 128)); },
             .change =
                 [](QWidget*) {
                   QScrollBar* red = Brindle()->slider(0);
                   input::Click(red, QPoint(red->width() - red->height() - 8, red->height() / 2));
                 },
             .expected = true}},
       .question = QStringLiteral("You have not saved your recent changes, do you wish to save them before exiting?"),
       .dialog = false,
       .before = ShowBrindle},
      {.name = "Wortlan",
       .objectName = "frmTranslations",
       .rows = WortlanRows,
       .typing = {{.into = Typing::Into::Cell,
                   .control = QStringLiteral("TDBGrid1"),
                   .text = QStringLiteral("Barrena"),
                   .column = QStringLiteral("TRANSLATION"),
                   .read =
                       [] {
                         return db::Scalar(db::Open(TranslationsPath()),
                                           QStringLiteral("SELECT TRANSLATION FROM Words WHERE LANGUAGE = 'SPANISH'"));
                       }}},
       .dialog = false,
       .before = ShowWortlan},
      {.name = "Wortlan's keyboard map",
       .objectName = "Form1",
       .rows = WortlanRows,
       .open =
           [] {
             if (auto* map = Wortlan() ? Wortlan()->findChild<QPushButton*>(QStringLiteral("Command2")) : nullptr)
               map->click();
           },
       .typing = {{.into = Typing::Into::Cell,
                   .control = QStringLiteral("TDBGrid1"),
                   .text = QStringLiteral("66"),
                   .column = QStringLiteral("USAscii"),
                   .read =
                       [] {
                         return db::Scalar(db::Open(TranslationsPath()),
                                           QStringLiteral("SELECT USAscii FROM KEYBOARDS"));
                       }}},
       .before = ShowWortlan},
      {.name = "Pellory's send window",
       .objectName = "SendWindow",
       .rows = PelloryRows,
       .open =
           [] {
             Pellory() = std::make_unique<mail::PelloryStartWindow>();
             Pellory()->setAttribute(Qt::WA_DeleteOnClose, false);
             Pellory()->show();
             Pellory()->btnSMPT->click();
           },
       .typing = {{.into = Typing::Into::Box,
                   .control = QStringLiteral("txtMailHost"),
                   .text = QStringLiteral("smtp.rig12.example"),
                   .read = [] { return QVariant(mail::GetSetting(QStringLiteral("MailHost"))); }},
                  {.into = Typing::Into::Box,
                   .control = QStringLiteral("txtName"),
                   .text = QStringLiteral("Office"),
                   .read =
                       [] {
                         const QList<mail::AddressEntry> all = mail::AddressBook(AddressesPath()).All();
                         return all.isEmpty() ? QVariant() : QVariant(all.first().name);
                       }}}},
  };
  return windows;
}

// ---- driving a window --------------------------------------------------------------------

// The window on screen of that object name (or class, for a window that has none).
QWidget* ShownWindow(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && (w->objectName() == name ||
                           QString::fromLatin1(w->metaObject()->className()).endsWith(QStringLiteral("::") + name)))
      return w;
  return nullptr;
}

// Brings the page that holds `control` to the front, in every tab control above it.
void BringIntoView(QWidget* control) {
  for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
      const int i = tabs->indexOf(w);
      if (i >= 0) tabs->setCurrentIndex(i);
    }
}

QString ValueText(const QVariant& v) {
  bool number = false;
  const double d = v.toDouble(&number);
  return number && v.typeId() != QMetaType::QString ? QString::number(d) : v.toString();
}

QString TypedText(const QString& typed) {
  bool number = false;
  const double d = typed.toDouble(&number);
  return number ? QString::number(d) : typed;
}

struct Case {
  const StoringWindow* window;
  const ClosingWay* way;
  const Typing* typing;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const StoringWindow& w : Windows())
    for (const ClosingWay& way : input::ClosingWays())
      for (const Typing& t : w.typing)
        if (w.dialog || std::string(way.name) != "Escape") cases.push_back({&w, &way, &t});
  return cases;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.window->name << ", " << c.way->name << ", " << (c.typing->into == Typing::Into::Box ? "box" : "cell");
}

// A test's name: the words, after the prefix of the way the input goes, in the letters a name holds.
std::string TestName(const std::string& words) {
  std::string name = input::CaseNamePrefix() + words;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.window->name) + " " + info.param.way->name + " " +
                     (info.param.typing->into == Typing::Into::Box ? "box" : "cell");
  // Two boxes (or cells) of one window are told apart by the control.
  const auto& typing = info.param.window->typing;
  if (std::count_if(typing.begin(), typing.end(), [&](const Typing& t) { return t.into == info.param.typing->into; }) >
      1)
    name += " " + info.param.typing->control.toStdString();
  return TestName(name);
}

class StoringWindowTest : public HydraulicsJobTest {
 protected:
  void SetUp() override {
    if (const QString why = input::Unavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    setUp_ = true;
    HydraulicsJobTest::SetUp();
    static bool wired = false;
    if (!wired) WireDailyWindows();
    wired = true;
  }
  void TearDown() override {
    if (!setUp_) return;
    Brindle().reset();
    Tessik().reset();
    Wortlan().reset();
    Pellory().reset();
    Activity().reset();
    if (QFileInfo::exists(TranslationsPath())) db::Close(TranslationsPath());
    if (QFileInfo::exists(LookupsPath())) db::Close(LookupsPath());
    if (QFileInfo::exists(AddressesPath())) db::Close(AddressesPath());
    HydraulicsJobTest::TearDown();
  }
  bool setUp_ = false;
};

// Opens the window as the program does and hands it to `act` once it is on screen (inside the
// window's own loop, for a modal one). False when it never showed.
bool ActWhenShown(const StoringWindow& w, const std::function<void(QWidget*)>& act) {
  bool acted = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* window = ShownWindow(w.objectName);
    if (!window || acted) return;
    poll.stop();
    acted = true;
    act(window);
  });
  poll.start();
  if (w.open) w.open();
  const bool shown = acted || QTest::qWaitFor([&] { return acted; }, 20000);
  poll.stop();
  return shown;
}

// Closed unasked, to end the test: the outcome is already known.
void CloseUnasked(QWidget* window) {
  if (!window->isVisible()) return;
  if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->QDialog::done(QDialog::Rejected);
  else window->hide();
}

class ClosingKeepsWhatWasTyped : public StoringWindowTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ClosingKeepsWhatWasTyped, StoredOrAskedNeverDropped) {
  const Case c = GetParam();
  const StoringWindow& w = *c.window;
  const Typing& t = *c.typing;
  w.rows(db_);
  const auto stored = [&] { return t.read ? t.read() : db::Scalar(db_, t.stored); };
  if (w.before) w.before();
  const QVariant before = stored();
  platform::Dialogs::clearHistory();
  platform::Dialogs::script({QStringLiteral("Yes"), QStringLiteral("Yes")});

  bool closed = false, keptOpen = false, takenBack = false;
  const bool escapeInCell = std::string(c.way->name) == "Escape" && t.into == Typing::Into::Cell;
  // Where the typing goes in a grid: its cell made current, the keyboard in the grid.
  grid::DataGrid* grid = nullptr;
  const auto type = [&](QWidget* window) {
    if (t.change) {
      t.change(window);
    } else if (t.editor) {
      if (!t.editor(window)) {
        ADD_FAILURE() << "no editor opened";
      } else {
        input::Key(Qt::Key_A, Qt::ControlModifier);
        input::Type(t.text);
      }
    } else if (t.into == Typing::Into::Box) {
      QWidget* box = window->findChild<QWidget*>(t.control);
      if (!box) {
        ADD_FAILURE() << "no box " << t.control.toStdString();
      } else {
        BringIntoView(box);
        input::Click(box, QPoint(4, box->height() / 2));
        input::Key(Qt::Key_A, Qt::ControlModifier);
        input::Type(t.text);
      }
    } else {
      grid = window->findChild<grid::DataGrid*>(t.control);
      if (!grid) {
        ADD_FAILURE() << "no grid " << t.control.toStdString();
      } else {
        BringIntoView(grid);
        grid->setRow(t.row);
        grid->setCol(grid->columnIndex(t.column));
        grid->view()->setFocus();
        input::Type(t.text.left(1));
        if (!grid->cellEditor()) ADD_FAILURE() << "the cell opened no editor";
        else input::Type(t.text.mid(1));
      }
    }
  };
  const auto act = [&](QWidget* window) {
    EXPECT_TRUE(input::Ready(window));
    type(window);
    c.way->close(window);
    if (escapeInCell && grid && window->isVisible()) {
      keptOpen = true;
      takenBack =
          !grid->isEditing() && ValueText(grid->cellAt(t.row, grid->columnIndex(t.column))) == ValueText(before);
      // Typed again and the cell left, for the next cell (whose editor the grid may open: an
      // Escape there is the grid's again). Then Escape is the window's: it closes, what was typed
      // stored.
      input::Type(t.text);
      input::Key(Qt::Key_Tab);
      if (grid->isEditing()) c.way->close(window);
      if (window->isVisible() && !grid->isEditing()) c.way->close(window);
    }
    closed = !window->isVisible();
    CloseUnasked(window);
  };
  ASSERT_TRUE(ActWhenShown(w, act)) << "the window never showed";

  const QVariant after = stored();
  QStringList asked;
  for (const platform::DialogRecord& r : platform::Dialogs::history()) asked << r.text;
  if (escapeInCell) {
    EXPECT_TRUE(keptOpen) << "Escape in a cell closed the window";
    EXPECT_TRUE(takenBack) << "Escape in a cell takes back what was typed";
  }
  EXPECT_TRUE(closed) << "the window stayed open; asked: " << asked.join(" | ").toStdString();
  if (!w.question.isEmpty()) {
    EXPECT_TRUE(asked.contains(w.question)) << asked.join(" | ").toStdString();
  }
  EXPECT_EQ(ValueText(after), t.expected.isValid() ? ValueText(t.expected) : TypedText(t.text))
      << "asked: " << asked.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryStoringWindow, ClosingKeepsWhatWasTyped, ::testing::ValuesIn(Cases()), CaseName);

// The multi-line boxes of a window that take typing (a read-only viewer keeps Tab for its own use).
std::vector<QAbstractScrollArea*> TextBoxes(QWidget* window) {
  std::vector<QAbstractScrollArea*> boxes;
  for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
    const auto* plain = qobject_cast<QPlainTextEdit*>(area);
    const auto* rich = qobject_cast<QTextEdit*>(area);
    if ((plain && !plain->isReadOnly()) || (rich && !rich->isReadOnly())) boxes.push_back(area);
  }
  return boxes;
}

QString BoxText(QAbstractScrollArea* box) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
  return qobject_cast<QTextEdit*>(box)->toPlainText();
}

std::string Named(const QWidget* w) {
  if (!w) return "nothing";
  return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
      .toStdString();
}

// Each multi-line box of each window, clicked into and a word typed: Tab leaves it, as Tab leaves
// a one-line box, and puts no tab character into it; Shift+Tab comes back to it.
class TabLeavesTheTextBoxes : public StoringWindowTest, public ::testing::WithParamInterface<const StoringWindow*> {};

std::vector<const StoringWindow*> WindowsToTabThrough() {
  std::vector<const StoringWindow*> windows;
  for (const StoringWindow& w : Windows()) windows.push_back(&w);
  return windows;
}

TEST_P(TabLeavesTheTextBoxes, AndShiftTabComesBack) {
  const StoringWindow& w = *GetParam();
  w.rows(db_);
  if (w.before) w.before();
  const auto waitFor = [](const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); };
  const auto act = [&](QWidget* window) {
    EXPECT_TRUE(input::Ready(window));
    for (QAbstractScrollArea* box : TextBoxes(window)) {
      const std::string name = Named(box);
      BringIntoView(box);
      input::Click(box->viewport(), box->viewport()->rect().center());
      if (!waitFor([box] { return box->hasFocus(); })) {
        ADD_FAILURE() << name << " took no focus from the click; the focus is on "
                      << Named(QApplication::focusWidget());
        continue;
      }
      const QString typed = BoxText(box) + QStringLiteral("Reamed");
      input::Type(QStringLiteral("Reamed"));
      EXPECT_TRUE(waitFor([&] { return BoxText(box).size() == typed.size(); })) << name;
      input::Key(Qt::Key_Tab);
      // The Tab handled: the focus gone on, or a tab character typed.
      waitFor([&] { return !box->hasFocus() || BoxText(box).size() > typed.size(); });
      EXPECT_FALSE(BoxText(box).contains(QLatin1Char('\t'))) << name << " took a tab character";
      if (box->hasFocus()) {
        ADD_FAILURE() << "Tab stayed in " << name;
        continue;
      }
      EXPECT_TRUE(window->isAncestorOf(QApplication::focusWidget()))
          << "Tab left " << name << " for " << Named(QApplication::focusWidget()) << ", outside the window";
      input::Key(Qt::Key_Tab, Qt::ShiftModifier);
      EXPECT_TRUE(waitFor([box] { return box->hasFocus(); }))
          << "Shift+Tab went from " << name << "'s next control to " << Named(QApplication::focusWidget());
    }
    CloseUnasked(window);
  };
  ASSERT_TRUE(ActWhenShown(w, act)) << "the window never showed";
}

INSTANTIATE_TEST_SUITE_P(EveryStoringWindow, TabLeavesTheTextBoxes, ::testing::ValuesIn(WindowsToTabThrough()),
                         [](const ::testing::TestParamInfo<const StoringWindow*>& info) {
                           return TestName(info.param->name);
                         });

// The pump sheet closed (close box, Escape, the program's exit) while a box holds what its check
// refuses: it asks as other windows ask. Yes is OK, whose check says why and keeps the window
// open; No leaves it with the stored values kept.
class ClosingPastARefusal : public StoringWindowTest, public ::testing::WithParamInterface<const ClosingWay*> {};

std::vector<const ClosingWay*> Ways() {
  std::vector<const ClosingWay*> ways;
  for (const ClosingWay& way : input::ClosingWays()) ways.push_back(&way);
  return ways;
}

TEST_P(ClosingPastARefusal, ThePumpSheetIsLeftWithTheStoredValuesKept) {
  const ClosingWay& way = *GetParam();
  HydraulicsRows(db_);
  db::Exec(db_, QStringLiteral("UPDATE tblJOB SET LINER1 = 5.5, STROKE1 = 12"));
  platform::Dialogs::clearHistory();
  platform::Dialogs::script({QStringLiteral("Yes"), QStringLiteral("OK"), QStringLiteral("No")});
  bool acted = false, keptOpen = false, closed = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* window = ShownWindow(QStringLiteral("frmPumpInfo"));
    if (!window || acted) return;
    poll.stop();
    acted = true;
    EXPECT_TRUE(input::Ready(window));
    for (const char* box : {"STROKE1", "LINER1"}) {
      QWidget* w = window->findChild<QWidget*>(QString::fromLatin1(box));
      if (!w) {
        ADD_FAILURE() << "no box " << box;
        continue;
      }
      input::Click(w, QPoint(4, w->height() / 2));
      input::Key(Qt::Key_A, Qt::ControlModifier);
      input::Type(QString::fromLatin1(box) == QLatin1String("STROKE1") ? QStringLiteral("10") : QStringLiteral("6..5"));
    }
    way.close(window);
    keptOpen = window->isVisible();
    if (keptOpen) way.close(window);
    closed = !window->isVisible();
    if (!closed) {
      if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->QDialog::done(QDialog::Rejected);
      else window->hide();
    }
  });
  poll.start();
  openers::pumpInfo(nullptr);
  if (!acted) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return acted; }, 20000)) << "the window never showed";
  }
  QStringList said;
  for (const platform::DialogRecord& r : platform::Dialogs::history()) said << r.text;
  EXPECT_TRUE(keptOpen) << "Yes left the sheet with a refused value; said: " << said.join(" | ").toStdString();
  EXPECT_TRUE(closed) << "the sheet could not be left; said: " << said.join(" | ").toStdString();
  ASSERT_EQ(said.size(), 3) << said.join(" | ").toStdString();
  EXPECT_EQ(said[0], QStringLiteral("Save the changes to the pump information?"));
  EXPECT_TRUE(said[1].contains(QStringLiteral("Diameter"))) << said[1].toStdString();
  EXPECT_EQ(said[2], said[0]);
  // Nothing of what was typed is stored: the refused liner, nor the stroke typed beside it.
  EXPECT_DOUBLE_EQ(db::Scalar(db_, QStringLiteral("SELECT LINER1 FROM tblJOB")).toDouble(), 5.5);
  EXPECT_DOUBLE_EQ(db::Scalar(db_, QStringLiteral("SELECT STROKE1 FROM tblJOB")).toDouble(), 12);
}

INSTANTIATE_TEST_SUITE_P(EveryClosingWay, ClosingPastARefusal, ::testing::ValuesIn(Ways()),
                         [](const ::testing::TestParamInfo<const ClosingWay*>& info) {
                           return TestName(info.param->name);
                         });

}  // namespace
}  // namespace kelvane::test
