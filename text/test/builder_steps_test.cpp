// The builders' pieces in every arrangement: random mixes of every kind of step, put together
// as sole left chains, shared copies, right chains and balanced trees, run with first buffers of
// every size, against a plain model of the buffer rules. Sharing and growth in place, long chains
// and self-appends.
#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Internal/StrictBuilder.hpp"
#include "Data/Text/Lazy/Builder/Int.hpp"
#include "Data/Text/Lazy/Builder/RealFloat.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace builder_steps_test_cpp {

namespace {

using namespace qz;
using qz::Data::Text::Internal::Text;
namespace B = qz::Data::Text::Internal::Builder;
namespace BI = qz::Data::Text::Lazy::Builder::Int;
namespace SB = qz::Data::Text::Internal::StrictBuilder;
namespace LZ = qz::Data::Text::Internal::Lazy;
using B::Builder;

Text textOf(const std::string& s) { return Text(std::string_view(s)); }

std::vector<std::string> chunks(const LZ::Text& lt) {
    std::vector<std::string> r;
    for (LZ::Text t = lt; t.isChunk();) {
        const auto& c = t.chunk();
        r.emplace_back(reinterpret_cast<const char*>(c.array.data() + c.offset), std::size_t(c.length));
        LZ::Text n = t.rest();
        t = std::move(n);
    }
    return r;
}

// The buffer rules, over byte counts alone: what chunks a run hands out.
struct Model {
    Int used = 0, free = 0;
    std::vector<Int> out;
    explicit Model(Int first) : free(std::max<Int>(first, 0)) {}
    void emit() {
        if (used > 0) out.push_back(used);
        used = 0;
    }
    void fresh(Int n) {
        emit();
        free = n;
    }
    // Characters of these UTF-8 lengths, each needing 4 free bytes.
    void chars(const std::vector<Int>& widths) {
        for (Int w : widths) {
            if (free <= 3) fresh(112);
            used += w;
            free -= w;
        }
    }
    // A reservation of n bytes of which c are written.
    void reserve(Int n, Int c) {
        if (free < n) fresh(std::max<Int>(n, 112));
        used += c;
        free -= c;
    }
    void text(Int len) {
        if (len <= 128) return reserve(len, len);
        emit();
        out.push_back(len);
    }
    void flush() { emit(); }
    void lazy(const std::vector<Int>& lens) {
        emit();
        for (Int l : lens) out.push_back(l);
    }
    std::vector<Int> done() {
        emit();
        return out;
    }
};

// One piece: its builder, its bytes, and what it does to the model.
struct Piece {
    Builder b;
    std::string bytes;
    std::function<void(Model&)> effect;
};

Int storeHi(Word8* p, Word64 a, Word64) noexcept {
    p[0] = 'h';
    p[1] = 'i';
    return Int(a);
}

Piece randomPiece(std::mt19937_64& rng) {
    const int kind = int(rng() % 13);
    auto letters = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s.push_back(char('a' + rng() % 26));
        return s;
    };
    switch (kind) {
    case 0: { // one character of 1 to 4 bytes
        static const std::vector<std::pair<Char, std::string>> cs = {
            {U'q', "q"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"}};
        const auto& [c, u] = cs[rng() % cs.size()];
        return {B::singleton(c), u, [w = Int(u.size())](Model& m) { m.chars({w}); }};
    }
    case 1: { // a run of ASCII characters, short or long
        const std::string s = letters(rng() % 2 ? rng() % 40 + 1 : rng() % 400 + 33);
        std::u32string u(s.begin(), s.end());
        return {B::fromString(u), s, [n = s.size()](Model& m) { m.chars(std::vector<Int>(n, 1)); }};
    }
    case 2: { // a run of two-byte characters
        const std::size_t n = rng() % 70 + 1;
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += "\xC3\xA9";
        return {B::fromString(std::u32string(n, Char(0xE9))), s, [n](Model& m) { m.chars(std::vector<Int>(n, 2)); }};
    }
    case 3:
    case 4: { // a text: held inline, copied, or spliced
        static const std::vector<std::size_t> lens = {1, 7, 8, 9, 32, 33, 100, 128, 129, 300};
        const std::size_t n = lens[rng() % lens.size()];
        const std::string s = letters(n);
        return {B::fromText(textOf(s)), s, [n](Model& m) { m.text(Int(n)); }};
    }
    case 5: { // a decimal number: one reservation of its length
        const Int v = Int(rng()) >> (rng() % 64);
        const std::string s = std::to_string(v);
        return {BI::decimal(v), s, [n = s.size()](Model& m) { m.reserve(Int(n), Int(n)); }};
    }
    case 6: { // hexadecimal digits: character steps
        const Word64 v = rng() >> (rng() % 64);
        char buf[17];
        const std::string s(buf, std::size_t(std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v))));
        return {BI::hexadecimal(v), s, [n = s.size()](Model& m) { m.chars(std::vector<Int>(n, 1)); }};
    }
    case 7: { // characters then a decimal exponent
        const std::string s = letters(rng() % 40 + 1);
        const std::int32_t e = std::int32_t(rng()) >> (rng() % 32);
        const std::string d = std::to_string(e);
        return {B::asciiThenDecimal(s, e), s + d, [n = s.size(), k = d.size()](Model& m) {
                    m.chars(std::vector<Int>(n, 1));
                    m.reserve(Int(k), Int(k));
                }};
    }
    case 8: { // a bounded write that stores less than it reserves, small or large
        const Int n = rng() % 2 ? Int(rng() % 50 + 2) : Int(300);
        return {B::writeBounded(n, storeHi, 2, 0), "hi", [n](Model& m) { m.reserve(n, 2); }};
    }
    case 9: return {B::flush(), "", [](Model& m) { m.flush(); }};
    case 10: {
        const Int n = Int(rng() % 200);
        return {B::ensureFree(n), "", [n](Model& m) { m.reserve(n, 0); }};
    }
    case 11: { // a lazy text of chunks, spliced
        const std::string x = letters(3), y = letters(140);
        LZ::Text t = LZ::Chunk(textOf(x), LZ::Chunk(textOf(y), LZ::Text()));
        return {B::fromLazyText(t), x + y, [](Model& m) { m.lazy({3, 140}); }};
    }
    default: { // a general writer
        const Int n = Int(rng() % 20 + 1);
        const std::string s = letters(std::size_t(n));
        return {B::writeN(n, [s](Data::Text::Array::MArray& a, Int o) { std::copy(s.begin(), s.end(), a.data() + o); }), s,
                [n](Model& m) { m.reserve(n, n); }};
    }
    }
}

Builder balanced(const std::vector<Piece>& ps, std::size_t lo, std::size_t hi) {
    if (hi - lo == 1) return ps[lo].b;
    const std::size_t mid = lo + (hi - lo) / 2;
    return balanced(ps, lo, mid) + balanced(ps, mid, hi);
}

TEST(BuilderSteps, EveryArrangementGivesTheModelsChunks) {
    std::mt19937_64 rng(20261218);
    for (int round = 0; round < 60; ++round) {
        std::vector<Piece> ps;
        const std::size_t n = std::size_t(rng() % 300 + 1);
        for (std::size_t i = 0; i < n; ++i) ps.push_back(randomPiece(rng));
        std::string want;
        for (const Piece& p : ps) want += p.bytes;

        Builder sole, copied, right;
        for (const Piece& p : ps) {
            sole = std::move(sole) + p.b;
            copied = copied + p.b; // shared: every append makes a new list
        }
        for (std::size_t i = ps.size(); i-- > 0;) right = ps[i].b + std::move(right);
        const Builder tree = balanced(ps, 0, ps.size());
        std::vector<Builder> parts;
        for (const Piece& p : ps) parts.push_back(p.b);
        const Builder joined = B::mconcat(parts);
        // Lists nested inside lists: halves built apart, each shared.
        Builder half1, half2;
        for (std::size_t i = 0; i < ps.size() / 2; ++i) half1 = std::move(half1) + ps[i].b;
        for (std::size_t i = ps.size() / 2; i < ps.size(); ++i) half2 = std::move(half2) + ps[i].b;
        const Builder nested = half1 + half2;

        for (Int first : {Int(-1), Int(0), Int(1), Int(3), Int(4), Int(50), Int(112), Int(1000)}) {
            Model model(first);
            for (const Piece& p : ps) p.effect(model);
            const std::vector<Int> sizes = model.done();
            const std::vector<const Builder*> shapes = {&sole, &copied, &right, &tree, &joined, &nested};
            for (std::size_t shape = 0; shape < shapes.size(); ++shape) {
                const std::vector<std::string> got = chunks(B::toLazyTextWith(first, *shapes[shape]));
                std::vector<Int> gotSizes;
                std::string all;
                for (const std::string& c : got) {
                    gotSizes.push_back(Int(c.size()));
                    all += c;
                }
                ASSERT_EQ(gotSizes, sizes) << "round " << round << " first " << first << " shape " << shape;
                ASSERT_EQ(all, want) << "round " << round;
            }
        }
    }
}

TEST(BuilderSteps, GrowthInPlaceOnlyWhenHeldOnce) {
    // A list held twice is never grown: each holder keeps its own content.
    Builder base;
    for (int i = 0; i < 50; ++i) base = std::move(base) + BI::decimal(Int(i));
    const std::string baseText = [&] {
        std::string s;
        for (int i = 0; i < 50; ++i) s += std::to_string(i);
        return s;
    }();
    Builder a = base, b = base;
    a = std::move(a) + B::singleton(U'a');
    b = std::move(b) + B::fromText(textOf(std::string(40, 'b')));
    auto join = [](const Builder& x) {
        std::string s;
        for (const std::string& c : chunks(B::toLazyText(x))) s += c;
        return s;
    };
    EXPECT_EQ(join(base), baseText);
    EXPECT_EQ(join(a), baseText + "a");
    EXPECT_EQ(join(b), baseText + std::string(40, 'b'));
    // A builder appended to itself, and to itself again, sole or shared.
    Builder self = base + base;
    EXPECT_EQ(join(self), baseText + baseText);
    Builder twice = std::move(self);
    const Builder again = twice;
    twice = std::move(twice) + again;
    EXPECT_EQ(join(twice), baseText + baseText + baseText + baseText);
    // The larger of two lists held once takes in the smaller; the result reads in order either way.
    Builder small = B::singleton(U'<') + B::singleton(U'>');
    Builder large;
    for (int i = 0; i < 1000; ++i) large = std::move(large) + B::singleton(U'x');
    Builder l1 = std::move(small) + std::move(large);
    EXPECT_EQ(join(l1), "<>" + std::string(1000, 'x'));
    // A run in progress keeps its steps when its builder is extended afterwards.
    Builder grow = B::fromString(std::u32string(500, U'g'));
    LZ::Text started = B::toLazyText(grow);
    for (int i = 0; i < 100; ++i) grow = std::move(grow) + B::singleton(U'h');
    std::string first;
    for (const std::string& c : chunks(started)) first += c;
    EXPECT_EQ(first, std::string(500, 'g'));
    EXPECT_EQ(join(grow), std::string(500, 'g') + std::string(100, 'h'));
}

TEST(BuilderSteps, LongSoleChainsOfShortPiecesGiveTheModelsChunks) {
    // Short pieces repeated in one list held once: characters join the record before them up to
    // its limit, records fill one tape segment after another, and the chunks stay the model's.
    struct Part {
        Builder b;
        std::string bytes;
        Int width; // the UTF-8 length of each character; 0 for a text, one reservation
    };
    auto ascii = [](const std::string& s) { return B::fromString(std::u32string(s.begin(), s.end())); };
    const std::vector<std::pair<const char*, std::vector<Part>>> cases = {
        {"one character", {{B::singleton(U'x'), "x", 1}}},
        {"character and text", {{B::singleton(U'x'), "x", 1}, {B::fromText(textOf("abcdefg")), "abcdefg", 0}}},
        {"nine characters and one", {{ascii("abcdefghi"), "abcdefghi", 1}, {B::singleton(U'y'), "y", 1}}},
        {"eight characters, text of nine", {{ascii("abcdefgh"), "abcdefgh", 1}, {B::fromText(textOf("123456789")), "123456789", 0}}},
        {"two-byte character and one", {{B::singleton(Char(0xE9)), "\xC3\xA9", 2}, {B::singleton(U'x'), "x", 1}}},
        {"thirty-two characters", {{ascii(std::string(32, 'z')), std::string(32, 'z'), 1}}},
    };
    constexpr int n = 3000;
    for (const auto& [name, cycle] : cases) {
        Builder b;
        std::string want;
        for (int i = 0; i < n; ++i) {
            const Part& p = cycle[std::size_t(i) % cycle.size()];
            b = std::move(b) + p.b;
            want += p.bytes;
        }
        for (Int first : {Int(1), Int(4), Int(112)}) {
            Model model(first);
            for (int i = 0; i < n; ++i) {
                const Part& p = cycle[std::size_t(i) % cycle.size()];
                const Int len = Int(p.bytes.size());
                if (p.width == 0) model.reserve(len, len);
                else model.chars(std::vector<Int>(std::size_t(len / p.width), p.width));
            }
            std::vector<Int> gotSizes;
            std::string all;
            for (const std::string& c : chunks(B::toLazyTextWith(first, b))) {
                gotSizes.push_back(Int(c.size()));
                all += c;
            }
            EXPECT_EQ(gotSizes, model.done()) << name << ", first " << first;
            EXPECT_EQ(all, want) << name << ", first " << first;
        }
    }
}

TEST(BuilderSteps, ShortPiecesSideBySideAreCutByEachOnesRule) {
    // Characters (each needing 4 free bytes) and short texts (needing their own length) appended
    // one after another: with first buffers of every size the cut falls at every place among
    // them, and the chunks stay the model's, in a list held once, in lists copied at every
    // append, and in a list grown after a run of it began.
    struct Part {
        Builder b;
        std::string bytes;
        Int width; // the UTF-8 length of each character; 0 for a text, one reservation
        Int tail = 0; // the last bytes are one reservation: a floating-point number's exponent
    };
    auto ch = [](char c) { return Part{B::singleton(Char(c)), std::string(1, c), 1}; };
    // The exponent form: its characters up to 'e', each needing 4 free bytes, then the exponent.
    auto rf = [](Double x, const std::string& s) {
        return Part{qz::Data::Text::Lazy::Builder::RealFloat::realFloat(x), s, 1, Int(s.size() - s.find('e') - 1)};
    };
    auto tx = [](const std::string& s) { return Part{B::fromText(textOf(s)), s, 0}; };
    auto ascii = [](const std::string& s) { return Part{B::fromString(std::u32string(s.begin(), s.end())), s, 1}; };
    const std::vector<std::pair<const char*, std::vector<Part>>> cases = {
        {"character and one-byte text", {ch('x'), tx("y")}},
        {"texts side by side", {tx("abc"), tx("defgh"), tx("i")}},
        {"text as long as the record", {tx(std::string(32, 't')), ch('c')}},
        {"characters then the longest text", {ascii(std::string(31, 'a')), tx(std::string(32, 'b'))}},
        {"text of 31 then characters", {tx(std::string(31, 'u')), ch('v'), ch('w')}},
        {"characters and texts of 9", {ascii("abcdefghij"), tx("123456789")}},
        {"two-byte character among them", {tx("ab"), Part{B::singleton(Char(0xE9)), "\xC3\xA9", 2}, ch('z')}},
        {"decimals and characters", {Part{BI::decimal(Int(-4071)), "-4071", 0}, ch(','), Part{BI::decimal(Int(7)), "7", 0}}},
        {"numbers side by side", {Part{BI::decimal(Int(-9071992547409)), "-9071992547409", 0}, Part{BI::hexadecimal(Word64(0xabcdef012)), "abcdef012", 1},
                                  Part{BI::decimal(Int(5)), "5", 0}, Part{BI::hexadecimal(Word64(0xfffffffffffffff1)), "fffffffffffffff1", 1}}},
        {"exponent forms among texts and numbers", {rf(1.2345e-300, "1.2345e-300"), tx("ab"), rf(-6.02e23, "-6.02e23"), ch(','),
                                                    Part{BI::decimal(Int(42)), "42", 0}, rf(5e-324, "5.0e-324")}},
        {"texts and characters after numbers", {Part{BI::decimal(Int(123456789012)), "123456789012", 0}, tx("ab"), ch('c'),
                                                Part{BI::hexadecimal(Word64(0x1f)), "1f", 1}, ch('d'), tx("efghijklm")}},
    };
    constexpr int n = 90;
    for (const auto& [name, cycle] : cases) {
        auto part = [&](int i) -> const Part& { return cycle[std::size_t(i) % cycle.size()]; };
        Builder sole, copied, grown;
        std::string want;
        for (int i = 0; i < n; ++i) {
            sole = std::move(sole) + part(i).b;
            copied = copied + part(i).b;
            want += part(i).bytes;
        }
        for (int i = 0; i < n / 2; ++i) grown = std::move(grown) + part(i).b;
        const LZ::Text started = B::toLazyTextWith(5, grown);
        ASSERT_TRUE(started.isChunk());
        for (int i = n / 2; i < n; ++i) grown = std::move(grown) + part(i).b;
        for (Int first = 0; first <= 140; ++first) {
            Model model(first);
            for (int i = 0; i < n; ++i) {
                const Part& p = part(i);
                const Int len = Int(p.bytes.size()) - p.tail;
                if (p.width == 0) model.reserve(len, len);
                else model.chars(std::vector<Int>(std::size_t(len / p.width), p.width));
                if (p.tail > 0) model.reserve(p.tail, p.tail);
            }
            const std::vector<Int> sizes = model.done();
            for (const Builder* b : {&sole, &copied, &grown}) {
                std::vector<Int> gotSizes;
                std::string all;
                for (const std::string& c : chunks(B::toLazyTextWith(first, *b))) {
                    gotSizes.push_back(Int(c.size()));
                    all += c;
                }
                ASSERT_EQ(gotSizes, sizes) << name << ", first " << first << ", shape " << (b == &sole ? "sole" : b == &copied ? "copied" : "grown");
                ASSERT_EQ(all, want) << name << ", first " << first;
            }
        }
        // The run begun before the list grew keeps the first half alone.
        std::string first;
        for (int i = 0; i < n / 2; ++i) first += part(i).bytes;
        std::string got;
        for (const std::string& c : chunks(started)) got += c;
        EXPECT_EQ(got, first) << name;
    }
}

TEST(BuilderSteps, LongChainsOfEveryShape) {
    // A million pieces appended in place, run and freed; then chains of shared lists nested a
    // hundred thousand deep, built from both sides.
    Builder flat;
    std::string want;
    const int pieces = static_cast<int>(qz_test::deepSize(1000000, 100000));
    for (int i = 0; i < pieces; ++i) {
        flat = std::move(flat) + (i % 3 == 0 ? BI::decimal(Int(i)) : i % 3 == 1 ? B::singleton(U'-') : B::fromText(textOf("ab")));
        want += i % 3 == 0 ? std::to_string(i) : i % 3 == 1 ? "-" : "ab";
    }
    std::string got;
    std::size_t count = 0;
    for (const std::string& c : chunks(B::toLazyText(flat))) {
        got += c;
        ++count;
        EXPECT_LE(c.size(), 112u);
    }
    EXPECT_EQ(got, want);
    EXPECT_GT(count, want.size() / 112);
    flat = Builder();

    Builder left, right;
    const Builder piece = B::fromText(textOf(std::string(40, 'p'))) + B::flush() + BI::decimal(Int(7)) + B::ensureFree(3) +
                          B::singleton(U'e');
    for (int i = 0; i < 100000; ++i) {
        left = left + piece; // shared: nested, not grown
        right = piece + right;
    }
    auto size = [](const Builder& b) {
        std::size_t n = 0;
        for (const std::string& c : chunks(B::toLazyText(b))) n += c.size();
        return n;
    };
    EXPECT_EQ(size(left), 100000u * 42);
    EXPECT_EQ(size(right), 100000u * 42);
}

std::string run(const SB::StrictTextBuilder& b) {
    Text t = SB::toText(b);
    return std::string(t.view());
}

TEST(StrictBuilderSteps, EveryArrangementWritesTheSameBytes) {
    std::mt19937_64 rng(7);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::pair<SB::StrictTextBuilder, std::string>> ps;
        const std::size_t n = std::size_t(rng() % 400 + 1);
        for (std::size_t i = 0; i < n; ++i) {
            std::string s;
            const int kind = int(rng() % 5);
            static const std::vector<std::size_t> lens = {1, 5, 8, 9, 24, 25, 255, 256, 1000};
            const std::size_t len = kind == 4 ? rng() % 30 + 1 : lens[rng() % lens.size()];
            for (std::size_t j = 0; j < len; ++j) s.push_back(char('a' + rng() % 26));
            if (kind == 0) ps.push_back({SB::unsafeFromWord8(Word8(s[0])), s.substr(0, 1)});
            else if (kind == 4)
                ps.push_back({SB::StrictTextBuilder{Int(len), [s](Data::Text::Array::MArray& m, Int o) {
                                                        std::copy(s.begin(), s.end(), m.data() + o);
                                                    }},
                              s});
            else ps.push_back({SB::fromText(textOf(s)), s});
        }
        std::string want;
        for (const auto& p : ps) want += p.second;
        SB::StrictTextBuilder sole, copied, right;
        for (const auto& p : ps) {
            sole = std::move(sole) + p.first;
            copied = copied + p.first;
        }
        for (std::size_t i = ps.size(); i-- > 0;) right = ps[i].first + std::move(right);
        SB::StrictTextBuilder half1, half2;
        for (std::size_t i = 0; i < ps.size() / 2; ++i) half1 = std::move(half1) + ps[i].first;
        for (std::size_t i = ps.size() / 2; i < ps.size(); ++i) half2 = std::move(half2) + ps[i].first;
        const SB::StrictTextBuilder nested = half1 + half2 + half1;
        for (const SB::StrictTextBuilder* b : {&sole, &copied, &right}) {
            EXPECT_EQ(b->sbLength, Int(want.size()));
            EXPECT_EQ(run(*b), want) << round;
        }
        EXPECT_EQ(run(nested), want + run(half1));
        // Sharing: the halves still read as before after being joined.
        EXPECT_EQ(run(half1) + run(half2), want);
    }
}

TEST(StrictBuilderSteps, SelfAppendsAndDeepNesting) {
    SB::StrictTextBuilder b = SB::fromText(textOf("ab")) + SB::fromChar(U'c');
    const SB::StrictTextBuilder again = b;
    b = std::move(b) + again;
    EXPECT_EQ(run(b), "abcabc");
    SB::StrictTextBuilder deep;
    const int n = static_cast<int>(qz_test::deepSize(200000, 100000));
    for (int i = 0; i < n; ++i) {
        deep = SB::fromChar(U'x') + deep + SB::fromChar(U'y'); // shared: a new list each time, nested
    }
    const std::string r = run(deep);
    EXPECT_EQ(r.size(), std::size_t(2 * n));
    EXPECT_EQ(r.substr(std::size_t(n - 2), 4), "xxyy");
}

} // namespace

} // namespace builder_steps_test_cpp
