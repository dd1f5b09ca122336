// The number parsers over byte strings and text: digit runs into every integral type, the
// sign, scientific notation and its conversions, fed whole, split at every point and byte by
// byte, directly and on the continuations.
#include "util.hpp"

#include "Data/Zephran/ByteString/Char8.hpp"
#include "Data/Zephran/Text.hpp"
#include "qz_test/Support.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace numbers_test_cpp {
using namespace ztest;
namespace N = qz::Data::Zephran::Internal::Numbers;
using Integer = N::Integer;
using Sci = N::Scientific;

// Some parsers yield a Sci and others a Lazy<Sci>; the overload pair lets pairOf read both. Each
// returns a reference, so the argument must outlive its use.
inline const Sci& forced(const Sci& s) { return s; }
inline const Sci& forced(const qz::Lazy<Sci>& s) { return s.force(); }
// The coefficient and exponent, which Show of Scientific would hide (demanding a deferred one).
template <class P>
auto pairOf(P p) {
    using A = typename P::Value;
    // The pair is built inside the parser by fmapP, so the mapped parser can still be split,
    // suspended and resumed like the one it wraps.
    return Z::Internal::Types::fmapP(
        [](const A& a) {
            const Sci& s = forced(a);
            return std::pair<Integer, Int>(s.coefficient, s.base10Exponent);
        },
        Z::Internal::Types::plain(p));
}

// A kind names a parser and its result type at run time; runnerFor turns it back into templates.
// Failure traces print the kind as its number, counted from DecInt = 0, which makes SciK 18 and
// Num 23.
enum Kind {
    DecInt, DecInt8, DecInt16, DecWord8, DecWord64, DecInteger,
    HexInt, HexInt8, HexInt16, HexInt32, HexWord8, HexWord32, HexWord64, HexInteger,
    SgnInt, SgnInt8, SgnInt64, SgnInteger,
    SciK, Dbl, Flt, Rat, RatSci, Num,
};

// The pieces fed while the run is Partial, from the first (run under Incomplete); what was
// not fed joins the leftover, so the outcome reads as the whole input's would.
template <class P>
std::string splitOutcome(const P& p, const std::vector<std::string>& pieces, bool cont) {
    using I = typename P::Input;
    using A = typename P::Value;
    T::Parser<I, A> q = p;
    std::optional<NoDirect> off;
    // The NoDirect object exists only when cont is set and lives until the function returns, so it
    // covers the later pieces as well as the first.
    if (cont) off.emplace();
    T::IResult<I, A> r = cont ? runCont(q, chunk<I>(pieces[0]), Inc) : runWith(q, chunk<I>(pieces[0]), Inc);
    std::size_t i = 1;
    // The loop stops at the first result that is not Partial, which std::get<1> relies on; i then
    // marks the first piece not fed.
    for (; i < pieces.size() && r.isPartial(); ++i) r = std::get<1>(r).continuation(chunk<I>(pieces[i]));
    std::string rest;
    // Joins what was left unread. For the pieces "12;", "x" and "" the decimal run is done at the
    // first one with leftover ";", and adding "x" gives ";x", as for the whole "12;x".
    for (; i < pieces.size(); ++i) rest += pieces[i];
    I tail = chunk<I>(rest);
    // get_if gives null for the other outcomes, so at most one of these two applies; a run still
    // Partial after the last piece is rendered as it stands.
    if (auto* d = std::get_if<T::Done<I, A>>(&r)) d->leftover = T::ChunkInstance<I>::mappend(d->leftover, tail);
    if (auto* f = std::get_if<T::Fail<I>>(&r)) f->leftover = T::ChunkInstance<I>::mappend(f->leftover, tail);
    return render(r);
}

struct Runners {
    Runner whole;
    std::function<std::string(const std::vector<std::string>&, bool)> split;
};
template <class I, class A>
Runners bothPlain(T::Parser<I, A> p) {
    // p is captured by value, so the closure stays valid after this call has returned.
    return {runner(p), [p](const std::vector<std::string>& pieces, bool cont) { return splitOutcome(p, pieces, cont); }};
}
template <class P>
Runners both(P p) {
    return bothPlain(T::Parser<typename P::Input, typename P::Value>(std::move(p)));
}

template <class I>
Runners runnerFor(Kind k) {
    switch (k) {
    case DecInt: return both(N::decimal<I, Int>());
    case DecInt8: return both(N::decimal<I, Int8>());
    case DecInt16: return both(N::decimal<I, Int16>());
    case DecWord8: return both(N::decimal<I, Word8>());
    case DecWord64: return both(N::decimal<I, Word64>());
    case DecInteger: return both(N::decimal<I, Integer>());
    case HexInt: return both(N::hexadecimal<I, Int>());
    case HexInt8: return both(N::hexadecimal<I, Int8>());
    case HexInt16: return both(N::hexadecimal<I, Int16>());
    case HexInt32: return both(N::hexadecimal<I, Int32>());
    case HexWord8: return both(N::hexadecimal<I, Word8>());
    case HexWord32: return both(N::hexadecimal<I, Word32>());
    case HexWord64: return both(N::hexadecimal<I, Word64>());
    case HexInteger: return both(N::hexadecimal<I, Integer>());
    case SgnInt: return both(N::signed_(N::decimal<I, Int>()));
    case SgnInt8: return both(N::signed_(N::decimal<I, Int8>()));
    case SgnInt64: return both(N::signed_(N::decimal<I, Int64>()));
    case SgnInteger: return both(N::signed_(N::decimal<I, Integer>()));
    case SciK: return both(pairOf(N::scientific<I>()));
    case Dbl: return both(N::double_<I>());
    case Flt: return both(N::rational<I, Float>());
    case Rat: return both(N::rational<I, N::Rational>());
    case RatSci: return both(pairOf(N::rational<I, Sci>()));
    case Num: return both(N::number<I>());
    }
    // Reached only by a value that is none of the enumerators; split is then an empty
    // std::function, which throws when called.
    return {};
}

struct Row {
    Kind kind;
    std::vector<std::string> pieces; // the first starts the run; "" ends the input
    // Com says the first piece is the whole input; Inc lets the run suspend and take the following
    // pieces.
    T::More more;
    std::string want;
    std::string wantBytes = {}; // where Show renders the bytes of the leftover apart
};

std::string nines(int n) { return std::string(std::size_t(n), '9'); }

// Every split into two pieces (at character boundaries for text) and byte by byte, each
// followed by the end of input, gives what the whole input gives under Complete.
void checkSplits(const Runners& r, const std::string& s, const std::string& want, bool text) {
    // A UTF-8 continuation byte has the form 10xxxxxx, so text may not be cut before one. For é
    // followed by 5, the bytes C3 A9 35, the cuts are at 0, 2 and 3; position 1 falls before A9,
    // and A9 & C0 is 80. Byte strings may be cut anywhere.
    auto boundary = [&](std::size_t k) { return !text || k == s.size() || (static_cast<Word8>(s[k]) & 0xC0) != 0x80; };
    for (bool cont : {false, true}) {
        // k runs to s.size() inclusive. At k = 0 the first piece is empty, at k = s.size() the
        // second is, and that one already ends the input; splitOutcome joins any piece left over.
        for (std::size_t k = 0; k <= s.size(); ++k) {
            if (!boundary(k)) continue;
            SCOPED_TRACE("split at " + std::to_string(k) + (cont ? " on the continuations" : ""));
            EXPECT_EQ(r.split({s.substr(0, k), s.substr(k), ""}, cont), want);
        }
        std::vector<std::string> bytes{""};
        for (std::size_t k = 0; k < s.size(); ++k) {
            // For text a continuation byte joins the piece before it, so a piece is one character,
            // not one byte.
            if (boundary(k)) bytes.emplace_back();
            bytes.back() += s[k];
        }
        bytes.emplace_back();
        SCOPED_TRACE(cont ? "byte by byte on the continuations" : "byte by byte");
        EXPECT_EQ(r.split(bytes, cont), want);
    }
}

void checkRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        for (bool text : {false, true}) {
            SCOPED_TRACE(std::string(text ? "text " : "bytes ") + "kind " + std::to_string(row.kind) + " over " +
                         testing::PrintToString(row.pieces));
            Runners r = text ? runnerFor<Txt>(row.kind) : runnerFor<BS>(row.kind);
            // Show of a byte string escapes each byte, so a leftover beyond ASCII reads
            // differently: for é followed by 5 text has \233\&5 and bytes have \195\169\&5. An
            // empty wantBytes means that both forms agree.
            const std::string& want = text || row.wantBytes.empty() ? row.want : row.wantBytes;
            EXPECT_EQ(r.whole(row.pieces, row.more, false), want);
            EXPECT_EQ(r.whole(row.pieces, row.more, true), want);
            // Only a row of one piece under Com states the result for a whole input. Rows of
            // several pieces spell out their own split and what it gives.
            if (row.more == Com && row.pieces.size() == 1) checkSplits(r, row.pieces[0], want, text);
        }
    }
}

// decimal takes no sign and no prefix and needs one ASCII digit. Empty input fails with a
// different message from a wrong first character, and a full-width digit one ends the run in place
// of continuing it.
TEST(Numbers, Decimal) {
    // The value is the full number cut to the width of the type: 300 leaves 300 - 256 = 44 in
    // Word8 and Int8, 255 is -1 in Int8, 2^63 is the least Int and 2^64 is 0. Integer keeps every
    // digit.
    checkRows({
        {DecInt, {"123abc"}, Com, R"(Done "abc" 123)"},
        {DecInt, {"007"}, Com, R"(Done "" 7)"},
        {DecInt, {"0"}, Com, R"(Done "" 0)"},
        {DecInt, {"abc"}, Com, R"(Fail "abc" [] "Failed reading: takeWhile1")"},
        {DecInt, {"-5"}, Com, R"(Fail "-5" [] "Failed reading: takeWhile1")"},
        {DecInt, {"+5"}, Com, R"(Fail "+5" [] "Failed reading: takeWhile1")"},
        {DecInt, {" 5"}, Com, R"(Fail " 5" [] "Failed reading: takeWhile1")"},
        {DecInt, {"\xc3\xa9" "5"}, Com, R"(Fail "\233\&5" [] "Failed reading: takeWhile1")", R"(Fail "\195\169\&5" [] "Failed reading: takeWhile1")"},
        {DecInt, {"12\xef\xbc\x91"}, Com, R"(Done "\65297" 12)", R"(Done "\239\188\145" 12)"},
        {DecInt, {""}, Com, R"(Fail "" [] "not enough input")"},
        {DecInt, {"", ""}, Inc, R"(Fail "" [] "not enough input")"},
        {DecInt, {"", "x"}, Inc, R"(Fail "x" [] "Failed reading: takeWhile1")"},
        {DecInt, {"12", "34", ""}, Inc, R"(Done "" 1234)"},
        {DecInt, {"12", "3x"}, Inc, R"(Done "x" 123)"},
        {DecInt, {"12", "x"}, Inc, R"(Done "x" 12)"},
        {DecInt, {"12", ";x"}, Inc, R"(Done ";x" 12)"},
        {DecInt, {"12", "34", "5;"}, Inc, R"(Done ";" 12345)"},
        {DecInt, {"9223372036854775807"}, Com, R"(Done "" 9223372036854775807)"},
        {DecInt, {"9223372036854775808"}, Com, R"(Done "" (-9223372036854775808))"},
        {DecInt, {"18446744073709551616"}, Com, R"(Done "" 0)"},
        {DecWord8, {"255"}, Com, R"(Done "" 255)"},
        {DecWord8, {"256"}, Com, R"(Done "" 0)"},
        {DecWord8, {"300"}, Com, R"(Done "" 44)"},
        {DecInt8, {"127"}, Com, R"(Done "" 127)"},
        {DecInt8, {"128"}, Com, R"(Done "" (-128))"},
        {DecInt8, {"255"}, Com, R"(Done "" (-1))"},
        {DecInt8, {"300"}, Com, R"(Done "" 44)"},
        {DecInt16, {"32768"}, Com, R"(Done "" (-32768))"},
        {DecInt16, {"65535"}, Com, R"(Done "" (-1))"},
        {DecWord64, {"123456789012345678901234567890"}, Com, R"(Done "" 14083847773837265618)"},
        {DecInteger, {"0042x"}, Com, R"(Done "x" 42)"},
        {DecInteger, {nines(25)}, Com, R"(Done "" 9999999999999999999999999)"},
        {DecInteger, {"12", "34", ""}, Inc, R"(Done "" 1234)"},
    });
}

// Letters of both cases count and there is no 0x prefix: 0x1f stops after the 0 and leaves x1f.
TEST(Numbers, Hexadecimal) {
    // Each digit weighs four bits, so high digits drop out of a narrow type: 1ff in Word8 is 511 -
    // 256 = 255. Digits from separate pieces form one number: 12 then 34 is 0x1234 = 4660.
    checkRows({
        {HexWord8, {"ff"}, Com, R"(Done "" 255)"},
        {HexWord8, {"1ff"}, Com, R"(Done "" 255)"},
        {HexWord8, {"100"}, Com, R"(Done "" 0)"},
        {HexInt16, {"ffff"}, Com, R"(Done "" (-1))"},
        {HexInt16, {"8000"}, Com, R"(Done "" (-32768))"},
        {HexInt16, {"7fff"}, Com, R"(Done "" 32767)"},
        {HexInt32, {"ffffffff"}, Com, R"(Done "" (-1))"},
        {HexWord32, {"ffffffff"}, Com, R"(Done "" 4294967295)"},
        {HexInt32, {"80000000"}, Com, R"(Done "" (-2147483648))"},
        {HexInteger, {std::string(20, 'f')}, Com, R"(Done "" 1208925819614629174706175)"},
        {HexWord64, {std::string(20, 'f')}, Com, R"(Done "" 18446744073709551615)"},
        {HexInt, {"aB"}, Com, R"(Done "" 171)"},
        {HexInt, {"Ab"}, Com, R"(Done "" 171)"},
        {HexInt, {"000a"}, Com, R"(Done "" 10)"},
        {HexInt, {"0x1f"}, Com, R"(Done "x1f" 0)"},
        {HexInt, {"1f;"}, Com, R"(Done ";" 31)"},
        {HexInt, {"-1"}, Com, R"(Fail "-1" [] "Failed reading: takeWhile1")"},
        {HexInt, {"g"}, Com, R"(Fail "g" [] "Failed reading: takeWhile1")"},
        {HexInt, {""}, Com, R"(Fail "" [] "not enough input")"},
        {HexInt, {"12"}, Com, R"(Done "" 18)"},
        {HexInt, {"12", "34", ""}, Inc, R"(Done "" 4660)"},
        {HexInt, {"12", "3z"}, Inc, R"(Done "z" 291)"},
        {HexInt, {"12", "z"}, Inc, R"(Done "z" 18)"},
        {HexInt, {"1f", "a;"}, Inc, R"(Done ";" 506)"},
        {HexInt, {"", "z"}, Inc, R"(Fail "z" [] "Failed reading: takeWhile1")"},
        {HexInt, {"", ""}, Inc, R"(Fail "" [] "not enough input")"},
        {HexInt, {"ffffffffffffffff"}, Com, R"(Done "" (-1))"},
        {HexInt, {"8000000000000000"}, Com, R"(Done "" (-9223372036854775808))"},
        {HexInt, {"10000000000000000"}, Com, R"(Done "" 0)"},
        {HexInt8, {"7f"}, Com, R"(Done "" 127)"},
        {HexInt8, {"80"}, Com, R"(Done "" (-128))"},
        {HexInt8, {"FfF"}, Com, R"(Done "" (-1))"},
    });
}

// At most one sign is taken and a digit must follow it directly. On failure the sign is part of
// the leftover again, so -x fails with -x; scientific below does not put it back.
TEST(Numbers, Signed) {
    // The digits are cut to the type before the sign is applied. In Int8 200 becomes 200 - 256 =
    // -56, which negated is 56. For -128 the digits already give -128, and negating that wraps to
    // -128 again.
    checkRows({
        {SgnInt, {"-12"}, Com, R"(Done "" (-12))"},
        {SgnInt, {"+12"}, Com, R"(Done "" 12)"},
        {SgnInt, {"12"}, Com, R"(Done "" 12)"},
        {SgnInt, {"-0"}, Com, R"(Done "" 0)"},
        {SgnInt, {"-"}, Com, R"(Fail "-" [] "Failed reading: takeWhile1")"},
        {SgnInt, {"-", "7", ""}, Inc, R"(Done "" (-7))"},
        {SgnInt, {"+-3"}, Com, R"(Fail "+-3" [] "Failed reading: takeWhile1")"},
        {SgnInt, {"-+3"}, Com, R"(Fail "-+3" [] "Failed reading: takeWhile1")"},
        {SgnInt, {"--3"}, Com, R"(Fail "--3" [] "Failed reading: takeWhile1")"},
        {SgnInt, {"-x"}, Com, R"(Fail "-x" [] "Failed reading: takeWhile1")"},
        {SgnInt, {"+x"}, Com, R"(Fail "+x" [] "Failed reading: takeWhile1")"},
        {SgnInt, {" -1"}, Com, R"(Fail " -1" [] "Failed reading: takeWhile1")"},
        {SgnInt, {"\xe2\x88\x92" "1"}, Com, R"(Fail "\8722\&1" [] "Failed reading: takeWhile1")", R"(Fail "\226\136\146\&1" [] "Failed reading: takeWhile1")"},
        {SgnInt, {""}, Com, R"(Fail "" [] "not enough input")"},
        {SgnInt, {"", ""}, Inc, R"(Fail "" [] "not enough input")"},
        {SgnInt, {"", "-7", ""}, Inc, R"(Done "" (-7))"},
        {SgnInt, {"-9223372036854775808"}, Com, R"(Done "" (-9223372036854775808))"},
        {SgnInt64, {"-9223372036854775808"}, Com, R"(Done "" (-9223372036854775808))"},
        {SgnInt8, {"-128"}, Com, R"(Done "" (-128))"},
        {SgnInt8, {"-200"}, Com, R"(Done "" 56)"},
        {SgnInt8, {"+200"}, Com, R"(Done "" (-56))"},
        {SgnInteger, {"-123456789012345678901234567890"}, Com, R"(Done "" (-123456789012345678901234567890))"},
    });
}

// Checked as the pair of coefficient and exponent, which keeps what the parser read: 1.50 is
// (150,-2), with its trailing zero. A point needs no digits after it, but an e without digits is
// not taken and stays in the leftover.
TEST(Numbers, ScientificNotation) {
    // Each fraction digit lowers the exponent by one: 6.0221e23 has four, so it is 60221 with 23 -
    // 4 = 19. The exponent is an Int and wraps: 2^64 + 1 reads as 1, and in
    // 0.5e-9223372036854775808 the least Int less one becomes 9223372036854775807.
    checkRows({
        {SciK, {"3.14"}, Com, R"(Done "" (314,-2))"},
        {SciK, {"-2.5e-3"}, Com, R"(Done "" (-25,-4))"},
        {SciK, {"+7"}, Com, R"(Done "" (7,0))"},
        {SciK, {"007"}, Com, R"(Done "" (7,0))"},
        {SciK, {"6.0221e23"}, Com, R"(Done "" (60221,19))"},
        {SciK, {"1.50"}, Com, R"(Done "" (150,-2))"},
        {SciK, {"1."}, Com, R"(Done "" (1,0))"},
        {SciK, {"1.x"}, Com, R"(Done "x" (1,0))"},
        {SciK, {"1.e5"}, Com, R"(Done "" (1,5))"},
        {SciK, {"12e"}, Com, R"(Done "e" (12,0))"},
        {SciK, {"12e+"}, Com, R"(Done "e+" (12,0))"},
        {SciK, {"12e-x"}, Com, R"(Done "e-x" (12,0))"},
        {SciK, {"12ex"}, Com, R"(Done "ex" (12,0))"},
        {SciK, {"12e--5"}, Com, R"(Done "e--5" (12,0))"},
        {SciK, {"12e 5"}, Com, R"(Done "e 5" (12,0))"},
        {SciK, {"12E+05"}, Com, R"(Done "" (12,5))"},
        {SciK, {"1e5.3"}, Com, R"(Done ".3" (1,5))"},
        {SciK, {"12 "}, Com, R"(Done " " (12,0))"},
        {SciK, {"-0"}, Com, R"(Done "" (0,0))"},
        {SciK, {"-0.000"}, Com, R"(Done "" (0,-3))"},
        {SciK, {"1.5\xd9\xa3"}, Com, R"(Done "\1635" (15,-1))", R"(Done "\217\163" (15,-1))"},
        {SciK, {"12\xef\xbd\x85" "5"}, Com, R"(Done "\65349\&5" (12,0))", R"(Done "\239\189\133\&5" (12,0))"},
        {SciK, {""}, Com, R"(Fail "" [] "not enough input")"},
        {SciK, {"-"}, Com, R"(Fail "" [] "not enough input")"},
        {SciK, {"+"}, Com, R"(Fail "" [] "not enough input")"},
        {SciK, {"-x"}, Com, R"(Fail "x" [] "Failed reading: takeWhile1")"},
        {SciK, {".5"}, Com, R"(Fail ".5" [] "Failed reading: takeWhile1")"},
        {SciK, {" 1"}, Com, R"(Fail " 1" [] "Failed reading: takeWhile1")"},
        {SciK, {"e5"}, Com, R"(Fail "e5" [] "Failed reading: takeWhile1")"},
        {SciK, {"Infinity"}, Com, R"(Fail "Infinity" [] "Failed reading: takeWhile1")"},
        {SciK, {"NaN"}, Com, R"(Fail "NaN" [] "Failed reading: takeWhile1")"},
        {SciK, {"--1"}, Com, R"(Fail "-1" [] "Failed reading: takeWhile1")"},
        {SciK, {"+.5"}, Com, R"(Fail ".5" [] "Failed reading: takeWhile1")"},
        {SciK, {"12", ""}, Inc, R"(Done "" (12,0))"},
        {SciK, {"1.", ""}, Inc, R"(Done "" (1,0))"},
        {SciK, {"1.", "25x"}, Inc, R"(Done "x" (125,-2))"},
        {SciK, {"1e", ""}, Inc, R"(Done "e" (1,0))"},
        {SciK, {"1e", "x"}, Inc, R"(Done "ex" (1,0))"},
        {SciK, {"1e", "5", ""}, Inc, R"(Done "" (1,5))"},
        {SciK, {"-1", "2.", "34", "E", "-", "1 "}, Inc, R"(Done " " (-1234,-3))"},
        {SciK, {"1.2", "34", "5", ""}, Inc, R"(Done "" (12345,-4))"},
        {SciK, {"", ""}, Inc, R"(Fail "" [] "not enough input")"},
        {SciK, {"", "5;"}, Inc, R"(Done ";" (5,0))"},
        {SciK, {"1e9223372036854775808"}, Com, R"(Done "" (1,-9223372036854775808))"},
        {SciK, {"0.5e-9223372036854775808"}, Com, R"(Done "" (5,9223372036854775807))"},
        {SciK, {"1e18446744073709551617"}, Com, R"(Done "" (1,1))"},
        {SciK, {"1e05"}, Com, R"(Done "" (1,5))"},
    });
}

// number gives an integer when the final exponent is not negative and a double otherwise. 1.0e1 is
// 10 with exponent -1 + 1 = 0, hence 10; 2.500e2 is 2500 with exponent -1, hence 250.0.
TEST(Numbers, Conversions) {
    // A zero coefficient loses its sign, so -0.0 gives 0.0, while a nonzero value that underflows
    // keeps it: -1e-400 gives -0.0. Rational results are reduced, 1.50 to 3 % 2. At Sci trailing
    // zeros come off a fraction, 1.50 to (15,-1), and a whole value is written out with exponent
    // 0, 1.5e3 to (1500,0).
    checkRows({
        {Num, {"12"}, Com, R"(Done "" 12)"},
        {Num, {"-7"}, Com, R"(Done "" -7)"},
        {Num, {"12.0"}, Com, R"(Done "" 12.0)"},
        {Num, {"1.0e1"}, Com, R"(Done "" 10)"},
        {Num, {"15e-1"}, Com, R"(Done "" 1.5)"},
        {Num, {"2.500e2"}, Com, R"(Done "" 250.0)"},
        {Num, {"1.5e3"}, Com, R"(Done "" 1500)"},
        {Num, {"-0"}, Com, R"(Done "" 0)"},
        {Num, {"-0.0"}, Com, R"(Done "" 0.0)"},
        {Num, {"1e-400"}, Com, R"(Done "" 0.0)"},
        {Num, {"-1e-400"}, Com, R"(Done "" -0.0)"},
        {Num, {"1e18446744073709551617"}, Com, R"(Done "" 10)"},
        {Num, {"0e9223372036854775807"}, Com, R"(Done "" 0)"},
        {Num, {"1" + std::string(400, '0') + ".0"}, Com, R"(Done "" Infinity)"},
        {Dbl, {"-0"}, Com, R"(Done "" 0.0)"},
        {Dbl, {"-0.0"}, Com, R"(Done "" 0.0)"},
        {Dbl, {"1e400"}, Com, R"(Done "" Infinity)"},
        {Dbl, {"-1e400"}, Com, R"(Done "" (-Infinity))"},
        {Dbl, {"1e-400"}, Com, R"(Done "" 0.0)"},
        {Dbl, {"-1e-400"}, Com, R"(Done "" (-0.0))"},
        {Dbl, {"0.1"}, Com, R"(Done "" 0.1)"},
        {Dbl, {"4.e2"}, Com, R"(Done "" 400.0)"},
        {Dbl, {"1e18446744073709551617"}, Com, R"(Done "" 10.0)"},
        {Dbl, {"1e9223372036854775807"}, Com, R"(Done "" Infinity)"},
        {Dbl, {"0e9223372036854775807"}, Com, R"(Done "" 0.0)"},
        {Dbl, {"1.7976931348623159e308"}, Com, R"(Done "" Infinity)"},
        {Flt, {"-0"}, Com, R"(Done "" 0.0)"},
        {Flt, {"1e400"}, Com, R"(Done "" Infinity)"},
        {Flt, {"-1e400"}, Com, R"(Done "" (-Infinity))"},
        {Flt, {"1e39"}, Com, R"(Done "" Infinity)"},
        {Flt, {"1e-400"}, Com, R"(Done "" 0.0)"},
        {Flt, {"-1e-400"}, Com, R"(Done "" (-0.0))"},
        {Flt, {"123e-326"}, Com, R"(Done "" 0.0)"},
        {Rat, {"1.50"}, Com, R"(Done "" (3 % 2))"},
        {Rat, {"-2.5e-3"}, Com, R"(Done "" ((-1) % 400))"},
        {Rat, {"12e2"}, Com, R"(Done "" (1200 % 1))"},
        {Rat, {"0.0"}, Com, R"(Done "" (0 % 1))"},
        {Rat, {"0e9223372036854775807"}, Com, R"(Done "" (0 % 1))"},
        {RatSci, {"1.50"}, Com, R"(Done "" (15,-1))"},
        {RatSci, {"1.5e3"}, Com, R"(Done "" (1500,0))"},
        {RatSci, {"15.00"}, Com, R"(Done "" (15,0))"},
        {RatSci, {"0.125"}, Com, R"(Done "" (125,-3))"},
        {RatSci, {"0.000"}, Com, R"(Done "" (0,0))"},
        {RatSci, {"-0.5"}, Com, R"(Done "" (-5,-1))"},
        {RatSci, {"100e-1"}, Com, R"(Done "" (10,0))"},
        {RatSci, {"100e-5"}, Com, R"(Done "" (1,-3))"},
        {RatSci, {"0e9223372036854775807"}, Com, R"(Done "" (0,0))"},
        {RatSci, {"0.15e1"}, Com, R"(Done "" (15,-1))"},
        {RatSci, {"100"}, Com, R"(Done "" (100,0))"},
        {RatSci, {"150.0"}, Com, R"(Done "" (150,0))"},
        {RatSci, {"7.0e-1"}, Com, R"(Done "" (7,-1))"},
        {RatSci, {"-0e5"}, Com, R"(Done "" (0,0))"},
        {RatSci, {"-1.5e-3"}, Com, R"(Done "" (-15,-4))"},
        {RatSci, {"-2.50e2"}, Com, R"(Done "" (-250,0))"},
        {RatSci, {"-1ex"}, Com, R"(Done "ex" (-1,0))"},
        {RatSci, {"1e-400"}, Com, R"(Done "" (1,-400))"},
    });
}

// The Partials of a run over the pieces, each fed after the one before.
template <class P>
int partials(const P& p, const std::vector<std::string>& pieces) {
    using I = typename P::Input;
    T::Parser<I, typename P::Value> q = p;
    auto r = run(q, chunk<I>(pieces[0]));
    // n counts the pieces fed, and each one answers a Partial; a run still waiting at the end adds
    // one. For 12, 34 and an empty piece, two are fed and the run is done, which makes 2. For 42
    // alone nothing is fed and it still waits, which makes 1.
    int n = 0;
    for (std::size_t i = 1; i < pieces.size() && r.isPartial(); ++i, ++n) r = std::get<1>(r).continuation(chunk<I>(pieces[i]));
    return n + (r.isPartial() ? 1 : 0);
}

template <class I>
void suspensionCounts() {
    EXPECT_EQ(partials(N::decimal<I, Int>(), {"12", "34", ""}), 2);
    EXPECT_EQ(partials(N::decimal<I, Int>(), {"42"}), 1);
    EXPECT_EQ(partials(N::hexadecimal<I, Int>(), {"12", "34", ""}), 2);
    EXPECT_EQ(partials(N::signed_(N::decimal<I, Int>()), {"", "-4", "2", ""}), 3);
    // Before the sign one wait; after an empty piece p runs at once.
    EXPECT_EQ(partials(N::signed_(N::decimal<I, Int>()), {"", ""}), 1);
    // Five waits for six pieces: the last one needs none after it, because its space ends the
    // exponent.
    EXPECT_EQ(partials(N::scientific<I>(), {"-1", "2.", "34", "E", "-", "1 "}), 5);
    EXPECT_EQ(partials(N::scientific<I>(), {"1e", "5", ""}), 2);
    EXPECT_EQ(partials(N::scientific<I>(), {"12", ""}), 1);
    EXPECT_EQ(partials(N::scientific<I>(), {"3e", ""}), 1);
    // Complete input never suspends, even with the digits at its end.
    auto r = runWith(T::Parser<I, Double>(N::double_<I>()), chunk<I>("4.2e1"), Com);
    EXPECT_EQ(render(r), R"(Done "" 42.0)");
}
TEST(Numbers, SuspensionCounts) {
    suspensionCounts<BS>();
    suspensionCounts<Txt>();
}

// The module entry points are the same parsers.
TEST(Numbers, ModuleForms) {
    namespace C8 = qz::Data::Zephran::ByteString::Char8;
    namespace ZT = qz::Data::Zephran::Text;
    EXPECT_EQ(render(qz::Data::Zephran::ByteString::parse(C8::signed_(C8::decimal<Int>()), bs("-42 "))), R"(Done " " (-42))");
    EXPECT_EQ(render(ZT::parse(ZT::signed_(ZT::hexadecimal<Int>()), tx("+ff "))), R"(Done " " 255)");
    EXPECT_EQ(render(qz::Data::Zephran::ByteString::parse(C8::double_(), bs("1.5e1,"))), R"(Done "," 15.0)");
    EXPECT_EQ(render(ZT::parse(ZT::number(), tx("2e2,"))), R"(Done "," 200)");
    EXPECT_EQ(render(ZT::parse(ZT::rational<Double>(), tx("0.25 "))), R"(Done " " 0.25)");
    // decimal8 and decimalDigitRun return the digits themselves, not their value, so leading zeros
    // stay.
    EXPECT_EQ(render(qz::Data::Zephran::ByteString::parse(C8::detail::decimal8(), bs("007x"))), R"(Done "x" "007")");
    EXPECT_EQ(render(ZT::parse(ZT::detail::decimalDigitRun(), tx("12\xc3\xa9"))), R"(Done "\233" "12")");
    EXPECT_EQ(u8(qz::show(C8::detail::f(bs("")))), "0");
    EXPECT_EQ(u8(qz::show(C8::detail::f(bs("0042")))), "42");
    EXPECT_TRUE(C8::detail::isHexDigit_w8('F') && !C8::detail::isHexDigit_w8('g') && !C8::detail::isHexDigit_w8(0xC3));
    C8::rnfString(U"abc");
}

// The digit fold takes any bytes: b counts (b - 48) mod 256 in its digit's place.
TEST(Numbers, DigitFoldOfAnyBytes) {
    namespace C8 = qz::Data::Zephran::ByteString::Char8;
    namespace I = qz::Orvik::Num::Integer;
    // The byte / is 47, so it counts (47 - 48) mod 256 = 255, and after a 9 that is 90 + 255 =
    // 345. The a in 12a34 counts 97 - 48 = 49 in the hundreds, giving 12000 + 4900 + 34 = 16934.
    // Twenty zero bytes count 208 in each place.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "0"},
        {"0042", "42"},
        {"9999999999999999999999999", "9999999999999999999999999"},
        {"/", "255"},
        {"\xff", "207"},
        {"9/", "345"},
        {"12a34", "16934"},
        {"1111111111111111111/", "11111111111111111365"},
        {std::string(20, '\0'), "2311111111111111111088"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(u8(qz::show(C8::detail::f(bs(in)))), out) << in;
    // Every byte, in runs long and short, against the fold one byte at a time.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Eighteen nines fit a signed 64-bit integer and nineteen do not, so 17, 18 and 19 lie on both
    // sides of one machine word; 40 and 256 need several.
    for (std::size_t n : {1, 2, 17, 18, 19, 40, 256}) {
        // Starting points 37 apart move the window across the byte values; a run of 256 has room
        // for one start, 0.
        for (std::size_t from = 0; from + n <= all.size(); from += 37) {
            const std::string in = all.substr(from, n);
            Integer want = Integer::IS(0);
            // The reference works on one byte at a time: want * 10 plus the byte less 48. b - 48
            // is computed as an int, and the cast to Word8 brings it into 0 to 255, so byte 0
            // gives -48 and then 208.
            for (unsigned char b : in) want = I::integerAdd(I::integerMul(want, Integer::IS(10)), Integer::IS(static_cast<Word8>(b - 48)));
            EXPECT_EQ(C8::detail::f(bs(in)), want) << "bytes " << from << " to " << from + n;
        }
    }
}

// ---- exact rounding ----

template <class F>
auto bitsOf(F x) {
    // Bits rather than values are compared, so that 0.0 and -0.0 differ. bit_cast demands equal
    // sizes, so the branch for the other size has to be discarded at compile time.
    if constexpr (sizeof(F) == 8) return std::bit_cast<std::uint64_t>(x);
    else return std::bit_cast<std::uint32_t>(x);
}

template <class I, class F>
F parseFloat(const std::string& s) {
    auto r = Z::Internal::parseOnlyChunk(T::Parser<I, F>(N::rational<I, F>()), chunk<I>(s));
    EXPECT_TRUE(r.isRight()) << s;
    // EXPECT_TRUE reports a failure and carries on, so right() is called only when there is one;
    // the 0 merely gives the caller something to compare.
    return r.isRight() ? r.right() : F(0);
}

struct Rounding {
    const char* in;
    std::uint64_t dbl;
    std::uint32_t flt;
};
// Inputs beside halfway points, subnormals and double-rounding traps, with the nearest
// binary64 and binary32 computed at 200 decimal digits by python3-mpmath.
const Rounding roundingTable[] = {
#include "numbers_rounding.inc"
};

TEST(Numbers, RoundingTable) {
    for (const Rounding& r : roundingTable) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(bitsOf(parseFloat<BS, Double>(r.in)), r.dbl);
        EXPECT_EQ(bitsOf(parseFloat<Txt, Double>(r.in)), r.dbl);
        // The Float has a column of its own because it must come from the decimal in one rounding.
        // Narrowing the Double would round twice and could land on the other neighbour.
        EXPECT_EQ(bitsOf(parseFloat<BS, Float>(r.in)), r.flt);
        EXPECT_EQ(bitsOf(parseFloat<Txt, Float>(r.in)), r.flt);
    }
}

// Random numbers of every shape against std::from_chars, which rounds correctly too.
TEST(Numbers, AgainstFromChars) {
#if defined(__SANITIZE_ADDRESS__)
    const int count = 100000;
#else
    const int count = 1000000;
#endif
    // The seed is fixed, so running the same build again gives the same numbers and a failure can
    // be repeated.
    std::mt19937_64 g(46);
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char('0' + g() % 10);
        return s;
    };
    auto dbl = N::double_<BS>();
    auto flt = N::rational<BS, Float>();
    for (int i = 0; i < count; ++i) {
        std::string s;
        if (g() % 4 == 0) s += '-';
        // One time in eight the whole part has 1 to 40 digits, otherwise 1 to 19. The long runs
        // can carry more digits than a 64-bit integer holds.
        s += digits(1 + int(g() % (g() % 8 == 0 ? 40 : 19)));
        // The count may be 0, which leaves a bare point such as 12. for both readers to accept.
        if (g() % 2) s += "." + digits(int(g() % 20));
        if (g() % 2) s += "e" + std::to_string(int(g() % 700) - 350);
        Double want = 0;
        Float wantF = 0;
        // Out of range, from_chars leaves the value alone: the wider type says which way.
        long double wide = 0;
        std::from_chars(s.data(), s.data() + s.size(), wide);
        auto beyond = [&](auto& v) {
            using F = std::decay_t<decltype(v)>;
            // The failed value was either too large or too small, and 1 lies between the two. 1e60
            // overflows Float alone and gives infinity there, while 1e-60 gives 0.
            v = std::fabs(wide) > 1 ? std::numeric_limits<F>::infinity() : F(0);
            // The sign goes on after the magnitude, so an underflowing negative number is expected
            // as -0.0.
            if (s[0] == '-') v = -v;
        };
        if (std::from_chars(s.data(), s.data() + s.size(), want).ec != std::errc()) beyond(want);
        if (std::from_chars(s.data(), s.data() + s.size(), wantF).ec != std::errc()) beyond(wantF);
        // A zero coefficient has no sign; from_chars keeps it.
        if (s.substr(0, s.find('e')).find_first_of("123456789") == std::string::npos) want = 0.0, wantF = 0.0f;
        auto r = Z::Internal::parseOnlyChunk(T::Parser<BS, Double>(dbl), bs(s));
        auto rf = Z::Internal::parseOnlyChunk(T::Parser<BS, Float>(flt), bs(s));
        // ASSERT stops the test at the first bad number, before right() is read from a failed
        // parse, and prints s as the input to repeat.
        ASSERT_TRUE(r.isRight() && rf.isRight()) << s;
        ASSERT_EQ(bitsOf(r.right()), bitsOf(want)) << s;
        ASSERT_EQ(bitsOf(rf.right()), bitsOf(wantF)) << s;
    }
}

// ---- class-generic forms ----

// A number type that records the calls of its operations.
struct Rec {
    Int v = 0;
    friend bool operator==(const Rec&, const Rec&) = default;
    friend auto operator<=>(const Rec&, const Rec&) = default;
};
// One log for the whole program, made on first use. Tests clear it before a step and then compare
// it whole, so a missing, extra or reordered call shows.
std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}
std::string sv(const Rec& r) { return std::to_string(r.v); }

} // namespace numbers_test_cpp

// A specialisation has to be declared in the template's own namespace or in one that encloses it,
// so the test namespace is closed here and opened again below. It must also come before the first
// use of the parsers at Rec.
template <>
struct qz::NumInstance<numbers_test_cpp::Rec> {
    using R = numbers_test_cpp::Rec;
    static R plus(const R& a, const R& b) {
        numbers_test_cpp::calls().push_back("+ " + sv(a) + " " + sv(b));
        // The call is logged before the error is raised. For the digits 666 the sums are 0 + 6, 60
        // + 6 and 660 + 6, so the last one raises.
        if (a.v + b.v == 666) qz::error("unlucky sum");
        return {a.v + b.v};
    }
    static R times(const R& a, const R& b) {
        numbers_test_cpp::calls().push_back("* " + sv(a) + " " + sv(b));
        return {a.v * b.v};
    }
    static R negate(const R& a) {
        numbers_test_cpp::calls().push_back("negate " + sv(a));
        return {-a.v};
    }
    static R fromInteger(const qz::Orvik::Num::Integer::Integer& i) {
        R r{qz::Orvik::Num::Integer::integerToInt(i)};
        numbers_test_cpp::calls().push_back("fromInteger " + sv(r));
        return r;
    }
};
// Real and Integral get empty tables. Naming an operation that they lack would not compile, so the
// parsers work on Rec through the other tables alone.
template <>
struct qz::RealInstance<numbers_test_cpp::Rec> {};
template <>
struct qz::IntegralInstance<numbers_test_cpp::Rec> {};
template <>
struct qz::BitsInstance<numbers_test_cpp::Rec> {
    using R = numbers_test_cpp::Rec;
    static R shiftL(const R& a, Int i) {
        numbers_test_cpp::calls().push_back("shiftL " + sv(a) + " " + std::to_string(i));
        return {a.v << i};
    }
    static R orBits(const R& a, const R& b) {
        numbers_test_cpp::calls().push_back(".|. " + sv(a) + " " + sv(b));
        return {a.v | b.v};
    }
};
template <>
struct qz::FractionalInstance<numbers_test_cpp::Rec> {
    using R = numbers_test_cpp::Rec;
    // The result is 0 for every accepted argument, so the argument has to be read from the log; 13
    // raises after being logged.
    static R fromRational(const qz::Lomen::Real::Rational& r) {
        String s;
        qz::showsPrec(0, r, s);
        numbers_test_cpp::calls().push_back("fromRational " + qz::toUtf8(s));
        if (r == qz::Lomen::Real::Rational(qz::Orvik::Num::Integer::Integer::IS(13))) qz::error("unlucky");
        return {0};
    }
};

namespace numbers_test_cpp {

template <class I>
void genericCalls() {
    using V = std::vector<std::string>;
    using LRec = qz::Lazy<Rec>;
    // At a type of the caller's own the value is deferred: the type's operations run on the
    // first demand, once, and not at all for a value never demanded.
    auto dec = N::decimal<I, Rec>();
    calls().clear();
    auto r = runWith(T::Parser<I, LRec>(dec), chunk<I>("42 "), Com);
    ASSERT_TRUE(r.isDone());
    EXPECT_EQ(calls(), V{});
    EXPECT_EQ(std::get<2>(r).value.force().v, 42);
    EXPECT_EQ(std::get<2>(r).value.force().v, 42);
    // Two demands and one set of calls. Each digit costs a multiplication by ten, a conversion and
    // an addition: 0 * 10 + 4 = 4, then 4 * 10 + 2 = 42.
    EXPECT_EQ(calls(), (V{"fromInteger 0", "fromInteger 10", "* 0 10", "fromInteger 4", "+ 0 4", "* 4 10", "fromInteger 2", "+ 40 2"}));
    // Zero and ten are made once per parser value.
    calls().clear();
    EXPECT_EQ(std::get<2>(runWith(T::Parser<I, LRec>(dec), chunk<I>("7"), Com)).value.force().v, 7);
    EXPECT_EQ(calls(), (V{"* 0 10", "fromInteger 7", "+ 0 7"}));
    // Split input: the same calls as whole.
    calls().clear();
    auto p = runCont(T::Parser<I, LRec>(N::decimal<I, Rec>()), chunk<I>("1"), Inc);
    p = feedAll(p, {chunk<I>("2"), chunk<I>("")});
    EXPECT_EQ(std::get<2>(p).value.force().v, 12);
    EXPECT_EQ(calls(), (V{"fromInteger 0", "fromInteger 10", "* 0 10", "fromInteger 1", "+ 0 1", "* 1 10", "fromInteger 2", "+ 10 2"}));

    calls().clear();
    auto h = runWith(T::Parser<I, LRec>(N::hexadecimal<I, Rec>()), chunk<I>("1f"), Com);
    EXPECT_EQ(std::get<2>(h).value.force().v, 31);
    // Hexadecimal digits go in by shift and or, not by arithmetic: 0 << 4 | 1 = 1, then 1 << 4 |
    // 15 = 31. No ten is made.
    EXPECT_EQ(calls(), (V{"fromInteger 0", "shiftL 0 4", "fromInteger 1", ".|. 0 1", "shiftL 1 4", "fromInteger 15", ".|. 16 15"}));

    calls().clear();
    auto s = runWith(T::Parser<I, LRec>(N::signed_(N::decimal<I, Rec>())), chunk<I>("-3"), Com);
    EXPECT_EQ(calls(), V{});
    EXPECT_EQ(std::get<2>(s).value.force().v, -3);
    // The negation is deferred with the rest and comes last, after the digits have been folded to
    // 3.
    EXPECT_EQ(calls().back(), "negate 3");
    // A sum that raises fails the demand, never the parse.
    auto bad = runWith(T::Parser<I, LRec>(N::decimal<I, Rec>()), chunk<I>("666;"), Com);
    ASSERT_TRUE(bad.isDone());
    EXPECT_TRUE(std::get<2>(bad).leftover == chunk<I>(";"));
    EXPECT_THROW(std::get<2>(bad).value.force(), qz::ErrorCall);

    // rational hands on a deferred value: fromRational runs on the first demand only, once.
    auto rat = [](const std::string& s) { return runWith(T::Parser<I, LRec>(N::rational<I, Rec>()), chunk<I>(s), Com); };
    calls().clear();
    auto q = rat("1.25 ");
    ASSERT_TRUE(q.isDone());
    EXPECT_TRUE(std::get<2>(q).leftover == chunk<I>(" "));
    EXPECT_EQ(calls(), V{});
    std::get<2>(q).value.force();
    std::get<2>(q).value.force();
    EXPECT_EQ(calls(), (V{"fromRational 5 % 4"}));
    // A conversion that throws, and the exact bound, fail the demand, never the parse; fed in
    // pieces, the digits are the ones converted.
    for (const char* s : {"13", "1e9223372036854775807", "1e999999999999"}) {
        SCOPED_TRACE(s);
        auto r = rat(s);
        ASSERT_TRUE(r.isDone());
        EXPECT_THROW(std::get<2>(r).value.force(), qz::ErrorCall);
    }
    auto held = runWith(T::Parser<I, LRec>(N::rational<I, Rec>()), chunk<I>("1"), Inc);
    ASSERT_TRUE(held.isPartial());
    // held is resumed twice, here with 3 and below with 2. Each continuation starts from the same
    // 1, so the raising 13 leaves nothing behind in the 12.
    auto thirteen = feedAll(held, {chunk<I>("3"), chunk<I>("")});
    ASSERT_TRUE(thirteen.isDone());
    EXPECT_THROW(std::get<2>(thirteen).value.force(), qz::ErrorCall);
    calls().clear();
    auto twelve = feedAll(held, {chunk<I>("2"), chunk<I>("")});
    ASSERT_TRUE(twelve.isDone());
    std::get<2>(twelve).value.force();
    EXPECT_EQ(calls(), (V{"fromRational 12 % 1"}));
    calls().clear();
    auto z = rat("0e9223372036854775807");
    ASSERT_TRUE(z.isDone());
    std::get<2>(z).value.force();
    // The bound on exponents does not touch a zero coefficient; the type receives 0 % 1.
    EXPECT_EQ(calls(), (V{"fromRational 0 % 1"}));
}
TEST(Numbers, GenericForms) {
    genericCalls<BS>();
    genericCalls<Txt>();
}

// ---- hostile input ----

template <class I, class P>
std::string errorOf(const P& p, const std::string& s) {
    // Rendering stands inside the try because it is what demands the value; a deferred refusal is
    // thrown there and not by the parse. The caller gets the rendered result or the error text as
    // one string.
    try {
        auto r = runWith(T::Parser<I, typename P::Value>(p), chunk<I>(s), Com);
        return render(r);
    } catch (const qz::ErrorCall& e) {
        return e.what();
    }
}

template <class I>
void hostile(const char* module) {
    const std::string m = module;
    // 9223372036854775807 is the largest Int, so the exponent is read without wrapping. The two
    // strings differ in the coefficient alone, which is zero in the second.
    const std::string big = "1e9223372036854775807", zero = "0e9223372036854775807";
    const std::string beyond = ": exponent beyond 1000000 at an exact type";
    // The exact forms refuse on demand (when rendered); the parse itself succeeds at once.
    for (const std::string& s : {big, std::string("1e999999999999"), std::string("1e-9223372036854775808")}) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(runWith(T::Parser<I, qz::Lazy<N::Rational>>(N::rational<I, N::Rational>()), chunk<I>(s), Com).isDone());
        EXPECT_TRUE(runWith(T::Parser<I, qz::Lazy<Sci>>(N::rational<I, Sci>()), chunk<I>(s), Com).isDone());
    }
    EXPECT_EQ(errorOf<I>(N::rational<I, N::Rational>(), big), m + ".rational" + beyond);
    EXPECT_EQ(errorOf<I>(N::rational<I, Sci>(), big), m + ".rational" + beyond);
    EXPECT_EQ(errorOf<I>(N::number<I>(), big), m + ".number" + beyond); // on demand: when rendered
    EXPECT_EQ(errorOf<I>(N::rational<I, N::Rational>(), "1e-9223372036854775808"), m + ".rational" + beyond);
    EXPECT_EQ(errorOf<I>(N::rational<I, N::Rational>(), "1e1000001"), m + ".rational" + beyond);
    // Floating types have an answer for a huge exponent, Infinity or zero, so nothing is refused;
    // scientific keeps the pair without computing the power.
    EXPECT_EQ(errorOf<I>(N::double_<I>(), big), R"(Done "" Infinity)");
    EXPECT_EQ(errorOf<I>(N::rational<I, Float>(), big), R"(Done "" Infinity)");
    EXPECT_EQ(errorOf<I>(pairOf(N::scientific<I>()), big), R"(Done "" (1,9223372036854775807))");
    EXPECT_EQ(errorOf<I>(N::number<I>(), zero), R"(Done "" 0)");
    EXPECT_EQ(errorOf<I>(N::rational<I, N::Rational>(), zero), R"(Done "" (0 % 1))");
    EXPECT_EQ(errorOf<I>(pairOf(N::rational<I, Sci>()), zero), R"(Done "" (0,0))");
    EXPECT_EQ(errorOf<I>(N::double_<I>(), zero), R"(Done "" 0.0)");
    // No remainder list: the digits' zeros come off.
    EXPECT_EQ(errorOf<I>(pairOf(N::rational<I, Sci>()), "1e-100000"), R"(Done "" (1,-100000))");
    EXPECT_EQ(errorOf<I>(N::double_<I>(), "1e-100000"), R"(Done "" 0.0)");
    // Within the bound the exact value is built in full, here a denominator of 1 and 100000 zeros.
    EXPECT_EQ(errorOf<I>(N::rational<I, N::Rational>(), "1e-100000"), R"(Done "" (1 % 1)" + std::string(100000, '0') + ")");
    // An exponent past a million is taken where as many digits back it.
    auto deep = runWith(T::Parser<I, qz::Lazy<N::Rational>>(N::rational<I, N::Rational>()), chunk<I>("1" + std::string(1'000'001, '0') + "e-1000001"), Com);
    ASSERT_TRUE(deep.isDone());
    // The input is 10^1000001 times 10^-1000001, which reduces to 1.
    EXPECT_EQ(render(deep), R"(Done "" (1 % 1))");

    // Ten million digits (a million under a sanitizer, still far past what a quadratic
    // conversion finishes): one subquadratic conversion, one rounding from all of them.
    const auto digits = qz_test::deepSize(10'000'000, 1'000'000);
    std::string run(static_cast<std::size_t>(digits), '7');
    auto r = runWith(T::Parser<I, Integer>(N::decimal<I, Integer>()), chunk<I>(run + ";"), Com);
    ASSERT_TRUE(r.isDone());
    EXPECT_EQ(u8(qz::show(std::get<2>(r).value)).substr(0, 10), "7777777777");
    EXPECT_EQ(errorOf<I>(N::double_<I>(), "0." + run), R"(Done "" 0.7777777777777778)");
    EXPECT_EQ(errorOf<I>(N::double_<I>(), run), R"(Done "" Infinity)");
    auto s = runWith(T::Parser<I, Sci>(N::scientific<I>()), chunk<I>("1." + run), Com);
    ASSERT_TRUE(s.isDone());
    EXPECT_EQ(std::get<2>(s).value.base10Exponent, -digits);
    // An exponent of that many digits folds into a wrapping Int.
    EXPECT_EQ(errorOf<I>(N::double_<I>(), "1e-" + std::string(static_cast<std::size_t>(digits), '0') + "1"), R"(Done "" 0.1)");
}
TEST(Numbers, HostileInput) {
    hostile<BS>("Data.Zephran.ByteString.Char8");
    hostile<Txt>("Data.Zephran.Text");
}

// A position outside the buffer reads nothing.
template <class I>
void badPositions() {
    // The text starts with a sign and digits, so a position wrongly taken as 0 would let signed_
    // and double_ succeed and be noticed.
    I s = chunk<I>("-12");
    T::Buffer<I> b(s);
    auto tryAt = [&](const auto& p, Int pos) {
        using A = typename std::decay_t<decltype(p)>::Value;
        T::Parser<I, A> q = p;
        T::DCtx c;
        std::optional<A> out;
        T::Pos at{pos};
        T::Step st = q.direct(b, at, Com, c, out);
        auto o = T::retype<A>(q(b, T::Pos{pos}, Com, T::FailK<I>([](const T::Buffer<I>&, T::Pos, T::More, const T::Contexts&, const String&) {
                                    return T::Out<I>(T::Fail<I>{chunk<I>(""), {}, U"failed"});
                                }),
                                T::SuccK<I, A>([](const T::Buffer<I>&, T::Pos, T::More, const A&) {
                                    return T::Out<I>(T::Fail<I>{chunk<I>(""), {}, U"succeeded"});
                                })));
        EXPECT_NE(st, T::Step::Ok);
        EXPECT_TRUE(o.isFail());
    };
    for (Int pos : {Int(-1), Int(-100)}) {
        tryAt(N::decimal<I, Int>(), pos);
        tryAt(N::hexadecimal<I, Int>(), pos);
        tryAt(N::signed_(N::decimal<I, Int>()), pos);
        tryAt(N::double_<I>(), pos);
    }
}
TEST(Numbers, BadPositions) {
    badPositions<BS>();
    badPositions<Txt>();
}

// ---- number: its table, and the conversion deferred until the value is demanded ----

namespace {
namespace ZN = qz::Data::Zephran::Number;
using LazyNumber = qz::Lazy<ZN::Number>;

template <class I>
T::IResult<I, LazyNumber> parseNumber(const std::string& s) {
    // Naming LazyNumber as the result keeps the conversion deferred; the caller decides when to
    // force it.
    return runWith(T::Parser<I, LazyNumber>(N::number<I>()), chunk<I>(s), Com);
}

template <class I>
void numberTable() {
    const std::string thirty = "123456789012345678901234567890";
    struct Case {
        std::string in;
        bool exact;           // an I, else a D
        std::string shown;    // the Number as rendered
        std::string leftover; // rendered as a string
    };
    // What decides is the exponent left after the fraction digits are counted: 4.2e1 is 42 with 0,
    // so an integer, while 4.25e1 is 425 with -1, so a double. 1e400 is therefore exact with all
    // its digits, but the same number written out with .0 passes through a double and becomes
    // Infinity.
    const Case cases[] = {
        {"42", true, "42", ""},         {"-42", true, "-42", ""},      {"+42", true, "42", ""},
        {"42.0", false, "42.0", ""},    {"0.1", false, "0.1", ""},     {"4.25e1", false, "42.5", ""},
        {"4.2e1", true, "42", ""},      {"42.", true, "42", ""},       {"4.e2", true, "400", ""},
        {"2e2", true, "200", ""},       {"2E2", true, "200", ""},      {"2e+2", true, "200", ""},
        {"2e-3", false, "2.0e-3", ""},  {"2E-3", false, "2.0e-3", ""}, {"10e-1", false, "1.0", ""},
        {"1e0", true, "1", ""},         {"-0", true, "0", ""},         {"-0.0", false, "0.0", ""},
        {"1e-400", false, "0.0", ""},   {"-1e-400", false, "-0.0", ""},
        {"1e400", true, "1" + std::string(400, '0'), ""},
        {"1" + std::string(400, '0') + ".0", false, "Infinity", ""},
        {thirty, true, thirty, ""},     {"1e", true, "1", "e"},        {"1e+", true, "1", "e+"},
        {"1ex", true, "1", "ex"},       {"1.5e3.2", true, "1500", ".2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.size() > 40 ? c.in.substr(0, 40) + "..." : c.in);
        auto r = parseNumber<I>(c.in);
        ASSERT_TRUE(r.isDone()) << render(r);
        const auto& d = std::get<2>(r);
        // v refers into the lazy value held by r, so r has to stay alive while v is used.
        const ZN::Number& v = d.value.force();
        EXPECT_EQ(v.isI(), c.exact);
        String o;
        qz::showsPrec(0, v, o);
        EXPECT_EQ(u8(o), c.shown);
        EXPECT_EQ(std::string(N::view(d.leftover)), c.leftover);
    }
    // A zero coefficient has no sign.
    auto z = parseNumber<I>("-0.0");
    ASSERT_TRUE(z.isDone());
    EXPECT_FALSE(std::signbit(std::get<2>(z).value->dbl()));
    EXPECT_EQ(render(parseNumber<I>(".5")), R"(Fail ".5" [] "Failed reading: takeWhile1")");
}

template <class I>
void numberDeferred(const char* module) {
    // The parse converts nothing: an exponent past what an exact value may take parses, and the
    // refusal comes with the first demand, and again with every later one.
    const std::string refused = std::string(module) + ".number: exponent beyond 1000000 at an exact type";
    // The second has a fraction digit, so its exponent ends one lower, at 9223372036854775806,
    // still past the bound.
    for (const char* in : {"1e2000000", "7.5e9223372036854775807"}) {
        SCOPED_TRACE(in);
        auto r = parseNumber<I>(in);
        ASSERT_TRUE(r.isDone());
        const LazyNumber& v = std::get<2>(r).value;
        EXPECT_FALSE(v.isEvaluated());
        // The second demand must raise too: a failed conversion leaves no value behind for a later
        // one to return.
        for (int demand = 0; demand < 2; ++demand) {
            try {
                (void)v.force();
                ADD_FAILURE() << "no refusal";
            } catch (const qz::ErrorCall& e) { EXPECT_EQ(std::string(e.what()), refused); }
        }
    }
    // A large exponent within the bound: deferred, then computed once.
    auto r = parseNumber<I>("3e100000 ");
    ASSERT_TRUE(r.isDone());
    const LazyNumber& v = std::get<2>(r).value;
    EXPECT_EQ(std::string(N::view(std::get<2>(r).leftover)), " ");
    EXPECT_FALSE(v.isEvaluated());
    const ZN::Number& n = v.force();
    EXPECT_TRUE(v.isEvaluated());
    // The same address twice means that the second force returned the stored Number and did not
    // compute another.
    EXPECT_EQ(&v.force(), &n);
    ASSERT_TRUE(n.isI());
    Integer want = Integer::IS(3);
    // Builds 3 * 10^100000 from 100 multiplications by 10^1000, without reading a large exponent
    // through the parser being tested.
    for (int k = 0; k < 100000; k += 1000) want = qz::Orvik::Num::Integer::integerMul(want, *qz::Orvik::Num::Integer::fromString("1" + std::string(1000, '0')));
    EXPECT_EQ(n.integer(), want);
    // A negative exponent far down: zero with the sign, on demand.
    auto z = parseNumber<I>("-25e-9223372036854775807");
    ASSERT_TRUE(z.isDone());
    EXPECT_FALSE(std::get<2>(z).value.isEvaluated());
    EXPECT_TRUE(std::signbit(std::get<2>(z).value->dbl()));
    EXPECT_EQ(std::get<2>(z).value->dbl(), 0.0);
    // Whatever the exponent, fed in pieces the deferred value is the same.
    auto p = runWith(T::Parser<I, LazyNumber>(N::number<I>()), chunk<I>("1e20"), Inc);
    ASSERT_TRUE(p.isPartial());
    auto q = std::get<1>(p).continuation(chunk<I>("00000,"));
    ASSERT_TRUE(q.isDone());
    EXPECT_FALSE(std::get<2>(q).value.isEvaluated());
    try {
        (void)std::get<2>(q).value.force();
        ADD_FAILURE() << "no refusal";
    } catch (const qz::ErrorCall& e) { EXPECT_EQ(std::string(e.what()), refused); }
}
} // namespace

TEST(Numbers, NumberTable) {
    numberTable<BS>();
    numberTable<Txt>();
}
TEST(Numbers, NumberConvertsOnDemand) {
    numberDeferred<BS>("Data.Zephran.ByteString.Char8");
    numberDeferred<Txt>("Data.Zephran.Text");
}

} // namespace numbers_test_cpp
