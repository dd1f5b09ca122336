#pragma once
// The runtime's pattern-match failure: a partial function met a value none of its equations
// match. Raised from a location text "file:span|what" (what the compiler records at the
// match), and shown as "file:span: Non-exhaustive patterns in what" plus a line end.
#include "qz/Exception.hpp"

#include <string>
#include <string_view>

namespace qz {

class PatternMatchFail : public SomeException {
public:
    explicit PatternMatchFail(std::string text) : SomeException(std::move(text)) {}
};

// The text of the failure at a location text: the part before "|" is the location, the part
// after it names the function or the pattern.
std::string patternMatchFailText(std::string_view location);
[[noreturn]] void patError(std::string_view location);

} // namespace qz
