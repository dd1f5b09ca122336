#include "Data/ByteString/Builder/Internal.hpp"

#include "qz/Exception.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <variant>
#include <vector>

namespace qz::Data::ByteString::Builder::Internal {

// ---- programs ----------------------------------------------------------------------------

struct Program final : ProgramNode {
    struct Literal {
        std::size_t off, len; // a run of the arena
    };
    struct Bytes {
        StrictByteString bs;
        std::size_t threshold; // copied when bs.size() <= threshold, inserted otherwise
    };
    struct LazyBytes {
        LazyByteString lbs;
        std::size_t threshold; // per chunk, as for Bytes
    };
    struct Flush {};
    struct Step {
        std::shared_ptr<const Builder::StepFn> f;
    };
    struct Sub {
        Rc<Program> p;
    };
    struct Defer {
        std::shared_ptr<const Builder::DeferFn> f;
    };
    using Op = std::variant<Literal, Bytes, LazyBytes, Flush, Step, Sub, Defer>;

    std::vector<Op> ops;

    ~Program() { std::free(arena); } // the joins live in the same block

    // The length of literal operation i: the open tail run grows without its operation being
    // touched, so its length is measured from the arena's end.
    std::size_t literalLength(std::size_t i, const Literal& l) const noexcept {
        return tailOpen && i + 1 == ops.size() ? size - l.off : l.len;
    }
    // Brings the open tail's recorded length up to date and closes it.
    void closeTail() noexcept {
        if (!tailOpen) return;
        Literal& l = std::get<Literal>(ops.back());
        l.len = size - l.off;
        tailOpen = false;
    }
    // Room for n more arena bytes, plus slack for the inline fast path.
    void reserve(std::size_t n) {
        std::size_t need;
        if (__builtin_add_overflow(size, n, &need) || __builtin_add_overflow(need, Builder::inlineCapacity, &need))
            throwOverflow();
        if (need <= cap) return;
        // One block: the arena's cap bytes (a multiple of 8), then its joins. Growing it in one
        // piece lets the allocator extend it where it stands, as it would a lone arena; the
        // joins then move up behind the larger arena.
        std::size_t c = (std::max<std::size_t>({need, cap * 2, 64}) + 7) & ~std::size_t(7);
        std::size_t had = cap ? detail::joinWords(cap) : 0, want = detail::joinWords(c);
        std::size_t bytes;
        if (c < need || __builtin_mul_overflow(want, sizeof(std::uint64_t), &bytes) || __builtin_add_overflow(bytes, c, &bytes))
            throwOverflow();
        void* q = std::realloc(arena, bytes);
        if (!q) throw std::bad_alloc();
        arena = static_cast<Word8*>(q);
        std::uint64_t* j = reinterpret_cast<std::uint64_t*>(arena + c);
        if (had) std::memmove(j, arena + cap, had * sizeof(std::uint64_t));
        std::fill(j + had, j + want, std::uint64_t(0));
        joins = j;
        cap = c;
    }
    void push(Op op) {
        closeTail();
        ops.push_back(std::move(op));
    }

    // A program small enough that copying it is cheaper than referencing it.
    bool small() const noexcept { return ops.size() <= 8 && size <= 256; }

    Word8* reserveLiteral(std::size_t n) {
        reserve(n);
        std::size_t at = size;
        if (!tailOpen) {
            ops.emplace_back(Literal{at, 0});
            tailOpen = true;
        }
        size += n;
        return arena + at;
    }
    void appendLiteral(const Word8* p, std::size_t n, std::uint32_t j = 0) {
        if (n == 0) return;
        std::size_t at = size;
        std::memcpy(reserveLiteral(n), p, n);
        if (j) detail::orJoins(joins, at, j);
    }
    // Ors the joins of src's len bytes from bit `from` on into this bitmap from bit `at` on
    // (src may be this program's bitmap, at a part that does not overlap).
    void copyJoins(std::size_t at, const std::uint64_t* src, std::size_t from, std::size_t len) noexcept {
        while (len > 0) {
            std::size_t k = len < 56 ? len : 56;
            std::uint64_t bits = detail::joinBits(src, from, k);
            if (bits) detail::orJoins(joins, at, bits);
            at += k;
            from += k;
            len -= k;
        }
    }
    // Appends a copy of o's operations (o may be this program).
    void appendCopy(const Program& o) {
        std::size_t nOps = o.ops.size();
        for (std::size_t i = 0; i < nOps; ++i) {
            const Op& op = o.ops[i];
            if (const Literal* l = std::get_if<Literal>(&op)) {
                std::size_t len = o.literalLength(i, *l), off = l->off;
                if (len == 0) continue;
                std::size_t at = size;
                Word8* dst = reserveLiteral(len); // may move o's arena when o is this program
                std::memcpy(dst, o.arena + off, len);
                copyJoins(at, o.joins, off, len);
            } else {
                push(Op(op));
            }
        }
    }
};

// Long chains of referenced programs are freed with a work list, not by recursion.
void ProgramNode::rcDestroy(ProgramNode* node) noexcept {
    std::vector<Program*> work{static_cast<Program*>(node)};
    while (!work.empty()) {
        Program* q = work.back();
        work.pop_back();
        for (Program::Op& op : q->ops)
            if (Program::Sub* s = std::get_if<Program::Sub>(&op))
                if (Program* c = s->p.release(); c && c->rcRelease()) work.push_back(c);
        delete q;
    }
}

namespace {
Rc<Program> newProgram() { return Rc<Program>::adopt(new Program()); }
Program& prog(const Rc<ProgramNode>& p) noexcept { return static_cast<Program&>(*p); }
// The same program under its full type (one more reference).
Rc<Program> full(const Rc<ProgramNode>& p) noexcept {
    p->rcRetain();
    return Rc<Program>::adopt(static_cast<Program*>(p.get()));
}
} // namespace

// ---- builder values ----------------------------------------------------------------------

Program& Builder::own() {
    if (prog_) {
        if (prog_.unique()) return prog(prog_);
        Rc<Program> p = newProgram();
        if (prog(prog_).small()) p->appendCopy(prog(prog_));
        else p->push(Program::Sub{full(prog_)});
        prog_ = std::move(p);
        return prog(prog_);
    }
    Rc<Program> p = newProgram();
    if (n_) p->appendLiteral(lit_, n_, joins_);
    n_ = 0;
    joins_ = 0;
    prog_ = std::move(p);
    return prog(prog_);
}

Word8* Builder::reserveTail(std::size_t n) { return own().reserveLiteral(n); }

void Builder::trimTail(std::size_t k) noexcept {
    // Only ever called right after reserveTail (and the write into it), so the open tail run
    // holds the k bytes, and none of them has joins yet.
    prog(prog_).size -= k;
}

void Builder::joinTail(std::size_t n) noexcept {
    ProgramNode& p = *prog_;
    if (n > 1) detail::setJoins(p.joins, p.size - n + 1, n - 1);
}

Groups Builder::tailGroups(const Word8* p) noexcept {
    ProgramNode& q = *prog_;
    return Groups(p, q.joins, static_cast<std::size_t>(p - q.arena));
}

void Builder::appendLiteral(const Word8* p, std::size_t n, std::uint32_t joins) {
    if (n == 0) return;
    if (!prog_ && n_ + n <= inlineCapacity) {
        std::memcpy(lit_ + n_, p, n);
        joins_ |= joins << n_;
        n_ = static_cast<std::uint8_t>(n_ + n);
        return;
    }
    own().appendLiteral(p, n, joins);
}

Builder& Builder::appendSlow(const Builder& o) {
    if (o.isEmpty()) return *this;
    if (!o.prog_) {
        appendLiteral(o.lit_, o.n_, o.joins_);
        return *this;
    }
    if (isEmpty()) {
        *this = o;
        return *this;
    }
    // Hold o's program first: when o is this very builder, that makes its program shared, so
    // own() starts a new one instead of letting the program reference itself.
    Rc<ProgramNode> other = o.prog_;
    Program& p = own();
    if (prog(other).small()) p.appendCopy(prog(other));
    else p.push(Program::Sub{full(other)});
    return *this;
}

Builder Builder::literal(const Word8* p, std::size_t n) {
    Builder b;
    b.appendLiteral(p, n);
    return b;
}

Builder Builder::bytesThreshold(std::size_t threshold, StrictByteString bs) {
    Builder b;
    if (bs.empty()) return b;
    // Small strings that would be copied anyway are copied now, into the literal run.
    if (bs.size() <= threshold && bs.size() <= 64) {
        b.appendLiteral(bs.data(), bs.size());
        return b;
    }
    Rc<Program> p = newProgram();
    p->push(Program::Bytes{std::move(bs), threshold});
    b.prog_ = std::move(p);
    return b;
}
Builder Builder::copyBytes(StrictByteString bs) { return bytesThreshold(static_cast<std::size_t>(-1), std::move(bs)); }
Builder Builder::insertBytes(StrictByteString bs) { return bytesThreshold(0, std::move(bs)); }

Builder Builder::lazyBytes(LazyByteString lbs, std::size_t threshold) {
    Builder b;
    Rc<Program> p = newProgram();
    p->push(Program::LazyBytes{std::move(lbs), threshold});
    b.prog_ = std::move(p);
    return b;
}

Builder Builder::flushHere() {
    Builder b;
    Rc<Program> p = newProgram();
    p->push(Program::Flush{});
    b.prog_ = std::move(p);
    return b;
}

Builder Builder::fromStep(std::shared_ptr<const StepFn> f) {
    Builder b;
    Rc<Program> p = newProgram();
    p->push(Program::Step{std::move(f)});
    b.prog_ = std::move(p);
    return b;
}

Builder Builder::fromDefer(std::shared_ptr<const DeferFn> f) {
    Builder b;
    Rc<Program> p = newProgram();
    p->push(Program::Defer{std::move(f)});
    b.prog_ = std::move(p);
    return b;
}

Builder append(const Builder& a, const Builder& b) {
    Builder r = a;
    r += b;
    return r;
}
Builder append(Builder&& a, const Builder& b) {
    Builder r = std::move(a);
    r += b;
    return r;
}

Builder mconcat(const std::vector<Builder>& bs) {
    Builder r;
    for (const Builder& b : bs) r += b;
    return r;
}

Builder shortByteString(const ShortByteString& s) { return Builder::literal(s.data(), s.size()); }

// ---- running -----------------------------------------------------------------------------

struct Runner {
    struct Frame {
        Rc<Program> prog;
        explicit Frame(Rc<Program> p) : prog(std::move(p)) {}
        std::size_t idx = 0;      // next operation
        std::size_t pos = 0;      // bytes of that operation (or lazy chunk) already written
        bool lazyActive = false;  // inside a LazyBytes operation
        LazyByteString lazyRest;  // its chunks not yet written
    };
    struct Resume {
        std::vector<Frame> frames;
        BuildStep inner; // a protocol step to finish before the frames go on
        BuildStep k;     // what follows the whole builder
    };

    static const BuildStep& marker() {
        static const BuildStep m = finalBuildStep;
        return m;
    }

    static BuildStep suspend(std::vector<Frame>& frames, const BuildStep& k, BuildStep inner) {
        auto st = std::make_shared<const Resume>(Resume{std::move(frames), std::move(inner), k});
        return [st](BufferRange r) -> BuildSignal { return resume(*st, r); };
    }

    static BuildSignal resume(const Resume& st, BufferRange r) {
        std::vector<Frame> frames = st.frames;
        if (st.inner) {
            BuildSignal s = st.inner(r);
            if (s.tag != BuildSignal::Tag::Done) {
                s.next = suspend(frames, st.k, std::move(s.next));
                return s;
            }
            r.op = s.op;
        }
        return run(frames, st.k, r);
    }

    // Copies what fits of [src + f.pos, src + len); true when all of it is written.
    static bool copyPart(Frame& f, const Word8* src, std::size_t len, Word8*& op, Word8* ope) {
        std::size_t left = len - f.pos;
        std::size_t room = static_cast<std::size_t>(ope - op);
        if (left <= room) {
            if (left) std::memcpy(op, src + f.pos, left);
            op += left;
            f.pos = 0;
            return true;
        }
        if (room) std::memcpy(op, src + f.pos, room);
        op = ope;
        f.pos += room;
        return false;
    }

    // Copies what fits of the literal run [off + f.pos, off + len) of p, cutting it only
    // before a byte that starts a group; true when all of it is written, else `need` is the
    // size of the group that did not fit (the least free space the next buffer must have).
    static bool copyLiteral(Frame& f, const Program& p, std::size_t off, std::size_t len, Word8*& op, Word8* ope,
                            std::size_t& need) {
        std::size_t left = len - f.pos;
        std::size_t room = static_cast<std::size_t>(ope - op);
        const Word8* src = p.arena + off + f.pos;
        if (left <= room) {
            if (left) std::memcpy(op, src, left);
            op += left;
            f.pos = 0;
            return true;
        }
        // left > room, so byte `room` of the rest exists; back up to the start of its group.
        const std::uint64_t* joins = p.joins;
        const std::size_t base = off + f.pos;
        std::size_t cut = room;
        while (cut > 0 && detail::joinedAt(joins, base + cut)) --cut;
        if (cut) std::memcpy(op, src, cut);
        op += cut;
        f.pos += cut;
        std::size_t g = 1;
        while (f.pos + g < len && detail::joinedAt(joins, off + f.pos + g)) ++g;
        need = g;
        return false;
    }

    // Marks the current operation of the top frame done, dropping the frame when it has no
    // more (so that a referenced program in last position does not deepen the stack).
    static void advance(std::vector<Frame>& frames) {
        Frame& f = frames.back();
        ++f.idx;
        f.pos = 0;
        if (f.idx == f.prog->ops.size()) frames.pop_back();
    }

    static Rc<Program> programOf(const Builder& b) {
        if (b.prog_) return full(b.prog_);
        Rc<Program> p = newProgram();
        p->appendLiteral(b.lit_, b.n_, b.joins_);
        return p;
    }

    static BuildSignal run(std::vector<Frame>& frames, const BuildStep& k, BufferRange r) {
        Word8* op = r.op;
        Word8* const ope = r.ope;
        while (!frames.empty()) {
            Frame& f = frames.back();
            Program& p = *f.prog;
            if (f.idx >= p.ops.size()) {
                frames.pop_back();
                continue;
            }
            Program::Op& o = p.ops[f.idx];
            switch (o.index()) {
            case 0: { // Literal
                const auto& l = std::get<Program::Literal>(o);
                std::size_t need = 1;
                if (!copyLiteral(f, p, l.off, p.literalLength(f.idx, l), op, ope, need))
                    return bufferFull(static_cast<Int>(need), op, suspend(frames, k, {}));
                advance(frames);
                break;
            }
            case 1: { // Bytes
                const auto& b = std::get<Program::Bytes>(o);
                if (b.bs.size() <= b.threshold) {
                    if (!copyPart(f, b.bs.data(), b.bs.size(), op, ope))
                        return bufferFull(1, op, suspend(frames, k, {}));
                    advance(frames);
                } else {
                    StrictByteString c = b.bs;
                    advance(frames);
                    return insertChunk(op, std::move(c), suspend(frames, k, {}));
                }
                break;
            }
            case 2: { // LazyBytes
                const auto& lb = std::get<Program::LazyBytes>(o);
                if (!f.lazyActive) {
                    f.lazyActive = true;
                    f.lazyRest = lb.lbs;
                    f.pos = 0;
                }
                auto c = f.lazyRest.unconsChunk();
                if (!c) {
                    f.lazyActive = false;
                    f.lazyRest = LazyByteString();
                    advance(frames);
                    break;
                }
                if (c->first.size() <= lb.threshold) {
                    if (!copyPart(f, c->first.data(), c->first.size(), op, ope))
                        return bufferFull(1, op, suspend(frames, k, {}));
                    f.lazyRest = std::move(c->second);
                } else {
                    f.lazyRest = std::move(c->second);
                    f.pos = 0;
                    return insertChunk(op, std::move(c->first), suspend(frames, k, {}));
                }
                break;
            }
            case 3: // Flush
                advance(frames);
                return insertChunk(op, StrictByteString(), suspend(frames, k, {}));
            case 4: { // Step
                std::shared_ptr<const Builder::StepFn> fn = std::get<Program::Step>(o).f;
                advance(frames);
                BuildSignal s = (*fn)(marker(), BufferRange{op, ope});
                if (s.tag == BuildSignal::Tag::Done) {
                    op = s.op;
                    break;
                }
                s.next = suspend(frames, k, std::move(s.next));
                return s;
            }
            case 5: { // Sub
                Rc<Program> q = std::get<Program::Sub>(o).p;
                advance(frames);
                frames.emplace_back(std::move(q));
                break;
            }
            case 6: { // Defer
                std::shared_ptr<const Builder::DeferFn> fn = std::get<Program::Defer>(o).f;
                advance(frames);
                Builder b = (*fn)();
                if (!b.isEmpty()) frames.emplace_back(programOf(b));
                break;
            }
            }
        }
        return k(BufferRange{op, ope});
    }
};

BuildStep runBuilderWith(const Builder& b, BuildStep k) {
    if (b.isEmpty()) return k;
    Rc<Program> p = Runner::programOf(b);
    return [p = std::move(p), k = std::move(k)](BufferRange r) -> BuildSignal {
        std::vector<Runner::Frame> frames;
        frames.emplace_back(p);
        return Runner::run(frames, k, r);
    };
}

BuildStep byteStringCopyStep(StrictByteString bs, BuildStep k) {
    return [bs = std::move(bs), k = std::move(k)](BufferRange r) -> BuildSignal {
        std::size_t room = static_cast<std::size_t>(r.ope - r.op);
        if (bs.size() <= room) {
            if (!bs.empty()) std::memcpy(r.op, bs.data(), bs.size());
            return k(BufferRange{r.op + bs.size(), r.ope});
        }
        if (room) std::memcpy(r.op, bs.data(), room);
        return bufferFull(1, r.ope, byteStringCopyStep(Data::ByteString::unsafeDrop(room, bs), k));
    };
}

// ---- the lazy driver ---------------------------------------------------------------------

namespace {
struct Driver {
    std::size_t chunkSize;
    BuildStep step;
    Rc<Storage> buf;        // current buffer (null before the first)
    Word8* start = nullptr; // first byte not yet emitted
    Word8* end = nullptr;
    LazyByteString tail;
};

// The bytes [from, to) of the driver's buffer as a chunk; copied to their own storage when the
// buffer is being left and most of it would be wasted.
StrictByteString takeChunk(const Driver& d, Word8* from, Word8* to, bool leaving) {
    std::size_t len = static_cast<std::size_t>(to - from);
    if (len == 0) return StrictByteString();
    std::size_t used = static_cast<std::size_t>(to - d.buf->bytes());
    if (leaving && used * 2 < d.buf->capacity()) return StrictByteString(from, len);
    return StrictByteString(d.buf, from, len);
}

void newBuffer(Driver& d, std::size_t size) {
    d.buf = Storage::allocate(size);
    d.start = d.buf->bytes();
    d.end = d.start + size;
}

LazyByteString produce(Driver d) {
    for (;;) {
        BuildSignal s = d.step(BufferRange{d.start, d.end});
        switch (s.tag) {
        case BuildSignal::Tag::Done: {
            StrictByteString c = takeChunk(d, d.start, s.op, true);
            return LazyByteString::Chunk(std::move(c), std::move(d.tail));
        }
        case BuildSignal::Tag::BufferFull: {
            StrictByteString c = takeChunk(d, d.start, s.op, true);
            Int want = std::max<Int>(s.minSize, 1);
            std::size_t size = std::max(d.chunkSize, static_cast<std::size_t>(want));
            d.step = std::move(s.next);
            newBuffer(d, size);
            if (c.empty()) continue;
            return LazyByteString::Chunk(std::move(c), [d = std::move(d)]() mutable { return produce(std::move(d)); });
        }
        case BuildSignal::Tag::InsertChunk: {
            // Keep filling this buffer after the chunk if a useful part of it is left.
            bool stay = static_cast<std::size_t>(d.end - s.op) >= static_cast<std::size_t>(Lazy::smallChunkSize);
            StrictByteString c = takeChunk(d, d.start, s.op, !stay);
            StrictByteString ins = std::move(s.chunk);
            d.step = std::move(s.next);
            if (stay) d.start = s.op;
            else newBuffer(d, d.chunkSize);
            if (c.empty() && ins.empty()) continue;
            LazyByteString rest = LazyByteString::defer([d = std::move(d)]() mutable { return produce(std::move(d)); });
            return LazyByteString::Chunk(std::move(c), LazyByteString::Chunk(std::move(ins), std::move(rest)));
        }
        }
    }
}
} // namespace

LazyByteString toLazyByteStringWith(std::size_t firstSize, std::size_t chunkSize, const Builder& b, LazyByteString tail) {
    if (b.isEmpty()) return tail;
    BuildStep step = runBuilder(b);
    return LazyByteString::defer([step = std::move(step), firstSize, chunkSize, tail = std::move(tail)]() {
        Driver d{std::max<std::size_t>(chunkSize, 1), step, {}, nullptr, nullptr, tail};
        newBuffer(d, std::max<std::size_t>(firstSize, 1));
        return produce(std::move(d));
    });
}

} // namespace qz::Data::ByteString::Builder::Internal
