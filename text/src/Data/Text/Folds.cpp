// Building strict text a character at a time, folds, spans and scans.
#include "Data/Text.hpp"

#include "Data/Text/Internal/CharSteps.hpp"
#include "Data/Text/Internal/Fusion/Common.hpp"
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Data/Text/Internal/Scanned.hpp"

#include <source_location>

namespace qz::Data::Text {

namespace {

namespace CS = Internal::CharSteps;
namespace FC = Internal::Fusion::Common;

namespace FD = Internal::Fusion::detail;

// The call of the stream routine by the operation of this module: a frame named after the
// operation, at a site in Data.Text, then one for the routine, at a site in the stream module.
CallStack viaCommon(const CallStack& cs, const char* op, const char* routine,
                    std::source_location w = std::source_location::current()) {
    return FD::pushCommonFrame(FD::pushFrameAt(cs, op, "Data.Text", w), routine, w);
}

// The empty-input failure of the reductions built on streams.
[[noreturn]] void reductionEmpty(const char* name, const CallStack& cs) {
    FC::emptyError(name, viaCommon(cs, name, "emptyError"));
}

// A size hint's upper bound plus extra, as the stream writers size their first array.
Int hintPlus(Int len, Int extra) {
    Int r;
    if (__builtin_add_overflow(len, extra, &r)) Internal::Fusion::Size::overflowError();
    return r;
}

} // namespace

namespace detail {

Writer::Writer(Int capacity) : m_(Array::new_(capacity < 4 ? 4 : capacity)), cap_(capacity < 4 ? 4 : capacity) {}

void Writer::grow(Int need) {
    Int c = cap_;
    while (c - pos_ < need) {
        Int doubled;
        if (__builtin_mul_overflow(c, Int(2), &doubled)) Internal::mul(c, 2);
        c = doubled;
    }
    m_ = Array::resizeM(std::move(m_), c);
    cap_ = c;
}

void Writer::put(Char c) noexcept { pos_ += CS::encode(m_.data() + pos_, c); }

Text Writer::finish() {
    if (pos_ == 0) return empty();
    Array::shrinkM(m_, pos_);
    return Text(Array::unsafeFreeze(std::move(m_)), 0, pos_);
}

[[noreturn]] void foldr1Empty(const CallStack& cs) { reductionEmpty("foldr1", cs); }

} // namespace detail

// ---- Adding characters at the ends ----

Text cons(Char c, const Text& t) {
    const Char ch = Internal::safe(c);
    detail::Writer w(hintPlus(hintPlus(t.length, 4), 3));
    w.put(ch);
    const Word8* p = t.bytes();
    const Word8* e = p + t.length;
    while (p < e) {
        Int n;
        w.put(CS::decodeFwd(p, n));
        p += n;
    }
    return w.finish();
}

Text snoc(const Text& t, Char c) {
    detail::Writer w(hintPlus(hintPlus(t.length, 4), 3));
    const Word8* p = t.bytes();
    const Word8* e = p + t.length;
    while (p < e) {
        Int n;
        w.put(CS::decodeFwd(p, n));
        p += n;
    }
    w.put(Internal::safe(c));
    return w.finish();
}

// ---- Folds and reductions ----

Char head(const Text& t, CallStack cs) {
    if (t.length <= 0) FC::head_empty(viaCommon(cs, "head", "head_empty"));
    Int w;
    return CS::decodeFwd(t.bytes(), w);
}

List<Text> transpose(const std::vector<Text>& ts) {
    // Row k is made when it is demanded, from the positions after row k - 1.
    return Internal::Scanned::scanned<Text>(
        [ts, pos = std::vector<Int>(ts.size(), 0)](Internal::Scanned::Batch<Text>& out, std::size_t k) mutable {
            std::u32string row;
            for (std::size_t n = 0; n < k; ++n) {
                row.clear();
                for (std::size_t i = 0; i < ts.size(); ++i) {
                    if (pos[i] >= ts[i].length) continue;
                    Int w;
                    row.push_back(CS::decodeFwd(ts[i].bytes() + pos[i], w));
                    pos[i] += w;
                }
                if (row.empty()) return false;
                out.push(pack(row));
            }
            return true;
        });
}

namespace {

Char foldl1With(const char* name, const std::function<Char(Char, Char)>& f, const Text& t, const CallStack& cs) {
    if (t.length <= 0) reductionEmpty(name, cs);
    const Word8* p = t.bytes();
    const Word8* e = p + t.length;
    Int w;
    Char acc = CS::decodeFwd(p, w);
    for (p += w; p < e; p += w) acc = f(acc, CS::decodeFwd(p, w));
    return acc;
}

template <class Better>
Char extreme(const char* name, const Text& t, const CallStack& cs, Better better) {
    if (t.length <= 0) reductionEmpty(name, cs);
    const Word8* p = t.bytes();
    const Word8* e = p + t.length;
    Int w;
    Char best = CS::decodeFwd(p, w);
    for (p += w; p < e; p += w) {
        const Char c = CS::decodeFwd(p, w);
        if (better(c, best)) best = c;
    }
    return best;
}

} // namespace

Char foldl1(const std::function<Char(Char, Char)>& f, const Text& t, CallStack cs) {
    return foldl1With("foldl1", f, t, cs);
}
Char foldl1_(const std::function<Char(Char, Char)>& f, const Text& t, CallStack cs) {
    return foldl1With("foldl1'", f, t, cs);
}

Char foldr1(const std::function<Char(Char, Char)>& f, const Text& t, CallStack cs) {
    if (t.length <= 0) reductionEmpty("foldr1", cs);
    const Word8* b = t.bytes();
    Int w;
    Int j = t.length - 1;
    Char acc = CS::decodeBack(b + j, w);
    for (j -= w; j >= 0; j -= w) acc = f(CS::decodeBack(b + j, w), acc);
    return acc;
}

bool any(const std::function<bool(Char)>& p, const Text& t) {
    const Word8* s = t.bytes();
    const Word8* e = s + t.length;
    Int w;
    for (; s < e; s += w)
        if (p(CS::decodeFwd(s, w))) return true;
    return false;
}

bool all(const std::function<bool(Char)>& p, const Text& t) {
    const Word8* s = t.bytes();
    const Word8* e = s + t.length;
    Int w;
    for (; s < e; s += w)
        if (!p(CS::decodeFwd(s, w))) return false;
    return true;
}

Char maximum(const Text& t, CallStack cs) {
    return extreme("maximum", t, cs, [](Char c, Char best) { return c > best; });
}
Char minimum(const Text& t, CallStack cs) {
    return extreme("minimum", t, cs, [](Char c, Char best) { return c < best; });
}

// ---- Spans by predicate ----

namespace {

std::pair<Text, Text> cutWhile(const std::function<bool(Char)>& p, bool keep, const Text& t) {
    const Word8* b = t.bytes();
    Int i = 0;
    while (i < t.length) {
        Int w;
        if (p(CS::decodeFwd(b + i, w)) != keep) break;
        i += w;
    }
    return {Internal::text(t.array, t.offset, i), Internal::text(t.array, t.offset + i, t.length - i)};
}

} // namespace

std::pair<Text, Text> span(const std::function<bool(Char)>& p, const Text& t) { return cutWhile(p, true, t); }
std::pair<Text, Text> break_(const std::function<bool(Char)>& p, const Text& t) { return cutWhile(p, false, t); }

std::optional<Char> find(const std::function<bool(Char)>& p, const Text& t) {
    const Word8* s = t.bytes();
    const Word8* e = s + t.length;
    Int w;
    for (; s < e; s += w) {
        const Char c = CS::decodeFwd(s, w);
        if (p(c)) return c;
    }
    return std::nullopt;
}

// ---- Left and right scans ----

namespace {

Text scanFrom(const std::function<Char(Char, Char)>& f, Char start, const Word8* p, Int len) {
    detail::Writer w(hintPlus(hintPlus(len, 1), 3));
    Char acc = start;
    w.put(acc);
    const Word8* e = p + len;
    while (p < e) {
        Int n;
        const Char c = CS::decodeFwd(p, n);
        w.reserve4();
        acc = Internal::safe(f(acc, c));
        w.put(acc);
        p += n;
    }
    return w.finish();
}

// The characters are written back to front, each once into its final place, from the end of
// one array of max(4, len + 1) bytes; when a character does not fit in front of what is
// written, the array doubles and the written part moves to its upper half. The result is the
// filled slice at the end; the bytes in front of it stay allocated.
Text scanBack(const std::function<Char(Char, Char)>& f, Char z, const Word8* b, Int len) {
    hintPlus(len >> 2, 1);
    hintPlus(len, 1);
    Int cap = len + 1 < 4 ? 4 : len + 1;
    Array::MutableByteArray m = Array::new_(cap);
    Int i = cap - 1; // the last free byte
    const auto emit = [&](Char c) {
        const Int w = CS::utf8Width(c);
        if (i < w - 1) {
            Int doubled;
            if (__builtin_mul_overflow(cap, Int(2), &doubled)) Internal::mul(cap, 2);
            Array::MutableByteArray bigger = Array::new_(doubled);
            std::memcpy(bigger.data() + cap, m.data(), static_cast<std::size_t>(cap));
            i += cap;
            cap = doubled;
            m = std::move(bigger);
        }
        CS::encode(m.data() + i - w + 1, c);
        i -= w;
    };
    Char acc = Internal::safe(z);
    emit(acc);
    for (Int j = len - 1; j >= 0;) {
        Int n;
        const Char c = CS::decodeBack(b + j, n);
        acc = Internal::safe(f(c, acc));
        emit(acc);
        j -= n;
    }
    return Text(Array::unsafeFreeze(std::move(m)), i + 1, cap - i - 1);
}

} // namespace

Text scanl(const std::function<Char(Char, Char)>& f, Char z, const Text& t) {
    return scanFrom(f, Internal::safe(z), t.bytes(), t.length);
}

Text scanl1(const std::function<Char(Char, Char)>& f, const Text& t) {
    if (t.length <= 0) return empty();
    Int w;
    const Char c = CS::decodeFwd(t.bytes(), w);
    return scanFrom(f, c, t.bytes() + w, t.length - w);
}

Text scanr(const std::function<Char(Char, Char)>& f, Char z, const Text& t) {
    return scanBack(f, z, t.bytes(), t.length);
}

Text scanr1(const std::function<Char(Char, Char)>& f, const Text& t) {
    if (t.length <= 0) return empty();
    Int w;
    const Char c = CS::decodeBack(t.bytes() + t.length - 1, w);
    return scanBack(f, c, t.bytes(), t.length - w);
}

} // namespace qz::Data::Text
