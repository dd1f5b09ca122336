// Morlin's token parsers over untrusted input, with a language definition taken from the
// input too: the first byte holds the flags (bit 0 nested comments, bit 1 case sensitive,
// bits 2 to 4 the run), the next three the lengths (0 to 3) of the block start, block end and
// line markers, then the markers' bytes; the rest is the text. It runs the white space and a
// loop over the token fields, or one literal parser alone. Every run must end (the harness's
// time limit catches one that does not) with a value or with a ParseError whose text begins
// with its position; nothing else may be raised.
#include "common.hpp"

#include "Text/Morlin/Language.hpp"
#include "Text/Morlin/Token.hpp"
#include "qz/Utf8.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace morlin_token_cpp {

namespace Prim = qz::Text::Morlin::Prim;
namespace Token = qz::Text::Morlin::Token;
namespace Language = qz::Text::Morlin::Language;
using qz::String;
using qz::Unit;
using S = Prim::StringView;
template <class A>
using P = Prim::MorlinT<S, Unit, qz::IdentityM, A>;

template <class A>
void run(const P<A>& p, const String& in) {
    auto r = Prim::parse(p, String(), S(in));
    if (r.isRight()) return;
    std::string e = qz::toUtf8(qz::show(r.left()));
    qz_fuzz::require(e.rfind("(line ", 0) == 0, "an error text that does not begin with its position: " + e);
}

template <class A>
P<String> named(const P<A>& p) {
    return Prim::then_(p, Prim::parserReturn<S, Unit, qz::IdentityM>(String()));
}

// Past this many bytes an input shows the parsers nothing new (their loops and markers are all
// met in shorter ones), and each byte costs a step of every run.
constexpr std::size_t longest = 512;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    size = std::min(size, longest);
    std::size_t at = 4;
    auto marker = [&](std::uint8_t len) {
        String m;
        for (std::size_t i = 0; i < len % 4 && at < size; ++i, ++at) m.push_back(static_cast<char32_t>(data[at] & 0x7F));
        return m;
    };
    Token::GenLanguageDef<S, Unit, qz::IdentityM> def = Language::lomenDef();
    def.nestedComments = (data[0] & 1) != 0;
    def.caseSensitive = (data[0] & 2) != 0;
    def.commentStart = marker(data[1]);
    def.commentEnd = marker(data[2]);
    def.commentLine = marker(data[3]);
    String in = qz::fromUtf8(std::string_view(reinterpret_cast<const char*>(data) + at, size - at));

    // Building the token parsers costs more than most runs of them, and inputs share their
    // definitions: they are built once for each definition met (the cache is emptied when it
    // grows, so memory stays bounded).
    using Parsers = decltype(Token::makeTokenParser(def));
    struct Built {
        Parsers t;
        P<String> token;
    };
    static std::map<std::tuple<bool, bool, String, String, String>, std::shared_ptr<const Built>> built;
    auto key = std::make_tuple(def.nestedComments, def.caseSensitive, def.commentStart, def.commentEnd, def.commentLine);
    auto found = built.find(key);
    if (found == built.end()) {
        if (built.size() >= 256) built.clear();
        auto t = Token::makeTokenParser(def);
        P<String> token = t.identifier;
        for (const P<String>& p : std::initializer_list<P<String>>{t.operator_, t.stringLiteral, named(t.charLiteral), named(t.naturalOrFloat),
                                   named(t.reserved(U"let")), named(t.reservedOp(U"=")), t.parens(t.symbol(U"x")),
                                   named(t.brackets(t.commaSep(t.identifier))), t.semi, t.dot})
            token = Prim::parserPlus(std::move(token), p);
        found = built.emplace(std::move(key), std::make_shared<const Built>(Built{std::move(t), std::move(token)})).first;
    }
    const std::shared_ptr<const Built> parsers = found->second;
    const Parsers& t = parsers->t;
    P<String> token = parsers->token;
    try {
        // Bits 2 to 4 of the flags pick the run: one an input, rather than all eight on each.
        switch (data[0] >> 2 & 7) {
        case 0: run(Prim::then_(t.whiteSpace, Prim::many(std::move(token))), in); break;
        case 1: run(t.natural, in); break;
        case 2: run(t.integer, in); break;
        case 3: run(t.float_, in); break;
        case 4: run(t.naturalOrFloat, in); break;
        case 5: run(t.charLiteral, in); break;
        case 6: run(t.stringLiteral, in); break;
        default: run(t.whiteSpace, in); break;
        }
    } catch (const std::exception& e) {
        qz_fuzz::fault(std::string("raised: ") + e.what());
    }
    return 0;
}

} // namespace morlin_token_cpp
