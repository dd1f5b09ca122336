// Zippy's record reader on untrusted text, over a list of integers and a list of strings, at
// every context precedence: every parse leaves a rest that is a suffix of the input; a value
// read shows as text that reads back to the same value; the parse agrees with reading the
// wrapped list by itself between "Zippy {getZippy =" and "}"; above precedence 11 nothing is
// read without parentheses.
#include "common.hpp"

#include "Data/Zip.hpp"
#include "qz/Utf8.hpp"

#include <string>
#include <vector>

namespace zippy_cpp {

using namespace qz;
using qz::Data::Zip::Zippy;

using qz_fuzz::isSuffix;

template <class A>
void check(std::u32string_view s, Int prec, const char* name) {
    using Z = Zippy<ListF, A>;
    const ReadS<Z> rs = ReadInstance<Z>::readsPrec(prec, s);
    for (const auto& [x, rest] : rs) {
        qz_fuzz::require(isSuffix(rest, s),
                         std::string(name) + ": the rest is not a suffix of the input");
        const String shown = show(x);
        const std::optional<Z> back = readMaybe<Z>(shown);
        qz_fuzz::require(back && *back == x,
                         std::string(name) + ": " + toUtf8(shown) + " does not read back");
        if (prec > 11)
            qz_fuzz::require(skipSpaces(s).starts_with(U"("),
                             std::string(name) + ": read above precedence 11 without parentheses");
    }
    // Wrapped in the record form, a list reads exactly as it reads alone.
    const String wrapped = U"Zippy {getZippy = " + String(s) + U"}";
    const auto alone = readMaybe<std::vector<A>>(s);
    const auto inside = readMaybe<Z>(wrapped);
    qz_fuzz::require(alone.has_value() == inside.has_value(),
                     std::string(name) + ": the record form reads differently");
    if (alone)
        qz_fuzz::require(inside->getZippy == *alone,
                         std::string(name) + ": the record form reads another list");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const std::uint8_t sel = in.byte();
    const String s = fromUtf8(in.rest());
    const Int prec = (sel >> 1) % 13;
    if (sel % 2 == 0)
        check<Int>(s, prec, "Zippy Int");
    else
        check<String>(s, prec, "Zippy String");
    return 0;
}

} // namespace zippy_cpp
