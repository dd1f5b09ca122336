// What an operation must not read: the character list decodes only the cells taken, a cut
// copies only the pieces demanded, and an affix test or a comparison of a text with itself
// reads none of its bytes. Each such case runs in a child process on a text whose middle pages
// cannot be read, so a read of the middle kills the child. Then what the pieces of a cut are,
// when they are made, and the character list's type.
#include "Data/Text/Short.hpp"

#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace demand_test_cpp {

using namespace qz::Data::Text::Short;
using qz::Char;
using namespace brevin_fixtures;
namespace SBS = qz::Data::ByteString::Short;

// "x", then a megabyte of "a", then "é": a page on either side stays readable, the pages
// between them are closed by guard() and opened again by unguard().
class GuardedText {
public:
    static constexpr std::size_t kSize = std::size_t(1) << 20;

    GuardedText()
        : t_(fromShortByteStringUnsafe(SBS::ShortByteString::create(kSize, [](qz::Word8* p) {
              std::memset(p, 'a', kSize);
              p[0] = 'x';
              p[kSize - 2] = 0xC3; // é
              p[kSize - 1] = 0xA9;
          }))),
          twin_(t_) {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto first = reinterpret_cast<std::uintptr_t>(t_.data());
        lo_ = (first + page - 1) / page * page + page;
        hi_ = (first + kSize) / page * page - page;
    }
    const ShortText& text() const noexcept { return t_; }
    // A second handle on the same array, held apart so that no compiler sees the two are one.
    const ShortText& twin() const noexcept { return twin_; }
    bool guard() const noexcept { return mprotect(reinterpret_cast<void*>(lo_), hi_ - lo_, PROT_NONE) == 0; }
    bool unguard() const noexcept {
        return mprotect(reinterpret_cast<void*>(lo_), hi_ - lo_, PROT_READ | PROT_WRITE) == 0;
    }
    // The text's bytes from ofs to the end, or its first n bytes, as the guarded text holds them.
    ShortText from(std::size_t ofs) const { return st(std::string(t_.view().substr(ofs))); }
    ShortText upTo(std::size_t n) const { return st(std::string(t_.view().substr(0, n))); }

private:
    ShortText t_, twin_;
    std::uintptr_t lo_ = 0, hi_ = 0;
};

// Runs body(g) in a child with g's middle closed; the child exits 0 when body returns true.
// body may open the middle (g.unguard()) once it has done what must not read it.
void expectNoReadOfTheMiddle(const char* what, const std::function<bool(const GuardedText&)>& body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GuardedText g;
            if (!g.guard()) std::_Exit(2);
            const bool ok = body(g);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << what;
}

TEST(ShortTextDemandDeathTest, UnpackDecodesOnlyTheCellsTaken) {
    expectNoReadOfTheMiddle("unpack", [](const GuardedText& g) {
        auto cs = unpack(g.text());
        auto it = cs.begin();
        const Char first = *it;
        ++it;
        return first == U'x' && *it == U'a';
    });
}

// Each cut of the guarded text keeps the piece on the near page and drops the one holding the
// middle: making the pair and demanding the near piece must not copy the far one.
TEST(ShortTextDemandDeathTest, ACutCopiesOnlyThePieceDemanded) {
    using Body = std::function<bool(const GuardedText&)>;
    constexpr std::size_t n = GuardedText::kSize;
    const std::pair<const char*, Body> cases[] = {
        {"splitAt 1",
         [](const GuardedText& g) {
             auto cut = splitAt(1, g.text());
             const bool near = *cut.first == st("x");
             return near && !cut.second.isEvaluated();
         }},
        {"splitAtEnd 1",
         [](const GuardedText& g) {
             auto cut = splitAtEnd(1, g.text());
             const bool near = *cut.second == st("é");
             return near && !cut.first.isEvaluated();
         }},
        {"span",
         [](const GuardedText& g) {
             auto cut = span([](Char c) { return c == U'x'; }, g.text());
             const bool near = *cut.first == st("x");
             return near && !cut.second.isEvaluated();
         }},
        {"spanEnd",
         [](const GuardedText& g) {
             auto cut = spanEnd([](Char c) { return c > 0x7F; }, g.text());
             const bool near = *cut.second == st("é");
             return near && !cut.first.isEvaluated();
         }},
        {"uncons",
         [](const GuardedText& g) {
             auto u = uncons(g.text());
             return u && u->first == U'x' && !u->second.isEvaluated();
         }},
        {"unsnoc",
         [](const GuardedText& g) {
             auto u = unsnoc(g.text());
             return u && u->second == U'é' && !u->first.isEvaluated();
         }},
        // The far piece, once the middle is open again, still holds what it was cut from.
        {"splitAt 1, far piece later",
         [](const GuardedText& g) {
             auto cut = splitAt(1, g.text());
             if (!g.unguard()) return false;
             const ShortText& far = *cut.second;
             return far.size() == n - 1 && far == g.from(1) && !far.sameArray(g.text());
         }},
    };
    for (const auto& [what, body] : cases) expectNoReadOfTheMiddle(what, body);
}

TEST(ShortTextDemandDeathTest, ATextMeetingItselfIsNotRead) {
    using Body = std::function<bool(const GuardedText&)>;
    const std::pair<const char*, Body> cases[] = {
        {"isPrefixOf", [](const GuardedText& g) { return isPrefixOf(g.twin(), g.text()); }},
        {"isSuffixOf", [](const GuardedText& g) { return isSuffixOf(g.twin(), g.text()); }},
        {"stripPrefix",
         [](const GuardedText& g) {
             auto r = stripPrefix(g.twin(), g.text());
             return r && r->sameArray(ShortText());
         }},
        {"stripSuffix",
         [](const GuardedText& g) {
             auto r = stripSuffix(g.twin(), g.text());
             return r && r->sameArray(ShortText());
         }},
        {"==", [](const GuardedText& g) { return g.twin() == g.text(); }},
        {"compare", [](const GuardedText& g) { return compare(g.twin(), g.text()) == qz::Ordering::EQ; }},
        {"<=>", [](const GuardedText& g) { return (g.twin() <=> g.text()) == 0; }},
    };
    for (const auto& [what, body] : cases) expectNoReadOfTheMiddle(what, body);
}

// What each piece of a cut is: a piece that is the whole input is the input itself, ready; an
// empty piece the shared empty text, ready, in one cell shared by every empty piece (so it
// allocates nothing); any other a copy of its bytes, not made until demanded.
TEST(ShortTextDemand, CutPiecesAreTheInputTheSharedEmptyTextOrACopy) {
    using Piece = qz::Lazy<ShortText>;
    using Pieces = std::pair<Piece, Piece>;
    const ShortText t = st("aé€");
    auto isA = [](Char c) { return c == U'a'; };
    auto no = [](Char) { return false; };
    auto yes = [](Char) { return true; };
    enum Kind { Empty, Whole, Proper };
    struct Case {
        const char* name;
        Pieces cut;
        Kind left, right;
        const char *l, *r;
    } cases[] = {
        {"splitAt 1", splitAt(1, t), Proper, Proper, "a", "é€"},
        {"splitAt 0", splitAt(0, t), Empty, Whole, "", "aé€"},
        {"splitAt 3", splitAt(3, t), Whole, Empty, "aé€", ""},
        {"splitAtEnd 1", splitAtEnd(1, t), Proper, Proper, "aé", "€"},
        {"splitAtEnd 0", splitAtEnd(0, t), Whole, Empty, "aé€", ""},
        {"splitAtEnd 3", splitAtEnd(3, t), Empty, Whole, "", "aé€"},
        {"span a", span(isA, t), Proper, Proper, "a", "é€"},
        {"span none", span(no, t), Empty, Whole, "", "aé€"},
        {"span all", span(yes, t), Whole, Empty, "aé€", ""},
        {"spanEnd none", spanEnd(no, t), Whole, Empty, "aé€", ""},
        {"spanEnd all", spanEnd(yes, t), Empty, Whole, "", "aé€"},
        {"spanEnd of the empty text", spanEnd(yes, ShortText()), Empty, Empty, "", ""},
        {"break_ a", break_(isA, t), Empty, Whole, "", "aé€"},
        {"breakEnd a", breakEnd(isA, t), Proper, Proper, "a", "é€"},
    };
    const Piece sharedEmpty = splitAt(0, st("z")).first;
    auto check = [&](const Piece& piece, Kind kind, const char* want) {
        EXPECT_EQ(piece.isEvaluated(), kind != Proper);
        EXPECT_EQ(piece.sameCell(sharedEmpty), kind == Empty);
        const ShortText& got = *piece;
        EXPECT_EQ(got, st(want));
        EXPECT_EQ(got.sameArray(ShortText()), kind == Empty);
        EXPECT_EQ(got.sameArray(t), kind == Whole);
        EXPECT_TRUE(piece.isEvaluated());
        EXPECT_EQ(&*piece, &got) << "a second demand computes again";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c.cut.first, c.left, c.l);
        check(c.cut.second, c.right, c.r);
    }

    // uncons and unsnoc: the character and the rest.
    auto u = uncons(t);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->first, U'a');
    check(u->second, Proper, "é€");
    auto v = unsnoc(t);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->second, U'€');
    check(v->first, Proper, "aé");
    auto one = uncons(st("é"));
    ASSERT_TRUE(one);
    check(one->second, Empty, "");
    auto eno = unsnoc(st("é"));
    ASSERT_TRUE(eno);
    check(eno->first, Empty, "");
    EXPECT_FALSE(uncons(ShortText()) || unsnoc(ShortText()));
}

// A deferred piece holds its source by value: the text may go before the piece is demanded.
TEST(ShortTextDemand, APieceOutlivesTheTextItWasCutFrom) {
    auto cut = [] {
        std::string bytes(4096, 'a');
        bytes += "é";
        bytes.append(4096, 'b');
        const ShortText t = st(bytes);
        return splitAt(4097, t);
    }();
    // Blocks of the same size, written over, where the freed source would be.
    std::vector<ShortText> others;
    for (int i = 0; i < 8; ++i) others.push_back(st(std::string(4096 * 2 + 2, 'z')));
    std::string left(4096, 'a');
    left += "é";
    EXPECT_EQ(*cut.first, st(left));
    EXPECT_EQ(*cut.second, st(std::string(4096, 'b')));
}

// Threads demanding one piece at once get the one copy.
TEST(ShortTextDemand, APieceDemandedByManyThreadsIsMadeOnce) {
    std::string bytes(1 << 16, 'a');
    bytes += "é";
    const ShortText t = st(bytes);
    const auto cut = splitAtEnd(1, t);
    std::vector<const ShortText*> seen(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = &*cut.first; });
    for (auto& th : threads) th.join();
    for (const ShortText* s : seen) {
        EXPECT_EQ(s, seen[0]);
        EXPECT_TRUE(s->sameArray(*seen[0]));
    }
    EXPECT_EQ(*seen[0], st(std::string(1 << 16, 'a')));
    EXPECT_FALSE(cut.second.isEvaluated());
}

// The one-sided wrappers give what the side of the pair gives, and a side that is all of the
// input is the input itself.
TEST(ShortTextDemand, WrappersAreOneSideOfTheirCut) {
    const ShortText t = st("aabéa");
    const std::pair<const char*, bool (*)(Char)> preds[] = {
        {"a", [](Char c) { return c == U'a'; }},
        {"none", [](Char) { return false; }},
        {"all", [](Char) { return true; }},
        {"ascii", [](Char c) { return c < 0x80; }},
    };
    for (const auto& [name, p] : preds) {
        SCOPED_TRACE(name);
        const auto s = span(p, t);
        const auto e = spanEnd(p, t);
        const std::pair<ShortText, ShortText> sides[] = {
            {takeWhile(p, t), *s.first},
            {dropWhile(p, t), *s.second},
            {dropWhileEnd(p, t), *e.first},
            {takeWhileEnd(p, t), *e.second},
        };
        for (const auto& [one, side] : sides) {
            EXPECT_EQ(one, side);
            EXPECT_EQ(one.sameArray(t), side.sameArray(t));
        }
    }
}

TEST(ShortTextDemand, UnpackIsTheLazyCharacterList) {
    const ShortText t = st("h€😀");
    static_assert(std::is_same_v<decltype(unpack(t)), decltype(toString(t))>);
    static_assert(std::is_same_v<decltype(unpack(t)), qz::List<Char>>);
    EXPECT_EQ(unpack(t).toVector(), (std::vector<Char>{U'h', U'€', U'😀'}));
    EXPECT_TRUE(unpack(ShortText()).null());
}

} // namespace demand_test_cpp
