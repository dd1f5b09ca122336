// The class tables of lazy text, reached with its module header alone and used through the
// generic operations of each class, not the module's functions of the same names.
#include "Data/Text/Lazy.hpp"
#include "lazy_text_util.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace lazy_instances_alone_test_cpp {

using namespace lazy_text_test;
namespace DD = qz::Data::Data_;
namespace TY = qz::Data::Typeable;
namespace BC = qz::Data::Binary::Class;
namespace P = qz::Text::Printf;

static_assert(qz::Monoid<Text> && qz::Semigroup<Text>);
static_assert(qz::Show<Text> && qz::Read<Text> && qz::IsList<Text> && qz::Data::String_::IsString<Text>);
static_assert(P::PrintfArg<Text> && qz::Control::Vesk::NFData<Text> && BC::Binary<Text>);
static_assert(TY::Typeable<Text> && DD::Data<Text>);
static_assert(sizeof(qz::Language::Lomen::Zyntax::Syntax::LiftInstance<Text>) > 0);

TEST(LazyInstancesAlone, SemigroupAndMonoidTables) {
    EXPECT_TRUE(qz::mempty<Text>().isEmpty());
    const Text ab = chunks({"a", "b"});
    const Text c = chunks({"c"});
    EXPECT_EQ(chunkBytes(qz::mappend(ab, c)), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(chunkBytes(qz::mconcat(std::vector<Text>{ab, Text(), c})), (std::vector<std::string>{"a", "b", "c"}));
    // sconcat nests from the right and reuses every text's chunks; one text is itself.
    EXPECT_TRUE(qz::sconcat(qz::NonEmpty<Text>{ab, {}}).sameNode(ab));
    EXPECT_EQ(chunkBytes(qz::sconcat(qz::NonEmpty<Text>{ab, {c, ab}})), (std::vector<std::string>{"a", "b", "c", "a", "b"}));
    // The right operand is not looked at before the left one has been walked.
    Text lazy = qz::mappend(chunks({"x"}, failing()), ab);
    EXPECT_EQ(lazy.chunk().view(), "x");
    EXPECT_THROW(lazy.rest(), RestDemanded);
    // stimes: t itself once, copies of its chunks otherwise, an error for no copies.
    EXPECT_TRUE(qz::stimes(1, ab).sameNode(ab));
    EXPECT_EQ(chunkBytes(qz::stimes(3, ab)), (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
    EXPECT_EQ(chunkBytes(qz::stimes(5, c)), (std::vector<std::string>{"c", "c", "c", "c", "c"}));
    for (int n : {0, -1}) EXPECT_EQ(errorOf([&] { qz::stimes(n, ab); }), "stimes: positive multiplier expected");
}

TEST(LazyInstancesAlone, ShowReadAndLiterals) {
    const Text t = chunks({"a\"", "\n\xC3\xA9", "1"});
    EXPECT_EQ(qz::show(t), U"\"a\\\"\\n\\233\\&1\"");
    qz::String out = U"<";
    qz::showsPrec(11, t, out);
    out += U">";
    EXPECT_EQ(out, U"<\"a\\\"\\n\\233\\&1\">");
    const Text ts[] = {chunks({"x"}), Text()};
    qz::String list;
    qz::showList(std::span<const Text>(ts), list);
    EXPECT_EQ(list, U"[\"x\",\"\"]");
    qz::String none;
    qz::showList(std::span<const Text>(), none);
    EXPECT_EQ(none, U"[]");

    // Read: the forms a String is read from; the input behind the string is kept.
    auto r = qz::ReadInstance<Text>::readsPrec(11, U"  \"\\1234x\" tail");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(L::unpack(r[0].first), U"\u04d2x");
    EXPECT_EQ(r[0].second, U" tail");
    EXPECT_TRUE(qz::ReadInstance<Text>::readsPrec(0, U"x").empty());
    EXPECT_EQ(L::unpack(qz::read<Text>(U"(\"p\")")), U"p");

    // Literals: pack's chunking and safety.
    const std::u32string s(16366, U'q');
    Text lit = qz::Data::String_::fromString<Text>(s);
    EXPECT_EQ(lit.chunk().length, 16365);
    EXPECT_EQ(lit.rest().chunk().length, 1);
    EXPECT_EQ(chunkBytes(qz::Data::String_::fromString<Text>(std::u32string{U'a', Char(0xD800)})),
              (std::vector<std::string>{"a\xEF\xBF\xBD"}));
    EXPECT_EQ(qz::IsListInstance<Text>::toList(chunks({"a", "\xF0\x9F\x98\x80"})), (std::vector<Char>{U'a', U'\U0001F600'}));
}

TEST(LazyInstancesAlone, PrintfDeepEvaluationBinaryDataTypeable) {
    // Formatting as a String: precision truncates, width pads; the default modifier parser.
    P::FieldFormat f;
    f.fmtChar = U's';
    f.fmtPrecision = 2;
    f.fmtWidth = 4;
    qz::String out;
    P::formatArg(chunks({"a", "bc"}), f, out);
    EXPECT_EQ(out, U"  ab");
    EXPECT_EQ(P::parseFormat(Text(), U"s rest"), (P::FormatParse{U"", U's', U" rest"}));
    EXPECT_EQ(errorOf([] { P::parseFormat(Text(), U""); }), "printf: formatting string ended prematurely");

    EXPECT_THROW(qz::Control::Vesk::rnf(chunks({"a", "b"}, failing())),
                 RestDemanded);

    // The count, then the bytes; chunk boundaries are not recorded.
    const Text t = chunks({"a", "\xC3\xA9"});
    const auto bytes = qz::Data::Binary::Put::runPut(BC::put(t));
    EXPECT_EQ(qz::Data::ByteString::Lazy::unpack(bytes), (std::vector<qz::Word8>{0, 0, 0, 0, 0, 0, 0, 3, 0x61, 0xC3, 0xA9}));
    Text back = qz::Data::Binary::Get::runGet(BC::get<Text>(), bytes);
    EXPECT_TRUE(back == t);

    // The generic description never shows the chunks: the one constructor pack of a String.
    EXPECT_TRUE(DD::toConstr(t) == L::packConstr());
    EXPECT_EQ(DD::dataTypeName(DD::dataTypeOf(t)), U"Data.Text.Lazy.Text");
    EXPECT_EQ(TY::showTypeRep(TY::typeRep<Text>().some()), U"Text");
}

} // namespace lazy_instances_alone_test_cpp
