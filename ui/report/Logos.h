#pragma once
// The two logos of the system: the directional company's (one per installation, the settings
// key Logoname of section Torvish) and the oil company's (one per job, tblJOB.Unusedstr1,
// LogoPath while the job is open). A logo is loaded into an image control fitted into the
// control's box with its aspect ratio kept and centred in that box.

#include <QRectF>
#include <QSizeF>
#include <QString>

class QLabel;

namespace kelvane::reports {
class Image;
}

namespace kelvane {

// The box a picture of natural size `picture` takes when fitted into `box`: the box's size
// taken to whole numbers, the picture's aspect ratio kept, centred in the box.
QRectF FitLogo(const QRectF& box, const QSizeF& picture);

// The directional company logo of the settings file (empty when none is set).
QString DirectionalLogoPath();

// Loads the picture at `path` into a window's image, fitted into the box the image has now.
// Nothing changes when the file does not exist or is not a picture. True when loaded.
bool LoadLogo(QLabel* image, const QString& path);
// The logo selector's and the logo window's name for the same fitting.
inline bool PlaceLogo(QLabel* image, const QString& path) { return LoadLogo(image, path); }

// Loads a picture into a report's image control, fitted into its box (twips).
bool LoadLogo(reports::Image& image, const QString& path);
// The directional company logo (Logoname) into a report's image control.
bool LoadReportLogo(reports::Image& image);
// The current job's oil company logo (LogoPath) into a report's image control.
bool LoadOilCompanyLogo(reports::Image& image);

// The program the system opens a file with, found by its type; empty when there is none.
QString Getassociatedexectable(const QString& extension, const QString& fileName);

}  // namespace kelvane
