// The Monoid instances of strict text, lazy text and the builder, and pulled builder sources.
#include "Data/Text.hpp"
#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Lazy.hpp"
#include "qz/Monoid.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace monoid_test_cpp {
using Strict = qz::Data::Text::Internal::Text;
using LazyT = qz::Data::Text::Internal::Lazy::Text;
namespace B = qz::Data::Text::Internal::Builder;

// Follows rest() in a loop by pointer, so no part of the list is copied. Going on to the end makes
// a text built on demand produce all its pieces.
std::string all(const LazyT& t) {
    std::string s;
    for (const LazyT* c = &t; !c->isEmpty(); c = &c->rest()) s += c->chunk().view();
    return s;
}
std::vector<std::size_t> sizes(const LazyT& t) {
    std::vector<std::size_t> s;
    for (const LazyT* c = &t; !c->isEmpty(); c = &c->rest()) s.push_back(c->chunk().view().size());
    return s;
}

TEST(Monoid, Texts) {
    // The empty text in the middle must leave no trace in the joined results.
    std::vector<Strict> ts{Strict(std::string_view("ab")), Strict(), Strict(std::string_view("\xC3\xA9"))};
    EXPECT_EQ(qz::mconcat(ts).view(), "ab\xC3\xA9");
    EXPECT_EQ(qz::mempty<Strict>().length, 0);
    Strict acc = qz::mempty<Strict>();
    for (const auto& t : ts) qz::mappendInto(acc, t);
    EXPECT_EQ(acc.view(), "ab\xC3\xA9");
    std::vector<LazyT> ls{qz::Data::Text::Lazy::fromStrict(ts[0]), LazyT(), qz::Data::Text::Lazy::fromStrict(ts[2])};
    EXPECT_EQ(all(qz::mconcat(ls)), "ab\xC3\xA9");
    EXPECT_EQ(all(qz::mappend(ls[0], ls[2])), "ab\xC3\xA9");
    std::vector<B::Builder> bs{B::fromText(ts[0]), B::singleton(U'x'), B::fromText(ts[2])};
    EXPECT_EQ(all(B::toLazyText(qz::mconcat(bs))), "abx\xC3\xA9");
    B::Builder b = qz::mempty<B::Builder>();
    for (int i = 0; i < 200; ++i) qz::mappendInto(b, B::singleton(U'a'));
    // 200 one-byte pieces come out as 109 + 91: the first chunk is filled before a second one is
    // begun.
    EXPECT_EQ(sizes(B::toLazyText(b)), (std::vector<std::size_t>{109, 91}));
}

// Pieces pulled one at a time, counting the pulls; each run opens its own.
struct Counting final : B::Source {
    // Held by shared pointer so that the count outlives the source and adds up over runs, and the
    // test can read it between steps.
    std::shared_ptr<int> pulls;
    int left;
    // With left at 0 it reports false and does not touch out, which ends the run; otherwise it
    // hands over a single one-byte piece.
    bool next(B::Builder& out) override {
        if (left == 0) return false;
        ++*pulls;
        --left;
        out = B::singleton(U'z');
        return true;
    }
};

TEST(Monoid, SourcesArePulledOnDemand) {
    auto pulls = std::make_shared<int>(0);
    auto opens = std::make_shared<int>(0);
    B::Builder b = B::fromSource([pulls, opens](bool) -> std::unique_ptr<B::Source> {
        ++*opens;
        auto s = std::make_unique<Counting>();
        s->pulls = pulls;
        s->left = 300;
        return s;
    });
    LazyT t = B::toLazyText(b);
    EXPECT_EQ(t.chunk().length, 109);
    // One pull beyond the 109 bytes is allowed, as a piece may be fetched before it is known not
    // to fit. Draining all 300 here would fail.
    EXPECT_LE(*pulls, 110);
    EXPECT_EQ(all(t), std::string(300, 'z'));
    EXPECT_EQ(*pulls, 300);
    // Run again: a source of its own, the same chunks.
    EXPECT_EQ(sizes(B::toLazyText(B::append(B::fromText(Strict(std::string_view("q"))), b))), (std::vector<std::size_t>{109, 109, 83}));
    // One open for each of the two toLazyText runs; walking t to its end opened nothing more. The
    // second run holds 1 + 300 bytes, hence 109 + 109 + 83.
    EXPECT_EQ(*opens, 2);
}

} // namespace monoid_test_cpp
