/*
 * Turns a decoding or encoding failure into an exception with a readable message. The strict
 * handlers wrap their arguments in the matching struct, and the UnicodeException constructor
 * renders that value through show into the inherited text_. throwIO then receives the exception
 * together with a call stack built here.
 */
#include "Data/Text/Encoding/Error.hpp"

#include "qz/SomeExceptionValue.hpp"
#include "qz/Utf8.hpp"

#include <source_location>

namespace qz::Data::Text::Encoding::Error {

namespace {

// Digits come out lowest first, so they are buffered and copied in reverse: 0xc3 stores 3, then c,
// and appends c3. Eight slots hold any 32-bit value, and testing after the first digit makes zero
// print as 0.
void hexDigits(Word32 v, String& out) {
    static const char32_t digits[] = U"0123456789abcdef";
    char32_t buf[8];
    int k = 0;
    do {
        buf[k++] = digits[v & 15];
        v >>= 4;
    } while (v);
    while (k) out.push_back(buf[--k]);
}

} // namespace

UnicodeException::UnicodeException(DecodeError e) : SomeException(std::string()), v_(std::move(e)) {
    // show reads v_, so this must run in the body, after the base and v_ are initialised.
    text_ = toUtf8(Error::show(*this));
}
UnicodeException::UnicodeException(EncodeError e) : SomeException(std::string()), v_(std::move(e)) {
    text_ = toUtf8(Error::show(*this));
}

const String& UnicodeException::description() const noexcept {
    if (const auto* d = std::get_if<DecodeError>(&v_)) return d->description;
    return std::get<EncodeError>(v_).description;
}

void showsPrec(Int, const UnicodeException& e, String& out) {
    if (const auto* d = std::get_if<DecodeError>(&e.value())) {
        if (d->input) {
            out += U"Cannot decode byte '\\x";
            hexDigits(*d->input, out);
            out += U"': ";
        } else {
            out += U"Cannot decode input: ";
        }
        out += d->description;
        return;
    }
    const auto& x = std::get<EncodeError>(e.value());
    if (x.input) {
        out += U"Cannot encode character '\\x";
        hexDigits(static_cast<Word32>(*x.input), out);
        out += U"': ";
    } else {
        out += U"Cannot encode input: ";
    }
    out += x.description;
}

String show(const UnicodeException& e) {
    String s;
    showsPrec(0, e, s);
    return s;
}

namespace {
// The runtime's throw, which records its call site: "throw" in this module.
CallStack throwSite(std::source_location where = std::source_location::current()) {
    // The default argument is evaluated where throwSite is called, so the position is that of the
    // calling handler.
    const int line = static_cast<int>(where.line()), col = static_cast<int>(where.column());
    return CallStack().push("throw", SrcLoc{"text", "Data.Text.Encoding.Error", "Data/Text/Encoding/Error", line, col, line, col});
}
} // namespace

std::optional<Char> strictDecode(const String& desc, std::optional<Word8> b) {
    qz::throwIO(UnicodeException(DecodeError{desc, b}), throwSite());
}

std::optional<Char> strictEncode(const String& desc, std::optional<Char> c) {
    qz::throwIO(UnicodeException(EncodeError{desc, c}), throwSite());
}

} // namespace qz::Data::Text::Encoding::Error
