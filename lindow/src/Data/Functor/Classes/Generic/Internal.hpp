#pragma once
// Equality, ordering and rendering derived from a type's generic description (qz/Generic.hpp):
// plain forms over GenericInstance<T> (eqDefault, compareDefault, showsPrecDefault) and lifted
// forms over Generic1Instance<F> with caller-supplied element operations (liftEqDefault,
// liftCompareDefault, liftShowsPrecDefault), and the wrapper FunctorClassesDefault whose
// operators are these.
//
// Walks: sums compare constructors first (an earlier constructor orders below a later one);
// products compare fields left to right and stop at the first difference; unboxed fields
// (UChar, UDouble, ...) compare as the runtime's unboxed values (a NaN double equals nothing;
// compared with anything it is greater).
#include "Data/Char.hpp"
#include "Data/Functor/Classes.hpp"
#include "qz/Generic.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Stack.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"

#include <cstring>
#include <span>
#include <string_view>
#include <tuple>
#include <variant>

namespace qz::Data::Functor::Classes::Generic::Internal {

// Options: only rendering reads the flag (the hash marks after unboxed values).
struct Options {
    bool orvik8ShowBehavior = true;
};
inline constexpr Options defaultOptions{true};
inline constexpr Options latestOrvikOptions{true};

// Version tags of the argument records: a V4 record stands for the element type's own class
// instance, a NonV4 record carries explicit element operations. Every entry point builds the
// NonV4 form; the V4 forms exist so that code written against both can name them.
struct V4 {};
struct NonV4 {};
template <class A>
struct V4Eq1Args {
    using tag = V4;
};
template <class Eq>
struct NonV4Eq1Args {
    using tag = NonV4;
    Eq eq;
};
template <class A>
struct V4Ord1Args {
    using tag = V4;
};
template <class Cmp>
struct NonV4Ord1Args {
    using tag = NonV4;
    Cmp cmp;
};
template <class A>
struct V4Show1Args {
    using tag = V4;
};
// sp(d, a, out) renders an element at precedence d, sl(as, out) a list of them.
template <class SP, class SL>
struct NonV4Show1Args {
    using tag = NonV4;
    SP sp;
    SL sl;
};
template <class A>
struct V4Read1Args {
    using tag = V4;
};
// rp(d, s) reads an element at precedence d, rl(s) a list of them.
template <class RP, class RL>
struct NonV4Read1Args {
    using tag = NonV4;
    RP rp;
    RL rl;
};

// The argument records, by version tag: Eq1Args<V4, A> stands for A's own equality,
// Eq1Args<NonV4, E> carries the element equality E; likewise for the other three.
template <class V, class X>
using Eq1Args = std::conditional_t<std::is_same_v<V, V4>, V4Eq1Args<X>, NonV4Eq1Args<X>>;
template <class V, class X>
using Ord1Args = std::conditional_t<std::is_same_v<V, V4>, V4Ord1Args<X>, NonV4Ord1Args<X>>;
template <class V, class X, class SL = void>
using Show1Args = std::conditional_t<std::is_same_v<V, V4>, V4Show1Args<X>, NonV4Show1Args<X, SL>>;
template <class V, class X, class RL = void>
using Read1Args = std::conditional_t<std::is_same_v<V, V4>, V4Read1Args<X>, NonV4Read1Args<X, RL>>;

// The nullary tests over a representation: does a constructor's field part have no fields
// (IsNullaryCon), does a data type have no constructors (IsNullaryDataType). Both answer from
// the type alone; the argument is never read. Unboxed addresses have no IsNullaryCon answer.
template <class R>
struct IsNullaryConInstance {
    static constexpr bool isNullaryCon(const R&) noexcept { return false; }
};
template <class... Fs>
struct IsNullaryConInstance<std::tuple<Fs...>> {
    static constexpr bool isNullaryCon(const std::tuple<Fs...>&) noexcept { return sizeof...(Fs) == 0; }
};
template <>
struct IsNullaryConInstance<UAddr>;
template <class R>
concept IsNullaryCon = requires(const R& r) { IsNullaryConInstance<R>::isNullaryCon(r); };
template <IsNullaryCon R>
constexpr bool isNullaryCon(const R& r) noexcept {
    return IsNullaryConInstance<R>::isNullaryCon(r);
}
template <class R>
struct IsNullaryDataTypeInstance;
template <>
struct IsNullaryDataTypeInstance<V1> {
    static constexpr bool isNullaryDataType(const V1&) noexcept { return true; }
};
// One constructor (a product of fields) or several (a sum).
template <class... Fs>
struct IsNullaryDataTypeInstance<std::tuple<Fs...>> {
    static constexpr bool isNullaryDataType(const std::tuple<Fs...>&) noexcept { return false; }
};
template <class... Ps>
struct IsNullaryDataTypeInstance<std::variant<Ps...>> {
    static constexpr bool isNullaryDataType(const std::variant<Ps...>&) noexcept { return false; }
};
template <class R>
concept IsNullaryDataType = requires(const R& r) { IsNullaryDataTypeInstance<R>::isNullaryDataType(r); };
template <IsNullaryDataType R>
constexpr bool isNullaryDataType(const R& r) noexcept {
    return IsNullaryDataTypeInstance<R>::isNullaryDataType(r);
}

// The unboxed kinds: equality (a NaN equals nothing, the two zeros are equal) and ordering
// (a NaN on either side answers GT; characters and addresses compare unsigned).
inline bool eqUAddr(UAddr a, UAddr b) noexcept { return a.uAddr == b.uAddr; }
inline bool eqUChar(UChar a, UChar b) noexcept { return a.uChar == b.uChar; }
inline bool eqUDouble(UDouble a, UDouble b) noexcept { return a.uDouble == b.uDouble; }
inline bool eqUFloat(UFloat a, UFloat b) noexcept { return a.uFloat == b.uFloat; }
inline bool eqUInt(UInt a, UInt b) noexcept { return a.uInt == b.uInt; }
inline bool eqUWord(UWord a, UWord b) noexcept { return a.uWord == b.uWord; }
namespace detail {
template <class N>
Ordering orderNumbers(N x, N y) noexcept {
    if (x == y) return Ordering::EQ;
    return y > x ? Ordering::LT : Ordering::GT; // a NaN on either side gives GT
}
} // namespace detail
inline Ordering compareUAddr(UAddr a, UAddr b) noexcept {
    return detail::orderNumbers(reinterpret_cast<std::uintptr_t>(a.uAddr), reinterpret_cast<std::uintptr_t>(b.uAddr));
}
inline Ordering compareUChar(UChar a, UChar b) noexcept { return detail::orderNumbers(std::uint32_t(a.uChar), std::uint32_t(b.uChar)); }
inline Ordering compareUDouble(UDouble a, UDouble b) noexcept { return detail::orderNumbers(a.uDouble, b.uDouble); }
inline Ordering compareUFloat(UFloat a, UFloat b) noexcept { return detail::orderNumbers(a.uFloat, b.uFloat); }
inline Ordering compareUInt(UInt a, UInt b) noexcept { return detail::orderNumbers(a.uInt, b.uInt); }
inline Ordering compareUWord(UWord a, UWord b) noexcept { return detail::orderNumbers(a.uWord, b.uWord); }

namespace detail {
template <class T>
struct IsVariant : std::false_type {};
template <class... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};
template <class T>
struct IsTuple : std::false_type {};
template <class... Ts>
struct IsTuple<std::tuple<Ts...>> : std::true_type {};

template <class X>
using Bare = std::remove_cvref_t<X>;

// ---- unboxed kinds ----
inline bool eqU(UChar a, UChar b) noexcept { return eqUChar(a, b); }
inline bool eqU(UDouble a, UDouble b) noexcept { return eqUDouble(a, b); }
inline bool eqU(UFloat a, UFloat b) noexcept { return eqUFloat(a, b); }
inline bool eqU(UInt a, UInt b) noexcept { return eqUInt(a, b); }
inline bool eqU(UWord a, UWord b) noexcept { return eqUWord(a, b); }
inline bool eqU(UAddr a, UAddr b) noexcept { return eqUAddr(a, b); }
inline Ordering compareU(UChar a, UChar b) noexcept { return compareUChar(a, b); }
inline Ordering compareU(UDouble a, UDouble b) noexcept { return compareUDouble(a, b); }
inline Ordering compareU(UFloat a, UFloat b) noexcept { return compareUFloat(a, b); }
inline Ordering compareU(UInt a, UInt b) noexcept { return compareUInt(a, b); }
inline Ordering compareU(UWord a, UWord b) noexcept { return compareUWord(a, b); }
inline Ordering compareU(UAddr a, UAddr b) noexcept { return compareUAddr(a, b); }
template <class X>
concept Unboxed = requires(X a) { eqU(a, a); };

// ---- one field ----
// Plain fields: the field type's own == and compare. Lifted views: the element operation
// (Par1), the inner constructor's lifted class (Rec1, Comp1) or the field type's (K1).
template <class Op, class X, class Y>
bool eqField(Op& op, const X& a, const Y& b);
template <class Op, class X, class Y>
Ordering compareField(Op& op, const X& a, const Y& b);

template <class Op, class A, class B>
bool eqField(Op& op, const Par1<A>& a, const Par1<B>& b) {
    return op(a.unPar1, b.unPar1);
}
template <class Op, class G, class A, class B>
bool eqField(Op& op, const Rec1<G, A>& a, const Rec1<G, B>& b) {
    return Eq1Instance<G>::liftEq(op, a.unRec1, b.unRec1);
}
template <class Op, class G, class H, class A, class B>
bool eqField(Op& op, const Comp1<G, H, A>& a, const Comp1<G, H, B>& b) {
    auto inner = [&op](const auto& x, const auto& y) { return Eq1Instance<H>::liftEq(op, x, y); };
    return Eq1Instance<G>::liftEq(inner, a.unComp1, b.unComp1);
}
template <class Op, class C>
bool eqField(Op&, const K1<C>& a, const K1<C>& b) {
    return a.unK1 == b.unK1;
}
template <class Op, class X, class Y>
bool eqField(Op&, const X& a, const Y& b) {
    if constexpr (Unboxed<X>) return eqU(a, b);
    else return a == b;
}

template <class Op, class A, class B>
Ordering compareField(Op& op, const Par1<A>& a, const Par1<B>& b) {
    return op(a.unPar1, b.unPar1);
}
template <class Op, class G, class A, class B>
Ordering compareField(Op& op, const Rec1<G, A>& a, const Rec1<G, B>& b) {
    return Ord1Instance<G>::liftCompare(op, a.unRec1, b.unRec1);
}
template <class Op, class G, class H, class A, class B>
Ordering compareField(Op& op, const Comp1<G, H, A>& a, const Comp1<G, H, B>& b) {
    auto inner = [&op](const auto& x, const auto& y) { return Ord1Instance<H>::liftCompare(op, x, y); };
    return Ord1Instance<G>::liftCompare(inner, a.unComp1, b.unComp1);
}
template <class Op, class C>
Ordering compareField(Op&, const K1<C>& a, const K1<C>& b) {
    return qz::compare(a.unK1, b.unK1);
}
template <class Op, class X, class Y>
Ordering compareField(Op&, const X& a, const Y& b) {
    if constexpr (Unboxed<X>) return compareU(a, b);
    else return qz::compare(a, b);
}

// ---- products and sums ----
template <class Op, class P, class Q, std::size_t... I>
bool eqProduct(Op& op, const P& a, const Q& b, std::index_sequence<I...>) {
    return (eqField(op, std::get<I>(a), std::get<I>(b)) && ...);
}
template <class Op, class P, class Q, std::size_t... I>
Ordering compareProduct(Op& op, const P& a, const Q& b, std::index_sequence<I...>) {
    // Lexicographic: fields after the first difference are not compared.
    Ordering o = Ordering::EQ;
    auto step = [&](const auto& x, const auto& y) {
        if (o == Ordering::EQ) o = compareField(op, x, y);
    };
    (void)step;
    (step(std::get<I>(a), std::get<I>(b)), ...);
    return o;
}
template <class P>
constexpr std::size_t arity = std::tuple_size_v<Bare<P>>;

template <std::size_t I = 0, class Op, class R, class S>
bool eqSum(Op& op, const R& a, const S& b) {
    if constexpr (I == std::variant_size_v<R>) {
        return false;
    } else {
        if (a.index() != I) return eqSum<I + 1>(op, a, b);
        const auto& x = std::get<I>(a);
        return eqProduct(op, x, std::get<I>(b), std::make_index_sequence<arity<decltype(x)>>());
    }
}
template <std::size_t I = 0, class Op, class R, class S>
Ordering compareSum(Op& op, const R& a, const S& b) {
    if constexpr (I == std::variant_size_v<R>) {
        return Ordering::EQ;
    } else {
        if (a.index() != I) return compareSum<I + 1>(op, a, b);
        const auto& x = std::get<I>(a);
        return compareProduct(op, x, std::get<I>(b), std::make_index_sequence<arity<decltype(x)>>());
    }
}
// Equality and ordering of a whole representation, element operation op.
template <class Op, class R, class S>
bool eqRep(Op& op, const R& a, const S& b) {
    if constexpr (std::is_same_v<R, V1>) return true;
    else if constexpr (IsVariant<R>::value) return a.index() == b.index() && eqSum(op, a, b);
    else return eqProduct(op, a, b, std::make_index_sequence<arity<R>>());
}
template <class Op, class R, class S>
Ordering compareRep(Op& op, const R& a, const S& b) {
    if constexpr (std::is_same_v<R, V1>) return Ordering::EQ;
    else if constexpr (IsVariant<R>::value) {
        if (a.index() != b.index()) return a.index() < b.index() ? Ordering::LT : Ordering::GT;
        return compareSum(op, a, b);
    } else {
        return compareProduct(op, a, b, std::make_index_sequence<arity<R>>());
    }
}
// The element operations of the plain forms: the element type's own == and compare.
struct EqElement {
    template <class X, class Y>
    bool operator()(const X& a, const Y& b) const {
        return a == b;
    }
};
struct CompareElement {
    template <class X, class Y>
    Ordering operator()(const X& a, const Y& b) const {
        return qz::compare(a, b);
    }
};
// Does a representation use the parameter (a Par1, Rec1 or Comp1 field)?
template <class R>
struct UsesParam : std::false_type {};
template <class A>
struct UsesParam<Par1<A>> : std::true_type {};
template <class G, class A>
struct UsesParam<Rec1<G, A>> : std::true_type {};
template <class G, class H, class A>
struct UsesParam<Comp1<G, H, A>> : std::true_type {};
template <class... Fs>
struct UsesParam<std::tuple<Fs...>> : std::bool_constant<(UsesParam<Fs>::value || ...)> {};
template <class... Ps>
struct UsesParam<std::variant<Ps...>> : std::bool_constant<(UsesParam<Ps>::value || ...)> {};
// Element operations that a representation without the parameter never calls.
struct NoElement {
    template <class X, class Y>
    bool operator()(const X&, const Y&) const {
        return false;
    }
};
struct NoComparison {
    template <class X, class Y>
    Ordering operator()(const X&, const Y&) const {
        return Ordering::EQ;
    }
};

// ---- rendering ----
} // namespace detail

// The kind of a constructor, which decides its brackets and separators: declared with record
// syntax, a tuple (its name begins "(,"), an ordinary prefix constructor, or declared infix
// (with its name, the operator written between the operands).
struct Rec {};
struct Tup {};
struct Pref {};
struct Inf {
    String name;
};
using ConType = std::variant<Rec, Tup, Pref, Inf>;

namespace detail {
// A constructor or field name, stored as UTF-8, appended as characters.
void appendName(std::string_view s, String& out);
String nameText(std::string_view s);
inline bool isTupleName(std::string_view n) noexcept { return n.size() >= 2 && n[0] == '(' && n[1] == ','; }
// Record, then tuple, then prefix fixity, else infix.
ConType conType(const ConstructorInfo& c);
// The fields of a record or tuple are at precedence 0, the others at the one handed down.
inline Int productPrec(const ConType& t, Int p) noexcept {
    return std::holds_alternative<Rec>(t) || std::holds_alternative<Tup>(t) ? 0 : p;
}
// What goes between two adjacent fields.
void showProductSeparator(const ConType& t, String& out);
// isSymVar: the name starts with an operator character.
bool isSymVar(std::u32string_view s) noexcept;
} // namespace detail

// Unboxed fields. With orvik8ShowBehavior the value is followed by the hash marks of an
// unboxed literal and a number is never put in parentheses.
void uCharShowsPrec(const Options& o, Int p, UChar x, String& out);
void uDoubleShowsPrec(const Options& o, Int p, UDouble x, String& out);
void uFloatShowsPrec(const Options& o, Int p, UFloat x, String& out);
void uIntShowsPrec(const Options& o, Int p, UInt x, String& out);
void uWordShowsPrec(const Options& o, Int p, UWord x, String& out);
// twoHash(o, out): "##" when orvik8ShowBehavior holds, else nothing.
void twoHash(const Options& o, String& out);
// A value of a type without constructors cannot be rendered: this raises.
[[noreturn]] void v1ShowsPrec(Int p, const V1& v, String& out);

// s1ShowsPrec(f, p, field, x, out): one field through f(d, x, out): a positional field at p;
// a named one as its name (in parentheses when an operator), " = " and the value at 0.
template <class F, class X>
void s1ShowsPrec(F&& f, Int p, const FieldInfo& field, const X& x, String& out) {
    if (field.name.empty()) {
        f(p, x, out);
        return;
    }
    String n = detail::nameText(field.name);
    bool sym = detail::isSymVar(n);
    if (sym) out.push_back(U'(');
    out.append(n);
    if (sym) out.push_back(U')');
    out.append(U" = ");
    f(Int{0}, x, out);
}

// productShowsPrec(l, r, t, p, (a, b), out): two adjacent fields of a constructor of kind t,
// both at the same precedence.
template <class L, class R, class A, class B>
void productShowsPrec(L&& l, R&& r, const ConType& t, Int p, const std::tuple<A, B>& ab, String& out) {
    Int d = detail::productPrec(t, p);
    l(d, std::get<0>(ab), out);
    detail::showProductSeparator(t, out);
    r(d, std::get<1>(ab), out);
}

// c1ShowsPrec(f, p, c, fields, out): a constructor c with its fields, the fields rendered by
// f(t, d, fields, out) with t its kind. Prefix: the name (none for a tuple, "(:op)" for an
// operator) and the fields, in parentheses above precedence 10 unless nullary or a tuple;
// infix of precedence m: the fields at m + 1, in parentheses above m.
template <class F, IsNullaryCon P>
void c1ShowsPrec(F&& f, Int p, const ConstructorInfo& c, const P& fields, String& out) {
    ConType t = detail::conType(c);
    if (c.fixity.infix) {
        Int m = c.fixity.precedence;
        if (p > m) out.push_back(U'(');
        f(t, m + 1, fields, out);
        if (p > m) out.push_back(U')');
        return;
    }
    bool nullary = isNullaryCon(fields);
    bool tuple = detail::isTupleName(c.name);
    bool paren = p > 10 && !nullary && !tuple;
    if (paren) out.push_back(U'(');
    if (!tuple) {
        bool op = !c.name.empty() && c.name[0] == ':';
        if (op) out.push_back(U'(');
        detail::appendName(c.name, out);
        if (op) out.push_back(U')');
    }
    if (!nullary && !tuple) out.push_back(U' ');
    bool rec = std::holds_alternative<Rec>(t);
    bool tup = std::holds_alternative<Tup>(t);
    if (rec) out.push_back(U'{');
    if (tup) out.push_back(U'(');
    f(t, Int{11}, fields, out);
    if (rec) out.push_back(U'}');
    if (tup) out.push_back(U')');
    if (paren) out.push_back(U')');
}

namespace detail {
// The element renderers of the lifted form are a NonV4Show1Args over references to the
// caller's functions (nothing for the plain form).
struct NoShow1 {};

template <class Args, class A>
void showField(const Options&, Args& args, Int p, const Par1<A>& x, String& out) {
    args.sp(p, x.unPar1, out);
}
template <class Args, class G, class A>
void showField(const Options&, Args& args, Int p, const Rec1<G, A>& x, String& out) {
    Show1Instance<G>::liftShowsPrec(args.sp, args.sl, p, x.unRec1, out);
}
// A composed field G (H a): G's lifted rendering, whose elements render with H's lifted
// rendering and whose lists of elements in the standard list layout.
template <class Args, class G, class H, class A>
void showField(const Options&, Args& args, Int p, const Comp1<G, H, A>& x, String& out) {
    using HA = App<H, A>;
    auto isp = [&args](Int d, const HA& y, String& o) { Show1Instance<H>::liftShowsPrec(args.sp, args.sl, d, y, o); };
    auto isl = [&isp](const std::vector<HA>& ys, String& o) { showListWith([&isp](const HA& y, String& o2) { isp(0, y, o2); }, ys, o); };
    Show1Instance<G>::liftShowsPrec(isp, isl, p, x.unComp1, out);
}
template <class Args, class C>
void showField(const Options&, Args&, Int p, const K1<C>& x, String& out) {
    qz::showsPrec(p, x.unK1, out);
}
template <class Args>
void showField(const Options& o, Args&, Int p, const UChar& x, String& out) {
    uCharShowsPrec(o, p, x, out);
}
template <class Args>
void showField(const Options& o, Args&, Int p, const UDouble& x, String& out) {
    uDoubleShowsPrec(o, p, x, out);
}
template <class Args>
void showField(const Options& o, Args&, Int p, const UFloat& x, String& out) {
    uFloatShowsPrec(o, p, x, out);
}
template <class Args>
void showField(const Options& o, Args&, Int p, const UInt& x, String& out) {
    uIntShowsPrec(o, p, x, out);
}
template <class Args>
void showField(const Options& o, Args&, Int p, const UWord& x, String& out) {
    uWordShowsPrec(o, p, x, out);
}
template <class Args, class X>
void showField(const Options&, Args&, Int p, const X& x, String& out) {
    qz::showsPrec(p, x, out);
}

// The fields of one constructor: each through s1ShowsPrec, the product separators between
// adjacent ones.
template <class Args, class P, std::size_t... I>
void showFields(const Options& o, Args& args, const ConstructorInfo& c, const ConType& t, Int p, const P& fields, String& out,
                std::index_sequence<I...>) {
    Int d = productPrec(t, p);
    auto one = [&](auto i, const auto& field) {
        if (i != 0) showProductSeparator(t, out);
        FieldInfo info = i < c.fields.size() ? c.fields[i] : FieldInfo{};
        s1ShowsPrec([&](Int fp, const auto& x, String& o2) { showField(o, args, fp, x, o2); }, d, info, field, out);
    };
    (void)one;
    (void)d;
    (one(std::integral_constant<std::size_t, I>{}, std::get<I>(fields)), ...);
}

template <class Args, class P>
void showConstructor(const Options& o, Args& args, const ConstructorInfo& c, Int p, const P& fields, String& out) {
    auto f = [&](const ConType& t, Int d, const P& fs, String& o2) {
        showFields(o, args, c, t, d, fs, o2, std::make_index_sequence<arity<P>>());
    };
    c1ShowsPrec(f, p, c, fields, out);
}

template <std::size_t I = 0, class Args, class Cons, class R>
void showSum(const Options& o, Args& args, const Cons& cons, Int p, const R& r, String& out) {
    if constexpr (I < std::variant_size_v<R>) {
        if (r.index() != I) return showSum<I + 1>(o, args, cons, p, r, out);
        showConstructor(o, args, cons[I], p, std::get<I>(r), out);
    }
}
// A field of a rendered value may be a value of the same type, so rendering recurses once per
// level of nesting: each level runs under the stack guard, which moves the rest to a fresh
// stack when this one runs low.
template <class Args, class Cons, class R>
void gshowsPrec(const Options& o, Args& args, const Cons& cons, Int p, const R& r, String& out) {
    if constexpr (std::is_same_v<R, V1>) {
        (void)o, (void)args, (void)cons;
        v1ShowsPrec(p, r, out);
    } else
        Stack::deep([&] {
            if constexpr (IsVariant<R>::value) showSum(o, args, cons, p, r, out);
            else showConstructor(o, args, cons[0], p, r, out);
        });
}

// ---- reading ----
// GCC 12 at -O1 (the sanitizer build) reports the variant alternatives moved out of a parse
// as maybe uninitialized; every alternative read is constructed before it is moved.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
using Text = std::u32string_view;
// The rest after the lexemes of a name (identLexemes), if they come next.
std::optional<Text> expectIdentLexemes(std::u32string_view name, Text s);
// "(" op ")" for an operator name.
std::optional<Text> expectParenthesisedSymbol(std::u32string_view name, Text s);
std::optional<Text> expectPunc(const char32_t* p, Text s);
std::optional<Text> expectSymbol(std::u32string_view name, Text s);
// What stands between two adjacent fields of a constructor of kind t: "," in a record or
// tuple, nothing in a prefix constructor, the operator (bare, or an identifier between
// backquotes) in an infix one.
std::optional<Text> expectProductSeparator(const ConType& t, Text s);
[[noreturn]] void snocViewOfEmpty();
// The nesting guard of generic reading: a reader entered more than this many times on one
// thread's stack gives no result instead of running out of stack.
constexpr int kMaxReadDepth = 512;
bool enterRead() noexcept;
void leaveRead() noexcept;

// Field readers. The plain form reads each field with its type's own reader.
template <class P>
struct PlainFields {
    template <std::size_t I>
    ReadS<std::tuple_element_t<I, P>> read(Int p, Text s) const {
        return qz::readsPrec<std::tuple_element_t<I, P>>(p, s);
    }
};
// The lifted form reads a field by how it uses the parameter: the caller's element reader
// rp(p, s) (list reader rl(s)) for the parameter itself, the inner constructor's lifted reader
// for G a and G (H a), the field type's own reader otherwise.
// The owned value a field view stands for.
template <class V>
struct OwnedField;
template <class A>
struct OwnedField<Par1<A>> {
    using type = A;
};
template <class G, class A>
struct OwnedField<Rec1<G, A>> {
    using type = App<G, A>;
};
template <class G, class H, class A>
struct OwnedField<Comp1<G, H, A>> {
    using type = App<G, App<H, A>>;
};
template <class C>
struct OwnedField<K1<C>> {
    using type = C;
};
template <class V>
struct OwnedRep;
template <class... Vs>
struct OwnedRep<std::tuple<Vs...>> {
    using type = std::tuple<typename OwnedField<Vs>::type...>;
};
template <class... Ps>
struct OwnedRep<std::variant<Ps...>> {
    using type = std::variant<typename OwnedRep<Ps>::type...>;
};
template <class Args, class A>
auto readField(Args& a, Int p, Text s, std::type_identity<Par1<A>>) {
    return a.rp(p, s);
}
template <class Args, class G, class A>
auto readField(Args& a, Int p, Text s, std::type_identity<Rec1<G, A>>) {
    return Read1Instance<G>::liftReadsPrec(a.rp, a.rl, p, s);
}
template <class Args, class G, class H, class A>
auto readField(Args& a, Int p, Text s, std::type_identity<Comp1<G, H, A>>) {
    auto irp = [&a](Int d, Text in) { return Read1Instance<H>::liftReadsPrec(a.rp, a.rl, d, in); };
    auto irl = [&irp](Text in) { return readListWith(irp, in); };
    return Read1Instance<G>::liftReadsPrec(irp, irl, p, s);
}
template <class Args, class C>
auto readField(Args&, Int p, Text s, std::type_identity<K1<C>>) {
    return qz::readsPrec<C>(p, s);
}
template <class VP, class Args>
struct LiftedFields {
    Args& args;
    template <std::size_t I>
    auto read(Int p, Text s) const {
        return readField(args, p, s, std::type_identity<std::tuple_element_t<I, VP>>{});
    }
};

} // namespace detail

// identLexemes(name): the lexemes the lexer yields for an identifier name: the identifier, or,
// for a name ending in "#", the identifier without it and then the symbol "#".
std::vector<Lexeme> identLexemes(std::u32string_view name);

// snocView(xs): a non-empty list's initial part and last element; the empty list is an error.
template <class L>
std::pair<L, typename L::value_type> snocView(const L& xs) {
    if (xs.empty()) detail::snocViewOfEmpty();
    return {L(xs.begin(), std::prev(xs.end())), xs.back()};
}

// s1ReadPrec(f, field, d, s): one field through the reader f(d, s): a positional field at
// d + 1; a named one as its name (in parentheses when an operator), "=" and the value at 0.
template <class F>
auto s1ReadPrec(F&& f, const FieldInfo& field, Int d, detail::Text s) -> decltype(f(d, s)) {
    if (field.name.empty()) return f(d + 1, s);
    String name = detail::nameText(field.name);
    auto at = detail::isSymVar(name) ? detail::expectParenthesisedSymbol(name, s) : detail::expectIdentLexemes(name, s);
    if (at) at = detail::expectPunc(U"=", *at);
    if (!at) return {};
    return f(Int{0}, *at);
}

// productReadPrec(t, l, r, d, s): two adjacent fields of a constructor of kind t, both at d,
// with the kind's separator between them.
template <class L, class R>
auto productReadPrec(const ConType& t, L&& l, R&& r, Int d, detail::Text s) {
    using A = typename std::invoke_result_t<L&, Int, detail::Text>::value_type::first_type;
    using B = typename std::invoke_result_t<R&, Int, detail::Text>::value_type::first_type;
    ReadS<std::tuple<A, B>> out;
    for (auto& [a, rest] : l(d, s)) {
        auto at = detail::expectProductSeparator(t, rest);
        if (!at) continue;
        for (auto& [b, end] : r(d, *at)) out.emplace_back(std::tuple<A, B>(a, std::move(b)), end);
    }
    return out;
}

// c1ReadPrec(f, c, d, s): a constructor c, its fields read by f(t, d, s) with t its kind.
// Prefix: the name (none for a tuple, "(" op ")" for an operator), then the fields ("{" "}"
// around a record's, one pair of parentheses around a tuple's); up to precedence 11 for a
// record, 10 otherwise, any for a nullary constructor. Infix of precedence m: the fields at m,
// up to m.
template <class F>
auto c1ReadPrec(F&& f, const ConstructorInfo& c, Int d, detail::Text s) -> std::invoke_result_t<F&, const ConType&, Int, detail::Text> {
    using Out = std::invoke_result_t<F&, const ConType&, Int, detail::Text>;
    using P = typename Out::value_type::first_type;
    Out out;
    ConType t = detail::conType(c);
    if (c.fixity.infix) {
        Int m = c.fixity.precedence;
        if (d <= m) out = f(t, m, s);
        return out;
    }
    bool rec = std::holds_alternative<Rec>(t);
    bool tup = std::holds_alternative<Tup>(t);
    Int limit = rec ? 11 : 10;
    constexpr bool nullary = std::tuple_size_v<P> == 0; // isNullaryCon, from the type alone
    if (!nullary && d > limit) return out;
    std::optional<detail::Text> at = s;
    if (!detail::isTupleName(c.name)) {
        String name = detail::nameText(c.name);
        if (!name.empty() && name[0] == U':') at = detail::expectParenthesisedSymbol(name, s);
        else at = detail::expectIdentLexemes(name, s);
    }
    if (!at) return out;
    if (rec || tup) {
        at = detail::expectPunc(rec ? U"{" : U"(", *at);
        if (!at) return out;
        for (auto& [x, rest] : f(t, tup ? 0 : limit, *at))
            if (auto end = detail::expectPunc(rec ? U"}" : U")", rest)) out.emplace_back(std::move(x), *end);
        return out;
    }
    return f(t, limit, *at);
}

namespace detail {
// Reads the fields I.. of a constructor, each through s1ReadPrec, from every partial parse.
template <std::size_t I, class P, class Fields, class Acc>
void readFieldsFrom(const Fields& fields, const ConstructorInfo& c, const ConType& t, Int n, Text s, Acc acc, ReadS<P>& out) {
    if constexpr (I == std::tuple_size_v<P>) {
        out.emplace_back(P(std::move(acc)), s);
    } else {
        std::optional<Text> at = s;
        if constexpr (I > 0) at = expectProductSeparator(t, s);
        if (!at) return;
        using F = std::tuple_element_t<I, P>;
        FieldInfo info = I < c.fields.size() ? c.fields[I] : FieldInfo{};
        for (auto& [x, rest] : s1ReadPrec([&fields](Int fp, Text in) { return fields.template read<I>(fp, in); }, info, n, *at)) {
            auto next = std::tuple_cat(acc, std::tuple<F>(std::move(x)));
            readFieldsFrom<I + 1, P>(fields, c, t, n, rest, std::move(next), out);
        }
    }
}

template <class P, class Fields>
ReadS<P> readConstructor(const Fields& fields, const ConstructorInfo& c, Int d, Text s) {
    return c1ReadPrec(
        [&](const ConType& t, Int n, Text in) {
            ReadS<P> out;
            readFieldsFrom<0, P>(fields, c, t, n, in, std::tuple<>(), out);
            return out;
        },
        c, d, s);
}

// Every constructor tried side by side; all successes kept. fieldsFor(I) is the field reader
// of constructor I.
template <std::size_t I = 0, class Rep, class Cons, class FieldsFor>
void readSum(const Cons& cons, const FieldsFor& fieldsFor, Int d, Text s, ReadS<Rep>& out) {
    if constexpr (I < std::variant_size_v<Rep>) {
        using P = std::variant_alternative_t<I, Rep>;
        for (auto& [x, rest] : readConstructor<P>(fieldsFor(std::integral_constant<std::size_t, I>{}), cons[I], d, s))
            out.emplace_back(Rep(std::in_place_index<I>, std::move(x)), rest);
        readSum<I + 1>(cons, fieldsFor, d, s, out);
    }
}

// A whole representation: optional enclosing parentheses around the constructors, under the
// nesting guard; no result for a type without constructors.
template <class Rep, class Cons, class FieldsFor>
ReadS<Rep> readRep(const Cons& cons, const FieldsFor& fieldsFor, Int d, Text s) {
    ReadS<Rep> out;
    if constexpr (!std::is_same_v<Rep, V1>) {
        if (!enterRead()) return out;
        struct Leave {
            ~Leave() { leaveRead(); }
        } leave;
        auto body = [&](Int p, Text in) {
            ReadS<Rep> reps;
            if constexpr (IsVariant<Rep>::value) readSum<0, Rep>(cons, fieldsFor, p, in, reps);
            else reps = readConstructor<Rep>(fieldsFor(std::integral_constant<std::size_t, 0>{}), cons[0], p, in);
            return reps;
        };
        out = parens(body, d, s);
    }
    return out;
}
template <class Rep>
struct PlainFieldsFor {
    template <std::size_t I>
    auto operator()(std::integral_constant<std::size_t, I>) const {
        if constexpr (IsVariant<Rep>::value) return PlainFields<std::variant_alternative_t<I, Rep>>{};
        else return PlainFields<Rep>{};
    }
};
template <class VRep, class Args>
struct LiftedFieldsFor {
    Args& args;
    template <std::size_t I>
    auto operator()(std::integral_constant<std::size_t, I>) const {
        if constexpr (IsVariant<VRep>::value) return LiftedFields<std::variant_alternative_t<I, VRep>, Args>{args};
        else return LiftedFields<VRep, Args>{args};
    }
};
} // namespace detail

// Whether a field name is an operator (rendered in parentheses): only its first character counts.
using detail::isSymVar;

// ---- the equality and ordering classes ----
// A representation is a sum (std::variant), a product (std::tuple), V1, or one field: an
// unboxed kind, a field view (Par1, Rec1, Comp1, K1) or, in a plain representation, a field
// of its own type. GEq and GOrd compare two representations of one type, fields with their
// own == and compare (Par1 with the element's, Rec1 and Comp1 through the inner
// constructor's lifted class); GEq1 and GOrd1 at tag V compare a representation at one element
// type with one at another through the element operation of an Eq1Args / Ord1Args record.
// Only NonV4 records carry an operation, so at tag V4 a representation that uses the
// parameter has no instance.
namespace detail {
template <class R>
struct IsFieldView : std::false_type {};
template <class A>
struct IsFieldView<Par1<A>> : std::true_type {};
template <class G, class A>
struct IsFieldView<Rec1<G, A>> : std::true_type {};
template <class G, class H, class A>
struct IsFieldView<Comp1<G, H, A>> : std::true_type {};
template <class C>
struct IsFieldView<K1<C>> : std::true_type {};
template <class R>
concept Representation =
    std::is_same_v<R, V1> || IsVariant<R>::value || IsTuple<R>::value || IsFieldView<R>::value || Unboxed<R>;
// A whole representation, or one field of it.
template <class Op, class R, class S>
bool eqPart(Op& op, const R& a, const S& b) {
    if constexpr (IsFieldView<R>::value || Unboxed<R>) return eqField(op, a, b);
    else return eqRep(op, a, b);
}
template <class Op, class R, class S>
Ordering comparePart(Op& op, const R& a, const S& b) {
    if constexpr (IsFieldView<R>::value || Unboxed<R>) return compareField(op, a, b);
    else return compareRep(op, a, b);
}
} // namespace detail

template <class R>
struct GEqInstance;
template <detail::Representation R>
struct GEqInstance<R> {
    static bool geq(const R& a, const R& b) {
        detail::EqElement eq;
        return detail::eqPart(eq, a, b);
    }
};
template <class R>
concept GEq = requires(const R& a) { GEqInstance<R>::geq(a, a); };
template <GEq R>
bool geq(const R& a, const R& b) {
    return GEqInstance<R>::geq(a, b);
}

template <class R>
struct GOrdInstance;
template <detail::Representation R>
struct GOrdInstance<R> {
    static Ordering gcompare(const R& a, const R& b) {
        detail::CompareElement cmp;
        return detail::comparePart(cmp, a, b);
    }
};
template <class R>
concept GOrd = GEq<R> && requires(const R& a) { GOrdInstance<R>::gcompare(a, a); };
template <GOrd R>
Ordering gcompare(const R& a, const R& b) {
    return GOrdInstance<R>::gcompare(a, b);
}

template <class V, class R>
struct GEq1Instance;
template <detail::Representation R>
struct GEq1Instance<NonV4, R> {
    template <class E, class S>
    static bool gliftEq(const NonV4Eq1Args<E>& args, const R& a, const S& b) {
        return detail::eqPart(args.eq, a, b);
    }
};
template <detail::Representation R>
    requires(!detail::UsesParam<R>::value)
struct GEq1Instance<V4, R> {
    template <class A, class S>
    static bool gliftEq(const V4Eq1Args<A>&, const R& a, const S& b) {
        detail::NoElement none;
        return detail::eqPart(none, a, b);
    }
};
template <class V, class R>
concept GEq1 = requires { sizeof(GEq1Instance<V, R>); };
// gliftEq(args, x, y)
template <class Args, class R, class S>
    requires GEq1<typename Args::tag, R>
bool gliftEq(const Args& args, const R& a, const S& b) {
    return GEq1Instance<typename Args::tag, R>::gliftEq(args, a, b);
}

template <class V, class R>
struct GOrd1Instance;
template <detail::Representation R>
struct GOrd1Instance<NonV4, R> {
    template <class C, class S>
    static Ordering gliftCompare(const NonV4Ord1Args<C>& args, const R& a, const S& b) {
        return detail::comparePart(args.cmp, a, b);
    }
};
template <detail::Representation R>
    requires(!detail::UsesParam<R>::value)
struct GOrd1Instance<V4, R> {
    template <class A, class S>
    static Ordering gliftCompare(const V4Ord1Args<A>&, const R& a, const S& b) {
        detail::NoComparison none;
        return detail::comparePart(none, a, b);
    }
};
template <class V, class R>
concept GOrd1 = GEq1<V, R> && requires { sizeof(GOrd1Instance<V, R>); };
// gliftCompare(args, x, y)
template <class Args, class R, class S>
    requires GOrd1<typename Args::tag, R>
Ordering gliftCompare(const Args& args, const R& a, const S& b) {
    return GOrd1Instance<typename Args::tag, R>::gliftCompare(args, a, b);
}

// ---- entry points ----

template <class T>
bool eqDefault(const T& x, const T& y) {
    return geq(GenericInstance<T>::from(x), GenericInstance<T>::from(y));
}
template <class T>
Ordering compareDefault(const T& x, const T& y) {
    return gcompare(GenericInstance<T>::from(x), GenericInstance<T>::from(y));
}
// liftEqDefault<F>(eq, x, y)
template <class F, class E, class X, class Y>
bool liftEqDefault(E eq, const X& x, const Y& y) {
    return gliftEq(NonV4Eq1Args<E&>{eq}, Generic1Instance<F>::from1(x), Generic1Instance<F>::from1(y));
}
template <class F, class E, class X, class Y>
bool liftEqOptions(const Options&, E eq, const X& x, const Y& y) {
    return liftEqDefault<F>(std::move(eq), x, y);
}
template <class F, class C, class X, class Y>
Ordering liftCompareDefault(C cmp, const X& x, const Y& y) {
    return gliftCompare(NonV4Ord1Args<C&>{cmp}, Generic1Instance<F>::from1(x), Generic1Instance<F>::from1(y));
}
template <class F, class C, class X, class Y>
Ordering liftCompareOptions(const Options&, C cmp, const X& x, const Y& y) {
    return liftCompareDefault<F>(std::move(cmp), x, y);
}
template <class T>
void showsPrecOptions(const Options& o, Int d, const T& x, String& out) {
    detail::NoShow1 none;
    detail::gshowsPrec(o, none, GenericInstance<T>::constructors, d, GenericInstance<T>::from(x), out);
}
template <class T>
void showsPrecDefault(Int d, const T& x, String& out) {
    showsPrecOptions(defaultOptions, d, x, out);
}
// liftShowsPrecOptions<F>(o, sp, sl, d, x, out): sp(d, a, out) renders an element, sl(as, out)
// a list of them.
template <class F, class SP, class SL, class X>
void liftShowsPrecOptions(const Options& o, SP sp, SL sl, Int d, const X& x, String& out) {
    NonV4Show1Args<SP&, SL&> args{sp, sl};
    detail::gshowsPrec(o, args, Generic1Instance<F>::constructors, d, Generic1Instance<F>::from1(x), out);
}
template <class F, class SP, class SL, class X>
void liftShowsPrecDefault(SP sp, SL sl, Int d, const X& x, String& out) {
    liftShowsPrecOptions<F>(defaultOptions, std::move(sp), std::move(sl), d, x, out);
}

// readsPrecDefault<T>(d, s): every way of reading a T off the front of s, as showsPrecDefault
// writes it (with or without enclosing parentheses). Needs GenericInstance<T>::to.
template <class T>
ReadS<T> readsPrecDefault(Int d, std::u32string_view s) {
    using G = GenericInstance<T>;
    using Rep = typename G::Rep;
    ReadS<T> out;
    for (auto& [r, rest] : detail::readRep<Rep>(G::constructors, detail::PlainFieldsFor<Rep>{}, d, s))
        out.emplace_back(G::to(std::move(r)), rest);
    return out;
}
// liftReadsPrecDefault<F>(rp, rl, d, s): every way of reading an App<F, A> off the front of s,
// with rp(p, s) reading an element at precedence p and rl(s) a list of them. Needs
// Generic1Instance<F>::to1<A> from the owned fields.
template <class F, class RP, class RL>
auto liftReadsPrecDefault(RP rp, RL rl, Int d, std::u32string_view s) {
    using A = typename std::invoke_result_t<RP&, Int, std::u32string_view>::value_type::first_type;
    using G = Generic1Instance<F>;
    using VRep = decltype(G::from1(std::declval<const App<F, A>&>()));
    using Rep = typename detail::OwnedRep<VRep>::type;
    using Args = NonV4Read1Args<RP&, RL&>;
    Args args{rp, rl};
    ReadS<App<F, A>> out;
    for (auto& [r, rest] : detail::readRep<Rep>(G::constructors, detail::LiftedFieldsFor<VRep, Args>{args}, d, s))
        out.emplace_back(G::template to1<A>(std::move(r)), rest);
    return out;
}
template <class F, class RP, class RL>
auto liftReadsPrecOptions(const Options&, RP rp, RL rl, Int d, std::u32string_view s) {
    return liftReadsPrecDefault<F>(std::move(rp), std::move(rl), d, s);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace detail {
// The second parameter of a wrapper made through FunctorClassesDefaultF<F>: the constructor F
// and the element type A of the wrapped App<F, A>, so that its plain classes can reach F's
// generic description (none for a wrapper of a type with a GenericInstance of its own).
template <class F, class A>
struct Over1 {
    using tag = F;
    using element = A;
};
template <class Of>
constexpr bool isOver1 = !std::is_void_v<Of>;
// The element type's own operations, handed to the lifted forms by the plain instances.
template <class A>
struct ElementOps {
    static void sp(Int d, const A& x, String& out) { qz::showsPrec(d, x, out); }
    static void sl(const std::vector<A>& xs, String& out) { qz::showList(xs, out); }
    static ReadS<A> rp(Int d, std::u32string_view s) { return qz::readsPrec<A>(d, s); }
    // A's list reader, as a list of A (the character list reader yields a String).
    static ReadS<std::vector<A>> rl(std::u32string_view s) {
        auto got = qz::readList<A>(s);
        if constexpr (std::is_same_v<decltype(got), ReadS<std::vector<A>>>) {
            return got;
        } else {
            ReadS<std::vector<A>> out;
            out.reserve(got.size());
            for (auto& [xs, rest] : got) out.emplace_back(std::vector<A>(xs.begin(), xs.end()), rest);
            return out;
        }
    }
};
} // namespace detail

// The wrapper whose operators are the generic defaults. Each relational operator, max and min
// is one compareDefault, with its arguments in a fixed order: x < y when y compares GT to x,
// x <= y when x does not compare GT to y, and so on; max x y is x only when x compares GT to y
// (on a tie it is y), min x y is y only then. So where compareDefault ranks each of a pair
// above the other (a NaN field), both x < y and x > y hold. `<=>`, for code that wants one
// three-way answer, is a partial order that calls such a pair unordered.
// FunctorClassesDefault<T> goes through T's GenericInstance; the wrapper of an App<F, A>
// (FunctorClassesDefault<App<F, A>, detail::Over1<F, A>>, see FunctorClassesDefaultF) through
// F's Generic1Instance with A's own ==, compare, Show and Read.
template <class T, class Of = void>
struct FunctorClassesDefault {
    T getFunctorClassesDefault;
    friend bool operator==(const FunctorClassesDefault& a, const FunctorClassesDefault& b) {
        if constexpr (detail::isOver1<Of>)
            return liftEqDefault<typename Of::tag>(detail::EqElement{}, a.getFunctorClassesDefault, b.getFunctorClassesDefault);
        else
            return eqDefault(a.getFunctorClassesDefault, b.getFunctorClassesDefault);
    }
    friend Ordering compare(const FunctorClassesDefault& a, const FunctorClassesDefault& b) {
        if constexpr (detail::isOver1<Of>)
            return liftCompareDefault<typename Of::tag>(detail::CompareElement{}, a.getFunctorClassesDefault, b.getFunctorClassesDefault);
        else
            return compareDefault(a.getFunctorClassesDefault, b.getFunctorClassesDefault);
    }
    friend bool operator<(const FunctorClassesDefault& a, const FunctorClassesDefault& b) { return compare(b, a) == Ordering::GT; }
    friend bool operator<=(const FunctorClassesDefault& a, const FunctorClassesDefault& b) { return compare(a, b) != Ordering::GT; }
    friend bool operator>(const FunctorClassesDefault& a, const FunctorClassesDefault& b) { return compare(a, b) == Ordering::GT; }
    friend bool operator>=(const FunctorClassesDefault& a, const FunctorClassesDefault& b) { return compare(b, a) != Ordering::GT; }
    friend const FunctorClassesDefault& max(const FunctorClassesDefault& a, const FunctorClassesDefault& b) {
        return compare(a, b) == Ordering::GT ? a : b;
    }
    friend const FunctorClassesDefault& min(const FunctorClassesDefault& a, const FunctorClassesDefault& b) {
        return compare(a, b) == Ordering::GT ? b : a;
    }
    friend std::partial_ordering operator<=>(const FunctorClassesDefault& a, const FunctorClassesDefault& b) {
        Ordering o = compare(a, b);
        if (o == Ordering::LT) return std::partial_ordering::less;
        if (o == Ordering::EQ) return std::partial_ordering::equivalent;
        if (compare(b, a) == Ordering::GT) return std::partial_ordering::unordered;
        return std::partial_ordering::greater;
    }
};

// The lifted wrapper: App<FunctorClassesDefaultF<F>, A> wraps an App<F, A>; its lifted
// rendering and reading, and its plain ones at A's own Show and Read, are the generic defaults
// over F.
template <class F>
struct FunctorClassesDefaultF {
    template <class A>
    using apply = FunctorClassesDefault<App<F, A>, detail::Over1<F, A>>;
};

} // namespace qz::Data::Functor::Classes::Generic::Internal

namespace qz::Data::Functor::Classes {
template <class F>
struct Eq1Instance<Generic::Internal::FunctorClassesDefaultF<F>> {
    template <class E, class X, class OX, class Y, class OY>
    static bool liftEq(E& eq, const Generic::Internal::FunctorClassesDefault<X, OX>& x, const Generic::Internal::FunctorClassesDefault<Y, OY>& y) {
        return Generic::Internal::liftEqDefault<F>(eq, x.getFunctorClassesDefault, y.getFunctorClassesDefault);
    }
};
template <class F>
struct Ord1Instance<Generic::Internal::FunctorClassesDefaultF<F>> {
    template <class C, class X, class OX, class Y, class OY>
    static Ordering liftCompare(C& cmp, const Generic::Internal::FunctorClassesDefault<X, OX>& x, const Generic::Internal::FunctorClassesDefault<Y, OY>& y) {
        return Generic::Internal::liftCompareDefault<F>(cmp, x.getFunctorClassesDefault, y.getFunctorClassesDefault);
    }
};
template <class F>
struct Show1Instance<Generic::Internal::FunctorClassesDefaultF<F>> {
    template <class SP, class SL, class X, class Of>
    static void liftShowsPrec(SP& sp, SL& sl, Int d, const Generic::Internal::FunctorClassesDefault<X, Of>& x, String& out) {
        Generic::Internal::liftShowsPrecDefault<F>(sp, sl, d, x.getFunctorClassesDefault, out);
    }
    // "[", each value by liftShowsPrec at precedence 0, separated by ",", "]".
    template <class SP, class SL, class X, class Of>
    static void liftShowList(SP& sp, SL& sl, std::span<const Generic::Internal::FunctorClassesDefault<X, Of>> xs, String& out) {
        showListWith([&](const Generic::Internal::FunctorClassesDefault<X, Of>& x, String& o) { liftShowsPrec(sp, sl, Int{0}, x, o); }, xs,
                     out);
    }
};
template <class F>
struct Read1Instance<Generic::Internal::FunctorClassesDefaultF<F>> {
    template <class RP, class RL>
    static auto liftReadsPrec(RP& rp, RL& rl, Int d, std::u32string_view s) {
        using A = qz::detail::ReadResultOf<RP, Int, std::u32string_view>;
        using W = App<Generic::Internal::FunctorClassesDefaultF<F>, A>;
        ReadS<W> out;
        for (auto& [x, rest] : Generic::Internal::liftReadsPrecDefault<F>(rp, rl, d, s)) out.emplace_back(W{std::move(x)}, rest);
        return out;
    }
    // The standard list syntax, each value by liftReadsPrec at precedence 0.
    template <class RP, class RL>
    static auto liftReadList(RP& rp, RL& rl, std::u32string_view s) {
        return readListWith([&](Int d, std::u32string_view in) { return liftReadsPrec(rp, rl, d, in); }, s);
    }
    // The parser forms, over an element parser rp and an element-list parser rl (run at
    // precedence 0).
    template <class A, class L>
    static auto liftReadPrec(const qz::Text::ParserCombinators::ReadPrec::ReadPrec<A>& rp,
                             const qz::Text::ParserCombinators::ReadPrec::ReadPrec<L>& rl) {
        namespace RPrec = qz::Text::ParserCombinators::ReadPrec;
        return RPrec::readS_to_Prec([rp, rl](Int d, std::u32string_view s) {
            auto ep = [&rp](Int p, std::u32string_view in) { return RPrec::readPrec_to_S(rp, p, in); };
            auto lp = [&rl](std::u32string_view in) { return RPrec::readPrec_to_S(rl, Int{0}, in); };
            return liftReadsPrec(ep, lp, d, s);
        });
    }
    // A list of values as liftReadList reads it; the precedence is not used.
    template <class A, class L>
    static auto liftReadListPrec(const qz::Text::ParserCombinators::ReadPrec::ReadPrec<A>& rp,
                                 const qz::Text::ParserCombinators::ReadPrec::ReadPrec<L>& rl) {
        namespace RPrec = qz::Text::ParserCombinators::ReadPrec;
        return RPrec::readS_to_Prec([rp, rl](Int, std::u32string_view s) {
            auto ep = [&rp](Int p, std::u32string_view in) { return RPrec::readPrec_to_S(rp, p, in); };
            auto lp = [&rl](std::u32string_view in) { return RPrec::readPrec_to_S(rl, Int{0}, in); };
            return liftReadList(ep, lp, s);
        });
    }
};
} // namespace qz::Data::Functor::Classes

namespace qz {
namespace Data::Functor::Classes::Generic::Internal::detail {
// The readers of a wrapper: through T's GenericInstance, or F's Generic1Instance with A's own
// readers.
template <class T, class Of>
concept ReadableWrapper = (isOver1<Of> && qz::Read<typename Of::element>) || (!isOver1<Of> && requires { GenericInstance<T>::to; });
template <class T, class Of>
concept ShowableWrapper = !isOver1<Of> || qz::Show<typename Of::element>;
} // namespace Data::Functor::Classes::Generic::Internal::detail

template <class T, class Of>
    requires Data::Functor::Classes::Generic::Internal::detail::ReadableWrapper<T, Of>
struct ReadInstance<Data::Functor::Classes::Generic::Internal::FunctorClassesDefault<T, Of>> {
    using W = Data::Functor::Classes::Generic::Internal::FunctorClassesDefault<T, Of>;
    static ReadS<W> readsPrec(Int d, std::u32string_view s) {
        namespace I = Data::Functor::Classes::Generic::Internal;
        ReadS<W> out;
        if constexpr (I::detail::isOver1<Of>) {
            using Ops = I::detail::ElementOps<typename Of::element>;
            for (auto& [x, rest] : I::liftReadsPrecDefault<typename Of::tag>(Ops::rp, Ops::rl, d, s)) out.emplace_back(W{std::move(x)}, rest);
        } else {
            for (auto& [x, rest] : I::readsPrecDefault<T>(d, s)) out.emplace_back(W{std::move(x)}, rest);
        }
        return out;
    }
    // The standard list syntax, each value by readsPrec at precedence 0.
    static ReadS<std::vector<W>> readList(std::u32string_view s) {
        return readListWith([](Int d, std::u32string_view in) { return readsPrec(d, in); }, s);
    }
    // readsPrec as a parser at the current precedence.
    static qz::Text::ParserCombinators::ReadPrec::ReadPrec<W> readPrec() {
        return qz::Text::ParserCombinators::ReadPrec::readS_to_Prec([](Int d, std::u32string_view s) { return readsPrec(d, s); });
    }
    // readList as a parser; the precedence is not used.
    static qz::Text::ParserCombinators::ReadPrec::ReadPrec<std::vector<W>> readListPrec() {
        return qz::Text::ParserCombinators::ReadPrec::readS_to_Prec([](Int, std::u32string_view s) { return readList(s); });
    }
};
template <class T, class Of>
    requires Data::Functor::Classes::Generic::Internal::detail::ShowableWrapper<T, Of>
struct ShowInstance<Data::Functor::Classes::Generic::Internal::FunctorClassesDefault<T, Of>> {
    static void showsPrec(Int d, const Data::Functor::Classes::Generic::Internal::FunctorClassesDefault<T, Of>& x, String& out) {
        namespace I = Data::Functor::Classes::Generic::Internal;
        if constexpr (I::detail::isOver1<Of>) {
            using Ops = I::detail::ElementOps<typename Of::element>;
            I::liftShowsPrecDefault<typename Of::tag>(Ops::sp, Ops::sl, d, x.getFunctorClassesDefault, out);
        } else {
            I::showsPrecDefault(d, x.getFunctorClassesDefault, out);
        }
    }
};
} // namespace qz
