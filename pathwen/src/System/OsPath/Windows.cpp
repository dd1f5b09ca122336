/*
 * Converts between text and native Windows paths, and builds the quoter that turns quoted text
 * into a path literal. The quoter encodes first and checks validity on the encoded units, so
 * either step can reject the text before an expression is made.
 */
#include "System/OsPath/Windows.hpp"

#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

namespace qz::System::OsPath::Windows {

namespace Z = Language::Lomen::Zyntax::Syntax;
namespace Enc = qz::System::OsString::Encoding;

WindowsPath encodeFS(std::u32string_view s) { return Enc::encodeWithBaseWindows(s); }
String decodeFS(const WindowsPath& p) { return Enc::decodeWithBaseWindows(p); }

const Language::Lomen::Zyntax::Quote::QuasiQuoter& pstr() {
    // Built on the first call and kept for the whole run, so the returned reference stays usable.
    static const Language::Lomen::Zyntax::Quote::QuasiQuoter q =
        qz::System::OsPath::Internal::Quoting::quoter([](const String& s) {
            auto r = Enc::encodeWithWindows(Enc::utf16le(), s);
            // This has to leave by throwing, since r.right() is read next.
            if (r.isLeft()) Z::throwQuoteFailure(Enc::showEncodingException(r.left()));
            if (!isValid(r.right())) {
                // Each unit shown as the character of its code.
                std::u16string units = r.right().units();
                String shown = U"\"";
                showLitString(String(units.begin(), units.end()), shown);
                shown.push_back(U'"');
                Z::throwQuoteFailure("pathwen not valid: " + toUtf8(shown));
            }
            return qz::System::OsPath::Internal::Quoting::literalExp(r.right().getWindowsString.view(),
                                                                     {"WindowsString"});
        });
    return q;
}

} // namespace qz::System::OsPath::Windows
