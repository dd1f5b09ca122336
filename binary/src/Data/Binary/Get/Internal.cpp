/*
 * Implements the suspending side of the decoder: the steps that pause when a chunk runs out, the
 * primitives built on them, and the wrappers that follow a nested run. A step yields Done, Fail, a
 * Partial waiting for a chunk or for the end of input, or a BytesRead waiting for a position.
 * Primitives made with makeGet first try a cursor function on the current buffer; Status::More
 * sends them to the continuation version. Wrappers such as trackPieces, labelRun and isolateRun
 * pass requests outwards and wrap the answer again, until the inner run ends. Pieces gathered
 * across pauses go back into the input on failure.
 */
#include "Data/Binary/Get/Internal.hpp"

#include "qz/Exception.hpp"

#include <mutex>

namespace qz::Data::Binary::Get::Internal {

// Counts first, so that a new buffer is made only for two or more non-empty chunks; a single one
// is returned as it is. A total that overflows raises an error before anything is allocated.
ByteString concatChunks(const std::vector<ByteString>& cs) {
    std::size_t nonEmpty = 0, total = 0;
    const ByteString* only = nullptr;
    for (const ByteString& c : cs) {
        if (c.empty()) continue;
        ++nonEmpty;
        only = &c;
        if (__builtin_add_overflow(total, c.size(), &total)) qz::error("Data.ByteString.concat: overflow");
    }
    if (nonEmpty == 0) return ByteString();
    if (nonEmpty == 1) return *only;
    return qz::Data::ByteString::unsafeCreate(total, [&](Word8* p) {
        for (const ByteString& c : cs) {
            if (c.empty()) continue;
            std::memcpy(p, c.data(), c.size());
            p += c.size();
        }
    });
}

// Returned by reference so that a caller can replace the pointer as well as read it. Each thread
// has its own, null at first.
MoreTrail*& moreTrail() noexcept {
    static thread_local MoreTrail* t = nullptr;
    return t;
}

// c must be a cursor over i, because the failure point is a pointer into it. Failing 4 bytes into
// a 10-byte input leaves the last 6 as unconsumed.
Decoder failedAt(const ByteString& i, Cursor& c) {
    std::size_t at = static_cast<std::size_t>(c.failAt - i.data());
    return Fail{i.unsafeSlice(at, i.size() - at), c.takeMessage()};
}

// Gives the end of input once, and the result may still be partial; drain is the form that repeats
// it. A pending position request cannot be answered here, so it is passed on and the end follows
// its answer.
Decoder feedEnd(Decoder d) {
    if (d.isPartial()) {
        PartialK q = std::get<Partial>(std::move(d.v)).k;
        return std::move(q).consume(std::nullopt);
    }
    if (d.isBytesRead()) {
        Int64 count = d.bytesRead().count;
        BytesReadK q = std::get<BytesRead>(std::move(d.v)).k;
        return BytesRead{count, [q](Ownership o, Int64 x) mutable { return feedEnd(o.take(q).consume(x)); }};
    }
    return d;
}

// A request made inside a decoder nested as deep as the input (an isolated region inside
// another) hands each chunk on one level inside another: each hand-over checks the room left.
Decoder requestInput(Fn<Decoder()> onEnd, Fn<Decoder(ByteString)> onChunk) {
    return Partial{[onEnd, onChunk](Ownership o, std::optional<ByteString> c) mutable -> Decoder {
        if (!c) return qz::Stack::deep([&] { return onEnd(); });
        // An empty chunk is not the end of input: the same request is made again, so onChunk can
        // rely on getting at least one byte.
        if (c->empty()) return requestInput(onEnd, onChunk);
        return qz::Stack::deep([&] { return o.take(onChunk).consume(std::move(*c)); });
    }};
}

// last, when given, goes behind the pieces; TakeMore passes the cut head of its final chunk this
// way.
ByteString concatPieces(const Pieces& ps, const ByteString* last) {
    std::vector<ByteString> all = ps.items();
    if (last) all.push_back(*last);
    return concatChunks(all);
}

namespace {
// need is the number of bytes still missing, and k gets everything gathered, surplus included.
// With need 5, a 3-byte chunk leaves need 2, and a 4-byte chunk then completes it with 2 bytes
// over.
Decoder gather(Int need, Pieces acc, Fn<Decoder(ByteString)> k) {
    return requestInput([acc]() -> Decoder { return Fail{concatPieces(acc), "not enough bytes"}; },
                        [need, acc, k](Ownership o, ByteString c) mutable -> Decoder {
                            Int len = static_cast<Int>(c.size());
                            Pieces next = acc.add(std::move(c));
                            if (len >= need) return o.take(k).consume(concatPieces(next));
                            return gather(need - len, std::move(next), o.take(k));
                        });
}

// The pieces gathered so far hold `have` bytes, fewer than the n wanted.
struct TakeMore {
    Int n;
    Int have;
    Pieces acc;
    Fn<Decoder(ByteString, ByteString)> k;

    Decoder operator()(Ownership o, std::optional<ByteString> c) {
        // All the bytes gathered are handed back as unconsumed input, so the failure counts as
        // happening before the read.
        if (!c) return Fail{concatPieces(acc), "not enough bytes"};
        if (c->empty()) return Partial{*this};
        Int need = n - have;
        std::size_t m = static_cast<std::size_t>(need);
        if (static_cast<Int>(c->size()) < need) {
            // The size is read before the chunk is moved into acc.
            Int have2 = have + static_cast<Int>(c->size());
            return Partial{TakeMore{n, have2, acc.add(std::move(*c)), o.take(k)}};
        }
        // Nothing was gathered before, so the chunk alone supplies the n bytes and is sliced
        // without joining.
        if (have == 0) return o.take(k).consume(c->unsafeSlice(0, m), c->unsafeSlice(m, c->size() - m));
        // With n = 8 and 5 bytes gathered, a 6-byte chunk gives its first 3 to the result and
        // leaves 3 as the rest.
        const ByteString head = c->unsafeSlice(0, m);
        return o.take(k).consume(concatPieces(acc, &head), c->unsafeSlice(m, c->size() - m));
    }
};
} // namespace

// k receives the n bytes and then the rest. n must not be negative, since it is turned into an
// unsigned slice size; getByteString answers counts of zero or less before calling this.
Decoder takeNSlow(Int n, ByteString i, Fn<Decoder(ByteString, ByteString)> k) {
    std::size_t have = i.size();
    if (static_cast<Int>(have) >= n) {
        std::size_t m = static_cast<std::size_t>(n);
        return std::move(k).consume(i.unsafeSlice(0, m), i.unsafeSlice(m, have - m));
    }
    // Starting with no pieces, rather than one empty piece, goes with have being 0, which lets
    // TakeMore skip the join.
    if (have == 0) return Partial{TakeMore{n, 0, Pieces{}, std::move(k)}};
    return Partial{TakeMore{n, static_cast<Int>(have), Pieces{}.add(std::move(i)), std::move(k)}};
}

// Unlike takeNSlow this does not split: k gets the whole input, now at least n bytes long. With 3
// bytes present and n = 8, gather is asked for 5.
Decoder ensureNSlow(Int n, ByteString i, Fn<Decoder(ByteString)> k) {
    if (static_cast<Int>(i.size()) >= n) return std::move(k).consume(std::move(i));
    Int need = n - static_cast<Int>(i.size());
    return gather(need, Pieces{}.add(std::move(i)), std::move(k));
}

// ---- the internal runner ----------------------------------------------------------------

namespace {
// Repeats the end of input until the run is no longer partial. A position request interrupts this,
// and draining resumes inside its continuation once the answer comes.
Decoder drain(Decoder d) {
    for (;;) {
        if (d.isPartial()) {
            PartialK q = d.partial().k;
            d = q(std::nullopt);
            continue;
        }
        if (d.isBytesRead()) {
            BytesReadK q = d.bytesRead().k;
            return BytesRead{d.bytesRead().count, [q](Int64 x) { return drain(q(x)); }};
        }
        return d;
    }
}

Decoder wrap(Decoder d);

// A suspension whose end-of-input outcome is computed at most once. Copies of the continuation
// share this one object, and with it the outcome.
struct Wrapped {
    PartialK q;
    mutable std::once_flag once;
    mutable std::optional<Decoder> value;
    explicit Wrapped(PartialK k) : q(std::move(k)) {}
    Decoder operator()(Ownership o, PartialK& self, std::optional<ByteString> c) {
        if (!c) {
            // q is called without being given up, because a chunk may still be fed to this same
            // pause through another copy. If the run throws, the flag stays unset and the next
            // caller tries again.
            std::call_once(once, [&] { value.emplace(drain(q(std::nullopt))); });
            return *value;
        }
        Decoder r = o.take(q).consume(std::move(c));
        // Owned and never given the end of input (nothing cached): this wrapper wraps the next
        // suspension too.
        if (self && !value && r.isPartial()) {
            q = std::get<Partial>(std::move(r.v)).k;
            return Partial{std::move(self)};
        }
        // Other copies may still resume the old pause, so the next one gets a wrapper of its own.
        return wrap(std::move(r));
    }
};

Decoder wrap(Decoder d) {
    if (d.isPartial()) return Partial{PartialK::emplace<Wrapped>(d.partial().k)};
    if (d.isBytesRead()) {
        BytesReadK q = d.bytesRead().k;
        // Wraps whatever follows the position too, so that a later pause also shares its end
        // outcome.
        return BytesRead{d.bytesRead().count, [q](Int64 x) { return wrap(q(x)); }};
    }
    return d;
}
} // namespace

// Starts on an empty input, so a decoder that needs bytes pauses at once for its first chunk.
Decoder runInternal(const Fn<Decoder(ByteString)>& start) { return wrap(start(ByteString())); }

// ---- primitives ----------------------------------------------------------------------------

Get<ByteString> get() {
    // Hands out the unconsumed bytes at hand without consuming them; it does not wait for later
    // chunks.
    return makeGet<ByteString>(
        [](Cursor& c, std::optional<ByteString>& out) {
            out.emplace(c.slice(c.p, static_cast<std::size_t>(c.avail())));
            return Status::Ok;
        },
        [](ByteString i, Cont<ByteString> k) { return k(i, i); });
}

Get<Unit> put(ByteString s) {
    // Replacing the input cannot be done inside one buffer: always take the general path.
    return makeGet<Unit>([](Cursor&, std::optional<Unit>&) { return Status::More; },
                         [s](ByteString, Cont<Unit> k) { return k(s, Unit{}); });
}

// Only checks, or gathers, the bytes: the cursor stays where it is and the next reader sees them
// all.
Get<Unit> ensureN(Int n) {
    return makeGet<Unit>(
        [n](Cursor& c, std::optional<Unit>& out) {
            if (c.avail() < n) return c.shortRead();
            out.emplace();
            return Status::Ok;
        },
        [n](ByteString i, Cont<Unit> k) {
            return ensureNSlow(n, std::move(i), [k](ByteString j) { return k(std::move(j), Unit{}); });
        });
}

Get<Unit> failOnEOFUnit(const std::vector<ByteString>& chunks) { return failOnEOF<Unit>(chunks); }

Get<ByteString> getByteString(Int n) {
    return makeGet<ByteString>(
        [n](Cursor& c, std::optional<ByteString>& out) {
            if (n <= 0) {
                out.emplace();
                return Status::Ok;
            }
            if (c.avail() < n) return c.shortRead();
            out.emplace(c.slice(c.p, static_cast<std::size_t>(n)));
            c.p += n;
            return Status::Ok;
        },
        [n](ByteString i, Cont<ByteString> k) -> Decoder {
            if (n <= 0) return k(std::move(i), ByteString());
            // takeNSlow passes the bytes first and the rest second, while the continuation wants
            // the remaining input first, hence the swap.
            return takeNSlow(n, std::move(i), [k = std::move(k)](Ownership o, ByteString bytes, ByteString rest) mutable {
                return o.take(k).consume(std::move(rest), std::move(bytes));
            });
        });
}

Get<Bool> isEmpty() {
    return makeGet<Bool>(
        [](Cursor& c, std::optional<Bool>& out) {
            if (c.avail() > 0) {
                out = false;
                return Status::Ok;
            }
            // An exhausted chunk does not settle the question unless it is the last one.
            if (!c.final) return Status::More;
            out = true;
            return Status::Ok;
        },
        [](ByteString i, Cont<Bool> k) -> Decoder {
            if (!i.empty()) return k(i, false);
            // The chunk that proves the input non-empty becomes the current input, so looking
            // ahead loses nothing.
            return requestInput([i, k]() { return k(i, true); }, [k](ByteString c) { return k(std::move(c), false); });
        });
}

Get<Int64> bytesRead() {
    return makeGet<Int64>(
        [](Cursor& c, std::optional<Int64>& out) {
            if (!c.hasOrigin) return Status::More;
            out = c.origin + static_cast<Int64>(c.p - c.src->data());
            return Status::Ok;
        },
        [](ByteString i, Cont<Int64> k) -> Decoder {
            Int64 n = static_cast<Int64>(i.size());
            // A run knows only how many bytes it has left; whoever feeds it subtracts n from its
            // own total and resumes with the position.
            return BytesRead{n, [i, k](Int64 x) { return k(i, x); }};
        });
}

namespace {
// The length is known only at the end of input, so every chunk until then is kept in memory. The
// joined bytes go back as the input: counting consumes nothing.
Decoder remainingLoop(Pieces acc, Cont<Int64> k) {
    return Partial{[acc, k](Ownership o, std::optional<ByteString> c) mutable -> Decoder {
        if (!c) {
            ByteString all = concatPieces(acc);
            Int64 n = static_cast<Int64>(all.size());
            return o.take(k).consume(std::move(all), n);
        }
        return remainingLoop(acc.add(std::move(*c)), o.take(k));
    }};
}
} // namespace

Get<Int64> remaining() {
    return makeGet<Int64>(
        [](Cursor& c, std::optional<Int64>& out) {
            if (!c.final) return Status::More;
            out = static_cast<Int64>(c.avail());
            return Status::Ok;
        },
        [](ByteString i, Cont<Int64> k) {
            return remainingLoop(Pieces{}.add(std::move(i)), std::move(k));
        });
}

// ---- combinators -----------------------------------------------------------------------------

// The wrappers of tracking runs, labels and isolated regions nest as deep as the combinators
// do: a chunk or a position given to the outermost reaches the innermost one level inside
// another, so each level checks the room left.
namespace {
// Follows a run and records the chunks fed to it, so that fin receives its Done or Fail together
// with them. A position answer brings no bytes and leaves saved unchanged.
Decoder trackPieces(Decoder first, Fn<Decoder(Decoder, std::vector<ByteString>)> fin, Pieces saved) {
    if (first.isPartial()) {
        PartialK q = std::get<Partial>(std::move(first.v)).k;
        return Partial{[q, fin, saved](Ownership o, std::optional<ByteString> c) mutable {
            return qz::Stack::deep([&] {
                // The chunk is saved before it is moved into the run on the next line; the end of
                // input adds no piece.
                Pieces s2 = c ? saved.add(*c) : saved;
                return trackPieces(o.take(q).consume(std::move(c)), o.take(fin), std::move(s2));
            });
        }};
    }
    if (first.isBytesRead()) {
        Int64 count = first.bytesRead().count;
        BytesReadK q = std::get<BytesRead>(std::move(first.v)).k;
        return BytesRead{count, [q, fin, saved](Ownership o, Int64 x) mutable {
                             return qz::Stack::deep([&] { return trackPieces(o.take(q).consume(x), o.take(fin), saved); });
                         }};
    }
    return std::move(fin).consume(std::move(first), saved.items());
}
} // namespace

Decoder trackRun(Decoder first, Fn<Decoder(Decoder, std::vector<ByteString>)> fin, std::vector<ByteString> saved) {
    Pieces ps;
    for (ByteString& c : saved) ps = ps.add(std::move(c));
    return trackPieces(std::move(first), std::move(fin), std::move(ps));
}

// Rebuilds the input as it was before the run consumed anything: the starting bytes, then the
// chunks fed since.
ByteString rewound(const ByteString& start, const std::vector<ByteString>& saved) {
    if (saved.empty()) return start;
    std::vector<ByteString> all;
    all.reserve(saved.size() + 1);
    all.push_back(start);
    all.insert(all.end(), saved.begin(), saved.end());
    return concatChunks(all);
}

Decoder labelRun(Decoder r, std::string l, Fn<Decoder(Decoder)> onDone) {
    if (r.isDone()) return onDone(std::move(r));
    // Labels are added as the failure travels outwards, so the innermost comes first: "x" inside
    // "y" gives the message, then x, then y, on separate lines.
    if (r.isFail()) return Fail{r.fail().input, r.fail().message + "\n" + l};
    if (r.isPartial()) {
        PartialK q = r.partial().k;
        return Partial{[q, l, onDone](std::optional<ByteString> c) {
            return qz::Stack::deep([&] { return labelRun(q(std::move(c)), l, onDone); });
        }};
    }
    BytesReadK q = r.bytesRead().k;
    return BytesRead{r.bytesRead().count,
                     [q, l, onDone](Int64 x) { return qz::Stack::deep([&] { return labelRun(q(x), l, onDone); }); }};
}

std::string negativeReadMessage(Int n) { return "readN: negative count " + std::to_string(n); }

std::string isolateShortMessage(Int consumed, Int size) {
    return "isolate: the decoder consumed " + std::to_string(consumed) + " bytes which is less than the expected " +
           std::to_string(size) + " bytes";
}

namespace {
ByteString append2(const ByteString& a, const ByteString& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return concatChunks({a, b});
}
// A call into the decoder inside an isolated region, which may be a region inside another.
template <class K, class X>
Decoder inner(const K& q, X x) {
    return qz::Stack::deep([&] { return q(std::move(x)); });
}
} // namespace

// size is the length of the region, n the part of it not yet handed to r, and outer the input not
// yet handed over, which may reach past the region. Each hand-over keeps n in step, and ok is
// called only when the region is used up exactly.
Decoder isolateRun(Int size, Int n, Decoder r, ByteString outer, Fn<Decoder(ByteString, const Done&)> ok) {
    for (;;) {
        if (r.isDone()) {
            const Done& d = r.done();
            if (n == 0 && d.input.empty()) return ok(std::move(outer), d);
            // With size 10, n = 4 and 1 byte left unread by the decoder, 5 were consumed. The
            // unread byte goes back in front of outer, keeping the input in order.
            Int consumed = size - n - static_cast<Int>(d.input.size());
            return Fail{append2(d.input, outer), isolateShortMessage(consumed, size)};
        }
        if (r.isFail()) return Fail{append2(r.fail().input, outer), r.fail().message};
        if (r.isBytesRead()) {
            BytesReadK q = r.bytesRead().k;
            Int64 u = r.bytesRead().count;
            // Positions inside the region count from its start, not from the start of the whole
            // input.
            r = inner(q, Int64(size - n - u));
            continue;
        }
        PartialK q = r.partial().k;
        // The region is used up, so the inner run is told that input has ended, though outer may
        // still hold bytes.
        if (n == 0) {
            r = inner(q, std::optional<ByteString>());
            continue;
        }
        if (outer.empty()) {
            return requestInput(
                [size, n, q, ok]() { return isolateRun(size, n, inner(q, std::optional<ByteString>()), ByteString(), ok); },
                [size, n, q, ok](ByteString c) {
                    // With n = 4 and a 10-byte chunk, the inner run gets 4 bytes and the other 6
                    // wait in outer for whatever follows the region.
                    if (static_cast<Int>(c.size()) > n) {
                        std::size_t m = static_cast<std::size_t>(n);
                        return isolateRun(size, 0, inner(q, std::optional<ByteString>(c.unsafeSlice(0, m))),
                                          c.unsafeSlice(m, c.size() - m), ok);
                    }
                    Int n2 = n - static_cast<Int>(c.size());
                    return isolateRun(size, n2, inner(q, std::optional<ByteString>(std::move(c))), ByteString(), ok);
                });
        }
        if (static_cast<Int>(outer.size()) > n) {
            std::size_t m = static_cast<std::size_t>(n);
            ByteString hand = outer.unsafeSlice(0, m);
            outer = outer.unsafeSlice(m, outer.size() - m);
            n = 0;
            r = inner(q, std::optional<ByteString>(std::move(hand)));
        } else {
            // All of outer lies inside the region. If it was exactly n bytes long, n becomes 0 and
            // the next request gets the end of input.
            n -= static_cast<Int>(outer.size());
            ByteString hand = std::move(outer);
            outer = ByteString();
            r = inner(q, std::optional<ByteString>(std::move(hand)));
        }
    }
}

std::string showDecoder(const Decoder& d, const std::function<std::string(const Done&)>& showValue) {
    if (d.isFail()) return "Fail: " + d.fail().message;
    if (d.isPartial()) return "Partial _";
    if (d.isDone()) return "Done: " + showValue(d.done());
    return "BytesRead";
}

} // namespace qz::Data::Binary::Get::Internal
