/*
 * Checks run-time representations of types: how they are rendered, compared, split and given
 * kinds. Representations come either from a C++ type through someTypeRep or by hand from mkTrCon,
 * mkTrApp and mkTrFun, and the two routes are required to agree. Widget and Table are registered
 * ahead of the tests, since their specialisations must be visible before someTypeRep is used with
 * those types. Building with mkTrApp does not check kinds, so a badly formed representation can
 * exist and fails with qz::ErrorCall when its kind is asked for.
 */
#include "Data/Typeable.hpp"

#include "qz/Exception.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace typeable_test {
struct Widget {};
template <class K, class V>
struct Table {};
} // namespace typeable_test

// The macro is used at global scope with the qualified type name; the last string is the name that
// gets rendered.
QZ_TYPEABLE(typeable_test::Widget, "widgets", "Data.Widget", "Widget")

namespace qz::Data::Typeable {
// The static is built on the first call and shared by later ones, and C++ makes that first
// construction thread-safe. The 2 matches Table's two type parameters, and 0 is the number of kind
// arguments.
inline const TyCon& tableTyCon() {
    static const TyCon c = mkTyCon(U"tables", U"Data.Table.Internal", U"Table", 0, typeArrowsKindRep(2));
    return c;
}
// Table is a template, so the instance is a partial specialisation that also requires both
// parameters to be Typeable. Arguments are applied in the order K, V, which gives Table Int [Char]
// for an Int key and a string value.
template <Typeable K, Typeable V>
struct TypeableInstance<typeable_test::Table<K, V>> {
    static SomeTypeRep typeRep() { return applyTyCon<K, V>(tableTyCon()); }
};
} // namespace qz::Data::Typeable

namespace typeable_test_cpp {

namespace {

namespace T = qz::Data::Typeable;
using qz::Bool;
using qz::Char;
using qz::Int;
using T::SomeTypeRep;

std::string shown(const SomeTypeRep& r) { return qz::toUtf8(T::showTypeRep(r)); }
std::string shownAt(Int d, const SomeTypeRep& r) {
    std::u32string out;
    T::showTypeable(d, r, out);
    return qz::toUtf8(out);
}
// The empty list means no kind arguments, so this is the bare constructor, ready to be applied
// with mkTrApp.
SomeTypeRep con(const T::TyCon& c) { return T::mkTrCon(c, {}); }

TEST(Typeable, RenderingOfInstances) {
    struct Case {
        SomeTypeRep rep;
        const char* text;
    };
    // In a C++ function type the result comes first, so Bool(Int) is Int -> Bool. Arrows associate
    // to the right: a function needs parentheses as an argument but not as a result. Lists and
    // full tuples have their own syntax, while a partly applied tuple falls back to prefix form,
    // (,) Int. A default SomeTypeRep is Type.
    const Case cases[] = {
        {T::someTypeRep<Int>(), "Int"},
        {T::someTypeRep<qz::Int64>(), "Int"},
        {T::someTypeRep<qz::Word>(), "Word"},
        {T::someTypeRep<qz::Word8>(), "Word8"},
        {T::someTypeRep<qz::Int16>(), "Int16"},
        {T::someTypeRep<double>(), "Double"},
        {T::someTypeRep<float>(), "Float"},
        {T::someTypeRep<qz::Unit>(), "()"},
        {T::someTypeRep<qz::Ordering>(), "Ordering"},
        {T::someTypeRep<std::u32string>(), "[Char]"},
        {T::someTypeRep<std::vector<Char>>(), "[Char]"},
        {T::someTypeRep<std::optional<Int>>(), "Maybe Int"},
        {T::someTypeRep<std::optional<std::optional<Int>>>(), "Maybe (Maybe Int)"},
        {T::someTypeRep<qz::Either<Int, Bool>>(), "Either Int Bool"},
        {T::someTypeRep<qz::Either<std::optional<Int>, std::vector<Bool>>>(), "Either (Maybe Int) [Bool]"},
        {T::someTypeRep<std::pair<Int, Bool>>(), "(Int,Bool)"},
        {T::someTypeRep<std::tuple<Int, Bool, Char>>(), "(Int,Bool,Char)"},
        {T::someTypeRep<std::pair<Bool(Int), std::vector<Int>>>(), "(Int -> Bool,[Int])"},
        {T::someTypeRep<std::vector<std::pair<Int, std::optional<Bool>>>>(), "[(Int,Maybe Bool)]"},
        {T::someTypeRep<Bool(Int)>(), "Int -> Bool"},
        {T::someTypeRep<std::function<Char(Int, Bool)>>(), "Int -> Bool -> Char"},
        {T::someTypeRep<Char(std::function<Bool(Int)>)>(), "(Int -> Bool) -> Char"},
        {T::someTypeRep<std::optional<std::function<Bool(Int)>>>(), "Maybe (Int -> Bool)"},
        {T::someTypeRep<std::vector<std::optional<std::function<Bool(Int)>>>>(), "[Maybe (Int -> Bool)]"},
        {T::someTypeRep<typeable_test::Widget>(), "Widget"},
        {T::someTypeRep<typeable_test::Table<Int, std::u32string>>(), "Table Int [Char]"},
        {T::someTypeRep<qz::ListF>(), "[]"},
        {T::someTypeRep<qz::MaybeF>(), "Maybe"},
        {T::someTypeRep<qz::Data::Functor::Identity::Identity<Int>>(), "Identity Int"},
        {T::someTypeRep<qz::Data::Functor::Identity::IdentityF>(), "Identity"},
        {T::typeRepOfType(), "Type"},
        {SomeTypeRep(), "Type"},
        {T::mkTrApp(con(T::TyCons::Either()), T::someTypeRep<Int>()), "Either Int"},
        {T::mkTrApp(con(T::TyCons::Tuple2()), T::someTypeRep<Int>()), "(,) Int"},
        {T::mkTrApp(con(T::tyConTYPE()), T::runtimeRepTypeRep(T::RuntimeRep::IntRep())), "TYPE 'IntRep"},
        {T::mkTrFun(con(T::tyConOnePromoted()), T::someTypeRep<Int>(), T::someTypeRep<Bool>()), "Int %1 -> Bool"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(c.rep), c.text);
}

// An application gets parentheses from precedence 10 and an arrow from 9. Lists and plain names
// need none even at 11, since the brackets or the single word already delimit them.
TEST(Typeable, PrecedenceAndShowInstances) {
    SomeTypeRep mi = T::someTypeRep<std::optional<Int>>();
    SomeTypeRep fn = T::someTypeRep<Bool(Int)>();
    EXPECT_EQ(shownAt(9, mi), "Maybe Int");
    EXPECT_EQ(shownAt(10, mi), "(Maybe Int)");
    EXPECT_EQ(shownAt(11, mi), "(Maybe Int)");
    EXPECT_EQ(shownAt(8, fn), "Int -> Bool");
    EXPECT_EQ(shownAt(9, fn), "(Int -> Bool)");
    EXPECT_EQ(shownAt(11, T::someTypeRep<Int>()), "Int");
    EXPECT_EQ(shownAt(11, T::someTypeRep<std::vector<Int>>()), "[Int]");
    EXPECT_EQ(qz::toUtf8(qz::show(T::typeRep<std::vector<Int>>())), "[Int]");
    EXPECT_EQ(qz::toUtf8(qz::show(mi)), "Maybe Int");
    EXPECT_EQ(qz::toUtf8(qz::show(T::TyCons::Maybe())), "Maybe");
    // An operator-named constructor is parenthesised.
    T::TyCon plus = T::mkTyCon(U"p", U"M", U"+++", 0, T::typeArrowsKindRep(2));
    EXPECT_EQ(shown(T::mkTrApp(T::mkTrApp(con(plus), T::someTypeRep<Int>()), T::someTypeRep<Bool>())), "(+++) Int Bool");
}

// The sized integers are constructors of the base package, each named after its own type.
TEST(Typeable, SizedIntegersAndTheDefaultConstructor) {
    struct Case {
        SomeTypeRep rep;
        const T::TyCon& tyCon;
        const char* module;
        const char* name;
    };
    const Case cases[] = {
        {T::someTypeRep<qz::Int8>(), T::TyCons::Int8(), "Orvik.Int", "Int8"},
        {T::someTypeRep<qz::Int16>(), T::TyCons::Int16(), "Orvik.Int", "Int16"},
        {T::someTypeRep<qz::Int32>(), T::TyCons::Int32(), "Orvik.Int", "Int32"},
        {T::someTypeRep<qz::Word8>(), T::TyCons::Word8(), "Orvik.Word", "Word8"},
        {T::someTypeRep<qz::Word16>(), T::TyCons::Word16(), "Orvik.Word", "Word16"},
        {T::someTypeRep<qz::Word32>(), T::TyCons::Word32(), "Orvik.Word", "Word32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(c.rep), c.name);
        EXPECT_TRUE(T::typeRepTyCon(c.rep) == c.tyCon);
        EXPECT_EQ(qz::toUtf8(T::tyConPackage(c.tyCon)), "base");
        EXPECT_EQ(qz::toUtf8(T::tyConModule(c.tyCon)), c.module);
        EXPECT_EQ(qz::toUtf8(T::tyConName(c.tyCon)), c.name);
        // Both loops refer to the same array, so equal addresses mean the same row: a
        // representation must match itself and differ from the other five.
        for (const Case& d : cases)
            EXPECT_EQ(T::sameTypeRep(c.rep, d.rep), &c == &d) << d.name;
    }
    EXPECT_EQ(shown(T::mkTrApp(con(T::TyCons::Maybe()), T::someTypeRep<qz::Word16>())), "Maybe Word16");
    // A constructor made without arguments is the unit type's.
    const T::TyCon unit;
    EXPECT_TRUE(unit == T::TyCons::Unit());
    EXPECT_EQ(qz::toUtf8(T::tyConName(unit)), "()");
    EXPECT_TRUE(con(unit) == T::someTypeRep<qz::Unit>());
}

TEST(Typeable, RepresentationsAreComputedOnceAndShared) {
    const auto& a = T::typeRep<std::optional<Int>>();
    const auto& b = T::typeRep<std::optional<Int>>();
    EXPECT_EQ(&a, &b);
    // The threads may race to compute a type that no other test here names. Each writes its own
    // slot, so no lock is needed, and the joins finish before the slots are read. The pointers are
    // compared but not followed.
    std::vector<const T::TypeRepNode*> seen(4);
    std::vector<std::thread> ts;
    for (std::size_t j = 0; j < seen.size(); ++j)
        ts.emplace_back([&seen, j] { seen[j] = &T::someTypeRep<std::vector<qz::Either<Char, Int>>>().node(); });
    for (auto& t : ts) t.join();
    for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(Typeable, EqualityIsStructural) {
    // The same type reached by hand and through the C++ type must be equal and share a
    // fingerprint.
    SomeTypeRep built = T::mkTrApp(con(T::TyCons::Maybe()), con(T::TyCons::Int()));
    EXPECT_TRUE(T::sameTypeRep(built, T::someTypeRep<std::optional<Int>>()));
    EXPECT_TRUE(built.fingerprint() == T::someTypeRep<std::optional<Int>>().fingerprint());
    // Constructors are identified by their names, wherever they were made.
    T::TyCon intAgain = T::mkTyCon(U"orvik-prim", U"Orvik.Types", U"Int", 0, T::KindRep());
    EXPECT_TRUE(intAgain == T::TyCons::Int());
    EXPECT_TRUE(con(intAgain) == T::someTypeRep<Int>());
    EXPECT_TRUE(T::typeRep<Int>() == T::typeRep<qz::Int64>());

    // Several entries differ from another in one respect: argument order in Either and in the
    // arrows, the multiplicity of Int -> Bool, or just the package or module of a constructor
    // named Int.
    const SomeTypeRep distinct[] = {
        T::someTypeRep<Int>(),
        T::someTypeRep<qz::Word>(),
        T::someTypeRep<std::optional<Int>>(),
        T::someTypeRep<std::vector<Int>>(),
        T::someTypeRep<qz::Either<Int, Bool>>(),
        T::someTypeRep<qz::Either<Bool, Int>>(),
        T::someTypeRep<Bool(Int)>(),
        T::someTypeRep<Int(Bool)>(),
        T::someTypeRep<std::pair<Int, Bool>>(),
        T::someTypeRep<std::tuple<Int, Bool, Bool>>(),
        T::someTypeRep<qz::MaybeF>(),
        T::typeRepOfType(),
        T::mkTrFun(con(T::tyConOnePromoted()), T::someTypeRep<Int>(), T::someTypeRep<Bool>()),
        con(T::mkTyCon(U"other", U"Orvik.Types", U"Int", 0, T::KindRep())),
        con(T::mkTyCon(U"orvik-prim", U"Other", U"Int", 0, T::KindRep())),
    };
    // Every ordered pair is checked, the diagonal included, so equality that is too loose, too
    // strict or dependent on the order of its operands shows up, and the fingerprints are held to
    // the same answers.
    for (std::size_t i = 0; i < std::size(distinct); ++i)
        for (std::size_t j = 0; j < std::size(distinct); ++j) {
            EXPECT_EQ(T::sameTypeRep(distinct[i], distinct[j]), i == j) << i << " " << j;
            EXPECT_EQ(distinct[i].fingerprint() == distinct[j].fingerprint(), i == j) << i << " " << j;
        }
}

TEST(Typeable, TyConParts) {
    T::KindRep k = T::typeArrowsKindRep(2);
    T::TyCon c = T::mkTyCon(U"pkg", U"Mod.Sub", U"Name", 3, k);
    EXPECT_EQ(T::tyConPackage(c), U"pkg");
    EXPECT_EQ(T::tyConModule(c), U"Mod.Sub");
    EXPECT_EQ(T::tyConName(c), U"Name");
    EXPECT_EQ(T::tyConKindArgs(c), 3);
    EXPECT_TRUE(T::tyConKindRep(c) == k);
    // The fingerprint covers the names only, and no two splittings of one text collide.
    EXPECT_TRUE(T::mkTyCon(U"pkg", U"Mod.Sub", U"Name", 0, T::KindRep()).fingerprint() == c.fingerprint());
    // Package and module joined together read pkgMod.Sub in both constructors, so hashing the
    // joined text alone would make them collide.
    EXPECT_FALSE(T::mkTyCon(U"pk", U"gMod.Sub", U"Name", 3, k).fingerprint() == c.fingerprint());
    EXPECT_FALSE(T::mkTyCon(U"pkg", U"Mod.Sub", U"Nam", 3, k).fingerprint() == c.fingerprint());
    EXPECT_FALSE(T::mkTyCon(U"pkg", U"Mod.Sub", U"Nam", 3, k) == c);
    EXPECT_EQ(T::tyConPackage(T::TyCons::Identity()), U"base");
    EXPECT_EQ(T::tyConModule(T::TyCons::Identity()), U"Data.Functor.Identity");
    EXPECT_EQ(T::tyConName(T::TyCons::Identity()), U"Identity");
}

TEST(Typeable, SplittingApplications) {
    SomeTypeRep e = T::someTypeRep<qz::Either<Int, Bool>>();
    // splitApp removes just the last argument: Either Int Bool becomes Either Int applied to Bool.
    // The ASSERT lines stop the test before std::get would throw on the wrong alternative.
    auto s = T::splitApp(e);
    ASSERT_TRUE(std::holds_alternative<T::TrApp>(s));
    EXPECT_EQ(shown(std::get<T::TrApp>(s).fun), "Either Int");
    EXPECT_EQ(shown(std::get<T::TrApp>(s).arg), "Bool");
    auto c = T::splitApp(T::someTypeRep<Int>());
    ASSERT_TRUE(std::holds_alternative<T::TrTyCon>(c));
    EXPECT_TRUE(std::get<T::TrTyCon>(c).tyCon == T::TyCons::Int());
    EXPECT_TRUE(std::get<T::TrTyCon>(c).kindVars.empty());

    // splitApps goes all the way down to the constructor and lists the arguments from left to
    // right.
    auto [tc, args] = T::splitApps(e);
    EXPECT_TRUE(tc == T::TyCons::Either());
    ASSERT_EQ(args.size(), 2u);
    EXPECT_TRUE(args[0] == T::someTypeRep<Int>());
    EXPECT_TRUE(args[1] == T::someTypeRep<Bool>());
    EXPECT_TRUE(T::typeRepTyCon(T::someTypeRep<std::optional<Bool>>()) == T::TyCons::Maybe());

    // The value type left open: the representation that a constructor tag of one argument names.
    SomeTypeRep tableInt = T::mkTrApp(con(T::tableTyCon()), T::someTypeRep<Int>());
    auto t = T::splitApp(T::someTypeRep<typeable_test::Table<Int, Bool>>());
    // The function part keeps the key and drops the value, so Table Int Bool leaves Table Int;
    // another key must give another result.
    EXPECT_TRUE(std::get<T::TrApp>(t).fun == tableInt);
    EXPECT_FALSE(std::get<T::TrApp>(t).fun == T::mkTrApp(con(T::tableTyCon()), T::someTypeRep<Bool>()));
}

// A function type splits as if it were FUN applied to the argument and then to the result. Taking
// Int -> Bool apart therefore gives Bool first, then Int, then the constructor.
TEST(Typeable, FunctionTypesSplitIntoTheArrowConstructor) {
    SomeTypeRep fn = T::someTypeRep<Bool(Int)>();
    auto s = T::splitApp(fn);
    ASSERT_TRUE(std::holds_alternative<T::TrApp>(s));
    const auto& outer = std::get<T::TrApp>(s);
    EXPECT_TRUE(outer.arg == T::someTypeRep<Bool>());
    auto inner = T::splitApp(outer.fun);
    ASSERT_TRUE(std::holds_alternative<T::TrApp>(inner));
    EXPECT_TRUE(std::get<T::TrApp>(inner).arg == T::someTypeRep<Int>());
    auto arrow = T::splitApp(std::get<T::TrApp>(inner).fun);
    ASSERT_TRUE(std::holds_alternative<T::TrTyCon>(arrow));
    const auto& fun = std::get<T::TrTyCon>(arrow);
    EXPECT_TRUE(fun.tyCon == T::tyConFUN());
    // The kind arguments hold the multiplicity at index 0, Many for an ordinary function, and a
    // runtime representation at index 1.
    ASSERT_EQ(fun.kindVars.size(), 3u);
    EXPECT_TRUE(fun.kindVars[0] == T::trMany());
    EXPECT_EQ(shown(fun.kindVars[1]), "'BoxedRep 'Lifted");
    EXPECT_EQ(shown(T::typeRepKind(std::get<T::TrApp>(inner).fun)), "Type -> Type -> Type");
    // Applying the pieces back with the checked application gives the function type itself.
    SomeTypeRep back = T::mkTrAppChecked(T::mkTrAppChecked(std::get<T::TrApp>(inner).fun, T::someTypeRep<Int>()),
                                         T::someTypeRep<Bool>());
    EXPECT_TRUE(back == fn);
    EXPECT_TRUE(T::asFunction(back).has_value());
    // The unchecked application keeps the application form, a different representation.
    SomeTypeRep raw = T::mkTrApp(std::get<T::TrApp>(s).fun, T::someTypeRep<Bool>());
    EXPECT_FALSE(raw == fn);
}

TEST(Typeable, KindsOfRepresentations) {
    struct Case {
        SomeTypeRep rep;
        const char* kind;
    };
    // Applying a constructor uses up one arrow of its kind: Either has Type -> Type -> Type, and
    // Either Int has Type -> Type. Promoted constructors have data kinds as their results, such as
    // Levity -> RuntimeRep for BoxedRep, and Type is its own kind.
    const Case cases[] = {
        {T::someTypeRep<Int>(), "Type"},
        {T::someTypeRep<std::optional<Int>>(), "Type"},
        {T::someTypeRep<Bool(Int)>(), "Type"},
        {T::typeRepOfType(), "Type"},
        {T::someTypeRep<qz::MaybeF>(), "Type -> Type"},
        {con(T::TyCons::Either()), "Type -> Type -> Type"},
        {T::mkTrApp(con(T::TyCons::Either()), T::someTypeRep<Int>()), "Type -> Type"},
        {con(T::tyConTYPE()), "RuntimeRep -> Type"},
        {con(T::tyConBoxedRepPromoted()), "Levity -> RuntimeRep"},
        {con(T::tyConLiftedPromoted()), "Levity"},
        {T::trMany(), "Multiplicity"},
        {T::runtimeRepTypeRep(T::RuntimeRep::LiftedRep()), "RuntimeRep"},
        {T::runtimeRepTypeRep(T::RuntimeRep::TupleRep({T::RuntimeRep::IntRep(), T::RuntimeRep::WordRep()})), "RuntimeRep"},
        {T::runtimeRepTypeRep(T::RuntimeRep::VecRep(T::VecCount::Vec4, T::VecElem::FloatElemRep)), "RuntimeRep"},
        {T::mkTrApp(con(T::tyConTYPE()), T::runtimeRepTypeRep(T::RuntimeRep::SumRep({}))), "Type"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(T::typeRepKind(c.rep)), c.kind) << shown(c.rep);
    // A kind is itself a representation, so an arrow kind can be opened with asFunction like a
    // function type; a type that is not a function yields an empty optional.
    auto k = T::asFunction(T::typeRepKind(T::someTypeRep<qz::MaybeF>()));
    ASSERT_TRUE(k.has_value());
    EXPECT_TRUE(k->mult == T::trMany());
    EXPECT_FALSE(T::asFunction(T::someTypeRep<Int>()).has_value());
}

TEST(Typeable, RuntimeRepsAsTypes) {
    using R = T::RuntimeRep;
    struct Case {
        R rep;
        const char* text;
    };
    // Promoted constructors carry a leading tick. A list is spelled as nested cons cells that
    // repeat the element kind, so two elements give two cells, the second ending in '[]
    // RuntimeRep.
    const Case cases[] = {
        {R::IntRep(), "'IntRep"},
        {R::nullary(R::Con::Word32Rep), "'Word32Rep"},
        {R::BoxedRep(T::Levity::Unlifted), "'BoxedRep 'Unlifted"},
        {R::VecRep(T::VecCount::Vec2, T::VecElem::Int8ElemRep), "'VecRep 'Vec2 'Int8ElemRep"},
        {R::TupleRep({}), "'TupleRep ('[] RuntimeRep)"},
        {R::TupleRep({R::IntRep(), R::WordRep()}), "'TupleRep (': RuntimeRep 'IntRep (': RuntimeRep 'WordRep ('[] RuntimeRep)))"},
        {R::SumRep({R::LiftedRep()}), "'SumRep (': RuntimeRep ('BoxedRep 'Lifted) ('[] RuntimeRep))"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(T::runtimeRepTypeRep(c.rep)), c.text);
    // Equality looks at the constructor and its contents, so separately built values match, while
    // the same list under TupleRep and SumRep does not.
    EXPECT_TRUE(R::TupleRep({R::IntRep()}) == R::TupleRep({R::IntRep()}));
    EXPECT_FALSE(R::TupleRep({R::IntRep()}) == R::SumRep({R::IntRep()}));
    EXPECT_FALSE(R::VecRep(T::VecCount::Vec2, T::VecElem::Int8ElemRep) == R::VecRep(T::VecCount::Vec4, T::VecElem::Int8ElemRep));
    EXPECT_FALSE(R::BoxedRep(T::Levity::Lifted) == R::BoxedRep(T::Levity::Unlifted));
    // TupleRep needs a list of components, so asking for it as a constructor without arguments
    // throws.
    EXPECT_THROW(R::nullary(R::Con::TupleRep), qz::ErrorCall);
}

TEST(Typeable, KindRepsAndLiterals) {
    // The S form holds UTF-8 bytes and the D form UTF-32 text. C3 A9 decodes to U+00E9, so both
    // hold the same symbol and must compare equal.
    T::KindRep s = T::KindRepTypeLitS{T::TypeLitSort::TypeLitSymbol, "h\xC3\xA9llo"};
    T::KindRep d = T::KindRepTypeLitD{T::TypeLitSort::TypeLitSymbol, U"h\u00E9llo"};
    EXPECT_EQ(T::typeLitText(std::get<T::KindRepTypeLitS>(s.node().v)), U"h\u00E9llo");
    EXPECT_TRUE(s == d);
    EXPECT_FALSE(s == T::KindRep(T::KindRepTypeLitD{T::TypeLitSort::TypeLitChar, U"h\u00E9llo"}));
    // A default KindRep is the kind Type, that is, TYPE at the lifted representation.
    EXPECT_TRUE(T::KindRep() == T::KindRep(T::KindRepTYPE{T::RuntimeRep::LiftedRep()}));
    EXPECT_FALSE(T::KindRep(T::KindRepVar{0}) == T::KindRep(T::KindRepVar{1}));

    struct Case {
        T::KindRep kind;
        const char* type;
        const char* kindOfType;
    };
    // A KindRepVar is an index into vars below, where 0 is Int and 1 is Bool, so the function from
    // variable 1 to variable 0 becomes Bool -> Int. The first row is compared with UTF-8 output,
    // so narrow literals must be encoded as UTF-8.
    const Case cases[] = {
        {d, "\"h\u00E9llo\"", "Symbol"},
        {T::KindRepTypeLitD{T::TypeLitSort::TypeLitNat, U"10"}, "10", "Natural"},
        {T::KindRepTypeLitS{T::TypeLitSort::TypeLitChar, "x"}, "'x'", "Char"},
        {T::KindRepTYPE{T::RuntimeRep::IntRep()}, "TYPE 'IntRep", "Type"},
        {T::KindRepFun{T::KindRepVar{1}, T::KindRepVar{0}}, "Bool -> Int", "Type"},
        {T::KindRepApp{T::KindRepTyConApp{T::TyCons::Maybe(), {}}, T::KindRepVar{0}}, "Maybe Int", "Type"},
        {T::KindRepTyConApp{T::TyCons::Either(), {T::KindRepVar{1}, T::KindRep()}}, "Either Bool Type", "Type"},
    };
    std::vector<SomeTypeRep> vars{T::someTypeRep<Int>(), T::someTypeRep<Bool>()};
    for (const Case& c : cases) {
        SomeTypeRep t = T::instantiateKindRep(vars, c.kind);
        EXPECT_EQ(shown(t), c.type);
        EXPECT_EQ(shown(T::typeRepKind(t)), c.kindOfType) << c.type;
    }
}

TEST(Typeable, IllKindedRepresentationsAndRangeErrors) {
    // Runs f and returns the text of its ErrorCall. An exception of another type passes through
    // and fails the test in the framework; a normal return gives a text that matches none of the
    // expected messages.
    auto message = [](auto f) -> std::string {
        try {
            f();
        } catch (const qz::ErrorCall& e) {
            return e.message();
        }
        return "no error";
    };
    // The valid tags run from 0 to 5 for VecCount and from 0 to 9 for VecElem, so 6, 10 and -1 lie
    // just outside; the last valid tags are checked after them.
    EXPECT_EQ(message([] { T::toEnumVecCount(6); }), "toEnum{VecCount}: tag (6) is outside of enumeration's range (0,5)");
    EXPECT_EQ(message([] { T::toEnumVecElem(10); }), "toEnum{VecElem}: tag (10) is outside of enumeration's range (0,9)");
    EXPECT_EQ(message([] { T::toEnumVecCount(-1); }), "toEnum{VecCount}: tag (-1) is outside of enumeration's range (0,5)");
    EXPECT_TRUE(T::toEnumVecCount(5) == T::VecCount::Vec64);
    EXPECT_TRUE(T::toEnumVecElem(9) == T::VecElem::DoubleElemRep);

    // mkTrApp accepts Int applied to Int even though Int takes no argument. typeRepKindMaybe
    // reports this as an empty optional, and typeRepKind throws.
    SomeTypeRep intInt = T::mkTrApp(T::someTypeRep<Int>(), T::someTypeRep<Int>());
    EXPECT_FALSE(T::typeRepKindMaybe(intInt).has_value());
    EXPECT_THROW(T::typeRepKind(intInt), qz::ErrorCall);
    // A constructor whose kind names a variable it was not given.
    T::TyCon poly = T::mkTyCon(U"p", U"M", U"Poly", 1, T::KindRepVar{1});
    // One kind argument is supplied, which fills index 0, while the kind of Poly asks for index 1.
    SomeTypeRep p = T::mkTrCon(poly, {T::someTypeRep<Int>()});
    EXPECT_FALSE(T::typeRepKindMaybe(p).has_value());
    EXPECT_THROW(T::typeRepKind(p), qz::ErrorCall);
    EXPECT_THROW(T::instantiateKindRep({}, T::KindRepVar{-1}), qz::ErrorCall);
    // Rendering never needs a kind it cannot compute.
    EXPECT_EQ(shown(intInt), "Int Int");
    EXPECT_EQ(shown(T::mkTrApp(con(T::TyCons::Tuple2()), intInt)), "(,) (Int Int)");
    EXPECT_EQ(shown(p), "Poly Int");
}

// Representations nested as deep as a long input compare and are released in bounded stack;
// a component shared with a value still alive survives the release of the other.
TEST(TypeableRuntimeRep, DeeplyNestedRepresentationsCompareAndRelease) {
    // Deep enough that one stack frame per level would exhaust a typical thread stack.
    const int depth = 200000;
    // Each turn wraps r in a one-element tuple and stores the result back, so n turns add n
    // levels. r is taken by value, so the caller keeps its own handle.
    auto nest = [](T::RuntimeRep r, int n) {
        for (int i = 0; i < n; ++i) r = T::RuntimeRep::TupleRep({std::move(r)});
        return r;
    };
    T::RuntimeRep kept = nest(T::RuntimeRep::IntRep(), 3);
    {
        // a and b are wrapped separately around copies of kept, so the comparison has to descend
        // through 200000 levels before it can meet a common part.
        T::RuntimeRep a = nest(kept, depth), b = nest(kept, depth);
        EXPECT_TRUE(a == b);
        // The two shapes agree for 200000 levels; there a continues with the three levels of kept
        // while the other side ends in WordRep, so a comparison that gave up early would miss the
        // difference.
        EXPECT_FALSE(a == nest(T::RuntimeRep::WordRep(), depth));
    }
    // a and b are gone by now, and releasing them must have left kept with its three levels around
    // IntRep.
    EXPECT_TRUE(kept == nest(T::RuntimeRep::IntRep(), 3));
    EXPECT_EQ(kept.reps().size(), 1u);
}

} // namespace

}  // namespace typeable_test_cpp
