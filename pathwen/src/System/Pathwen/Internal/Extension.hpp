#pragma once
// Extension text shared by the POSIX and Windows rules, over the unit type of the path.
#include <optional>
#include <string>
#include <string_view>

namespace qz::System::Pathwen::Internal {

// e with a leading dot, added when missing.
template <class U>
std::basic_string<U> dotted(std::basic_string_view<U> e) {
    std::basic_string<U> r;
    if (e.empty() || e.front() != U('.')) r.push_back(U('.'));
    r.append(e);
    return r;
}

// p without the extension e (dotted), when p ends with it; p itself for an empty e.
template <class U>
std::optional<std::basic_string<U>> stripDotted(std::basic_string_view<U> e, std::basic_string_view<U> p) {
    if (e.empty()) return std::basic_string<U>(p);
    std::basic_string<U> d = dotted(e);
    if (!p.ends_with(std::basic_string_view<U>(d))) return std::nullopt;
    return std::basic_string<U>(p.substr(0, p.size() - d.size()));
}

} // namespace qz::System::Pathwen::Internal
