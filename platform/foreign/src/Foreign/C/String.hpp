#pragma once
// C strings: zero-terminated (CString) or with a length (CStringLen), in the foreign encoding
// (UTF-8 here), one byte per character (CAString: characters above U+00FF, which one byte
// cannot hold, become '?' rather than their low byte) or wide (CWString: one wchar_t, 32 bits,
// per character). new* copies are freed with Marshal::free; with* copies live for the call.
#include "qz/RunAction.hpp"
#include "qz/Types.hpp"

#include <cstddef>
#include <string>
#include <utility>

namespace qz::Foreign::C::String {

using CString = char*;
using CWString = wchar_t*;
using CStringLen = std::pair<char*, Int>;
using CWStringLen = std::pair<wchar_t*, Int>;

std::u32string peekCString(const char* p);
std::u32string peekCStringLen(const char* p, Int n);
std::u32string peekCAString(const char* p);
std::u32string peekCAStringLen(const char* p, Int n);
std::u32string peekCWString(const wchar_t* p);
std::u32string peekCWStringLen(const wchar_t* p, Int n);

// The bytes each convention stores for s (without the terminator).
std::string encodeForeign(std::u32string_view s);
std::string encodeOneByte(std::u32string_view s);
std::wstring encodeWide(std::u32string_view s);

char* newCString(std::u32string_view s);
CStringLen newCStringLen(std::u32string_view s);
char* newCAString(std::u32string_view s);
CStringLen newCAStringLen(std::u32string_view s);
wchar_t* newCWString(std::u32string_view s);
CWStringLen newCWStringLen(std::u32string_view s);

// The copies live for the call only, so an action f gives is run before they go.
template <class F>
decltype(auto) withCString(std::u32string_view s, F&& f) {
    std::string b = encodeForeign(s);
    return qz::callAndRun(std::forward<F>(f), b.data());
}
template <class F>
decltype(auto) withCStringLen(std::u32string_view s, F&& f) {
    std::string b = encodeForeign(s);
    return qz::callAndRun(std::forward<F>(f), CStringLen(b.data(), Int(b.size())));
}
template <class F>
decltype(auto) withCAString(std::u32string_view s, F&& f) {
    std::string b = encodeOneByte(s);
    return qz::callAndRun(std::forward<F>(f), b.data());
}
template <class F>
decltype(auto) withCAStringLen(std::u32string_view s, F&& f) {
    std::string b = encodeOneByte(s);
    return qz::callAndRun(std::forward<F>(f), CStringLen(b.data(), Int(b.size())));
}
template <class F>
decltype(auto) withCWString(std::u32string_view s, F&& f) {
    std::wstring b = encodeWide(s);
    return qz::callAndRun(std::forward<F>(f), b.data());
}
template <class F>
decltype(auto) withCWStringLen(std::u32string_view s, F&& f) {
    std::wstring b = encodeWide(s);
    return qz::callAndRun(std::forward<F>(f), CWStringLen(b.data(), Int(b.size())));
}

} // namespace qz::Foreign::C::String
