#pragma once
// Finite sequences: immutable and persistent, the elements kept front to back in one array
// behind a shared pointer. Indexing is constant time; adding at either end copies (linear).
#include "Data/Functor/Classes.hpp"
#include "Data/Typeable.hpp"
#include "qz/Exception.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Sequence {

namespace detail {
// The elements of a sequence of booleans, one bool apiece: a vector of bool packs its bits and
// has no array of elements to hand out.
struct BoolCells {
    explicit BoolCells(const std::vector<bool>& xs) : n_(xs.size()), cells_(new bool[n_]) {
        std::copy(xs.begin(), xs.end(), cells_.get());
    }
    const bool* data() const noexcept { return cells_.get(); }
    std::size_t size() const noexcept { return n_; }

private:
    std::size_t n_;
    std::unique_ptr<bool[]> cells_;
};
template <class T>
using SeqCells = std::conditional_t<std::is_same_v<T, bool>, BoolCells, std::vector<T>>;
} // namespace detail

template <class T>
class Seq {
public:
    using value_type = T;
    using const_iterator = const T*;

    Seq() noexcept = default; // the empty sequence
    static Seq fromVector(std::vector<T> xs) {
        Seq s;
        if (!xs.empty()) s.p_ = std::make_shared<const detail::SeqCells<T>>(std::move(xs));
        return s;
    }

    Int length() const noexcept { return p_ ? static_cast<Int>(p_->size()) : 0; }
    bool null() const noexcept { return length() == 0; }
    // Front to back.
    const_iterator begin() const noexcept { return p_ ? p_->data() : nullptr; }
    const_iterator end() const noexcept { return p_ ? p_->data() + p_->size() : nullptr; }

    friend bool operator==(const Seq& a, const Seq& b) {
        return a.p_ == b.p_ || std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend auto operator<=>(const Seq& a, const Seq& b) {
        return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::shared_ptr<const detail::SeqCells<T>> p_;
};

template <class T>
Seq<T> empty() {
    return Seq<T>();
}
template <class T>
Seq<T> singleton(T x) {
    std::vector<T> xs;
    xs.push_back(std::move(x));
    return Seq<T>::fromVector(std::move(xs));
}
template <class T>
Seq<T> fromList(std::vector<T> xs) {
    return Seq<T>::fromVector(std::move(xs));
}
template <class T>
std::vector<T> toList(const Seq<T>& s) {
    return std::vector<T>(s.begin(), s.end());
}
template <class T>
Int length(const Seq<T>& s) noexcept {
    return s.length();
}
template <class T>
bool null(const Seq<T>& s) noexcept {
    return s.null();
}
// The element at i, or nothing outside 0 .. length - 1.
template <class T>
std::optional<T> lookup(Int i, const Seq<T>& s) {
    if (i < 0 || i >= s.length()) return std::nullopt;
    return s.begin()[i];
}
// index s i: the element at i; outside the sequence the error
// "index out of bounds in call to: Data.Sequence.index 5".
template <class T>
const T& index(const Seq<T>& s, Int i) {
    if (i < 0 || i >= s.length()) qz::error("index out of bounds in call to: Data.Sequence.index " + std::to_string(i));
    return s.begin()[i];
}
// x <| s
template <class T>
Seq<T> cons(std::type_identity_t<T> x, const Seq<T>& s) {
    std::vector<T> xs;
    xs.reserve(static_cast<std::size_t>(s.length()) + 1);
    xs.push_back(std::move(x));
    xs.insert(xs.end(), s.begin(), s.end());
    return Seq<T>::fromVector(std::move(xs));
}
// s |> x
template <class T>
Seq<T> snoc(const Seq<T>& s, std::type_identity_t<T> x) {
    std::vector<T> xs(s.begin(), s.end());
    xs.push_back(std::move(x));
    return Seq<T>::fromVector(std::move(xs));
}
// s >< t
template <class T>
Seq<T> append(const Seq<T>& a, const Seq<T>& b) {
    if (a.null()) return b;
    if (b.null()) return a;
    std::vector<T> xs(a.begin(), a.end());
    xs.insert(xs.end(), b.begin(), b.end());
    return Seq<T>::fromVector(std::move(xs));
}

// Folds front to back.
template <class F, class B, class T>
B foldr(F f, B z, const Seq<T>& s) {
    for (auto it = s.end(); it != s.begin();) {
        --it;
        z = f(*it, std::move(z));
    }
    return z;
}
template <class F, class B, class T>
B foldl(F f, B z, const Seq<T>& s) {
    for (const T& x : s) z = f(std::move(z), x);
    return z;
}
template <class F, class B, class T>
B foldlWithIndex(F f, B z, const Seq<T>& s) {
    Int i = 0;
    for (const T& x : s) z = f(std::move(z), i++, x);
    return z;
}

struct SeqF {
    template <class T>
    using apply = Seq<T>;
};

} // namespace qz::Data::Sequence

template <class T>
struct qz::TagOfTrait<qz::Data::Sequence::Seq<T>> {
    using type = qz::Data::Sequence::SeqF;
};

// "fromList [1,2,3]", parenthesised above precedence 10.
template <qz::Show T>
struct qz::ShowInstance<qz::Data::Sequence::Seq<T>> : qz::ShowDefaults<qz::Data::Sequence::Seq<T>> {
    static void showsPrec(Int d, const qz::Data::Sequence::Seq<T>& s, String& out) {
        if (d > 10) out.push_back(U'(');
        out.append(U"fromList ");
        qz::showList(std::span<const T>(s.begin(), static_cast<std::size_t>(s.length())), out);
        if (d > 10) out.push_back(U')');
    }
};

// The run-time type representation: package "containers", module "Data.Sequence"; the tag stands
// for the bare constructor.
namespace qz::Data::Sequence::detail {
inline const Typeable::TyCon& seqTyCon() {
    static const Typeable::TyCon c =
        Typeable::mkTyCon(U"containers", U"Data.Sequence", U"Seq", 0, Typeable::typeArrowsKindRep(1));
    return c;
}
} // namespace qz::Data::Sequence::detail
template <qz::Data::Typeable::Typeable T>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Sequence::Seq<T>> {
    static SomeTypeRep typeRep() { return applyTyCon<T>(qz::Data::Sequence::detail::seqTyCon()); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Sequence::SeqF> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Sequence::detail::seqTyCon(), {}); }
};

// The lifted equality: the lengths, then the elements front to back.
template <>
struct qz::Data::Functor::Classes::Eq1Instance<qz::Data::Sequence::SeqF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const qz::Data::Sequence::Seq<A>& x,
                       const qz::Data::Sequence::Seq<B>& y) {
        if (x.length() != y.length()) return false;
        auto j = y.begin();
        for (auto i = x.begin(); i != x.end(); ++i, ++j)
            if (!eq(*i, *j)) return false;
        return true;
    }
};

// The generic maps, folds and traversals: wherever the container can be named, so can its
// tables.
#include "Data/Sequence/Foldable.hpp"
