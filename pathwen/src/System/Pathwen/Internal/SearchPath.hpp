#pragma once
#include <string>

namespace qz::System::Pathwen::Internal {

// The value of "PATH", each byte standing for the character of the same code; a missing
// variable raises the does-not-exist error of the environment lookup.
std::u32string pathVariable();

} // namespace qz::System::Pathwen::Internal
