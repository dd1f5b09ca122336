// Moving arrays between mutable and immutable form, and running array computations.
#include "Data/Array/Base.hpp"
#include "Data/Array/MArray.hpp"
#include "Data/Array/ST.hpp"
#include "Data/Array/Unsafe.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace freeze_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;
using qz::Data::Array::ST::runSTArray;
using qz::Data::Array::ST::runSTUArray;

namespace {
using qz_test::errorOf;

// Array types of the user's whose class methods write each call to one log: the mutable one
// "B" getBounds, "N" getNumElements, "_" newArray_, "U" unsafeNewArray_, "A" newArray,
// "r<k>" unsafeRead, "w<k>" unsafeWrite; the immutable one "b" bounds, "n" numElements,
// "u" unsafeArray, "a<k>" unsafeAt.
std::string callLog;

// Mutable array whose handle copies share one vector. That sharing lets unsafeWrite change
// elements through a const reference.
template <class I>
struct LogM {
    using index_type = I;
    using element_type = Int;
    Bounds<I> b;
    std::shared_ptr<std::vector<Int>> v;
};
// Immutable counterpart that owns its vector by value, so a copy of it is independent.
template <class I>
struct LogI {
    using index_type = I;
    using element_type = Int;
    Bounds<I> b;
    std::vector<Int> v;
};

// An index type whose ranges claim a negative size.
struct Neg {
    Int v;
    [[maybe_unused]] friend auto operator<=>(const Neg&, const Neg&) = default;
};
} // namespace

} // namespace freeze_test_cpp

// Reports a size of -1 for any bounds, so that the conversions can be run against a negative
// count.
template <>
struct qz::Data::Ix::IxInstance<freeze_test_cpp::Neg> : qz::Data::Ix::IxDefaults<freeze_test_cpp::Neg> {
    static std::vector<freeze_test_cpp::Neg> range(const Bounds<freeze_test_cpp::Neg>&) { return {}; }
    static Int unsafeIndex(const Bounds<freeze_test_cpp::Neg>&, const freeze_test_cpp::Neg& i) { return i.v; }
    static bool inRange(const Bounds<freeze_test_cpp::Neg>&, const freeze_test_cpp::Neg&) { return true; }
    static Int rangeSize(const Bounds<freeze_test_cpp::Neg>&) { return -1; }
};

// Lets calls that name no monad, such as thaw<M>(...) below, find the instance for IOm.
template <class I>
struct qz::Data::Array::Base::DefaultMonad<freeze_test_cpp::LogM<I>> {
    using type = qz::IOm;
};
// Derives from no defaults table, so a logged letter stands for a direct call of that method and
// not for a default that went through others.
template <class I>
struct qz::Data::Array::Base::MArrayInstance<freeze_test_cpp::LogM<I>, qz::IOm> {
    using A = freeze_test_cpp::LogM<I>;
    static std::string& log() { return freeze_test_cpp::callLog; }
    // The comma operator appends the letter first and then yields the value to return; the
    // one-line methods below work the same way.
    static Bounds<I> getBounds(const A& a) { return log() += "B", a.b; }
    static Int getNumElements(const A& a) { return log() += "N", static_cast<Int>(a.v->size()); }
    // Shared by the three creating methods and silent in the log, so that each of them leaves just
    // its own letter.
    static A make(const Bounds<I>& b) {
        // A negative size is turned into an empty vector, because converting it to std::size_t
        // would ask for an enormous one.
        Int n = IxInstance<I>::rangeSize(b);
        return A{b, std::make_shared<std::vector<Int>>(static_cast<std::size_t>(n < 0 ? 0 : n), Int{0})};
    }
    static A newArray(const Bounds<I>& b, Int x) {
        log() += "A";
        A a = make(b);
        // Fills the vector directly, so a newArray call logs "A" without any "w" entries.
        for (Int& e : *a.v) e = x;
        return a;
    }
    static A newArray_(const Bounds<I>& b) { return log() += "_", make(b); }
    static A unsafeNewArray_(const Bounds<I>& b) { return log() += "U", make(b); }
    // The offset is part of the entry, so the log shows the order of the reads as well as their
    // number.
    static Int unsafeRead(const A& a, Int k) { return log() += "r" + std::to_string(k), (*a.v)[static_cast<std::size_t>(k)]; }
    static void unsafeWrite(const A& a, Int k, Int x) {
        log() += "w" + std::to_string(k);
        (*a.v)[static_cast<std::size_t>(k)] = x;
    }
};
template <class I>
struct qz::Data::Array::Base::IArrayInstance<freeze_test_cpp::LogI<I>> {
    using A = freeze_test_cpp::LogI<I>;
    static std::string& log() { return freeze_test_cpp::callLog; }
    static Bounds<I> bounds(const A& a) { return log() += "b", a.b; }
    static Int numElements(const A& a) { return log() += "n", static_cast<Int>(a.v.size()); }
    template <class Src>
    static A unsafeArray(const Bounds<I>& b, Src&& src) {
        // Logged before the size check on the next line, so a log that lacks "u" means the method
        // was not entered at all.
        log() += "u";
        A a{b, std::vector<Int>(static_cast<std::size_t>(safeRangeSize(b)), Int{0})};
        // The sink stores straight into the local array and logs nothing; offsets that are not
        // delivered stay 0.
        src([&a](Int k, Int e) { a.v[static_cast<std::size_t>(k)] = e; });
        return a;
    }
    static Int unsafeAt(const A& a, Int k) { return log() += "a" + std::to_string(k), a.v[static_cast<std::size_t>(k)]; }
};

namespace freeze_test_cpp {

TEST(Freeze, GenericFormsCopy) {
    auto m = newListArray<STUArray<Int, Int>>({1, 3}, {1, 2, 3});
    // Both generic forms copy here, the unsafe one included, so the write to m below reaches
    // neither result.
    auto f = freeze<UArray<Int, Int>>(m);
    auto uf = unsafeFreeze<UArray<Int, Int>>(m);
    writeArray(m, 1, Int{100});
    EXPECT_EQ(elems(f), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(elems(uf), (std::vector<Int>{1, 2, 3}));
    auto t = thaw<STUArray<Int, Int>>(f);
    auto ut = unsafeThaw<STUArray<Int, Int>>(f);
    // t and ut are separate copies too: they take different values at index 2 while f keeps its 2.
    writeArray(t, 2, Int{7});
    writeArray(ut, 2, Int{8});
    EXPECT_EQ(f[2], 2);
    EXPECT_EQ(readArray(t, 2), 7);
    // Across representations: boxed mutable to unboxed immutable and back.
    auto boxed = newListArray<STArray<Int, Int>>({0, 1}, {4, 5});
    EXPECT_EQ(elems(freeze<UArray<Int, Int>>(boxed)), (std::vector<Int>{4, 5}));
    EXPECT_EQ(getElems(thaw<STArray<Int, double>>(listArray<UArray<Int, double>>({0, 1}, {0.5, 1.5}))),
              (std::vector<double>{0.5, 1.5}));
    // Nothing to read or write for an empty array.
    EXPECT_EQ(numElements(freeze<UArray<Int, Int>>(newArray_<STUArray<Int, Int>>({1, 0}))), 0);
}

// The generic forms make exactly the class-method calls of their algorithm, in its order:
// freeze the bounds, the count, then one read per offset upwards before the immutable array is
// built; thaw the bounds, the new array, then each element read and written in turn.
TEST(Freeze, GenericFormsCallTheClassMethodsInOrder) {
    using M = LogM<Int>;
    using I = LogI<Int>;
    // Builds the array without calling a class method, so the log holds nothing but the calls made
    // by the conversion under test.
    auto mutableOf = [](Bounds<Int> b, std::vector<Int> v) { return M{b, std::make_shared<std::vector<Int>>(std::move(v))}; };
    struct Case {
        const char* name;
        // The cases take the vector member directly, because reading the result through the class
        // would add entries to the log.
        std::function<std::vector<Int>()> run; // the elements of the result
        std::string log;
        std::vector<Int> elems;
        // An empty string marks a case that must succeed; otherwise this is the expected message.
        std::string error;
    };
    const Case cases[] = {
        {"freeze", [&] { return freeze<I>(mutableOf({0, 2}, {1, 2, 3})).v; }, "BNr0r1r2u", {1, 2, 3}, ""},
        {"unsafeFreeze", [&] { return unsafeFreeze<I>(mutableOf({0, 2}, {1, 2, 3})).v; }, "BNr0r1r2u", {1, 2, 3}, ""},
        {"freeze empty", [&] { return freeze<I>(mutableOf({1, 0}, {})).v; }, "BNu", {}, ""},
        {"thaw", [] { return *thaw<M>(I{{0, 2}, {4, 5, 6}}).v; }, "b_a0w0a1w1a2w2", {4, 5, 6}, ""},
        {"unsafeThaw", [] { return *unsafeThaw<M>(I{{0, 2}, {4, 5, 6}}).v; }, "b_a0w0a1w1a2w2", {4, 5, 6}, ""},
        {"thaw empty", [] { return *thaw<M>(I{{3, 2}, {}}).v; }, "b_", {}, ""},
        // A negative count: thaw refuses it before it allocates, freeze when it builds the result.
        {"thaw negative", [] { return *thaw<LogM<Neg>>(LogI<Neg>{{Neg{0}, Neg{1}}, {}}).v; }, "b", {}, "Negative range size"},
        {"freeze negative",
         [] { return freeze<LogI<Neg>>(LogM<Neg>{{Neg{0}, Neg{1}}, std::make_shared<std::vector<Int>>()}).v; }, "BN", {},
         "Negative range size"},
    };
    for (const Case& c : cases) {
        // The log is one variable shared by the cases, so it has to be emptied before each run.
        callLog.clear();
        if (c.error.empty()) {
            EXPECT_EQ(c.run(), c.elems) << c.name;
        } else {
            EXPECT_EQ(errorOf(c.run), c.error) << c.name;
        }
        // Checked for failing cases too, where it shows how far the conversion got: "b" means that
        // thaw stopped before it created an array, and "BN" that freeze stopped before entering
        // unsafeArray.
        EXPECT_EQ(callLog, c.log) << c.name;
    }
}

// Between the boxed arrays the generic forms copy the slots as they are: an unwritten element
// travels unforced and fails only when it is read from the result.
TEST(Freeze, GenericFormsKeepBoxedElementsUnforced) {
    using Arr = Array<Int, Int>;
    // Index 1 stays unwritten on purpose; it is the element that must survive the conversion
    // without being read.
    auto io = newArray_<IOArray<Int, Int>>({0, 1});
    writeArray(io, 0, Int{7});
    auto st = newArray_<STArray<Int, Int>>({0, 1});
    writeArray(st, 0, Int{7});
    struct FreezeCase {
        const char* name;
        std::function<Arr()> run;
    };
    const FreezeCase freezes[] = {
        {"freeze IOArray", [&] { return freeze<Arr>(io); }},
        {"unsafeFreeze IOArray", [&] { return unsafeFreeze<Arr>(io); }},
        {"freeze STArray", [&] { return freeze<Arr>(st); }},
        {"freeze STArray, lazy ST", [&] { return freeze<Arr, LazySTm>(st); }},
    };
    for (const FreezeCase& c : freezes) {
        // The conversion runs outside errorOf, so a freeze that touched the unwritten element
        // would fail the test right here.
        Arr a = c.run();
        EXPECT_EQ(bounds(a), (Bounds<Int>{0, 1})) << c.name;
        EXPECT_EQ(a[0], 7) << c.name;
        EXPECT_EQ(errorOf([&] { (void)a[1]; }), "MArray: undefined array element") << c.name;
    }
    // Still a copy: a later write reaches neither kind of result.
    Arr before = freeze<Arr>(io);
    // Fills the slot in the mutable array after the freeze; the frozen copy must still report it
    // as undefined.
    writeArray(io, 1, Int{8});
    EXPECT_EQ(errorOf([&] { (void)before[1]; }), "MArray: undefined array element");

    // Two values for three slots leave index 2 unwritten, and the freeze carries that hole into
    // the immutable array.
    const Arr holed = freezeIOArray(newListArray<IOArray<Int, Int>>({0, 2}, {1, 2}));
    struct ThawCase {
        const char* name;
        // A pair of std::function objects hides the array type, so that IOArray and STArray
        // results fit in one table.
        std::function<std::pair<std::function<Int(Int)>, std::function<void(Int, Int)>>()> run; // read, write
    };
    // The lambdas capture the array by value, but such copies share their slots, so read sees what
    // write stored.
    auto viaIO = [](IOArray<Int, Int> m) {
        return std::pair<std::function<Int(Int)>, std::function<void(Int, Int)>>{[m](Int i) { return readArray(m, i); },
                                                                                  [m](Int i, Int x) { writeArray(m, i, x); }};
    };
    auto viaST = [](STArray<Int, Int> m) {
        return std::pair<std::function<Int(Int)>, std::function<void(Int, Int)>>{[m](Int i) { return readArray(m, i); },
                                                                                  [m](Int i, Int x) { writeArray(m, i, x); }};
    };
    const ThawCase thaws[] = {
        {"thaw IOArray", [&] { return viaIO(thaw<IOArray<Int, Int>>(holed)); }},
        {"unsafeThaw IOArray", [&] { return viaIO(unsafeThaw<IOArray<Int, Int>>(holed)); }},
        {"thaw STArray", [&] { return viaST(thaw<STArray<Int, Int>>(holed)); }},
        {"thaw STArray, lazy ST", [&] { return viaST(thaw<STArray<Int, Int>, LazySTm>(holed)); }},
        {"unsafeReplaceST", [&] { return viaST(unsafeReplaceST(holed, [](auto&&) {})); }},
    };
    for (const ThawCase& c : thaws) {
        // Each case makes its own thawed array, so the write below cannot affect the next case.
        auto [read, write] = c.run();
        EXPECT_EQ(read(0), 1) << c.name;
        EXPECT_EQ(read(1), 2) << c.name;
        EXPECT_EQ(errorOf([&] { read(2); }), "MArray: undefined array element") << c.name;
        // Filling the hole in the thawed array must leave the one in holed as it was.
        write(2, 9);
        EXPECT_EQ(read(2), 9) << c.name;
        EXPECT_EQ(errorOf([&] { (void)holed[2]; }), "MArray: undefined array element") << c.name;
    }
}

TEST(Freeze, ThawNeverReadsPastTheSourceElements) {
    // Bounds of three elements over storage of two (as a decoder may build).
    UArray<Int, Int> shortCount(0, 2, 2, listArray<UArray<Int, Int>>({0, 1}, {1, 2}).storage());
    // The bounds (0,2) ask for three slots but the source counts two elements, so two are copied
    // and the third keeps the 0 of the new array.
    auto t = thaw<STUArray<Int, Int>>(shortCount);
    EXPECT_EQ(getElems(t), (std::vector<Int>{1, 2, 0}));
}

TEST(Freeze, UnboxedByteCopyAndSharing) {
    auto m = newListArray<STUArray<Int, Int>>({0, 2}, {1, 2, 3});
    // The specific forms differ, unlike the generic ones: freezeSTUArray copies the bytes, while
    // unsafeFreezeSTUArray keeps using the storage of m, so a later write to m shows in shared.
    auto copy = freezeSTUArray(m);
    auto shared = unsafeFreezeSTUArray(m);
    writeArray(m, 0, Int{9});
    EXPECT_EQ(copy[0], 1);
    EXPECT_EQ(shared[0], 9);

    auto u = listArray<UArray<Int, Int>>({0, 1}, {5, 6});
    auto th = thawSTUArray(u);
    // Shares the storage of u, so a write through uth changes an array that is otherwise
    // immutable. The test relies on this by reading u[0] as 60 afterwards.
    auto uth = unsafeThawSTUArray(u);
    writeArray(th, 0, Int{50});
    EXPECT_EQ(u[0], 5);
    writeArray(uth, 0, Int{60});
    EXPECT_EQ(u[0], 60);

    // Three Bools take a whole 64-bit word, whereas three bytes take exactly three.
    EXPECT_EQ(freezeSTUArray(newArray_<STUArray<Int, bool>>({0, 2})).byteSize(), 8);
    EXPECT_EQ(freezeSTUArray(newArray_<STUArray<Int, Word8>>({0, 2})).byteSize(), 3);
    auto empty = freezeSTUArray(newArray_<STUArray<Int, Word8>>({1, 0}));
    EXPECT_EQ(empty.byteSize(), 0);
    EXPECT_EQ(numElements(empty), 0);
    // The bits past a Bool array's count travel with the byte copy.
    auto t = newArray<STUArray<Int, bool>>({0, 2}, true);
    // Byte 7 holds bits 56 to 63, far past the three elements. It is 0xFF because the fill set the
    // whole word and the freeze copied it.
    EXPECT_EQ(freezeSTUArray(t).bytes()[7], 0xFF);
}

TEST(Freeze, BoxedConversions) {
    // The list is one value short, so index 2 is unwritten and the freeze below has to accept it.
    auto io = newListArray<IOArray<Int, std::string>>({0, 2}, {"a", "b"});
    Array<Int, std::string> copy = freezeIOArray(io);
    Array<Int, std::string> shared = unsafeFreezeIOArray(io);
    // The write reaches shared, which uses the same slots as io, but not copy.
    writeArray(io, 0, std::string("z"));
    EXPECT_EQ(copy[0], "a");
    EXPECT_EQ(shared[0], "z");
    // The unwritten element travels unforced through a thaw.
    IOArray<Int, std::string> th = thawIOArray(copy);
    EXPECT_EQ(readArray(th, 1), "b");
    EXPECT_EQ(errorOf([&] { readArray(th, 2); }), "MArray: undefined array element");
    writeArray(th, 1, std::string("q"));
    EXPECT_EQ(copy[1], "b");
    IOArray<Int, std::string> uth = unsafeThawIOArray(copy);
    // unsafeThawIOArray shares slots with copy, so this write is visible there, whereas the one
    // through th was not.
    writeArray(uth, 1, std::string("w"));
    EXPECT_EQ(copy[1], "w");
}

TEST(RunST, ResultsShareTheComputationsStorage) {
    // The computation returns its mutable array and the caller gets it as an immutable one. Index
    // 2 is written twice, and the last value counts.
    Array<Int, std::string> a = runSTArray([] {
        auto m = newArray<STArray<Int, std::string>>({1, 3}, std::string("x"));
        writeArray(m, 2, std::string("y"));
        writeArray(m, 2, std::string("z"));
        return m;
    });
    EXPECT_EQ(elems(a), (std::vector<std::string>{"x", "z", "x"}));
    auto b = runSTUArray([] {
        // 65 Bools need two 64-bit words, which gives the 16 bytes checked below; index 64 is the
        // one that falls into the second word.
        auto m = newArray_<STUArray<Int, bool>>({0, 64});
        // Writes the even indexes only; the odd ones are expected to read false because a new
        // unboxed array starts out zeroed.
        for (Int k = 0; k <= 64; k += 2) writeArray(m, k, true);
        return m;
    });
    EXPECT_EQ(b.byteSize(), 16);
    for (Int k = 0; k <= 64; ++k) EXPECT_EQ(b[k], k % 2 == 0) << k;
    // An upper bound below the lower one makes an empty array, and the bounds are still reported
    // as given.
    auto e = runSTUArray([] { return newArray_<STUArray<Int, double>>({5, 4}); });
    EXPECT_EQ(numElements(e), 0);
    EXPECT_EQ(bounds(e), (Bounds<Int>{5, 4}));
    // An exception from the computation reaches the caller unchanged. The lambda names its return
    // type because a body that only throws would be deduced as void.
    EXPECT_THROW(runSTUArray([]() -> STUArray<Int, Int> { throw std::runtime_error("boom"); }), std::runtime_error);
}


TEST(Freeze, UserFacingModulesOfferTheSameOperations) {
    namespace MA = qz::Data::Array::MArray;
    namespace U = qz::Data::Array::Unsafe;
    auto m = MA::newListArray<STUArray<Int, Word8>>({0, 3}, {1, 0, 0, 0});
    // The four bytes 1, 0, 0, 0 form one 32-bit element with the 1 in its lowest byte, so it reads
    // as 1 on a little-endian machine.
    EXPECT_EQ(MA::readArray(U::castSTUArray<Word32>(m), 0), 1u);
    EXPECT_EQ(elems(U::unsafeFreeze<UArray<Int, Word8>>(m)), (std::vector<Word8>{1, 0, 0, 0}));
}

}  // namespace freeze_test_cpp
