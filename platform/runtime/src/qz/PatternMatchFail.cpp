/*
 * Splits a location text at its first bar to word the failure that patError throws.
 */
#include "qz/PatternMatchFail.hpp"

namespace qz {

std::string patternMatchFailText(std::string_view location) {
    const std::size_t bar = location.find('|');
    // Without a bar, npos as the length keeps the whole text.
    std::string out(location.substr(0, bar));
    out += ": Non-exhaustive patterns in";
    if (bar != std::string_view::npos) {
        out += ' ';
        out += location.substr(bar + 1);
    }
    out += '\n';
    return out;
}

void patError(std::string_view location) { throw PatternMatchFail(patternMatchFailText(location)); }

} // namespace qz
