// Bundles through the generic class operations (their tag is BundleF<M>: align, zip, nil and
// fmap over bundles of any stream type), and alignVectorWith over every vector type of the
// generic class into a result vector type of the caller's choosing.
#include "Data/Tessil/Internal.hpp"
#include "Data/Vector/Primitive.hpp"
#include "Data/Vector/Storable.hpp"
#include "Data/Vector/Unboxed.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace bundle_classes_test_cpp {

namespace T = qz::Data::Tessil::Internal;
namespace SM = qz::Data::Stream::Monadic;
namespace VB = qz::Data::Vector::Fusion::Bundle;
namespace U = qz::Data::Vector::Unboxed;
namespace S = qz::Data::Vector::Storable;
namespace P = qz::Data::Vector::Primitive;
using qz::Int;
using qz::Data::These::That;
using qz::Data::These::These;
using qz::Data::These::These_;
using qz::Data::These::This;
using qz::Data::Vector::Vector;
using std::string;
using std::vector;
using TI = These<Int, Int>;

// A bundle over script (a negative entry is a Skip), logging each step with the bundle's name
// and the position stepped from; its hint is the number of elements.
auto scripted(vector<Int> script, string name, vector<string>& log) {
    auto step = [script, name, &log](Int i) {
        using St = SM::Step<Int, Int>;
        log.push_back(name + std::to_string(i));
        if (i >= static_cast<Int>(script.size())) return SM::Box<St>{St::done()};
        if (script[i] < 0) return SM::Box<St>{St::skip(i + 1)};
        return SM::Box<St>{St::yield(script[i], i + 1)};
    };
    Int n = 0;
    for (Int x : script) n += x >= 0;
    return VB::fromStream<Int>(SM::Stream<SM::BoxM, Int, decltype(step)>{step, 0}, VB::Exact(n));
}
template <class Str>
auto drain(Str s) {
    return SM::unBox(SM::toList(std::move(s)));
}
template <class V>
auto elems(const V& v) {
    vector<std::decay_t<decltype(v.basicUnsafeIndex(0))>> out;
    for (Int i = 0; i < v.basicLength(); ++i) out.push_back(v.basicUnsafeIndex(i));
    return out;
}

using BoxBundles = VB::BundleF<SM::BoxM>;

TEST(BundleTables, EveryBundleOverAMonadHasTheTessilAlignAndZipTables) {
    static_assert(std::is_same_v<qz::TagOf<decltype(VB::stream(Vector<Int>::fromList({})))>, BoxBundles>);
    static_assert(qz::Functor<BoxBundles> && T::Tessil<BoxBundles> && T::Align<BoxBundles> &&
                  T::Zip<BoxBundles> && T::Zip<VB::BundleF<qz::MaybeM>>);
    static_assert(!T::Unalign<BoxBundles> && !T::Repeat<BoxBundles> && !T::Unzip<BoxBundles>);
    static_assert(std::is_same_v<decltype(T::nil<BoxBundles, Int>()), qz::App<BoxBundles, Int>>);
}

// align and alignWith run the stream machine over the element streams, and the chunk stream
// runs it again step for step: the larger hint, no source vector.
TEST(BundleTables, AlignAndAlignWithThroughTheGenericOperations) {
    vector<string> log;
    auto a = T::align(scripted({1, 2, 3}, "L", log), scripted({-1, 10}, "R", log));
    EXPECT_EQ(a.sSize, VB::Exact(3));
    EXPECT_FALSE(a.sVector.has_value());
    const vector<TI> want{These_<Int, Int>{1, 10}, This<Int>{2}, This<Int>{3}};
    const vector<string> steps{"L0", "R0", "R1", "L1", "R2", "L2", "R2", "L3", "R2"};
    EXPECT_EQ(drain(a.sElems), want);
    EXPECT_EQ(log, steps);
    log.clear();
    EXPECT_EQ(elems(VB::fromBundle<TI>(a)), want); // the chunk stream
    EXPECT_EQ(log, steps);

    auto w = T::alignWith([](const TI& t) { return t.isThat() ? -*t.there() : *t.here(); },
                          scripted({}, "L", log), scripted({4, 5}, "R", log));
    EXPECT_EQ(w.sSize, VB::Exact(2));
    EXPECT_EQ(elems(VB::fromBundle<Int>(w)), (vector<Int>{-4, -5}));

    auto text = [](Int x) { return std::to_string(x); };
    auto sa = T::salign(qz::fmap(text, scripted({1, 2}, "L", log)),
                        qz::fmap(text, scripted({10, -1, 20, 30}, "R", log)));
    EXPECT_EQ(sa.sSize, VB::Exact(3));
    EXPECT_EQ(elems(VB::fromBundle<string>(sa)), (vector<string>{"110", "220", "30"}));
    auto pz = T::padZip(scripted({7}, "L", log), scripted({}, "R", log));
    EXPECT_EQ(drain(pz.sElems),
              (vector<std::pair<std::optional<Int>, std::optional<Int>>>{{7, std::nullopt}}));
}

// zip and zipWith are the bundle zips: the smaller hint, no source vector, the third left
// element taken and dropped when the right side has ended.
TEST(BundleTables, ZipAndZipWithThroughTheGenericOperations) {
    vector<string> log;
    auto z = T::zip(scripted({1, 2, 3}, "L", log), scripted({7, 8}, "R", log));
    EXPECT_EQ(z.sSize, VB::Exact(2));
    EXPECT_FALSE(z.sVector.has_value());
    EXPECT_EQ(elems(VB::fromBundle<std::pair<Int, Int>>(z)),
              (vector<std::pair<Int, Int>>{{1, 7}, {2, 8}}));
    EXPECT_EQ(log, (vector<string>{"L0", "R0", "L1", "R1", "L2", "R2"}));
    auto zw = T::zipWith(std::minus<Int>(), VB::stream(Vector<Int>::fromList({5, 6, 7})),
                         VB::stream(Vector<Int>::fromList({1, 1, 1, 1})));
    EXPECT_EQ(zw.sSize, VB::Exact(3));
    EXPECT_FALSE(zw.sVector.has_value());
    EXPECT_EQ(elems(VB::fromBundle<Int>(zw)), (vector<Int>{4, 5, 6}));
}

TEST(BundleTables, NilIsTheEmptyBundleWithExactZero) {
    auto n = T::nil<BoxBundles, Int>();
    EXPECT_EQ(n.sSize, VB::Exact(0));
    EXPECT_FALSE(n.sVector.has_value());
    EXPECT_TRUE(drain(n.sElems).empty());
    EXPECT_TRUE(drain(n.sChunks).empty());
    EXPECT_EQ(VB::fromBundle<Int>(n).basicLength(), 0);
    // nil aligned with a bundle gives that bundle's elements, all That.
    vector<string> log;
    auto a = T::align(T::nil<BoxBundles, Int>(), scripted({3, 4}, "R", log));
    EXPECT_EQ(a.sSize, VB::Exact(2));
    EXPECT_EQ(elems(VB::fromBundle<TI>(a)), (vector<TI>{That<Int>{3}, That<Int>{4}}));
}

// The bundle functor maps every element of the element and chunk streams and keeps the hint;
// the source vector, of the old element type, is dropped.
TEST(BundleTables, FmapMapsTheElementsAndKeepsTheHint) {
    auto b = VB::stream(Vector<Int>::fromList({1, 2, 3}));
    ASSERT_TRUE(b.sVector.has_value());
    auto m = qz::fmap([](Int x) { return x * 10; }, b);
    EXPECT_EQ(m.sSize, VB::Exact(3));
    EXPECT_FALSE(m.sVector.has_value());
    EXPECT_EQ(drain(m.sElems), (vector<Int>{10, 20, 30}));
    EXPECT_EQ(elems(VB::fromBundle<Int>(m)), (vector<Int>{10, 20, 30}));
    auto r = qz::replace(string("x"), VB::fromStream<Int>(T::nilStream<SM::BoxM, Int>(), VB::Max(4)));
    EXPECT_EQ(r.sSize, VB::Max(4));
    EXPECT_TRUE(drain(r.sElems).empty());
}

// Over Maybe the aligned bundle stops at the first failed step of either side; nil's step
// succeeds.
TEST(BundleTables, BundlesOverMaybe) {
    auto maybeBundle = [](vector<std::optional<Int>> xs) {
        auto step = [xs](Int i) -> std::optional<SM::Step<Int, Int>> {
            if (i >= static_cast<Int>(xs.size())) return SM::Step<Int, Int>::done();
            if (!xs[i]) return std::nullopt;
            return SM::Step<Int, Int>::yield(*xs[i], i + 1);
        };
        return VB::fromStream<Int>(SM::Stream<qz::MaybeM, Int, decltype(step)>{step, 0},
                                   VB::Exact(static_cast<Int>(xs.size())));
    };
    auto ok = SM::toList(T::align(maybeBundle({1}), maybeBundle({2, 3})).sChunks);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->size(), 2u);
    auto vals = SM::toList(T::align(maybeBundle({1}), maybeBundle({2, 3})).sElems);
    ASSERT_TRUE(vals);
    EXPECT_EQ(*vals, (vector<TI>{These_<Int, Int>{1, 2}, That<Int>{3}}));
    EXPECT_FALSE(SM::toList(T::align(maybeBundle({1}), maybeBundle({2, std::nullopt})).sElems));
    EXPECT_FALSE(SM::toList(T::zip(maybeBundle({std::nullopt}), maybeBundle({2})).sElems));
    auto n = SM::toList(T::nil<VB::BundleF<qz::MaybeM>, Int>().sElems);
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->empty());
}

// ---------------------------------------------------------------------------------------------
// alignVectorWith over the generic vector class

auto sumOrNegate = [](const These<Int, double>& t) -> double {
    if (t.isThese()) return static_cast<double>(*t.here()) + *t.there();
    if (t.isThis()) return static_cast<double>(*t.here());
    return -*t.there();
};

TEST(AlignVectorWith, UnboxedAndStorableInputsIntoAChosenResultType) {
    auto us = U::Vector<Int>::fromList({1, 2, 3});
    auto ss = S::Vector<double>::fromList({0.5, 1.5, 2.5, 3.5, 4.5});
    const vector<double> want{1.5, 3.5, 5.5, -3.5, -4.5};
    // Into a storable, an unboxed and a boxed vector; the default is boxed.
    auto sv = T::alignVectorWith<S::Vector<double>>(sumOrNegate, us, ss);
    static_assert(std::is_same_v<decltype(sv), S::Vector<double>>);
    EXPECT_EQ(sv.toList(), want);
    auto uv = T::alignVectorWith<U::Vector<double>>(sumOrNegate, us, ss);
    static_assert(std::is_same_v<decltype(uv), P::Vector<double>>);
    EXPECT_EQ(uv.toList(), want);
    auto bv = T::alignVectorWith(sumOrNegate, us, ss);
    static_assert(std::is_same_v<decltype(bv), Vector<double>>);
    EXPECT_EQ(elems(bv), want);
    // The longer side first: This for the rest.
    auto rv = T::alignVectorWith<S::Vector<Int>>(
        [](const These<double, Int>& t) { return t.isThis() ? Int(*t.here() * 10) : *t.there(); },
        ss, us);
    EXPECT_EQ(rv.toList(), (vector<Int>{1, 2, 3, 35, 45}));
}

TEST(AlignVectorWith, UnboxedPairsBoxedInputsAndEmptyVectors) {
    // A result of pairs is an unboxed vector of two component arrays.
    auto pv = T::alignVectorWith<U::Vector<std::pair<Int, double>>>(
        [](const These<Int, double>& t) {
            return std::pair<Int, double>(t.here() ? *t.here() : -1, t.there() ? *t.there() : 0.25);
        },
        P::Vector<Int>::fromList({7, 8}), S::Vector<double>::fromList({9.5}));
    ASSERT_EQ(pv.basicLength(), 2);
    EXPECT_EQ(pv.basicUnsafeIndex(0), (std::tuple<Int, double>{7, 9.5}));
    EXPECT_EQ(pv.basicUnsafeIndex(1), (std::tuple<Int, double>{8, 0.25}));
    // Boxed inputs of strings into an unboxed count.
    auto cv = T::alignVectorWith<U::Vector<Int>>(
        [](const These<string, string>& t) {
            return Int((t.here() ? t.here()->size() : 0) + (t.there() ? t.there()->size() : 0));
        },
        Vector<string>::fromList({"ab", "c"}), Vector<string>::fromList({"xyz"}));
    EXPECT_EQ(cv.toList(), (vector<Int>{5, 1}));
    // Empty with empty, and empty with one element.
    auto none = [](const These<Int, double>&) { return 0.0; };
    EXPECT_EQ(T::alignVectorWith<S::Vector<double>>(none, U::Vector<Int>::fromList({}), S::Vector<double>())
                  .basicLength(),
              0);
    EXPECT_EQ(T::alignVectorWith<U::Vector<double>>(sumOrNegate, U::Vector<Int>::fromList({}),
                                                    S::Vector<double>::fromList({2}))
                  .toList(),
              (vector<double>{-2}));
}

// f is applied once per position, in position order, with the elements the inputs hold.
TEST(AlignVectorWith, OneCallPerPositionInOrder) {
    vector<string> calls;
    auto v = T::alignVectorWith<S::Vector<Int>>(
        [&](const These<Int, Int>& t) {
            calls.push_back(t.isThese() ? "B" + std::to_string(*t.here()) + std::to_string(*t.there())
                            : t.isThis() ? "L" + std::to_string(*t.here())
                                         : "R" + std::to_string(*t.there()));
            return Int(calls.size());
        },
        S::Vector<Int>::fromList({1, 2}), U::Vector<Int>::fromList({5, 6, 7, 8}));
    EXPECT_EQ(calls, (vector<string>{"B15", "B26", "R7", "R8"}));
    EXPECT_EQ(v.toList(), (vector<Int>{1, 2, 3, 4}));
}

// A bundle whose stream yields more than its hint (or has none) is still written inside the
// result: the room grows before each chunk that does not fit.
TEST(AlignVectorWith, ResultsGrowPastAShortOrMissingHint) {
    vector<string> log;
    for (VB::Size hint : {VB::Exact(5), VB::Exact(2), VB::Max(0), VB::Unknown()}) {
        SCOPED_TRACE(static_cast<int>(hint.kind) * 10 + hint.n);
        auto b = scripted({1, -1, 2, 3, 4, 5}, "S", log);
        b.sSize = hint;
        EXPECT_EQ(T::detail::vectorFromBundle<S::Vector<Int>>(b).toList(), (vector<Int>{1, 2, 3, 4, 5}));
        auto u = T::detail::vectorFromBundle<U::Vector<std::pair<Int, Int>>>(
            qz::fmap([](Int x) { return std::pair<Int, Int>(x, -x); }, b));
        ASSERT_EQ(u.basicLength(), 5);
        EXPECT_EQ(u.basicUnsafeIndex(4), (std::tuple<Int, Int>{5, -5}));
    }
}

// alignVectorWith writes its result by running the machine in its own loop: for every shape of
// input (Skips on either side, either side longer, either empty) it steps the inputs in the
// stream's order, calls f as the stream does, and gives the stream's elements.
TEST(AlignVectorWith, TheWritingLoopStepsTheInputsAsTheStreamDoes) {
    struct Case {
        vector<Int> left, right;
    };
    const vector<Case> cases = {{{1, 2, 3}, {-1, 10}}, {{-1, 1, -1}, {4, -1, 5, 6}}, {{}, {7, 8}},
                                {{9}, {}}, {{}, {}}, {{-1, -1}, {-1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.left) + " " + ::testing::PrintToString(c.right));
        vector<string> streamLog, loopLog;
        auto f = [](vector<string>& log) {
            return [&log](const TI& t) {
                log.push_back("f");
                return t.isThese() ? *t.here() * 100 + *t.there() : t.isThis() ? *t.here() : -*t.there();
            };
        };
        auto run = [&](vector<string>& log) {
            return T::alignBundleWith(f(log), scripted(c.left, "L", log), scripted(c.right, "R", log));
        };
        const vector<Int> want = drain(run(streamLog).sElems);
        EXPECT_EQ(elems(T::detail::boxedFromAligned<Int>(run(loopLog))), want);
        EXPECT_EQ(loopLog, streamLog);
        loopLog.clear();
        EXPECT_EQ(T::detail::vectorFromAligned<U::Vector<Int>>(run(loopLog)).toList(), want);
        EXPECT_EQ(loopLog, streamLog);
    }
}

// The loop's result grows past a hint that is short or missing, as a chunk-written one does.
TEST(AlignVectorWith, TheWritingLoopGrowsPastAShortOrMissingHint) {
    vector<string> log;
    for (VB::Size hint : {VB::Exact(4), VB::Exact(1), VB::Max(0), VB::Unknown()}) {
        SCOPED_TRACE(static_cast<int>(hint.kind) * 10 + hint.n);
        auto b = T::alignBundleWith([](const TI& t) { return t.isThese() ? *t.here() + *t.there() : Int(-1); },
                                    scripted({1, -1, 2, 3, 4}, "L", log), scripted({10, 20}, "R", log));
        b.sSize = hint;
        EXPECT_EQ(elems(T::detail::boxedFromAligned<Int>(b)), (vector<Int>{11, 22, -1, -1}));
        EXPECT_EQ(T::detail::vectorFromAligned<S::Vector<Int>>(b).toList(), (vector<Int>{11, 22, -1, -1}));
    }
}

// A writer that fills its whole slice: the path for chunks of more than one element.
struct FillPair {
    Int first;
    void operator()(const P::MVector<Int>& slice) const {
        slice.basicUnsafeWrite(0, first);
        slice.basicUnsafeWrite(1, first + 1);
    }
};

TEST(AlignVectorWith, ChunksOfSeveralElementsFillTheirSlices) {
    auto step = [](Int i) {
        using St = SM::Step<Int, VB::Chunk<FillPair>>;
        if (i == 3) return SM::Box<St>{St::done()};
        return SM::Box<St>{St::yield(VB::Chunk<FillPair>{2, FillPair{10 * i}}, i + 1)};
    };
    auto chunks = SM::Stream<SM::BoxM, Int, decltype(step)>{step, 0};
    VB::Bundle b{T::nilStream<SM::BoxM, Int>(), chunks, std::optional<P::Vector<Int>>(), VB::Exact(3)};
    EXPECT_EQ(T::detail::vectorFromBundle<P::Vector<Int>>(b).toList(), (vector<Int>{0, 1, 10, 11, 20, 21}));
}

} // namespace bundle_classes_test_cpp
