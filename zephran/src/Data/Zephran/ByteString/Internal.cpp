/*
 * Implements byte-string parsers in two forms: a direct one that decides from the bytes already
 * buffered, and a continuation one that can return a Partial and go on when the next piece
 * arrives. The direct form answers Suspend without moving the position, so the continuation form
 * can start again from the same place. While a token is awaited, the position stays at its first
 * byte and new pieces are appended to the buffer; an empty piece marks the end of input and turns
 * the flag to Complete. Failure messages are built once and never freed, because failures refer to
 * them by address.
 */
#include "Data/Zephran/ByteString/Internal.hpp"

#include <string>

namespace qz::Data::Zephran::ByteString::Internal {

const Data::Typeable::TyCon& tTyCon() {
    // A local static is built on the first call, so other static initialisers may use it whatever
    // their order.
    static const Data::Typeable::TyCon c = Data::Typeable::mkTyCon(Zephran::Internal::Types::packageName, U"Data.Zephran.ByteString.Internal", U"T", 0,
                                                                   Data::Typeable::typeArrowsKindRep(1));
    return c;
}

Out<ByteString> failK(const Buffer<ByteString>& t, Pos pos, More more, const Contexts& cs, const String& msg) {
    return Zephran::Internal::finalFail<ByteString>(t, pos, more, cs, msg);
}

namespace {
const String& message(const char32_t* s) {
    // The messages live as long as the program: failures point at them.
    return *new String(s);
}
} // namespace

// The static reference limits the allocation in message() to one, and every call returns the same
// address.
const String& takeWhileIncludingEnd() {
    static const String& s = message(U"Failed reading: takeWhileIncluding reached end of input");
    return s;
}
const String& takeWhileIncAccEnd() {
    static const String& s = message(U"Failed reading: takeWhileIncAcc reached end of input");
    return s;
}

// The list holds the newest piece first, so it is put in input order before b goes on the end:
// "cd", "ab" and 'e' give "abcde".
ByteString snocPieces(const PieceList& l, Word8 b) {
    std::vector<ByteString> v = piecesInOrder(l);
    v.push_back(Data::ByteString::pack({b}));
    return Data::ByteString::concat(v);
}


Out<ByteString> ensureSuspendedRun(Int n, const Buf& t, Pos pos, More more, const Lose& lose, const Succ<ByteString>& succ) {
    // The continuation captures by value because it may run long after this call has returned,
    // when the caller supplies more input.
    return Zephran::Internal::demand<ByteString, false>(
        t, pos, more, lose, Succ<Unit>([n, lose, succ](const Buf& t1, Pos p1, More m1, const Unit&) {
            // A negative n counts as buffered, so the length is clamped to 0 before slicing. With
            // n = 4 and one byte at the position, a piece of two bytes leaves three, and the
            // function asks again.
            if (buffered(t1, p1, n)) return succ(t1, p1, m1, slice(t1, p1.fromPos, std::max<Int>(n, 0)));
            return ensureSuspendedRun(n, t1, p1, m1, lose, succ);
        }));
}

Parser<ByteString> ensureSuspended(Int n) {
    return Zephran::Internal::Types::makeParser<ByteString, ByteString>(
        [n](const Buf& t, Pos pos, More more, const Lose& lose, const Succ<ByteString>& succ) {
            // Both forms ignore what is buffered: the direct one can only fail or suspend, so
            // success comes solely from here, after a new piece.
            return ensureSuspendedRun(n, t, pos, more, lose, succ);
        },
        [](const Buf&, Pos& pos, More more, DCtx& c, std::optional<ByteString>&) { return lackBytes(pos, more, c); });
}


std::shared_ptr<const String> word8Label(bool negated, Word8 c) {
    String s = negated ? U"not " : U"";
    // to_string sees the byte as an integer, so byte 10 yields the digits "10", or "not 10" when
    // negated, rather than a line feed.
    for (char d : std::to_string(c)) s += static_cast<Char>(d);
    return std::make_shared<const String>(std::move(s));
}

Parser<std::optional<Word8>> peekWord8() {
    using V = std::optional<Word8>;
    return Zephran::Internal::Types::makeParser<V, ByteString>(
        [](const Buf& t, Pos pos, More more, const Lose&, const Succ<V>& succ) -> Out<ByteString> {
            if (pos.fromPos < t.length()) return succ(t, pos, more, V(t.units()[pos.fromPos]));
            if (more == Complete) return succ(t, pos, more, V());
            return OPartial<ByteString>{Fn<Out<ByteString>(const ByteString&)>([t, pos, succ](const ByteString& s) {
                // The end of input is a success with no value, and Complete is passed on so that
                // later parsers know no more will come.
                if (s.empty()) return succ(t, pos, Complete, V());
                Buf t1 = t.append(s);
                // The byte is read from t1, since t does not hold the new piece; the offset stays
                // valid because appending only adds bytes at the end.
                return succ(t1, pos, Incomplete, V(t1.units()[pos.fromPos]));
            })};
        },
        [](const Buf& t, Pos& pos, More more, DCtx&, std::optional<V>& out) {
            // Two optionals are nested here: the outer one says the parser finished, the inner one
            // whether there was a byte. An empty emplace() therefore means success at the end of
            // input, not a missing result.
            if (pos.fromPos < t.length()) out.emplace(t.units()[pos.fromPos]);
            else if (more == Complete) out.emplace();
            else return Step::Suspend;
            return Step::Ok;
        });
}

Parser<ByteString> takeByteString() { return Prims::takeRestBy<ByteString, ByteString>(&joinPieces); }
Parser<LazyByteString> takeLazyByteString() {
    // The pieces become the chunks of the lazy string, without being joined first.
    return Prims::takeRestBy<ByteString, LazyByteString>([](const PieceList& l) { return Data::ByteString::Lazy::fromChunks(piecesInOrder(l)); });
}

Parser<std::optional<ByteString>> getChunk() {
    using V = std::optional<ByteString>;
    return Zephran::Internal::Types::makeParser<V, ByteString>(
        [](const Buf& t, Pos pos, More more, const Lose&, const Succ<V>& succ) -> Out<ByteString> {
            Int n = t.length();
            if (pos.fromPos < n) return succ(t, pos, more, V(slice(t, pos.fromPos, n - pos.fromPos)));
            if (more == Complete) return succ(t, pos, more, V());
            return OPartial<ByteString>{Fn<Out<ByteString>(const ByteString&)>([t, pos, succ](const ByteString& s) {
                if (s.empty()) return succ(t, pos, Complete, V());
                Buf t1 = t.append(s);
                // The buffer was used up at this position, so the slice covers just the bytes that
                // have newly arrived.
                return succ(t1, pos, Incomplete, V(slice(t1, pos.fromPos, t1.length() - pos.fromPos)));
            })};
        },
        [](const Buf& t, Pos& pos, More more, DCtx&, std::optional<V>& out) {
            Int n = t.length();
            if (pos.fromPos < n) out.emplace(slice(t, pos.fromPos, n - pos.fromPos));
            else if (more == Complete) out.emplace();
            else return Step::Suspend;
            return Step::Ok;
        });
}

// The length is unchanged, which lets callers match lowered bytes against input offsets one for
// one.
ByteString lowerAll(const ByteString& s) {
    std::vector<Word8> v(s.begin(), s.end());
    for (Word8& b : v) b = toLower(b);
    return Data::ByteString::pack(v);
}

// The position stays at the start of the literal while r shrinks. For "abcd" with "ab" buffered, r
// is "cd"; the piece "c" leaves "d", and the piece "dxy" completes the match, with "xy" left
// unread in the buffer.
Out<ByteString> stringSuspended(Transform f, const ByteString& s0, const ByteString& r, const Buf& t, Pos pos, More more,
                                const Lose& lose, const Succ<ByteString>& succ) {
    return Zephran::Internal::demand<ByteString, true>(
        t, pos, more, lose,
        Succ<ByteString>([f, s0, r, lose, succ](const Buf& t1, Pos p1, More m1, const ByteString& piece) -> Out<ByteString> {
            ByteString c = f ? f(piece) : piece;
            std::size_t k = std::min(c.size(), r.size());
            // Only the new piece is compared, as the earlier bytes have matched already. The
            // failure is reported at the literal's start, not at the differing byte.
            if (std::memcmp(c.data(), r.data(), k) != 0) return lose(t1, p1, m1, {}, stringMessage());
            if (c.size() >= r.size()) {
                // The value is sliced from the buffer at the full length of s0, so a
                // case-insensitive match keeps the input's own letters.
                Int n = static_cast<Int>(s0.size());
                return succ(t1, Pos{p1.fromPos + n}, m1, slice(t1, p1.fromPos, n));
            }
            // Here the piece was shorter than r, so k is its whole size and the slice stays within
            // r.
            return stringSuspended(f, s0, r.unsafeSlice(k, r.size() - k), t1, p1, m1, lose, succ);
        }));
}

namespace {
const detail::Literal<false>& crlf() {
    static const auto& l = *new detail::Literal<false>{ByteString(std::string_view("\r\n"))};
    return l;
}
// The caller must make sure a byte is buffered at pos, because it is read without a check.
Out<ByteString> endOfLineAt(const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Unit>& succ) {
    if (t.units()[pos.fromPos] == 0x0A) return succ(t, Pos{pos.fromPos + 1}, more, Unit{});
    return crlf().run(t, pos, more, lose, Succ<ByteString>([succ](const Buf& t1, Pos p1, More m1, const ByteString&) {
                          return succ(t1, p1, m1, Unit{});
                      }));
}
} // namespace

Parser<Unit> endOfLine() {
    return Zephran::Internal::Types::makeParser<Unit, ByteString>(
        [](const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Unit>& succ) {
            if (pos.fromPos < t.length()) return endOfLineAt(t, pos, more, lose, succ);
            // With nothing buffered, one byte is awaited first, since it decides between the two
            // line ends. If none comes, the literal runs instead, so the outcome is the literal's
            // and the first failure's message is dropped.
            return ensureSuspendedRun(
                1, t, pos, more,
                Lose([lose, succ](const Buf& t1, Pos p1, More m1, const Contexts&, const String&) {
                    return crlf().run(t1, p1, m1, lose, Succ<ByteString>([succ](const Buf& t2, Pos p2, More m2, const ByteString&) {
                                          return succ(t2, p2, m2, Unit{});
                                      }));
                }),
                Succ<ByteString>([lose, succ](const Buf& t1, Pos p1, More m1, const ByteString&) {
                    return endOfLineAt(t1, p1, m1, lose, succ);
                }));
        },
        [](const Buf& t, Pos& pos, More more, DCtx& c, std::optional<Unit>& out) {
            if (pos.fromPos >= 0 && pos.fromPos < t.length()) {
                const Word8* u = t.units() + pos.fromPos;
                // The line ends seen here are decided without the literal's slice of them.
                Int n = u[0] == 0x0A ? 1 : u[0] == 0x0D && t.length() - pos.fromPos >= 2 && u[1] == 0x0A ? 2 : 0;
                if (n) {
                    pos.fromPos += n;
                    out.emplace();
                    return Step::Ok;
                }
            }
            // Anything else fails or waits for input as "\r\n" does.
            std::optional<ByteString> m;
            // The literal moves pos only on a match, so a Suspend leaves it where the continuation
            // form must start. The matched slice in m is dropped.
            Step s = crlf().direct(t, pos, more, c, m);
            if (s == Step::Ok) out.emplace();
            return s;
        });
}

Parser<ByteString> take(Int n) {
    // A count of zero or less succeeds with an empty slice, even at the end of input.
    Int k = std::max<Int>(n, 0);
    return Zephran::Internal::Types::makeParser<ByteString, ByteString>(
        [k](const Buf& t, Pos pos, More more, const Lose& lose, const Succ<ByteString>& succ) {
            if (buffered(t, pos, k)) return succ(t, Pos{pos.fromPos + k}, more, slice(t, pos.fromPos, k));
            // The wait does not consume its bytes, so the position is advanced here.
            return ensureSuspendedRun(k, t, pos, more, lose, Succ<ByteString>([k, succ](const Buf& t1, Pos p1, More m1, const ByteString& b) {
                                          return succ(t1, Pos{p1.fromPos + k}, m1, b);
                                      }));
        },
        [k](const Buf& t, Pos& pos, More more, DCtx& c, std::optional<ByteString>& out) {
            if (!buffered(t, pos, k)) return lackBytes(pos, more, c);
            // The slice must be taken before pos moves, as it starts at the old position.
            out = slice(t, pos.fromPos, k);
            pos.fromPos += k;
            return Step::Ok;
        });
}

} // namespace qz::Data::Zephran::ByteString::Internal

namespace qz::Data::Zephran::Internal {
namespace {
const String& message(const char32_t* s) { return *new String(s); }
} // namespace

// Parsers keep the address of this string, so it has to outlive them.
const String& satisfyMessage() {
    static const String& s = message(U"Failed reading: satisfy");
    return s;
}
const String& satisfyWithMessage() {
    static const String& s = message(U"Failed reading: satisfyWith");
    return s;
}
const String& skipMessage() {
    static const String& s = message(U"Failed reading: skip");
    return s;
}
const String& takeWhile1Message() {
    static const String& s = message(U"Failed reading: takeWhile1");
    return s;
}
// Shared by the exact and the case-insensitive literals, both buffered and resumed, so they fail
// with the same text.
const String& stringMessage() {
    static const String& s = message(U"string");
    return s;
}

void parseOnlyImpossible() { throw ErrorCall("parseOnly: impossible error!"); }
} // namespace qz::Data::Zephran::Internal
