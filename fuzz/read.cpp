// Reading values from text, and the lexer under it: `reads` at one of a dozen types and `lex`
// on untrusted text. Every parse must leave a rest that is a suffix of the input; a value read
// must show as text that reads back to a value showing the same; a lexeme lexes as itself.
// Exceptions of the system's own (an array index outside its bounds) end a parse cleanly.
#include "common.hpp"

#include "Data/Array/Base.hpp"
#include "Language/Lomen/Zyntax/Datatype.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace read_cpp {

using namespace qz;
using Integer = qz::Orvik::Num::Integer::Integer;
namespace AB = qz::Data::Array::Base;

using qz_fuzz::isSuffix;

template <class T>
void check(std::u32string_view s, Int prec, const char* name) {
    ReadS<T> rs;
    try {
        rs = readsPrec<T>(prec, s);
    } catch (const SomeException&) {
        return;
    }
    for (const auto& [x, rest] : rs) {
        qz_fuzz::require(isSuffix(rest, s), std::string(name) + ": the rest is not a suffix of the input");
        String shown;
        try {
            shown = show(x);
        } catch (const SomeException&) {
            continue; // a boxed array slot the text left undefined
        }
        // An array's bounds may leave up to 2^20 slots unlisted; reading all of them back as
        // text is slow and finds nothing new.
        if (shown.size() > (1u << 16)) continue;
        std::optional<T> back;
        try {
            back = readMaybe<T>(shown);
        } catch (const SomeException& e) {
            qz_fuzz::fault(std::string(name) + ": reading back " + toUtf8(shown) + " raised " + e.what());
        }
        qz_fuzz::require(back.has_value(), std::string(name) + ": " + toUtf8(shown) + " does not read back");
        qz_fuzz::require(show(*back) == shown, std::string(name) + ": " + toUtf8(shown) + " reads back differently");
    }
}

void checkLex(std::u32string_view s) {
    for (const auto& [tok, rest] : lex(s)) {
        qz_fuzz::require(isSuffix(rest, s), "lex: the rest is not a suffix of the input");
        if (tok.empty()) continue;
        bool self = false;
        for (const auto& [t2, r2] : lex(tok)) self = self || (t2 == tok && r2.empty());
        qz_fuzz::require(self, "lex: the lexeme " + toUtf8(tok) + " does not lex as itself");
    }
    for (const auto& [c, rest] : readLitChar(s)) {
        (void)c;
        qz_fuzz::require(isSuffix(rest, s), "readLitChar: the rest is not a suffix of the input");
    }
    for (const auto& [t, rest] : lexLitChar(s)) {
        (void)t;
        qz_fuzz::require(isSuffix(rest, s), "lexLitChar: the rest is not a suffix of the input");
    }
}

using Check = void (*)(std::u32string_view, Int, const char*);
struct Type {
    const char* name;
    Check run;
};

const Type types[] = {
    {"Int", check<Int>},
    {"Word8", check<Word8>},
    {"Integer", check<Integer>},
    {"Double", check<Double>},
    {"Float", check<Float>},
    {"Bool", check<bool>},
    {"Char", check<Char>},
    {"String", check<String>},
    {"[Int]", check<std::vector<Int>>},
    {"[Double]", check<std::vector<Double>>},
    {"(Int, String)", check<std::pair<Int, String>>},
    {"(Char, Bool, Integer)", check<std::tuple<Char, bool, Integer>>},
    {"Maybe Int", check<std::optional<Int>>},
    {"Either Int String", check<Either<Int, String>>},
    {"[Maybe [Char]]", check<std::vector<std::optional<String>>>},
    {"UArray Int Int", check<AB::UArray<Int, Int>>},
    {"Array (Int, Int) String", check<AB::Array<std::pair<Int, Int>, String>>},
    {"DatatypeVariant", check<qz::Language::Lomen::Zyntax::Datatype::DatatypeVariant>},
    {"[DatatypeVariant]", check<std::vector<qz::Language::Lomen::Zyntax::Datatype::DatatypeVariant>>},
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const std::uint8_t sel = in.byte();
    const String s = fromUtf8(in.rest());
    if (sel == 0xFF) {
        checkLex(s);
        return 0;
    }
    const Type& t = types[sel % std::size(types)];
    t.run(s, (sel >> 5) == 7 ? 11 : 0, t.name);
    return 0;
}

} // namespace read_cpp
