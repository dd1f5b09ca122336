#include "Data/Text/Internal/Lazy.hpp"

#include "Data/Text/Instances.hpp"
#include "Data/Text/Show.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <source_location>
#include <algorithm>

namespace qz::Data::Text::Internal::Lazy {

static_assert(sizeof(TextNode) <= 48, "a lazy text node fits a 64-byte heap block");

void Text::release(TextNode* p) noexcept {
    // Tear down the chain of nodes this handle alone keeps alive one node at a time: each
    // computed rest is taken out of its node before the node is freed.
    // The loop holds plain pointers: each node it reaches holds one count it must drop.
    while (p && p->rcRelease()) {
        TextNode* next = nullptr;
        if (!p->isDeferred) next = p->ready.node_.release();
        else if (Text* r = p->deferred.stealable()) next = r->node_.release();
        TextNode::rcDestroy(p);
        p = next;
    }
}

namespace {
// Room for n nodes (n <= TextNode::maxRun) after a run header, as one allocation.
TextNode* newRun(std::size_t n) {
    static_assert(TextNode::runHeader % alignof(TextNode) == 0 && TextNode::runHeader >= sizeof(NodeRun));
    void* mem = ::operator new(TextNode::runHeader + n * sizeof(TextNode));
    ::new (mem) NodeRun(static_cast<std::uint32_t>(n));
    return reinterpret_cast<TextNode*>(static_cast<unsigned char*>(mem) + TextNode::runHeader);
}
NodeRun* runOf(TextNode* first) {
    return std::launder(reinterpret_cast<NodeRun*>(reinterpret_cast<unsigned char*>(first) - TextNode::runHeader));
}
} // namespace

void sliceChunks(const Array::ByteArray& arr, const Slice* slices, std::size_t n, Text* out, SliceRests rests) {
    for (std::size_t i = 0; i < n;) {
        // The slices up to the next maxRun non-empty ones.
        std::size_t k = 0, end = i;
        for (; end < n && k < TextNode::maxRun; ++end) k += slices[end].len > 0;
        TextNode* nodes = nullptr;
        // A shared rest gains the k holders with one update: its handles are then adopted.
        TextNode* const shared = rests.shared && k > 0 ? rests.shared->node_.get() : nullptr;
        if (k > 0) {
            nodes = newRun(k);
            runOf(nodes)->hold(arr);
            if (shared) shared->rcRetain(static_cast<std::uint32_t>(k));
        }
        for (std::size_t m = 0; i < end; ++i) {
            if (slices[i].len == 0) {
                ::new (static_cast<void*>(out + i)) Text();
                continue;
            }
            // A handle without a count of its own (see NodeRun).
            Strict c(arr.adoptRetained(), slices[i].off, slices[i].len);
            void* at = static_cast<void*>(nodes + m);
            TextNode* node = rests.each ? ::new (at) TextNode(std::move(c), std::move(rests.each[i]))
                             : shared   ? ::new (at) TextNode(std::move(c), Text(Rc<TextNode>::adopt(shared)))
                                        : ::new (at) TextNode(std::move(c), Text());
            node->borrowsArray = true;
            node->slot = static_cast<std::uint16_t>(++m);
            ::new (static_cast<void*>(out + i)) Text(Rc<TextNode>::adopt(node));
        }
    }
}

Text chainOfPieces(Strict* pieces, std::size_t n, Text tail) {
    while (n > 1) {
        const std::size_t k = std::min(n, TextNode::maxRun);
        TextNode* nodes = newRun(k);
        for (std::size_t i = k; i-- > 0;) {
            TextNode* node = ::new (static_cast<void*>(nodes + i)) TextNode(std::move(pieces[n - k + i]), std::move(tail));
            node->slot = static_cast<std::uint16_t>(i + 1);
            tail = Text(Rc<TextNode>::adopt(node));
        }
        n -= k;
    }
    if (n == 1) return Chunk(std::move(pieces[0]), std::move(tail));
    return tail;
}

Text chainOfSlices(const Array::ByteArray* arrs, const ArraySlice* slices, std::size_t n, Text tail) {
    while (n > 0) {
        const std::size_t k = std::min(n, TextNode::maxRun);
        TextNode* nodes = newRun(k);
        NodeRun* r = runOf(nodes);
        // Where each array sits among those the run holds, once a slice of it is seen.
        std::uint8_t at[2] = {2, 2};
        for (std::size_t i = n - k; i < n; ++i)
            if (at[slices[i].arr] == 2) {
                at[slices[i].arr] = r->arrays;
                r->hold(arrs[slices[i].arr]);
            }
        for (std::size_t i = k; i-- > 0;) {
            const ArraySlice& s = slices[n - k + i];
            // A handle without a count of its own (see NodeRun).
            TextNode* node = ::new (static_cast<void*>(nodes + i))
                TextNode(Strict(r->array(at[s.arr]).adoptRetained(), s.off, s.len), std::move(tail));
            node->borrowsArray = true;
            node->slot = static_cast<std::uint16_t>(i + 1);
            tail = Text(Rc<TextNode>::adopt(node));
        }
        n -= k;
    }
    return tail;
}

Text chunk(const Strict& t, qz::Lazy<Text> ts) {
    if (t.length <= 0) return ts.force();
    return Chunk(t, std::move(ts));
}

Text chunk(const Strict& t, Text ts) {
    if (t.length <= 0) return ts;
    return Chunk(t, std::move(ts));
}

String showStructure(const Text& t) {
    String out;
    Int open = 0;
    Text cur = t;
    while (cur.isChunk()) {
        out.append(U"Chunk ");
        // A chunk of negative length, which only a broken text holds, has no characters to show.
        const Strict& c = cur.chunk();
        out.append(c.length < 0 ? String(U"\"\"") : qz::show(c));
        Text next = cur.rest();
        if (next.isEmpty()) {
            out.append(U" Empty");
        } else {
            out.append(U" (");
            ++open;
        }
        cur = std::move(next);
    }
    if (open == 0 && t.isEmpty()) out.append(U"Empty");
    out.append(static_cast<std::size_t>(open), U')');
    return out;
}

bool equal(const Text& a0, const Text& b0) {
    // Each side is its current chunk (array, offset, length) and the node it came from, whose
    // rest is demanded only when the comparison moves past the chunk.
    struct Side {
        Strict c;
        Text node;
        bool at(const Text& t) {
            if (t.isEmpty()) return false;
            c = t.chunk();
            node = t;
            return true;
        }
        bool advance() {
            Text r = node.rest();
            return at(r);
        }
    };
    Side a, b;
    bool ha = a.at(a0);
    bool hb = b.at(b0);
    for (;;) {
        if (!ha || !hb) return ha == hb;
        Int la = a.c.length, lb = b.c.length;
        Int n = std::min(la, lb);
        if (!Array::equal(a.c.array, a.c.offset, b.c.array, b.c.offset, n)) return false;
        if (la < lb) {
            b.c = Strict(b.c.array, b.c.offset + la, lb - la);
            ha = a.advance();
        } else if (la == lb) {
            ha = a.advance();
            hb = b.advance();
        } else {
            a.c = Strict(a.c.array, a.c.offset + lb, la - lb);
            hb = b.advance();
        }
    }
}

namespace {
[[noreturn]] void invariantViolation(const Text& node, std::source_location where = std::source_location::current()) {
    const int line = static_cast<int>(where.line()), col = static_cast<int>(where.column());
    qz::error("Data.Text.Lazy: invariant violation: " + qz::toUtf8(showStructure(node)),
              CallStack().push("error", SrcLoc{"text", "Data.Text.Internal.Lazy", "src/Data/Text/Internal/Lazy.cpp", line,
                                               col, line, col}));
}
} // namespace

Text lazyInvariant(const Text& t) {
    if (t.isEmpty()) return t;
    if (t.chunk().length <= 0) invariantViolation(t);
    return Chunk(t.chunk(), [t]() { return lazyInvariant(t.rest()); });
}

bool strictInvariant(const Text& t) {
    Text cur = t;
    while (cur.isChunk()) {
        if (cur.chunk().length <= 0) invariantViolation(cur);
        Text next = cur.rest();
        cur = std::move(next);
    }
    return true;
}

namespace Ty = qz::Data::Typeable;

const Ty::TyCon& textTyCon() {
    static const Ty::TyCon c = Ty::mkTyCon(U"text", U"Data.Text.Internal.Lazy", U"Text", 0, Ty::KindRep());
    return c;
}
const Ty::TyCon& emptyConTyCon() {
    static const Ty::TyCon c =
        Ty::mkTyCon(U"text", U"Data.Text.Internal.Lazy", U"'Empty", 0, Ty::KindRepTyConApp{textTyCon(), {}});
    return c;
}
const Ty::TyCon& chunkConTyCon() {
    static const Ty::TyCon c = [] {
        const Ty::KindRep lazy = Ty::KindRepTyConApp{textTyCon(), {}};
        const Ty::KindRep strict =
            Ty::KindRepTyConApp{Ty::typeRepTyCon(Ty::someTypeRep<Internal::Text>()), {}};
        return Ty::mkTyCon(U"text", U"Data.Text.Internal.Lazy", U"'Chunk", 0,
                           Ty::KindRepFun{strict, Ty::KindRepFun{lazy, lazy}});
    }();
    return c;
}

} // namespace qz::Data::Text::Internal::Lazy
