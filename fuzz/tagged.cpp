// Tagged values read from untrusted text, and the proxy quoters over untrusted type text.
// Reading: every parse leaves a rest that is a suffix of the input, and a value read shows as
// "Tagged " text that reads back to the same value; a parse exists exactly when the same text
// without the word and its parentheses parses as the wrapped type. Quoters: pr accepts every
// text and builds a Proxy type whose promoted list has one element per comma-separated piece
// (or a single constructor or variable); pr1 fails only on the empty text, with its message.
#include "common.hpp"

#include "Data/Proxy/Zyntax.hpp"
#include "Data/Tagged.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <string>

namespace tagged_cpp {

using namespace qz;
namespace Z = qz::Language::Lomen::Zyntax::Syntax;
using qz::Data::Tagged::Tagged;
struct Tag {};

template <class B>
void checkRead(std::u32string_view s, Int prec) {
    using T = Tagged<Tag, B>;
    ReadS<T> rs;
    try {
        rs = readsPrec<T>(prec, s);
    } catch (const SomeException&) {
        return;
    }
    for (const auto& [x, rest] : rs) {
        qz_fuzz::require(qz_fuzz::isSuffix(rest, s), "Tagged: the rest is not a suffix of the input");
        const String shown = show(x);
        qz_fuzz::require(shown.rfind(U"Tagged ", 0) == 0, "Tagged: shown without its constructor: " + toUtf8(shown));
        std::optional<T> back = readMaybe<T>(shown);
        qz_fuzz::require(back.has_value(), "Tagged: " + toUtf8(shown) + " does not read back");
        qz_fuzz::require(show(*back) == shown, "Tagged: " + toUtf8(shown) + " reads back differently");
    }
}

// The pieces of a promoted list type, or -1 for a single constructor or variable.
int listLength(const Z::Type& t) {
    int n = 0;
    const Z::Type* at = &t;
    for (;;) {
        if (std::holds_alternative<Z::PromotedNilT>(at->node().v)) return n;
        const auto* app = std::get_if<Z::AppT>(&at->node().v);
        if (!app) return -1;
        ++n;
        at = &app->arg;
    }
}

void checkQuoters(const String& s) {
    Z::Type t = Z::runQ(qz::Data::Proxy::Zyntax::pr().quoteType(s));
    const auto* app = std::get_if<Z::AppT>(&t.node().v);
    qz_fuzz::require(app != nullptr, "pr: not a Proxy application");
    const std::size_t pieces = qz::Data::Proxy::Zyntax::splitAtCommas(s).size();
    const int len = listLength(app->arg);
    qz_fuzz::require(len == -1 ? pieces == 1 : std::size_t(len) == pieces, "pr: the list does not hold one type per piece");
    try {
        Z::Type one = Z::runQ(qz::Data::Proxy::Zyntax::pr1().quoteType(s));
        qz_fuzz::require(!s.empty(), "pr1: an empty text was accepted");
        const auto* a1 = std::get_if<Z::AppT>(&one.node().v);
        qz_fuzz::require(a1 != nullptr && listLength(a1->arg) == 1, "pr1: not a one-element list");
    } catch (const ErrorCall& e) {
        qz_fuzz::require(s.empty() && e.message() == "Empty string passed to pr1", "pr1: unexpected failure " + e.message());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const std::uint8_t sel = in.byte();
    const String s = fromUtf8(in.rest());
    const Int prec = (sel & 0x80) ? 11 : 0;
    switch (sel & 3) {
    case 0: checkRead<Int>(s, prec); break;
    case 1: checkRead<Double>(s, prec); break;
    case 2: checkRead<String>(s, prec); break;
    default: checkQuoters(s); break;
    }
    return 0;
}

} // namespace tagged_cpp
