// Each module header brings every class table of its types, whatever else a file includes
// first: throwing, catching and masking reach input/output, state threads, transactions, the
// pure monads, the quotation monad and every transformer through the module's header alone.
#include "Control/Monad/Catch.hpp"
#include "Control/Monad/Catch/Pure.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace instances_alone_test_cpp {

namespace MC = qz::Control::Monad::Catch;
namespace T = qz::Control::Monad::Trans;
using qz::IOm;

static_assert(MC::MonadMask<IOm> && MC::MonadThrow<qz::STm> && MC::MonadCatch<qz::STMm>);
static_assert(MC::MonadMask<T::EitherM<qz::SomeExceptionValue>> && MC::MonadThrow<qz::MaybeM> && MC::MonadThrow<T::ListM>);
static_assert(MC::MonadThrow<qz::Language::Lomen::Zyntax::Syntax::QM>);
static_assert(MC::MonadMask<T::Reader::ReaderTm<int, IOm>> && MC::MonadMask<T::Maybe::MaybeTm<IOm>> && MC::MonadMask<T::Except::ExceptTm<std::string, IOm>>);
static_assert(MC::MonadMask<MC::Pure::CatchTm<qz::IdentityM>>);
// Throwing only: no catch for state threads, Maybe, lists or quotations, and no masking for
// transactions or the continuation transformer.
static_assert(!MC::MonadCatch<qz::STm> && !MC::MonadCatch<qz::MaybeM> && !MC::MonadCatch<T::ListM>);
static_assert(!MC::MonadCatch<qz::Language::Lomen::Zyntax::Syntax::QM> && !MC::MonadMask<qz::STMm>);
static_assert(MC::MonadThrow<T::Cont::ContTm<int, IOm>> && !MC::MonadMask<T::Cont::ContTm<int, IOm>>);

TEST(InstancesAlone, ThrowAndCatchInTransactionsThroughTheClass) {
    const auto act = MC::catch_<qz::STMm, std::runtime_error>(MC::throwM<qz::STMm, int>(std::runtime_error("no")),
                                                             [](const std::runtime_error&) { return qz::STMm::pure(5); });
    EXPECT_EQ(qz::atomically(act), 5);
}

} // namespace instances_alone_test_cpp
