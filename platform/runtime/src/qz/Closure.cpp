#include "qz/Closure.hpp"

#include <functional>

namespace qz::detail {

void throwEmptyClosure() { throw std::bad_function_call(); }

} // namespace qz::detail
