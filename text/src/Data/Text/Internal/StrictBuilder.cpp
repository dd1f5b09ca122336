#include "Data/Text/Internal/StrictBuilder.hpp"

#include "Data/Text/Internal/Fusion.hpp"
#include "qz/Exception.hpp"

#include <cstring>
#include <memory>
#include <utility>

namespace qz::Data::Text::Internal::StrictBuilder {

namespace {

struct AppendNode {
    StrictTextBuilder a, b;
};
struct AppendWriter;
// Frees a node; the appends below it that no one else holds are taken apart in a loop, so a
// builder nested to any depth is destroyed in constant stack.
struct AppendNodeDeleter {
    void operator()(const AppendNode* root) const;
};

// The writer of an append. Nested appends are walked with an explicit stack, so a chain
// nested to any depth on either side runs in constant C++ stack.
struct AppendWriter {
    std::shared_ptr<const AppendNode> node;

    void operator()(Array::MArray& m, Int o) const {
        struct Pending {
            const std::function<void(Array::MArray&, Int)>* w;
            Int off;
        };
        std::vector<Pending> todo;
        const AppendNode* n = node.get();
        for (;;) {
            // The right operand waits; the left one is taken at once.
            todo.push_back({&n->b.sbWrite, o + n->a.sbLength});
            const auto* left = &n->a.sbWrite;
            if (const AppendWriter* inner = left->target<AppendWriter>()) {
                n = inner->node.get();
                continue;
            }
            (*left)(m, o);
            // Next pending writer; an append among them is opened the same way.
            for (;;) {
                if (todo.empty()) return;
                Pending p = todo.back();
                todo.pop_back();
                if (const AppendWriter* inner = p.w->target<AppendWriter>()) {
                    n = inner->node.get();
                    o = p.off;
                    break;
                }
                (*p.w)(m, p.off);
            }
        }
    }
};

void AppendNodeDeleter::operator()(const AppendNode* root) const {
    std::vector<std::shared_ptr<const AppendNode>> work;
    auto open = [&](const AppendNode* n) {
        auto* m = const_cast<AppendNode*>(n);
        for (StrictTextBuilder* b : {&m->a, &m->b})
            if (AppendWriter* w = b->sbWrite.target<AppendWriter>()) work.push_back(std::move(w->node));
    };
    open(root);
    delete root;
    while (!work.empty()) {
        std::shared_ptr<const AppendNode> n = std::move(work.back());
        work.pop_back();
        if (n.use_count() == 1) open(n.get());
    }
}

} // namespace

StrictTextBuilder append(StrictTextBuilder a, StrictTextBuilder b) {
    if (a.sbLength == 0) return b;
    if (b.sbLength == 0) return a;
    Int total;
    if (__builtin_add_overflow(a.sbLength, b.sbLength, &total))
        errorWithoutStackTrace("Data.Text.Internal.StrictBuilder: size overflow");
    return StrictTextBuilder{total, AppendWriter{std::shared_ptr<const AppendNode>(new AppendNode{std::move(a), std::move(b)}, AppendNodeDeleter{})}};
}

StrictTextBuilder sconcat(const std::vector<StrictTextBuilder>& bs) { return mconcat(bs); }

StrictTextBuilder mconcat(const std::vector<StrictTextBuilder>& bs) {
    if (bs.empty()) return mempty();
    StrictTextBuilder r = bs.back();
    for (std::size_t i = bs.size() - 1; i-- > 0;) r = append(bs[i], std::move(r));
    return r;
}

Text toText(const StrictTextBuilder& b) {
    if (b.sbLength == 0) return empty();
    Array::MArray m = Array::new_(b.sbLength);
    b.sbWrite(m, 0);
    return Text(Array::unsafeFreeze(std::move(m)), 0, b.sbLength);
}

StrictTextBuilder fromText(const Text& t) {
    if (t.len == 0) return mempty();
    return StrictTextBuilder{t.len, [t](Array::MArray& m, Int o) { Array::copyI(t.len, m, o, t.arr, t.off); }};
}

StrictTextBuilder fromChar(Char c) {
    Word8 b[4] = {};
    Int n = ::qz::Data::Text::Internal::Fusion::detail::writeSafeChar(b, c);
    return StrictTextBuilder{n, [b0 = b[0], b1 = b[1], b2 = b[2], b3 = b[3], n](Array::MArray& m, Int o) {
                                 const Word8 bytes[4] = {b0, b1, b2, b3};
                                 std::memcpy(m.data() + o, bytes, static_cast<std::size_t>(n));
                             }};
}

StrictTextBuilder unsafeFromByteString(const Data::ByteString::ByteString& bs) {
    if (bs.size() == 0) return mempty();
    return StrictTextBuilder{static_cast<Int>(bs.size()), [bs](Array::MArray& m, Int o) {
                                 std::memcpy(m.data() + o, bs.data(), bs.size());
                             }};
}

StrictTextBuilder unsafeFromWord8(Word8 w) {
    return StrictTextBuilder{1, [w](Array::MArray& m, Int o) { m.data()[o] = w; }};
}

} // namespace qz::Data::Text::Internal::StrictBuilder
