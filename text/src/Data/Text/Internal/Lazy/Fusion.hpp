#pragma once
// The bridge between lazy text and character streams: a producer that walks the chunks, a
// writer that cuts a stream into chunks of bounded size as the chunks are demanded, and the
// stream operations that count in 64-bit ints.
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Internal/Fusion/Common.hpp"
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Data/Text/Internal/Fusion/Types.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "qz/CallStack.hpp"
#include "qz/Lazy.hpp"
#include "qz/Types.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace qz::Data::Text::Internal::Lazy::Fusion {

using qz::CallStack;
using qz::Char;
namespace F = Internal::Fusion;
using F::Types::PairS;
using F::Types::Step;
using F::Types::Stream;
using F::Types::StreamOf;

namespace detail {

// The text still to be streamed (its first chunk is the current one) and the byte index in
// that chunk.
using State = PairS<Text, Int>;

// One step at byte index i of the current chunk; moving to the next chunk happens within the
// step, so the producer never skips. With `nl`, one newline follows the last chunk.
struct StreamNext {
    bool nl;
    [[gnu::always_inline]] Step<State, Char> operator()(State st) const {
        for (;;) {
            if (st.first.isEmpty()) {
                if (nl && st.second <= 0) return F::Types::Yield(Char('\n'), State{Text(), 1});
                return F::Types::Done;
            }
            const Strict& c = st.first.chunk();
            Int i = st.second;
            if (i < c.length) {
                const Word8* p = c.array.data() + c.offset + i;
                Word8 b0 = p[0];
                Char ch;
                Int n;
                if (b0 < 0xC0) {
                    ch = b0;
                    n = 1;
                } else if (b0 < 0xE0) {
                    ch = Char(((b0 & 0x1F) << 6) | (p[1] & 0x3F));
                    n = 2;
                } else if (b0 < 0xF0) {
                    ch = Char(((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
                    n = 3;
                } else {
                    ch = Char(((b0 & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F));
                    n = 4;
                }
                st.second = i + n;
                return F::Types::Yield(ch, std::move(st));
            }
            nextChunk(st);
        }
    }

    // Out of line: the step itself is inlined into every stream built on it, and moving to
    // the next chunk (forcing a deferred rest) is rare and large.
    [[gnu::noinline]] static void nextChunk(State& st) {
        Text r = st.first.rest();
        st.first = std::move(r);
        st.second = 0;
    }
};

// The chunk writer's driver, shared by every chunk of one result.
template <class Str>
struct ChunkWriter {
    using S = F::Types::StateOf<Str>;
    typename Str::next_type next;
    Int k;

    // Starts a chunk from st: Empty when the stream ends first.
    static Text start(std::shared_ptr<const ChunkWriter> self, S st) {
        for (;;) {
            auto r = self->next(std::move(st));
            if (r.isDone()) return Text();
            if (r.isSkip()) {
                st = std::move(r.state());
                continue;
            }
            Int cap = 4;
            Array::MutableByteArray arr = Array::new_(cap);
            Int i = F::detail::writeSafeChar(arr.data(), r.elem());
            return fill(std::move(self), std::move(arr), cap, std::move(r.state()), i);
        }
    }

    static Text fill(std::shared_ptr<const ChunkWriter> self, Array::MutableByteArray arr, Int cap, S st, Int i) {
        const Int k = self->k;
        Word8* p = arr.data();
        for (;;) {
            if (i + 3 >= k) return finish(std::move(self), arr, i, std::optional<S>(std::move(st)));
            if (i + 3 >= cap) {
                cap = 2 * cap > k ? k : 2 * cap;
                arr = Array::resizeM(std::move(arr), cap);
                p = arr.data();
                continue;
            }
            // A stream that can decode a run of characters straight into the array (each one
            // written under the room rule a single step keeps) does so between steps.
            if constexpr (requires(const typename Str::next_type& nx, S& x, Word8* q, Int a) { nx.bulk(x, q, a, a); }) {
                if (Int j = self->next.bulk(st, p, i, cap); j != i) {
                    i = j;
                    continue;
                }
            }
            auto r = self->next(std::move(st));
            if (r.isDone()) return finish(std::move(self), arr, i, std::nullopt);
            if (r.isYield()) i += F::detail::writeSafeChar(p + i, r.elem());
            st = std::move(r.state());
        }
    }

    // The chunk of the first i bytes; its rest restarts from st when demanded. A stream that
    // has answered Done answers Done again (steps are pure), so its rest is Empty at once.
    [[gnu::noinline]] static Text finish(std::shared_ptr<const ChunkWriter> self, Array::MutableByteArray& arr,
                                         Int i, std::optional<S> st) {
        Array::shrinkM(arr, i);
        Strict c(Array::unsafeFreeze(std::move(arr)), 0, i);
        if (!st) return Chunk(std::move(c), Text());
        return Chunk(std::move(c), qz::Lazy<Text>([self = std::move(self), s = std::move(*st)]() mutable {
                         return start(std::move(self), std::move(s));
                     }));
    }
};

} // namespace detail

using StreamT = Stream<Char, detail::State, detail::StreamNext>;

// The characters of t, then one newline when `newline` is set; hint Unknown.
StreamT stream_(bool newline, const Text& t);
inline StreamT stream(const Text& t) { return stream_(false, t); }
inline StreamT streamLn(const Text& t) { return stream_(true, t); }

// Writes the characters as UTF-8 into chunks of at most k bytes (each holding at least one
// character). The first chunk is written now; each further chunk when the rest is demanded.
template <StreamOf<Char> Str>
Text unstreamChunks(Int k, Str s) {
    if (F::Size::isEmpty(s.size)) return Text();
    using W = detail::ChunkWriter<Str>;
    auto w = std::make_shared<const W>(W{std::move(s.next), k});
    return W::start(std::move(w), std::move(s.s0));
}

// unstreamChunks with defaultChunkSize.
template <StreamOf<Char> Str>
Text unstream(Str s) {
    return unstreamChunks(defaultChunkSize, std::move(s));
}

// The 64-bit forms of the generic counting operations.
template <F::Types::AnyStreamT Str>
Int64 length(const Str& s) {
    return F::Common::lengthI<Int64>(s);
}
template <StreamOf<Char> Str>
Int64 countChar(Char c, const Str& s) {
    return F::Common::countCharI<Int64>(c, s);
}
template <StreamOf<Char> Str>
Char index(const Str& s, Int64 n, CallStack cs = CallStack::at("index")) {
    return F::Common::indexI(s, n, std::move(cs));
}
template <class G, class Seed>
auto unfoldrN(Int64 n, G g, Seed s0) {
    return F::Common::unfoldrNI(n, std::move(g), std::move(s0));
}

extern template Text unstreamChunks<StreamT>(Int, StreamT);
extern template Text unstreamChunks<F::StreamT>(Int, F::StreamT);

} // namespace qz::Data::Text::Internal::Lazy::Fusion
