// The number readers of strict and lazy text on untrusted text, at a dozen types. A rest is a
// suffix of the input (for a lazy text: slices of the input's own array, one after another up
// to its end); the lazy readers end exactly as the strict ones do (value, rest, message or
// exception) however the text is cut into chunks and whether it is shared or handed over;
// `decimal` and `hex` at Integer read what GMP reads from the same digits; and where a reading
// at double precision has one right answer (an integer without exponent, or `rational` of a
// number with a fraction and a small exponent) it is the double the C library reads.
#include "common.hpp"

#include "Data/Text/Lazy/Read.hpp"
#include "Data/Text/Read.hpp"
#include "Lomen/Real.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <gmp.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace textread_cpp {

using namespace qz;
namespace SR = qz::Data::Text::Read;
namespace LR = qz::Data::Text::Lazy::Read;
namespace L = qz::Data::Text::Internal::Lazy;
namespace I = qz::Orvik::Num::Integer;
using Strict = qz::Data::Text::Internal::Text;
using LText = L::Text;
using Integer = I::Integer;
using Rational = qz::Lomen::Real::Rational;

// How a reading ended: the message of a Left or of an exception, or the value (as text that
// tells values apart) and how many bytes of the input it took.
struct Outcome {
    std::string failure;
    std::string value;
    Int taken = -1;
    bool operator==(const Outcome&) const = default;
};

std::string key(const Integer& v) { return I::toString(v); }
std::string key(const Rational& v) { return I::toString(v.numerator()) + "%" + I::toString(v.denominator()); }
template <class T>
std::string key(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(v)) return "NaN";
        if constexpr (sizeof(T) == 8) return std::to_string(std::bit_cast<Word64>(v));
        else return std::to_string(std::bit_cast<Word32>(v));
    } else {
        return std::to_string(v);
    }
}

// The bytes a strict rest leaves of t: it must be empty or end where t ends, in t's array.
Int takenStrict(const Strict& t, const Strict& rest, const char* name) {
    if (rest.length == 0) return t.length;
    qz_fuzz::require(rest.array.data() == t.array.data() && rest.offset + rest.length == t.offset + t.length && rest.offset > t.offset,
                     std::string(name) + ": the strict rest is not a suffix of the input");
    return rest.offset - t.offset;
}

// The same for a lazy rest over chunks sliced from t: each chunk is the next piece of t's array.
Int takenLazy(const Strict& t, const LText& rest, const char* name) {
    if (rest.isEmpty()) return t.length;
    const Int from = rest.chunk().offset - t.offset;
    Int at = rest.chunk().offset;
    for (const LText* c = &rest; !c->isEmpty(); c = &c->rest()) {
        const Strict& k = c->chunk();
        qz_fuzz::require(k.length > 0 && k.array.data() == t.array.data() && k.offset == at,
                         std::string(name) + ": the lazy rest is not made of the input's own slices");
        at += k.length;
    }
    qz_fuzz::require(at == t.offset + t.length && from > 0, std::string(name) + ": the lazy rest is not a suffix of the input");
    return from;
}

template <class Run>
Outcome guarded(Run run) {
    try {
        return run();
    } catch (const SomeException& e) {
        return Outcome{std::string("raised: ") + e.what(), "", -1};
    }
}

// The text cut into chunks at character boundaries, each a slice of its array; piece lengths
// come from the seed (a seed of 0 gives one chunk per character).
LText chunked(const Strict& t, std::uint32_t seed) {
    std::vector<Int> cuts{0};
    const Word8* b = t.bytes();
    Int at = 0;
    while (at < t.length) {
        Int step = 1;
        if (seed != 0) {
            seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
            step = 1 + Int(seed % (seed & 0x100 ? 4 : 40));
        }
        at = std::min(t.length, at + step);
        while (at < t.length && (b[at] & 0xC0) == 0x80) ++at;
        cuts.push_back(at);
    }
    LText out;
    for (std::size_t k = cuts.size() - 1; k > 0; --k)
        out = L::Chunk(t.array, t.offset + cuts[k - 1], cuts[k] - cuts[k - 1], qz::Lazy<LText>::ready(std::move(out)));
    return out;
}

template <class T, class SF>
Outcome strictRun(SF sf, const Strict& t, const char* name) {
    return guarded([&] {
        const SR::ReadResult<T> r = sf(t);
        if (r.isLeft()) return Outcome{toUtf8(r.left()), "", -1};
        return Outcome{"", key(r.right().first), takenStrict(t, r.right().second, name)};
    });
}

template <class T, class LF>
Outcome lazyRun(LF lf, const Strict& t, LText input, const char* name) {
    return guarded([&] {
        const LR::ReadResult<T> r = lf(std::move(input));
        if (r.isLeft()) return Outcome{toUtf8(r.left()), "", -1};
        return Outcome{"", key(r.right().first), takenLazy(t, r.right().second, name)};
    });
}

// GMP's reading of digits in a base, as decimal text.
std::string gmpReading(std::string_view digits, int base) {
    mpz_t z;
    mpz_init(z);
    const std::string s(digits);
    qz_fuzz::require(mpz_set_str(z, s.c_str(), base) == 0, "GMP refuses the digits " + s);
    std::string out(mpz_sizeinbase(z, 10) + 2, '\0');
    mpz_get_str(out.data(), 10, z);
    out.resize(std::string_view(out.c_str()).size());
    mpz_clear(z);
    return out;
}

// The number's form: a '.', and how many exponent digits follow an 'e' or 'E'.
struct Form {
    bool point = false;
    bool exponent = false;
    std::size_t exponentDigits = 0;
};
Form formOf(std::string_view s) {
    Form f;
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] == '.') f.point = true;
        if (s[k] == 'e' || s[k] == 'E') f.exponent = true;
        else if (f.exponent && s[k] >= '0' && s[k] <= '9') ++f.exponentDigits;
    }
    return f;
}

// Where a reading has one right answer, it is the answer: GMP's for big integers, the C
// library's for the doubles that must be correctly rounded.
void checkValue(const char* name, const Outcome& o, std::string_view input) {
    if (!o.failure.empty()) return;
    const std::string_view number = input.substr(0, std::size_t(o.taken));
    const std::string n(name);
    if (n == "decimal Integer") qz_fuzz::require(o.value == gmpReading(number, 10), n + ": differs from GMP on " + std::string(number));
    if (n == "hex Integer") qz_fuzz::require(o.value == gmpReading(number, 16), n + ": differs from GMP on " + std::string(number));
    if (n == "double" || n == "rational Double") {
        const Form f = formOf(number);
        const bool single = !f.point && !f.exponent;
        const bool exact = n == "rational Double" && f.point && f.exponentDigits <= 3;
        if (single || exact) {
            const std::string s(number);
            qz_fuzz::require(o.value == key(std::strtod(s.c_str(), nullptr)), n + ": not the nearest double to " + s);
        }
    }
}

struct Reader {
    const char* name;
    Outcome (*strict)(const Strict&, const char*);
    Outcome (*lazy)(const Strict&, LText, const char*);
};

template <class T, auto SF, auto LF>
constexpr Reader reader(const char* name) {
    return {name, [](const Strict& t, const char* n) { return strictRun<T>(SF, t, n); },
            [](const Strict& t, LText in, const char* n) { return lazyRun<T>(LF, t, std::move(in), n); }};
}

SR::ReadResult<Int> sSignedInt(const Strict& t) { return SR::signed_(SR::decimal<Int>)(t); }
LR::ReadResult<Int> lSignedInt(LText t) { return LR::signed_(LR::decimal<Int>)(std::move(t)); }
SR::ReadResult<Integer> sSignedInteger(const Strict& t) { return SR::signed_(SR::decimal<Integer>)(t); }
LR::ReadResult<Integer> lSignedInteger(LText t) { return LR::signed_(LR::decimal<Integer>)(std::move(t)); }
SR::ReadResult<Integer> sSignedHex(const Strict& t) { return SR::signed_(SR::hexadecimal<Integer>)(t); }
LR::ReadResult<Integer> lSignedHex(LText t) { return LR::signed_(LR::hexadecimal<Integer>)(std::move(t)); }
SR::ReadResult<Double> sSignedDouble(const Strict& t) { return SR::signed_(SR::double_)(t); }
LR::ReadResult<Double> lSignedDouble(LText t) { return LR::signed_(LR::double_)(std::move(t)); }

const Reader readers[] = {
    reader<Int, SR::decimal<Int>, LR::decimal<Int>>("decimal Int"),
    reader<Word8, SR::decimal<Word8>, LR::decimal<Word8>>("decimal Word8"),
    reader<Integer, SR::decimal<Integer>, LR::decimal<Integer>>("decimal Integer"),
    reader<Word64, SR::hex<Word64>, LR::hex<Word64>>("hex Word64"),
    reader<Integer, SR::hex<Integer>, LR::hex<Integer>>("hex Integer"),
    reader<Int16, SR::hexadecimal<Int16>, LR::hexadecimal<Int16>>("hexadecimal Int16"),
    reader<Int, sSignedInt, lSignedInt>("signed decimal Int"),
    reader<Integer, sSignedInteger, lSignedInteger>("signed decimal Integer"),
    reader<Integer, sSignedHex, lSignedHex>("signed hexadecimal Integer"),
    reader<Double, SR::double_, LR::double_>("double"),
    reader<Double, sSignedDouble, lSignedDouble>("signed double"),
    reader<Double, SR::rational<Double>, LR::rational<Double>>("rational Double"),
    reader<Float, SR::rational<Float>, LR::rational<Float>>("rational Float"),
    reader<Rational, SR::rational<Rational>, LR::rational<Rational>>("rational Rational"),
};
constexpr std::size_t exactReader = std::size(readers) - 1;

// An exact power of ten as large as the readers allow takes seconds; five exponent digits are
// kept to the double readers.
bool longExponent(std::string_view s) {
    std::size_t run = 0;
    bool afterE = false;
    for (char c : s) {
        if (c == 'e' || c == 'E') afterE = true, run = 0;
        else if (afterE && c >= '0' && c <= '9') {
            if (++run >= 5) return true;
        } else if (!(afterE && run == 0 && (c == '+' || c == '-'))) afterE = false;
    }
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    std::size_t which = in.byte() % std::size(readers);
    std::uint32_t seed = in.byte();
    seed = seed << 8 | in.byte();
    const Strict t(in.rest());
    if (which == exactReader && longExponent(t.view())) which = 0;
    const Reader& r = readers[which];
    const Outcome want = r.strict(t, r.name);
    qz_fuzz::require(want.failure.empty() == (want.taken > 0), std::string(r.name) + ": a reading took no byte");
    checkValue(r.name, want, t.view());
    const std::string prefix = std::string(r.name) + ", chunk seed " + std::to_string(seed) + ": ";
    for (std::uint32_t s : {seed, 0u}) {
        if (s == 0 && t.length > 512) continue;
        const LText lazy = chunked(t, s);
        qz_fuzz::require(r.lazy(t, lazy, r.name) == want, prefix + "the shared lazy text reads differently");
        qz_fuzz::require(r.lazy(t, chunked(t, s), r.name) == want, prefix + "the lazy text handed over reads differently");
    }
    return 0;
}

} // namespace textread_cpp
