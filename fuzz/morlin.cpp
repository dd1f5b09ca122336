// Morlin's grammars over untrusted input: a JSON-like value grammar and arithmetic through an
// operator table, each run over the input as a string and as one other form the input picks:
// strict text, lazy text cut into chunks of a size taken from the input, and (when the input
// is ASCII, so that bytes and characters agree) strict and lazy byte strings. Both must end
// alike: the same success and value, or the same error rendered byte for byte, beginning with
// its position.
#include "common.hpp"

#include "grammars.hpp"

#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text.hpp"
#include "Data/Text/Lazy.hpp"
#include "qz/Utf8.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace morlin_cpp {

using namespace morlin_grammars;
namespace BS = qz::Data::ByteString;
namespace LBS = qz::Data::ByteString::Lazy;
namespace T = qz::Data::Text;
namespace LT = qz::Data::Text::Lazy;

std::string render(const JValue& v) {
    std::string out;
    std::visit(
        [&](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>) out += "null";
            else if constexpr (std::is_same_v<X, bool>) out += x ? "true" : "false";
            else if constexpr (std::is_same_v<X, double>) out += std::to_string(x);
            else if constexpr (std::is_same_v<X, String>) out += "\"" + qz::toUtf8(x) + "\"";
            else if constexpr (std::is_same_v<X, std::shared_ptr<const JArray>>) {
                out += "[";
                for (const auto& e : *x) out += render(e) + ",";
                out += "]";
            } else {
                out += "{";
                for (const auto& e : *x) out += qz::toUtf8(e.first) + ":" + render(e.second) + ",";
                out += "}";
            }
        },
        v.v);
    return out;
}
std::string render(Int v) { return std::to_string(v); }

template <class A>
std::string outcome(const qz::Either<Prim::ParseError, A>& r) {
    if (r.isRight()) return "ok " + render(r.right());
    std::string e = qz::toUtf8(qz::show(r.left()));
    qz_fuzz::require(e.rfind("(line ", 0) == 0, "an error text that does not begin with its position: " + e);
    return "error " + e;
}

template <class S>
std::string both(const S& in) {
    static thread_local Json<S> json;
    static thread_local Arith<S> arith;
    return outcome(Prim::parse(json.document, String(), in)) + "\n" + outcome(Prim::parse(arith.document, String(), in));
}

// Past this many bytes an input shows the grammars nothing new (their loops and the seams of
// the chunks are all met in shorter ones), and each byte costs ten parses' worth of steps.
constexpr std::size_t longest = 512;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    size = std::min(size, longest);
    // The first byte picks the chunk size and the form run beside the string: one form an
    // input, rather than all four on each.
    const std::size_t chunk = data[0] % 7 + 1;
    std::size_t form = data[0] / 7 % 4;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    T::Text text{std::string_view(bytes)};
    String chars = qz::fromUtf8(text.view());
    const std::string want = both(Prim::StringView(chars));
    bool ascii = true;
    for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Bytes and characters agree only for ASCII: other input runs the text forms.
    if (!ascii) form %= 2;
    switch (form) {
    case 0: qz_fuzz::require(both(text) == want, "strict text differs from the string"); break;
    case 1: {
        std::vector<T::Text> pieces;
        for (std::size_t i = 0; i < chars.size(); i += chunk) pieces.push_back(T::Text(std::u32string_view(chars).substr(i, chunk)));
        qz_fuzz::require(both(LT::fromChunks(pieces)) == want, "lazy text differs from the string");
        break;
    }
    case 2: qz_fuzz::require(both(BS::ByteString(bytes)) == want, "a strict byte string differs from the string"); break;
    default: {
        std::vector<BS::ByteString> bpieces;
        for (std::size_t i = 0; i < bytes.size(); i += chunk) bpieces.push_back(BS::ByteString(bytes.substr(i, chunk)));
        qz_fuzz::require(both(LBS::fromChunks(bpieces)) == want, "a lazy byte string differs from the string");
        break;
    }
    }
    return 0;
}

} // namespace morlin_cpp
