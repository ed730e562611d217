#include "checker.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {
TEST(Checker, Placeholder) {}
}  // namespace
}  // namespace portrait
