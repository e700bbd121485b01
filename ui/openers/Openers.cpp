#include "ui/openers/Openers.h"

namespace kelvane::openers {

Opener<bool(QWidget* start)> jobWindow;
Opener<void(QWidget* earlier)> startWindow;
Opener<bool(QWidget* parent, const QString& jobId, int bha, bool loadUnits)> hydraulicsWindow;
Opener<void(QWidget* parent)> pumpInfo;
Opener<void(QWidget* parent)> motorData;
Opener<void(QWidget* parent)> rotarySteerableData;
Opener<void(QWidget* parent, const QString& jobId, int bha, int run)> mwdRunSheet;
Opener<void(QWidget* parent, data::DataSource* activity, const QString& fromTime, const QString& endTime,
            const QVariantMap& previous)>
    mudDataSheet;

}  // namespace kelvane::openers
