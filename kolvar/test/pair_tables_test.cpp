// The key/value pair type's deep-evaluation tables, reached through the generic calls.
#include "fixtures.hpp"

#include <string>

namespace pair_tables_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
namespace VK = qz::Control::Vesk;

// Checks at compile time that the pair has its tables with both, one and no type arguments fixed,
// then at run time which parts the generic calls evaluate and in what order.
static_assert(VK::NFData<L<Int, Int>> && VK::NFData1<LF<Int>> && VK::NFData2<LF2>);

TEST(PairTables, KeyFirstThenValue) {
    const L<Int, std::string> p{3, "v"};
    std::vector<std::string> order;
    VK::liftRnf2([&order](Int k) { order.push_back("k" + std::to_string(k)); },
                 [&order](const std::string& v) { order.push_back(v); }, p);
    EXPECT_EQ(order, (std::vector<std::string>{"k3", "v"}));
    order.clear();
    // The one-function form hands over the value alone, so key 3 leaves no entry.
    VK::liftRnf([&order](const std::string& v) { order.push_back(v); }, p);
    EXPECT_EQ(order, (std::vector<std::string>{"v"}));

    std::vector<Int> forced;
    const L<Int, qz::Lazy<Int>> lazy{1, qz::Lazy<Int>([&forced] {
                                            forced.push_back(9);
                                            return 9;
                                        })};
    // Building the pair must not run the thunk, or the 9 below would prove nothing about rnf.
    EXPECT_TRUE(forced.empty());
    VK::rnf(lazy);
    // A single 9 also shows the thunk ran just once.
    EXPECT_EQ(forced, (std::vector<Int>{9}));
}

} // namespace pair_tables_test_cpp
