#pragma once
// Small builders and checks shared by the text core tests.
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace textcore {

using qz::Int;
using qz::Word8;
namespace A = qz::Data::Text::Array;
using qz::Data::Text::Internal::Text;

inline std::vector<Word8> bytes(std::initializer_list<int> bs) {
    std::vector<Word8> v;
    for (int b : bs) v.push_back(static_cast<Word8>(b));
    return v;
}

inline std::vector<Word8> bytesOf(std::string_view s) { return std::vector<Word8>(s.begin(), s.end()); }

// A frozen array holding exactly these bytes.
inline A::ByteArray arrayOf(const std::vector<Word8>& v) {
    A::MutableByteArray m = A::new_(static_cast<Int>(v.size()));
    if (!v.empty()) std::memcpy(m.data(), v.data(), v.size());
    return A::unsafeFreeze(std::move(m));
}

// A text over exactly these bytes (not checked), placed between `pad` filler bytes on each
// side of its array so that reading outside the slice would show.
inline Text sliceOf(const std::vector<Word8>& v, Int pad = 0, Word8 filler = 0xFF) {
    std::vector<Word8> all(v.size() + 2 * static_cast<std::size_t>(pad), filler);
    for (std::size_t i = 0; i < v.size(); ++i) all[static_cast<std::size_t>(pad) + i] = v[i];
    return Text(arrayOf(all), pad, static_cast<Int>(v.size()));
}

inline std::vector<Word8> bytesOf(const Text& t) { return std::vector<Word8>(t.bytes(), t.bytes() + t.length); }

inline std::string utf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

inline Text tx(std::string_view s) { return Text(s); }
// The same slice of the same array.
inline bool same(const Text& a, const Text& b) {
    return a.array.sameArray(b.array) && a.offset == b.offset && a.length == b.length;
}
// The one shared empty text.
inline bool isShared(const Text& x) {
    return x.array.sameArray(qz::Data::Text::Internal::empty().array) && x.offset == 0 && x.length == 0;
}
// s at offset 3 of a larger array.
inline Text padded(std::string_view s) { return sliceOf(bytesOf(s), 3, 'x'); }

inline std::vector<std::string> frames(const qz::CallStack& cs) {
    std::vector<std::string> out;
    for (auto& [f, loc] : cs.getCallStack()) out.push_back(f);
    return out;
}
// The ErrorCall f raises.
template <class F>
qz::ErrorCall caught(F&& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        return e;
    }
    ADD_FAILURE() << "no ErrorCall";
    return qz::ErrorCall("");
}
// The message and frames of the ErrorCall f raises.
struct Raised {
    std::string message;
    std::vector<std::string> frames; // innermost first
};
using Frames = std::vector<std::string>;

template <class F>
Raised raised(F&& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        Raised r{e.message(), {}};
        for (const auto& fr : e.callStack().getCallStack()) r.frames.push_back(fr.first);
        return r;
    }
    ADD_FAILURE() << "no error raised";
    return {};
}

} // namespace textcore
