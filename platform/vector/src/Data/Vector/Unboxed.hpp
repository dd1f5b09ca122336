#pragma once
// Unboxed vectors. The table UnboxInstance<T> names the mutable and immutable representation
// of an element type: primitive elements are primitive vectors; pairs and triples are one
// vector per component (struct of arrays); a user type maps to the representation of a tuple
// of its fields by specialising the table.
#include "Data/Typeable.hpp"
#include "Data/Vector/Primitive.hpp"

#include <tuple>
#include <utility>

namespace qz::Data::Vector::Unboxed {

template <class T>
struct UnboxInstance; // { using MVector = ...; using Vector = ...; }

template <class T>
concept Unbox = requires { typename UnboxInstance<T>::MVector; };

template <class T>
using MVector = typename UnboxInstance<T>::MVector;
template <class T>
using Vector = typename UnboxInstance<T>::Vector;

#define QZ_UNBOX_PRIMITIVE(T)                                                                                      \
    template <>                                                                                                    \
    struct UnboxInstance<T> {                                                                                      \
        using MVector = Primitive::MVector<T>;                                                                     \
        using Vector = Primitive::Vector<T>;                                                                       \
    };
QZ_UNBOX_PRIMITIVE(double)
QZ_UNBOX_PRIMITIVE(float)
QZ_UNBOX_PRIMITIVE(Int)
QZ_UNBOX_PRIMITIVE(Word)
QZ_UNBOX_PRIMITIVE(int)
QZ_UNBOX_PRIMITIVE(Word32)
QZ_UNBOX_PRIMITIVE(Word16)
QZ_UNBOX_PRIMITIVE(Word8)
QZ_UNBOX_PRIMITIVE(Int16)
QZ_UNBOX_PRIMITIVE(Int8)
#undef QZ_UNBOX_PRIMITIVE

// Struct of arrays: one mutable vector per component, all of one length.
template <class... Ts>
class MVectorN {
public:
    using Element = std::tuple<Ts...>;
    explicit MVectorN(std::tuple<MVector<Ts>...> cs) : cs_(std::move(cs)) {}

    Int basicLength() const noexcept { return std::get<0>(cs_).basicLength(); }
    MVectorN basicUnsafeSlice(Int i, Int m) const {
        return MVectorN(std::apply([&](const auto&... c) { return std::tuple{c.basicUnsafeSlice(i, m)...}; }, cs_));
    }
    // Components are compared field by field.
    bool basicOverlaps(const MVectorN& o) const noexcept {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (std::get<I>(cs_).basicOverlaps(std::get<I>(o.cs_)) || ...);
        }(std::index_sequence_for<Ts...>{});
    }
    static MVectorN basicUnsafeNew(Int n) { return MVectorN(std::tuple{MVector<Ts>::basicUnsafeNew(n)...}); }
    void basicInitialize() const {
        std::apply([](const auto&... c) { (c.basicInitialize(), ...); }, cs_);
    }
    template <class Tup>
    static MVectorN basicUnsafeReplicate(Int n, const Tup& x) {
        MVectorN v = basicUnsafeNew(n);
        v.basicSet(x);
        return v;
    }
    Element basicUnsafeRead(Int i) const {
        return std::apply([i](const auto&... c) { return Element{c.basicUnsafeRead(i)...}; }, cs_);
    }
    template <class Tup>
    void basicUnsafeWrite(Int i, const Tup& x) const {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (std::get<I>(cs_).basicUnsafeWrite(i, std::get<I>(x)), ...);
        }(std::index_sequence_for<Ts...>{});
    }
    void basicClear() const noexcept {}
    template <class Tup>
    void basicSet(const Tup& x) const {
        [&]<std::size_t... I>(std::index_sequence<I...>) { (std::get<I>(cs_).basicSet(std::get<I>(x)), ...); }(
            std::index_sequence_for<Ts...>{});
    }
    void basicUnsafeCopy(const MVectorN& s) const {
        [&]<std::size_t... I>(std::index_sequence<I...>) { (std::get<I>(cs_).basicUnsafeCopy(std::get<I>(s.cs_)), ...); }(
            std::index_sequence_for<Ts...>{});
    }
    void basicUnsafeMove(const MVectorN& s) const {
        [&]<std::size_t... I>(std::index_sequence<I...>) { (std::get<I>(cs_).basicUnsafeMove(std::get<I>(s.cs_)), ...); }(
            std::index_sequence_for<Ts...>{});
    }
    MVectorN basicUnsafeGrow(Int by) const {
        return MVectorN(std::apply([by](const auto&... c) { return std::tuple{c.basicUnsafeGrow(by)...}; }, cs_));
    }
    const std::tuple<MVector<Ts>...>& components() const noexcept { return cs_; }

private:
    std::tuple<MVector<Ts>...> cs_;
};

template <class... Ts>
class VectorN {
public:
    using Mutable = MVectorN<Ts...>;
    using Element = std::tuple<Ts...>;
    static VectorN basicUnsafeFreeze(const Mutable& mv) { return VectorN(mv); }
    Mutable basicUnsafeThaw() const { return mv_; }
    Int basicLength() const noexcept { return mv_.basicLength(); }
    VectorN basicUnsafeSlice(Int i, Int m) const { return VectorN(mv_.basicUnsafeSlice(i, m)); }
    Element basicUnsafeIndex(Int i) const { return mv_.basicUnsafeRead(i); }
    std::size_t size() const noexcept { return static_cast<std::size_t>(basicLength()); }
    Element index(Int i) const {
        Generic::checkIndex(i, basicLength());
        return basicUnsafeIndex(i);
    }
    VectorN slice(Int i, Int m) const {
        Generic::checkSlice(i, m, basicLength());
        return basicUnsafeSlice(i, m);
    }

private:
    explicit VectorN(Mutable mv) : mv_(std::move(mv)) {}
    Mutable mv_;
};

template <Unbox A, Unbox B>
struct UnboxInstance<std::pair<A, B>> {
    using MVector = MVectorN<A, B>;
    using Vector = VectorN<A, B>;
};
template <Unbox... Ts>
struct UnboxInstance<std::tuple<Ts...>> {
    using MVector = MVectorN<Ts...>;
    using Vector = VectorN<Ts...>;
};

// The unboxed vector as a type constructor: apply<T> is Vector<T>.
struct VectorF {
    template <class T>
    using apply = Vector<T>;
};

// Checked mutable operations over any representation.
template <class MV>
MV new_(Int n) {
    return MV::basicUnsafeNew(n);
}
template <class MV>
auto read(const MV& v, Int i) {
    Generic::checkIndex(i, v.basicLength());
    return v.basicUnsafeRead(i);
}
template <class MV, class A>
void write(const MV& v, Int i, const A& x) {
    Generic::checkIndex(i, v.basicLength());
    v.basicUnsafeWrite(i, x);
}
template <class MV>
void copy(const MV& target, const MV& source) {
    Generic::checkLengthsMatch(target.basicLength(), source.basicLength());
    if (target.basicOverlaps(source)) qz::error("Data.Vector.Mutable.copy: overlapping vectors");
    target.basicUnsafeCopy(source);
}
template <class MV>
void move(const MV& target, const MV& source) {
    Generic::checkLengthsMatch(target.basicLength(), source.basicLength());
    target.basicUnsafeMove(source);
}

} // namespace qz::Data::Vector::Unboxed

// The run-time type representation of the unboxed family: package "vector", module
// "Data.Vector.Unboxed.Base". The tag stands for the bare constructor; a vector of pairs or
// triples is the family applied to the tuple type. (A vector of a primitive element is a
// primitive vector here and carries that type's representation.)
namespace qz::Data::Vector::detail {
inline const Typeable::TyCon& unboxedVectorTyCon() {
    static const Typeable::TyCon c =
        Typeable::mkTyCon(U"vector", U"Data.Vector.Unboxed.Base", U"Vector", 0, Typeable::typeArrowsKindRep(1));
    return c;
}
} // namespace qz::Data::Vector::detail
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Vector::Unboxed::VectorF> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Vector::detail::unboxedVectorTyCon(), {}); }
};
template <class... Ts>
    requires qz::Data::Typeable::Typeable<std::tuple<Ts...>>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Vector::Unboxed::VectorN<Ts...>> {
    static SomeTypeRep typeRep() {
        return applyTyCon<std::tuple<Ts...>>(qz::Data::Vector::detail::unboxedVectorTyCon());
    }
};
