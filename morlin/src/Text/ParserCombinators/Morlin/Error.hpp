#pragma once
// The older interface's error module: the current one, and message comparison by kind.
#include "Text/Morlin/Error.hpp"

namespace qz::Text::ParserCombinators::Morlin::Error {

using namespace qz::Text::Morlin::Error; // the whole current module, as the older one re-exports it

inline Ordering messageCompare(const Message& a, const Message& b) noexcept {
    return a < b ? Ordering::LT : b < a ? Ordering::GT : Ordering::EQ;
}
inline bool messageEq(const Message& a, const Message& b) noexcept { return a == b; }

} // namespace qz::Text::ParserCombinators::Morlin::Error
