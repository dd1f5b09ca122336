// Each module header brings every class table of its types, whatever else a file includes
// first: the transactional monad's fixed point, the run-time type identity of the
// transactional containers, and the mutable-array table of transactional arrays.
// Named to sort after sequential_test.cpp in the unity batch: that file calls throwSTM unqualified
// under a using-directive, which a visible qz::throwSTM would make ambiguous.
#include "Control/Concurrent/STM/TArray.hpp"
#include "Control/Concurrent/STM/TBQueue.hpp"
#include "Control/Concurrent/STM/TChan.hpp"
#include "Control/Concurrent/STM/TMVar.hpp"
#include "Control/Concurrent/STM/TQueue.hpp"
#include "Control/Concurrent/STM/TSem.hpp"
#include "Control/Monad/STM.hpp"
#include "Control/Sequential/STM.hpp"

#include <gtest/gtest.h>

namespace stm_instances_test_cpp {

namespace CS = qz::Control::Concurrent::STM;
namespace Fix = qz::Control::Monad::Fix;
namespace TY = qz::Data::Typeable;
using qz::Int;

static_assert(Fix::MonadFix<qz::STMm>);
static_assert(TY::Typeable<CS::TArray::TArray<Int, Int>> && TY::Typeable<CS::TBQueue::TBQueue<Int>> && TY::Typeable<CS::TChan::TChan<Int>>);
static_assert(TY::Typeable<CS::TMVar::TMVar<Int>> && TY::Typeable<CS::TQueue::TQueue<Int>> && TY::Typeable<CS::TSem::TSem>);
static_assert(TY::Typeable<qz::Control::Sequential::STM::TVar<Int>>);
static_assert(qz::Data::Array::Base::MArray<CS::TArray::TArray<Int, Int>, qz::STMm> && qz::Data::Array::Base::MArray<CS::TArray::TArray<Int, Int>, qz::IOm>);

TEST(InstancesAlone, FixedPointOfTheTransactionalMonadsTag) {
    EXPECT_EQ(qz::atomically(Fix::mfix<qz::STMm, Int>([](const qz::Lazy<Int>&) { return qz::STMm::pure(Int{7}); })), 7);
}

} // namespace stm_instances_test_cpp
