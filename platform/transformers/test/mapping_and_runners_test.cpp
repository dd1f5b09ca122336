// The transformers' map and run helpers: each maps or reads what its transformer holds.
#include "Control/Monad/Trans/Accum.hpp"
#include "Control/Monad/Trans/Class.hpp"
#include "Control/Monad/Trans/Cont.hpp"
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Maybe.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/Writer/CPS.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mapping_and_runners_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Trans;
using Str = std::string;

TEST(TransformerHelpers, AccumRunners) {
    using A = Accum::AccumTm<Str, IdentityM>;
    // Started from "a", the look after adding "b" reads "ab", while the action's own output is
    // just "b".
    auto prog = A::bind(Accum::add<Str, IdentityM>(Str("b")), [](Unit) { return Accum::look<Str, IdentityM>(); });
    EXPECT_EQ(Accum::evalAccumT(prog, Str("a")).runIdentity, "ab");
    EXPECT_EQ(Accum::execAccumT(prog, Str("a")).runIdentity, "b"); // only what the action added
}

// A long run of appends costs linear time and memory; actions made from a function alone mix
// with the others; over a monad with several results each branch keeps its own accumulation.
TEST(TransformerHelpers, AccumThreadsTheAccumulation) {
    using A = Accum::AccumTm<Str, IdentityM>;
    // The continuations hold `adds` by reference and call it for the next round, so an action
    // built here must be run while `adds` is still in scope.
    std::function<Accum::AccumT<Str, IdentityM, Unit>(int)> adds = [&](int i) {
        if (i == 0) return A::pure(Unit{});
        return A::bind(Accum::add<Str, IdentityM>(Str("x")), [&adds, i](Unit) { return adds(i - 1); });
    };
    auto long_ = Accum::runAccumT(adds(100000), Str("s")).runIdentity;
    // The starting "s" is visible to the steps but is not part of the output, which holds the
    // 100000 appended characters alone.
    EXPECT_EQ(long_.second, Str(100000, 'x'));

    // A function-made action sees everything before it, and what it appends is seen after it.
    Accum::AccumT<Str, IdentityM, std::size_t> own{[](const Str& w) { return IdentityM::pure(std::pair<std::size_t, Str>(w.size(), "!")); }};
    // Traced from "s": adding "ab" makes "sab", so `own` yields 3 and appends "!"; the last step
    // then sees "sab!", yields "sab!3" and appends ".". The output joins the three appends as
    // "ab!.".
    auto mixed = A::bind(Accum::add<Str, IdentityM>(Str("ab")), [own](Unit) {
        return A::bind(own, [](std::size_t n) { return Accum::accum<Str, IdentityM>([n](const Str& w) { return std::pair<Str, Str>(w + std::to_string(n), "."); }); });
    });
    EXPECT_EQ(Accum::runAccumT(mixed, Str("s")).runIdentity, (std::pair<Str, Str>("sab!3", "ab!.")));

    using AL = Accum::AccumTm<Str, ListM>;
    // The lifted list splits the run in two, and each branch adds its own letter to the same start
    // "s". Were the accumulation shared, the second look would read "sLR" instead of "sR".
    auto both = AL::bind(AL::lift(std::vector<Str>{"L", "R"}), [](Str side) {
        return AL::bind(Accum::add<Str, ListM>(side), [](Unit) { return Accum::look<Str, ListM>(); });
    });
    const auto runs = Accum::runAccumT(both, Str("s"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (std::pair<Str, Str>("sL", "L")));
    EXPECT_EQ(runs[1], (std::pair<Str, Str>("sR", "R")));
}

TEST(TransformerHelpers, FmapMAndMapAnswer) {
    EXPECT_EQ((fmapM<MaybeM>([](int x) { return x + 1; }, std::optional<int>(4))), 5);
    EXPECT_EQ((fmapM<MaybeM>([](int x) { return x + 1; }, std::optional<int>())), std::nullopt);
    using C = Cont::ContTm<int, IdentityM>;
    // The function receives the whole inner action, not the bare number, so it unwraps the answer
    // and wraps it again: 5 becomes 10.
    auto doubled = Cont::mapAnswer([](const auto& a) { return IdentityM::pure(a.runIdentity * 2); }, C::pure(5));
    EXPECT_EQ(Cont::evalContT(doubled).runIdentity, 10);
}

TEST(TransformerHelpers, ExceptHelpers) {
    using E = Except::ExceptT<Str, IdentityM, int>;
    E ok = Except::except<IdentityM>(Either<Str, int>(Right<int>{3}));
    E bad = Except::except<IdentityM>(Either<Str, int>(Left<Str>{"no"}));
    EXPECT_EQ(Except::runExceptT(ok).runIdentity.right(), 3);
    auto len = [](Str s) { return int(s.size()); };
    // Only the error goes through `len`, which turns "no" into 2; the successful 3 below comes out
    // untouched although the error type has changed from Str to int.
    EXPECT_EQ(Except::runExceptT(Except::withExceptT<int>(len, bad)).runIdentity.left(), 2);
    EXPECT_EQ(Except::runExceptT(Except::withExceptT<int>(len, ok)).runIdentity.right(), 3);
    // What is exchanged is the two types, not the sides: a Left stays a Left and a Right stays a
    // Right. Left "no" becomes Left 2, and Right 3 becomes Right "3". Unlike `withExceptT`, the
    // mapping gets the whole inner action and so can change the result as well as the error.
    auto swap = [](const auto& m) {
        const auto& e = m.runIdentity;
        return IdentityM::pure(e.isLeft() ? Either<int, Str>(Left<int>{int(e.left().size())}) : Either<int, Str>(Right<Str>{std::to_string(e.right())}));
    };
    EXPECT_EQ((Except::runExceptT(Except::mapExceptT<IdentityM, int, Str>(swap, ok)).runIdentity.right()), "3");
    EXPECT_EQ((Except::runExceptT(Except::mapExceptT<IdentityM, int, Str>(swap, bad)).runIdentity.left()), 2);
}

TEST(TransformerHelpers, IdentityMaybeReaderWriterMaps) {
    Identity::IdentityT<IdentityM, int> i{IdentityM::pure(4)};
    // The mapping may change the inner monad along with the value: an Identity holding 4 becomes
    // an optional holding "4". The generic lambda does not name these types, so the target monad
    // and value type are given explicitly.
    auto i2 = Identity::mapIdentityT<MaybeM, Str>([](const auto& m) { return std::optional<Str>(std::to_string(m.runIdentity)); }, i);
    EXPECT_EQ(Identity::runIdentityT(i2), std::optional<Str>("4"));

    // A plain optional becomes an action in the chosen monad, and an empty one stays empty rather
    // than failing the run.
    EXPECT_EQ(Maybe::runMaybeT(Maybe::hoistMaybe<IdentityM>(std::optional<int>(2))).runIdentity, 2);
    EXPECT_EQ(Maybe::runMaybeT(Maybe::hoistMaybe<IdentityM>(std::optional<int>())).runIdentity, std::nullopt);

    auto r = Reader::asks<Str, IdentityM>([](const Str& s) { return int(s.size()); });
    // The environment still reaches the original reader, and only its outcome is mapped: "abc"
    // gives 3, then 30, now inside an optional.
    auto r2 = Reader::mapReaderT<MaybeM, int>([](const auto& m) { return std::optional<int>(m.runIdentity * 10); }, r);
    EXPECT_EQ(Reader::runReaderT(r2, Str("abc")), 30);

    using W = Writer::CPS::WriterTm<Str, IdentityM>;
    auto w = W::bind(Writer::CPS::tell<IdentityM>(Str("x")), [](Unit) { return W::pure(2); });
    // The function gets the result and output as a pair: `w` alone gives (2, "x"), which becomes
    // (3, "x!"). Binding it after a tell of "a" then yields (3, "ax!").
    auto w2 = Writer::CPS::mapWriterT<IdentityM, int>([](const auto& m) {
        return IdentityM::pure(std::pair<int, Str>(m.runIdentity.first + 1, m.runIdentity.second + "!"));
    }, w);
    // the mapped output follows what was written before
    auto both = W::bind(Writer::CPS::tell<IdentityM>(Str("a")), [w2](Unit) { return w2; });
    EXPECT_EQ(Writer::CPS::runWriterT(both).runIdentity, (std::pair<int, Str>(3, "ax!")));
}

} // namespace mapping_and_runners_test_cpp
