// The pair operations in a reader monad (both sides run at once, results in order, race_ and
// concurrently_ give unit), and the nesting sconcat, mconcat and stimes build for Concurrently
// and Conc, shown by a combination that brackets its operands.
#include "Ravelo/Internals/Async.hpp"
#include "fixtures.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pairs_nesting_test_cpp {
// Combining brackets the two operands, so the nesting shows; its unit is the empty text.
struct Br {
    std::string s;
    friend bool operator==(const Br&, const Br&) = default;
};
} // namespace pairs_nesting_test_cpp

// The specialisation has to stand in a namespace that encloses the qz template, so the test
// namespace closes before it and opens again after.
template <>
struct qz::MonoidInstance<pairs_nesting_test_cpp::Br> {
    static pairs_nesting_test_cpp::Br mempty() { return {""}; }
    static pairs_nesting_test_cpp::Br mappend(const pairs_nesting_test_cpp::Br& a, const pairs_nesting_test_cpp::Br& b) {
        // The unit is not neutral here: combining c with it gives "(c)", not "c", so a use of the
        // unit stays visible in the final text.
        return {"(" + a.s + b.s + ")"};
    }
};

namespace pairs_nesting_test_cpp {

using namespace qz;
namespace RA = qz::Ravelo::Internals::Async;
using qz::Control::Monad::Trans::Reader::ReaderT;
using qz::Control::Monad::Trans::Reader::ReaderTm;
using qz::Control::Monad::Trans::Reader::runReaderT;
using ravelo_fixtures::blockForever;
using RIO = ReaderTm<std::string, IOm>;
using R = ReaderT<std::string, IOm, std::string>;

// Two parties that each return only once both have arrived.
struct Meet {
    // Taking count leaves it empty, so the other party waits there until the new number is put
    // back and no arrival is lost. The first party gets 1 and blocks on all; the second gets 2,
    // fills all and frees both. Copies of a Meet share the two variables, so each side can hold
    // its own copy.
    void arrive() const {
        int c = count.take() + 1;
        count.put(c);
        if (c == 2) all.put(Unit{});
        // Reading leaves all full, so both parties get through. It also means that a Meet serves
        // for one meeting only.
        all.read();
    }
    MVar<int> count{0};
    MVar<Unit> all;
};

R tagged(std::string t, std::optional<Meet> meet = std::nullopt) {
    return R{[t, meet](const std::string& env) {
        // env is copied because the inner action runs after this function has returned.
        return qz::IO<std::string>{[t, meet, env] {
            if (meet) meet->arrive();
            return env + t;
        }};
    }};
}
R never() {
    return R{[](const std::string&) { return qz::IO<std::string>{[]() -> std::string { blockForever(); return ""; }}; }};
}

TEST(Pairs, BothSidesRunAtOnceInTheCallersContext) {
    Meet m;
    // Run one after the other, the first side would wait in arrive for good, so getting a pair
    // shows that both were running.
    auto both = runReaderT(RA::concurrently<RIO>(tagged("1", m), tagged("2", m)), std::string("e"))();
    EXPECT_EQ(both, (std::pair<std::string, std::string>("e1", "e2")));
    Meet n;
    EXPECT_EQ(runReaderT(RA::concurrently_<RIO>(tagged("1", n), tagged("2", n)), std::string("e"))(), Unit{});
    auto left = runReaderT(RA::race<RIO>(tagged("L"), never()), std::string("e"))();
    ASSERT_TRUE(left.isLeft());
    EXPECT_EQ(left.left(), "eL");
    auto right = runReaderT(RA::race<RIO>(never(), tagged("R")), std::string("e"))();
    ASSERT_TRUE(right.isRight());
    EXPECT_EQ(right.right(), "eR");
    EXPECT_EQ(runReaderT(RA::race_<RIO>(tagged("L"), never()), std::string("e"))(), Unit{});
    EXPECT_EQ(runReaderT(RA::race_<RIO>(never(), tagged("R")), std::string("e"))(), Unit{});
}

TEST(Nesting, SconcatAndMconcatNestFromTheRightStimesDoubles) {
    auto piece = [](std::string s) { return qz::IO<Br>{[s] { return Br{s}; }}; };
    using CB = RA::Concurrently<IOm, Br>;
    using KB = RA::Conc<IOm, Br>;
    auto cy = [&](std::string s) { return CB{piece(s)}; };
    auto kc = [&](std::string s) { return RA::conc<IOm>(piece(s)); };

    EXPECT_EQ(qz::sconcat(NonEmpty<CB>{cy("a"), {cy("b"), cy("c")}}).runConcurrently().s, "(a(bc))");
    EXPECT_EQ(RA::runConc(qz::sconcat(NonEmpty<KB>{kc("a"), {kc("b"), kc("c")}}))().s, "(a(bc))");
    // The fold starts at the unit: c with the empty text gives "(c)", then "(b(c))", then
    // "(a(b(c)))". sconcat uses no unit and starts from "(bc)".
    EXPECT_EQ(qz::mconcat(std::vector<CB>{cy("a"), cy("b"), cy("c")}).runConcurrently().s, "(a(b(c)))");
    EXPECT_EQ(RA::runConc(qz::mconcat(std::vector<KB>{kc("a"), kc("b"), kc("c")}))().s, "(a(b(c)))");
    // From 4 on the shape tells doubling from a plain fold: 5 is the shape of 4, "((xx)(xx))",
    // with one more x joined on the right.
    struct Case {
        int n;
        const char* shape;
    } cases[] = {{1, "x"}, {2, "(xx)"}, {3, "((xx)x)"}, {4, "((xx)(xx))"}, {5, "(((xx)(xx))x)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(qz::stimes(c.n, cy("x")).runConcurrently().s, c.shape);
        EXPECT_EQ(RA::runConc(qz::stimes(c.n, kc("x")))().s, c.shape);
    }
}

} // namespace pairs_nesting_test_cpp
