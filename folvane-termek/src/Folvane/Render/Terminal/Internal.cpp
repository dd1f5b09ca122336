#include "Folvane/Render/Terminal/Internal.hpp"

#include "Data/Text.hpp"
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal/IO.hpp"
#include "Data/Text/Lazy.hpp"
#include "Folvane/Render/Util/Panic.hpp"
#include "System/Console/ANSI/Codes.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace qz::Folvane::Render::Terminal::Internal {

namespace Types = System::Console::ANSI::Types;
namespace Codes = System::Console::ANSI::Codes;
namespace Array = qz::Data::Text::Array;
using Con = Stream::Con;

Types::Color convertColor(Color c) { return static_cast<Types::Color>(static_cast<unsigned char>(c)); }

std::vector<Types::SGR> stylesToSgrs(const AnsiStyle& s) {
    auto intensity = [](Intensity i) { return i == Intensity::Vivid ? Types::ColorIntensity::Vivid : Types::ColorIntensity::Dull; };
    std::vector<Types::SGR> out{Types::SGR::reset()};
    if (s.ansiForeground)
        out.push_back(Types::SGR::setColor(Types::ConsoleLayer::Foreground, intensity(s.ansiForeground->first),
                                           convertColor(s.ansiForeground->second)));
    if (s.ansiBackground)
        out.push_back(Types::SGR::setColor(Types::ConsoleLayer::Background, intensity(s.ansiBackground->first),
                                           convertColor(s.ansiBackground->second)));
    if (s.ansiBold) out.push_back(Types::SGR::setConsoleIntensity(Types::ConsoleIntensity::BoldIntensity));
    if (s.ansiItalics) out.push_back(Types::SGR::setItalicized(true));
    if (s.ansiUnderlining) out.push_back(Types::SGR::setUnderlining(Types::Underlining::SingleUnderline));
    return out;
}

StrictText styleToRawText(const AnsiStyle& s) {
    const std::vector<Types::SGR> sgrs = stylesToSgrs(s);
    const std::vector<Int> params = Codes::sgrToParams(sgrs);
    return qz::Data::Text::Internal::pack(Codes::renderCsi(Codes::decimal, params, Codes::setSGRFinal));
}

void panicStyleStackFullyConsumed() {
    SrcLoc loc{"folvane-termek", "Folvane.Render.Terminal.Internal", "src/Folvane/Render/Terminal/Internal", 236, 5, 236, 10};
    error("There is no empty style left at the end of rendering (but there should be). Please report this as a bug.",
          CallStack().push("error", std::move(loc)));
}

namespace {

[[noreturn]] void panicStylesLeft(std::size_t n) {
    SrcLoc loc{"folvane-termek", "Folvane.Render.Terminal.Internal", "src/Folvane/Render/Terminal/Internal", 241, 5, 241, 10};
    error("There are " + std::to_string(n) +
              " styles left at theend of rendering (there should be only 1). Please report this as a bug.",
          CallStack().push("error", std::move(loc)));
}

// A style's place in a dense table: each colour field absent or one of 16, three flags.
std::size_t styleKey(const AnsiStyle& s) {
    auto col = [](const std::optional<std::pair<Intensity, Color>>& c) -> std::size_t {
        return c ? 1 + static_cast<std::size_t>(c->first) * 8 + static_cast<std::size_t>(c->second) : 0;
    };
    return ((col(s.ansiForeground) * 17 + col(s.ansiBackground)) * 2 + (s.ansiBold ? 1 : 0)) * 4 +
           (s.ansiItalics ? 2 : 0) + (s.ansiUnderlining ? 1 : 0);
}
constexpr std::size_t styleKeys = 17 * 17 * 8;

// The walk shared by the three renderers: one element at a time, its output handed to a sink
// (ch, text, line, escape), the style stack kept with each style's escape text. Escape texts
// of styles met before are taken from a table of the rendering instead of being built again.
// An element's rest is forced only when the next element is asked for: the lazy renderer
// stops at the element whose write found its buffer full, and that element's rest, which may
// raise or be costly to make, belongs to the next chunk.
class Walk {
public:
    explicit Walk(Stream s) : s_(std::move(s)) { stack_.push_back({AnsiStyle{}, escapeOf(AnsiStyle{})}); }
    std::size_t depth() const noexcept { return stack_.size(); }

    // Runs the next element through k; false at the end of the stream.
    template <class Sink>
    bool step(Sink& k) {
        if (started_) s_.toRest();
        started_ = true;
        switch (s_.con()) {
        case Con::SFail: Util::Panic::panicUncaughtFail();
        case Con::SEmpty: return false;
        case Con::SChar: k.ch(s_->ch); break;
        case Con::SText: k.text(s_->text); break;
        case Con::SLine: k.line(s_->n); break;
        case Con::SAnnPush: {
            if (stack_.empty()) Util::Panic::panicPeekedEmpty();
            const AnsiStyle st = combine(*s_->ann, stack_.back().style);
            stack_.push_back({st, escapeOf(st)});
            k.escape(stack_.back().escape);
            break;
        }
        case Con::SAnnPop:
            if (stack_.empty()) Util::Panic::panicPoppedEmpty();
            stack_.pop_back();
            if (stack_.empty()) Util::Panic::panicPeekedEmpty();
            k.escape(stack_.back().escape);
            break;
        }
        return true;
    }

private:
    struct Entry {
        AnsiStyle style;
        StrictText escape;
    };
    const StrictText& escapeOf(const AnsiStyle& st) {
        if (escapes_.empty()) escapes_.resize(styleKeys);
        std::optional<StrictText>& e = escapes_[styleKey(st)];
        if (!e) e = styleToRawText(st);
        return *e;
    }
    Stream s_;
    bool started_ = false; // s_ is an element already run, its rest not yet forced
    std::vector<Entry> stack_;
    std::vector<std::optional<StrictText>> escapes_;
};

StrictText spaces(Int n) {
    Array::MArray a = Array::new_(n);
    std::memset(a.data(), ' ', static_cast<std::size_t>(n));
    return StrictText(Array::unsafeFreeze(std::move(a)), 0, n);
}

// The lazy text builder's chunking, written directly: the current buffer (array, offset,
// used, free), and the chunks handed out by the last steps. A long text is not copied but
// held as a chunk of its own; like the builder's, it joins the chunk list only when the next
// used part of a buffer is emitted or the run ends, so the walk up to that point belongs to
// the long text's chunk.
class Chunker {
public:
    static constexpr Int firstSize = 112;
    static constexpr Int copyLimit = 128;
    std::vector<StrictText> ready;

    Chunker() { fresh(firstSize); }
    void ch(Char c) {
        ensure(4);
        Word8* at = arr_.data() + off_ + used_;
        const Int k = putUtf8<true>(c, at) - at;
        used_ += k;
        free_ -= k;
    }
    void text(const StrictText& t) {
        if (t.length == 0) return;
        if (t.length > copyLimit) {
            emit();
            held_.push_back(t);
            return;
        }
        ensure(t.length);
        std::memcpy(arr_.data() + off_ + used_, t.view().data(), static_cast<std::size_t>(t.length));
        used_ += t.length;
        free_ -= t.length;
    }
    void line(Int n) {
        ch(U'\n');
        if (n <= 0) return;
        if (n > copyLimit) {
            text(spaces(n));
            return;
        }
        ensure(n);
        std::memset(arr_.data() + off_ + used_, ' ', static_cast<std::size_t>(n));
        used_ += n;
        free_ -= n;
    }
    // Character by character, each wanting 4 free bytes (escape texts are ASCII).
    void escape(const StrictText& e) {
        const std::string_view v = e.view();
        if (free_ >= static_cast<Int>(v.size()) + 3) {
            std::memcpy(arr_.data() + off_ + used_, v.data(), v.size());
            used_ += static_cast<Int>(v.size());
            free_ -= static_cast<Int>(v.size());
            return;
        }
        for (char c : v) ch(static_cast<unsigned char>(c));
    }
    // The used part of the buffer as a chunk, after the long texts held before it; writing
    // goes on after it in the same array. Nothing used: nothing is emitted, and held texts
    // wait on.
    void emit() {
        if (used_ == 0) return;
        release();
        ready.emplace_back(Array::unsafeFreeze(arr_), off_, used_);
        off_ += used_;
        used_ = 0;
    }
    // The end of the run: the held texts, then what the last buffer holds.
    void finish() {
        release();
        emit();
    }

private:
    void release() {
        for (StrictText& t : held_) ready.push_back(std::move(t));
        held_.clear();
    }
    void ensure(Int n) {
        if (free_ >= n) return;
        emit();
        fresh(std::max(n, firstSize));
    }
    void fresh(Int n) {
        arr_ = Array::new_(n);
        off_ = 0;
        used_ = 0;
        free_ = n;
    }
    Array::MArray arr_;
    Int off_ = 0, used_ = 0, free_ = 0;
    std::vector<StrictText> held_; // long texts, in order, all before the buffer's used part
};

struct LazyRun {
    Walk walk;
    Chunker out;
    explicit LazyRun(Stream s) : walk(std::move(s)) {}
};

// The chunks the walk up to the next emission (or the end) makes, ahead of the rest's walk,
// which starts at the rest of the element that made the emission.
LazyText nextChunks(const std::shared_ptr<LazyRun>& run) {
    using namespace qz::Data::Text::Internal::Lazy;
    bool more = true;
    while (run->out.ready.empty() && (more = run->walk.step(run->out))) {
    }
    if (!more) run->out.finish();
    std::vector<StrictText> chunks = std::move(run->out.ready);
    run->out.ready.clear();
    LazyText rest = more ? Chunk(chunks.back(), qz::Lazy<LazyText>([run] { return nextChunks(run); })) : Empty();
    if (more) chunks.pop_back();
    for (std::size_t i = chunks.size(); i-- > 0;) rest = Chunk(std::move(chunks[i]), std::move(rest));
    return rest;
}

struct StringSink {
    std::string bytes;
    void ch(Char c) {
        char buf[4];
        bytes.append(buf, static_cast<std::size_t>(putUtf8<true>(c, buf) - buf));
    }
    void text(const StrictText& t) { bytes.append(t.view()); }
    void line(Int n) {
        bytes.push_back('\n');
        if (n > 0) bytes.append(static_cast<std::size_t>(n), ' ');
    }
    void escape(const StrictText& e) { bytes.append(e.view()); }
};

struct HandleSink {
    const System::IO::Handle& h;
    void ch(Char c) { System::IO::hPutChar(h, c); }
    void text(const StrictText& t) { qz::Data::Text::Internal::IO::hPutStr(h, t); }
    void line(Int n) {
        System::IO::hPutChar(h, U'\n');
        qz::Data::Text::Internal::IO::hPutStr(h, n > 0 ? spaces(n) : qz::Data::Text::Internal::empty());
    }
    void escape(const StrictText& e) { qz::Data::Text::Internal::IO::hPutStr(h, e); }
};

} // namespace

LazyText renderLazy(Stream s) { return nextChunks(std::make_shared<LazyRun>(std::move(s))); }

StrictText renderStrict(Stream s) {
    Walk walk(std::move(s));
    StringSink out;
    while (walk.step(out)) {
    }
    if (out.bytes.empty()) return qz::Data::Text::Internal::empty();
    const Int n = static_cast<Int>(out.bytes.size());
    Array::MArray a = Array::new_(n);
    std::memcpy(a.data(), out.bytes.data(), out.bytes.size());
    return StrictText(Array::unsafeFreeze(std::move(a)), 0, n);
}

void renderIO(const System::IO::Handle& h, Stream s) {
    Walk walk(std::move(s));
    HandleSink out{h};
    while (walk.step(out)) {
    }
    if (walk.depth() == 1) return;
    if (walk.depth() == 0) panicStyleStackFullyConsumed();
    panicStylesLeft(walk.depth());
}

void hPutDoc(const System::IO::Handle& h, const Folvane::Internal::Doc<AnsiStyle>& d) {
    renderIO(h, Folvane::Internal::layoutPretty(Folvane::Internal::LayoutOptions{Folvane::Internal::defaultPageWidth()}, d));
}
void putDoc(const Folvane::Internal::Doc<AnsiStyle>& d) { hPutDoc(System::IO::stdout(), d); }

} // namespace qz::Folvane::Render::Terminal::Internal
