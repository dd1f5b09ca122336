/*
 * Finds roots of a function by producing a lazy list of steps and letting findRoot walk it. Each
 * search first checks the signs at the two ends, then hands over to a recursive generator whose
 * tail is deferred, so the function runs only for steps that are examined. matchRoot judges each
 * step against the tolerance and either ends the walk with a result or asks for the next step. The
 * generators themselves know nothing of tolerances or iteration limits. The Show instances at the
 * end render the parameters and steps.
 */
#include "Numeric/RootFinding.hpp"

#include "Numeric/Numbrel/Comparison.hpp"
#include "Numeric/Numbrel/Internal/ShowFields.hpp"

#include <cmath>
#include <memory>

namespace qz::Numeric::RootFinding {

using Numbrel::Comparison::relativeError;
using Numbrel::Comparison::ulpDistance;

bool withinTolerance(const Tolerance& tol, double a, double b) noexcept {
    // Equal or neighbouring doubles pass whatever the tolerance. The tests below are strict, so
    // with a tolerance of 0 this is the only way to succeed.
    if (ulpDistance(a, b) <= 1) return true;
    if (tol.isRelTol()) return relativeError(a, b) < tol.value();
    return std::fabs(a - b) < tol.value();
}

// An empty optional means "go on". A bracket within tolerance answers with its midpoint, an exact
// root with itself, and the no-bracket step ends the search at once.
std::optional<Root<double>> matchRoot(const Tolerance& tol, const RiddersStep& s) noexcept {
    switch (s.kind) {
    case RiddersStep::Kind::RiddersStep:
    case RiddersStep::Kind::RiddersBisect:
        if (withinTolerance(tol, s.a, s.b)) return Root<double>((s.a + s.b) / 2.0);
        return std::nullopt;
    case RiddersStep::Kind::RiddersRoot: return Root<double>(s.a);
    default: return NotBracketed{};
    }
}

std::optional<Root<double>> matchRoot(const Tolerance& tol, const NewtonStep& s) noexcept {
    switch (s.kind) {
    case NewtonStep::Kind::NewtonStep:
        // The answer is the newer point s.b, not a midpoint: the two values are successive
        // iterates here, not the ends of a bracket.
        if (withinTolerance(tol, s.a, s.b)) return Root<double>(s.b);
        return std::nullopt;
    case NewtonStep::Kind::NewtonBisection:
        if (withinTolerance(tol, s.a, s.b)) return Root<double>((s.a + s.b) / 2.0);
        return std::nullopt;
    case NewtonStep::Kind::NewtonRoot: return Root<double>(s.a);
    default: return NotBracketed{};
    }
}

// ---- Ridders

namespace {
using RList = qz::List<RiddersStep>;
using Fn = std::shared_ptr<const std::function<double(double)>>;

// Zero and NaN come back unchanged, so a NaN difference carries on into the computed point.
double signum(double d) noexcept { return d > 0 ? 1.0 : d < 0 ? -1.0 : d; }

// The steps after the bracket (a, fa, b, fb), each computed when first demanded.
RList riddersFrom(Fn f, double a, double fa, double b, double fb) {
    // The deferral stops the recursion from running on without end, and the shared pointer lets
    // every pending tail use one copy of the function.
    return RList::defer([f, a, fa, b, fb]() -> RList {
        const double m = (a + b) / 2.0;
        const double fm = (*f)(m);
        if (fm == 0) return RList::cons(RiddersRoot(m), RList());
        // fa and fb have opposite signs, so -fa * fb adds to fm * fm under the root. The signum
        // factor moves x from m towards the sign change whether f rises or falls. For x*x - 2 on
        // [0, 2]: m = 1, fm = -1, fa = -2, fb = 2, so x = 1 + 1 / sqrt(5), about 1.447.
        const double x = m - ((signum(fb - fa) * ((b - a) * 0.5)) * fm) / std::sqrt(fm * fm - fa * fb);
        const double fx = (*f)(x);
        if (fx == 0) return RList::cons(RiddersRoot(x), RList());
        // An x at or below a, or at or above b, is dropped and the bracket is cut at m instead,
        // keeping the half whose ends differ in sign.
        if (x <= a || x >= b) {
            if (fm * fa < 0) return RList::cons(RiddersBisect(a, m), riddersFrom(f, a, fa, m, fm));
            return RList::cons(RiddersBisect(m, b), riddersFrom(f, m, fm, b, fb));
        }
        // The piece between x and m is tried first. In the example above fx is about 0.094 and fm
        // is -1, so 1.447 and 1 become the next ends. Otherwise x pairs with whichever old end has
        // the opposite sign.
        if (fx * fm < 0) return RList::cons(RiddersStep(x, m), riddersFrom(f, x, fx, m, fm));
        if (fx * fa < 0) return RList::cons(RiddersStep(a, x), riddersFrom(f, a, fa, x, fx));
        return RList::cons(RiddersStep(x, b), riddersFrom(f, x, fx, b, fb));
    });
}
} // namespace

qz::List<RiddersStep> riddersIterations(std::pair<double, double> bracket, std::function<double(double)> fn) {
    auto f = std::make_shared<const std::function<double(double)>>(std::move(fn));
    const auto [lo, hi] = bracket;
    return RList::defer([f, lo, hi]() -> RList {
        const double flo = (*f)(lo);
        if (flo == 0) return RList::cons(RiddersRoot(lo), RList());
        const double fhi = (*f)(hi);
        if (fhi == 0) return RList::cons(RiddersRoot(hi), RList());
        if (flo * fhi > 0) return RList::cons(RiddersNoBracket(), RList());
        // The reported step keeps the caller's order, while the search starts from the lower end,
        // each function value moving with its point.
        return RList::cons(RiddersStep(lo, hi), hi > lo ? riddersFrom(f, lo, flo, hi, fhi) : riddersFrom(f, hi, fhi, lo, flo));
    });
}

// The starting bracket is itself a list element and uses up one iteration. A limit of 0 gives
// SearchFailed without calling f.
Root<double> ridders(const RiddersParam& param, std::pair<double, double> bracket, std::function<double(double)> f) {
    return findRoot(param.riddersMaxIter, param.riddersTol, riddersIterations(bracket, std::move(f)));
}

// ---- Newton-Raphson

namespace {
using NList = qz::List<NewtonStep>;
using NFn = std::shared_ptr<const std::function<std::pair<double, double>(double)>>;

// n: the end where f is negative, p: where it is positive.
NList newtonFrom(NFn f, double n, double x, double p) {
    return NList::defer([f, n, x, p]() -> NList {
        const auto [y, dy] = (*f)(x);
        if (y == 0) return NList::cons(NewtonRoot(x), NList());
        // A zero derivative skips the division. A NaN derivative makes x2 NaN, which fails the
        // test below, so both cases fall through to bisection.
        if (dy != 0 || dy != dy) {
            const double x2 = x - y / dy;
            // The product is negative only when x2 lies strictly between the ends, in either
            // order. For x*x - 2 with n = 0, x = 1, p = 2: y = -1, dy = 2, x2 = 1.5, and 1.5 *
            // -0.5 < 0 accepts the step.
            if ((x2 - n) * (x2 - p) < 0) {
                // x replaces the end that shares its sign, which keeps a sign change between n and
                // p.
                if (y > 0) return NList::cons(NewtonStep(x, x2), newtonFrom(f, n, x2, x));
                return NList::cons(NewtonStep(x, x2), newtonFrom(f, x, x2, p));
            }
        }
        // The next point evaluated is the midpoint of the reported pair, the same value matchRoot
        // returns if that pair is close enough.
        if (y > 0) return NList::cons(NewtonBisection(n, x), newtonFrom(f, n, (n + x) / 2.0, x));
        return NList::cons(NewtonBisection(x, p), newtonFrom(f, x, (x + p) / 2.0, p));
    });
}
} // namespace

qz::List<NewtonStep> newtonRaphsonIterations(std::tuple<double, double, double> start,
                                             std::function<std::pair<double, double>(double)> fn) {
    auto f = std::make_shared<const std::function<std::pair<double, double>(double)>>(std::move(fn));
    const auto [lo, guess, hi] = start;
    return NList::defer([f, lo, guess, hi]() -> NList {
        const double flo = (*f)(lo).first;
        if (flo == 0) return NList::cons(NewtonRoot(lo), NList());
        const double fhi = (*f)(hi).first;
        if (fhi == 0) return NList::cons(NewtonRoot(hi), NList());
        if (flo * fhi > 0) return NList::cons(NewtonNoBracket(), NList());
        // Only with f(lo) > 0 is a guess outside the bracket (or NaN) replaced by the midpoint.
        // Otherwise the guess is taken as given: the first step then widens the bracket to the
        // guess, keeping an end of each sign, so the search still ends on a sign change of f,
        // possibly outside [lo, hi]; a NaN guess never meets the tolerance.
        if (flo > 0) {
            const bool inside = (lo <= guess && guess <= hi) || (hi <= guess && guess <= lo);
            // Here f(hi) is negative, so hi takes the place of n and lo that of p.
            return newtonFrom(f, hi, inside ? guess : (lo + hi) / 2.0, lo);
        }
        return newtonFrom(f, lo, guess, hi);
    });
}

// Unlike in ridders, the starting bracket is not a list element: unless an end check stops the
// search, the first iteration already evaluates the guess.
Root<double> newtonRaphson(const NewtonParam& param, std::tuple<double, double, double> start,
                           std::function<std::pair<double, double>(double)> f) {
    return findRoot(param.newtonMaxIter, param.newtonTol, newtonRaphsonIterations(start, std::move(f)));
}

} // namespace qz::Numeric::RootFinding

// ---- Show

namespace qz {
using namespace Numeric::RootFinding;

using Numeric::Numbrel::Internal::showFields;

void ShowInstance<Tolerance>::showsPrec(Int d, const Tolerance& t, String& out) {
    showFields(d, t.isRelTol() ? U"RelTol" : U"AbsTol", {t.value()}, out);
}

// Parameters print as records with field names, whereas tolerances and steps print their numbers
// by position.
void ShowInstance<RiddersParam>::showsPrec(Int d, const RiddersParam& p, String& out) {
    showRecord(d, U"RiddersParam", out, recordField(U"riddersMaxIter", p.riddersMaxIter),
               recordField(U"riddersTol", p.riddersTol));
}

void ShowInstance<NewtonParam>::showsPrec(Int d, const NewtonParam& p, String& out) {
    showRecord(d, U"NewtonParam", out, recordField(U"newtonMaxIter", p.newtonMaxIter),
               recordField(U"newtonTol", p.newtonTol));
}

void ShowInstance<RiddersStep>::showsPrec(Int d, const RiddersStep& s, String& out) {
    switch (s.kind) {
    case RiddersStep::Kind::RiddersStep: showFields(d, U"RiddersStep", {s.a, s.b}, out); break;
    case RiddersStep::Kind::RiddersBisect: showFields(d, U"RiddersBisect", {s.a, s.b}, out); break;
    case RiddersStep::Kind::RiddersRoot: showFields(d, U"RiddersRoot", {s.a}, out); break;
    // Appended directly because a name without fields takes no parentheses; showFields would add
    // them when d > 10.
    default: out.append(U"RiddersNoBracket");
    }
}

void ShowInstance<NewtonStep>::showsPrec(Int d, const NewtonStep& s, String& out) {
    switch (s.kind) {
    case NewtonStep::Kind::NewtonStep: showFields(d, U"NewtonStep", {s.a, s.b}, out); break;
    case NewtonStep::Kind::NewtonBisection: showFields(d, U"NewtonBisection", {s.a, s.b}, out); break;
    // Only a is shown: the b of a root step is a filler zero, which equality ignores too.
    case NewtonStep::Kind::NewtonRoot: showFields(d, U"NewtonRoot", {s.a}, out); break;
    default: out.append(U"NewtonNoBracket");
    }
}
} // namespace qz
