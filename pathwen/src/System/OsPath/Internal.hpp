#pragma once
// Native paths made from character strings and turned back: strict UTF-8 reporting failure
// through the caller's MonadThrow instance, caller-chosen encodings returning the failure, the
// file-system encoding, raw bytes; and the `osp` literal quoter with its checked C++ literal
// `_osp`.
#include "Control/Monad/Catch/Classes.hpp"
#include "Data/ByteString.hpp"
#include "Language/Lomen/Zyntax/Quote.hpp"
#include "System/OsPath/Internal/Literal.hpp"
#include "System/OsString/Internal.hpp"
#include "qz/Functor.hpp"

#include <source_location>
#include <string_view>
#include <vector>

namespace qz::System::OsPath::Internal {

using qz::System::OsString::Encoding::EncodingException;
using qz::System::OsString::Encoding::TextEncoding;
using qz::System::OsString::Internal::Types::OsString;
using qz::System::OsString::Internal::Types::PosixString;
using OsPath = OsString;

// Strict UTF-8; a failure is throwM of the EncodingException in M.
template <class M>
App<M, OsPath> encodeUtf(std::u32string_view s, const CallStack& cs = {}) {
    auto r = qz::System::OsString::Internal::encodeUtf8(s);
    if (r.isLeft()) return Control::Monad::Catch::throwM<M, OsPath>(r.left(), cs);
    return qz::pure<M>(std::move(r.right()));
}
template <class M>
App<M, String> decodeUtf(const OsPath& p, const CallStack& cs = {}) {
    auto r = qz::System::OsString::Internal::decodeUtf8(p);
    if (r.isLeft()) return Control::Monad::Catch::throwM<M, String>(r.left(), cs);
    return qz::pure<M>(std::move(r.right()));
}

// Strict UTF-8; a failure raises an error call with the exception's text and the caller's
// stack pushed with this function's entry (a frozen stack stays as it is).
OsPath unsafeEncodeUtf(std::u32string_view s, const CallStack& cs = {});

using qz::System::OsString::Internal::decodeWith;
using qz::System::OsString::Internal::encodeWith;
using qz::System::OsString::Internal::fromBytes;
using qz::System::OsString::Internal::pack;
using qz::System::OsString::Internal::unpack;
// The file-system encoding (UTF-8 with round-trip escapes).
OsPath encodeFS(std::u32string_view s);
String decodeFS(const OsPath& p);

// The literal quoter: an expression building the path from its UTF-8 bytes, or a pattern
// matching exactly those bytes. Fails with the encoding exception's text, with
// "pathwen not valid: " and the rendered bytes for an empty or NUL-holding path, and as a type
// or declaration with "illegal QuasiQuote (allowed as expression or pattern only, used as a
// type)" / "... used as a declaration)".
const Language::Lomen::Zyntax::Quote::QuasiQuoter& osp();

namespace Quoting {
// Shared by the quoters: the expression of a native string literal holding these bytes, wrapped
// in the named constructors of System.OsString.Internal.Types (outermost first); the view
// pattern comparing a value with a literal; the failure of a quoter used as a type or
// declaration.
Language::Lomen::Zyntax::Syntax::Exp literalExp(std::string_view bytes, std::vector<const char*> constructors);
Language::Lomen::Zyntax::Syntax::Pat literalPat(Language::Lomen::Zyntax::Syntax::Exp lit);
Language::Lomen::Zyntax::Quote::QuasiQuoter quoter(std::function<Language::Lomen::Zyntax::Syntax::Exp(const String&)> lit);
} // namespace Quoting

} // namespace qz::System::OsPath::Internal

namespace qz::System::OsPath::literals {
// "dir/file.txt"_osp: checked while compiling (non-empty, no NUL, UTF-8).
template <Internal::Literal::Utf8Text T>
qz::System::OsString::Internal::Types::OsString operator""_osp() {
    static const qz::System::OsString::Internal::Types::OsString p{
        Data::ByteString::Short::ShortByteString(reinterpret_cast<const Word8*>(T.bytes), T.size)};
    return p;
}
} // namespace qz::System::OsPath::literals
