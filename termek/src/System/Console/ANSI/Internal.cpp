/*
 * Decides from the handle and the environment whether escape codes make sense, and collects a
 * terminal's answers from standard input. The two public report readers supply the start and end
 * marks, getReport does the matching, and readCharWithin does each timed read. The request must
 * have been written and flushed before a reader is called, because the half second starts at the
 * call.
 */
#include "System/Console/ANSI/Internal.hpp"

#include "qz/Exception.hpp"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace qz::System::Console::ANSI::Internal {

bool isNotDumb() {
    static const bool v = [] {
        const char* t = std::getenv("TERM");
        return t == nullptr || std::strcmp(t, "dumb") != 0;
    }();
    return v;
}
// Only the presence of the variable is tested, so an empty value counts as set.
bool insideEmacs() {
    static const bool v = std::getenv("INSIDE_EMACS") != nullptr;
    return v;
}

bool hSupportsANSI(const IO::Handle& h) {
    const bool writable = IO::hIsWritable(h);
    const bool terminal = IO::hIsTerminalDevice(h);
    return writable && terminal && isNotDumb();
}
bool hNowSupportsANSI(const IO::Handle& h) { return hSupportsANSI(h); }
bool hSupportsANSIColor(const IO::Handle& h) {
    const bool writable = IO::hIsWritable(h);
    const bool terminal = IO::hIsTerminalDevice(h);
    if (writable && terminal) return isNotDumb() || insideEmacs();
    // Reached when the handle is not a writable terminal: with INSIDE_EMACS set and TERM "dumb"
    // even a plain file gives true, with any other TERM it gives false.
    return insideEmacs() && !isNotDumb();
}

namespace detail {

std::optional<Char> readCharWithin(Int ms) {
    try {
        if (!IO::hWaitForInput(IO::stdin(), ms < 0 ? 0 : ms)) return std::nullopt;
        return IO::hGetChar(IO::stdin());
    } catch (const IOException& e) {
        // A terminal that cannot answer any more (input at its end) is one that does not answer.
        if (e.type() == IOErrorType::EOF_) return std::nullopt;
        throw;
    }
}

String getReport(std::u32string_view start, const std::vector<String>& terminators) {
    if (terminators.empty()) error("getReport requires a list of terminating sequences.", CallStack::at("error"));
    std::vector<std::u32string_view> ends;
    // Empty terminators are dropped because front() below needs at least one character. The views
    // point into the caller's list, which outlives them.
    for (const String& t : terminators)
        if (!t.empty()) ends.push_back(t);
    using Clock = std::chrono::steady_clock;
    // Set once for the whole report, so slow characters do not extend it: one that comes after 200
    // ms leaves 300 ms for the rest.
    const Clock::time_point deadline = Clock::now() + std::chrono::microseconds(500000);
    String report;
    auto next = [&]() -> std::optional<Char> {
        // Rounded up, so that a remaining 0.4 ms is a wait of 1 ms and not an early end.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        return readCharWithin(static_cast<Int>(left));
    };
    for (Char want : start) {
        const auto c = next();
        if (!c) return {};
        report.push_back(*c);
        // The differing character is already consumed and is returned with the rest, so a result
        // that is not empty may still be no valid report.
        if (*c != want) return report;
    }
    for (;;) {
        auto c = next();
        if (!c) return {};
        report.push_back(*c);
        const std::u32string_view* end = nullptr;
        for (const auto& e : ends)
            if (e.front() == *c) {
                end = &e;
                break;
            }
        if (!end) continue;
        bool complete = true;
        for (std::size_t i = 1; i < end->size(); ++i) {
            c = next();
            if (!c) return {};
            report.push_back(*c);
            if (*c != (*end)[i]) {
                complete = false;
                break;
            }
        }
        if (complete) return report;
    }
}

} // namespace detail

String getReportedCursorPosition() { return detail::getReport(U"\x1b[", {U"R"}); }

String getReportedLayerColor(Types::TerminalLayer layer) {
    switch (layer) {
    case Types::TerminalLayer::Foreground: return detail::getReport(U"\x1b]10;rgb:", {U"\x07", U"\x1b\\"});
    case Types::TerminalLayer::Background: return detail::getReport(U"\x1b]11;rgb:", {U"\x07", U"\x1b\\"});
    case Types::TerminalLayer::Underlining: break;
    }
    // Underlining leaves the switch and raises before any input is read.
    error("getReportedLayerColor does not support underlining.", CallStack::at("error"));
}

} // namespace qz::System::Console::ANSI::Internal
