// Argument telescopes, the pairing of visible arguments, fresh binders for anonymous kinds,
// the matching of type arguments, its closure over kinds, and kind maps.
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace funargs_test_cpp {

using namespace datrix_fixtures;

// Splitting peels foralls, contexts and arrows into layers and returns the remaining result type;
// joining folds the layers back around that result.
TEST(FunArgs, SplitAndJoin) {
    const Type arr = fn(V(U"a"), V(U"a"));
    auto [args, r] = splitFunArgs(ForallT{{sv(U"a")}, {}, arr});
    // The forall's empty context still gets its own FACxt layer, so one binder and one arrow make
    // three layers.
    EXPECT_EQ(args, (FunArgs{FAForalls{ForallInvis{{sv(U"a")}}}, FACxt{{}}, FAAnon{V(U"a")}}));
    EXPECT_EQ(r, V(U"a"));
    EXPECT_EQ(joinFunArgs(args, r), Type(ForallT{{sv(U"a")}, {}, arr}));
    EXPECT_EQ(joinFunArgs({FACxt{{ap(C(U"C"), V(U"a"))}}}, V(U"r")), Type(ForallT{{}, {ap(C(U"C"), V(U"a"))}, V(U"r")}));
    // The FACxt layer is left out here, yet the joined type equals the one joined with an empty
    // context. Different telescopes can therefore join to the same type, and splitting that type
    // again gives the longer form.
    EXPECT_EQ(joinFunArgs({FAForalls{ForallInvis{{sv(U"a")}}}, FAAnon{V(U"a")}}, V(U"a")), Type(ForallT{{sv(U"a")}, {}, arr}));
    const Type vis = ForallVisT{{pv(U"k")}, fn(V(U"k"), star())};
    auto [vargs, vr] = splitFunArgs(vis);
    // A visible forall carries no context, so no FACxt layer stands between the binder and the
    // arrow's argument.
    EXPECT_EQ(vargs, (FunArgs{FAForalls{ForallVis{{pv(U"k")}}}, FAAnon{V(U"k")}}));
    EXPECT_EQ(joinFunArgs(vargs, vr), vis);
    // The two equal entries have different sources: the first is the binder k read as a type, the
    // second is the anonymous argument of kind k.
    EXPECT_EQ(funArgTypes(vargs), (std::vector<Type>{V(U"k"), V(U"k")}));
    // Only ArrowT itself is an arrow; parentheses end the split.
    EXPECT_EQ(splitFunArgs(ParensT{arr}).first, FunArgs(FANil{}));
}

TEST(FunArgs, FilterVisibleArguments) {
    // Three places take a value: a, b and the anonymous argument. The invisible binder j takes
    // none.
    const FunArgs two{FAForalls{ForallInvis{{sv(U"j")}}}, FAForalls{ForallVis{{pv(U"a"), pv(U"b")}}}, FAAnon{star()}};
    auto [none, same] = filterVisFunArgsUpTo({}, {});
    EXPECT_TRUE(none.null());
    // The leftover arguments come as a deferred value, hence the dereference.
    EXPECT_EQ(*same, FunArgs(FANil{}));
    auto [pairs, rest] = filterVisFunArgsUpTo(two, {C(U"X")});
    const auto one = pairs.toVector();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].second, VisFunArg(VisFADep{pv(U"a")}));
    // X was paired with a. The layer for j is gone from the leftovers, and the visible forall is
    // cut down to its unused binder b.
    EXPECT_EQ(*rest, (FunArgs{FAForalls{ForallVis{{pv(U"b")}}}, FAAnon{star()}}));
    const auto all = filterVisFunArgsUpTo(two, {C(U"X"), C(U"Y"), C(U"Z")});
    const auto three = all.first.toVector();
    EXPECT_EQ(three.size(), 3u);
    EXPECT_EQ(three[2].second, VisFunArg(VisFAAnon{star()}));
    // Three values fill the three visible places exactly, so only the end of the telescope is
    // left.
    EXPECT_EQ(*all.second, FunArgs(FANil{}));
    // The call itself raises nothing; the pairs past the arguments do.
    const auto short_ = filterVisFunArgsUpTo({FAAnon{star()}}, {C(U"X"), C(U"Y")});
    // Reading the head forces only the first pair. X finds the one anonymous argument before the
    // shortage for Y is met.
    EXPECT_EQ(short_.first.head().first, C(U"X"));
    // Converting to a vector walks the whole list and so reaches Y, which has no argument left.
    auto e = errorOf([&] { (void)short_.first.toVector(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), "filterVisFunArgsUpTo.go_fun_args: Too few FunArgs");
    auto frames = e->callStack().getCallStack();
    ASSERT_EQ(frames.size(), 1u);
    // The frame's source position is pinned along with the message, so a change to the location
    // the error reports fails here.
    EXPECT_EQ(frames[0].second.srcLocStartLine, 1588);
    EXPECT_EQ(frames[0].second.srcLocStartCol, 7);
    EXPECT_EQ(frames[0].second.srcLocEndCol, 12);
}

TEST(FunArgs, BindAnonymousKindArguments) {
    Recorder env;
    auto [bs, args] = runQ(env, bindAnonymousKindArguments({FAAnon{V(U"k1")}, FACxt{{}}, FAAnon{V(U"k2")}}));
    // Only the two anonymous layers ask for a name; the context between them asks for none.
    EXPECT_EQ(env.log, (std::vector<std::string>{"newName x", "newName x"}));
    // The numbers start at 0 because the Recorder is new in this test. Any name requested from it
    // earlier would shift them.
    const TyVarBndrUnit x0 = KindedTV<Unit>{fresh(U"x", 0), Unit{}, V(U"k1")}, x1 = KindedTV<Unit>{fresh(U"x", 1), Unit{}, V(U"k2")};
    EXPECT_EQ(bs, (std::vector<TyVarBndrUnit>{x0, x1}));
    // Each anonymous layer is replaced in place by a visible forall of one fresh binder, and the
    // context keeps its position.
    EXPECT_EQ(args, (FunArgs{FAForalls{ForallVis{{x0}}}, FACxt{{}}, FAForalls{ForallVis{{x1}}}}));
}

TEST(Match, TypeArguments) {
    using R = std::vector<std::pair<Name, Name>>;
    // Elements of outer and inner are matched pairwise; renaming goes from inner names to outer
    // names, and constraints read outer ~ inner. In "rightmost wins", outer [a, b] meets inner [c,
    // c]: the right pair settles c to b, so the left pair cannot also rename c to a and leaves a ~
    // c instead.
    struct Case {
        const char* what;
        std::vector<Type> outer, inner;
        R renaming;
        Cxt constraints;
    } cases[] = {
        {"two to one", {V(U"a"), V(U"a")}, {V(U"b"), V(U"c")}, {{nm(U"b"), nm(U"a")}, {nm(U"c"), nm(U"a")}}, {}},
        {"rightmost wins", {V(U"a"), V(U"b")}, {V(U"c"), V(U"c")}, {{nm(U"c"), nm(U"b")}}, {eq(V(U"a"), V(U"c"))}},
        {"an index", {V(U"a")}, {C(U"Int")}, {}, {eq(V(U"a"), C(U"Int"))}},
        {"a constant outside", {C(U"Int")}, {V(U"b")}, {}, {}},
        {"inside applications", {ap(C(U"M"), V(U"a"), V(U"b"))}, {ap(C(U"M"), V(U"c"), C(U"X"))}, {{nm(U"c"), nm(U"a")}}, {eq(V(U"b"), C(U"X"))}},
        {"constraints leftmost first", {V(U"a"), V(U"b")}, {C(U"X"), C(U"Y")}, {}, {eq(V(U"a"), C(U"X")), eq(V(U"b"), C(U"Y"))}},
        {"an outer signature is looked through", {sig(V(U"a"), star())}, {V(U"c")}, {{nm(U"c"), nm(U"a")}}, {}},
        {"an inner signature under a variable is a constraint", {V(U"a")}, {sig(V(U"c"), star())}, {}, {eq(V(U"a"), sig(V(U"c"), star()))}},
        {"an inner signature is looked through elsewhere", {C(U"X")}, {sig(V(U"c"), star())}, {}, {}},
        {"extra elements ignored", {V(U"a")}, {V(U"b"), V(U"c")}, {{nm(U"b"), nm(U"a")}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [m, cs] = matchTypeArguments(c.outer, c.inner);
        // The map is read back in ascending key order, so the pairs of a row must be listed by
        // inner name, not by the order of matching.
        EXPECT_EQ(qz::Data::Map::toAscList(m), c.renaming);
        EXPECT_EQ(cs, c.constraints);
    }
}

TEST(Match, ClosingOverKinds) {
    using R = std::vector<std::pair<Name, Name>>;
    // The inner variable b of kind j matched to a of kind k: j is identified with k too.
    KindMap inner = *binderKindMap({kv(U"b", V(U"j")), pv(U"j")});
    KindMap outer = *binderKindMap({kv(U"a", V(U"k")), pv(U"k")});
    // The types give b to a. Comparing their kinds j and k then adds j to k, and the kinds of
    // those two are both *, which adds nothing, so the closure ends.
    auto [m, cs] = closeMatchOverKinds(inner, outer, matchTypeArguments({V(U"a")}, {V(U"b")}));
    EXPECT_EQ(qz::Data::Map::toAscList(m), (R{{nm(U"b"), nm(U"a")}, {nm(U"j"), nm(U"k")}}));
    EXPECT_TRUE(cs.empty());
    // b :: * against a :: k renames no kind variable, yet equates k with *.
    auto [mStar, csStar] = closeMatchOverKinds(*binderKindMap({kv(U"b", star())}), *binderKindMap({kv(U"a", V(U"k"))}),
                                               matchTypeArguments({V(U"a")}, {V(U"b")}));
    EXPECT_EQ(qz::Data::Map::toAscList(mStar), (R{{nm(U"b"), nm(U"a")}}));
    EXPECT_EQ(csStar, (Cxt{eq(V(U"k"), star())}));
    // Cyclic kinds written by hand end: a :: a, and a :: k with k :: a.
    KindMap selfInner = *binderKindMap({kv(U"b", V(U"b"))});
    KindMap selfOuter = *binderKindMap({kv(U"a", V(U"a"))});
    // The kinds of b and a are b and a again, a pair already matched, so no new renaming arises to
    // continue with.
    auto [m2, cs2] = closeMatchOverKinds(selfInner, selfOuter, matchTypeArguments({V(U"a")}, {V(U"b")}));
    EXPECT_EQ(qz::Data::Map::toAscList(m2), (R{{nm(U"b"), nm(U"a")}}));
    KindMap loopInner = qz::Data::Map::fromList<Name, Kind>({{nm(U"b"), V(U"j")}, {nm(U"j"), V(U"b")}});
    KindMap loopOuter = qz::Data::Map::fromList<Name, Kind>({{nm(U"a"), V(U"k")}, {nm(U"k"), V(U"a")}});
    // Matching b to a leads to j and k, whose kinds lead back to b and a. That pair is already in
    // the match, so the walk stops there.
    auto [m3, cs3] = closeMatchOverKinds(loopInner, loopOuter, matchTypeArguments({V(U"a")}, {V(U"b")}));
    EXPECT_EQ(qz::Data::Map::toAscList(m3), (R{{nm(U"b"), nm(U"a")}, {nm(U"j"), nm(U"k")}}));
    EXPECT_TRUE(cs3.empty());
}

TEST(Match, KindMapsAndAnnotations) {
    // The name a occurs twice and its first kind is kept; the later * does not replace it. The
    // variable k has no binder of its own and enters through the signature inside a's kind, while
    // b, without an annotation, gets *.
    KindMap km = *binderKindMap({kv(U"a", sig(V(U"k"), star())), pv(U"b"), kv(U"a", star())});
    EXPECT_EQ(qz::Data::Map::toAscList(km),
              (std::vector<std::pair<Name, Kind>>{{nm(U"a"), sig(V(U"k"), star())}, {nm(U"b"), star()}, {nm(U"k"), star()}}));
    // Made, the map raises nothing until it is consulted.
    const auto bad = binderKindMap({kv(U"a", ForallT{{sv(U"k")}, {}, V(U"k")})});
    EXPECT_FALSE(bad.isEvaluated());
    // Dereferencing forces the map, and only then is the forall in a's kind rejected.
    auto e = errorOf([&] { (void)*bad; });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), "`forall` type used in data family pattern");
    EXPECT_EQ(e->callStack().getCallStack()[0].second.srcLocStartLine, 1238);
    EXPECT_EQ(e->callStack().getCallStack()[0].second.srcLocStartCol, 19);
    EXPECT_EQ(e->callStack().getCallStack()[0].second.srcLocEndCol, 24);
    // Binders and types pair up until the shorter list ends, so z is dropped. The variable x takes
    // * from the unannotated a, whereas Int is no variable and stays without a signature although
    // its binder has kind k.
    EXPECT_EQ(annotateVariableKinds({pv(U"a"), kv(U"b", V(U"k"))}, {V(U"x"), C(U"Int"), V(U"z")}), (std::vector<Type>{sig(V(U"x"), star()), C(U"Int")}));
    EXPECT_EQ(binderAsType(kv(U"a", V(U"k"))), sig(V(U"a"), V(U"k")));
    FunctionType ft = splitFunctionType(ForallT{{sv(U"a")}, {ap(C(U"C"), V(U"a"))}, fn(V(U"a"), ParensT{fn(V(U"b"), V(U"c"))})});
    EXPECT_EQ(ft.arguments, std::vector<Type>{V(U"a")});
    EXPECT_EQ(ft.context.size(), 1u);
    // Parentheses end the walk over arrows, so b -> c stays whole in the result instead of adding
    // b to the arguments.
    EXPECT_EQ(ft.result, Type(ParensT{fn(V(U"b"), V(U"c"))}));
}

} // namespace funargs_test_cpp
