/*
 * Asks the terminal for its cursor position, layer colours and size by writing a request to an
 * output handle and parsing the reply that arrives on standard input. The hGet functions go
 * through query, which switches input buffering and echo off, discards pending input, sends and
 * flushes the request, reads the report and puts both settings back. The parsers accept one exact
 * report format each, and a reply that does not parse gives an empty optional. The size is found
 * by moving the cursor to a far corner and asking where it stopped.
 */
#include "System/Console/ANSI.hpp"

#include "qz/Exception.hpp"
#include "qz/Thread.hpp"

namespace qz::System::Console::ANSI {

namespace R = Text::ParserCombinators::ReadP;

bool supportsANSI() { return hSupportsANSI(IO::stdout()); }
bool supportsANSIColor() { return hSupportsANSIColor(IO::stdout()); }
std::optional<bool> hSupportsANSIWithoutEmulation(const Handle& h) { return hSupportsANSI(h); }

namespace {

bool isDigit(Char c) { return c >= U'0' && c <= U'9'; }
// The -1 for any other character is what isHex tests for, so it must stay negative.
int hexValue(Char c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
    return -1;
}
bool isHex(Char c) { return hexValue(c) >= 0; }
// The sum is kept in the unsigned Word so that a very long number wraps instead of overflowing a
// signed type. The characters must be digits already; an empty string gives 0.
Int decimalWrapping(const String& digits) {
    Word v = 0;
    for (Char c : digits) v = v * 10 + static_cast<Word>(c - U'0');
    return static_cast<Int>(v);
}

// Runs body with f's setting changed for its length: get() noted, set(changed) before, set(noted)
// after, also when body raises (a failure to restore then gives way to body's exception).
template <class Get, class Set, class V, class Body>
auto withSetting(Get get, Set set, V changed, Body body) {
    const auto noted = get();
    set(changed);
    // The normal restore sits inside the try too: if it raises, the handler tries once more before
    // passing that exception on.
    try {
        auto r = body();
        set(noted);
        return r;
    } catch (...) {
        try {
            set(noted);
        } catch (...) {
        }
        throw;
    }
}

// The query protocol: request written to h and flushed, the report read from standard input
// with its buffering and echo switched off, the parser's only parse as the result.
template <class A, class Request, class Report>
std::optional<A> query(const Handle& h, Request request, Report report, const ReadP<A>& parser) {
    const Handle& in = IO::stdin();
    // Without buffering, a terminal hands over each character as it arrives: a report ends in
    // no line feed.
    const String answer = withSetting(
        [&] { return IO::hGetBuffering(in); }, [&](const IO::BufferMode& m) { IO::hSetBuffering(in, m); },
        IO::NoBuffering(),
        [&] {
            // Nested inside the buffering change, so echo is restored first and buffering last,
            // also on an exception.
            return withSetting([&] { return IO::hGetEcho(in); }, [&](bool on) { IO::hSetEcho(in, on); }, false, [&] {
                // Input typed earlier would otherwise be read as the start of the report and spoil
                // the parse.
                detail::clearStdin();
                request();
                // The request may still sit in h's buffer; unflushed, it would never be answered
                // and the read would wait.
                IO::hFlush(h);
                threadDelay(1);
                return report();
            });
        });
    auto parses = R::readP_to_S(parser, answer);
    if (parses.size() != 1) return std::nullopt;
    return std::move(parses[0].first);
}

} // namespace

namespace detail {
void clearStdin() {
    try {
        while (IO::hReady(IO::stdin())) (void)IO::hGetChar(IO::stdin());
    } catch (const IOException& e) {
        // End of input means there is nothing left to discard; other errors go to the caller.
        if (e.type() != IOErrorType::EOF_) throw;
    }
}
} // namespace detail

// Matches ESC [ row ; column R, so the reply "12;40" between bracket and R gives (12, 40), still
// counted from one as the terminal sends it.
ReadP<std::pair<Int, Int>> cursorPosition() {
    using namespace R;
    auto digits = munch1(isDigit);
    return then(char_(U'\x1b'), then(char_(U'['), bind(digits, [digits](const String& row) {
                    return then(char_(U';'), bind(digits, [row](const String& col) {
                                    return then(char_(U'R'), R::pure(std::pair(decimalWrapping(row), decimalWrapping(col))));
                                }));
                })));
}

ReadP<LayerColor> layerColor(Types::TerminalLayer layer) {
    using namespace R;
    const String number = layer == Types::TerminalLayer::Foreground   ? U"10"
                          : layer == Types::TerminalLayer::Background ? U"11"
                                                                      : U"";
    auto hex = munch1(isHex);
    // Terminals end this report with either BEL or ESC and a backslash, so both are accepted.
    auto end = altLeft(fmap([](Char) { return Unit{}; }, char_(U'\x07')), fmap([](const String&) { return Unit{}; }, string(U"\x1b\\")));
    auto channels = bind(hex, [hex, end](const String& r) {
        return then(char_(U'/'), bind(hex, [hex, end, r](const String& g) {
                        return then(char_(U'/'), bind(hex, [end, r, g](const String& b) {
                                        return then(end, R::pure(std::tuple(r, g, b)));
                                    }));
                    }));
    });
    auto body = then(char_(U'\x1b'), then(char_(U']'), then(string(number), then(string(U";rgb:"), channels))));
    return bind(body, [](const std::tuple<String, String, String>& t) -> ReadP<LayerColor> {
        const auto& [r, g, b] = t;
        const std::size_t n = r.size();
        // The three channels must have the same length, one to four hex digits, because one shift
        // is used for all of them.
        if (n < 1 || n > 4 || g.size() != n || b.size() != n) return pfail<LayerColor>();
        auto value = [n](const String& s) {
            unsigned v = 0;
            for (Char c : s) v = v * 16 + static_cast<unsigned>(hexValue(c));
            // Moves the digits to the top of 16 bits: with n = 2, "ff" is shifted by 8 to 0xff00,
            // and four digits stay as they are.
            return static_cast<Word16>(v << (4 * (4 - n)));
        };
        return R::pure(LayerColor{value(r), value(g), value(b)});
    });
}

std::optional<std::pair<Int, Int>> hGetCursorPosition(const Handle& h) {
    auto p = query(h, [&] { hReportCursorPosition(h); }, [] { return getReportedCursorPosition(); }, cursorPosition());
    if (!p) return std::nullopt;
    // Turns the terminal's count from one into a count from zero; going through Word makes the
    // subtraction wrap instead of overflowing.
    return std::pair(static_cast<Int>(static_cast<Word>(p->first) - 1), static_cast<Int>(static_cast<Word>(p->second) - 1));
}
std::optional<std::pair<Int, Int>> getCursorPosition() { return hGetCursorPosition(IO::stdout()); }

std::optional<LayerColor> hGetLayerColor(const Handle& h, Types::TerminalLayer layer) {
    return query(h, [&] { hReportLayerColor(h, layer); }, [layer] { return getReportedLayerColor(layer); }, layerColor(layer));
}
std::optional<LayerColor> getLayerColor(Types::TerminalLayer layer) { return hGetLayerColor(IO::stdout(), layer); }

std::optional<std::pair<Int, Int>> hGetTerminalSize(const Handle& h) {
    // Built once and reused. A terminal stops the cursor at its last row and column when told to
    // go beyond them, so the position reported next reveals the size.
    static const String farCorner = [] {
        const Int far[] = {10000, 10000};
        return Codes::renderCsi(Codes::decimal, far, Codes::setCursorPositionFinal);
    }();
    hSaveCursor(h);
    IO::Strings::hPutStr(h, farCorner);
    // A query that raises leaves the cursor at the far corner: the restore is not written.
    const std::optional<std::pair<Int, Int>> p = hGetCursorPosition(h);
    hRestoreCursor(h);
    IO::hFlush(h);
    if (!p) return std::nullopt;
    // Adds back the 1 that hGetCursorPosition took off: on 80 columns the report says 80, the
    // position is 79 and the width is 80 again.
    return std::pair(static_cast<Int>(static_cast<Word>(p->first) + 1), static_cast<Int>(static_cast<Word>(p->second) + 1));
}
std::optional<std::pair<Int, Int>> getTerminalSize() { return hGetTerminalSize(IO::stdout()); }

} // namespace qz::System::Console::ANSI
