// Each module header brings every class table it defines, whatever else a file includes first:
// Control/Vesk.hpp alone reduces the runtime's types, arrays and the functor wrappers to normal
// form.
#include "Control/Vesk.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace instances_alone_test_cpp {

namespace VK = qz::Control::Vesk;
using qz::Int;

static_assert(VK::NFData<qz::Unit> && VK::NFData<qz::Orvik::Num::Integer::Integer> && VK::NFData<qz::NonEmpty<Int>>);
static_assert(VK::NFData<qz::Data::Array::Base::Array<Int, Int>> && VK::NFData2<qz::Data::Array::Base::ArrayF>);
static_assert(VK::NFData<qz::Data::Typeable::SomeTypeRep> && VK::NFData1<qz::ListF> && VK::NFData2<qz::EitherF>);
static_assert(VK::NFData<qz::Data::Functor::Identity::Identity<Int>> && VK::NFData1<qz::Data::Proxy::ProxyF>);

TEST(InstancesAlone, NormalFormThroughTheClassHeader) {
    EXPECT_NO_THROW(VK::rnf(std::vector<Int>{1, 2}));
}

} // namespace instances_alone_test_cpp
