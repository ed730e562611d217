// The pictures of a preview, titled and with their drawings scaled.
#include "images/preview_pictures.h"

#include <cctype>
#include <utility>

#include "drawing/picture_box.h"
#include "images/drawing_file.h"
#include "model/interpreter.h"
#include "model/probe.h"

namespace portrait {

bool PreviewPictures(const std::array<std::string, kPictures>& printed,
                     const std::vector<std::string>& drawings,
                     const std::vector<ShapeOptions>& shapes,
                     std::vector<PreviewPicture>* pictures, Failure* failure) {
  std::vector<PreviewPicture> made;
  for (size_t k = 0; k < kPictures; ++k) {
    PreviewPicture picture;
    for (char c : std::string(DialectName(kDialects[k])))
      picture.title += static_cast<char>(std::toupper(c));
    picture.text = printed[k];
    if (!drawings.empty()) {
      Drawing drawing;
      std::string note;
      if (!LoadDrawing(drawings[k], shapes[k], &drawing, &note, failure))
        return false;
      // Where the forge put the drawing under the cells it made: the
      // printed text without the newline puts adds.
      picture.drawing = DrawingUnder(
          drawing, BoxOfPrinted(printed[k].substr(0, printed[k].size() - 1)));
    }
    made.push_back(std::move(picture));
  }
  for (PreviewPicture& picture : made)
    pictures->push_back(std::move(picture));
  return true;
}

}  // namespace portrait
