#pragma once
// Shared by trevik's tests: errors as text.
#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <string>

namespace trevik_fixtures {

using qz_test::errorOf;

} // namespace trevik_fixtures
