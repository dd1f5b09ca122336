/*
 * Supplies the non-template part of the stream combinators: clamping big counts, raising their
 * errors, decoding C string literals and building the type constructors of the state records. The
 * error functions funnel into streamError, each adding the call-stack frame of the function it
 * calls. The decoder is a pure step function whose whole state is a byte offset, so a copied state
 * can be stepped again with the same result.
 */
#include "Data/Text/Internal/Fusion/Common.hpp"

#include "Data/Char.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"

#include <bit>
#include <limits>

namespace qz::Data::Text::Internal::Fusion::Common {

using Fusion::detail::pushCommonFrame;

Int countToInt(const qz::Orvik::Num::Integer::Integer& n) noexcept {
    using qz::Orvik::Num::Integer::Integer;
    if (n > Integer(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (n < Integer(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    // Both bounds have been ruled out by now, so the conversion loses nothing; 2^70 has already
    // returned the largest Int.
    return qz::Orvik::Num::Integer::integerToInt(n);
}

// Pushes only the "error" frame; callers push "streamError" themselves before calling.
void streamError(const std::string& func, const std::string& msg, CallStack cs) {
    qz::error("Data.Text.Internal.Fusion.Common." + func + ": " + msg, pushCommonFrame(cs, "error"));
}

// No function named internalError runs here, so its frame is pushed by hand beneath streamError's.
void emptyError(const std::string& func, CallStack cs) {
    streamError(func, "Internal error", pushCommonFrame(pushCommonFrame(cs, "internalError"), "streamError"));
}

void head_empty(CallStack cs) { streamError("head", "Empty stream", pushCommonFrame(cs, "streamError")); }

namespace detail {

Step<Int, Char> CStringNext::operator()(Int i) const noexcept {
    const Word8* p = addr + i;
    Word8 b0 = p[0];
    // Only a raw zero byte ends the stream; C0 80 decodes below to 0 * 64 + 0 and yields U+0000.
    if (b0 == 0) return Done;
    // The lead byte's leading ones give the length; a continuation byte counts as 1.
    int n = std::countl_one(b0);
    if (n <= 1) return Yield(Char(b0), i + 1);
    // A sequence cut short by the terminator ends at it: nothing past the terminating zero is
    // ever read.
    for (int k = 1; k < n; ++k)
        if (p[k] == 0) return Yield(Char(0xFFFD), i + k);
    Int c;
    // Subtracting the marker bits leaves the payload, six bits per continuation byte: E2 82 AC
    // gives 2 * 4096 + 2 * 64 + 44 = 8364, U+20AC.
    if (n == 2) c = (Int(b0) - 0xC0) * 64 + (Int(p[1]) - 0x80);
    else if (n == 3) c = (Int(b0) - 0xE0) * 4096 + (Int(p[1]) - 0x80) * 64 + (Int(p[2]) - 0x80);
    else c = (Int(b0) - 0xF0) * 262144 + (Int(p[1]) - 0x80) * 4096 + (Int(p[2]) - 0x80) * 64 + (Int(p[3]) - 0x80);
    return Yield(Char(static_cast<Word32>(c)), i + n);
}

bool isSpace(Char c) noexcept { return qz::Data::Char::isSpace(c); }
bool isLetter(Char c) noexcept { return qz::Data::Char::isLetter(c); }

} // namespace detail

namespace {
namespace Ty = qz::Data::Typeable;
Ty::TyCon stateTyCon(const char32_t* name, Int params) {
    return Ty::mkTyCon(U"text", U"Data.Text.Internal.Fusion.Common", name, 0, Ty::typeArrowsKindRep(params));
}
} // namespace

// The function-local static is built once, on the first call, and the returned reference stays
// valid afterwards.
#define QZ_STATE_TYCON_(FN, NAME, PARAMS)                                                          \
    const Ty::TyCon& FN() {                                                                        \
        static const Ty::TyCon c = stateTyCon(NAME, PARAMS);                                       \
        return c;                                                                                  \
    }
// The parameter count must match the arguments the header's TypeableInstance applies, here SA, SB
// and A.
QZ_STATE_TYCON_(zipTyCon, U"Zip", 3)
QZ_STATE_TYCON_(dropTyCon, U"Drop", 2)
QZ_STATE_TYCON_(riTyCon, U"RI", 1)
QZ_STATE_TYCON_(justifyTyCon, U"Justify", 2)
QZ_STATE_TYCON_(iTyCon, U"I", 1)
QZ_STATE_TYCON_(initTyCon, U"Init", 1)
QZ_STATE_TYCON_(eTyCon, U"E", 2)
QZ_STATE_TYCON_(snocTyCon, U"Snoc", 1)
QZ_STATE_TYCON_(cTyCon, U"C", 1)
#undef QZ_STATE_TYCON_

} // namespace qz::Data::Text::Internal::Fusion::Common
