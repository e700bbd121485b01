#pragma once
// The editors of the lookup and catalogue tables: one dialog that edits the rows of a
// record source in a grid, configured as the generic editor `Form18` (its opener sets
// FormCaption, GridCaption and SQLStatement) or as one of the fixed editors: `Form13`
// (the manufacturers of one tool group), `Form14` (connections), `Form20` (drill-pipe
// catalogue) and `Form21` (heavy-weight drill-pipe catalogue).
//
// Every edit goes straight to the job database through the grid. Closing the window saves
// the pending row; when that save fails the user is told why and the window stays open,
// so that nothing typed is lost. Then the caller is enabled again by the rule of its
// editor, and the pipe catalogues recompute their columns in the job's units.

#include <QDialog>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "core/data/DataSource.h"
#include "core/schema/Metrics.h"
#include "ui/grid/DataGrid.h"

namespace kelvane::assets {

enum class EditorKind {
  Generic,        // Form18
  Manufacturers,  // Form13
  Connections,    // Form14
  DrillPipe,      // Form20
  HWDP,           // Form21
};

// The window that opened an editor, by what it is in the system.
enum class CallerKind {
  JobWindow,     // Form1
  StartWindow,   // Form6
  AssetList,     // Form12
  RigInventory,  // Form15
  Other,
};

// What an editor does for its caller when it closes.
enum class ReturnAction { Nothing, EnableCaller, EnableJobWindow };
ReturnAction ActionOnClose(EditorKind editor, CallerKind caller);

// The system's name of a window kind ("Form1" ...), which the windows carry as objectName.
QString WindowName(CallerKind caller);

class TableEditor : public QDialog {
  Q_OBJECT

 public:
  explicit TableEditor(EditorKind kind, QWidget* parent = nullptr);
  ~TableEditor() override;

  EditorKind kind() const { return kind_; }

  // The generic editor's properties (the others set their own when they load).
  QString FormCaption() const { return formCaption_; }
  void setFormCaption(const QString& caption) { formCaption_ = caption; }
  QString GridCaption() const { return gridCaption_; }
  void setGridCaption(const QString& caption) { gridCaption_ = caption; }
  QString SQLStatement() const { return sql_; }
  void setSQLStatement(const QString& sql) { sql_ = sql; }

  // The window that opened the editor (passed as itself, not by name) and what it is.
  void setLookupCaller(QWidget* caller, CallerKind kind);
  QWidget* lookupCaller() const { return caller_.data(); }
  CallerKind lookupCallerKind() const { return callerKind_; }

  // The tool group of the manufacturers editor, and the connections editor's title; set
  // before the load.
  void setLookupGroup(const QString& group);
  QString lookupGroup() const { return group_; }

  // Sizes some openers give (the casing sizes: a 10000-twip window with a 9500-twip grid).
  void setWidthTwips(int twips);
  void setGridWidthTwips(int twips);

  // The load of the window as its openers load it: translated captions, the job database,
  // centred on the screen, and for the fixed editors their rows.
  void load();

  // Loads the rows of the record source into the grid (the generic editor does it each time
  // it is shown). False, with the database's message shown, when the source cannot be read.
  bool query();

  grid::DataGrid* grid() const { return grid_; }
  data::DataSource* dataSource() const { return source_.get(); }

  // Runs after the pending row was saved on close (Form20 and Form21: the catalogue's
  // columns in the job's units). Replaceable for tests.
  void setAfterSave(std::function<void(const QSqlDatabase&)> afterSave) { afterSave_ = std::move(afterSave); }

  // Saves the pending row; false (with the reason told to the user) when it cannot be saved.
  bool savePendingRow();

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyGridCaption();
  void setUpColumns();
  bool finish();
  void returnToCaller();

  EditorKind kind_;
  QString formCaption_, gridCaption_, sql_;
  QVariantList params_;
  QString group_;
  QPointer<QWidget> caller_;
  CallerKind callerKind_ = CallerKind::Other;
  std::unique_ptr<data::DataSource> source_;
  grid::DataGrid* grid_ = nullptr;
  std::function<void(const QSqlDatabase&)> afterSave_;
  int gridWidthTwips_ = 0;
  bool textured_ = false;
  bool closing_ = false;
  QString saveError_;
};

// The fixed editors and the generic one, loaded as their openers load them. The manufacturers
// and connections editors take the tool group their opener hands over; the generic one waits
// for its three properties.
std::unique_ptr<TableEditor> CreateLookupEditor(QWidget* parent = nullptr);
std::unique_ptr<TableEditor> CreateManufacturersEditor(QWidget* parent = nullptr, const QString& group = QString());
std::unique_ptr<TableEditor> CreateConnectionsEditor(QWidget* parent = nullptr, const QString& group = QString());
std::unique_ptr<TableEditor> CreateDrillPipeEditor(QWidget* parent = nullptr);
std::unique_ptr<TableEditor> CreateHwdpEditor(QWidget* parent = nullptr);

// Shows an editor as every opener does: the caller disabled
// (the start window stays enabled), the editor modal over it. The editor enables the caller
// again as it closes.
int ShowLookupEditor(TableEditor& editor);

}  // namespace kelvane::assets
