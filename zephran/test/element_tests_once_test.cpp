// A repetition over an element test hands each element to the caller's test once, in input
// order, however its input arrives: whole, in pieces, after a parser that waited for input,
// directly or on the continuations.
#include "util.hpp"

#include "Data/Zephran/Combinator.hpp"

#include <memory>
#include <string>
#include <vector>

namespace element_tests_once_test_cpp {

using namespace ztest;
namespace C = qz::Data::Zephran::Combinator;

namespace {
// The elements a test was given, in the order it was given them.
template <class E>
using Seen = std::shared_ptr<std::vector<E>>;

// A byte test passing 'a' that records every byte it is given.
auto countedA(const Seen<Word8>& seen) {
    return Z::Internal::satisfyElem<BS>([seen](Word8 w) {
        seen->push_back(w);
        return w == 'a';
    });
}
std::string asText(const std::vector<Word8>& v) { return std::string(v.begin(), v.end()); }

struct Case {
    const char* name;
    // The parser over the test.
    std::function<T::Parser<BS, std::vector<Word8>>(const Seen<Word8>&)> make;
    std::vector<std::string> pieces; // the first starts the run, "" ends the input
    std::string want;                // the rendered outcome
    std::string tested;              // what the test saw
};
} // namespace

TEST(ElementTestsOnce, RepetitionsTestEachElementOnceInOrder) {
    using PV = T::Parser<BS, std::vector<Word8>>;
    auto manyA = [](const Seen<Word8>& s) { return PV(qz::many(countedA(s))); };
    auto someA = [](const Seen<Word8>& s) { return PV(qz::some(countedA(s))); };
    auto many1A = [](const Seen<Word8>& s) { return PV(C::many1(countedA(s))); };
    auto many1pA = [](const Seen<Word8>& s) { return PV(C::many1_(countedA(s))); };
    // After a parser that waits for its input: the repetition starts inside a resumed run.
    auto afterFirst = [](auto rep) {
        return [rep](const Seen<Word8>& s) { return PV(qz::then_(anyByte(), rep(s))); };
    };
    const std::vector<Case> cases = {
        {"many in pieces", manyA, {"", "aaa", "aab"}, R"(Done "b" [97,97,97,97,97])", "aaaaab"},
        {"many to the end", manyA, {"aa", "a", ""}, R"(Done "" [97,97,97])", "aaa"},
        {"some in pieces", someA, {"", "aaa", "aab"}, R"(Done "b" [97,97,97,97,97])", "aaaaab"},
        {"many1 in pieces", many1A, {"a", "aa", "ab"}, R"(Done "b" [97,97,97,97])", "aaaab"},
        {"many1' in pieces", many1pA, {"a", "aa", "ab"}, R"(Done "b" [97,97,97,97])", "aaaab"},
        {"many after a wait", afterFirst(manyA), {"", "xaaa", "ab"}, R"(Done "b" [97,97,97,97])", "aaaab"},
        {"some after a wait", afterFirst(someA), {"", "xaaa", "ab"}, R"(Done "b" [97,97,97,97])", "aaaab"},
        {"many ending inside the piece", afterFirst(manyA), {"", "xaab"}, R"(Done "b" [97,97])", "aab"},
        {"some whose first element fails", afterFirst(someA), {"", "xba"}, R"(Fail "ba" [] "satisfyElem")", "b"},
        {"some at the end of input", afterFirst(someA), {"", "x", ""}, R"(Fail "" [] "not enough input")", ""},
    };
    for (const Case& c : cases) {
        for (bool cont : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (cont ? ", continuations" : ", direct first"));
            auto seen = std::make_shared<std::vector<Word8>>();
            EXPECT_EQ(outcome(c.make(seen), c.pieces, T::Incomplete, cont), c.want);
            EXPECT_EQ(asText(*seen), c.tested);
        }
    }
}

TEST(ElementTestsOnce, TextRepetitionsTestEachCharacterOnce) {
    auto seen = std::make_shared<std::vector<Char>>();
    auto letter = Z::Internal::satisfyElem<Txt>([seen](Char c) {
        seen->push_back(c);
        return c != U';';
    });
    T::Parser<Txt, std::vector<Char>> p = qz::then_(Z::Internal::satisfyElem<Txt>([](Char) { return true; }), qz::many(letter));
    for (bool cont : {false, true}) {
        SCOPED_TRACE(cont ? "continuations" : "direct first");
        seen->clear();
        EXPECT_EQ(outcome(p, {"", "x\u00e9\u20ac", "b;"}, T::Incomplete, cont), R"(Done ";" "\233\8364b")");
        EXPECT_EQ(*seen, (std::vector<Char>{U'\u00e9', U'\u20ac', U'b', U';'}));
    }
}

} // namespace element_tests_once_test_cpp
