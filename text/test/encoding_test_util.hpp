#pragma once
// Helpers shared by the encoding tests: byte strings from byte lists, the UTF-8 bytes of a
// text, and handlers that record their calls.
#include "Data/ByteString.hpp"
#include "Data/Text/Encoding/Error.hpp"
#include "Data/Text/Internal.hpp"
#include "text_core_helpers.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace enctest {

using qz::Char;
using qz::Int;
using qz::String;
using qz::Word8;
using BS = qz::Data::ByteString::ByteString;
using qz::Data::Text::Internal::Text;
namespace Err = qz::Data::Text::Encoding::Error;

inline BS bs(std::initializer_list<int> v) {
    std::vector<Word8> b;
    for (int x : v) b.push_back(Word8(x));
    return BS(b);
}
inline BS bsOf(const std::vector<Word8>& v) { return BS(v); }
inline std::vector<Word8> bytesOf(const BS& b) { return std::vector<Word8>(b.begin(), b.end()); }
inline std::vector<Word8> bytesOf(const Text& t) { return textcore::bytesOf(t); }
// The UTF-8 bytes of the characters.
inline std::vector<Word8> u8(std::u32string_view s) { return textcore::bytesOf(textcore::utf8(s)); }

// A handler that records (description, byte) and answers with `answer`.
struct Recorder {
    std::vector<std::pair<String, std::optional<Word8>>> calls;
    std::optional<Char> answer = Char(0xFFFD);
    Err::DecodeHandler handler() {
        return [this](const String& d, std::optional<Word8> b) -> std::optional<Char> {
            calls.emplace_back(d, b);
            return answer;
        };
    }
    std::vector<std::optional<Word8>> bytes() const {
        std::vector<std::optional<Word8>> v;
        for (auto& c : calls) v.push_back(c.second);
        return v;
    }
};

inline std::vector<std::optional<Word8>> justs(std::initializer_list<int> v) {
    std::vector<std::optional<Word8>> r;
    for (int x : v) r.push_back(Word8(x));
    return r;
}

// Runs f and returns the UnicodeException it throws.
template <class F>
Err::UnicodeException thrown(F&& f) {
    try {
        f();
    } catch (const Err::UnicodeException& e) {
        return e;
    }
    throw std::runtime_error("no UnicodeException");
}

} // namespace enctest
