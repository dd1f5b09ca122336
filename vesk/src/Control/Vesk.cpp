#include "Control/Vesk.hpp"

#include "qz/Exception.hpp"

namespace qz::Control::Vesk {

Unit mconcat(const List<Unit>& us) {
    NFData1Instance<LazyListF>::liftRnf(rnfFn, us);
    return Unit{};
}

Unit sconcat(Unit, const List<Unit>& tail) {
    NFData1Instance<LazyListF>::liftRnf(rnfFn, tail);
    return Unit{};
}

void stimesNotPositive() {
    // One shared message, no call stack.
    static const std::string message = "stimes: positive multiplier expected";
    errorWithoutStackTrace(message);
}

} // namespace qz::Control::Vesk
