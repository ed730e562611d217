/*
 * Reports failure through err on every call and leaves image and geometry untouched.
 */
#include "preview.h"

namespace portrait {

bool RenderPreview(const std::vector<PreviewPicture>&, const PreviewStyle&,
                   Image*, PreviewGeometry*, std::string* err) {
  *err = "previews are not rendered yet";
  return false;
}

}  // namespace portrait
