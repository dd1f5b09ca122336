#include "Data/Text/Internal/StrictBuilder.hpp"

#include "Data/Text/Internal/Builder/Tape.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "qz/Exception.hpp"

#include <cstring>
#include <utility>

namespace qz::Data::Text::Internal::StrictBuilder {

namespace detail {

namespace {

struct GeneralBlock : Block {
    explicit GeneralBlock(std::function<void(Array::MArray&, Int)> g) : Block(Kind::General), f(std::move(g)) {}
    std::function<void(Array::MArray&, Int)> f;
};

using Cursor = Builder::TapeList::Cursor<Entry>;

} // namespace

// What the builder's functions need of a writer's representation.
struct Access {
    using Kind = StrictWriter::Kind;
    static Kind kind(const StrictWriter& w) noexcept { return w.kind(); }
    static const Word8* inlineBytes(const StrictWriter& w) noexcept { return w.bytes_; }
    static const Word8* textBytes(const StrictWriter& w) noexcept { return w.text_.array.data() + w.text_.offset; }
    // The writer's block, its reference now the caller's; the writer is left empty.
    static Block* detach(StrictWriter& w) noexcept {
        w.clearKind();
        return w.block_;
    }
    static StrictWriter bytes(const Word8* p, Int n) noexcept {
        StrictWriter w;
        Inline::setBytes(w, p, n);
        return w;
    }
    static StrictWriter adopt(Block* b) noexcept {
        StrictWriter w;
        w.setHead(Kind::Block, 0);
        w.block_ = b;
        return w;
    }
    static SeqBlock* seq(const StrictWriter& w) noexcept {
        if (w.kind() != Kind::Block || w.block_->kind != Block::Kind::Seq) return nullptr;
        return static_cast<SeqBlock*>(w.block_);
    }
    // A general writer left to run after the list's bytes are in: the writer and its offset.
    using Later = std::vector<std::pair<const GeneralBlock*, Int>>;
    // Stores one writer that is not a list; a list is handed back for the caller to open. A
    // general writer goes on `later` when given, else it runs now.
    static const SeqBlock* writeLeaf(const StrictWriter& w, Word8* base, Array::MArray& m, Int o, Later* later = nullptr) {
        switch (w.kind()) {
        case Kind::None: return nullptr;
        case Kind::Bytes: std::memcpy(base + o, w.bytes_, w.count()); return nullptr;
        case Kind::Text:
            std::memcpy(base + o, w.text_.array.data() + w.text_.offset, static_cast<std::size_t>(w.text_.length));
            return nullptr;
        case Kind::Block:
            if (w.block_->kind == Block::Kind::Seq) return static_cast<const SeqBlock*>(w.block_);
            if (later) later->emplace_back(static_cast<const GeneralBlock*>(w.block_), o);
            else static_cast<const GeneralBlock*>(w.block_)->f(m, o);
            return nullptr;
        }
        return nullptr;
    }
};

void destroyBlock(Block* b) noexcept {
    // Lists inside the list that go with it are detached and freed by this loop, so a builder
    // nested to any depth is freed in constant stack.
    std::vector<Block*> work;
    for (;;) {
        if (b->kind == Block::Kind::Seq) {
            if (static_cast<SeqBlock*>(b)->tape.hasBig())
                static_cast<SeqBlock*>(b)->tape.forRecords([&](Word8* r) {
                    if (r[0] != Builder::TapeList::bigTag) return;
                    Entry& e = *Builder::TapeList::bigAt<Entry>(r);
                    if (!Access::seq(e.w)) return;
                    Block* inner = Access::detach(e.w);
                    if (inner->rcRelease()) work.push_back(inner);
                });
            delete static_cast<SeqBlock*>(b);
        } else {
            delete static_cast<GeneralBlock*>(b);
        }
        if (work.empty()) return;
        b = work.back();
        work.pop_back();
    }
}

} // namespace detail

using detail::Access;
using detail::Entry;
using detail::SeqBlock;


// Lists are walked with an explicit stack, so a chain nested to any depth on either side
// runs in constant C++ stack.
namespace {

// Writes w at o, where the bytes from o up to `end` are the writer's own, written in order:
// a short record is then moved in one or two wide moves while they end by `end`, their bytes
// past its own to be written over by the records after it.
//
// The writers of an append run right operand first, left last. Only a general writer (a
// caller's) can tell: the general writers of a list run after its bytes are in, last one
// first, and write over whatever a wide move left in their place.
void writeWithin(const StrictWriter& w, Array::MArray& m, Int o, Int end) {
    Word8* base = m.data();
    const SeqBlock* top = Access::writeLeaf(w, base, m, o);
    if (!top) return;
    Access::Later later;
    std::vector<detail::Cursor> stack{detail::Cursor::over(top->tape)};
    while (!stack.empty()) {
        detail::Cursor& c = stack.back();
        if (c.done()) {
            stack.pop_back();
            continue;
        }
        const Word8* r = c.cur;
        c.advance();
        if (Builder::TapeList::isShort(r)) {
            const std::size_t n = Builder::TapeList::shortCount(r);
            // The tape has 32 bytes of slack after every record.
            if (n < 32 && o + 32 <= end) {
                std::memcpy(base + o, r + 1, 32);
            } else if (o + 64 <= end) {
                std::memcpy(base + o, r + 1, 32);
                std::memcpy(base + o + 32, r + 33, 32);
            } else {
                std::memcpy(base + o, r + 1, n);
            }
            o += static_cast<Int>(n);
            continue;
        }
        if (Builder::TapeList::isLong(r)) {
            std::memcpy(base + o, r + 3, r[1]);
            o += r[1];
            continue;
        }
        const Entry& e = *Builder::TapeList::bigAt<Entry>(r);
        // An inner list's members move the offset themselves; their lengths sum to its own.
        if (const SeqBlock* inner = Access::writeLeaf(e.w, base, m, o, &later)) stack.push_back(detail::Cursor::over(inner->tape));
        else o += e.len;
    }
    for (auto g = later.rbegin(); g != later.rend(); ++g) g->first->f(m, g->second);
}

} // namespace

// The bytes after the writer's own may be someone else's: no move goes past them.
void StrictWriter::operator()(Array::MArray& m, Int o) const { writeWithin(*this, m, o, o); }

StrictWriter StrictWriter::general(std::function<void(Array::MArray&, Int)> f) {
    return Access::adopt(new detail::GeneralBlock(std::move(f)));
}

namespace {

// A shared list this short (in tape bytes) is copied into the list it joins rather than
// referred to.
constexpr std::size_t copySharedBytes = 96;
// Texts up to this length are copied into the list as bytes.
constexpr Int copyText = 255;

// b at the end of q, which nothing else holds. A list that nothing else holds gives up its
// members when it is not the larger one, a short shared list is copied, anything else is
// referred to: however the appends nest, each member moves O(log n) times at most. Short
// pieces go in as their bytes, side by side with those before them.
void pushBack(SeqBlock& q, StrictTextBuilder&& b) {
    const Word8* bytes = nullptr;
    switch (Access::kind(b.sbWrite)) {
    case Access::Kind::None: return;
    case Access::Kind::Bytes: bytes = Access::inlineBytes(b.sbWrite); break;
    case Access::Kind::Text:
        if (b.sbLength <= copyText) bytes = Access::textBytes(b.sbWrite);
        break;
    case Access::Kind::Block:
        if (SeqBlock* bs = Access::seq(b.sbWrite)) {
            const bool sole = bs->rcCount() == 1;
            if (sole && bs->tape.size() <= q.tape.size()) {
                q.tape.take(bs->tape);
                return;
            }
            if (!sole && bs->tape.size() <= copySharedBytes) {
                q.tape.copy(bs->tape);
                return;
            }
        }
        break;
    }
    if (!bytes) {
        q.tape.pushBig(Entry{b.sbLength, std::move(b.sbWrite)});
        return;
    }
    const std::size_t n = static_cast<std::size_t>(b.sbLength);
    if (n > Builder::TapeList::shortMax) q.tape.pushLong(detail::RecBytes, 0, bytes, n);
    else if (!q.tape.extendShort(detail::KindBytes, bytes, n)) q.tape.pushShort(detail::KindBytes, bytes, n);
}

} // namespace

namespace {
StrictTextBuilder appendApart(StrictTextBuilder a, StrictTextBuilder b) {
    if (a.sbLength == 0) return b;
    if (b.sbLength == 0) return a;
    Int total;
    if (__builtin_add_overflow(a.sbLength, b.sbLength, &total))
        errorWithoutStackTrace("Data.Text.Internal.StrictBuilder: size overflow");
    if (SeqBlock* qa = Access::seq(a.sbWrite); qa && qa->rcCount() == 1) {
        pushBack(*qa, std::move(b));
        a.sbLength = total;
        return a;
    }
    auto* q = new SeqBlock();
    StrictTextBuilder r = detail::Inline::listBuilder(total, q);
    pushBack(*q, std::move(a));
    pushBack(*q, std::move(b));
    return r;
}
} // namespace

void detail::appendSlow(StrictTextBuilder& a, StrictTextBuilder b) { a = appendApart(std::move(a), std::move(b)); }

StrictTextBuilder sconcat(const std::vector<StrictTextBuilder>& bs) { return mconcat(bs); }

StrictTextBuilder mconcat(const std::vector<StrictTextBuilder>& bs) {
    StrictTextBuilder r;
    for (const StrictTextBuilder& b : bs) r = append(std::move(r), b);
    return r;
}

Text toText(const StrictTextBuilder& b) {
    if (b.sbLength == 0) return empty();
    Array::MArray m = Array::new_(b.sbLength);
    writeWithin(b.sbWrite, m, 0, b.sbLength);
    return Text(Array::unsafeFreeze(std::move(m)), 0, b.sbLength);
}

StrictTextBuilder fromChar(Char c) {
    Word8 b[8] = {}; // room for a word: the compiler cannot see that n is at most 4
    const Int n = ::qz::Data::Text::Internal::Fusion::detail::writeSafeChar(b, c);
    return StrictTextBuilder{n, Access::bytes(b, n)};
}

StrictTextBuilder unsafeFromByteString(const Data::ByteString::ByteString& bs) {
    if (bs.size() == 0) return mempty();
    const Int n = static_cast<Int>(bs.size());
    if (n <= detail::Inline::bytesLimit) return StrictTextBuilder{n, Access::bytes(reinterpret_cast<const Word8*>(bs.data()), n)};
    return StrictTextBuilder{n, [bs](Array::MArray& m, Int o) { std::memcpy(m.data() + o, bs.data(), bs.size()); }};
}

StrictTextBuilder unsafeFromWord8(Word8 w) { return StrictTextBuilder{1, Access::bytes(&w, 1)}; }

} // namespace qz::Data::Text::Internal::StrictBuilder
