// The strict folds of sets, maps and node arrays evaluate their seed first, even where there is
// nothing to fold, and every accumulator before the next step; through the generic tables too.
#include "fixtures.hpp"

#include "Data/HashMap/Internal.hpp"
#include "Data/HashSet/Internal.hpp"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace strict_folds_test_cpp {

using namespace qz;
namespace HM = qz::Data::HashMap::Internal;
namespace HS = qz::Data::HashSet::Internal;
namespace Arr = qz::Data::HashMap::Internal::Array;
using LV = qz::Lazy<Int>;
using M = HM::HashMap<Int, Int>;

namespace {
// The folds, each over a structure of the elements 1..n (values 1..n for the map, keys 1..n
// too), with a step that gets the accumulator and an element.
using Step = std::function<LV(LV, Int)>;
struct Form {
    const char* what;
    std::function<LV(const Step&, LV, Int n)> fold;
};
HS::HashSet<Int> setOf(Int n) {
    std::vector<Int> xs;
    for (Int i = 1; i <= n; ++i) xs.push_back(i);
    return HS::fromList(xs);
}
M mapOf(Int n) {
    M m;
    for (Int i = 1; i <= n; ++i) m = HM::insert(i, i, m);
    return m;
}
Arr::Array<Int> arrayOf(Int n) {
    std::vector<Int> xs;
    for (Int i = 1; i <= n; ++i) xs.push_back(i);
    return Arr::fromList(n, xs);
}
std::vector<Form> forms() {
    return {
        {"set foldl'", [](const Step& f, LV z, Int n) { return HS::foldl_(f, z, setOf(n)); }},
        {"set foldr'", [](const Step& f, LV z, Int n) { return HS::foldr_([&f](Int x, LV acc) { return f(acc, x); }, z, setOf(n)); }},
        {"qz::foldl_ of a set", [](const Step& f, LV z, Int n) { return qz::foldl_(f, z, setOf(n)); }},
        {"qz::foldr_ of a set",
         [](const Step& f, LV z, Int n) { return qz::foldr_([&f](Int x, LV acc) { return f(acc, x); }, z, setOf(n)); }},
        {"map foldl'", [](const Step& f, LV z, Int n) { return HM::foldl_(f, z, mapOf(n)); }},
        {"map foldlWithKey'",
         [](const Step& f, LV z, Int n) { return HM::foldlWithKey_([&f](LV acc, Int, Int v) { return f(acc, v); }, z, mapOf(n)); }},
        {"map foldr'", [](const Step& f, LV z, Int n) { return HM::foldr_([&f](Int v, LV acc) { return f(acc, v); }, z, mapOf(n)); }},
        {"map foldrWithKey'",
         [](const Step& f, LV z, Int n) { return HM::foldrWithKey_([&f](Int, Int v, LV acc) { return f(acc, v); }, z, mapOf(n)); }},
        {"qz::foldl_ of a map", [](const Step& f, LV z, Int n) { return qz::foldl_(f, z, mapOf(n)); }},
        {"array foldl'", [](const Step& f, LV z, Int n) { return Arr::foldl_(f, z, arrayOf(n)); }},
        {"array foldr'",
         [](const Step& f, LV z, Int n) { return Arr::foldr_([&f](Int x, LV acc) { return f(acc, x); }, z, arrayOf(n)); }},
    };
}
} // namespace

TEST(StrictFolds, TheSeedIsEvaluatedEvenWhenThereIsNothingToFold) {
    for (const Form& form : forms()) {
        SCOPED_TRACE(form.what);
        Int calls = 0;
        const Step ignore = [&calls](LV acc, Int) {
            ++calls;
            return acc;
        };
        const LV failing([]() -> Int { throw std::runtime_error("seed"); });
        EXPECT_THROW((void)form.fold(ignore, failing, 0), std::runtime_error);
        EXPECT_THROW((void)form.fold(ignore, failing, 3), std::runtime_error);
        EXPECT_EQ(calls, 0);
        const LV seed([] { return Int{7}; });
        const LV r = form.fold(ignore, seed, 0);
        EXPECT_TRUE(seed.isEvaluated());
        EXPECT_EQ(*r, 7);
    }
}

// Each step's accumulator is computed before the next step is taken: no chain of pending steps.
TEST(StrictFolds, EveryAccumulatorIsEvaluatedBeforeTheNextStep) {
    for (const Form& form : forms()) {
        SCOPED_TRACE(form.what);
        std::vector<std::string> log;
        const Step add = [&log](LV acc, Int x) {
            log.push_back("step " + std::to_string(x));
            return LV([&log, acc, x] {
                log.push_back("value " + std::to_string(x));
                return *acc + x;
            });
        };
        const LV r = form.fold(add, LV::ready(0), 3);
        EXPECT_TRUE(r.isEvaluated());
        EXPECT_EQ(*r, 6);
        ASSERT_EQ(log.size(), 6u);
        for (std::size_t i = 0; i < log.size(); i += 2) {
            EXPECT_EQ(log[i].substr(0, 5), "step ");
            EXPECT_EQ(log[i + 1], "value " + log[i].substr(5));
        }
    }
}

} // namespace strict_folds_test_cpp
