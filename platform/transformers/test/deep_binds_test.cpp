#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/Select.hpp"
#include "Control/Monad/Trans/State/Lazy.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Control/Monad/Trans/Writer/Lazy.hpp"
#include "Control/Monad/Trans/Writer/Strict.hpp"
#include "qz/Traversable.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

// Chains of binds as long as the input: a traversal, a loop that binds its next round, run in
// IO and in the transformers over IO and over Identity. Each would overflow the thread's stack
// at a tenth of the size used here if one step ran the next on it without looking (under a
// sanitizer, whose frames are larger, the sizes are smaller and still overflowed it).
namespace deep_binds_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Trans;

constexpr int traverseSize = static_cast<int>(qz_test::deepSize(1'000'000, 20'000));
constexpr int loopSize = static_cast<int>(qz_test::deepSize(10'000'000, 200'000));

std::vector<int> iota(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 1);
    return v;
}

// Each element adds itself to the state and yields the state before it.
template <class Form, class M>
auto addAndYield(int x) {
    using T = State::StateTmF<Form, std::int64_t, M>;
    return T::bind(State::get<Form, std::int64_t, M>(), [x](std::int64_t s) {
        return then<T>(State::modify_<Form, std::int64_t, M>([x](std::int64_t t) { return t + x; }), T::pure(s));
    });
}

template <class Out>
void checkTraversal(const Out& out, int n) {
    const auto& ys = out.first.force();
    ASSERT_EQ(ys.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(ys.front(), 0);
    EXPECT_EQ(ys[1], 1);
    EXPECT_EQ(ys.back(), std::int64_t{n} * (n - 1) / 2);
    EXPECT_EQ(out.second.force(), std::int64_t{n} * (n + 1) / 2);
}

TEST(DeepBinds, TraverseInStateT) {
    const std::vector<int> xs = iota(traverseSize);
    {
        SCOPED_TRACE("strict StateT over Identity");
        auto m = qz::traverse([](int x) { return addAndYield<StrictForm, IdentityM>(x); }, xs);
        checkTraversal(State::runStateT(m, std::int64_t{0}).runIdentity, traverseSize);
    }
    {
        SCOPED_TRACE("lazy StateT over Identity");
        auto m = qz::traverse([](int x) { return addAndYield<LazyForm, IdentityM>(x); }, xs);
        checkTraversal(State::runStateT(m, std::int64_t{0}).runIdentity, traverseSize);
    }
    {
        SCOPED_TRACE("strict StateT over IO");
        auto m = qz::traverse([](int x) { return addAndYield<StrictForm, IOm>(x); }, xs);
        checkTraversal(State::runStateT(m, std::int64_t{0})(), traverseSize);
    }
}

// loop(i) = step >>= \_ -> loop(i - 1), each round made only when the one before has run.
IO<Unit> ioLoop(std::int64_t* count, int i) {
    if (i == 0) return IOm::pure(Unit{});
    return IOm::bind(IO<Unit>([count] {
                         ++*count;
                         return Unit{};
                     }),
                     [count, i](Unit) { return ioLoop(count, i - 1); });
}

TEST(DeepBinds, RecursiveLoopInIO) {
    std::int64_t count = 0;
    IO<Unit> loop = ioLoop(&count, loopSize);
    EXPECT_EQ(count, 0);
    loop();
    EXPECT_EQ(count, loopSize);
    // Running it again runs every round again.
    loop();
    EXPECT_EQ(count, 2 * std::int64_t{loopSize});
}

// The same loop as a transformer's own binds, the state counting the rounds.
template <class Form, class M>
State::StateTF<Form, std::int64_t, M, Unit> stateLoop(int i) {
    using T = State::StateTmF<Form, std::int64_t, M>;
    if (i == 0) return T::pure(Unit{});
    return T::bind(State::modify_<Form, std::int64_t, M>([](std::int64_t s) { return s + 1; }),
                   [i](Unit) { return stateLoop<Form, M>(i - 1); });
}
template <class Form, class M>
Writer::WriterTF<Form, Data::Monoid::Sum<std::int64_t>, M, Unit> writerLoop(int i) {
    using W = Data::Monoid::Sum<std::int64_t>;
    using T = Writer::WriterTmF<Form, W, M>;
    if (i == 0) return T::pure(Unit{});
    return T::bind(Writer::tell<Form, M>(W{1}), [i](Unit) { return writerLoop<Form, M>(i - 1); });
}
template <class M>
Reader::ReaderT<std::int64_t*, M, Unit> readerLoop(int i) {
    using T = Reader::ReaderTm<std::int64_t*, M>;
    if (i == 0) return T::pure(Unit{});
    return T::bind(Reader::asks<std::int64_t*, M>([](std::int64_t* c) { return ++*c; }),
                   [i](std::int64_t) { return readerLoop<M>(i - 1); });
}

constexpr int transformerLoopSize = static_cast<int>(qz_test::deepSize(1'000'000, 50'000));

TEST(DeepBinds, RecursiveLoopsInTransformers) {
    const int n = transformerLoopSize;
    EXPECT_EQ(State::runStateT(stateLoop<StrictForm, IdentityM>(n), std::int64_t{0}).runIdentity.second.force(), n);
    EXPECT_EQ(State::runStateT(stateLoop<LazyForm, IdentityM>(n), std::int64_t{0}).runIdentity.second.force(), n);
    EXPECT_EQ(State::runStateT(stateLoop<StrictForm, IOm>(n), std::int64_t{0})().second.force(), n);
    EXPECT_EQ(Writer::runWriterT(writerLoop<StrictForm, IdentityM>(n)).runIdentity.second.force().getSum, n);
    EXPECT_EQ(Writer::runWriterT(writerLoop<StrictForm, IOm>(n))().second.force().getSum, n);
    EXPECT_EQ(Writer::runWriterT(writerLoop<LazyForm, IOm>(n))().second.force().getSum, n);
    std::int64_t count = 0;
    Reader::runReaderT(readerLoop<IdentityM>(n), &count);
    EXPECT_EQ(count, n);
    Reader::runReaderT(readerLoop<IOm>(n), &count)();
    EXPECT_EQ(count, 2 * std::int64_t{n});
}

// Left-nested chains built by moving each into the next bind: the function monad's and a
// selection monad's, each link run inside the one after it.
TEST(DeepBinds, LeftNestedFunctionAndSelectionChainsRun) {
    const int n = loopSize / 10;
    std::function<std::int64_t(int)> f = FunctionM<int>::pure(std::int64_t{0});
    for (int i = 0; i < n; ++i)
        f = FunctionM<int>::bind(std::move(f), [](std::int64_t s) { return FunctionM<int>::pure(s + 1); });
    EXPECT_EQ(f(1), n);
    using SM = Select::SelectTm<long, MaybeM>;
    Select::SelectT<long, MaybeM, long> a = qz::pure<SM>(0L);
    for (int i = 0; i < n; ++i) a = qz::bind(std::move(a), [](long s) { return qz::pure<SM>(s + 1); });
    const auto r = Select::runSelectT(a, [](long) { return std::optional<long>(0L); });
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, n);
}

} // namespace deep_binds_test_cpp
