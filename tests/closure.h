// The closure of a source with gcc and with clang, as a test expects it:
// each printed text, built again, prints itself. Header-only, since it
// reads the compilers' paths each test program is built with.
#ifndef PORTRAIT_TESTS_CLOSURE_H_
#define PORTRAIT_TESTS_CLOSURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "check/compile.h"

namespace portrait_tests {

/// Expects the closure of `text` to hold with gcc and g++, and with clang
/// and clang++; a compiler not installed is a failure.
inline void ExpectClosureWithGccAndClang(const std::string& text) {
  for (const portrait::Compilers& compilers :
       {portrait::Compilers{GCC_PATH, GXX_PATH},
        portrait::Compilers{CLANG_PATH, CLANGXX_PATH}}) {
    if (!std::filesystem::exists(compilers.cc) ||
        !std::filesystem::exists(compilers.cxx)) {
      ADD_FAILURE() << compilers.cc << " or " << compilers.cxx
                    << " is not installed";
      continue;
    }
    portrait::Failure failure;
    EXPECT_TRUE(portrait::CompileClosure(text, compilers, &failure))
        << compilers.cc << ": " << failure.message;
  }
}

}  // namespace portrait_tests

#endif  // PORTRAIT_TESTS_CLOSURE_H_
