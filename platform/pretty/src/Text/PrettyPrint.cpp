#include "Text/PrettyPrint.hpp"

#include "qz/Show.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace qz::Text::PrettyPrint {

namespace detail {

using P = const Node*;

// The empty document is the null pointer, and no node holds an empty operand. Beside and Above
// carry g: with a space between / never overlapped. A list holds two or more documents laid out
// all beside (hcat, hsep), all above (vcat), beside when they fit and else above (sep, cat), or
// filled line by line (fsep, fcat). Nodes own nothing: an arena frees them all at once.
enum class K : unsigned char { Text, Char, Beside, Above, Nest, List };
enum class L : unsigned char { Hcat, Hsep, Vcat, Sep, Cat, FSep, FCat };

struct Node {
    K k;
};
struct TextNode : Node {
    Int width;
    std::size_t size;
    const Char* chars;
};
struct CharNode : Node {
    Char c;
};
struct PairNode : Node {
    bool g;
    P a, b;
};
struct NestNode : Node {
    Int n;
    P a;
};
struct ListNode : Node {
    L l;
    std::uint32_t size;
    // The items follow the node.
    const P* items() const { return reinterpret_cast<const P*>(this + 1); }
    P front() const { return items()[0]; }
};
static_assert(sizeof(ListNode) % alignof(P) == 0);

const TextNode& asText(const Node& n) { return static_cast<const TextNode&>(n); }
const PairNode& asPair(const Node& n) { return static_cast<const PairNode&>(n); }
const NestNode& asNest(const Node& n) { return static_cast<const NestNode&>(n); }
const ListNode& asList(const Node& n) { return static_cast<const ListNode&>(n); }

// The arena's blocks and the long texts it keeps as they are; named outside the file's own
// namespace, as the arena is.
struct Block {
    Block* next;
    std::size_t size; // bytes after the header
    char* data() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(sizeof(Block) % alignof(std::max_align_t) == 0);

struct Owned {
    Owned* next;
    String s;
};

namespace {

// Arenas are ordered by when they were made or last reset, and a node refers only into its own
// arena or older ones, so arenas that keep each other alive never form a cycle (two threads
// trading documents would otherwise leak both).
std::atomic<std::uint64_t> arenaClock{0};

constexpr std::size_t blockSize = std::size_t{64} << 10;
// An arena that has taken this much gives way to a fresh one, so a document kept for long holds
// no more than this.
constexpr std::size_t arenaCap = std::size_t{1} << 20;
// Longer texts keep their own string rather than a copy in the arena.
constexpr std::size_t ownedText = 1024;

// Blocks of arenas that died, kept by each thread for its next arenas so that a large document
// made again and again is not taken from and handed back to the system each time. The thread's
// exit closes its store; blocks that die after that go straight back.
constexpr std::size_t storeCap = 64; // blocks: 4 MiB
struct Store {
    Block* head;
    std::size_t size;
    bool closed;
};
[[gnu::tls_model("initial-exec")]] thread_local Store store{nullptr, 0, false};

Block* takeBlock() {
    if (!store.head) return nullptr;
    --store.size;
    return std::exchange(store.head, store.head->next);
}
void giveBlock(Block* b) noexcept {
    if (b->size != blockSize || store.closed || store.size == storeCap) {
        std::free(b);
        return;
    }
    b->next = store.head;
    store.head = b;
    ++store.size;
}
void closeStore() noexcept {
    store.closed = true;
    while (store.head) std::free(takeBlock());
}

} // namespace

struct Arena : Counted {
    std::uint64_t stamp = ++arenaClock;
    // Nodes and characters are laid down from two cursors, so the characters of the text made
    // last stay at the end of theirs and a text made longer by what follows grows in place.
    struct Cursor {
        char* at = nullptr;
        char* end = nullptr;
    } nodes, chars;
    const Char* lastText = nullptr; // where the characters laid down last end
    Block* used = nullptr;          // the newest first
    std::size_t bytes = 0;
    bool dirty = false;
    Owned* owned = nullptr;
    std::vector<Counted*> kept; // older arenas this one's nodes refer into
    Arena* nextDead = nullptr;

    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() {
        freeOwned();
        while (used) giveBlock(std::exchange(used, used->next));
    }

    void* alloc(Cursor& c, std::size_t n) {
        n = (n + 7) & ~std::size_t{7};
        dirty = true;
        if (n > blockSize / 4) return newBlock(n)->data(); // a large piece gets its own block
        if (static_cast<std::size_t>(c.end - c.at) < n) refill(c);
        return std::exchange(c.at, c.at + n);
    }
    template <class T>
    T* make(std::size_t extra = 0) {
        return static_cast<T*>(alloc(nodes, sizeof(T) + extra));
    }

    const Char* copy(const Char* s, std::size_t n) {
        static constexpr Char none[1] = {0}; // empty texts share it, and nothing grows it
        if (n == 0) return none;
        Char* out = static_cast<Char*>(alloc(chars, n * sizeof(Char)));
        std::memcpy(out, s, n * sizeof(Char));
        lastText = out + n;
        return out;
    }
    // Appends n characters to the text ending at end, when it was the last laid down and they fit.
    bool extend(const Char* end, const Char* s, std::size_t n) {
        if (end != lastText || static_cast<std::size_t>(chars.end - reinterpret_cast<const char*>(end)) < n * sizeof(Char))
            return false;
        Char* e = const_cast<Char*>(end);
        std::memcpy(e, s, n * sizeof(Char));
        lastText = e + n;
        // Blocks start 16-aligned and hold a multiple of 8 bytes: rounding up stays inside.
        chars.at = reinterpret_cast<char*>(e) + n * sizeof(Char);
        chars.at += (8 - reinterpret_cast<std::uintptr_t>(chars.at) % 8) % 8;
        return true;
    }

    // Long texts count towards the arena's size like its blocks, so an arena that a kept
    // document holds cannot gather them without bound.
    const String& own(String s) {
        owned = new (alloc(nodes, sizeof(Owned))) Owned{owned, std::move(s)};
        bytes += owned->s.capacity() * sizeof(Char);
        return owned->s;
    }

    void keep(Counted* a) {
        if (!a || a == this) return;
        for (std::size_t i = kept.size(); i-- > 0 && kept.size() - i <= 4;)
            if (kept[i] == a) return;
        a->refs.fetch_add(1, std::memory_order_relaxed);
        kept.push_back(a);
    }

    // Nothing refers into the arena any more: start again from its first byte.
    void reset() noexcept;

private:
    void refill(Cursor& c) {
        Block* b = takeBlock();
        if (b) {
            b->next = used;
            used = b;
            bytes += blockSize;
        } else {
            b = newBlock(blockSize);
        }
        c.at = b->data();
        c.end = c.at + blockSize;
    }
    Block* newBlock(std::size_t size) {
        void* p = std::malloc(sizeof(Block) + size);
        if (!p) throw std::bad_alloc();
        bytes += size;
        used = new (p) Block{used, size};
        return used;
    }
    void freeOwned() noexcept {
        while (owned) std::exchange(owned, owned->next)->~Owned();
    }
};

namespace {
// Releases arenas, and the arenas they keep, in a loop however long the chain.
void release(Counted* first) noexcept {
    Arena* dead = nullptr;
    auto drop = [&](Counted* c) {
        if (c->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            Arena* a = static_cast<Arena*>(c);
            a->nextDead = dead;
            dead = a;
        }
    };
    drop(first);
    while (dead) {
        Arena* a = std::exchange(dead, dead->nextDead);
        for (Counted* k : a->kept) drop(k);
        a->kept.clear();
        delete a;
    }
}
} // namespace


void Arena::reset() noexcept {
    if (!dirty) return;
    freeOwned();
    for (Counted* k : kept) release(k);
    kept.clear();
    while (used) giveBlock(std::exchange(used, used->next));
    bytes = 0;
    nodes = chars = Cursor{};
    lastText = nullptr;
    dirty = false;
}

namespace {

// The thread's arena: it takes the thread's new nodes while it is small enough and no arena its
// new node refers into is newer.
struct Current {
    Arena* a = nullptr;
    ~Current() {
        if (a) release(std::exchange(a, nullptr));
        closeStore();
    }
};
[[gnu::tls_model("initial-exec")]] thread_local Current current;

} // namespace

void freeArena(Counted* a) noexcept {
    // The count is already 0: take it back to 1 so that the loop above drops it.
    a->refs.store(1, std::memory_order_relaxed);
    release(a);
}

namespace {

std::uint64_t stampOf(const Doc& d) { return d.arena() ? static_cast<const Arena*>(d.arena())->stamp : 0; }

Arena& arena(std::uint64_t newest = 0) {
    Arena* a = current.a;
    if (a) {
        if (a->refs.load(std::memory_order_acquire) == 1) {
            a->reset();
            if (a->stamp < newest) a->stamp = ++arenaClock;
            return *a;
        }
        if (a->bytes < arenaCap && a->stamp >= newest) return *a;
        current.a = nullptr;
        release(a);
    }
    a = new Arena;
    current.a = a;
    return *a;
}

Doc made(Arena& a, const Node* n) { return Doc(&a, n); }

// Characters that programs print most live for the whole program.
constexpr std::array<CharNode, 128> ascii = [] {
    std::array<CharNode, 128> n{};
    for (std::size_t i = 0; i < n.size(); ++i) n[i] = CharNode{{K::Char}, static_cast<Char>(i)};
    return n;
}();

Doc charDoc(Char c) {
    if (c < 128) return Doc(nullptr, &ascii[c]);
    Arena& a = arena();
    return made(a, new (a.make<CharNode>()) CharNode{{K::Char}, c});
}

Doc textOf(Int width, String s) {
    Arena& a = arena();
    std::size_t n = s.size();
    const Char* chars = n >= ownedText ? a.own(std::move(s)).data() : a.copy(s.data(), n);
    return made(a, new (a.make<TextNode>()) TextNode{{K::Text}, width, n, chars});
}

// Short pieces of text side by side, two or a whole row of them, are one piece: the same layout
// with fewer nodes. Only short pieces merge, so no text is copied more than a bounded number of
// times.
constexpr std::size_t mergeLimit = 64;
bool plain(P p) { return p->k == K::Char || (p->k == K::Text && asText(*p).size < mergeLimit); }
Int widthOf(const Node& n) { return n.k == K::Char ? 1 : asText(n).width; }
std::size_t sizeOf(const Node& n) { return n.k == K::Char ? 1 : asText(n).size; }
const Char* charsOf(const Node& n) {
    return n.k == K::Char ? &static_cast<const CharNode&>(n).c : asText(n).chars;
}

// Short pieces of text side by side, with spaces between for g, as one piece: documents 0 to
// count - 1 of get, the empty ones left out. The empty document when they are not all such
// pieces or would be too long together.
template <class Get>
Doc mergedRow(bool g, std::size_t count, Get get) {
    std::size_t n = 0;
    Int w = 0;
    const Doc* head = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        P p = get(i).node();
        if (!p) continue;
        if (!plain(p)) return Doc();
        std::size_t gap = g && head ? 1 : 0;
        n += gap + sizeOf(*p);
        w += static_cast<Int>(gap) + widthOf(*p);
        if (!head) head = &get(i);
    }
    if (!head || n > 2 * mergeLimit) return Doc();
    Char buf[2 * mergeLimit];
    std::size_t t = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Doc& d = get(i);
        if (!d.node() || &d == head) continue;
        if (g) buf[t++] = U' ';
        std::memcpy(buf + t, charsOf(*d.node()), sizeOf(*d.node()) * sizeof(Char));
        t += sizeOf(*d.node());
    }
    Arena& a = arena();
    const Node& x = *head->node();
    const Char* chars;
    // The first text was the last laid down here: the rest extends it in place, and the first
    // document, which ends where it ended, is unchanged.
    if (x.k == K::Text && head->arena() == &a && a.extend(asText(x).chars + asText(x).size, buf, t)) {
        chars = asText(x).chars;
    } else {
        std::size_t m = sizeOf(x);
        std::memmove(buf + m, buf, t * sizeof(Char));
        std::memcpy(buf, charsOf(x), m * sizeof(Char));
        chars = a.copy(buf, n);
    }
    return made(a, new (a.make<TextNode>()) TextNode{{K::Text}, w, n, chars});
}

Doc pair(K k, Doc p, bool g, Doc q) {
    if (!q.node()) return p;
    if (!p.node()) return q;
    if (k == K::Beside && plain(p.node()) && plain(q.node()))
        return mergedRow(g, 2, [&](std::size_t i) -> const Doc& { return i ? q : p; });
    Arena& a = arena(std::max(stampOf(p), stampOf(q)));
    PairNode* n = new (a.make<PairNode>()) PairNode{{k}, g, p.node(), q.node()};
    a.keep(p.arena());
    a.keep(q.arena());
    return made(a, n);
}

Doc list(L l, const Doc* ds, std::size_t size) {
    std::size_t count = 0;
    const Doc* only = nullptr;
    std::uint64_t newest = 0;
    for (const Doc* d = ds; d != ds + size; ++d)
        if (d->node()) {
            ++count;
            only = d;
            newest = std::max(newest, stampOf(*d));
        }
    if (count == 0) return Doc();
    if (count == 1) return *only;
    if (l == L::Hcat || l == L::Hsep) {
        if (Doc t = mergedRow(l == L::Hsep, size, [&](std::size_t i) -> const Doc& { return ds[i]; }); t.node()) return t;
    }
    Arena& a = arena(newest);
    ListNode* n = new (a.make<ListNode>(count * sizeof(P))) ListNode{{K::List}, l, static_cast<std::uint32_t>(count)};
    P* items = reinterpret_cast<P*>(n + 1);
    for (const Doc* d = ds; d != ds + size; ++d)
        if (d->node()) {
            *items++ = d->node();
            a.keep(d->arena());
        }
    return made(a, n);
}
Doc list(L l, const std::vector<Doc>& ds) { return list(l, ds.data(), ds.size()); }

Doc nestOf(Int k, const Doc& d) {
    P p = d.node();
    if (!p) return d;
    if (p->k == K::Nest) {
        k += asNest(*p).n;
        p = asNest(*p).a;
    }
    if (k == 0) return Doc(d.arena(), p);
    Arena& a = arena(stampOf(d));
    NestNode* n = new (a.make<NestNode>()) NestNode{{K::Nest}, k, p};
    a.keep(d.arena());
    return made(a, n);
}

// The indentation of a document's first line relative to where the document starts a line.
Int leadingNest(const Node* n) {
    Int k = 0;
    for (;;) {
        switch (n->k) {
        case K::Nest:
            k += asNest(*n).n;
            n = asNest(*n).a;
            break;
        case K::Beside:
        case K::Above: n = asPair(*n).a; break;
        case K::List: n = asList(*n).front(); break;
        default: return k;
        }
    }
}

// ---- rendering ------------------------------------------------------------------------------------

// What is left to lay out: a persistent list of steps (indices into one arena), so a choice keeps
// the rest of the document by keeping one index.
enum class Op : unsigned char {
    Lay,       // lay out node, starting a line at column origin
    Join,      // node below what was laid out, at origin; g: never on the same line
    Horiz,     // items i.. of a list beside what was laid out, with spaces for g
    Vert,      // items i.. of a list below what was laid out, at origin
    SepAfter,  // the first item of a sep or cat is laid out (it began when `lines` lines were done)
    FillNext,  // item i of a fill follows an item that began when `lines` lines were done
    FillBreak, // item i of a fill starts a line at origin
};
constexpr std::uint32_t none = UINT32_MAX;

struct Step {
    Op op;
    bool oneLine; // inside a layout that must stay on one line
    bool g;
    const Node* node;
    Int origin;
    Int i;
    Int lines;
    std::uint32_t next;
};

// A piece of the chosen layout: text, a character, n spaces, or a line break.
struct Piece {
    enum class T : unsigned char { Str, Chr, Spaces, Newline } t;
    Char c;
    Int n;
    const Char* s; // n of them
};

const Node* spaceNode() { return &ascii[U' ']; }

using Txt = std::function<void(const TextDetails&, String&)>;

class Renderer {
public:
    // With no text printer, pieces are appended to out as they are.
    Renderer(Int lineLength, Int ribbon, const Txt* txt, String& out)
        : lineLength_(lineLength), ribbon_(ribbon), txt_(txt), out_(out) {}

    void run(const Node* root) {
        if (root) push(Step{Op::Lay, false, false, root, 0, 0, 0, none});
        while (k_ != none) {
            std::uint32_t at = k_;
            Step s = steps_[at];
            k_ = s.next;
            // A step pushed since the innermost pending choice is not needed to undo it.
            if (at + 1 == steps_.size() && at >= (choices_.empty() ? 0 : choices_.back().steps)) steps_.pop_back();
            step(s);
        }
        deliver();
    }

private:
    // The state a choice returns to when its first layout does not fit.
    struct Choice {
        std::uint32_t k;
        Int col, lineIndent, lines;
        bool fresh;
        std::size_t pieces, steps;
        Step second;
    };

    Int lineLength_, ribbon_;
    const Txt* txt_;
    String& out_;
    String piece_; // what the text printer is shown
    std::vector<Step> steps_;
    std::uint32_t k_ = none;
    std::vector<Piece> pieces_; // laid out since the outermost pending choice
    std::vector<Choice> choices_; // pending, all on the current line
    Int col_ = 0;        // the column after the last piece
    Int lineIndent_ = 0; // where the current line's text began
    Int lines_ = 0;      // line breaks so far
    bool fresh_ = true;  // nothing on the current line yet

    void push(Step s) {
        s.next = k_;
        steps_.push_back(s);
        k_ = static_cast<std::uint32_t>(steps_.size() - 1);
    }
    // The node is read when the step comes up; fetching it now hides most of the wait for
    // documents larger than the caches.
    void lay(const Node* n, Int origin, bool oneLine) {
        __builtin_prefetch(n);
        push(Step{Op::Lay, oneLine, false, n, origin, 0, 0, none});
    }

    // A piece goes out at once unless a pending choice may still take it back.
    void emit(const Piece& p) {
        if (choices_.empty())
            write(p);
        else
            pieces_.push_back(p);
    }
    void write(const Piece& p) {
        static const String newline = U"\n";
        if (!txt_) {
            switch (p.t) {
            case Piece::T::Str: out_.append(p.s, static_cast<std::size_t>(p.n)); break;
            case Piece::T::Chr: out_.push_back(p.c); break;
            case Piece::T::Newline: out_.push_back(U'\n'); break;
            case Piece::T::Spaces: out_.append(static_cast<std::size_t>(p.n), U' '); break;
            }
            return;
        }
        switch (p.t) {
        case Piece::T::Str:
            piece_.assign(p.s, static_cast<std::size_t>(p.n));
            (*txt_)(TextDetails{false, 0, &piece_}, out_);
            break;
        case Piece::T::Chr: (*txt_)(TextDetails{true, p.c, nullptr}, out_); break;
        case Piece::T::Newline: (*txt_)(TextDetails{false, 0, &newline}, out_); break;
        case Piece::T::Spaces:
            piece_.assign(static_cast<std::size_t>(p.n), U' ');
            (*txt_)(TextDetails{false, 0, &piece_}, out_);
            break;
        }
    }
    void deliver() {
        for (const Piece& p : pieces_) write(p);
        pieces_.clear();
    }

    // Text on a line may not pass the end of the line nor take more than a ribbon: a choice whose
    // first layout breaks that on its line takes its second, and false tells the caller that what
    // it was laying out is abandoned.
    bool piece(Piece p, Int width, Int origin) {
        if (fresh_) {
            lineIndent_ = origin;
            if (origin > 0) emit(Piece{Piece::T::Spaces, 0, origin, nullptr});
            col_ = origin;
            fresh_ = false;
        }
        emit(p);
        col_ += width;
        if (!choices_.empty() && col_ - lineIndent_ > std::min(lineLength_ - lineIndent_, ribbon_)) {
            fail();
            return false;
        }
        return true;
    }
    // A piece of text: straight to the output when nothing may take it back and the line has
    // begun, the common case, else as any piece.
    void text(const Char* chars, std::size_t size, Int width, Int origin) {
        if (!fresh_ && !txt_ && choices_.empty()) {
            out_.append(chars, size);
            col_ += width;
            return;
        }
        piece(Piece{Piece::T::Str, 0, static_cast<Int>(size), chars}, width, origin);
    }
    // A line break ends the line: every pending choice's first layout fitted.
    bool newline(bool oneLine) {
        if (oneLine) {
            fail();
            return false;
        }
        choices_.clear();
        deliver();
        write(Piece{Piece::T::Newline, 0, 0, nullptr});
        ++lines_;
        fresh_ = true;
        return true;
    }
    void choose(Step second) {
        choices_.push_back(Choice{k_, col_, lineIndent_, lines_, fresh_, pieces_.size(), steps_.size(), second});
    }
    void fail() {
        if (choices_.empty()) { // no layout at all: nothing more is written
            k_ = none;
            return;
        }
        Choice c = choices_.back();
        choices_.pop_back();
        k_ = c.k;
        col_ = c.col;
        lineIndent_ = c.lineIndent;
        lines_ = c.lines;
        fresh_ = c.fresh;
        pieces_.resize(c.pieces);
        steps_.resize(c.steps);
        push(c.second);
    }

    // node below what was laid out, starting a line at origin; with overlap allowed, on the same
    // line when that line ends before node would start.
    void join(const Node* n, Int origin, bool g, bool oneLine) {
        Int start = origin + leadingNest(n);
        if (!g && col_ < start) {
            if (piece(Piece{Piece::T::Spaces, 0, start - col_, nullptr}, start - col_, origin)) lay(n, start, oneLine);
        } else if (newline(oneLine)) {
            lay(n, origin, oneLine);
        }
    }

    void step(const Step& s) {
        switch (s.op) {
        case Op::Lay: layNode(s.node, s.origin, s.oneLine); break;
        case Op::Join: join(s.node, s.origin, s.g, s.oneLine); break;
        case Op::Horiz: {
            const ListNode& l = asList(*s.node);
            if (s.i + 1 < static_cast<Int>(l.size)) push(Step{Op::Horiz, s.oneLine, s.g, s.node, s.origin, s.i + 1, 0, none});
            lay(l.items()[s.i], s.origin, s.oneLine);
            if (s.g) lay(spaceNode(), s.origin, s.oneLine);
            break;
        }
        case Op::Vert: {
            const ListNode& l = asList(*s.node);
            if (s.i + 1 < static_cast<Int>(l.size)) push(Step{Op::Vert, s.oneLine, false, s.node, s.origin, s.i + 1, 0, none});
            join(l.items()[s.i], s.origin, false, s.oneLine);
            break;
        }
        case Op::SepAfter: {
            Step vert{Op::Vert, s.oneLine, false, s.node, s.origin, 1, 0, none};
            Step horiz{Op::Horiz, true, s.g, s.node, s.origin, 1, 0, none};
            if (lines_ != s.lines) {
                push(vert);
            } else {
                if (!s.oneLine) choose(vert);
                push(horiz);
            }
            break;
        }
        case Op::FillNext: {
            const ListNode& l = asList(*s.node);
            if (s.i >= static_cast<Int>(l.size)) break;
            Step brk{Op::FillBreak, s.oneLine, s.g, s.node, s.origin, s.i, 0, none};
            if (lines_ != s.lines) {
                push(brk);
                break;
            }
            if (!s.oneLine) choose(brk);
            push(Step{Op::FillNext, s.oneLine, s.g, s.node, s.origin, s.i + 1, lines_, none});
            lay(l.items()[s.i], s.origin, true);
            if (s.g) lay(spaceNode(), s.origin, true);
            break;
        }
        case Op::FillBreak: {
            const Node* item = asList(*s.node).items()[s.i];
            Int start = s.origin + leadingNest(item);
            bool overlap = col_ < start;
            if (!overlap && s.oneLine) {
                fail();
                break;
            }
            if (overlap) {
                if (!piece(Piece{Piece::T::Spaces, 0, start - col_, nullptr}, start - col_, s.origin)) break;
            } else {
                newline(false);
            }
            push(Step{Op::FillNext, s.oneLine, s.g, s.node, s.origin, s.i + 1, lines_, none});
            lay(item, overlap ? start : s.origin, s.oneLine);
            break;
        }
        }
    }

    // Lays out node n starting a line at origin. The part a node lays out first is taken on here
    // at once rather than pushed and popped again: only what comes after it waits as a step.
    void layNode(const Node* n, Int origin, bool oneLine) {
        for (;;) {
            switch (n->k) {
            case K::Text: {
                const TextNode& t = asText(*n);
                text(t.chars, t.size, t.width, origin);
                return;
            }
            case K::Char: piece(Piece{Piece::T::Chr, static_cast<const CharNode&>(*n).c, 0, nullptr}, 1, origin); return;
            case K::Nest:
                if (fresh_) origin += asNest(*n).n;
                n = asNest(*n).a;
                break;
            case K::Beside: {
                const PairNode& p = asPair(*n);
                lay(p.b, origin, oneLine);
                if (p.g) lay(spaceNode(), origin, oneLine);
                n = p.a;
                break;
            }
            case K::Above: {
                const PairNode& p = asPair(*n);
                if (!fresh_) origin = col_;
                push(Step{Op::Join, oneLine, p.g, p.b, origin, 0, 0, none});
                n = p.a;
                break;
            }
            case K::List: {
                const ListNode& l = asList(*n);
                if (!fresh_) origin = col_;
                bool g = l.l == L::Hsep || l.l == L::Sep || l.l == L::FSep;
                switch (l.l) {
                case L::Hcat:
                case L::Hsep: push(Step{Op::Horiz, oneLine, g, n, origin, 1, 0, none}); break;
                case L::Vcat: push(Step{Op::Vert, oneLine, false, n, origin, 1, 0, none}); break;
                case L::Sep:
                case L::Cat: push(Step{Op::SepAfter, oneLine, g, n, origin, 1, lines_, none}); break;
                case L::FSep:
                case L::FCat: push(Step{Op::FillNext, oneLine, g, n, origin, 1, lines_, none}); break;
                }
                n = l.front();
                break;
            }
            }
        }
    }
};

} // namespace
} // namespace detail

using detail::K;

Doc empty() { return Doc(); }
bool isEmpty(const Doc& d) { return d.node() == nullptr; }

Doc sizedText(Int width, String s) { return detail::textOf(width, std::move(s)); }
Doc text(String s) {
    Int w = static_cast<Int>(s.size());
    return sizedText(w, std::move(s));
}
Doc zeroWidthText(String s) { return sizedText(0, std::move(s)); }
Doc char_(Char c) { return detail::charDoc(c); }
Doc int_(Int i) { return text(show(i)); }
Doc double_(Double d) { return text(show(d)); }
Doc float_(Float f) { return text(show(f)); }

#define QZ_CHAR_DOC(name, ch)                                                                                    \
    Doc name() {                                                                                                 \
        static const Doc d = char_(ch);                                                                          \
        return d;                                                                                                \
    }
QZ_CHAR_DOC(semi, U';')
QZ_CHAR_DOC(comma, U',')
QZ_CHAR_DOC(colon, U':')
QZ_CHAR_DOC(space, U' ')
QZ_CHAR_DOC(equals, U'=')
QZ_CHAR_DOC(lparen, U'(')
QZ_CHAR_DOC(rparen, U')')
QZ_CHAR_DOC(lbrack, U'[')
QZ_CHAR_DOC(rbrack, U']')
QZ_CHAR_DOC(lbrace, U'{')
QZ_CHAR_DOC(rbrace, U'}')
#undef QZ_CHAR_DOC

namespace {
// One row of three rather than two pairs: a short text enclosed is one piece at once.
Doc between(Doc l, Doc d, Doc r) {
    const Doc row[3] = {std::move(l), std::move(d), std::move(r)};
    return detail::list(detail::L::Hcat, row, 3);
}
} // namespace
Doc parens(Doc d) { return between(lparen(), std::move(d), rparen()); }
Doc brackets(Doc d) { return between(lbrack(), std::move(d), rbrack()); }
Doc braces(Doc d) { return between(lbrace(), std::move(d), rbrace()); }
Doc quotes(Doc d) { return between(char_(U'\''), std::move(d), char_(U'\'')); }
Doc doubleQuotes(Doc d) { return between(char_(U'"'), std::move(d), char_(U'"')); }

Doc append(Doc p, Doc q) { return detail::pair(K::Beside, std::move(p), false, std::move(q)); }
Doc appendSpace(Doc p, Doc q) { return detail::pair(K::Beside, std::move(p), true, std::move(q)); }
Doc above(Doc p, Doc q) { return detail::pair(K::Above, std::move(p), false, std::move(q)); }
Doc aboveNoOverlap(Doc p, Doc q) { return detail::pair(K::Above, std::move(p), true, std::move(q)); }

Doc hcat(const std::vector<Doc>& ds) { return detail::list(detail::L::Hcat, ds); }
Doc hsep(const std::vector<Doc>& ds) { return detail::list(detail::L::Hsep, ds); }
Doc vcat(const std::vector<Doc>& ds) { return detail::list(detail::L::Vcat, ds); }
Doc sep(const std::vector<Doc>& ds) { return detail::list(detail::L::Sep, ds); }
Doc cat(const std::vector<Doc>& ds) { return detail::list(detail::L::Cat, ds); }
Doc fsep(const std::vector<Doc>& ds) { return detail::list(detail::L::FSep, ds); }
Doc fcat(const std::vector<Doc>& ds) { return detail::list(detail::L::FCat, ds); }
Doc nest(Int k, Doc d) { return detail::nestOf(k, d); }
Doc hang(Doc d1, Int k, Doc d2) { return sep({std::move(d1), nest(k, std::move(d2))}); }

std::vector<Doc> punctuate(const Doc& p, std::vector<Doc> ds) {
    for (std::size_t i = 0; i + 1 < ds.size(); ++i) ds[i] = append(std::move(ds[i]), p);
    return ds;
}

namespace {
// The text is gathered in a buffer the thread keeps and the result made once at its final size:
// a result grown by doubling takes fresh pages from the system at every step of a long text.
// A text printer that renders from inside a render gets a buffer of its own.
constexpr std::size_t keptBuffer = std::size_t{1} << 20; // characters
struct Buffer {
    String s;
    bool busy = false;
};
thread_local Buffer buffer;

String renderWith(Int lineLength, Double ribbonsPerLine, const detail::Txt* txt, const Doc& d, const String& end) {
    Int ribbon = static_cast<Int>(std::lround(static_cast<Double>(lineLength) / ribbonsPerLine));
    if (buffer.busy) {
        String out;
        detail::Renderer(lineLength, ribbon, txt, out).run(d.node());
        return out += end;
    }
    buffer.busy = true;
    struct Free {
        ~Free() {
            buffer.busy = false;
            if (buffer.s.capacity() > keptBuffer) String().swap(buffer.s);
            buffer.s.clear();
        }
    } free;
    detail::Renderer(lineLength, ribbon, txt, buffer.s).run(d.node());
    String out;
    out.reserve(buffer.s.size() + end.size());
    out.append(buffer.s).append(end);
    return out;
}
} // namespace

String fullRender(Mode, Int lineLength, Double ribbonsPerLine,
                  const std::function<void(const TextDetails&, String&)>& txt, String end, const Doc& d) {
    return renderWith(lineLength, ribbonsPerLine, &txt, d, end);
}

// The text printer that writes characters and strings as they are, built in.
String renderStyle(const Style& s, const Doc& d) {
    static const String none;
    return renderWith(s.lineLength, s.ribbonsPerLine, nullptr, d, none);
}
String render(const Doc& d) { return renderStyle(style, d); }

} // namespace qz::Text::PrettyPrint
