// The byte-string forms of prompt and satisfySuspended, from the byte-string parser's module
// alone: they take and give the byte-string buffer and continuations, and behave as the forms
// for any chunk type.
#include "Data/Zephran/ByteString/Internal.hpp"

#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace bytestring_input_forms_test_cpp {

namespace B = qz::Data::Zephran::ByteString::Internal;
namespace T = qz::Data::Zephran::Internal::Types;
using BS = qz::Data::ByteString::ByteString;
using qz::Word8;

// "Fail <rest from the position> <message>" or "Done <rest> <value>".
std::string outcome(const T::IResult<BS, Word8>& r) {
    if (auto* f = std::get_if<T::Fail<BS>>(&r)) return "Fail " + std::string(f->leftover.begin(), f->leftover.end()) + " " + qz::toUtf8(f->message);
    if (auto* d = std::get_if<T::Done<BS, Word8>>(&r)) return "Done " + std::string(d->leftover.begin(), d->leftover.end()) + " " + std::string(1, static_cast<char>(d->value));
    return "Partial";
}
std::string outcome(const T::Out<BS>& o) { return outcome(T::retype<Word8>(o)); }
T::IResult<BS, Word8> resume(const T::Out<BS>& o, const BS& piece) {
    auto r = T::retype<Word8>(o);
    return std::get<T::Partial<BS, Word8>>(r).continuation(piece);
}

TEST(ByteStringInputForms, PromptSuspendsWhateverTheFlag) {
    const T::Buffer<BS> b(BS("ab"));
    for (T::More more : {T::Complete, T::Incomplete}) {
        auto o = B::prompt(
            b, T::Pos{1}, more,
            [](const T::Buffer<BS>& t, T::Pos p, T::More m) {
                return T::Out<BS>(T::Fail<BS>{t.dropUnits(p.fromPos), {}, m == T::Complete ? U"lose Complete" : U"lose Incomplete"});
            },
            [](const T::Buffer<BS>& t, T::Pos p, T::More m) {
                return T::Out<BS>(T::Fail<BS>{t.dropUnits(p.fromPos), {}, m == T::Complete ? U"succ Complete" : U"succ Incomplete"});
            });
        ASSERT_TRUE(T::retype<Word8>(o).isPartial());
        EXPECT_EQ(outcome(resume(o, BS())), "Fail b lose Complete");
        EXPECT_EQ(outcome(resume(o, BS("cd"))), "Fail bcd succ Incomplete");
    }
}

TEST(ByteStringInputForms, SatisfySuspendedAsksThenTests) {
    auto isA = [](Word8 w) { return w == 'a'; };
    T::FailK<BS> lose(&B::failK);
    T::SuccK<BS, Word8> succ([](const T::Buffer<BS>& t, T::Pos p, T::More m, const Word8& w) { return B::successK(t, p, m, w); });
    // Complete: no input can come, whatever is buffered.
    EXPECT_EQ(outcome(B::satisfySuspended(isA, T::Buffer<BS>(BS("ab")), T::Pos{0}, T::Complete, lose, succ)), "Fail ab not enough input");
    // Incomplete: it suspends although a byte is buffered, then tests the byte at the position.
    auto o = B::satisfySuspended(isA, T::Buffer<BS>(BS("ab")), T::Pos{0}, T::Incomplete, lose, succ);
    ASSERT_TRUE(T::retype<Word8>(o).isPartial());
    EXPECT_EQ(outcome(resume(o, BS())), "Fail ab not enough input");
    EXPECT_EQ(outcome(resume(o, BS("c"))), "Done bc a");
    // At the buffer's end the byte tested is the piece's first; a rejected one fails in place.
    auto atEnd = B::satisfySuspended(isA, T::Buffer<BS>(BS("x")), T::Pos{1}, T::Incomplete, lose, succ);
    EXPECT_EQ(outcome(resume(atEnd, BS("ay"))), "Done y a");
    EXPECT_EQ(outcome(resume(atEnd, BS("zy"))), "Fail zy satisfyElem");
}

} // namespace bytestring_input_forms_test_cpp
