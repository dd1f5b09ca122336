// The monadic left fold and spans: Maybe (stops early), Identity, IO, and a list monad that
// calls its continuation many times.
#include "Data/Text.hpp"
#include "text_core_helpers.hpp"

#include "Control/Monad/Trans/State/Strict.hpp"
#include "Control/Monad/Trans/Writer/Strict.hpp"
#include "Data/Text/Lazy.hpp"
#include "qz/IO.hpp"
#include "qz/Monad.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace monadic_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
using qz::Char;
using qz::IdentityM;
using qz::IOm;
using qz::MaybeM;

// Nondeterminism: every continuation result, in order. Its bind calls the continuation once
// per element and joins the results, so it takes the plain chain of binds. Outside the unnamed
// namespace: the class tables' check of a monad tag declares a function of it.
int listBinds = 0;
struct ListM {
    template <class A>
    using apply = std::vector<A>;
    template <class A>
    static std::vector<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x)};
    }
    template <class A, class K>
    static auto bind(std::vector<A> m, K k) -> std::invoke_result_t<K&, A> {
        ++listBinds;
        std::invoke_result_t<K&, A> out;
        for (auto&& x : m)
            for (auto&& y : k(A(std::move(x)))) out.push_back(std::move(y));
        return out;
    }
};

namespace {

using Split = std::pair<Text, Text>;

std::string str(const Text& t) { return std::string(t.view()); }


} // namespace

// The project's own list and Either tags, through their Monad tables.
TEST(TextMonadic, ProjectTags) {
    using ListF = qz::ListF;
    using EitherS = qz::Partial<qz::EitherF, std::string>;
    const Text t = tx("ab");
    // Each character either adds its code or nothing: 2 x 2 results, in bind order.
    auto both = [](int a, Char c) { return std::vector<int>{a + int(c), a}; };
    EXPECT_EQ(T::foldlM_<ListF>(both, 0, t), (std::vector<int>{97 + 98, 97, 98, 0}));
    auto upToB = [](int a, Char c) -> qz::Either<std::string, int> {
        if (c == U'b') return qz::Left<std::string>{"b at " + std::to_string(a)};
        return qz::Right<int>{a + 1};
    };
    auto r = T::foldlM_<EitherS>(upToB, 0, tx("aab"));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(r.left(), "b at 2");
    auto spans = T::spanM<ListF>([](Char c) { return std::vector<bool>{c == U'a'}; }, tx("aab"));
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(str(spans[0].first), "aa");
    EXPECT_EQ(str(spans[0].second), "b");
    auto ends = T::spanEndM<EitherS>(
        [](Char c) -> qz::Either<std::string, bool> { return qz::Right<bool>{c == U'b'}; }, tx("abb"));
    ASSERT_TRUE(ends.isRight());
    EXPECT_EQ(str(ends.right().first), "a");
    EXPECT_EQ(str(ends.right().second), "bb");
}

TEST(TextMonadic, FoldlMMaybe) {
    // A slice inside filler bytes: the walk must stay inside it.
    Text t = sliceOf(bytesOf("a\u00e9\u20ac\U0001F600"), 3);
    std::u32string seen;
    auto collect = [&](std::u32string acc, Char c) -> std::optional<std::u32string> {
        seen.push_back(c);
        acc.push_back(c);
        return acc;
    };
    EXPECT_EQ(T::foldlM_<MaybeM>(collect, std::u32string(U">"), t), std::optional<std::u32string>(U">a\u00e9\u20ac\U0001F600"));
    EXPECT_EQ(seen, U"a\u00e9\u20ac\U0001F600");

    // Stopping at the second character: f sees no further character.
    seen.clear();
    auto stopAtE = [&](int acc, Char c) -> std::optional<int> {
        seen.push_back(c);
        if (c == U'\u00e9') return std::nullopt;
        return acc + 1;
    };
    EXPECT_EQ(T::foldlM_<MaybeM>(stopAtE, 0, t), std::nullopt);
    EXPECT_EQ(seen, U"a\u00e9");

    // The empty text gives pure z without calling f.
    int calls = 0;
    auto never = [&](int acc, Char) -> std::optional<int> {
        ++calls;
        return acc;
    };
    EXPECT_EQ(T::foldlM_<MaybeM>(never, 7, Text(arrayOf(bytesOf("zz")), 1, 0)), std::optional<int>(7));
    EXPECT_EQ(calls, 0);
}

TEST(TextMonadic, LongTextsDoNotNest) {
    // A million characters: each step returns to the loop instead of nesting a frame (under a
    // sanitizer spans of 10^5 and more, far past what nesting one on the main stack would fit).
    const int q = static_cast<int>(qz_test::deepSize(250000, 50000));
    std::string text(std::size_t(2 * q), 'a');
    for (int i = 0; i < q; ++i) text += "\u00e9";
    text.append(std::size_t(q), 'b');
    Text t(text);
    long long sum = 0;
    auto add = [](long long acc, Char c) { return acc + static_cast<long long>(c); };
    for (Char c : T::unpack(t)) sum += c;
    EXPECT_EQ(T::foldlM_<MaybeM>([&](long long a, Char c) { return std::optional<long long>(add(a, c)); }, 0LL, t),
              std::optional<long long>(sum));
    EXPECT_EQ(T::foldlM_<IdentityM>([&](long long a, Char c) { return IdentityM::pure(add(a, c)); }, 0LL, t).runIdentity,
              sum);
    qz::IO<long long> io = T::foldlM_<IOm>([&](long long a, Char c) { return IOm::pure(add(a, c)); }, 0LL, t);
    EXPECT_EQ(io(), sum);

    auto [pre, suf] = *T::spanM<MaybeM>([](Char c) { return std::optional<bool>(c != U'b'); }, t);
    EXPECT_EQ(pre.length, 4 * q);
    EXPECT_EQ(suf.length, q);
    auto [pre2, suf2] = T::spanEndM<IdentityM>([](Char c) { return IdentityM::pure(c != U'a'); }, t).runIdentity;
    EXPECT_EQ(pre2.length, 2 * q);
    EXPECT_EQ(suf2.length, 3 * q);
    auto [pre3, suf3] = T::spanM<IOm>([](Char c) { return IOm::pure(c == U'a'); }, t)();
    EXPECT_EQ(pre3.length, 2 * q);
}

// Where each step of a fold runs: a loop calls every step from one frame, a chain of binds
// nested one inside the next from ever deeper frames.
struct Frames {
    const char* first = nullptr;
    long spread = 0;
    [[gnu::noinline]] void note() {
        const char* here = static_cast<const char*>(__builtin_frame_address(0));
        if (!first) first = here;
        spread = std::max(spread, std::labs(static_cast<long>(here - first)));
    }
};

TEST(TextMonadic, EitherStepsFromOneFrame) {
    using EitherS = qz::Partial<qz::EitherF, std::string>;
    static_assert(qz::BindsAtOnce<EitherS>);
    const Text t(std::string(20000, 'a') + "!");
    Frames frames;
    auto upToBang = [&](int n, Char c) -> qz::Either<std::string, int> {
        frames.note();
        if (c == U'!') return qz::Left<std::string>{"! after " + std::to_string(n)};
        return qz::Right<int>{n + 1};
    };
    auto r = T::foldlM_<EitherS>(upToBang, 0, t);
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(r.left(), "! after 20000");
    EXPECT_LT(frames.spread, 4096);

    namespace L = qz::Data::Text::Lazy;
    frames = Frames{};
    const L::Text lazy = L::fromChunks(std::vector<Text>{Text(std::string(9000, 'a')), Text(std::string(11000, 'a') + "!")});
    auto lr = L::foldlM_<EitherS>(upToBang, 0, lazy);
    ASSERT_TRUE(lr.isLeft());
    EXPECT_EQ(lr.left(), "! after 20000");
    EXPECT_LT(frames.spread, 4096);
}

TEST(TextMonadic, FoldlMIO) {
    Text t("xyz");
    std::string log;
    qz::IO<int> act = T::foldlM_<IOm>(
        [&](int acc, Char c) {
            return qz::IO<int>([&log, acc, c] {
                log += static_cast<char>(c);
                return acc * 10 + static_cast<int>(c - U'w');
            });
        },
        0, t);
    EXPECT_EQ(log, ""); // nothing runs before the action does
    EXPECT_EQ(act(), 123);
    EXPECT_EQ(log, "xyz");
    EXPECT_EQ(act(), 123); // running again repeats the effects
    EXPECT_EQ(log, "xyzxyz");
    EXPECT_EQ(T::foldlM_<IOm>([](int a, Char) { return IOm::pure(a); }, 5, T::empty())(), 5);
}

TEST(TextMonadic, FoldlMChainOfBinds) {
    // Two choices per character: every combination, one bind per character per branch.
    listBinds = 0;
    auto both = [](std::string acc, Char c) {
        return std::vector<std::string>{acc + static_cast<char>(c), acc + static_cast<char>(c - 32)};
    };
    EXPECT_EQ(T::foldlM_<ListM>(both, std::string(), Text("ab")),
              (std::vector<std::string>{"ab", "aB", "Ab", "AB"}));
    EXPECT_EQ(listBinds, 3);
    EXPECT_EQ(T::foldlM_<ListM>(both, std::string("z"), T::empty()), (std::vector<std::string>{"z"}));
}

TEST(TextMonadic, SpanMSplits) {
    // a, U+20AC, b inside filler bytes.
    struct Case {
        const char* name;
        std::function<bool(Char)> p;
        Int at;     // split byte index from the start
        int calls;  // predicate calls, first to last
    };
    const Case cases[] = {
        {"all pass", [](Char) { return true; }, 5, 3},
        {"first fails", [](Char c) { return c != U'a'; }, 0, 1},
        {"last fails", [](Char c) { return c != U'b'; }, 4, 3},
        {"middle fails", [](Char c) { return c == U'a'; }, 1, 2},
    };
    Text t = sliceOf(bytesOf("a\u20acb"), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        auto p = [&](Char ch) {
            ++calls;
            return std::optional<bool>(c.p(ch));
        };
        std::optional<Split> r = T::spanM<MaybeM>(p, t);
        ASSERT_TRUE(r);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(r->first.length, c.at);
        EXPECT_EQ(r->second.length, t.length - c.at);
        if (c.at == t.length) {
            EXPECT_TRUE(same(r->first, t));
            EXPECT_TRUE(isShared(r->second));
        } else if (c.at == 0) {
            EXPECT_TRUE(isShared(r->first));
            EXPECT_TRUE(same(r->second, t));
        } else {
            EXPECT_TRUE(same(r->first, Text(t.array, t.offset, c.at)));
            EXPECT_TRUE(same(r->second, Text(t.array, t.offset + c.at, t.length - c.at)));
        }
    }
    // The empty text: the input itself and the shared empty text, the predicate not called.
    Text e(arrayOf(bytesOf("qq")), 1, 0);
    int calls = 0;
    auto counting = [&](Char) {
        ++calls;
        return std::optional<bool>(true);
    };
    std::optional<Split> r = T::spanM<MaybeM>(counting, e);
    ASSERT_TRUE(r);
    EXPECT_TRUE(same(r->first, e));
    EXPECT_TRUE(isShared(r->second));
    r = T::spanEndM<MaybeM>(counting, e);
    ASSERT_TRUE(r);
    EXPECT_TRUE(isShared(r->first));
    EXPECT_TRUE(same(r->second, e));
    EXPECT_EQ(calls, 0);
}

TEST(TextMonadic, SpanEndMSplits) {
    Text t = sliceOf(bytesOf("ab\u20ac"), 2);
    // Every character but a passes: (a, b€), looking from the end.
    std::u32string seen;
    auto notA = [&](Char c) {
        seen.push_back(c);
        return IdentityM::pure(c != U'a');
    };
    Split r = T::spanEndM<IdentityM>(notA, t).runIdentity;
    EXPECT_EQ(seen, U"\u20acba");
    EXPECT_TRUE(same(r.first, Text(t.array, t.offset, 1)));
    EXPECT_TRUE(same(r.second, Text(t.array, t.offset + 1, 4)));
    // The last character fails: the whole text as a slice, and the shared empty text.
    int calls = 0;
    r = T::spanEndM<IdentityM>([&](Char) { return ++calls, IdentityM::pure(false); }, t).runIdentity;
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(same(r.first, t));
    EXPECT_TRUE(isShared(r.second));
    // Every character passes: the shared empty text and t itself.
    r = T::spanEndM<IdentityM>([](Char) { return IdentityM::pure(true); }, t).runIdentity;
    EXPECT_TRUE(isShared(r.first));
    EXPECT_TRUE(same(r.second, t));
}

TEST(TextMonadic, SpansStopEarlyInMaybe) {
    Text t("abcde");
    std::u32string seen;
    auto stopAtC = [&](Char c) -> std::optional<bool> {
        seen.push_back(c);
        if (c == U'c') return std::nullopt;
        return true;
    };
    EXPECT_EQ(T::spanM<MaybeM>(stopAtC, t), std::nullopt);
    EXPECT_EQ(seen, U"abc");
    seen.clear();
    EXPECT_EQ(T::spanEndM<MaybeM>(stopAtC, t), std::nullopt);
    EXPECT_EQ(seen, U"edc");
}

TEST(TextMonadic, SpansInIOAndChains) {
    Text t("abc");
    std::u32string seen;
    qz::IO<Split> act = T::spanEndM<IOm>(
        [&](Char c) {
            return qz::IO<bool>([&seen, c] {
                seen.push_back(c);
                return c != U'a';
            });
        },
        t);
    EXPECT_EQ(seen, U"");
    Split r = act();
    EXPECT_EQ(seen, U"cba");
    EXPECT_EQ(str(r.first), "a");
    EXPECT_EQ(str(r.second), "bc");

    // Each character may pass or fail: every split point, the longest first.
    listBinds = 0;
    auto either = [](Char) { return std::vector<bool>{true, false}; };
    std::vector<std::pair<std::string, std::string>> got;
    for (auto& [a, b] : T::spanM<ListM>(either, t)) got.emplace_back(str(a), str(b));
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"abc", ""}, {"ab", "c"}, {"a", "bc"}, {"", "abc"}}));
    EXPECT_EQ(listBinds, 3);
    got.clear();
    for (auto& [a, b] : T::spanEndM<ListM>(either, t)) got.emplace_back(str(a), str(b));
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"", "abc"}, {"a", "bc"}, {"ab", "c"}, {"abc", ""}}));
}

// A span in a transformer binds once per character (and, over lazy text, per chunk), each step
// run from the one before: a long text must not run out of stack. Under the address sanitizer
// 3,000 steps overflowed such code plainly.
constexpr int spanSize = static_cast<int>(qz_test::deepSize(300000, 20000));

namespace Tr = qz::Control::Monad::Trans;
namespace St = Tr::State::Strict;
namespace Wr = Tr::Writer::Strict;
namespace L = qz::Data::Text::Lazy;
namespace IL = qz::Data::Text::Internal::Lazy;
using Count = qz::Data::Monoid::Sum<qz::Int>;

// Counts the characters it is asked about in the state; passes all but 'b'.
template <class M>
auto countedInState(Char c) {
    using TM = St::StateTm<qz::Int, M>;
    return Tr::then<TM>(St::modify_<qz::Int, M>([](qz::Int n) { return n + 1; }), TM::pure(c != U'b'));
}
// The same, counting in the output.
template <class M>
auto countedInOutput(Char c) {
    using TM = Wr::WriterTm<Count, M>;
    return Tr::then<TM>(Wr::tell<M>(Count{1}), TM::pure(c != U'b'));
}

// n chunks "a", then "b", then "a" again.
L::Text manyChunks(int n) {
    L::Text t = IL::Chunk(Text("b"), IL::Chunk(Text("a"), L::Text()));
    for (int i = 0; i < n; ++i) t = IL::Chunk(Text("a"), std::move(t));
    return t;
}

TEST(TextMonadic, LongSpansInTransformers) {
    const int n = spanSize;
    const Text t(std::string(static_cast<std::size_t>(n), 'a') + "b" + std::string(static_cast<std::size_t>(n), 'a'));
    {
        auto out = St::runStateT(T::spanM<St::StateTm<qz::Int, IdentityM>>(countedInState<IdentityM>, t), qz::Int{0}).runIdentity;
        EXPECT_EQ(out.first.force().first.length, n);
        EXPECT_EQ(out.second.force(), n + 1);
        auto end = St::runStateT(T::spanEndM<St::StateTm<qz::Int, IOm>>(countedInState<IOm>, t), qz::Int{0})();
        EXPECT_EQ(end.first.force().second.length, n);
        EXPECT_EQ(end.second.force(), n + 1);
    }
    {
        auto out = Wr::runWriterT(T::spanM<Wr::WriterTm<Count, IdentityM>>(countedInOutput<IdentityM>, t)).runIdentity;
        EXPECT_EQ(out.first.force().first.length, n);
        EXPECT_EQ(out.second.force().getSum, n + 1);
        auto end = Wr::runWriterT(T::spanEndM<Wr::WriterTm<Count, IOm>>(countedInOutput<IOm>, t))();
        EXPECT_EQ(end.first.force().second.length, n);
        EXPECT_EQ(end.second.force().getSum, n + 1);
    }
    const L::Text lt = manyChunks(n);
    {
        auto out = St::runStateT(L::spanM<St::StateTm<qz::Int, IdentityM>>(countedInState<IdentityM>, lt), qz::Int{0}).runIdentity;
        EXPECT_EQ(L::length(out.first.force().first), n);
        EXPECT_EQ(out.second.force(), n + 1);
        auto end = St::runStateT(L::spanEndM<St::StateTm<qz::Int, IOm>>(countedInState<IOm>, lt), qz::Int{0})();
        EXPECT_EQ(L::length(end.first.force().first), n + 1);
        EXPECT_EQ(end.second.force(), 2);
    }
    {
        auto out = Wr::runWriterT(L::spanM<Wr::WriterTm<Count, IOm>>(countedInOutput<IOm>, lt))();
        EXPECT_EQ(L::length(out.first.force().first), n);
        EXPECT_EQ(out.second.force().getSum, n + 1);
        // Every character passes from the end back to the first chunk.
        auto all = Wr::runWriterT(L::spanEndM<Wr::WriterTm<Count, IdentityM>>([](Char) {
                       return Tr::then<Wr::WriterTm<Count, IdentityM>>(Wr::tell<IdentityM>(Count{1}), Wr::WriterTm<Count, IdentityM>::pure(true));
                   }, manyChunks(n))).runIdentity;
        EXPECT_EQ(L::length(all.first.force().second), n + 2);
        EXPECT_EQ(all.second.force().getSum, n + 2);
    }
}

}  // namespace monadic_test_cpp
