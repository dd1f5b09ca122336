#pragma once
// The syntax trees of Lomen expressions that code generated at compile time is made of, the
// names they refer to, and the `Lift` class that turns a value into the expression rebuilding it.
//
// Only what lifting values needs is here so far: the expression constructors ConE, VarE, AppE,
// InfixE (either operand may be absent: a section), LitE, ListE and TupE; integer and character
// literals; names that are plain (NameS) or global (NameG: a name space, a package and a
// module). An expression is a handle to an immutable node; copies share it.
//
// Q is the quotation monad reduced to an identity: an action already holds its result, and
// runQ takes it out. It offers no reification, fresh names or reports yet; `lift` and
// `liftTyped` produce their trees in it.
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Syntax {

using String = std::u32string;
using Integer = Orvik::Num::Integer::Integer;

// ---- names ------------------------------------------------------------------------------------

struct OccName {
    String occString;
    friend bool operator==(const OccName&, const OccName&) = default;
};
struct ModName {
    String modString;
    friend bool operator==(const ModName&, const ModName&) = default;
};
struct PkgName {
    String pkgString;
    friend bool operator==(const PkgName&, const PkgName&) = default;
};

// What a global name names: a value (variable), a data constructor, or a type or class.
enum class NameSpace { VarName, DataName, TcClsName };

// A name as written, not bound to any definition.
struct NameS {
    friend bool operator==(const NameS&, const NameS&) = default;
};
// A name bound to the definition in a module of a package.
struct NameG {
    NameSpace nameSpace;
    PkgName package;
    ModName module;
    friend bool operator==(const NameG&, const NameG&) = default;
};
using NameFlavour = std::variant<NameS, NameG>;

struct Name {
    OccName occ;
    NameFlavour flavour;
    friend bool operator==(const Name&, const Name&) = default;
};

// A plain name.
Name mkNameS(String occ);
// Global names of a value, a data constructor, a type or class: package, module, name.
Name mkNameG_v(String package, String module, String occ);
Name mkNameG_d(String package, String module, String occ);
Name mkNameG_tc(String package, String module, String occ);
// The name without its module.
const String& nameBase(const Name& n);
// The module of a global name.
std::optional<String> nameModule(const Name& n);
std::optional<String> namePackage(const Name& n);

// ---- literals and expressions -------------------------------------------------------------------

struct IntegerL {
    Integer value;
    friend bool operator==(const IntegerL&, const IntegerL&) = default;
};
struct CharL {
    Char value;
    friend bool operator==(const CharL&, const CharL&) = default;
};
using Lit = std::variant<IntegerL, CharL>;

struct ExpNode;
struct ConE;
struct VarE;
struct AppE;
struct InfixE;
struct LitE;
struct ListE;
struct TupE;

template <class C>
inline constexpr bool isExpConstructor = std::is_same_v<C, ConE> || std::is_same_v<C, VarE> ||
                                         std::is_same_v<C, AppE> || std::is_same_v<C, InfixE> ||
                                         std::is_same_v<C, LitE> || std::is_same_v<C, ListE> ||
                                         std::is_same_v<C, TupE>;

class Exp {
public:
    // Each constructor converts to an expression.
    template <class C>
        requires isExpConstructor<std::remove_cvref_t<C>>
    Exp(C&& c); // NOLINT(google-explicit-constructor)

    const ExpNode& node() const noexcept { return *n_; }
    friend bool operator==(const Exp& a, const Exp& b);


private:
    std::shared_ptr<const ExpNode> n_;
};

// A data constructor, by name.
struct ConE {
    Name name;
};
// A variable, by name.
struct VarE {
    Name name;
};
// fun applied to arg.
struct AppE {
    Exp fun;
    Exp arg;
};
// left `op` right; an absent operand makes a section.
struct InfixE {
    std::optional<Exp> left;
    Exp op;
    std::optional<Exp> right;
};
struct LitE {
    Lit lit;
};
struct ListE {
    std::vector<Exp> items;
};
// A tuple; an absent component makes a tuple section.
struct TupE {
    std::vector<std::optional<Exp>> items;
};

struct ExpNode {
    std::variant<ConE, VarE, AppE, InfixE, LitE, ListE, TupE> v;
};

template <class C>
    requires isExpConstructor<std::remove_cvref_t<C>>
Exp::Exp(C&& c) : n_(std::make_shared<const ExpNode>(ExpNode{std::forward<C>(c)})) {}

bool operator==(const ConE& a, const ConE& b);
bool operator==(const VarE& a, const VarE& b);
bool operator==(const AppE& a, const AppE& b);
bool operator==(const InfixE& a, const InfixE& b);
bool operator==(const LitE& a, const LitE& b);
bool operator==(const ListE& a, const ListE& b);
bool operator==(const TupE& a, const TupE& b);

// An expression known to have the type T.
template <class T>
struct TExp {
    Exp unType;
};

// ---- the quotation monad ------------------------------------------------------------------------

template <class A>
struct Q {
    A value;
};
template <class A>
A runQ(Q<A> q) {
    return std::move(q.value);
}
// fail msg: the quotation fails with the message, reported as a user error.
template <class A>
[[noreturn]] Q<A> fail(const std::string& message) {
    throw userError(message);
}
// The monad tag of Q.
struct QM {
    template <class A>
    using apply = Q<A>;
    template <class A>
    static Q<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x)};
    }
    template <class A, class K>
    static auto bind(Q<A> m, K&& k) {
        return k(std::move(m.value));
    }
    template <class F, class A>
    static auto fmap(F&& f, Q<A> m) -> Q<std::decay_t<decltype(f(std::move(m.value)))>> {
        return {f(std::move(m.value))};
    }
};

// ---- the Lift class -----------------------------------------------------------------------------

template <class T>
struct LiftInstance;

template <class T>
concept Lift = requires(const T& x) {
    { LiftInstance<T>::lift(x) } -> std::same_as<Q<Exp>>;
    { LiftInstance<T>::liftTyped(x) } -> std::same_as<Q<TExp<T>>>;
};

template <Lift T>
Q<Exp> lift(const T& x) {
    return LiftInstance<T>::lift(x);
}
template <Lift T>
Q<TExp<T>> liftTyped(const T& x) {
    return LiftInstance<T>::liftTyped(x);
}

// liftTyped as the same tree, typed.
template <class T>
struct LiftDefaults {
    static Q<TExp<T>> liftTyped(const T& x) { return {TExp<T>{runQ(LiftInstance<T>::lift(x))}}; }
};

// An integer literal; a word is written as its unsigned value.
Exp integerLitE(const Integer& i);
Exp wordLitE(Word w);

template <>
struct LiftInstance<Int> : LiftDefaults<Int> {
    static Q<Exp> lift(Int x) { return {integerLitE(Integer(x))}; }
};
template <>
struct LiftInstance<Word> : LiftDefaults<Word> {
    static Q<Exp> lift(Word x) { return {wordLitE(x)}; }
};
// The unit value: the unit constructor "()" of the runtime's tuple module.
const Name& unitConName();
template <>
struct LiftInstance<Unit> : LiftDefaults<Unit> {
    static Q<Exp> lift(Unit) { return {Exp(ConE{unitConName()})}; }
};
template <>
struct LiftInstance<Char> : LiftDefaults<Char> {
    static Q<Exp> lift(Char x) { return {Exp(LitE{CharL{x}})}; }
};
// A list lifts to the list expression of its lifted elements, in order.
template <Lift A>
struct LiftInstance<std::vector<A>> : LiftDefaults<std::vector<A>> {
    static Q<Exp> lift(const std::vector<A>& xs) {
        std::vector<Exp> items;
        items.reserve(xs.size());
        for (const A& x : xs) items.push_back(runQ(Syntax::lift(x)));
        return {Exp(ListE{std::move(items)})};
    }
};
template <Lift A, Lift B>
struct LiftInstance<std::pair<A, B>> : LiftDefaults<std::pair<A, B>> {
    static Q<Exp> lift(const std::pair<A, B>& p) {
        std::optional<Exp> a = runQ(Syntax::lift(p.first));
        std::optional<Exp> b = runQ(Syntax::lift(p.second));
        return {Exp(TupE{{std::move(a), std::move(b)}})};
    }
};

} // namespace qz::Language::Lomen::Zyntax::Syntax

namespace qz {
// The runtime's derived forms: a global name shows qualified by its module
// ("Data.HashMap.Internal.Leaf"), a plain one as written; expressions and literals as their
// constructors applied to their fields ("AppE (ConE Data.Maybe.Just) (LitE (IntegerL 1))").
template <>
struct ShowInstance<Language::Lomen::Zyntax::Syntax::Name> : ShowDefaults<Language::Lomen::Zyntax::Syntax::Name> {
    static void showsPrec(Int d, const Language::Lomen::Zyntax::Syntax::Name& n, String& out);
};
template <>
struct ShowInstance<Language::Lomen::Zyntax::Syntax::Lit> : ShowDefaults<Language::Lomen::Zyntax::Syntax::Lit> {
    static void showsPrec(Int d, const Language::Lomen::Zyntax::Syntax::Lit& l, String& out);
};
template <>
struct ShowInstance<Language::Lomen::Zyntax::Syntax::Exp> : ShowDefaults<Language::Lomen::Zyntax::Syntax::Exp> {
    static void showsPrec(Int d, const Language::Lomen::Zyntax::Syntax::Exp& e, String& out);
};
} // namespace qz
