#pragma once
// The exception of the text decoders and the handlers through which a caller decides what
// happens to malformed input: throw, substitute U+FFFD, drop, or substitute its own character.
#include "Control/Vesk.hpp"
#include "Data/Typeable.hpp"
#include "qz/Exception.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <functional>
#include <optional>
#include <variant>

namespace qz::Data::Text::Encoding::Error {
using qz::Char;

// A failure to decode: the description, and the offending byte when a single one is named.
struct DecodeError {
    String description;
    std::optional<Word8> input;
    friend bool operator==(const DecodeError&, const DecodeError&) = default;
};
// A failure to encode: the description, and the offending character when one is named.
struct EncodeError {
    String description;
    std::optional<Char> input;
    friend bool operator==(const EncodeError&, const EncodeError&) = default;
};

class UnicodeException : public SomeException {
public:
    using Value = std::variant<DecodeError, EncodeError>;
    UnicodeException(DecodeError e);
    UnicodeException(EncodeError e);

    const Value& value() const noexcept { return v_; }
    bool isDecodeError() const noexcept { return v_.index() == 0; }
    const String& description() const noexcept;

    friend bool operator==(const UnicodeException& a, const UnicodeException& b) { return a.v_ == b.v_; }

private:
    Value v_;
};

// "Cannot decode byte '\xc3': <description>", "Cannot decode input: <description>",
// "Cannot encode character '\x10ffff': <description>", "Cannot encode input: <description>".
// Never parenthesised, whatever the precedence.
String show(const UnicodeException& e);
void showsPrec(Int d, const UnicodeException& e, String& out);

// A decoding handler: the description and the offending byte (if one is named) to a
// replacement character (Just) or nothing (the byte is dropped); it may throw instead.
using DecodeHandler = std::function<std::optional<Char>(const String&, std::optional<Word8>)>;
// Its mirror for characters; no operation of the library calls one.
using EncodeHandler = std::function<std::optional<Char>(const String&, std::optional<Char>)>;

// Throws DecodeError with the description and the byte.
[[noreturn]] std::optional<Char> strictDecode(const String& desc, std::optional<Word8> b);
// Always U+FFFD.
inline std::optional<Char> lenientDecode(const String&, std::optional<Word8>) noexcept { return Char(0xFFFD); }
// Throws EncodeError with the description and the character.
[[noreturn]] std::optional<Char> strictEncode(const String& desc, std::optional<Char> c);

// Always Nothing; usable as a decoding and as an encoding handler.
struct IgnoreFn {
    template <class A>
    std::optional<Char> operator()(const String&, const A&) const noexcept {
        return std::nullopt;
    }
};
inline constexpr IgnoreFn ignore{};

// replace c: always Just c.
struct ReplaceFn {
    Char c;
    template <class A>
    std::optional<Char> operator()(const String&, const A&) const noexcept {
        return c;
    }
};
inline ReplaceFn replace(Char c) noexcept { return ReplaceFn{c}; }

} // namespace qz::Data::Text::Encoding::Error

namespace qz {

template <>
struct ShowInstance<Data::Text::Encoding::Error::UnicodeException>
    : ShowDefaults<Data::Text::Encoding::Error::UnicodeException> {
    static void showsPrec(Int d, const Data::Text::Encoding::Error::UnicodeException& e, String& out) {
        Data::Text::Encoding::Error::showsPrec(d, e, out);
    }
};

} // namespace qz

namespace qz::Control::Vesk {
// Every field is held evaluated.
template <>
struct NFDataInstance<Data::Text::Encoding::Error::UnicodeException> {
    static void rnf(const Data::Text::Encoding::Error::UnicodeException&) noexcept {}
};
} // namespace qz::Control::Vesk

// The exception's run-time type identity, which catching by type compares.
QZ_TYPEABLE(qz::Data::Text::Encoding::Error::UnicodeException, "text", "Data.Text.Encoding.Error", "UnicodeException")
