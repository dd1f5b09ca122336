#pragma once
// Run-time representations of types (the runtime's `Typeable` facility).
//
// A type constructor (`TyCon`) is named by its package, module and name, carries the number of
// kind variables it is instantiated with and its kind (a `KindRep`), and a fingerprint computed
// from its three names. A type is represented (`SomeTypeRep`) as a type constructor applied to
// its kind arguments, an application of one representation to another, or a function type with
// its multiplicity. `TypeRep<A>` is the same representation, statically known to stand for the
// C++ type A.
//
// `Typeable<T>` is an instance table: `TypeableInstance<T>::typeRep()` builds T's
// representation, and the free `typeRep<T>()` computes it once and shares it. Instances exist for
// the machine types, `Char`, `Bool`, `Unit`, `Ordering`, lists (`std::vector<A>`, and
// `std::u32string` as the list of characters), `std::optional<A>` (`Maybe`), `Either`, pairs and
// tuples of two and three, and functions (`std::function<R(A, ...)>` or the bare function type
// `R(A, ...)`, curried). `Int64` is `Int` and `Word64` is `Word` on this platform, so they share
// those representations. Other libraries declare their own with QZ_TYPEABLE (a type without
// parameters) or with a specialisation built from `mkTyCon`, `mkTrCon` and `mkTrApp`:
//
//     inline const TyCon& hashMapTyCon() {
//         static const TyCon c = mkTyCon(U"kolvar", U"Data.HashMap.Internal", U"HashMap", 0,
//                                        typeArrowsKindRep(2));
//         return c;
//     }
//     template <Typeable K, Typeable V>
//     struct TypeableInstance<HashMap<K, V>> {
//         static SomeTypeRep typeRep() { return applyTyCon<K, V>(hashMapTyCon()); }
//     };
//
// The runtime registers its own constructors under package "orvik-prim" (modules "Orvik.Types",
// "Orvik.Prim" for TYPE and FUN, "Orvik.Tuple" for () and tuples) and package "base" ("Orvik.Int",
// "Orvik.Word", "Orvik.Maybe", "Data.Either"); serialised representations carry these names.
//
// Rendering (`showTypeable`, `show`) follows the runtime: `Int`, `[Char]`, `Maybe Int`,
// `Either Int Bool`, `(Int,Bool)`, `Int -> Bool`, `Maybe (Int -> Bool)`. The kind of ordinary
// types, `TYPE ('BoxedRep 'Lifted)`, is rendered as `Type` everywhere (never `*`), so the kind of
// `Maybe` shows as `Type -> Type`; other runtime representations show in full (`TYPE 'IntRep`).
#include "Data/Functor/Identity.hpp"
#include "qz/Fingerprint.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace qz {
template <class T>
class TVar;
struct ListF;
struct MaybeF;
} // namespace qz

namespace qz::Data::Typeable {

using String = std::u32string;

// ---- runtime representations of values --------------------------------------------------------

enum class Levity : Word8 { Lifted, Unlifted };

// Vector lane counts and element types, in the runtime's declaration order (the position is what
// serialisation stores).
enum class VecCount : Word8 { Vec2, Vec4, Vec8, Vec16, Vec32, Vec64 };
enum class VecElem : Word8 {
    Int8ElemRep, Int16ElemRep, Int32ElemRep, Int64ElemRep, Word8ElemRep,
    Word16ElemRep, Word32ElemRep, Word64ElemRep, FloatElemRep, DoubleElemRep
};
inline constexpr Int vecCountSize = 6;
inline constexpr Int vecElemSize = 10;
// toEnum: the constructor at a position; a position outside the type raises the runtime's
// enumeration range error ("toEnum{VecCount}: tag (6) is outside of enumeration's range (0,5)").
VecCount toEnumVecCount(Int position);
VecElem toEnumVecElem(Int position);

enum class TypeLitSort : Word8 { TypeLitSymbol, TypeLitNat, TypeLitChar };

// How a value is represented. Constructors in the runtime's declaration order.
class RuntimeRep {
public:
    enum class Con : Word8 {
        VecRep, TupleRep, SumRep, BoxedRep, IntRep, Int8Rep, Int16Rep, Int32Rep, Int64Rep,
        WordRep, Word8Rep, Word16Rep, Word32Rep, Word64Rep, AddrRep, FloatRep, DoubleRep
    };

    RuntimeRep() = default;
    RuntimeRep(const RuntimeRep&) = default;
    RuntimeRep(RuntimeRep&&) noexcept = default;
    RuntimeRep& operator=(const RuntimeRep&) = default;
    RuntimeRep& operator=(RuntimeRep&&) noexcept = default;
    // Releases nested components in a loop: a representation nested as deep as its input
    // (tuples of tuples ...) is dropped in bounded stack.
    ~RuntimeRep();

    static RuntimeRep VecRep(VecCount c, VecElem e);
    static RuntimeRep TupleRep(std::vector<RuntimeRep> reps);
    static RuntimeRep SumRep(std::vector<RuntimeRep> reps);
    static RuntimeRep BoxedRep(Levity l);
    // A constructor without fields (IntRep .. DoubleRep); any other raises an error.
    static RuntimeRep nullary(Con c);
    static RuntimeRep IntRep() { return nullary(Con::IntRep); }
    static RuntimeRep WordRep() { return nullary(Con::WordRep); }
    static RuntimeRep AddrRep() { return nullary(Con::AddrRep); }
    static RuntimeRep FloatRep() { return nullary(Con::FloatRep); }
    static RuntimeRep DoubleRep() { return nullary(Con::DoubleRep); }
    // 'BoxedRep 'Lifted, the representation of ordinary values.
    static RuntimeRep LiftedRep() { return BoxedRep(Levity::Lifted); }

    Con con() const noexcept { return con_; }
    // VecRep. A representation decoded from a position outside the enumeration keeps it, and
    // raises the enumeration range error here, where its field is asked for.
    VecCount vecCount() const { return toEnumVecCount(static_cast<Int>(vc_)); }
    VecElem vecElem() const { return toEnumVecElem(static_cast<Int>(ve_)); }
    Levity levity() const noexcept { return lev_; }     // BoxedRep
    // TupleRep, SumRep: the components (empty for the other constructors).
    const std::vector<RuntimeRep>& reps() const noexcept;

    friend bool operator==(const RuntimeRep& a, const RuntimeRep& b);

private:
    Con con_ = Con::BoxedRep;
    VecCount vc_ = VecCount::Vec2;
    VecElem ve_ = VecElem::Int8ElemRep;
    Levity lev_ = Levity::Lifted;
    std::shared_ptr<const std::vector<RuntimeRep>> reps_;
};

// ---- kinds and type constructors ------------------------------------------------------------

class TyCon;
class KindRep;
struct KindRepNode;
struct KindRepTyConApp;
struct KindRepVar;
struct KindRepApp;
struct KindRepFun;
struct KindRepTYPE;
struct KindRepTypeLitS;
struct KindRepTypeLitD;

// The kind of a type constructor, with its kind variables numbered from 0.
class KindRep {
public:
    KindRep(); // KindRepTYPE ('BoxedRep 'Lifted): the kind of ordinary types
    KindRep(KindRepTyConApp x);   // NOLINT: each constructor converts
    KindRep(KindRepVar x);        // NOLINT
    KindRep(KindRepApp x);        // NOLINT
    KindRep(KindRepFun x);        // NOLINT
    KindRep(KindRepTYPE x);       // NOLINT
    KindRep(KindRepTypeLitS x);   // NOLINT
    KindRep(KindRepTypeLitD x);   // NOLINT

    const KindRepNode& node() const noexcept { return *n_; }
    friend bool operator==(const KindRep& a, const KindRep& b);

private:
    std::shared_ptr<const KindRepNode> n_;
};

// A type constructor. Copies share one immutable payload.
class TyCon {
public:
    TyCon(); // the constructor of `()`
    const String& package() const noexcept;
    const String& module() const noexcept;
    const String& name() const noexcept;
    Int kindArgs() const noexcept;
    const KindRep& kind() const noexcept;
    const Fingerprint& fingerprint() const noexcept;
    // Same package, module and name (which is what the fingerprint covers).
    friend bool operator==(const TyCon& a, const TyCon& b);

    struct Data;
    explicit TyCon(std::shared_ptr<const Data> d) : d_(std::move(d)) {}

private:
    std::shared_ptr<const Data> d_;
};

// The constructors of KindRep.
struct KindRepTyConApp {
    TyCon tyCon;
    std::vector<KindRep> args; // applied to the constructor, in order
};
struct KindRepVar {
    Int var;
};
struct KindRepApp {
    KindRep fun;
    KindRep arg;
};
struct KindRepFun {
    KindRep arg;
    KindRep res;
};
struct KindRepTYPE {
    RuntimeRep rep;
};
// The static literal form: the text as NUL-terminated UTF-8 bytes with static storage.
struct KindRepTypeLitS {
    TypeLitSort sort;
    const char* text;
};
struct KindRepTypeLitD {
    TypeLitSort sort;
    String text;
};

struct KindRepNode {
    std::variant<KindRepTyConApp, KindRepVar, KindRepApp, KindRepFun, KindRepTYPE, KindRepTypeLitS,
                 KindRepTypeLitD>
        v;
};

// The text of a static literal, decoded from UTF-8.
String typeLitText(const KindRepTypeLitS& s);

// Type -> Type -> ... -> Type with `arity` arrows: the kind of a constructor of that many
// ordinary type parameters.
KindRep typeArrowsKindRep(Int arity);

// The module a type constructor is defined in: its package and its name.
struct Module {
    String package;
    String name;
    friend bool operator==(const Module&, const Module&) = default;
};
inline const String& modulePackage(const Module& m) { return m.package; }
inline const String& moduleName(const Module& m) { return m.name; }

TyCon mkTyCon(String package, String module, String name, Int kindArgs, KindRep kind);
inline const String& tyConPackage(const TyCon& c) { return c.package(); }
inline const String& tyConModule(const TyCon& c) { return c.module(); }
inline const String& tyConName(const TyCon& c) { return c.name(); }
inline Module tyConModuleOf(const TyCon& c) { return Module{c.package(), c.module()}; }
inline Int tyConKindArgs(const TyCon& c) { return c.kindArgs(); }
inline const KindRep& tyConKindRep(const TyCon& c) { return c.kind(); }
inline const Fingerprint& tyConFingerprint(const TyCon& c) { return c.fingerprint(); }

// The runtime's own constructors.
const TyCon& tyConTYPE();             // TYPE :: RuntimeRep -> Type
const TyCon& tyConBoxedRepPromoted(); // 'BoxedRep :: Levity -> RuntimeRep
const TyCon& tyConLiftedPromoted();   // 'Lifted :: Levity
const TyCon& tyConFUN();              // FUN, with kind variables (multiplicity, argument rep, result rep)
const TyCon& tyConManyPromoted();     // 'Many :: Multiplicity
const TyCon& tyConOnePromoted();      // 'One :: Multiplicity

// ---- type representations -------------------------------------------------------------------

struct TypeRepNode;

// The representation of a type of any kind.
class SomeTypeRep {
public:
    SomeTypeRep(); // the representation of TYPE ('BoxedRep 'Lifted)
    explicit SomeTypeRep(std::shared_ptr<const TypeRepNode> n) : n_(std::move(n)) {}
    const TypeRepNode& node() const noexcept { return *n_; }
    const Fingerprint& fingerprint() const noexcept;
    // sameTypeRep: the same type.
    friend bool operator==(const SomeTypeRep& a, const SomeTypeRep& b);

private:
    std::shared_ptr<const TypeRepNode> n_;
};

// The representation of the C++ type A.
template <class A>
class TypeRep {
public:
    // The caller vouches that r represents A.
    explicit TypeRep(SomeTypeRep r) : rep_(std::move(r)) {}
    const SomeTypeRep& some() const noexcept { return rep_; }
    operator const SomeTypeRep&() const noexcept { return rep_; } // NOLINT: forgets the index
    const Fingerprint& fingerprint() const noexcept { return rep_.fingerprint(); }
    friend bool operator==(const TypeRep& a, const TypeRep& b) { return a.rep_ == b.rep_; }

private:
    SomeTypeRep rep_;
};

template <class A>
SomeTypeRep someTypeRep(const TypeRep<A>& r) {
    return r.some();
}

struct TrTyCon {
    TyCon tyCon;
    std::vector<SomeTypeRep> kindVars;
};
struct TrApp {
    SomeTypeRep fun;
    SomeTypeRep arg;
};
struct TrFun {
    SomeTypeRep mult; // 'Many for the ordinary arrow
    SomeTypeRep arg;
    SomeTypeRep res;
};
struct TypeRepNode {
    Fingerprint fingerprint;
    std::variant<TrTyCon, TrApp, TrFun> v;
};

bool sameTypeRep(const SomeTypeRep& a, const SomeTypeRep& b);
inline const Fingerprint& typeRepFingerprint(const SomeTypeRep& r) { return r.fingerprint(); }

// A type constructor with the given kind arguments.
SomeTypeRep mkTrCon(const TyCon& c, std::vector<SomeTypeRep> kindVars);
// f applied to x; the kinds are not checked.
SomeTypeRep mkTrApp(const SomeTypeRep& f, const SomeTypeRep& x);
// f applied to x, where the caller has checked that x has f's argument kind. An application of
// the function constructor FUN m to an argument and a result becomes the function type itself.
SomeTypeRep mkTrAppChecked(const SomeTypeRep& f, const SomeTypeRep& x);
// The function type arg -> res with multiplicity mult.
SomeTypeRep mkTrFun(const SomeTypeRep& mult, const SomeTypeRep& arg, const SomeTypeRep& res);

// TYPE ('BoxedRep 'Lifted), the kind of ordinary types; computed once and shared.
const SomeTypeRep& typeRepOfType();
// 'Many, the multiplicity of the ordinary arrow.
const SomeTypeRep& trMany();

// splitApp: an application (a function part and an argument part), or a type constructor with
// its kind arguments. A function type a -> b splits into (FUN 'Many ra rb) a applied to b.
using AppOrCon = std::variant<TrApp, TrTyCon>;
AppOrCon splitApp(const SomeTypeRep& r);
// The constructor at the head and all the arguments applied to it, in order.
std::pair<TyCon, std::vector<SomeTypeRep>> splitApps(const SomeTypeRep& r);
TyCon typeRepTyCon(const SomeTypeRep& r);

// The kind of a representation: the constructor's kind instantiated with its kind arguments,
// the result kind of an application's function part, TYPE ('BoxedRep 'Lifted) for every function
// type. Raises an error for an application whose function part has no function kind, or a kind
// variable that the constructor was not given.
SomeTypeRep typeRepKind(const SomeTypeRep& r);
// The same, or nullopt where typeRepKind raises its error.
std::optional<SomeTypeRep> typeRepKindMaybe(const SomeTypeRep& r);
// When r is a function type: its multiplicity, argument and result.
std::optional<TrFun> asFunction(const SomeTypeRep& r);

// The representation of a runtime representation as a type ('IntRep, 'BoxedRep 'Lifted, ...).
SomeTypeRep runtimeRepTypeRep(const RuntimeRep& r);
// A kind with its variables replaced by the given representations.
// Raises an error for a variable outside vars; the Maybe form gives nullopt instead.
SomeTypeRep instantiateKindRep(const std::vector<SomeTypeRep>& vars, const KindRep& k);
std::optional<SomeTypeRep> instantiateKindRepMaybe(const std::vector<SomeTypeRep>& vars, const KindRep& k);

// showsPrec for representations: appends the rendering to out.
void showTypeable(Int d, const SomeTypeRep& r, String& out);
String showTypeRep(const SomeTypeRep& r);
// A constructor by its name, parenthesised when the name is an operator.
void showTyCon(const TyCon& c, String& out);

// ---- the Typeable class ------------------------------------------------------------------------

template <class T>
struct TypeableInstance;

template <class T>
concept Typeable = requires {
    { TypeableInstance<T>::typeRep() } -> std::convertible_to<SomeTypeRep>;
};

// T's representation, computed once and shared.
template <Typeable T>
const TypeRep<T>& typeRep() {
    static const TypeRep<T> r{SomeTypeRep(TypeableInstance<T>::typeRep())};
    return r;
}
template <Typeable T>
const SomeTypeRep& someTypeRep() {
    return typeRep<T>().some();
}
template <Typeable T>
const TypeRep<T>& typeOf(const T&) {
    return typeRep<T>();
}

// c applied to the representations of Args, in order.
template <Typeable... Args>
SomeTypeRep applyTyCon(const TyCon& c) {
    SomeTypeRep r = mkTrCon(c, {});
    ((r = mkTrApp(r, someTypeRep<Args>())), ...);
    return r;
}

// The runtime's constructors of the types that have instances here.
namespace TyCons {
const TyCon& Int();
const TyCon& Word();
const TyCon& Int8();
const TyCon& Int16();
const TyCon& Int32();
const TyCon& Word8();
const TyCon& Word16();
const TyCon& Word32();
const TyCon& Char();
const TyCon& Bool();
const TyCon& Double();
const TyCon& Float();
const TyCon& Unit();
const TyCon& Ordering();
const TyCon& List();
const TyCon& Maybe();
const TyCon& Either();
const TyCon& Tuple2();
const TyCon& Tuple3();
const TyCon& Identity(); // Data.Functor.Identity's Identity :: Type -> Type
// Runtime types that libraries name in the kinds of their own constructors.
const TyCon& Constraint();           // the kind of class constraints
const TyCon& RealWorld();            // the state token of input/output
const TyCon& StatePrim();            // State# :: Type -> TYPE (TupleRep '[]), the token's type
const TyCon& ByteArrayPrim();        // ByteArray# :: TYPE ('BoxedRep 'Unlifted)
const TyCon& WordPrim();             // Word# :: TYPE 'WordRep
const TyCon& Natural();              // orvik-bignum's Natural, also the kind of type-level numbers
const TyCon& MutableByteArrayPrim(); // MutableByteArray# :: Type -> TYPE ('BoxedRep 'Unlifted)
const TyCon& ForeignPtr();           // ForeignPtr :: Type -> Type
const TyCon& TVar();                 // the runtime's transactional variable, Type -> Type
const TyCon& MVar();                 // the runtime's blocking variable, Type -> Type
const TyCon& Handle();               // the runtime's input/output handle
const TyCon& ExitCode();             // a program's exit code
const TyCon& CPid();                 // the POSIX process, group and user ids
const TyCon& CGid();
const TyCon& CUid();
} // namespace TyCons

#define QZ_TYPEABLE_TYCON_(T, CON)                                                                 \
    template <>                                                                                    \
    struct TypeableInstance<T> {                                                                   \
        static SomeTypeRep typeRep() { return mkTrCon(CON, {}); }                                  \
    };
QZ_TYPEABLE_TYCON_(qz::Int, TyCons::Int())
QZ_TYPEABLE_TYCON_(qz::Word, TyCons::Word())
QZ_TYPEABLE_TYCON_(qz::Int8, TyCons::Int8())
QZ_TYPEABLE_TYCON_(qz::Int16, TyCons::Int16())
QZ_TYPEABLE_TYCON_(qz::Int32, TyCons::Int32())
QZ_TYPEABLE_TYCON_(qz::Word8, TyCons::Word8())
QZ_TYPEABLE_TYCON_(qz::Word16, TyCons::Word16())
QZ_TYPEABLE_TYCON_(qz::Word32, TyCons::Word32())
QZ_TYPEABLE_TYCON_(qz::Char, TyCons::Char())
QZ_TYPEABLE_TYCON_(qz::Bool, TyCons::Bool())
QZ_TYPEABLE_TYCON_(qz::Double, TyCons::Double())
QZ_TYPEABLE_TYCON_(qz::Float, TyCons::Float())
QZ_TYPEABLE_TYCON_(qz::Unit, TyCons::Unit())
QZ_TYPEABLE_TYCON_(qz::Ordering, TyCons::Ordering())
// Constructor tags stand for the bare constructor.
QZ_TYPEABLE_TYCON_(qz::ListF, TyCons::List())
QZ_TYPEABLE_TYCON_(qz::MaybeF, TyCons::Maybe())
#undef QZ_TYPEABLE_TYCON_

// Declares T (a type without parameters, of kind Type) as the constructor named
// package:module.name. Use at namespace scope outside any namespace, with string literals:
//     QZ_TYPEABLE(qz::Data::Text::Text, "text", "Data.Text.Internal", "Text")
#define QZ_TYPEABLE(T, PACKAGE, MODULE, NAME)                                                      \
    template <>                                                                                    \
    struct qz::Data::Typeable::TypeableInstance<T> {                                               \
        static ::qz::Data::Typeable::SomeTypeRep typeRep() {                                       \
            return ::qz::Data::Typeable::mkTrCon(                                                  \
                ::qz::Data::Typeable::mkTyCon(U"" PACKAGE, U"" MODULE, U"" NAME, 0,                \
                                              ::qz::Data::Typeable::KindRep()),                    \
                {});                                                                               \
        }                                                                                          \
    };

template <>
struct TypeableInstance<std::u32string> {
    static SomeTypeRep typeRep() { return applyTyCon<qz::Char>(TyCons::List()); }
};
template <Typeable A>
struct TypeableInstance<std::vector<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(TyCons::List()); }
};
template <Typeable A>
struct TypeableInstance<qz::TVar<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(TyCons::TVar()); }
};
template <Typeable A>
struct TypeableInstance<Data::Functor::Identity::Identity<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(TyCons::Identity()); }
};
template <>
struct TypeableInstance<Data::Functor::Identity::IdentityF> {
    static SomeTypeRep typeRep() { return mkTrCon(TyCons::Identity(), {}); }
};
template <Typeable A>
struct TypeableInstance<std::optional<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(TyCons::Maybe()); }
};
template <Typeable A, Typeable B>
struct TypeableInstance<qz::Either<A, B>> {
    static SomeTypeRep typeRep() { return applyTyCon<A, B>(TyCons::Either()); }
};
template <Typeable A, Typeable B>
struct TypeableInstance<std::pair<A, B>> {
    static SomeTypeRep typeRep() { return applyTyCon<A, B>(TyCons::Tuple2()); }
};
template <Typeable A, Typeable B>
struct TypeableInstance<std::tuple<A, B>> {
    static SomeTypeRep typeRep() { return applyTyCon<A, B>(TyCons::Tuple2()); }
};
template <Typeable A, Typeable B, Typeable C>
struct TypeableInstance<std::tuple<A, B, C>> {
    static SomeTypeRep typeRep() { return applyTyCon<A, B, C>(TyCons::Tuple3()); }
};

namespace detail {
template <class R, class A, class... As>
SomeTypeRep curriedFunction() {
    if constexpr (sizeof...(As) == 0)
        return mkTrFun(trMany(), someTypeRep<A>(), someTypeRep<R>());
    else
        return mkTrFun(trMany(), someTypeRep<A>(), curriedFunction<R, As...>());
}
} // namespace detail

// A function of several arguments is the curried function type A -> B -> R.
template <Typeable R, Typeable A, Typeable... As>
struct TypeableInstance<R(A, As...)> {
    static SomeTypeRep typeRep() { return detail::curriedFunction<R, A, As...>(); }
};
template <Typeable R, Typeable A, Typeable... As>
struct TypeableInstance<std::function<R(A, As...)>> {
    static SomeTypeRep typeRep() { return detail::curriedFunction<R, A, As...>(); }
};

} // namespace qz::Data::Typeable

namespace qz {
// The class's operations beside the other generic ones (qz::fmap, qz::mempty, ...), so that
// qz::typeRep<T>() names T's representation wherever T's own header is included.
using Data::Typeable::typeOf;
using Data::Typeable::typeRep;

template <>
struct ShowInstance<Data::Typeable::SomeTypeRep> {
    static void showsPrec(Int d, const Data::Typeable::SomeTypeRep& r, std::u32string& out) {
        Data::Typeable::showTypeable(d, r, out);
    }
};
template <class A>
struct ShowInstance<Data::Typeable::TypeRep<A>> {
    static void showsPrec(Int d, const Data::Typeable::TypeRep<A>& r, std::u32string& out) {
        Data::Typeable::showTypeable(d, r.some(), out);
    }
};
template <>
struct ShowInstance<Data::Typeable::TyCon> {
    static void showsPrec(Int, const Data::Typeable::TyCon& c, std::u32string& out) {
        out.append(c.name());
    }
};
} // namespace qz
