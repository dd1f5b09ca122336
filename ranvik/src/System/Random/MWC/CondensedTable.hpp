#pragma once
// Condensed tables: a discrete distribution whose probabilities are multiples of 2^-32, sampled
// with one 32-bit draw, at most three comparisons and one table read whatever the number of
// outcomes.
//
//   auto t = tableFromWeights(Data::Vector::Vector<std::pair<char, Double>>::fromList({{'a', 3}, {'b', 1}}));
//   char c = genFromTable(t, g);
//
// Each outcome x has a 32-bit weight w(x), the weights summing to exactly 2^32. Writing w in base
// 256 as c0 c1 c2 c3 (most significant first), table `aa` holds c0(x) copies of x, `bb` c1(x),
// `cc` c2(x) and `dd` c3(x), outcomes in input order; the thresholds are na = |aa|·2^24,
// nb = na + |bb|·2^16, nc = nb + |cc|·2^8, and nc + |dd| = 2^32, so every draw lands inside
// the table it selects. A single outcome has 256 copies in `aa` and na = nb = nc = 2^32.
//
// V is a vector type constructor (Data::Vector::VectorF for boxed outcomes,
// Data::Vector::Unboxed::VectorF for unboxed ones). The builders compute the whole table when
// called and raise their errors then; outcomes are copied, never inspected.
#include "Control/Monad/Primitive.hpp"
#include "Data/Typeable.hpp"
#include "Data/Vector.hpp"
#include "Data/Vector/Typeable.hpp"
#include "Data/Vector/Unboxed.hpp"
#include "System/Random/Internal.hpp"
#include "primitive_memops.h"
#include "qz/Types.hpp"

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::System::Random::MWC::CondensedTable {

template <class V, class A>
struct CondensedTable {
    using Table = typename V::template apply<A>;
    Word64 na;
    Table aa;
    Word64 nb;
    Table bb;
    Word64 nc;
    Table cc;
    Table dd;
};

namespace detail {
// The entry at i of one level, i checked against the level's length.
template <class Table>
auto levelEntry(const Table& table, Word64 i) {
    const Int n = table.basicLength();
    if (i >= static_cast<Word64>(n)) [[unlikely]]
        Data::Vector::Generic::checkIndex(static_cast<Int>(i), n);
    return table.basicUnsafeIndex(static_cast<Int>(i));
}
} // namespace detail

// One 32-bit word picks a table by the thresholds and an entry by a shift or a subtraction.
// The builders' tables keep every index inside its table; a table assembled by hand with
// thresholds that disagree with its lengths raises the vector index error instead of reading
// outside the table.
template <class V, class A, Random::Internal::StatefulGen G>
A genFromTable(const CondensedTable<V, A>& t, G& g) {
    const Word64 w = Random::Internal::uniformWord32(g);
    if (w < t.na) return detail::levelEntry(t.aa, w >> 24);
    if (w < t.nb) return detail::levelEntry(t.bb, (w - t.na) >> 16);
    if (w < t.nc) return detail::levelEntry(t.cc, (w - t.nb) >> 8);
    return detail::levelEntry(t.dd, w - t.nc);
}
// The same as an action of a primitive monad M (IO, ST): it draws when run, one word on every
// run, none when built. The table and the generator must outlive the action.
template <Control::Monad::Primitive::PrimMonad M, class V, class A, Random::Internal::StatefulGen G>
auto genFromTable(const CondensedTable<V, A>& t, G& g) {
    return Control::Monad::Primitive::primitive<M>([&t, &g] { return genFromTable(t, g); });
}

// Raises "System.Random.MWC.CondensedTable." + function + ": " + message, with the module's
// fixed one-frame call stack.
[[noreturn]] void pkgError(const std::string& function, const std::string& message);

namespace detail {
// The module's failures, each one constant error.
[[noreturn]] void emptyTable();        // tableFromIntWeights: empty table
[[noreturn]] void emptyOutcomes();     // tableFromProbabilities: empty vector of outcomes
[[noreturn]] void noPositiveWeights(); // tableFromWeights: no positive weights

// p·2^32 rounded to the nearest integer (ties to even), capped at 2^32 - 1; p > 0.
Word32 probabilityWeight(Double p) noexcept;
// Brings n >= 2 non-zero weights to a sum of exactly 2^32: the first pass moves each weight of
// at least 255 one unit towards the target, in order; later passes every weight of at least 1.
// Whole passes are applied in bulk, so the cost is O(n log n) whatever the distance.
void correctWeights(Word32* w, Int n);

inline Word32 digit(Word32 w, int d) noexcept { return (w >> (24 - 8 * d)) & 255; }

template <class MV>
constexpr bool wordFilled = std::is_same_v<MV, Data::Vector::Primitive::MVector<Int>> ||
                            std::is_same_v<MV, Data::Vector::Primitive::MVector<Word>>;

// count copies of x from position at: unboxed machine words by one word fill.
template <class MV, class A>
void fillRun(const MV& mv, Int at, Int count, const A& x) {
    if (count <= 0) return;
    if constexpr (wordFilled<MV>) {
        qzprimitive_memset_Word(mv.array().contents(), mv.offset() + at, static_cast<std::size_t>(count),
                                static_cast<Word64>(x));
    } else {
        for (Int k = 0; k < count; ++k) mv.basicUnsafeWrite(at + k, x);
    }
}

// The table of the surviving outcomes (outcome(j) for j < n) with weights w: "empty table"
// for none, the single-outcome table for one, else the corrected weights laid out by digit.
template <class V, class A, class OutcomeAt>
CondensedTable<V, A> layOut(Int n, OutcomeAt&& outcome, std::vector<Word32>& w) {
    using Table = typename CondensedTable<V, A>::Table;
    using MV = typename Table::Mutable;
    constexpr Word64 full = Word64{1} << 32;
    // A table of len slots written as runs, each(run) calling run(count, outcome) in order. A
    // boxed table's outcomes are copied in as they come, so they need no default value.
    auto runs = [](Int len, auto&& each) -> Table {
        if constexpr (std::is_same_v<Table, Data::Vector::Vector<A>>) {
            std::vector<A> out;
            out.reserve(static_cast<std::size_t>(len));
            each([&](Int c, const A& x) {
                if (c > 0) out.insert(out.end(), static_cast<std::size_t>(c), x);
            });
            return Table::fromList(std::move(out));
        } else {
            MV mv = MV::basicUnsafeNew(len);
            Int at = 0;
            each([&](Int c, const A& x) {
                fillRun(mv, at, c, x);
                at += c;
            });
            return Table::basicUnsafeFreeze(mv);
        }
    };
    if (n == 0) emptyTable();
    if (n == 1) {
        Table aa = runs(256, [&](auto&& run) { run(256, outcome(0)); });
        const Table none = runs(0, [](auto&&) {});
        return CondensedTable<V, A>{full, std::move(aa), full, none, full, none, none};
    }
    correctWeights(w.data(), n);
    auto build = [&](int d) {
        Int len = 0;
        for (Int j = 0; j < n; ++j) len += digit(w[static_cast<std::size_t>(j)], d);
        return runs(len, [&](auto&& run) {
            for (Int j = 0; j < n; ++j) run(digit(w[static_cast<std::size_t>(j)], d), outcome(j));
        });
    };
    Table aa = build(0);
    Table bb = build(1);
    Table cc = build(2);
    Table dd = build(3);
    const Word64 na = static_cast<Word64>(aa.basicLength()) << 24;
    const Word64 nb = na + (static_cast<Word64>(bb.basicLength()) << 16);
    const Word64 nc = nb + (static_cast<Word64>(cc.basicLength()) << 8);
    return CondensedTable<V, A>{na, std::move(aa), nb, std::move(bb), nc, std::move(cc), std::move(dd)};
}

// The table type constructor of a vector of pairs: boxed stays boxed, the rest is unboxed.
template <class PV>
struct TableVectorOf {
    using type = Data::Vector::Unboxed::VectorF;
};
template <class P>
struct TableVectorOf<Data::Vector::Vector<P>> {
    using type = Data::Vector::VectorF;
};
template <class PV>
using OutcomeOf = std::remove_cvref_t<decltype(std::get<0>(std::declval<const PV&>().basicUnsafeIndex(0)))>;

struct Deduce {};
template <class V, class PV>
using TableV = std::conditional_t<std::is_same_v<V, Deduce>, typename TableVectorOf<PV>::type, V>;

// Survivors of the probability filter as weights, dropping those that round to 0.
template <class Prob>
void keepWeights(Int n, Prob&& prob, std::vector<Int>& at, std::vector<Word32>& w) {
    for (Int i = 0; i < n; ++i) {
        const Double p = prob(i);
        if (!(p > 0)) continue;
        const Word32 x = probabilityWeight(p);
        if (x != 0) {
            at.push_back(i);
            w.push_back(x);
        }
    }
}
} // namespace detail

// From 32-bit integer weights, corrected to sum to 2^32; zero weights are dropped.
template <class V = detail::Deduce, class PV>
auto tableFromIntWeights(const PV& pairs) {
    using TV = detail::TableV<V, PV>;
    using A = detail::OutcomeOf<PV>;
    std::vector<Int> at;
    std::vector<Word32> w;
    for (Int i = 0; i < pairs.basicLength(); ++i) {
        const Word32 x = static_cast<Word32>(std::get<1>(pairs.basicUnsafeIndex(i)));
        if (x != 0) {
            at.push_back(i);
            w.push_back(x);
        }
    }
    return detail::layOut<TV, A>(
        static_cast<Int>(at.size()),
        [&](Int j) -> A { return std::get<0>(pairs.basicUnsafeIndex(at[static_cast<std::size_t>(j)])); }, w);
}

// From probabilities, each scaled by 2^32 and rounded; those not above 0 (NaN included) are
// dropped first ("empty vector of outcomes" when none is left), then those rounding to 0
// ("empty table" when none is left).
template <class V = detail::Deduce, class PV>
auto tableFromProbabilities(const PV& pairs) {
    using TV = detail::TableV<V, PV>;
    using A = detail::OutcomeOf<PV>;
    const Int n = pairs.basicLength();
    bool any = false;
    for (Int i = 0; i < n && !any; ++i) any = static_cast<Double>(std::get<1>(pairs.basicUnsafeIndex(i))) > 0;
    if (!any) detail::emptyOutcomes();
    std::vector<Int> at;
    std::vector<Word32> w;
    detail::keepWeights(n, [&](Int i) { return static_cast<Double>(std::get<1>(pairs.basicUnsafeIndex(i))); }, at, w);
    return detail::layOut<TV, A>(
        static_cast<Int>(at.size()),
        [&](Int j) -> A { return std::get<0>(pairs.basicUnsafeIndex(at[static_cast<std::size_t>(j)])); }, w);
}

// From any non-negative weights: those above 0 are divided by their left-to-right sum and go on
// as probabilities ("no positive weights" when none is above 0).
template <class V = detail::Deduce, class PV>
auto tableFromWeights(const PV& pairs) {
    using TV = detail::TableV<V, PV>;
    using A = detail::OutcomeOf<PV>;
    const Int n = pairs.basicLength();
    auto weight = [&](Int i) { return static_cast<Double>(std::get<1>(pairs.basicUnsafeIndex(i))); };
    Double s = 0.0;
    bool any = false;
    for (Int i = 0; i < n; ++i)
        if (weight(i) > 0) {
            any = true;
            s += weight(i);
        }
    if (!any) detail::noPositiveWeights();
    bool positive = false;
    for (Int i = 0; i < n && !positive; ++i) positive = weight(i) > 0 && weight(i) / s > 0;
    if (!positive) detail::emptyOutcomes();
    std::vector<Int> at;
    std::vector<Word32> w;
    detail::keepWeights(n, [&](Int i) { return weight(i) > 0 ? weight(i) / s : 0.0; }, at, w);
    return detail::layOut<TV, A>(
        static_cast<Int>(at.size()),
        [&](Int j) -> A { return std::get<0>(pairs.basicUnsafeIndex(at[static_cast<std::size_t>(j)])); }, w);
}

using IntTable = CondensedTable<Data::Vector::Unboxed::VectorF, Int>;

// The unboxed copy over two plain arrays of outcomes and probabilities, as the Poisson and
// binomial tables use it.
IntTable tableFromProbabilitiesInt(const Int* outcomes, const Double* probabilities, Int n);

// Poisson with mean lambda: the probabilities walked up from 0 (lambda < 22.8), or from the
// mode up and then down, while they stay at or above 2^-33.
IntTable tablePoisson(Double lambda);
// Binomial with n trials of probability p: all n + 1 probabilities by the recurrence.
IntTable tableBinomial(Int n, Double p);

// The type's constructor, of kind (Type -> Type) -> Type -> Type.
const Data::Typeable::TyCon& condensedTableTyCon();

} // namespace qz::System::Random::MWC::CondensedTable

// The table takes part in no class but the runtime's type representations: the vector
// constructor and the outcome type applied to the table's constructor.
template <qz::Data::Typeable::Typeable V, qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::System::Random::MWC::CondensedTable::CondensedTable<V, A>> {
    static SomeTypeRep typeRep() {
        return applyTyCon<V, A>(qz::System::Random::MWC::CondensedTable::condensedTableTyCon());
    }
};
