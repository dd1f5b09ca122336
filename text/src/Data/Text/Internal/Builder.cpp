#include "Data/Text/Internal/Builder.hpp"

#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Show.hpp"
#include "qz/Exception.hpp"
#include "qz/Show.hpp"

#include <algorithm>
#include <cstring>
#include <utility>
#include <type_traits>
#include <variant>

namespace qz::Data::Text::Internal::Builder {

namespace detail {

struct AppendStep {
    Builder a, b;
};
// A run of appends built from the left, kept flat: one node however many parts.
struct SeqStep {
    std::vector<Builder> parts;
};
struct SingletonStep {
    Char c;
};
struct StringStep {
    std::u32string s;
};
struct ListStep {
    List<Char> s;
};
struct TextStep {
    Text t;
};
struct LazyStep {
    LazyText t;
};
struct FlushStep {};
struct EnsureFreeStep {
    Int n;
};
struct WriteNStep {
    Int n;
    WriterN f;
};
struct WriteAtMostStep {
    Int n;
    WriterAtMost f;
};

struct Node {
    std::variant<AppendStep, SingletonStep, StringStep, ListStep, TextStep, LazyStep, FlushStep, EnsureFreeStep,
                 WriteNStep, WriteAtMostStep, SeqStep>
        step;
};

// A step still to run, with how far a string step has got.
struct Frame {
    const Node* node;
    std::size_t pos = 0;
    List<Char> rest;
};

// One run: the current buffer, the steps still to do (the innermost on top) and the
// caller's continuation. A run is resumed at most once after each chunk it hands out.
struct Machine {
    std::shared_ptr<const Node> root; // keeps every node the frames point at alive
    std::vector<Frame> stack;
    Continuation k;
    Buffer buf;
    Int pendingAlloc = -1; // size of the array the resumed run starts with, if any
};

} // namespace detail

using detail::Frame;
using detail::Machine;
using detail::Node;

namespace {

constexpr Int smallChunk = Lazy::smallChunkSize;
constexpr Int copyLimit = 128;

Buffer newBuffer(Int size) { return Buffer{Array::new_(size), 0, 0, size}; }

Text written(const Buffer& b) { return Text(Array::unsafeFreeze(b.array), b.offset, b.used); }

// Frees a node; the appends below it that no one else holds are taken apart in a loop, so a
// builder nested to any depth is destroyed in constant stack.
struct NodeDeleter {
    void operator()(const Node* root) const {
        std::vector<std::shared_ptr<const Node>> work;
        auto take = [&](const Builder& b) {
            if (b.node()) work.push_back(std::move(const_cast<std::shared_ptr<const Node>&>(b.nodePtr())));
        };
        auto open = [&](const Node* n) {
            if (auto* s = std::get_if<detail::AppendStep>(&const_cast<Node*>(n)->step)) {
                take(s->a);
                take(s->b);
            } else if (auto* q = std::get_if<detail::SeqStep>(&const_cast<Node*>(n)->step)) {
                for (const Builder& b : q->parts) take(b);
            }
        };
        open(root);
        delete root;
        while (!work.empty()) {
            std::shared_ptr<const Node> n = std::move(work.back());
            work.pop_back();
            if (n.use_count() == 1) open(n.get());
        }
    }
};

// Nodes with children take them apart on destruction; leaves need no help.
template <class Step>
Builder make(Step step) {
    if constexpr (std::is_same_v<Step, detail::AppendStep> || std::is_same_v<Step, detail::SeqStep>)
        return Builder(std::shared_ptr<const Node>(new Node{std::move(step)}, NodeDeleter{}));
    else
        return Builder(std::make_shared<const Node>(Node{std::move(step)}));
}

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
    Machine& m = *mp;
    Buffer& buf = m.buf;
    if (m.pendingAlloc >= 0) {
        buf = newBuffer(m.pendingAlloc);
        m.pendingAlloc = -1;
    }
    LazyText out;
    // Makes room for n bytes. False when the written bytes were handed out as `out` and the
    // step must run again, on a new array, when the run resumes.
    auto reserve = [&](Int n, Frame& f) {
        if (buf.free >= n) return true;
        const Int size = std::max(n, smallChunk);
        if (buf.used > 0) {
            Text c = written(buf);
            m.pendingAlloc = size;
            m.stack.push_back(std::move(f));
            out = handOut(std::move(c), mp);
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
    // A string step found fewer than 4 bytes free: the array is shrunk to what was written,
    // which is handed out as `out` (true), and the step goes on in a new array when resumed.
    auto full = [&](Frame& f) {
        Array::shrinkM(buf.array, buf.offset + buf.used);
        if (buf.used == 0) { // an empty chunk would be dropped anyway
            buf = newBuffer(smallChunk);
            return false;
        }
        Text c = written(buf);
        m.pendingAlloc = smallChunk;
        m.stack.push_back(std::move(f));
        out = handOut(std::move(c), mp);
        return true;
    };

    while (!m.stack.empty()) {
        Frame f = std::move(m.stack.back());
        m.stack.pop_back();
        const auto& step = f.node->step;
        switch (step.index()) {
        case 0: {
            const auto& s = std::get<detail::AppendStep>(step);
            if (s.b.node()) m.stack.push_back(Frame{s.b.node(), 0, {}});
            if (s.a.node()) m.stack.push_back(Frame{s.a.node(), 0, {}});
            break;
        }
        case 10: {
            // One part at a time: the stack stays shallow however many parts there are.
            const auto& parts = std::get<detail::SeqStep>(step).parts;
            if (f.pos + 1 < parts.size()) m.stack.push_back(Frame{f.node, f.pos + 1, {}});
            if (f.pos < parts.size()) m.stack.push_back(Frame{parts[f.pos].node(), 0, {}});
            break;
        }
        case 1: {
            if (!reserve(4, f)) return out;
            const Int w = Fusion::detail::writeSafeChar(buf.array.data() + buf.offset + buf.used,
                                                        std::get<detail::SingletonStep>(step).c);
            buf.used += w;
            buf.free -= w;
            break;
        }
        case 2: {
            const std::u32string& s = std::get<detail::StringStep>(step).s;
            std::size_t i = f.pos;
            for (;;) {
                Word8* base = buf.array.data() + buf.offset;
                Int used = buf.used, free = buf.free;
                while (i < s.size() && free > 3) {
                    Int w = Fusion::detail::writeSafeChar(base + used, s[i++]);
                    used += w;
                    free -= w;
                }
                buf.used = used;
                buf.free = free;
                if (i == s.size()) break;
                f.pos = i;
                if (full(f)) return out;
            }
            break;
        }
        case 3: {
            List<Char> s = f.pos ? f.rest : std::get<detail::ListStep>(step).s;
            for (;;) {
                while (!s.null() && buf.free > 3) {
                    Int w = Fusion::detail::writeSafeChar(buf.array.data() + buf.offset + buf.used, s.head());
                    buf.used += w;
                    buf.free -= w;
                    s = s.tail();
                }
                if (s.null()) break;
                f.pos = 1;
                f.rest = s;
                if (full(f)) return out;
            }
            break;
        }
        case 4: {
            const Text& t = std::get<detail::TextStep>(step).t;
            if (t.len == 0) break;
            if (t.len <= copyLimit) {
                if (!reserve(t.len, f)) return out;
                Array::copyI(t.len, buf.array, buf.offset + buf.used, t.arr, t.off);
                buf.used += t.len;
                buf.free -= t.len;
                break;
            }
            if (buf.used > 0) {
                Text c = cut();
                return Lazy::Chunk(std::move(c), qz::Lazy<LazyText>([t, mp]() { return handOut(t, mp); }));
            }
            return handOut(t, mp);
        }
        case 5: {
            const LazyText& t = std::get<detail::LazyStep>(step).t;
            if (buf.used > 0) {
                Text c = cut();
                return Lazy::Chunk(std::move(c), qz::Lazy<LazyText>([t, mp]() { return prepend(t, mp); }));
            }
            if (t.isEmpty()) break;
            return prepend(t, mp);
        }
        case 6:
            if (buf.used > 0) return handOut(cut(), mp);
            break;
        case 7:
            if (!reserve(std::get<detail::EnsureFreeStep>(step).n, f)) return out;
            break;
        case 8: {
            const auto& s = std::get<detail::WriteNStep>(step);
            if (!reserve(s.n, f)) return out;
            s.f(buf.array, buf.offset + buf.used);
            buf.used += s.n;
            buf.free -= s.n;
            break;
        }
        case 9: {
            const auto& s = std::get<detail::WriteAtMostStep>(step);
            if (!reserve(s.n, f)) return out;
            const Int w = s.f(buf.array, buf.offset + buf.used);
            if (w < 0 || w > s.n) badCount("writeAtMost: writer returned a bad count");
            buf.used += w;
            buf.free -= w;
            break;
        }
        }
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
    m->root = b.nodePtr();
    if (b.node()) m->stack.push_back(Frame{b.node(), 0, {}});
    m->k = std::move(k);
    m->buf = std::move(buf);
    return run(m);
}

LazyText toLazyTextWith(Int n, const Builder& b) {
    if (!b.node()) return LazyText();
    return runBuilder(b, lastChunk, newBuffer(std::max<Int>(n, 0)));
}

LazyText toLazyText(const Builder& b) { return toLazyTextWith(smallChunk, b); }

Builder singleton(Char c) { return make(detail::SingletonStep{c}); }
Builder fromString(std::u32string s) {
    if (s.empty()) return Builder();
    return make(detail::StringStep{std::move(s)});
}
Builder fromString(List<Char> s) { return make(detail::ListStep{std::move(s)}); }
Builder fromText(const Text& t) {
    if (t.len == 0) return Builder();
    return make(detail::TextStep{t});
}
Builder fromLazyText(const LazyText& t) { return make(detail::LazyStep{t}); }
Builder flush() { return make(detail::FlushStep{}); }
Builder ensureFree(Int n) { return make(detail::EnsureFreeStep{n}); }
Builder writeAtMost(Int n, WriterAtMost f) {
    if (n < 0) badCount("writeAtMost: negative size");
    return make(detail::WriteAtMostStep{n, std::move(f)});
}
Builder writeN(Int n, WriterN f) {
    if (n < 0) badCount("writeN: negative size");
    return make(detail::WriteNStep{n, std::move(f)});
}

Builder append(const Builder& a, const Builder& b) {
    if (!a.node()) return b;
    if (!b.node()) return a;
    return make(detail::AppendStep{a, b});
}

Builder append(Builder&& a, const Builder& b) {
    if (!a.node()) return b;
    if (!b.node()) return std::move(a);
    // A left operand that no one else can see grows in place.
    if (a.nodePtr().use_count() == 1) {
        if (auto* q = std::get_if<detail::SeqStep>(&const_cast<Node*>(a.node())->step)) {
            q->parts.push_back(b);
            return std::move(a);
        }
    }
    return make(detail::SeqStep{{std::move(a), b}});
}

Builder sconcat(const std::vector<Builder>& bs) { return mconcat(bs); }
Builder mconcat(const std::vector<Builder>& bs) {
    if (bs.empty()) return Builder();
    Builder r = bs.back();
    for (std::size_t i = bs.size() - 1; i-- > 0;) r = append(bs[i], r);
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

void showsPrec(Int, const Builder& b, std::u32string& out) {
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
