// Turning byte offsets of a text into the row and column a reader sees.
#ifndef PORTRAIT_FORGE_LOCATION_H_
#define PORTRAIT_FORGE_LOCATION_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace portrait {

/// The starts of the lines of one text, for finding rows fast.
class LineMap {
 public:
  explicit LineMap(std::string_view text);

  /// Row of `offset`, from 1.
  size_t Row(size_t offset) const;
  /// Column of `offset` within its row, from 1, counted in bytes.
  size_t Column(size_t offset) const;
  /// "ROW:COL" of `offset`.
  std::string At(size_t offset) const;

 private:
  std::vector<size_t> starts_;  // offset of each line's first byte
};

/// "NAME:ROW:COL: ", the head of a message about a place in a named file;
/// row and column count from 1.
std::string WhereIn(std::string_view name, size_t row, size_t col);

/// "ROW:COL: " of `offset` in `text`, for one-off messages.
std::string Where(std::string_view text, size_t offset);

}  // namespace portrait

#endif  // PORTRAIT_FORGE_LOCATION_H_
