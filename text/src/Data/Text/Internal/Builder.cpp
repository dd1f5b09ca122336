#include "Data/Text/Internal/Builder.hpp"

#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Builder/Int.hpp"
#include "Data/Text/Show.hpp"
#include "qz/Exception.hpp"
#include "qz/Show.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace qz::Data::Text::Internal::Builder {

namespace detail {

namespace {

// Steps with room at both ends: appending to either side of a list held once costs no copy
// of what is already there.
class StepDeque {
public:
    StepDeque() noexcept = default;
    StepDeque(const StepDeque&) = delete;
    StepDeque& operator=(const StepDeque&) = delete;
    ~StepDeque() {
        for (std::size_t i = head_; i < tail_; ++i) buf_[i].~Step();
        ::operator delete(buf_);
    }
    std::size_t size() const noexcept { return tail_ - head_; }
    Step* begin() noexcept { return buf_ + head_; }
    Step* end() noexcept { return buf_ + tail_; }
    const Step* begin() const noexcept { return buf_ + head_; }
    const Step* end() const noexcept { return buf_ + tail_; }
    Step& front() noexcept { return buf_[head_]; }
    Step& back() noexcept { return buf_[tail_ - 1]; }
    void pushBack(Step&& s) {
        if (tail_ == cap_) grow(false);
        ::new (static_cast<void*>(buf_ + tail_)) Step(std::move(s));
        ++tail_;
    }
    void pushFront(Step&& s) {
        if (head_ == 0) grow(true);
        ::new (static_cast<void*>(buf_ + head_ - 1)) Step(std::move(s));
        --head_;
    }
    void reserveBack(std::size_t n) {
        while (cap_ - tail_ < n) grow(false);
    }

private:
    // Doubles the capacity; growth for the front leaves room on both sides, so that lists
    // built from the right and from the left alike grow in amortised constant time.
    void grow(bool front) {
        const std::size_t n = size();
        const std::size_t cap = std::max<std::size_t>(8, 2 * cap_);
        const std::size_t head = front ? (cap - n + 1) / 2 : std::min(head_, cap - n - 1);
        Step* nb = static_cast<Step*>(::operator new(cap * sizeof(Step)));
        for (std::size_t i = 0; i < n; ++i) {
            ::new (static_cast<void*>(nb + head + i)) Step(std::move(buf_[head_ + i]));
            buf_[head_ + i].~Step();
        }
        ::operator delete(buf_);
        buf_ = nb;
        head_ = head;
        tail_ = head + n;
        cap_ = cap;
    }
    Step* buf_ = nullptr;
    std::size_t head_ = 0, tail_ = 0, cap_ = 0;
};

struct CharsBlock : Heavy {
    CharsBlock(std::string b, bool a) : Heavy(Kind::Chars), bytes(std::move(b)), ascii(a) {}
    std::string bytes; // UTF-8 of safe characters
    bool ascii;
};
struct ListBlock : Heavy {
    explicit ListBlock(List<Char> l) : Heavy(Kind::List), s(std::move(l)) {}
    List<Char> s;
};
struct LazyBlock : Heavy {
    explicit LazyBlock(LazyText l) : Heavy(Kind::Lazy), t(std::move(l)) {}
    LazyText t;
};
struct WriteNBlock : Heavy {
    WriteNBlock(qz::Int k, WriterN g) : Heavy(Kind::WriteN), n(k), f(std::move(g)) {}
    qz::Int n;
    WriterN f;
};
struct WriteAtMostBlock : Heavy {
    WriteAtMostBlock(qz::Int k, WriterAtMost g) : Heavy(Kind::WriteAtMost), n(k), f(std::move(g)) {}
    qz::Int n;
    WriterAtMost f;
};
struct SeqBlock : Heavy {
    SeqBlock() : Heavy(Kind::Seq) {}
    StepDeque steps;
};

void deleteOne(Heavy* h) noexcept {
    switch (h->kind) {
    case Heavy::Kind::Chars: delete static_cast<CharsBlock*>(h); break;
    case Heavy::Kind::List: delete static_cast<ListBlock*>(h); break;
    case Heavy::Kind::Lazy: delete static_cast<LazyBlock*>(h); break;
    case Heavy::Kind::WriteN: delete static_cast<WriteNBlock*>(h); break;
    case Heavy::Kind::WriteAtMost: delete static_cast<WriteAtMostBlock*>(h); break;
    case Heavy::Kind::Seq: delete static_cast<SeqBlock*>(h); break;
    }
}

} // namespace

void destroyHeavy(Heavy* h) noexcept {
    // Lists inside the list that go with it are detached first and freed by this loop, not
    // by their parent's destructor: a builder nested to any depth is freed in constant stack.
    std::vector<Heavy*> work;
    for (;;) {
        if (h->kind == Heavy::Kind::Seq) {
            for (Step& s : static_cast<SeqBlock*>(h)->steps) {
                if (s.kind != StepKind::Heavy || s.heavy->kind != Heavy::Kind::Seq) continue;
                Heavy* inner = s.heavy;
                s.kind = StepKind::None;
                if (inner->rcRelease()) work.push_back(inner);
            }
        }
        deleteOne(h);
        if (work.empty()) return;
        h = work.back();
        work.pop_back();
    }
}

} // namespace detail

using detail::Heavy;
using detail::SeqBlock;
using detail::Step;
using detail::StepKind;

namespace {

constexpr qz::Int smallChunk = Lazy::smallChunkSize;
constexpr qz::Int copyLimit = 128;
// A shared list this short is copied into the list it joins rather than referred to.
constexpr std::size_t copyShared = 4;

Buffer newBuffer(qz::Int size) { return Buffer{Array::new_(size), 0, 0, size}; }

Text written(const Buffer& b) { return Text(Array::unsafeFreeze(b.array), b.offset, b.used); }

inline qz::Int utf8Length(Word8 lead) noexcept { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

Builder heavyBuilder(Heavy* h) {
    Step s;
    s.kind = StepKind::Heavy;
    s.heavy = h;
    return Builder(std::move(s));
}

Step charsStep(const Word8* p, qz::Int n, bool ascii) {
    Step s;
    s.kind = StepKind::Chars;
    s.n = static_cast<std::uint8_t>(n);
    s.flags = ascii ? Step::asciiFlag : 0;
    std::memcpy(s.bytes, p, static_cast<std::size_t>(n));
    return s;
}

// A character run of any length: inline when short, a shared block otherwise.
Builder charsBuilder(std::string bytes, bool ascii) {
    if (bytes.empty()) return Builder();
    if (bytes.size() <= std::size_t(detail::inlineBytes))
        return Builder(charsStep(reinterpret_cast<const Word8*>(bytes.data()), static_cast<qz::Int>(bytes.size()), ascii));
    return heavyBuilder(new detail::CharsBlock(std::move(bytes), ascii));
}

SeqBlock* seqOf(const Builder& b) noexcept {
    const Step& s = b.step();
    if (s.kind != StepKind::Heavy || s.heavy->kind != Heavy::Kind::Seq) return nullptr;
    return static_cast<SeqBlock*>(s.heavy);
}
SeqBlock* soleSeq(const Builder& b) noexcept {
    SeqBlock* q = seqOf(b);
    return q && q->rcCount() == 1 ? q : nullptr;
}

// Two character runs side by side are one run: each character keeps its own room test. The
// left one must not end in a decimal.
bool mergeable(const Step& a, const Step& b) noexcept {
    return a.kind == StepKind::Chars && b.kind == StepKind::Chars && !(a.flags & Step::tailFlag) &&
           a.n + b.n <= detail::inlineBytes;
}
void mergeInto(Step& a, const Step& b) noexcept {
    std::memcpy(a.bytes + a.n, b.bytes, b.n);
    a.n = static_cast<std::uint8_t>(a.n + b.n);
    a.flags = static_cast<std::uint8_t>((a.flags & b.flags & Step::asciiFlag) | (b.flags & Step::tailFlag));
    a.tail = b.tail;
}

void pushStepBack(SeqBlock& q, Step&& s) {
    if (q.steps.size() > 0 && mergeable(q.steps.back(), s)) mergeInto(q.steps.back(), s);
    else q.steps.pushBack(std::move(s));
}
void pushStepFront(SeqBlock& q, Step&& s) {
    if (q.steps.size() > 0 && mergeable(s, q.steps.front())) {
        mergeInto(s, q.steps.front());
        q.steps.front() = std::move(s);
    } else {
        q.steps.pushFront(std::move(s));
    }
}

// x's content at the end of q, which nothing else holds.
void pushBack(SeqBlock& q, Builder&& x) {
    if (x.isEmpty()) return;
    if (SeqBlock* xs = seqOf(x)) {
        if (xs->rcCount() == 1) {
            q.steps.reserveBack(xs->steps.size());
            for (Step& s : xs->steps) pushStepBack(q, std::move(s));
            return;
        }
        if (xs->steps.size() <= copyShared) {
            for (const Step& s : xs->steps) pushStepBack(q, Step(s));
            return;
        }
    }
    pushStepBack(q, std::move(x.step()));
}
// x's content at the start of q, which nothing else holds.
void pushFront(SeqBlock& q, Builder&& x) {
    if (x.isEmpty()) return;
    if (SeqBlock* xs = seqOf(x)) {
        const bool sole = xs->rcCount() == 1;
        if (sole || xs->steps.size() <= copyShared) {
            for (Step* p = xs->steps.end(); p != xs->steps.begin();) {
                --p;
                pushStepFront(q, sole ? std::move(*p) : Step(*p));
            }
            return;
        }
    }
    pushStepFront(q, std::move(x.step()));
}

// ---- running ------------------------------------------------------------------------------------

struct Cursor {
    const Step* cur;
    const Step* end;
};

// One run: the current buffer, the positions in the lists still to do (the innermost on
// top), how far the step on top has got, and the caller's continuation. A run is resumed at
// most once after each chunk it hands out.
struct Machine {
    Builder root; // keeps every step the cursors point at alive and unchanged
    std::vector<Cursor> stack;
    qz::Int pos = 0;          // bytes of the character run on top already written
    bool inList = false;  // the lazy list on top has started: `rest` is what is left of it
    List<Char> rest;
    Continuation k;
    Buffer buf;
    qz::Int pendingAlloc = -1; // size of the array the resumed run starts with, if any
};

LazyText run(const std::shared_ptr<Machine>& m);

// The chunk c, then the rest of the run when the consumer asks for it.
LazyText handOut(Text c, const std::shared_ptr<Machine>& m) {
    return Lazy::Chunk(std::move(c), qz::Lazy<LazyText>([m]() { return run(m); }));
}

// The chunks of t, then the rest of the run.
LazyText prepend(const LazyText& t, const std::shared_ptr<Machine>& m) {
    if (t.isEmpty()) return run(m);
    return Lazy::Chunk(t.chunk(), qz::Lazy<LazyText>([t, m]() { return prepend(t.rest(), m); }));
}

[[noreturn]] void badCount(const char* what) {
    errorWithoutStackTrace(std::string("Data.Text.Internal.Builder.") + what);
}

LazyText run(const std::shared_ptr<Machine>& mp) {
    namespace BI = Data::Text::Lazy::Builder::Int;
    Machine& m = *mp;
    Buffer& buf = m.buf;
    if (m.pendingAlloc >= 0) {
        buf = newBuffer(m.pendingAlloc);
        m.pendingAlloc = -1;
    }
    LazyText out;
    // Makes room for n bytes. False when the written bytes were handed out as `out` and the
    // step must run again, on a new array, when the run resumes.
    auto reserve = [&](qz::Int n) {
        if (buf.free >= n) return true;
        const qz::Int size = std::max(n, smallChunk);
        if (buf.used > 0) {
            m.pendingAlloc = size;
            out = handOut(written(buf), mp);
            return false;
        }
        buf = newBuffer(size);
        return true;
    };
    // The written bytes handed out; writing goes on after them in the same array.
    auto cut = [&]() {
        Text c = written(buf);
        buf.offset += buf.used;
        buf.used = 0;
        return c;
    };
    auto advance = [&](Cursor& c) {
        ++c.cur;
        m.pos = 0;
    };
    // Writes the characters of p[0, len) from m.pos on, each needing 4 free bytes. When fewer
    // are free the array is shrunk to what was written, which is handed out as `out`
    // (false), and the run goes on in a new array of 112 bytes when resumed.
    auto chars = [&](const Word8* p, qz::Int len, bool ascii) {
        qz::Int i = m.pos;
        for (;;) {
            Word8* dst = buf.array.data() + buf.offset + buf.used;
            qz::Int free = buf.free;
            if (ascii) {
                const qz::Int k = std::min(len - i, free - 3);
                if (k > 0) {
                    std::memcpy(dst, p + i, static_cast<std::size_t>(k));
                    i += k;
                    dst += k;
                    free -= k;
                }
            } else {
                while (i < len && free > 3) {
                    const qz::Int w = utf8Length(p[i]);
                    std::memcpy(dst, p + i, static_cast<std::size_t>(w));
                    i += w;
                    dst += w;
                    free -= w;
                }
            }
            buf.used += buf.free - free;
            buf.free = free;
            m.pos = i;
            if (i == len) return true;
            Array::shrinkM(buf.array, buf.offset + buf.used);
            if (buf.used == 0) { // an empty chunk would be dropped anyway
                buf = newBuffer(smallChunk);
                continue;
            }
            m.pendingAlloc = smallChunk;
            out = handOut(written(buf), mp);
            return false;
        }
    };
    auto commit = [&](qz::Int w) {
        buf.used += w;
        buf.free -= w;
    };

    while (!m.stack.empty()) {
        Cursor& c = m.stack.back();
        if (c.cur == c.end) {
            m.stack.pop_back();
            continue;
        }
        const Step& s = *c.cur;
        switch (s.kind) {
        case StepKind::None: break;
        case StepKind::Chars: {
            // The whole run and its decimal at once when they fit; otherwise piece by piece.
            if (!chars(s.bytes, s.n, s.flags & Step::asciiFlag)) return out;
            if (s.flags & Step::tailFlag) {
                if (!reserve(BI::signedDecimalLength(s.tail))) return out;
                commit(BI::writeSignedDecimal(buf.array.data() + buf.offset + buf.used, s.tail));
            }
            break;
        }
        case StepKind::Copy:
            if (!reserve(s.n)) return out;
            std::memcpy(buf.array.data() + buf.offset + buf.used, s.bytes, s.n);
            commit(s.n);
            break;
        case StepKind::Write:
            if (!reserve(s.w.n)) return out;
            commit(s.w.fn(buf.array.data() + buf.offset + buf.used, s.w.a, s.w.b));
            break;
        case StepKind::Text: {
            const Text& t = s.text;
            if (t.len <= copyLimit) {
                if (!reserve(t.len)) return out;
                Array::copyI(t.len, buf.array, buf.offset + buf.used, t.arr, t.off);
                commit(t.len);
                break;
            }
            advance(c);
            if (buf.used > 0) return Lazy::Chunk(cut(), qz::Lazy<LazyText>([t, mp]() { return handOut(t, mp); }));
            return handOut(t, mp);
        }
        case StepKind::Flush:
            if (buf.used > 0) {
                advance(c);
                return handOut(cut(), mp);
            }
            break;
        case StepKind::Ensure:
            if (!reserve(s.count)) return out;
            break;
        case StepKind::Heavy:
            switch (s.heavy->kind) {
            case Heavy::Kind::Seq: {
                const auto& steps = static_cast<const SeqBlock*>(s.heavy)->steps;
                advance(c);
                m.stack.push_back(Cursor{steps.begin(), steps.end()}); // c is not used after this
                continue;
            }
            case Heavy::Kind::Chars: {
                const auto* b = static_cast<const detail::CharsBlock*>(s.heavy);
                if (!chars(reinterpret_cast<const Word8*>(b->bytes.data()), static_cast<qz::Int>(b->bytes.size()), b->ascii))
                    return out;
                break;
            }
            case Heavy::Kind::List: {
                List<Char> l = m.inList ? m.rest : static_cast<const detail::ListBlock*>(s.heavy)->s;
                bool handed = false;
                for (;;) {
                    while (!l.null() && buf.free > 3) {
                        commit(Fusion::detail::writeSafeChar(buf.array.data() + buf.offset + buf.used, l.head()));
                        l = l.tail();
                    }
                    if (l.null()) break;
                    Array::shrinkM(buf.array, buf.offset + buf.used);
                    if (buf.used == 0) {
                        buf = newBuffer(smallChunk);
                        continue;
                    }
                    m.inList = true;
                    m.rest = l;
                    m.pendingAlloc = smallChunk;
                    out = handOut(written(buf), mp);
                    handed = true;
                    break;
                }
                if (handed) return out;
                m.inList = false;
                m.rest = List<Char>();
                break;
            }
            case Heavy::Kind::Lazy: {
                const LazyText t = static_cast<const detail::LazyBlock*>(s.heavy)->t;
                advance(c);
                if (buf.used > 0) return Lazy::Chunk(cut(), qz::Lazy<LazyText>([t, mp]() { return prepend(t, mp); }));
                if (t.isEmpty()) continue;
                return prepend(t, mp);
            }
            case Heavy::Kind::WriteN: {
                const auto* b = static_cast<const detail::WriteNBlock*>(s.heavy);
                if (!reserve(b->n)) return out;
                b->f(buf.array, buf.offset + buf.used);
                commit(b->n);
                break;
            }
            case Heavy::Kind::WriteAtMost: {
                const auto* b = static_cast<const detail::WriteAtMostBlock*>(s.heavy);
                if (!reserve(b->n)) return out;
                const qz::Int w = b->f(buf.array, buf.offset + buf.used);
                if (w < 0 || w > b->n) badCount("writeAtMost: writer returned a bad count");
                commit(w);
                break;
            }
            }
            break;
        }
        advance(c);
    }
    Continuation k = std::move(m.k);
    return k(std::move(buf));
}

} // namespace

LazyText lastChunk(Buffer buf) {
    if (buf.used == 0) return LazyText();
    return Lazy::Chunk(written(buf), LazyText());
}

LazyText runBuilder(const Builder& b, Continuation k, Buffer buf) {
    auto m = std::make_shared<Machine>();
    m->root = b;
    const Step* root = &m->root.step();
    m->stack.push_back(Cursor{root, root + 1});
    m->k = std::move(k);
    m->buf = std::move(buf);
    return run(m);
}

LazyText toLazyTextWith(qz::Int n, const Builder& b) {
    if (b.isEmpty()) return LazyText();
    return runBuilder(b, lastChunk, newBuffer(std::max<qz::Int>(n, 0)));
}

LazyText toLazyText(const Builder& b) { return toLazyTextWith(smallChunk, b); }

Builder singleton(Char c) {
    Word8 b[4];
    const qz::Int n = Fusion::detail::writeSafeChar(b, c);
    return Builder(charsStep(b, n, n == 1));
}

Builder fromString(std::u32string s) {
    std::string bytes(s.size() * 4, '\0');
    Word8* p = reinterpret_cast<Word8*>(bytes.data());
    qz::Int n = 0;
    bool ascii = true;
    for (Char c : s) {
        ascii = ascii && c < 0x80;
        n += Fusion::detail::writeSafeChar(p + n, c);
    }
    bytes.resize(static_cast<std::size_t>(n));
    return charsBuilder(std::move(bytes), ascii);
}
Builder fromString(List<Char> s) { return heavyBuilder(new detail::ListBlock(std::move(s))); }
Builder fromUtf8Chars(std::string utf8) {
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return charsBuilder(std::move(utf8), ascii);
}
Builder asciiThenDecimal(std::string_view ascii, std::int32_t e) {
    if (ascii.size() > std::size_t(detail::inlineBytes)) {
        return append(fromUtf8Chars(std::string(ascii)), Data::Text::Lazy::Builder::Int::boundedDecimal(static_cast<Int64>(e)));
    }
    Step s = charsStep(reinterpret_cast<const Word8*>(ascii.data()), static_cast<qz::Int>(ascii.size()), true);
    s.flags |= Step::tailFlag;
    s.tail = e;
    return Builder(std::move(s));
}
Builder fromText(const Text& t) {
    if (t.len == 0) return Builder();
    Step s;
    if (t.len <= detail::inlineBytes) {
        s.kind = StepKind::Copy;
        s.n = static_cast<std::uint8_t>(t.len);
        std::memcpy(s.bytes, t.arr.data() + t.off, static_cast<std::size_t>(t.len));
    } else {
        s.kind = StepKind::Text;
        ::new (static_cast<void*>(&s.text)) Text(t);
    }
    return Builder(std::move(s));
}
Builder fromLazyText(const LazyText& t) { return heavyBuilder(new detail::LazyBlock(t)); }
Builder flush() {
    Step s;
    s.kind = StepKind::Flush;
    return Builder(std::move(s));
}
Builder ensureFree(qz::Int n) {
    Step s;
    s.kind = StepKind::Ensure;
    s.count = n;
    return Builder(std::move(s));
}
Builder writeAtMost(qz::Int n, WriterAtMost f) {
    if (n < 0) badCount("writeAtMost: negative size");
    return heavyBuilder(new detail::WriteAtMostBlock(n, std::move(f)));
}
Builder writeN(qz::Int n, WriterN f) {
    if (n < 0) badCount("writeN: negative size");
    return heavyBuilder(new detail::WriteNBlock(n, std::move(f)));
}
Builder writeBounded(qz::Int n, BoundedWriter f, Word64 a, Word64 b) {
    if (n < 0) badCount("writeN: negative size");
    Step s;
    s.kind = StepKind::Write;
    s.w = Step::WriteStep{f, n, a, b};
    return Builder(std::move(s));
}

Builder append(Builder a, Builder b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    SeqBlock* qa = soleSeq(a);
    SeqBlock* qb = soleSeq(b);
    // The larger of two lists held once takes the other in: a chain of any shape moves each
    // step O(log n) times at most.
    if (qa && (!qb || qa->steps.size() >= qb->steps.size())) {
        pushBack(*qa, std::move(b));
        return a;
    }
    if (qb) {
        pushFront(*qb, std::move(a));
        return b;
    }
    if (mergeable(a.step(), b.step())) {
        mergeInto(a.step(), b.step());
        return a;
    }
    auto* q = new SeqBlock();
    Builder r = heavyBuilder(q);
    pushBack(*q, std::move(a));
    pushBack(*q, std::move(b));
    return r;
}

Builder sconcat(const std::vector<Builder>& bs) { return mconcat(bs); }
Builder mconcat(const std::vector<Builder>& bs) {
    Builder r;
    for (const Builder& b : bs) r = append(std::move(r), b);
    return r;
}

bool operator==(const Builder& a, const Builder& b) { return Lazy::equal(toLazyText(a), toLazyText(b)); }
Ordering compare(const Builder& a, const Builder& b) { return Data::Text::Lazy::compareText(toLazyText(a), toLazyText(b)); }
std::strong_ordering operator<=>(const Builder& a, const Builder& b) {
    switch (compare(a, b)) {
    case Ordering::LT: return std::strong_ordering::less;
    case Ordering::EQ: return std::strong_ordering::equal;
    default: return std::strong_ordering::greater;
    }
}

void showsPrec(qz::Int, const Builder& b, std::u32string& out) {
    std::u32string s;
    for (LazyText t = toLazyText(b); t.isChunk();) {
        s += Show::unpack(t.chunk());
        LazyText n = t.rest();
        t = std::move(n);
    }
    out += U'"';
    qz::showLitString(s, out);
    out += U'"';
}

std::u32string show(const Builder& b) {
    std::u32string out;
    showsPrec(0, b, out);
    return out;
}

} // namespace qz::Data::Text::Internal::Builder
