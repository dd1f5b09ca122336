// The text forms of prompt and satisfySuspended, from the text parser's module alone: they
// take and give the text buffer and continuations, and behave as the forms for any chunk type.
#include "Data/Zephran/Text/Internal.hpp"

#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace text_input_forms_test_cpp {

namespace TI = qz::Data::Zephran::Text::Internal;
namespace T = qz::Data::Zephran::Internal::Types;
using Txt = qz::Data::Text::Internal::Text;
using qz::Char;

// The length counts bytes, not characters, so the copy takes exactly the slice, even one that
// starts inside a larger array.
std::string utf8(const Txt& t) { return std::string(reinterpret_cast<const char*>(t.bytes()), static_cast<std::size_t>(t.length)); }
// "Fail <rest from the position> <message>" or "Done <rest> <value>".
std::string outcome(const T::IResult<Txt, Char>& r) {
    if (auto* f = std::get_if<T::Fail<Txt>>(&r)) return "Fail " + utf8(f->leftover) + " " + qz::toUtf8(f->message);
    if (auto* d = std::get_if<T::Done<Txt, Char>>(&r)) return "Done " + utf8(d->leftover) + " " + qz::toUtf8(qz::String(1, d->value));
    return "Partial";
}
// An Out names no value type, so retype must be given the one the continuations produced. This
// overload fits Char results; the literal test below prints Txt values itself.
std::string outcome(const T::Out<Txt>& o) { return outcome(T::retype<Char>(o)); }
// std::get throws unless the result is suspended. Taking the Out by const reference lets one
// suspension be resumed several times with different pieces.
T::IResult<Txt, Char> resume(const T::Out<Txt>& o, const Txt& piece) {
    auto r = T::retype<Char>(o);
    return std::get<T::Partial<Txt, Char>>(r).continuation(piece);
}

TEST(TextInputForms, PromptSuspendsWhateverTheFlag) {
    // The first character fills bytes 0 and 1, so position 2 leaves "z" unread.
    const T::Buffer<Txt> b(Txt("\xC3\xA9z"));
    for (T::More more : {T::Complete, T::Incomplete}) {
        // Both continuations answer with a Fail whose message names the one called and the flag it
        // received, and whose rest is cut at the position it was given.
        auto o = TI::prompt(
            b, T::Pos{2}, more,
            [](const T::Buffer<Txt>& t, T::Pos p, T::More m) {
                return T::Out<Txt>(T::Fail<Txt>{T::ChunkInstance<Txt>::drop(p, t), {}, m == T::Complete ? U"lose Complete" : U"lose Incomplete"});
            },
            [](const T::Buffer<Txt>& t, T::Pos p, T::More m) {
                return T::Out<Txt>(T::Fail<Txt>{T::ChunkInstance<Txt>::drop(p, t), {}, m == T::Complete ? U"succ Complete" : U"succ Incomplete"});
            });
        ASSERT_TRUE(T::retype<Char>(o).isPartial());
        // An empty piece leads to the first continuation with Complete. A real piece is appended
        // behind "z" and leads to the second with Incomplete, even in the round that began with
        // Complete.
        EXPECT_EQ(outcome(resume(o, Txt())), "Fail z lose Complete");
        EXPECT_EQ(outcome(resume(o, Txt("\xE2\x82\xAC"))), "Fail z\xE2\x82\xAC succ Incomplete");
    }
}

TEST(TextInputForms, SatisfySuspendedAsksThenTestsByCharacter) {
    auto isE = [](Char c) { return c == U'\u00E9'; };
    T::FailK<Txt> lose(&TI::failK);
    T::SuccK<Txt, Char> succ([](const T::Buffer<Txt>& t, T::Pos p, T::More m, const Char& c) { return TI::successK(t, p, m, c); });
    // The buffered character would pass the test, but under Complete the demand for input fails
    // before the test matters.
    EXPECT_EQ(outcome(TI::satisfySuspended(isE, T::Buffer<Txt>(Txt("\xC3\xA9")), T::Pos{0}, T::Complete, lose, succ)),
              "Fail \xC3\xA9 not enough input");
    auto o = TI::satisfySuspended(isE, T::Buffer<Txt>(Txt("\xC3\xA9")), T::Pos{0}, T::Incomplete, lose, succ);
    ASSERT_TRUE(T::retype<Char>(o).isPartial());
    EXPECT_EQ(outcome(resume(o, Txt())), "Fail \xC3\xA9 not enough input");
    // The position moves by the character's two bytes.
    EXPECT_EQ(outcome(resume(o, Txt("!"))), "Done ! \xC3\xA9");
    // Position 1 is the end of "x". When 'z' is refused the position stays there, so the rest is
    // "zy" without the "x".
    auto atEnd = TI::satisfySuspended(isE, T::Buffer<Txt>(Txt("x")), T::Pos{1}, T::Incomplete, lose, succ);
    EXPECT_EQ(outcome(resume(atEnd, Txt("\xC3\xA9y"))), "Done y \xC3\xA9");
    EXPECT_EQ(outcome(resume(atEnd, Txt("zy"))), "Fail zy satisfyElem");
}

// The general continuation of a literal takes a transformation of each piece it is fed; the
// value is always the input's own slice.
TEST(TextInputForms, StringSuspendedTransformsEachPiece) {
    T::FailK<Txt> lose(&TI::failK);
    T::SuccK<Txt, Txt> succ([](const T::Buffer<Txt>& t, T::Pos p, T::More m, const Txt& v) { return TI::successK(t, p, m, v); });
    auto shown = [](const T::Out<Txt>& o, const Txt& piece) -> std::string {
        auto r = std::get<T::Partial<Txt, Txt>>(T::retype<Txt>(o)).continuation(piece);
        if (auto* f = std::get_if<T::Fail<Txt>>(&r)) return "Fail " + utf8(f->leftover) + " " + qz::toUtf8(f->message);
        if (auto* d = std::get_if<T::Done<Txt, Txt>>(&r)) return "Done " + utf8(d->leftover) + " " + utf8(d->value);
        return "Partial";
    };
    const T::Buffer<Txt> ab(Txt("ab"));
    auto upper = [](const Txt& t) {
        std::string s = utf8(t);
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return Txt(s);
    };
    auto nothing = [](const Txt&) { return Txt(); };
    const Txt lit("abCD");
    // This slice shares the literal's array and starts two bytes in: "CD", what is still to match
    // after the buffered "ab".
    const Txt rest(lit.array, lit.offset + 2, 2);
    // The transformed "CD!" serves the comparison alone; value and leftover keep the lower case of
    // the input.
    EXPECT_EQ(shown(TI::stringSuspended(upper, lit, rest, ab, T::Pos{0}, T::Incomplete, lose, succ), Txt("cd!")), "Done ! abcd");
    // A null function leaves the piece untouched, so "cd" differs from "CD" and the failure
    // returns to position 0, giving back "ab" too.
    EXPECT_EQ(shown(TI::stringSuspended(nullptr, lit, rest, ab, T::Pos{0}, T::Incomplete, lose, succ), Txt("cd!")), "Fail abcd! string");
    // A piece that transforms to nothing is a mismatch, not a reason to ask again.
    EXPECT_EQ(shown(TI::stringSuspended(nothing, lit, rest, ab, T::Pos{0}, T::Incomplete, lose, succ), Txt("CD")), "Fail abCD string");
    // The specialised form is the identity's.
    EXPECT_EQ(shown(TI::stringSuspended(lit, rest, ab, T::Pos{0}, T::Incomplete, lose, succ), Txt("CD")), "Done  abCD");
}

} // namespace text_input_forms_test_cpp
