// The ready language definitions field by field, and the token parsers built from them.
#include "token_fixtures.hpp"

#include "Text/ParserCombinators/Morlin/Language.hpp"
#include "Text/ParserCombinators/Morlin/Token.hpp"

#include <cstring>
#include <thread>

namespace language_test_cpp {
using namespace token_fixtures;

// The same parser object: copies of one parser share its closure.
template <class A>
bool same(const P<A>& a, const P<A>& b) {
    // Compares the bytes of the two parser objects themselves and does not look into what they
    // refer to, so this is a test of identity, not of behaviour.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <class A>
std::string on(const P<A>& p, const char* input) {
    // The text names what happened: "consumed" or "empty", then "ok" with the value and, after the
    // bar, the unread input, or "error" with the rendered message.
    return outcome(p, input);
}

TEST(Language, DefinitionsFieldByField) {
    // One row of expected values per definition; names and ops are the sizes of the reserved
    // tables. The definition is held by reference, so the parsers compared below are the library's
    // own objects.
    struct Row {
        const char* name;
        const Def& def;
        const char *start, *end, *line;
        bool caseSensitive;
        std::size_t names, ops;
    } rows[] = {
        {"emptyDef", Language::emptyDef(), "", "", "", true, 0, 0},
        {"lomenStyle", Language::lomenStyle(), "{-", "-}", "--", true, 0, 0},
        {"javaStyle", Language::javaStyle(), "/*", "*/", "//", false, 0, 0},
        {"lomenDef", Language::lomenDef(), "{-", "-}", "--", true, 29, 10},
        {"mondrianDef", Language::mondrianDef(), "/*", "*/", "//", true, 10, 0},
    };
    const Def& empty = Language::emptyDef();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.def.commentStart, u(r.start));
        EXPECT_EQ(r.def.commentEnd, u(r.end));
        EXPECT_EQ(r.def.commentLine, u(r.line));
        // Nesting is on even in emptyDef, whose comment markers are empty.
        EXPECT_TRUE(r.def.nestedComments);
        EXPECT_EQ(r.def.caseSensitive, r.caseSensitive);
        EXPECT_EQ(r.def.reservedNames.size(), r.names);
        EXPECT_EQ(r.def.reservedOpNames.size(), r.ops);
        // One operator-character parser serves both fields of every definition.
        EXPECT_TRUE(same(r.def.opStart, r.def.opLetter));
        EXPECT_TRUE(same(r.def.opStart, empty.opStart));
        // lomenDef is the one definition with its own identLetter, which also takes '#'; the last
        // check of this loop shows the difference.
        if (std::string(r.name) != "lomenDef") {
            EXPECT_TRUE(same(r.def.identLetter, empty.identLetter));
        }
        // An underscore may start a name in emptyDef, but in none of the other four.
        bool underscoreStarts = std::string(r.name) == "emptyDef";
        EXPECT_EQ(runOn(r.def.identStart, "_").ok, underscoreStarts);
        EXPECT_EQ(runOn(r.def.identLetter, "#").ok, std::string(r.name) == "lomenDef");
    }
    // Shows which definitions build on which: lomenDef keeps the identStart of lomenStyle and
    // mondrianDef that of javaStyle, while the two styles differ.
    EXPECT_TRUE(same(Language::lomenStyle().identStart, Language::javaStyle().identStart) == false);
    EXPECT_TRUE(same(Language::javaStyle().identStart, Language::mondrianDef().identStart));
    EXPECT_TRUE(same(Language::lomenStyle().identStart, Language::lomenDef().identStart));
}

TEST(Language, ReservedTables) {
    // Order and repeats matter, since whole vectors are compared. "import" and "primitive" stand
    // here twice, so the 29 entries hold 27 distinct words.
    std::vector<String> lomenNames;
    for (const char* w : {"let",      "in",     "case",   "of",     "if",     "then",    "else",    "data",      "type",    "class",
                          "default",  "deriving", "do",   "import", "infix",  "infixl",  "infixr",  "instance",  "module",  "newtype",
                          "where",    "primitive", "foreign", "import", "export", "primitive", "_ccall_", "_casm_", "forall"})
        lomenNames.push_back(u(w));
    EXPECT_EQ(Language::lomenDef().reservedNames, lomenNames);
    std::vector<String> ops;
    for (const char* o : {"::", "..", "=", "\\", "|", "<-", "->", "@", "~", "=>"}) ops.push_back(u(o));
    EXPECT_EQ(Language::lomenDef().reservedOpNames, ops);
    // The reserved backslash is one character, not the two of its escaped spelling.
    EXPECT_EQ(Language::lomenDef().reservedOpNames[3], String(1, U'\\'));
    std::vector<String> mondrianNames;
    for (const char* w : {"case", "class", "default", "extends", "import", "in", "let", "new", "of", "package"}) mondrianNames.push_back(u(w));
    EXPECT_EQ(Language::mondrianDef().reservedNames, mondrianNames);
    // Membership answers as for the distinct words.
    for (const String& w : lomenNames) {
        SCOPED_TRACE(n(w));
        // The words starting with '_' fail as well, already at their first character, which
        // lomenDef's identStart does not accept. The temporary string lives until the end of the
        // statement, so its pointer stays valid during the run.
        EXPECT_FALSE(runOn(Language::lomen().identifier, n(w).c_str()).ok);
    }
}

TEST(Language, CharacterParsers) {
    const Def& e = Language::emptyDef();
    // The operator characters: exactly these twenty, backslash among them once.
    std::string accepted;
    // Walks the printable ASCII range in code order, so the expected string has to list the
    // operators in ascending order too.
    for (Char c = 0x20; c < 0x7f; ++c) {
        // The zero ends the one-character string that runOn reads.
        char in[2] = {static_cast<char>(c), 0};
        if (runOn(e.opLetter, in).ok) accepted.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(accepted, "!#$%&*+-./:<=>?@\\^|~");
    EXPECT_EQ(on(e.identStart, "1"), "empty error (line 1, column 1):\nunexpected \"1\"\nexpecting letter or \"_\"");
    EXPECT_EQ(on(Language::lomenDef().identLetter, "-"), "empty error (line 1, column 1):\nunexpected \"-\"\nexpecting letter or digit or \"#\"");
    EXPECT_EQ(on(e.identLetter, "'"), "consumed ok '\\'' |");
    // The operator parsers carry no label, so the error has no "expecting" line.
    EXPECT_EQ(on(e.opStart, "a"), "empty error (line 1, column 1):\nunexpected \"a\"");
}

TEST(Language, ReadyTokenParsers) {
    // Equal addresses show that repeated calls hand out one record and do not build a new one.
    EXPECT_EQ(&Language::lomen(), &Language::lomen());
    EXPECT_EQ(&Language::mondrian(), &Language::mondrian());
    const TP& l = Language::lomen();
    const TP& m = Language::mondrian();
    EXPECT_EQ(l.brackets.symbols, l.squares.symbols);
    // The whole word is read before it is found to be reserved, hence column 4, yet the failure
    // counts as empty: an alternative parser can still start at the first letter.
    EXPECT_EQ(on(l.identifier, "let"), "empty error (line 1, column 4):\nunexpected reserved word \"let\"\nexpecting letter or digit or \"#\"");
    // The longest run of identifier letters is what gets looked up, so a reserved word as a mere
    // beginning does no harm.
    EXPECT_EQ(on(l.identifier, "letx"), "consumed ok \"letx\" |");
    EXPECT_EQ(on(l.identifier, "let'"), "consumed ok \"let'\" |");
    EXPECT_EQ(on(l.identifier, "a#1"), "consumed ok \"a#1\" |");
    EXPECT_EQ(on(l.identifier, "#a"), "empty error (line 1, column 1):\nunexpected \"#\"\nexpecting identifier");
    // '#' is no identifier letter for mondrian, so the name ends at "a" and the rest stays unread.
    EXPECT_EQ(on(m.identifier, "a#1"), "consumed ok \"a\" |#1");
    EXPECT_EQ(on(m.identifier, "package"), "empty error (line 1, column 8):\nunexpected reserved word \"package\"\nexpecting letter or digit");
    // mondrian tells case apart, so the capital makes this an ordinary name.
    EXPECT_EQ(on(m.identifier, "Package"), "consumed ok \"Package\" |");
    EXPECT_EQ(on(l.operator_, "=>"), "empty error (line 1, column 3):\nunexpected reserved operator \"=>\"");
    // mondrian reserves no operators, so the symbol refused by lomen passes here.
    EXPECT_EQ(on(m.operator_, "=>"), "consumed ok \"=>\" |");
    // A token parser also skips the white space and comments after its token. Without nesting the
    // first "-}" would close the comment, and the second would be left in the input.
    EXPECT_EQ(on(l.natural, "1 {- a {- b -} -} -- c\n2"), "consumed ok 1 |2");
    EXPECT_EQ(on(m.natural, "1 /* a /* b */ */ // c\n2"), "consumed ok 1 |2");
    // "--" opens no comment in mondrian, so skipping stops right before it.
    EXPECT_EQ(on(m.natural, "1 -- c"), "consumed ok 1 |-- c");
    // A token parser of emptyDef reads no comments.
    TP e = Token::makeTokenParser(Language::emptyDef());
    EXPECT_EQ(on(e.natural, "1 {- -}"), "consumed ok 1 |{- -}");
    EXPECT_EQ(on(e.identifier, "_x"), "consumed ok \"_x\" |");
}

TEST(Language, OtherUserStates) {
    using T = qz::Text::Morlin::Language::TokenParser_<Int>;
    // The record is a template over the user state: the one for Int is separate from the one for
    // Unit, but is likewise a single object.
    const T& l = Language::lomen<Int>();
    EXPECT_EQ(&l, &Language::lomen<Int>());
    // Token parsers skip what follows a token, not what precedes it, so whiteSpace has to run
    // first to get past the leading blank and comment.
    auto r = Prim::runP(Prim::then_(l.whiteSpace, l.identifier), Int(7), String(), S(u(" {- -} abc ")));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(r.right(), u("abc"));
}

TEST(Language, FirstUseFromManyThreads) {
    // Each thread's first use of a record races the others: a record no other test builds, of
    // the user state OtherUserStates uses (each further user state compiles every token parser
    // again).
    std::vector<const void*> seen(8);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while the threads run.
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &Language::mondrian<Int>(); });
    // The joins must come before the comparison: they make the threads' writes visible here.
    for (auto& t : threads) t.join();
    for (const void* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(Language, CompatibilityModule) {
    namespace Old = qz::Text::ParserCombinators::Morlin::Language;
    // Comparing addresses, not contents, shows that the older names hand out the very same
    // objects.
    EXPECT_EQ(&Old::lomen(), &Language::lomen());
    EXPECT_EQ(&Old::mondrian(), &Language::mondrian());
    EXPECT_EQ(&Old::emptyDef(), &Language::emptyDef());
    EXPECT_EQ(&Old::lomenStyle(), &Language::lomenStyle());
    EXPECT_EQ(&Old::javaStyle(), &Language::javaStyle());
    EXPECT_EQ(&Old::lomenDef(), &Language::lomenDef());
    EXPECT_EQ(&Old::mondrianDef(), &Language::mondrianDef());
    // The Token module under its older name is the current one.
    namespace OldToken = qz::Text::ParserCombinators::Morlin::Token;
    static_assert(std::is_same_v<OldToken::GenLanguageDef<Prim::StringView, qz::Unit, qz::IdentityM>,
                                 qz::Text::Morlin::Token::GenLanguageDef<Prim::StringView, qz::Unit, qz::IdentityM>>);
    // The call has to compile with the current emptyDef as its argument; the resulting record is
    // not used further.
    auto tp = OldToken::makeTokenParser(Language::emptyDef());
    (void)tp;
}

} // namespace language_test_cpp
