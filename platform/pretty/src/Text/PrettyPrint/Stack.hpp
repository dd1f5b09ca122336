#pragma once
// The document library's deep recursions run under the runtime's stack guard (qz/Stack.hpp);
// this name for it stays for the printer and its users.
#include "qz/Stack.hpp"

namespace qz::Text::PrettyPrint {
namespace Stack = qz::Stack;
} // namespace qz::Text::PrettyPrint
