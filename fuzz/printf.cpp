// printf with untrusted formats and up to six arguments of the printable kinds (Int, Integer,
// Double, Float, Char, Word8, String). A format either renders or raises the system's own
// error; anything else (a crash, another exception) is a fault.
//
// Widths and precisions are read from the format and from integral arguments. A field of a
// few million characters is a legitimate, large result rather than a fault, so inputs that ask
// for one (a count between 2^21 and 2^62 after Int wrap-around) are skipped; larger counts,
// which must end in the error for a field too large, are kept.
#include "common.hpp"

#include "Orvik/Num/Integer.hpp"
#include "Text/Printf.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <cstring>
#include <string>
#include <vector>

namespace printf_cpp {

using namespace qz;
namespace P = qz::Text::Printf;
using Integer = qz::Orvik::Num::Integer::Integer;

// A count that would lay out a field of more than a few million characters, and fewer than a
// string can hold.
bool hugeButHoldable(Word magnitude) { return magnitude >= (Word(1) << 21) && magnitude <= (Word(1) << 62); }

// Digit runs as printf reads them: decimal, wrapping around past the range of Int.
bool asksHugeField(std::u32string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] < U'0' || s[i] > U'9') {
            ++i;
            continue;
        }
        Word v = 0;
        for (; i < s.size() && s[i] >= U'0' && s[i] <= U'9'; ++i) v = v * 10 + (s[i] - U'0');
        const Int x = static_cast<Int>(v);
        if (hugeButHoldable(x < 0 ? Word(0) - v : v)) return true;
    }
    return false;
}

struct Args {
    std::vector<Int> ints;
    std::vector<Integer> integers;
    std::vector<Double> doubles;
    std::vector<Float> floats;
    std::vector<Char> chars;
    std::vector<Word8> bytes;
    std::vector<std::string> strings;
    std::vector<std::string_view> views;
    std::vector<P::UPrintf> us;
    Args() {
        // Room for every argument up front: each UPrintf points at its value.
        ints.reserve(6), integers.reserve(6), doubles.reserve(6), floats.reserve(6);
        chars.reserve(6), bytes.reserve(6), strings.reserve(6), views.reserve(6);
    }
};

template <class T>
T take(qz_fuzz::Input& in) {
    T x{};
    unsigned char raw[sizeof(T)] = {};
    for (unsigned char& c : raw) c = in.byte();
    std::memcpy(&x, raw, sizeof(T));
    return x;
}

// The argument's rendering under "%d", which is how a star reads it; nothing for the kinds a
// star refuses.
std::u32string starText(const P::UPrintf& u) {
    try {
        P::FieldFormat f;
        f.fmtChar = U'd';
        String s;
        u.format(u.arg, f, s);
        return s;
    } catch (const SomeException&) {
        return {};
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    Args a;
    const unsigned count = in.byte() % 7;
    for (unsigned k = 0; k < count; ++k) {
        switch (in.byte() % 7) {
        case 0: a.us.push_back(P::detail::uprintfOf(a.ints.emplace_back(take<Int>(in)))); break;
        case 1: {
            // Up to 38 digits, either sign.
            const unsigned len = 1 + in.byte() % 38;
            std::string digits = in.byte() & 1 ? "-" : "";
            for (unsigned j = 0; j < len; ++j) digits.push_back(static_cast<char>('0' + in.byte() % 10));
            a.us.push_back(P::detail::uprintfOf(a.integers.emplace_back(*Orvik::Num::Integer::fromString(digits))));
            break;
        }
        case 2: a.us.push_back(P::detail::uprintfOf(a.doubles.emplace_back(take<Double>(in)))); break;
        case 3: a.us.push_back(P::detail::uprintfOf(a.floats.emplace_back(take<Float>(in)))); break;
        case 4: a.us.push_back(P::detail::uprintfOf(a.chars.emplace_back(take<std::uint32_t>(in) % 0x110000))); break;
        case 5: a.us.push_back(P::detail::uprintfOf(a.bytes.emplace_back(in.byte()))); break;
        default: {
            std::string s;
            for (unsigned len = in.byte() % 16; len > 0; --len) s.push_back(static_cast<char>(in.byte()));
            a.us.push_back(P::detail::uprintfOf(a.views.emplace_back(a.strings.emplace_back(std::move(s)))));
        }
        }
    }
    const String fmt = fromUtf8(in.rest());
    if (asksHugeField(fmt)) return 0;
    for (const P::UPrintf& u : a.us)
        if (asksHugeField(starText(u))) return 0;
    try {
        const String out = P::uprintf(fmt, a.us);
        (void)toUtf8(out);
    } catch (const ErrorCall&) {
    }
    return 0;
}

} // namespace printf_cpp
