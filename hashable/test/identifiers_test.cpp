// Hashes of the runtime's identifiers: threads, unique values, stable names and type
// representations.
#include "Data/Hashable.hpp"
#include "qz/MVar.hpp"
#include "qz/Thread.hpp"
#include "test_util.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace identifiers_test_cpp {

using namespace qz;
using namespace qz::Data::Hashable::Class;
using hashable_test::D;

TEST(Identifiers, ThreadIdsHashByTheirNumber) {
    const qz::ThreadId self = qz::myThreadId();
    qz::MVar<qz::ThreadId> otherVar;
    // The lambda holds a copy of the MVar, but both copies refer to the same variable; that is how
    // the value reaches this thread.
    qz::forkIO([otherVar] { otherVar.put(qz::myThreadId()); });
    // Blocks until the other thread has put its identifier, so no separate join is needed.
    const qz::ThreadId other = otherVar.take();
    ASSERT_NE(self, other);
    ASSERT_NE(self.number(), other.number());

    EXPECT_EQ(hash(self), self.number());
    EXPECT_EQ(hash(other), other.number());
    // The family rule: the salt first, the number second.
    for (Int s : {Int(0), D, Int(-1)}) EXPECT_EQ(hashWithSalt(s, self), hashInt(s, self.number()));
    // Fixed for the thread's life; equal identifiers hash alike.
    EXPECT_EQ(hash(qz::myThreadId()), hash(self));
    // Without a salt the hash is the number itself, so different numbers cannot collide here.
    EXPECT_NE(hash(other), hash(self));
}

TEST(Identifiers, UniquesHashByTheirNumber) {
    namespace U = qz::Data::Unique;
    const U::Unique a = U::newUnique();
    const U::Unique b = U::newUnique();
    EXPECT_NE(a, b);
    EXPECT_LT(a, b); // numbered in order of creation
    // The exact step of 1 holds only if nothing else in the process creates a unique value between
    // the two calls above.
    EXPECT_EQ(U::hashUnique(b), U::hashUnique(a) + 1);
    EXPECT_EQ(hash(a), U::hashUnique(a));
    for (Int s : {Int(0), D, Int(-1)}) EXPECT_EQ(hashWithSalt(s, b), hashInt(s, U::hashUnique(b)));
}

TEST(Identifiers, StableNamesHashByTheirNumber) {
    namespace SN = qz::System::Mem::StableName;
    std::string x = "x";
    // The name belongs to the object `x`, not to its text. Asking again for the same object, as
    // below, must therefore give the same hash.
    const SN::StableName<std::string> n = SN::makeStableName(x);
    EXPECT_EQ(hash(n), SN::hashStableName(n));
    EXPECT_EQ(hash(SN::makeStableName(x)), hash(n));
    for (Int s : {Int(0), D, Int(-1)}) EXPECT_EQ(hashWithSalt(s, n), hashInt(s, SN::hashStableName(n)));
}

TEST(Identifiers, TypeRepresentationsHashByTheFirstFingerprintWord) {
    namespace T = qz::Data::Typeable;
    const T::TypeRep<Int>& rep = T::typeRep<Int>();
    // The fingerprint word is converted to Int, so a word with its top bit set becomes a negative
    // hash.
    const Int first = static_cast<Int>(rep.fingerprint().first);
    EXPECT_EQ(hashTypeRep(rep), first);
    EXPECT_EQ(hashTypeRep(rep.some()), first);
    EXPECT_EQ(hash(rep), first);
    EXPECT_EQ(hash(rep.some()), first);
    for (Int s : {Int(0), D, Int(-1)}) {
        EXPECT_EQ(hashWithSalt(s, rep), hashInt(s, first));
        EXPECT_EQ(hashWithSalt(s, rep.some()), hashInt(s, first));
    }
    EXPECT_NE(hash(T::someTypeRep<Bool>()), hash(rep.some()));

    // Only the first word enters: two representations whose fingerprints differ in the second
    // word alone hash alike.
    auto withFingerprint = [](qz::Fingerprint f) {
        return T::SomeTypeRep(std::make_shared<const T::TypeRepNode>(T::TypeRepNode{f, T::TrTyCon{T::TyCons::Int(), {}}}));
    };
    const T::SomeTypeRep a = withFingerprint({7, 1}), b = withFingerprint({7, 2});
    EXPECT_EQ(hash(a), 7);
    EXPECT_EQ(hash(a), hash(b));
    EXPECT_EQ(hashWithSalt(D, a), hashWithSalt(D, b));
    // The word is salted just as an Int of the same value would be.
    EXPECT_EQ(hashWithSalt(D, a), hashWithSalt(D, Int(7)));
}

TEST(Identifiers, FixedPointNumbersHashAsTheirIntegerCount) {
    using Orvik::Num::Integer::Integer;
    namespace F = qz::Data::Fixed;
    // The count is hashed by the Integer rule, whatever the resolution.
    EXPECT_EQ(hash(F::Centi{Integer(5)}), 5);
    EXPECT_EQ(hashWithSalt(D, F::Milli{Integer(5)}), hashable_test::W(0x73807921BCCA8C70ULL));
    // This count is 2^63, one more than the largest 64-bit signed value, so it cannot be its own
    // hash as 5 is above. The count -2^63 - 1 further down is one below the smallest.
    EXPECT_EQ(hash(F::Pico{Integer("9223372036854775808")}), hashable_test::W(0x10E342D8CE80C2BBULL));
    EXPECT_EQ(hashWithSalt(0, F::Uni{Integer("9223372036854775808")}), hashable_test::W(0x9FFCA89352A1B5DAULL));
    EXPECT_EQ(hash(F::Micro{Integer("-9223372036854775809")}), hashable_test::W(0x4BC39490985514DCULL));
    // The two stand for different quantities, -0.7 and -0.000000007, but share the count -7 and so
    // the hash.
    EXPECT_EQ(hash(F::Deci{Integer(-7)}), hash(F::Nano{Integer(-7)}));
}

}  // namespace identifiers_test_cpp
