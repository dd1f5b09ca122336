/*
 * Forwards the file-system encoding of POSIX paths and defines their literal quoter, which reuses
 * the shared quoting helpers with its own check.
 */
#include "System/OsPath/Posix.hpp"

#include "Data/ByteString/Short.hpp"

namespace qz::System::OsPath::Posix {

namespace Z = Language::Lomen::Zyntax::Syntax;
namespace Enc = qz::System::OsString::Encoding;

PosixPath encodeFS(std::u32string_view s) { return Enc::encodeWithBasePosix(s); }
String decodeFS(const PosixPath& p) { return Enc::decodeWithBasePosix(p); }

const Language::Lomen::Zyntax::Quote::QuasiQuoter& pstr() {
    static const Language::Lomen::Zyntax::Quote::QuasiQuoter q =
        qz::System::OsPath::Internal::Quoting::quoter([](const String& s) {
            auto r = Enc::encodeWithPosix(Enc::utf8(), s);
            if (r.isLeft()) Z::throwQuoteFailure(Enc::showEncodingException(r.left()));
            const auto& b = r.right().getPosixString;
            // Tested only after encoding has succeeded, on the encoded bytes: an empty path or a
            // NUL at any position is rejected.
            if (b.empty() || b.view().find('\0') != std::string_view::npos)
                Z::throwQuoteFailure("pathwen not valid: " + Data::ByteString::Short::show(b));
            // One constructor only, as a POSIX path has no OsString around it.
            return qz::System::OsPath::Internal::Quoting::literalExp(b.view(), {"PosixString"});
        });
    return q;
}

} // namespace qz::System::OsPath::Posix
