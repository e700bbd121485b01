#include "utilities/thumbnail/Thumbnail.h"

namespace kelvane::thumbnail {

std::unique_ptr<Form10> CreateThumbnailWindow() {
  auto window = std::make_unique<Form10>(nullptr);
  // The program's only window: not modal to anything.
  window->setModal(false);
  return window;
}

}  // namespace kelvane::thumbnail
