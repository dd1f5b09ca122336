#pragma once
// Test tables are written as plain ASCII strings and run through each unit type.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pathwen_test {

template <class U>
std::basic_string<U> P(std::string_view s) {
    std::basic_string<U> r;
    for (char c : s) r.push_back(static_cast<U>(static_cast<unsigned char>(c)));
    return r;
}
// Results go back to plain strings so that failures print; every unit in these tables is below 0x100.
template <class U>
std::string S(const std::basic_string<U>& u) {
    std::string r;
    for (U c : u) r.push_back(static_cast<char>(c));
    return r;
}
template <class U>
std::vector<std::string> S(const std::vector<std::basic_string<U>>& v) {
    std::vector<std::string> r;
    for (auto& x : v) r.push_back(S(x));
    return r;
}
template <class U>
std::string S(const std::optional<std::basic_string<U>>& o) {
    return o ? "just " + S(*o) : "absent";
}

// joinPath of every three-element list over elems is the right fold of combine.
template <class R, class U, std::size_t N>
void expectJoinPathFoldsCombine(const char* const (&elems)[N]) {
    for (const char* x : elems)
        for (const char* y : elems)
            for (const char* z : elems) {
                std::vector<std::basic_string<U>> v{P<U>(x), P<U>(y), P<U>(z)};
                auto fold = R::combine(v[0], R::combine(v[1], R::combine(v[2], std::basic_string<U>())));
                EXPECT_EQ(S(R::joinPath(v)), S(fold)) << x << " " << y << " " << z;
            }
}

} // namespace pathwen_test
