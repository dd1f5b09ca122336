/*
 * Turns text into native paths and builds the syntax trees behind path literals. The encoding
 * functions forward to the native string library, and unsafeEncodeUtf turns a failure into a
 * thrown error call. For literals, a quoter is given one function from text to expression; it uses
 * that function directly for expressions and passes its result through literalPat for patterns.
 * Both uses therefore share the same checks and messages.
 */
#include "System/OsPath/Internal.hpp"

#include "Data/ByteString/Short.hpp"
#include "Orvik/Num/Integer.hpp"
#include "System/OsPath/Posix/Internal.hpp"
#include "qz/Utf8.hpp"

namespace qz::System::OsPath::Internal {

namespace Z = Language::Lomen::Zyntax::Syntax;
namespace Enc = qz::System::OsString::Encoding;

OsPath unsafeEncodeUtf(std::u32string_view s, const CallStack& cs) {
    auto r = qz::System::OsString::Internal::encodeUtf8(s);
    if (r.isRight()) return std::move(r.right());
    // Taken inside the body, so the location names this line and not the caller's; the caller is
    // known only through cs.
    std::source_location here = std::source_location::current();
    SrcLoc loc{"pathwen", "System.OsPath.Internal", here.file_name(), int(here.line()), int(here.column()),
               int(here.line()), int(here.column())};
    throw ErrorCall(Enc::showEncodingException(r.left()), cs.push("unsafeEncodeUtf", std::move(loc)));
}

OsPath encodeFS(std::u32string_view s) { return qz::System::OsString::Internal::encodeFS(s); }
String decodeFS(const OsPath& p) { return qz::System::OsString::Internal::decodeFS(p); }

namespace Quoting {

// For the bytes "a/b" and the names OsString, PosixString the result reads OsString (PosixString
// (unsafePackLenLiteral 3 "a/b")). The length and the raw bytes must come from the same view, as
// the call takes both.
Z::Exp literalExp(std::string_view bytes, std::vector<const char*> constructors) {
    std::vector<Word8> raw(bytes.begin(), bytes.end());
    Z::Exp e = Z::AppE{Z::AppE{Z::VarE{Z::mkNameG_v(U"bytestring", U"Data.ByteString.Short.Internal",
                                                       U"unsafePackLenLiteral")},
                                 Z::LitE{Z::IntegerL{Orvik::Num::Integer::Integer(static_cast<Int>(bytes.size()))}}},
                       Z::LitE{Z::StringPrimL{std::move(raw)}}};
    // Walks the names backwards, so the last one wraps the literal first and the first one ends up
    // outermost.
    for (auto it = constructors.rbegin(); it != constructors.rend(); ++it)
        e = Z::AppE{Z::ConE{Z::mkNameG_d(U"osstring", U"System.OsString.Internal.Types", fromUtf8(*it))}, std::move(e)};
    return e;
}

// Builds the view pattern ((==) lit -> True): the matched value becomes the second argument of the
// comparison.
Z::Pat literalPat(Z::Exp lit) {
    Z::Exp eq = Z::AppE{Z::VarE{Z::mkNameG_v(U"orvik-prim", U"Orvik.Classes", U"==")}, std::move(lit)};
    return Z::ViewP{std::move(eq), Z::ConP{Z::mkNameG_d(U"orvik-prim", U"Orvik.Types", U"True"), {}, {}}};
}

Language::Lomen::Zyntax::Quote::QuasiQuoter quoter(std::function<Z::Exp(const String&)> lit) {
    Language::Lomen::Zyntax::Quote::QuasiQuoter q;
    // The text is checked when the action runs, so a rejected literal is the action's failure.
    q.quoteExp = [lit](const String& s) { return Z::Q<Z::Exp>::action([lit, s](Z::Quasi&) { return lit(s); }); };
    // lit and s are captured by value because the action may run after this call has returned.
    q.quotePat = [lit](const String& s) { return Z::Q<Z::Pat>::action([lit, s](Z::Quasi&) { return literalPat(lit(s)); }); };
    q.quoteType = [](const String&) {
        return Z::fail<Z::Type>("illegal QuasiQuote (allowed as expression or pattern only, used as a type)");
    };
    q.quoteDec = [](const String&) {
        return Z::fail<std::vector<Z::Dec>>(
            "illegal QuasiQuote (allowed as expression or pattern only, used as a declaration)");
    };
    return q;
}

} // namespace Quoting

const Language::Lomen::Zyntax::Quote::QuasiQuoter& osp() {
    static const Language::Lomen::Zyntax::Quote::QuasiQuoter q = Quoting::quoter([](const String& s) {
        auto r = Enc::encodeWithPosix(
            Enc::utf8(), s);
        // The failure must leave the function here, since r.right() below exists only after a
        // successful encoding.
        if (r.isLeft()) Z::throwQuoteFailure(Enc::showEncodingException(r.left()));
        if (!qz::System::OsPath::Posix::Internal::isValid(r.right()))
            Z::throwQuoteFailure("pathwen not valid: " + Data::ByteString::Short::show(r.right().getPosixString));
        return Quoting::literalExp(r.right().getPosixString.view(), {"OsString", "PosixString"});
    });
    return q;
}

} // namespace qz::System::OsPath::Internal
