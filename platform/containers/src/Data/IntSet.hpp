/*
 * Wraps Set::Set<Int> as a separate type with its own show instance and type representation. The
 * free functions reach the inner set through asSet, hand the work to Set and wrap any set that
 * comes back, so this header holds no set algorithm of its own. Arguments are taken by value or
 * const reference, and insert returns a new set.
 */
#pragma once
// Sets of machine integers, in ascending signed order (negative members first). The same
// sorted-array representation as Data/Set.hpp, as a type of its own.
#include "Data/Set.hpp"
#include "Data/Typeable.hpp"

namespace qz::Data::IntSet {

using Key = Int;

// Not a template, so it has no constructor tag like IntMapF, and the instances below name the
// class itself.
class IntSet {
public:
    using value_type = Int;
    using const_iterator = const Int*;

    IntSet() noexcept = default;
    // Explicit, so a Set of Int becomes an IntSet only where that is written out.
    explicit IntSet(Set::Set<Int> s) noexcept : s_(std::move(s)) {}

    Int size() const noexcept { return s_.size(); }
    bool null() const noexcept { return s_.null(); }
    const_iterator begin() const noexcept { return s_.begin(); }
    const_iterator end() const noexcept { return s_.end(); }
    // Refers to a member, so the reference must not outlive this object.
    const Set::Set<Int>& asSet() const noexcept { return s_; }

    // Defaulted, so equality is that of the inner set.
    friend bool operator==(const IntSet&, const IntSet&) = default;
    friend auto operator<=>(const IntSet& a, const IntSet& b) { return a.s_ <=> b.s_; }

private:
    Set::Set<Int> s_;
};

inline IntSet empty() { return IntSet(); }
inline IntSet singleton(Int x) { return IntSet(Set::singleton(x)); }
inline IntSet fromList(std::vector<Int> xs) { return IntSet(Set::fromList(std::move(xs))); }
inline IntSet fromAscList(std::vector<Int> xs) { return IntSet(Set::fromAscList(std::move(xs))); }
inline IntSet fromDistinctAscList(std::vector<Int> xs) { return IntSet(Set::fromDistinctAscList(std::move(xs))); }
inline std::vector<Int> toAscList(const IntSet& s) { return Set::toAscList(s.asSet()); }
// toList, toAscList and elems all return the same ascending vector.
inline std::vector<Int> toList(const IntSet& s) { return Set::toAscList(s.asSet()); }
inline std::vector<Int> elems(const IntSet& s) { return Set::toAscList(s.asSet()); }
inline Int size(const IntSet& s) noexcept { return s.size(); }
inline bool null(const IntSet& s) noexcept { return s.null(); }
inline bool member(Int x, const IntSet& s) { return s.asSet().contains(x); }
inline IntSet insert(Int x, const IntSet& s) { return IntSet(Set::insert(x, s.asSet())); }
// The accumulator z is moved in, so its type B need not be copyable for this forwarding step.
template <class F, class B>
B foldr(F f, B z, const IntSet& s) {
    return Set::foldr(std::move(f), std::move(z), s.asSet());
}
template <class F, class B>
B foldl(F f, B z, const IntSet& s) {
    return Set::foldl(std::move(f), std::move(z), s.asSet());
}

} // namespace qz::Data::IntSet

template <>
struct qz::ShowInstance<qz::Data::IntSet::IntSet> : qz::ShowDefaults<qz::Data::IntSet::IntSet> {
    // Passes the precedence d on, so any parentheses are decided by the inner set's instance.
    static void showsPrec(Int d, const qz::Data::IntSet::IntSet& s, String& out) { qz::showsPrec(d, s.asSet(), out); }
};

// The run-time type representation: package "containers", module "Data.IntSet".
namespace qz::Data::IntSet::detail {
// One shared constructor record, made on the first call.
inline const Typeable::TyCon& intSetTyCon() {
    static const Typeable::TyCon c =
        Typeable::mkTyCon(U"containers", U"Data.IntSet", U"IntSet", 0, Typeable::KindRep());
    return c;
}
} // namespace qz::Data::IntSet::detail
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::IntSet::IntSet> {
    // The argument list is empty because the type takes no parameters.
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::IntSet::detail::intSetTyCon(), {}); }
};
