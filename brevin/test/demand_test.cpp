// What an operation must not read: the character list decodes only the cells taken, and an
// affix test or a comparison of a text with itself reads none of its bytes. Each such case runs
// in a child process on a text whose middle pages cannot be read, so a read of the middle kills
// the child. Then what the pieces of a cut are, and the character list's type.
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

// What each piece of a cut is: a piece that is the whole input is the input itself, an empty
// piece the shared empty text, any other a copy of its bytes.
TEST(ShortTextDemand, CutPiecesAreTheInputTheSharedEmptyTextOrACopy) {
    using Pieces = std::pair<ShortText, ShortText>;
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
    auto check = [&t](const ShortText& got, Kind kind, const char* want) {
        EXPECT_EQ(got, st(want));
        EXPECT_EQ(got.sameArray(ShortText()), kind == Empty);
        EXPECT_EQ(got.sameArray(t), kind == Whole);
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
            {takeWhile(p, t), s.first},
            {dropWhile(p, t), s.second},
            {dropWhileEnd(p, t), e.first},
            {takeWhileEnd(p, t), e.second},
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
