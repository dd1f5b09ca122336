/*
 * Computes on size hints without touching any stream: hints go in by reference, a new one comes
 * out, and no state is shared. Each operation probes the variant with std::get_if, where a null
 * pointer means Unknown, and then works on the two bounds separately. Results widen to a looser
 * range, or to Unknown, rather than claim more than the inputs support. Addition and
 * multiplication can raise an error, while subtraction saturates and clamps at zero.
 */
#include "Data/Text/Internal/Fusion/Size.hpp"

#include "Data/Text/Internal.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"

#include <algorithm>

namespace qz::Data::Text::Internal::Fusion::Size {

std::optional<Int> exactly(const Size& s) noexcept {
    if (const Between* b = std::get_if<Between>(&s); b && b->lower == b->upper) return b->lower;
    return std::nullopt;
}

// False does not prove there is data: Unknown and Between{0, 5} both give false.
bool isEmpty(const Size& s) noexcept {
    const Between* b = std::get_if<Between>(&s);
    return b && b->upper <= 0;
}

// The fallback k is used only for Unknown; a known bound is returned even when it exceeds k.
Int upperBound(Int k, const Size& s) noexcept {
    const Between* b = std::get_if<Between>(&s);
    return b ? b->upper : k;
}

Int lowerBound(Int k, const Size& s) noexcept {
    const Between* b = std::get_if<Between>(&s);
    return b ? b->lower : k;
}

// An order is reported only when it holds for every pair of sizes in the ranges. {1, 2} against
// {3, 4} is LT, but {1, 3} against {3, 5} gives nullopt, since both could be 3.
std::optional<Ordering> compareSize(const Size& a, const Size& b) noexcept {
    const Between* x = std::get_if<Between>(&a);
    const Between* y = std::get_if<Between>(&b);
    if (!x || !y) return std::nullopt;
    if (x->upper < y->lower) return LT;
    if (x->lower > y->upper) return GT;
    if (x->lower == x->upper && y->lower == y->upper && x->lower == y->lower) return EQ;
    return std::nullopt;
}

Size larger(const Size& a, const Size& b) noexcept {
    const Between* x = std::get_if<Between>(&a);
    const Between* y = std::get_if<Between>(&b);
    if (!x || !y) return Unknown{};
    if (x->lower >= y->upper) return a;
    if (y->lower >= x->upper) return b;
    // Overlapping ranges take the maximum of each bound: {2, 6} and {4, 5} give {4, 6}.
    return Between{std::max(x->lower, y->lower), std::max(x->upper, y->upper)};
}

Size smaller(const Size& a, const Size& b) noexcept {
    const Between* x = std::get_if<Between>(&a);
    const Between* y = std::get_if<Between>(&b);
    if (x && y) {
        if (x->upper <= y->lower) return a;
        if (y->upper <= x->lower) return b;
        return Between{std::min(x->lower, y->lower), std::min(x->upper, y->upper)};
    }
    // The shorter of the two cannot exceed the known upper bound, but the unknown side may be
    // empty, so the lower bound drops to 0: {3, 7} with Unknown gives {0, 7}.
    if (x) return x->lower == 0 ? a : Size(Between{0, x->upper});
    if (y) return y->lower == 0 ? b : Size(Between{0, y->upper});
    return Unknown{};
}

Size unionSize(const Size& a, const Size& b) noexcept {
    const Between* x = std::get_if<Between>(&a);
    const Between* y = std::get_if<Between>(&b);
    if (!x || !y) return Unknown{};
    return Between{std::min(x->lower, y->lower), std::max(x->upper, y->upper)};
}

Size addSize(const Size& a, const Size& b) {
    const Between* x = std::get_if<Between>(&a);
    const Between* y = std::get_if<Between>(&b);
    if (!x || !y) return Unknown{};
    // Wrapping sums, the lower one checked first.
    Int lo = static_cast<Int>(static_cast<Word>(x->lower) + static_cast<Word>(y->lower));
    if (lo < 0) overflowError();
    Int hi = static_cast<Int>(static_cast<Word>(x->upper) + static_cast<Word>(y->upper));
    if (hi < 0) overflowError();
    return Between{lo, hi};
}

Size subtractSize(const Size& a, const Size& b) noexcept {
    const Between* x = std::get_if<Between>(&a);
    if (!x) return Unknown{};
    const Between* y = std::get_if<Between>(&b);
    if (!y) return x->lower == 0 ? a : Size(Between{0, x->upper});
    // The bounds cross over: the least remains when the most is taken away. {5, 9} minus {2, 3}
    // gives {2, 7}.
    return Between{std::max<Int>(satSub(x->lower, y->upper), 0),
                   std::max<Int>(satSub(x->upper, y->lower), 0)};
}

Size mulSize(const Size& a, const Size& b) {
    const Between* x = std::get_if<Between>(&a);
    const Between* y = std::get_if<Between>(&b);
    if (!x || !y) return Unknown{};
    Int lo = Internal::mul(x->lower, y->lower);
    Int hi = Internal::mul(x->upper, y->upper);
    return Between{lo, hi};
}

// The default cs is built at the caller, so the stack names the place that overflowed; the "error"
// frame goes on top of it.
void overflowError(CallStack cs) {
    qz::error("Data.Text.Internal.Fusion.Size: size overflow",
              detail::pushFrameIn(cs, "error", "Data.Text.Internal.Fusion.Size", "src/Data/Text/Internal/Fusion/Size.cpp"));
}

Size fromInteger(const qz::Orvik::Num::Integer::Integer& n) noexcept {
    return exactSize(qz::Orvik::Num::Integer::integerToInt(n));
}

Size abs(const Size&) { qz::error("No instance nor default method for class operation abs"); }
Size signum(const Size&) { qz::error("No instance nor default method for class operation signum"); }

} // namespace qz::Data::Text::Internal::Fusion::Size

void qz::ShowInstance<qz::Data::Text::Internal::Fusion::Size::Size>::showsPrec(
    Int d, const qz::Data::Text::Internal::Fusion::Size::Size& s, String& out) {
    using namespace qz::Data::Text::Internal::Fusion::Size;
    const Between* b = std::get_if<Between>(&s);
    if (!b) {
        out.append(U"Unknown");
        return;
    }
    qz::showParen(d > 10, [&](String& o) {
        o.append(U"Between ");
        // Precedence 11 puts a negative bound in its own parentheses.
        qz::showsPrec(11, b->lower, o);
        o.push_back(U' ');
        qz::showsPrec(11, b->upper, o);
    }, out);
}
