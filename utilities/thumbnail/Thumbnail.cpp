#include "utilities/thumbnail/Thumbnail.h"

namespace kelvane::thumbnail {

std::unique_ptr<LogoSelectorWindow> CreateThumbnailWindow() {
  auto window = std::make_unique<LogoSelectorWindow>(nullptr);
  // The program's only window: not modal to anything.
  window->setModal(false);
  return window;
}

}  // namespace kelvane::thumbnail
