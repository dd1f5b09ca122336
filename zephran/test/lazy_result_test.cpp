// The lazy drivers' results through the class tables: mapping changes a Done's value only.
#include "util.hpp"

#include "Data/Zephran/ByteString/Lazy.hpp"
#include "Data/Zephran/Text.hpp"
#include "Data/Zephran/Text/Lazy.hpp"

#include <type_traits>

namespace lazy_result_test_cpp {

using namespace ztest;
namespace I = qz::Data::Zephran::Internal;
namespace ZBL = qz::Data::Zephran::ByteString::Lazy;
namespace ZTL = qz::Data::Zephran::Text::Lazy;
using LBS = qz::Data::ByteString::Lazy::ByteString;
using LTxt = qz::Data::Text::Internal::Lazy::Text;

// Renders r through qz::showsPrec and converts the result to UTF-8, so tests can compare it with
// plain literals. d is the precedence of the surroundings: 0 leaves a constructor application
// bare, 11 puts it in parentheses.
template <class R>
std::string shownAt(const R& r, Int d = 0) {
    String out;
    qz::showsPrec(d, r, out);
    return u8(out);
}

// The modules name the result's constructors.
TEST(LazyResultFunctor, TheModulesNameTheConstructors) {
    const LBS rest = LBS::Chunk(bs("yz"), LBS());
    ZBL::Result<Int> done = ZBL::Done<Int>{rest, 4};
    // A Fail carries no value type, only the leftover, the contexts and the message, and they are
    // shown in that order.
    ZBL::Result<Int> fail = ZBL::Fail{rest, {U"c"}, U"m"};
    EXPECT_EQ(shownAt(done), R"(Done "yz" 4)");
    EXPECT_EQ(shownAt(fail), R"(Fail "yz" ["c"] "m")");
    // Checked at compile time: the module's names must be the very same types as the internal
    // templates at ZTL::LazyText.
    static_assert(std::is_same_v<ZTL::Done<Int>, I::LDone<ZTL::LazyText, Int>>);
    static_assert(std::is_same_v<ZTL::Fail, I::LFail<ZTL::LazyText>>);
}

TEST(LazyResultFunctor, MapsTheValueOfADone) {
    static_assert(qz::Functor<qz::TagOf<ZBL::Result<Int>>> && qz::Functor<qz::TagOf<ZTL::Result<Int>>>);
    const LBS rest = LBS::Chunk(bs("yz"), LBS());
    ZBL::Result<Int> done = I::LDone<LBS, Int>{rest, 4};
    ZBL::Result<Int> fail = I::LFail<LBS>{rest, {U"c"}, U"m"};
    struct Case {
        const char* name;
        ZBL::Result<Int> in;
        // Doubling turns 4 into 8; the fail row expects the same text in both columns, since it
        // has no value to change.
        std::string mapped, replaced;
    } cases[] = {
        {"done", done, R"(Done "yz" 8)", R"(Done "yz" 'k')"},
        {"fail", fail, R"(Fail "yz" ["c"] "m")", R"(Fail "yz" ["c"] "m")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownAt(qz::fmap([](Int x) { return x * 2; }, c.in)), c.mapped);
        // Replacing also changes the value's type from Int to Char, hence the quoted 'k'.
        EXPECT_EQ(shownAt(qz::replace(Char{U'k'}, c.in)), c.replaced);
    }
    // The leftover is kept as it is.
    auto m = qz::fmap([](Int x) { return x + 1; }, done);
    // Alternative 1 is the Done; std::get would throw if mapping had produced a Fail.
    EXPECT_TRUE(std::get<1>(m).leftover == rest);

    // The text module's result: the value at precedence 11, and at 11 the whole in parentheses.
    ZTL::Result<Int> t = I::LDone<LTxt, Int>{LTxt(), 1};
    EXPECT_EQ(shownAt(qz::fmap([](Int x) { return -x; }, t)), R"(Done "" (-1))");
    EXPECT_EQ(shownAt(qz::fmap([](Int x) { return -x; }, t), 11), R"((Done "" (-1)))");
    // On empty input digit fails, so the function from Char to Int has nothing to run on, and the
    // context and message come through unchanged.
    EXPECT_EQ(shownAt(qz::fmap([](Char c) { return Int{c}; }, ZTL::parse(qz::Data::Zephran::Text::digit(), LTxt()))),
              R"(Fail "" ["digit"] "not enough input")");
}

} // namespace lazy_result_test_cpp
