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

#include <cstring>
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
struct IsNullaryDataTypeInstance {
    // One constructor (a product of fields) or several (a sum).
    static constexpr bool isNullaryDataType(const R&) noexcept { return false; }
};
template <>
struct IsNullaryDataTypeInstance<V1> {
    static constexpr bool isNullaryDataType(const V1&) noexcept { return true; }
};
template <class R>
constexpr bool isNullaryDataType(const R& r) noexcept {
    return IsNullaryDataTypeInstance<R>::isNullaryDataType(r);
}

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
inline bool eqU(UChar a, UChar b) noexcept { return a.uChar == b.uChar; }
inline bool eqU(UDouble a, UDouble b) noexcept { return a.uDouble == b.uDouble; }
inline bool eqU(UFloat a, UFloat b) noexcept { return a.uFloat == b.uFloat; }
inline bool eqU(UInt a, UInt b) noexcept { return a.uInt == b.uInt; }
inline bool eqU(UWord a, UWord b) noexcept { return a.uWord == b.uWord; }
inline bool eqU(UAddr a, UAddr b) noexcept { return a.uAddr == b.uAddr; }
template <class N>
Ordering orderNumbers(N x, N y) noexcept {
    if (x == y) return Ordering::EQ;
    return y > x ? Ordering::LT : Ordering::GT; // a NaN on either side gives GT
}
inline Ordering compareU(UChar a, UChar b) noexcept { return orderNumbers(std::uint32_t(a.uChar), std::uint32_t(b.uChar)); }
inline Ordering compareU(UDouble a, UDouble b) noexcept { return orderNumbers(a.uDouble, b.uDouble); }
inline Ordering compareU(UFloat a, UFloat b) noexcept { return orderNumbers(a.uFloat, b.uFloat); }
inline Ordering compareU(UInt a, UInt b) noexcept { return orderNumbers(a.uInt, b.uInt); }
inline Ordering compareU(UWord a, UWord b) noexcept { return orderNumbers(a.uWord, b.uWord); }
inline Ordering compareU(UAddr a, UAddr b) noexcept {
    return orderNumbers(reinterpret_cast<std::uintptr_t>(a.uAddr), reinterpret_cast<std::uintptr_t>(b.uAddr));
}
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
// geq / gcompare over a whole representation.
template <class Op, class R, class S>
bool geq(Op& op, const R& a, const S& b) {
    if constexpr (std::is_same_v<R, V1>) return true;
    else if constexpr (IsVariant<R>::value) return a.index() == b.index() && eqSum(op, a, b);
    else return eqProduct(op, a, b, std::make_index_sequence<arity<R>>());
}
template <class Op, class R, class S>
Ordering gcompare(Op& op, const R& a, const S& b) {
    if constexpr (std::is_same_v<R, V1>) return Ordering::EQ;
    else if constexpr (IsVariant<R>::value) {
        if (a.index() != b.index()) return a.index() < b.index() ? Ordering::LT : Ordering::GT;
        return compareSum(op, a, b);
    } else {
        return compareProduct(op, a, b, std::make_index_sequence<arity<R>>());
    }
}
struct NoElement {
    template <class X, class Y>
    bool operator()(const X&, const Y&) const {
        return false;
    }
};

// ---- rendering ----
enum class ConKind { Rec, Tup, Pref, Inf };
void appendAscii(std::string_view s, String& out);
// isSymVar: the name starts with an operator character.
bool isSymVar(std::u32string_view s) noexcept;
void showUnboxed(const Options& o, Int p, UChar x, String& out);
void showUnboxed(const Options& o, Int p, UDouble x, String& out);
void showUnboxed(const Options& o, Int p, UFloat x, String& out);
void showUnboxed(const Options& o, Int p, UInt x, String& out);
void showUnboxed(const Options& o, Int p, UWord x, String& out);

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
template <class Args, class X>
void showField(const Options& o, Args&, Int p, const X& x, String& out) {
    if constexpr (requires { showUnboxed(o, p, x, out); }) showUnboxed(o, p, x, out);
    else qz::showsPrec(p, x, out);
}

// The fields of one constructor, laid out by its kind.
template <class Args, class P, std::size_t... I>
void showFields(const Options& o, Args& args, const ConstructorInfo& c, ConKind kind, Int p, const P& fields, String& out,
                std::index_sequence<I...>) {
    auto one = [&](auto i, const auto& field) {
        if (i != 0) {
            switch (kind) {
            case ConKind::Rec: out.append(U", "); break;
            case ConKind::Tup: out.push_back(U','); break;
            case ConKind::Pref: out.push_back(U' '); break;
            case ConKind::Inf:
                out.push_back(U' ');
                if (!c.name.empty() && c.name[0] == ':') appendAscii(c.name, out);
                else {
                    out.push_back(U'`');
                    appendAscii(c.name, out);
                    out.push_back(U'`');
                }
                out.push_back(U' ');
                break;
            }
        }
        Int fp = kind == ConKind::Rec || kind == ConKind::Tup ? 0 : p;
        std::string_view name = i < c.fields.size() ? c.fields[i].name : std::string_view();
        if (name.empty()) {
            showField(o, args, fp, field, out);
        } else {
            String n;
            appendAscii(name, n);
            if (isSymVar(n)) out.push_back(U'(');
            out.append(n);
            if (isSymVar(n)) out.push_back(U')');
            out.append(U" = ");
            showField(o, args, 0, field, out);
        }
    };
    (void)one;
    (one(std::integral_constant<std::size_t, I>{}, std::get<I>(fields)), ...);
}

template <class Args, class P>
void showConstructor(const Options& o, Args& args, const ConstructorInfo& c, Int p, const P& fields, String& out) {
    constexpr std::size_t n = arity<P>;
    bool tuple = c.name.size() >= 2 && c.name[0] == '(' && c.name[1] == ',';
    ConKind kind = c.isRecord ? ConKind::Rec : tuple ? ConKind::Tup : !c.fixity.infix ? ConKind::Pref : ConKind::Inf;
    if (c.fixity.infix) {
        Int m = c.fixity.precedence;
        if (p > m) out.push_back(U'(');
        showFields(o, args, c, kind, m + 1, fields, out, std::make_index_sequence<n>());
        if (p > m) out.push_back(U')');
        return;
    }
    bool nullary = n == 0;
    bool paren = p > 10 && !nullary && !tuple;
    if (paren) out.push_back(U'(');
    if (!tuple) {
        bool op = !c.name.empty() && c.name[0] == ':';
        if (op) out.push_back(U'(');
        appendAscii(c.name, out);
        if (op) out.push_back(U')');
    }
    if (!nullary && !tuple) out.push_back(U' ');
    if (kind == ConKind::Rec) out.push_back(U'{');
    if (kind == ConKind::Tup) out.push_back(U'(');
    showFields(o, args, c, kind, 11, fields, out, std::make_index_sequence<n>());
    if (kind == ConKind::Rec) out.push_back(U'}');
    if (kind == ConKind::Tup) out.push_back(U')');
    if (paren) out.push_back(U')');
}

template <std::size_t I = 0, class Args, class Cons, class R>
void showSum(const Options& o, Args& args, const Cons& cons, Int p, const R& r, String& out) {
    if constexpr (I < std::variant_size_v<R>) {
        if (r.index() != I) return showSum<I + 1>(o, args, cons, p, r, out);
        showConstructor(o, args, cons[I], p, std::get<I>(r), out);
    }
}
[[noreturn]] void emptyValue();
template <class Args, class Cons, class R>
void gshowsPrec(const Options& o, Args& args, const Cons& cons, Int p, const R& r, String& out) {
    if constexpr (std::is_same_v<R, V1>) emptyValue();
    else if constexpr (IsVariant<R>::value) showSum(o, args, cons, p, r, out);
    else showConstructor(o, args, cons[0], p, r, out);
}

// ---- reading ----
// GCC 12 at -O1 (the sanitizer build) reports the variant alternatives moved out of a parse
// as maybe uninitialized; every alternative read is constructed before it is moved.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
using Text = std::u32string_view;
// Every way to read one lexeme sequence: the rest after the name's lexemes (a name ending in
// "#" is the identifier and then the symbol "#").
std::optional<Text> expectIdentLexemes(std::string_view name, Text s);
// "(" op ")" for an operator name.
std::optional<Text> expectParenthesisedSymbol(std::string_view name, Text s);
std::optional<Text> expectPunc(const char32_t* p, Text s);
std::optional<Text> expectSymbol(std::string_view name, Text s);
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

// Reads the fields I.. of a constructor from every partial parse in `at`.
template <std::size_t I, class P, class Fields, class Acc>
void readFieldsFrom(const Fields& fields, const ConstructorInfo& c, ConKind kind, Int n, Text s, Acc acc, ReadS<P>& out) {
    if constexpr (I == std::tuple_size_v<P>) {
        out.emplace_back(P(std::move(acc)), s);
    } else {
        std::optional<Text> at = s;
        if constexpr (I > 0) {
            switch (kind) {
            case ConKind::Rec:
            case ConKind::Tup: at = expectPunc(U",", s); break;
            case ConKind::Pref: break;
            case ConKind::Inf:
                if (!c.name.empty() && c.name[0] == ':') at = expectSymbol(c.name, s);
                else {
                    at = expectPunc(U"`", s);
                    if (at) at = expectIdentLexemes(c.name, *at);
                    if (at) at = expectPunc(U"`", *at);
                }
                break;
            }
        }
        if (!at) return;
        using F = std::tuple_element_t<I, P>;
        std::string_view name = I < c.fields.size() ? c.fields[I].name : std::string_view();
        Int fp = n + 1;
        if (!name.empty()) {
            String wide;
            appendAscii(name, wide);
            at = isSymVar(wide) ? expectParenthesisedSymbol(name, *at) : expectIdentLexemes(name, *at);
            if (at) at = expectPunc(U"=", *at);
            if (!at) return;
            fp = 0;
        }
        for (auto& [x, rest] : fields.template read<I>(fp, *at)) {
            auto next = std::tuple_cat(acc, std::tuple<F>(std::move(x)));
            readFieldsFrom<I + 1, P>(fields, c, kind, n, rest, std::move(next), out);
        }
    }
}

template <class P, class Fields>
ReadS<P> readConstructor(const Fields& fields, const ConstructorInfo& c, Int d, Text s) {
    ReadS<P> out;
    constexpr bool nullary = std::tuple_size_v<P> == 0;
    bool tuple = c.name.size() >= 2 && c.name[0] == '(' && c.name[1] == ',';
    ConKind kind = c.isRecord ? ConKind::Rec : tuple ? ConKind::Tup : !c.fixity.infix ? ConKind::Pref : ConKind::Inf;
    if (c.fixity.infix) {
        Int m = c.fixity.precedence;
        if (d <= m) readFieldsFrom<0, P>(fields, c, kind, m, s, std::tuple<>(), out);
        return out;
    }
    Int limit = kind == ConKind::Rec ? 11 : 10;
    if (!nullary && d > limit) return out;
    std::optional<Text> at = s;
    if (!tuple) {
        if (!c.name.empty() && c.name[0] == ':') at = expectParenthesisedSymbol(c.name, s);
        else at = expectIdentLexemes(c.name, s);
    }
    if (!at) return out;
    if (kind == ConKind::Rec || kind == ConKind::Tup) {
        at = expectPunc(kind == ConKind::Rec ? U"{" : U"(", *at);
        if (!at) return out;
        ReadS<P> inner;
        readFieldsFrom<0, P>(fields, c, kind, kind == ConKind::Tup ? 0 : limit, *at, std::tuple<>(), inner);
        for (auto& [x, rest] : inner)
            if (auto end = expectPunc(kind == ConKind::Rec ? U"}" : U")", rest)) out.emplace_back(std::move(x), *end);
        return out;
    }
    readFieldsFrom<0, P>(fields, c, kind, limit, *at, std::tuple<>(), out);
    return out;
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

// ---- entry points ----

template <class T>
bool eqDefault(const T& x, const T& y) {
    detail::NoElement none;
    return detail::geq(none, GenericInstance<T>::from(x), GenericInstance<T>::from(y));
}
template <class T>
Ordering compareDefault(const T& x, const T& y) {
    detail::NoElement none;
    return detail::gcompare(none, GenericInstance<T>::from(x), GenericInstance<T>::from(y));
}
// liftEqDefault<F>(eq, x, y)
template <class F, class E, class X, class Y>
bool liftEqDefault(E eq, const X& x, const Y& y) {
    NonV4Eq1Args<E&> args{eq};
    return detail::geq(args.eq, Generic1Instance<F>::from1(x), Generic1Instance<F>::from1(y));
}
template <class F, class E, class X, class Y>
bool liftEqOptions(const Options&, E eq, const X& x, const Y& y) {
    return liftEqDefault<F>(std::move(eq), x, y);
}
template <class F, class C, class X, class Y>
Ordering liftCompareDefault(C cmp, const X& x, const Y& y) {
    NonV4Ord1Args<C&> args{cmp};
    return detail::gcompare(args.cmp, Generic1Instance<F>::from1(x), Generic1Instance<F>::from1(y));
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

// The wrapper whose operators are the generic defaults. Each relational operator, max and min
// is one compareDefault, with its arguments in a fixed order: x < y when y compares GT to x,
// x <= y when x does not compare GT to y, and so on; max x y is x only when x compares GT to y
// (on a tie it is y), min x y is y only then. So where compareDefault ranks each of a pair
// above the other (a NaN field), both x < y and x > y hold. `<=>`, for code that wants one
// three-way answer, is a partial order that calls such a pair unordered.
template <class T>
struct FunctorClassesDefault {
    T getFunctorClassesDefault;
    friend bool operator==(const FunctorClassesDefault& a, const FunctorClassesDefault& b) {
        return eqDefault(a.getFunctorClassesDefault, b.getFunctorClassesDefault);
    }
    friend Ordering compare(const FunctorClassesDefault& a, const FunctorClassesDefault& b) {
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

// The lifted wrapper: App<FunctorClassesDefaultF<F>, A> is FunctorClassesDefault<App<F, A>>,
// whose lifted rendering and reading are the generic defaults over F.
template <class F>
struct FunctorClassesDefaultF {
    template <class A>
    using apply = FunctorClassesDefault<App<F, A>>;
};

} // namespace qz::Data::Functor::Classes::Generic::Internal

namespace qz::Data::Functor::Classes {
template <class F>
struct Eq1Instance<Generic::Internal::FunctorClassesDefaultF<F>> {
    template <class E, class X, class Y>
    static bool liftEq(E& eq, const Generic::Internal::FunctorClassesDefault<X>& x, const Generic::Internal::FunctorClassesDefault<Y>& y) {
        return Generic::Internal::liftEqDefault<F>(eq, x.getFunctorClassesDefault, y.getFunctorClassesDefault);
    }
};
template <class F>
struct Ord1Instance<Generic::Internal::FunctorClassesDefaultF<F>> {
    template <class C, class X, class Y>
    static Ordering liftCompare(C& cmp, const Generic::Internal::FunctorClassesDefault<X>& x, const Generic::Internal::FunctorClassesDefault<Y>& y) {
        return Generic::Internal::liftCompareDefault<F>(cmp, x.getFunctorClassesDefault, y.getFunctorClassesDefault);
    }
};
template <class F>
struct Show1Instance<Generic::Internal::FunctorClassesDefaultF<F>> {
    template <class SP, class SL, class X>
    static void liftShowsPrec(SP& sp, SL& sl, Int d, const Generic::Internal::FunctorClassesDefault<X>& x, String& out) {
        Generic::Internal::liftShowsPrecDefault<F>(sp, sl, d, x.getFunctorClassesDefault, out);
    }
};
template <class F>
struct Read1Instance<Generic::Internal::FunctorClassesDefaultF<F>> {
    template <class RP, class RL>
    static auto liftReadsPrec(RP& rp, RL& rl, Int d, std::u32string_view s) {
        using X = typename decltype(Generic::Internal::liftReadsPrecDefault<F>(rp, rl, d, s))::value_type::first_type;
        using W = Generic::Internal::FunctorClassesDefault<X>;
        ReadS<W> out;
        for (auto& [x, rest] : Generic::Internal::liftReadsPrecDefault<F>(rp, rl, d, s)) out.emplace_back(W{std::move(x)}, rest);
        return out;
    }
};
} // namespace qz::Data::Functor::Classes

namespace qz {
template <class T>
    requires requires { GenericInstance<T>::to; }
struct ReadInstance<Data::Functor::Classes::Generic::Internal::FunctorClassesDefault<T>> {
    using W = Data::Functor::Classes::Generic::Internal::FunctorClassesDefault<T>;
    static ReadS<W> readsPrec(Int d, std::u32string_view s) {
        ReadS<W> out;
        for (auto& [x, rest] : Data::Functor::Classes::Generic::Internal::readsPrecDefault<T>(d, s)) out.emplace_back(W{std::move(x)}, rest);
        return out;
    }
};
template <class T>
struct ShowInstance<Data::Functor::Classes::Generic::Internal::FunctorClassesDefault<T>> {
    static void showsPrec(Int d, const Data::Functor::Classes::Generic::Internal::FunctorClassesDefault<T>& x, String& out) {
        Data::Functor::Classes::Generic::Internal::showsPrecDefault(d, x.getFunctorClassesDefault, out);
    }
};
} // namespace qz
