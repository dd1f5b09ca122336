// Boxed and small arrays: the monoid folds, the monad fix, deep evaluation; primitive arrays'
// deep evaluation.
#include "Control/Vesk.hpp"
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "Language/Lomen/Zyntax/Syntax/ByteArray.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <vector>

namespace boxed_instances_test_cpp {

using namespace qz;
namespace PA = qz::Data::Primitive::Array;
namespace PS = qz::Data::Primitive::SmallArray;
namespace V = qz::Control::Vesk;
using qz_test::errorOf;

namespace DD = qz::Data::Data_;
namespace TR = qz::Data::Typeable;

// Describes the boxed module to the typed tests below: its array types, the names and messages the
// tests expect, and small wrappers over its differently named functions. SmallMod must mirror the
// member names, since the test bodies are compiled against both.
struct BoxedMod {
    template <class A>
    using Arr = PA::Array<A>;
    template <class A>
    using Mut = PA::MutableArray<A>;
    // This and the next two names go into the syntax trees that LiftingGivesTheThreeShapes
    // expects, so they have to match the lifted names exactly.
    static constexpr const char32_t* conName = U"Array";
    static constexpr const char32_t* emptyName = U"emptyArray#";
    static constexpr const char32_t* fromListNName = U"unsafeArrayFromListN'";
    static constexpr const char* arrayType = "Array Int";
    static constexpr const char* dataName = "Data.Primitive.Array.Array";
    static constexpr const char* mutableDataName = "Data.Primitive.Array.MutableArray";
    static constexpr const char* mutableType = "MutableArray RealWorld Int";
    // The messages are stored whole because the modules do not build them alike: here they are
    // bare function names, while SmallMod's also carry the module and the type.
    static constexpr const char* gunfoldMessage = "gunfold";
    static constexpr const char* toConstrMessage = "toConstr";
    static constexpr const char* mutableGunfoldMessage = "gunfold";
    template <class A>
    static Mut<A> newA(Int n, const A& x) { return PA::newArray<A>(n, x); }
    using Tag = PA::ArrayF;
    static constexpr const char* module = "Data.Primitive.Array";
    // The file and mfixLine are compared with the call stack frame carried by the strict mfix
    // error, so they must agree with what the module records there.
    static constexpr const char* file = "./Data/Primitive/Array";
    static constexpr int mfixLine = 751;
    template <class A>
    static Arr<A> fromList(std::vector<A> xs) { return PA::arrayFromList<A>(xs); }
    // The slots are Lazy<T>, so a function can return its array while the elements still wait for
    // the fixed point.
    template <class T, class F>
    static Arr<Lazy<T>> mfix(F f) { return PA::mfix<T>(std::move(f)); }
};
struct SmallMod {
    template <class A>
    using Arr = PS::SmallArray<A>;
    template <class A>
    using Mut = PS::SmallMutableArray<A>;
    static constexpr const char32_t* conName = U"SmallArray";
    static constexpr const char32_t* emptyName = U"emptySmallArray#";
    static constexpr const char32_t* fromListNName = U"unsafeSmallArrayFromListN'";
    static constexpr const char* arrayType = "SmallArray Int";
    static constexpr const char* dataName = "Data.Primitive.SmallArray.SmallArray";
    static constexpr const char* mutableDataName = "Data.Primitive.SmallArray.SmallMutableArray";
    static constexpr const char* mutableType = "SmallMutableArray RealWorld Int";
    static constexpr const char* gunfoldMessage = "Data.Primitive.SmallArray.gunfold: SmallArray";
    // Names the mutable type because the error is tested on a mutable array; calling toConstr on
    // an immutable one succeeds and gives "fromList".
    static constexpr const char* toConstrMessage = "Data.Primitive.SmallArray.toConstr: SmallMutableArray";
    static constexpr const char* mutableGunfoldMessage = "Data.Primitive.SmallArray.gunfold: SmallMutableArray";
    template <class A>
    static Mut<A> newA(Int n, const A& x) { return PS::newSmallArray<A>(n, x); }
    using Tag = PS::SmallArrayF;
    static constexpr const char* module = "Data.Primitive.SmallArray";
    static constexpr const char* file = "./Data/Primitive/SmallArray";
    static constexpr int mfixLine = 823;
    template <class A>
    static Arr<A> fromList(std::vector<A> xs) { return PS::smallArrayFromList<A>(xs); }
    template <class T, class F>
    static Arr<Lazy<T>> mfix(F f) { return PS::mfix<T>(std::move(f)); }
};

template <class M>
class BoxedInstances : public ::testing::Test {};
using Modules = ::testing::Types<BoxedMod, SmallMod>;
TYPED_TEST_SUITE(BoxedInstances, Modules);

// A deferred element that records when it is evaluated; `bad` ones raise after recording.
struct Log {
    std::vector<int> order;
    // The deferred function keeps a pointer to this Log, so the Log must outlive the elements it
    // makes and must not be moved while they are in use.
    Lazy<int> ok(int id) {
        return Lazy<int>([this, id] {
            order.push_back(id);
            return id;
        });
    }
    Lazy<int> bad(int id) {
        // The return type is written out because the body has no return statement and would
        // otherwise be deduced as void.
        return Lazy<int>([this, id]() -> int {
            // Recorded before the throw, so a failing element still leaves its id and a test can
            // see exactly where evaluation stopped.
            order.push_back(id);
            throw std::runtime_error("element " + std::to_string(id));
        });
    }
};

TYPED_TEST(BoxedInstances, MonoidFoldsCombineInIndexOrder) {
    using M = TypeParam;
    auto xs = M::template fromList<Int>({1, 2, 3});
    auto none = M::template fromList<Int>({});
    std::vector<Int> seen;
    // The result alone would not show the order of the calls, so the step also records each
    // element; seen is cleared between the two folds to keep their records apart.
    auto shown = [&seen](Int x) {
        seen.push_back(x);
        return std::to_string(x) + ";";
    };
    EXPECT_EQ(foldMap(shown, xs), "1;2;3;");
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3}));
    seen.clear();
    EXPECT_EQ(foldMap_(shown, xs), "1;2;3;");
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3}));
    // With no elements the result is the identity of the string monoid, and shown is not called.
    EXPECT_EQ(foldMap(shown, none), "");
    EXPECT_EQ(foldMap_(shown, none), "");
    EXPECT_EQ(fold(M::template fromList<std::string>({"ab", "", "c"})), "abc");
    EXPECT_EQ(fold(M::template fromList<std::string>({})), "");
    // A monoid whose order shows: the first Just wins, the later ones are not taken.
    auto firsts = foldMap([](Int x) { return Data::Monoid::First<Int>{x > 1 ? std::optional<Int>(x) : std::nullopt}; }, xs);
    EXPECT_EQ(firsts.getFirst, std::optional<Int>(2));
    // The counterpart of First: each element gives a value and the later one replaces the earlier,
    // so {1, 2, 3} ends at 3.
    auto lasts = foldMap_([](Int x) { return Data::Monoid::Last<Int>{std::optional<Int>(x)}; }, xs);
    EXPECT_EQ(lasts.getLast, std::optional<Int>(3));
}

TYPED_TEST(BoxedInstances, MfixTiesEachSlotToItsOwnElement) {
    using M = TypeParam;
    // Element 0 does not look at its argument; element 1 is 10 more than element 0 of its own
    // fixed point's result, element 2 its argument's successor only when asked for 0.
    auto f = [](const Lazy<Int>& self) {
        return M::template fromList<Lazy<Int>>({Lazy<Int>::ready(5), Lazy<Int>([self] { (void)self; return Int{15}; }),
                                                Lazy<Int>::ready(7)});
    };
    auto r = M::template mfix<Int>(f);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].force(), 5);
    EXPECT_EQ(r[1].force(), 15);
    EXPECT_EQ(r[2].force(), 7);

    // A slot may hold a value computed from the fixed point itself, lazily: a pair whose
    // second part is the first part of the same slot.
    auto g = [](const Lazy<std::pair<Int, Lazy<Int>>>& self) {
        using P = std::pair<Int, Lazy<Int>>;
        // The second part forces self when it is itself forced, not while g runs. By then the slot
        // holds the pair starting with 4, so the read gives 4 * 2 = 8.
        return M::template fromList<Lazy<P>>({Lazy<P>::ready(P{4, Lazy<Int>([self] { return self.force().first * 2; })})});
    };
    auto knot = M::template mfix<std::pair<Int, Lazy<Int>>>(g);
    ASSERT_EQ(knot.size(), 1);
    EXPECT_EQ(knot[0].force().first, 4);
    EXPECT_EQ(knot[0].force().second.force(), 8);

    // A function that returns no slots is legal and leaves no fixed point to tie.
    auto none = M::template mfix<Int>([](const Lazy<Int>&) { return M::template fromList<Lazy<Int>>({}); });
    EXPECT_EQ(none.size(), 0);
}

TYPED_TEST(BoxedInstances, MfixOfAStrictFunctionRaisesItsMessage) {
    using M = TypeParam;
    auto strict = [](const Lazy<Int>& self) {
        // Forcing self here asks for an element in order to decide how many elements there are,
        // which mfix cannot answer.
        std::vector<Lazy<Int>> xs(static_cast<std::size_t>(self.force()), Lazy<Int>::ready(0));
        return M::template fromList<Lazy<Int>>(xs);
    };
    const std::string message = std::string("mfix for ") + M::module + " applied to strict function.";
    EXPECT_EQ(errorOf([&] { (void)M::template mfix<Int>(strict); }), message);
    // errorOf yields just the message, so the error is raised a second time and caught directly to
    // get at its call stack.
    try {
        (void)M::template mfix<Int>(strict);
        // Reached if nothing was raised; without it the test would pass with the frame checks
        // skipped.
        FAIL();
    } catch (const ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        // An assertion and not an expectation, because the lines below index frame 0 and must not
        // run on an empty stack.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[0].second.srcLocFile, M::file);
        // The start line differs between the modules and comes from the descriptor, while the
        // column checked next is the same for both.
        EXPECT_EQ(frames[0].second.srcLocStartLine, M::mfixLine);
        EXPECT_EQ(frames[0].second.srcLocStartCol, 13);
    }
}

TYPED_TEST(BoxedInstances, DeepEvaluationVisitsEveryElementInIndexOrder) {
    using M = TypeParam;
    static_assert(V::NFData<typename M::template Arr<Int>> && V::NFData1<typename M::Tag>);
    // A type with no deep evaluation of its own. The assertion after it shows that an array
    // qualifies only if its elements do.
    struct NoInstance {};
    static_assert(!V::NFData<typename M::template Arr<NoInstance>>);
    Log log;
    V::rnf(M::template fromList<Lazy<int>>({log.ok(0), log.ok(1), log.ok(2)}));
    EXPECT_EQ(log.order, (std::vector<int>{0, 1, 2}));
    log.order.clear();
    // Element 1 raises, so the error leaves rnf and element 2 is not evaluated; the recorded order
    // ends at {0, 1}.
    EXPECT_THROW(V::rnf(M::template fromList<Lazy<int>>({log.ok(0), log.bad(1), log.ok(2)})), std::runtime_error);
    EXPECT_EQ(log.order, (std::vector<int>{0, 1}));
    // Nothing to evaluate; the check is that the call returns without raising.
    V::rnf(M::template fromList<Lazy<int>>({}));

    std::vector<int> seen;
    // The evaluator for the elements is passed in by the caller here, whereas rnf1 below uses the
    // one that belongs to the element type.
    V::liftRnf([&seen](const int& x) { seen.push_back(x); }, M::template fromList<int>({4, 5, 6}));
    EXPECT_EQ(seen, (std::vector<int>{4, 5, 6}));
    log.order.clear();
    V::rnf1(M::template fromList<Lazy<int>>({log.ok(3), log.ok(4)}));
    EXPECT_EQ(log.order, (std::vector<int>{3, 4}));
}

TYPED_TEST(BoxedInstances, TypeRepresentations) {
    using M = TypeParam;
    // The text of the mutable type also mentions RealWorld, a parameter that the C++ template does
    // not take.
    EXPECT_EQ(qz::toUtf8(TR::showTypeRep(TR::someTypeRep<typename M::template Arr<Int>>())), M::arrayType);
    EXPECT_EQ(qz::toUtf8(TR::showTypeRep(TR::someTypeRep<typename M::template Mut<Int>>())), M::mutableType);
    const TR::TyCon c = TR::typeRepTyCon(TR::someTypeRep<typename M::template Arr<Int>>());
    EXPECT_EQ(qz::toUtf8(TR::tyConPackage(c)), "primitive");
    EXPECT_EQ(qz::toUtf8(TR::tyConModule(c)), M::module);
}

// An array is "fromList" applied to one child, the list of its elements.
TYPED_TEST(BoxedInstances, DataDescribesTheElementList) {
    using M = TypeParam;
    using A = typename M::template Arr<Int>;
    const A xs = M::template fromList<Int>({3, 4, 5});
    static_assert(DD::Data<A> && DD::Data<typename M::template Mut<Int>>);
    EXPECT_EQ(qz::toUtf8(DD::showConstr(DD::toConstr(xs))), "fromList");
    EXPECT_EQ(qz::toUtf8(DD::dataTypeName(DD::dataTypeOf(xs))), M::dataName);
    // Constructor indices count from 1, so the sole constructor of an array is number 1.
    EXPECT_EQ(DD::constrIndex(DD::toConstr(xs)), 1);
    EXPECT_TRUE(DD::constrFields(DD::toConstr(xs)).empty());
    EXPECT_EQ(DD::constrFixity(DD::toConstr(xs)), DD::Fixity::Prefix);

    // Generic because the traversal hands it children of whatever type they have. A list child
    // answers with its length and other types with -1, so an unexpected child type would show in
    // the result.
    auto count = [](const auto& d) -> Int {
        if constexpr (std::is_same_v<std::decay_t<decltype(d)>, std::vector<Int>>) return static_cast<Int>(d.size());
        else return -1;
    };
    // The single 3 is the length of one child, the element list. Had the elements been children
    // themselves, there would be three answers of -1.
    EXPECT_EQ((DD::gmapQ<Int>(count, xs)), (std::vector<Int>{3}));
    EXPECT_EQ((DD::gmapQi<Int>(0, count, xs)), 3);
    // Child 0 is the only one, so asking for index 1 finds nothing and raises.
    EXPECT_EQ(errorOf([&] { (void)DD::gmapQi<Int>(1, count, xs); }), "Maybe.fromJust: Nothing");
    // The function gets the child as a whole list and returns a changed copy, from which a new
    // array is built; xs is const and keeps its order.
    auto reversed = DD::gmapT(
        [](const auto& d) {
            auto r = d;
            std::reverse(r.begin(), r.end());
            return r;
        },
        xs);
    EXPECT_EQ(std::vector<Int>(reversed.begin(), reversed.end()), (std::vector<Int>{5, 4, 3}));

    // Rebuilt from its constructor; the constructor of another type's second place is refused.
    auto built = DD::gunfold<DD::detail::IdT, A>([](auto, auto cf) { return cf(std::vector<Int>{7, 8}); },
                                                  [](auto g) { return g; }, DD::toConstr(xs));
    EXPECT_EQ(std::vector<Int>(built.begin(), built.end()), (std::vector<Int>{7, 8}));
    const DD::Constr second = DD::toConstr(std::vector<Int>{1}); // (:) is the list's second constructor
    // The array type has one constructor, so a constructor with index 2 matches nothing and
    // gunfold raises before a value is built.
    EXPECT_EQ(errorOf([&] {
                  (void)DD::gunfold<DD::detail::IdT, A>([](auto, auto cf) { return cf(std::vector<Int>{}); },
                                                       [](auto g) { return g; }, second);
              }),
              M::gunfoldMessage);
}

TYPED_TEST(BoxedInstances, DataOfAMutableArrayIsOpaque) {
    using M = TypeParam;
    auto m = M::template newA<Int>(2, 0);
    EXPECT_EQ(errorOf([&] { (void)DD::toConstr(m); }), M::toConstrMessage);
    // The constructor passed in is taken from an Int merely to have one to hand over; the expected
    // outcome is the mutable array's own gunfold message.
    EXPECT_EQ(errorOf([&] {
                  (void)DD::gunfold<DD::detail::IdT, typename M::template Mut<Int>>([](auto, auto cf) { return cf(0); },
                                                                                  [](auto g) { return g; },
                                                                                  DD::toConstr(Int(1)));
              }),
              M::mutableGunfoldMessage);
    EXPECT_EQ(qz::toUtf8(DD::dataTypeName(DD::dataTypeOf(m))), M::mutableDataName);
    EXPECT_EQ(DD::dataTypeRep(DD::dataTypeOf(m)), DD::DataRep::NoRep);
    // An opaque value exposes no children, so the query gives an empty list, and on the next line
    // even index 0 is out of range.
    EXPECT_TRUE((DD::gmapQ<Int>([](const auto&) { return Int{1}; }, m)).empty());
    EXPECT_EQ(errorOf([&] { (void)DD::gmapQi<Int>(0, [](const auto&) { return Int{1}; }, m); }), "Maybe.fromJust: Nothing");
    // With no children to transform, gmapT gives back an array that compares equal to m.
    EXPECT_TRUE(DD::gmapT([](const auto& d) { return d; }, m) == m);
}

// The three shapes of a lifted array, by the names of the module and of the runtime.
TYPED_TEST(BoxedInstances, LiftingGivesTheThreeShapes) {
    using M = TypeParam;
    namespace S = qz::Language::Lomen::Zyntax::Syntax;
    // Syntax names are UTF-32 while the descriptor holds chars, so the text is widened one
    // character at a time, which is correct for these ASCII names.
    const std::u32string module(M::module, M::module + std::char_traits<char>::length(M::module));
    auto lifted = [](const auto& xs) { return S::runQ(S::lift(xs)); };
    auto integer = [](Int n) { return S::integerLitE(S::Integer(n)); };

    // The empty array lifts to its constructor applied to the empty primitive array, which in turn
    // is a function applied to the unboxed unit (##).
    const S::Exp empty = S::AppE{S::ConE{S::mkNameG_d(U"primitive", module, M::conName)},
                                 S::AppE{S::VarE{S::mkNameG_v(U"primitive", module, M::emptyName)},
                                         S::ConE{S::mkNameG_d(U"orvik-prim", U"Orvik.Types", U"(##)")}}};
    EXPECT_TRUE(lifted(M::template fromList<Int>({})) == empty);

    // One element lifts to pure $! 9, so no list and no count appear in the tree.
    const S::Exp one = S::InfixE{S::Exp(S::VarE{S::mkNameG_v(U"orvik-internal", U"Orvik.Internal.Base", U"pure")}),
                                 S::VarE{S::mkNameG_v(U"orvik-internal", U"Orvik.Internal.Base", U"$!")}, integer(9)};
    EXPECT_TRUE(lifted(M::template fromList<Int>({9})) == one);

    // From two elements up, the count and the first element are separate arguments and the list
    // holds the rest: 3, then 1, then [2, 3]. The count includes the first element, so it is one
    // more than the length of the list.
    const S::Exp three = S::AppE{S::AppE{S::AppE{S::VarE{S::mkNameG_v(U"primitive", module, M::fromListNName)}, integer(3)}, integer(1)},
                                 S::ListE{{integer(2), integer(3)}}};
    EXPECT_TRUE(lifted(M::template fromList<Int>({1, 2, 3})) == three);
    // The typed form wraps the same tree, reached through unType.
    EXPECT_TRUE(S::runQ(S::liftTyped(M::template fromList<Int>({1, 2, 3}))).unType == three);
}

// A primitive array lifts to byteArrayToPrimArray applied to its lifted byte array:
// addrToByteArray applied to the byte count and to a byte literal of exactly its bytes.
TEST(PrimArrayInstances, LiftingRebuildsTheArrayFromItsBytes) {
    namespace PP = qz::Data::Primitive::PrimArray;
    namespace S = qz::Language::Lomen::Zyntax::Syntax;
    // The byte literal of a lifted array; byte literals compare by the buffer they point at,
    // so the expected tree is built over the tree's own buffer once its bytes are checked.
    auto literal = [](const S::Exp& e) {
        // Walks from the outer application to its argument and from there to the literal. std::get
        // throws if a node has another shape, so an unexpected tree fails the test here and is not
        // misread.
        const S::AppE& outer = std::get<S::AppE>(e.node().v);
        const S::AppE& arg = std::get<S::AppE>(outer.arg.node().v);
        return std::get<S::BytesPrimL>(std::get<S::LitE>(arg.arg.node().v).lit).value;
    };
    // n is the number of bytes, not of elements, and goes before the literal as the first argument
    // of the inner application.
    auto expected = [](const S::Bytes& b, Int n) {
        return S::Exp(S::AppE{S::Exp(S::VarE{S::mkNameG_v(U"primitive", U"Data.Primitive.PrimArray", U"byteArrayToPrimArray")}),
                              S::Exp(S::AppE{S::Exp(S::AppE{S::Exp(S::VarE{S::addrToByteArrayName()}),
                                                            S::integerLitE(S::Integer(n))}),
                                             S::Exp(S::LitE{S::BytesPrimL{b}})})});
    };
    struct Case {
        const char* name;
        S::Exp tree;
        std::vector<Word8> bytes;
    };
    // Elements wider than a byte are expected lowest byte first: 0x0203 becomes 03 02, and
    // 0x0A0B0C0D becomes 0D 0C 0B 0A. The signed -1 becomes FF.
    const Case cases[] = {
        {"Word16", S::runQ(S::lift(PP::primArrayFromList<Word16>({1, 0x0203}))), {0x01, 0x00, 0x03, 0x02}},
        {"Int8", S::runQ(S::lift(PP::primArrayFromList<Int8>({-1, 0, 127}))), {0xFF, 0x00, 0x7F}},
        {"empty", S::runQ(S::lift(PP::emptyPrimArray<Double>())), {}},
        {"typed", S::runQ(S::liftTyped(PP::primArrayFromList<Word32>({0x0A0B0C0D}))).unType, {0x0D, 0x0C, 0x0B, 0x0A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const S::Bytes b = literal(c.tree);
        // Checked before the pointer is followed. It holds for the empty array too, which still
        // needs a buffer, only one without bytes.
        ASSERT_TRUE(b.bytesPtr);
        EXPECT_EQ(*b.bytesPtr, c.bytes);
        EXPECT_EQ(b.bytesOffset, 0u);
        // Sizes are in bytes, so the two Word16 elements of the first case count as 4.
        EXPECT_EQ(b.bytesSize, c.bytes.size());
        EXPECT_TRUE(c.tree == expected(b, Int(c.bytes.size())));
    }
    // The 4 is that byte count, and the printer puts a fixed placeholder where the literal's
    // contents would be.
    EXPECT_EQ(toUtf8(qz::Orvik::Internal::Zyntax::Ppr::pprint(cases[0].tree)),
              "Data.Primitive.PrimArray.byteArrayToPrimArray (Language.Lomen.Zyntax.Syntax.addrToByteArray 4 \"<binary data>\")");
    // The tree holds a copy: the array's later contents do not reach it.
    auto m = PP::newPrimArray<Word8>(2);
    PP::setPrimArray(m, 0, 2, Word8(7));
    const S::Exp e = S::runQ(S::lift(PP::unsafeFreezePrimArray(m)));
    // Written after lifting but before the literal is read. If the tree pointed into the array's
    // own storage, the first byte would now be 9 instead of 7.
    PP::writePrimArray(m, 0, Word8(9));
    EXPECT_EQ(*literal(e).bytesPtr, (std::vector<Word8>{7, 7}));
}

TEST(PrimArrayInstances, DeepEvaluationIsTheValueItself) {
    namespace PP = qz::Data::Primitive::PrimArray;
    // Both the frozen and the mutable form have deep evaluation, checked at compile time with
    // different element types.
    static_assert(V::NFData<PP::PrimArray<Int>> && V::NFData<PP::MutablePrimArray<Double>>);
    auto a = PP::primArrayFromList<Int>({1, 2, 3});
    // force evaluates its argument and returns it, so the result has to equal the original array.
    EXPECT_EQ(V::force(a), a);
    // No element of this new array has been written; the call merely has to return without
    // raising.
    V::rnf(PP::newPrimArray<Double>(2));
}

} // namespace boxed_instances_test_cpp
