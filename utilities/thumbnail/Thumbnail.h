#pragma once
// The thumbnail program: the logo selector on its own. It browses a folder of pictures as
// thumbnails, shows one scaled or unscaled and opens a bitmap in the picture editor; it
// chooses no logo, so "&OK" only closes it.

#include <memory>

#include "ui/report/LogoSelectorWindow.h"

namespace kelvane::thumbnail {

// The selector window as the program shows it, without a logo window to write into.
std::unique_ptr<LogoSelectorWindow> CreateThumbnailWindow();

}  // namespace kelvane::thumbnail
