// A program text of plain characters for the unit tests of the fitter and
// the search, where the real program's tokens would only get in the way.
#ifndef PORTRAIT_FORGE_TESTDATA_STREAM_H_
#define PORTRAIT_FORGE_TESTDATA_STREAM_H_

#include <cstddef>
#include <string>

#include "model/stream.h"

namespace portrait {

/// A stream of `size` characters whose head is two one-character rows
/// ("a" and "b" "c"); every place allowed unless a test says otherwise.
inline Stream MakeStream(size_t size) {
  Stream s;
  s.chars = std::string(size, 'x');
  s.after.assign(size + 1, Place::kAllowed);
  s.continued.assign(size + 1, false);
  s.include_length = 1;
  s.define_word = 1;
  s.define_rest = 1;
  s.head = 3;
  return s;
}

}  // namespace portrait

#endif  // PORTRAIT_FORGE_TESTDATA_STREAM_H_
