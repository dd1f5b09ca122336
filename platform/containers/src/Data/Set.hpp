#pragma once
// Ordered sets: immutable and persistent, the elements kept in one sorted array behind a
// shared pointer (see Data/Map.hpp for the trade-offs).
#include "Data/Functor/Classes.hpp"
#include "Data/Typeable.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Set {

template <class T>
class Set {
public:
    using value_type = T;
    using const_iterator = const T*;

    Set() noexcept = default; // the empty set

    // From elements already strictly ascending (not checked).
    static Set fromSortedUnique(std::vector<T> xs) {
        Set s;
        if (!xs.empty()) s.p_ = std::make_shared<const std::vector<T>>(std::move(xs));
        return s;
    }

    Int size() const noexcept { return p_ ? static_cast<Int>(p_->size()) : 0; }
    bool null() const noexcept { return size() == 0; }
    // The elements in ascending order.
    const_iterator begin() const noexcept { return p_ ? p_->data() : nullptr; }
    const_iterator end() const noexcept { return p_ ? p_->data() + p_->size() : nullptr; }

    bool contains(const T& x) const {
        auto it = std::lower_bound(begin(), end(), x);
        return it != end() && !(x < *it);
    }

    friend bool operator==(const Set& a, const Set& b) {
        return a.p_ == b.p_ || std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend auto operator<=>(const Set& a, const Set& b) {
        return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::shared_ptr<const std::vector<T>> p_;
};

namespace detail {
// Sorts stably and keeps, of each run of equal elements, the last one.
template <class T>
std::vector<T> sortKeepLast(std::vector<T> xs, bool sorted) {
    if (!sorted) std::stable_sort(xs.begin(), xs.end(), [](const T& a, const T& b) { return a < b; });
    std::vector<T> out;
    out.reserve(xs.size());
    for (auto& x : xs) {
        if (!out.empty() && !(out.back() < x)) out.back() = std::move(x);
        else out.push_back(std::move(x));
    }
    return out;
}
} // namespace detail

template <class T>
Set<T> empty() {
    return Set<T>();
}
template <class T>
Set<T> singleton(T x) {
    std::vector<T> xs;
    xs.push_back(std::move(x));
    return Set<T>::fromSortedUnique(std::move(xs));
}
template <class T>
Set<T> fromList(std::vector<T> xs) {
    return Set<T>::fromSortedUnique(detail::sortKeepLast(std::move(xs), false));
}
// Ascending input (not checked); equal neighbours are merged.
template <class T>
Set<T> fromAscList(std::vector<T> xs) {
    return Set<T>::fromSortedUnique(detail::sortKeepLast(std::move(xs), true));
}
// Strictly ascending input (not checked).
template <class T>
Set<T> fromDistinctAscList(std::vector<T> xs) {
    return Set<T>::fromSortedUnique(std::move(xs));
}

template <class T>
std::vector<T> toAscList(const Set<T>& s) {
    return std::vector<T>(s.begin(), s.end());
}
template <class T>
std::vector<T> toList(const Set<T>& s) {
    return toAscList(s);
}
template <class T>
std::vector<T> elems(const Set<T>& s) {
    return toAscList(s);
}
template <class T>
Int size(const Set<T>& s) noexcept {
    return s.size();
}
template <class T>
bool null(const Set<T>& s) noexcept {
    return s.null();
}
template <class T>
bool member(const std::type_identity_t<T>& x, const Set<T>& s) {
    return s.contains(x);
}
// insert x s: x added, or replacing the equal element.
template <class T>
Set<T> insert(std::type_identity_t<T> x, const Set<T>& s) {
    std::vector<T> xs;
    xs.reserve(static_cast<std::size_t>(s.size()) + 1);
    auto it = std::lower_bound(s.begin(), s.end(), x);
    xs.insert(xs.end(), s.begin(), it);
    bool present = it != s.end() && !(x < *it);
    xs.push_back(std::move(x));
    xs.insert(xs.end(), present ? it + 1 : it, s.end());
    return Set<T>::fromSortedUnique(std::move(xs));
}

// Folds in ascending order.
template <class F, class B, class T>
B foldr(F f, B z, const Set<T>& s) {
    for (auto it = s.end(); it != s.begin();) {
        --it;
        z = f(*it, std::move(z));
    }
    return z;
}
template <class F, class B, class T>
B foldl(F f, B z, const Set<T>& s) {
    for (const T& x : s) z = f(std::move(z), x);
    return z;
}

struct SetF {
    template <class T>
    using apply = Set<T>;
};

} // namespace qz::Data::Set

template <class T>
struct qz::TagOfTrait<qz::Data::Set::Set<T>> {
    using type = qz::Data::Set::SetF;
};

// "fromList [1,2,3]", parenthesised above precedence 10.
template <qz::Show T>
struct qz::ShowInstance<qz::Data::Set::Set<T>> : qz::ShowDefaults<qz::Data::Set::Set<T>> {
    static void showsPrec(Int d, const qz::Data::Set::Set<T>& s, String& out) {
        if (d > 10) out.push_back(U'(');
        out.append(U"fromList ");
        qz::showList(std::span<const T>(s.begin(), static_cast<std::size_t>(s.size())), out);
        if (d > 10) out.push_back(U')');
    }
};

// ---- union ----

namespace qz::Data::Set {

// union a b: the elements of both, in one merge pass; an element of both is taken from a.
template <class T>
Set<T> union_(const Set<T>& a, const Set<T>& b) {
    if (b.null()) return a;
    if (a.null()) return b;
    std::vector<T> xs;
    xs.reserve(static_cast<std::size_t>(a.size() + b.size()));
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        if (*i < *j) xs.push_back(*i++);
        else if (*j < *i) xs.push_back(*j++);
        else {
            xs.push_back(*i++);
            ++j;
        }
    }
    xs.insert(xs.end(), i, a.end());
    xs.insert(xs.end(), j, b.end());
    return Set<T>::fromSortedUnique(std::move(xs));
}

} // namespace qz::Data::Set

// The run-time type representation: package "containers", module "Data.Set"; the tag stands
// for the bare constructor.
namespace qz::Data::Set::detail {
inline const Typeable::TyCon& setTyCon() {
    static const Typeable::TyCon c =
        Typeable::mkTyCon(U"containers", U"Data.Set", U"Set", 0, Typeable::typeArrowsKindRep(1));
    return c;
}
} // namespace qz::Data::Set::detail
template <qz::Data::Typeable::Typeable T>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Set::Set<T>> {
    static SomeTypeRep typeRep() { return applyTyCon<T>(qz::Data::Set::detail::setTyCon()); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Set::SetF> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Set::detail::setTyCon(), {}); }
};

// The lifted equality: the sizes, then the elements in ascending order.
template <>
struct qz::Data::Functor::Classes::Eq1Instance<qz::Data::Set::SetF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const qz::Data::Set::Set<A>& x, const qz::Data::Set::Set<B>& y) {
        if (x.size() != y.size()) return false;
        auto j = y.begin();
        for (auto i = x.begin(); i != x.end(); ++i, ++j)
            if (!eq(*i, *j)) return false;
        return true;
    }
};

// The generic maps, folds and traversals: wherever the container can be named, so can its
// tables.
#include "Data/Set/Foldable.hpp"
