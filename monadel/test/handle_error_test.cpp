// handleError: catchError with the handler first.
#include "Control/Monad/Error/Class.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace handle_error_test_cpp {

using namespace qz;
namespace EC = qz::Control::Monad::Error::Class;
namespace Tr = qz::Control::Monad::Trans;

TEST(HandleError, HandlesTheErrorAndPassesValuesThrough) {
    using E = Tr::EitherM<std::string>;
    auto h = [](std::string v) { return E::pure(int(v.size())); };
    // The handler turns the error into its length, so "four" becomes 4.
    EXPECT_EQ((EC::handleError<E>(h, EC::throwError<E, int>(std::string("four")))).right(), 4);
    EXPECT_EQ((EC::handleError<E>(h, E::pure(9))).right(), 9);
    // a handler may raise again
    auto again = EC::handleError<E>([](std::string v) { return EC::throwError<E, int>(v + "!"); }, EC::throwError<E, int>(std::string("x")));
    // The handler runs once: its own error leaves as "x!" and is not handed back to it, which
    // would give "x!!".
    EXPECT_EQ(again.left(), "x!");
    // For MaybeM the empty optional is the error, and it carries only Unit.
    EXPECT_EQ(EC::handleError<MaybeM>([](Unit) { return std::optional<int>(5); }, std::optional<int>()), 5);
}

} // namespace handle_error_test_cpp
