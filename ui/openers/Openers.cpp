/*
 * Defines the program's one copy of each opener that the header declares extern. They all start
 * empty, so a call before set() opens nothing and returns a default value: false, 0 or nothing at
 * all.
 */
#include "ui/openers/Openers.h"

namespace kelvane::openers {

Opener<bool(QWidget* start)> jobWindow;
Opener<void(QWidget* earlier)> startWindow;
Opener<void(QWidget* parent)> casingWindow;
Opener<void(QWidget* parent)> surfaceLocationWindow;
Opener<void(QWidget* parent, const QString& reportTime)> postWellWindow;
Opener<qint16(QWidget* parent)> surveyInterpolation;
Opener<void(QWidget* parent)> uploadWindow;
// An unset opener also returns 0, the value for a cancelled entry. A caller that must tell the two
// apart has to ask available() first.
Opener<qint16(QWidget* parent)> bhaNumber;
Opener<qint64(QWidget* parent, qint64 rowId)> addressPicker;
Opener<void(QWidget* owner)> lookupManager;
Opener<void(QWidget* startWindow)> masterAssetList;
Opener<void(QWidget* jobWindow, const QString& toolGroup)> addToInventory;
Opener<void(QWidget* jobWindow, const QString& jobId)> jobShippingTickets;
Opener<void(QWidget* parent, const LookupEditorRequest& request)> lookupEditor;
Opener<void(QWidget* parent)> logoWindow;
Opener<bool(QWidget* parent, const QString& jobId, int bha, bool loadUnits)> hydraulicsWindow;
Opener<void(QWidget* parent)> pumpInfo;
Opener<void(QWidget* parent)> motorData;
Opener<void(QWidget* parent)> rotarySteerableData;
Opener<void(QWidget* parent, const QString& jobId, int bha, int run)> mwdRunSheet;
Opener<void(QWidget* parent, data::DataSource* activity, const QString& fromTime, const QString& endTime,
            const QVariantMap& previous)>
    mudDataSheet;

}  // namespace kelvane::openers
