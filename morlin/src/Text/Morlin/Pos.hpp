#pragma once
// Source positions: a source name, a line and a column, both counted from 1. The name is shared
// between the positions of one run (a state update per token copies a handle, not the string);
// line and column are plain machine integers, and the arithmetic on them wraps on unsigned words
// instead of overflowing, so no input can make a position update undefined.
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <memory>
#include <string>

namespace qz::Text::Morlin::Pos {

using qz::Char;
using qz::String;

using SourceName = String;
using Line = Int;
using Column = Int;

class SourcePos {
public:
    // No name: a default position (every unknown error has one) allocates nothing.
    SourcePos() noexcept : line_(1), column_(1) {}
    SourcePos(SourceName name, Line line, Column column)
        : name_(name.empty() ? nullptr : std::make_shared<const String>(std::move(name))), line_(line), column_(column) {}

    const SourceName& name() const noexcept { return name_ ? *name_ : emptyName(); }
    Line line() const noexcept { return line_; }
    Column column() const noexcept { return column_; }

    SourcePos withName(SourceName n) const { return SourcePos(std::move(n), line_, column_); }
    SourcePos withLine(Line l) const noexcept { return SourcePos(name_, l, column_); }
    SourcePos withColumn(Column c) const noexcept { return SourcePos(name_, line_, c); }

    friend bool operator==(const SourcePos& a, const SourcePos& b) noexcept {
        return a.line_ == b.line_ && a.column_ == b.column_ && (a.name_ == b.name_ || a.name() == b.name());
    }
    // By name (code point by code point, a prefix first), then line, then column.
    friend std::strong_ordering operator<=>(const SourcePos& a, const SourcePos& b) noexcept {
        if (a.name_ != b.name_) {
            if (auto c = a.name().compare(b.name()); c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
        }
        if (auto c = a.line_ <=> b.line_; c != 0) return c;
        return a.column_ <=> b.column_;
    }

private:
    static const String& emptyName() noexcept;
    SourcePos(std::shared_ptr<const String> n, Line l, Column c) noexcept : name_(std::move(n)), line_(l), column_(c) {}
    std::shared_ptr<const String> name_;
    Line line_;
    Column column_;
};

// Wrapping addition: the sum of two machine integers as two's-complement words.
constexpr Int wrapAdd(Int a, Int b) noexcept { return static_cast<Int>(static_cast<Word>(a) + static_cast<Word>(b)); }

inline SourcePos newPos(SourceName name, Line line, Column column) { return SourcePos(std::move(name), line, column); }
inline SourcePos initialPos(SourceName name) { return SourcePos(std::move(name), 1, 1); }
inline const SourceName& sourceName(const SourcePos& p) noexcept { return p.name(); }
inline Line sourceLine(const SourcePos& p) noexcept { return p.line(); }
inline Column sourceColumn(const SourcePos& p) noexcept { return p.column(); }
inline SourcePos setSourceName(const SourcePos& p, SourceName n) { return p.withName(std::move(n)); }
inline SourcePos setSourceLine(const SourcePos& p, Line l) noexcept { return p.withLine(l); }
inline SourcePos setSourceColumn(const SourcePos& p, Column c) noexcept { return p.withColumn(c); }
inline SourcePos incSourceLine(const SourcePos& p, Line n) noexcept { return p.withLine(wrapAdd(p.line(), n)); }
inline SourcePos incSourceColumn(const SourcePos& p, Column n) noexcept { return p.withColumn(wrapAdd(p.column(), n)); }

// Line and column after one character: a newline starts the next line, a tab moves to the next
// column of the form 8k + 1, anything else moves one column on.
struct LineColumn {
    Line line;
    Column column;
};
constexpr LineColumn advanceChar(LineColumn lc, Char c) noexcept {
    if (c == U'\n') return {wrapAdd(lc.line, 1), 1};
    if (c == U'\t') return {lc.line, wrapAdd(lc.column, 8 - static_cast<Int>((static_cast<Word>(lc.column) - 1) & 7))};
    return {lc.line, wrapAdd(lc.column, 1)};
}
inline SourcePos updatePosChar(const SourcePos& p, Char c) noexcept {
    LineColumn lc = advanceChar({p.line(), p.column()}, c);
    return p.withLine(lc.line).withColumn(lc.column);
}
SourcePos updatePosString(const SourcePos& p, std::u32string_view s) noexcept;

// "(line L, column C)", behind the quoted name when the name is not empty.
void showSourcePos(const SourcePos& p, String& out);
String showSourcePos(const SourcePos& p);

} // namespace qz::Text::Morlin::Pos

template <>
struct qz::ShowInstance<qz::Text::Morlin::Pos::SourcePos> {
    static void showsPrec(Int, const qz::Text::Morlin::Pos::SourcePos& p, String& out) { qz::Text::Morlin::Pos::showSourcePos(p, out); }
};

// The generic data description of positions: wherever a position can be named, so can its table.
#include "Text/Morlin/Pos/Data.hpp"
