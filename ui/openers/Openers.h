#pragma once
// The windows one subsystem opens in another. The subsystem that owns a window sets its
// opener in its RegisterOpeners(); the program's wiring (apps/daily/Wiring.h) calls those
// once at start-up, and the GUI test fixtures call the same wiring. So a caller needs
// neither the window's header nor its library. An opener nobody set does nothing and
// returns an empty result; `available()` lets a caller say so instead.

#include <QString>
#include <QVariantMap>
#include <functional>
#include <utility>

class QWidget;

namespace kelvane::data {
class DataSource;
}

namespace kelvane::openers {

template <class Signature>
class Opener;

template <class Result, class... Args>
class Opener<Result(Args...)> {
 public:
  void set(std::function<Result(Args...)> open) { open_ = std::move(open); }
  bool available() const { return static_cast<bool>(open_); }
  Result operator()(Args... args) const {
    if (!open_) return Result();
    return open_(std::forward<Args>(args)...);
  }

 private:
  std::function<Result(Args...)> open_;
};

// ---- jobs ↔ editor --------------------------------------------------------------------
// Loads the job window for the session's current job and shows it; false when its load
// failed. `start` (the start window, or null) is shown again when the job window closes.
extern Opener<bool(QWidget* start)> jobWindow;
// Loads the start window again and shows it: `earlier` when it still exists, else a new one.
extern Opener<void(QWidget* earlier)> startWindow;

// ---- jobs -------------------------------------------------------------------------------
// The casing window of the current job, modal.
extern Opener<void(QWidget* parent)> casingWindow;
// The surface location window of the current job, shown beside `parent` without waiting.
extern Opener<void(QWidget* parent)> surfaceLocationWindow;
// The post-well window of the current job, modal; `reportTime` is the job's report time.
extern Opener<void(QWidget* parent, const QString& reportTime)> postWellWindow;
// The survey interpolation window, modal; 1 when the user chose the whole job.
extern Opener<qint16(QWidget* parent)> surveyInterpolation;
// The window that sends the current job, modal.
extern Opener<void(QWidget* parent)> uploadWindow;
// Asks for a BHA number, modal; 0 when the user cancelled.
extern Opener<qint16(QWidget* parent)> bhaNumber;

// ---- assets -----------------------------------------------------------------------------
// The address book, modal, to pick an address for the job row `rowId`; the chosen row's id.
extern Opener<qint64(QWidget* parent, qint64 rowId)> addressPicker;
// The lookup manager, modal over `owner`.
extern Opener<void(QWidget* owner)> lookupManager;
// The master asset list, opened from the start window.
extern Opener<void(QWidget* startWindow)> masterAssetList;
// The rig inventory, to add a tool of `toolGroup` to the job's inventory from the job window.
extern Opener<void(QWidget* jobWindow, const QString& toolGroup)> addToInventory;
// The shipping tickets of a job, from the job window.
extern Opener<void(QWidget* jobWindow, const QString& jobId)> jobShippingTickets;
// A lookup-table editor, modal: which table, and for whom.
struct LookupEditorRequest {
  enum class Table { Generic, Manufacturers, Connections, DrillPipe, HWDP };
  // The window the editor hands back to as it closes, when it must.
  enum class Caller { Other, JobWindow, StartWindow };
  Table table = Table::Generic;
  QWidget* caller = nullptr;
  Caller callerKind = Caller::Other;
  QString group;                           // the tool group of a manufacturers or connections editor
  QString formCaption, gridCaption, sql;   // the generic editor's
  int widthTwips = 0, gridWidthTwips = 0;  // 0: the editor's own size
  bool centreOnScreen = false;
};
extern Opener<void(QWidget* parent, const LookupEditorRequest& request)> lookupEditor;

// ---- reports ----------------------------------------------------------------------------
// The logo window, modal.
extern Opener<void(QWidget* parent)> logoWindow;

// ---- hydraulics ------------------------------------------------------------------------
// The hydraulics window, modal, for a job's BHA (the job's units loaded when `loadUnits` is
// set); false when it was not shown.
extern Opener<bool(QWidget* parent, const QString& jobId, int bha, bool loadUnits)> hydraulicsWindow;
// The job's pump data, the motor data and the rotary steerable data dialogs, modal.
extern Opener<void(QWidget* parent)> pumpInfo;
extern Opener<void(QWidget* parent)> motorData;
extern Opener<void(QWidget* parent)> rotarySteerableData;
// The MWD run sheet of a job's BHA and run, modal.
extern Opener<void(QWidget* parent, const QString& jobId, int bha, int run)> mwdRunSheet;
// The mud check sheet on the activity row that starts at `fromTime`, modal; `previous` holds
// the row before.
extern Opener<void(QWidget* parent, data::DataSource* activity, const QString& fromTime, const QString& endTime,
                   const QVariantMap& previous)>
    mudDataSheet;

}  // namespace kelvane::openers
