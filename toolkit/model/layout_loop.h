// The text of main whose builds the model predicts: compaction, probe,
// layout loop, one puts. Any other main may print something else.
#ifndef PORTRAIT_MODEL_LAYOUT_LOOP_H_
#define PORTRAIT_MODEL_LAYOUT_LOOP_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "model/location.h"
#include "model/source.h"

namespace portrait {

/// The text of main the model is the model of, its probe values aside.
extern const std::string_view kLayoutLoop;

/// Compares `main_text` with kLayoutLoop token by token; white space and
/// the three probe values may differ. Returns false, with the offset in
/// `main_text` of the first token that differs (its end, when `main_text`
/// stops short) and what was found there, when they are not the same.
[[nodiscard]] bool MatchesLayoutLoop(std::string_view main_text, size_t* at,
                                     std::string* what);

/// The same for the text of main of `source`, with the first token that
/// differs placed at its offset in the text `source` was read from.
[[nodiscard]] bool MainIsTheLayoutLoop(const Source& source, Failure* failure);

}  // namespace portrait

#endif  // PORTRAIT_MODEL_LAYOUT_LOOP_H_
