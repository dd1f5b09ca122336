#pragma once
// Parse errors: a position and a list of messages of four kinds.
//
// A ParseError is built for every failed alternative of a parse, and nearly all of them are
// thrown away unread, so it holds its messages deferred: the position and whether there are any
// messages are known at once (choice, bind and merging need only those), while the message list
// is a shared tree of pending parts (a message whose text is rendered on demand, a concatenation
// of two errors' lists, a list with one kind filtered out) flattened only when someone reads
// it. A pending text holds the token it names, never the input. The tree is walked and freed
// with explicit stacks, so a chain of a million merges neither recurses when read nor when
// dropped. An error with no messages is an unknown error and allocates nothing.
#include "Text/Morlin/Pos.hpp"
#include "qz/Closure.hpp"
#include "qz/Exception.hpp"
#include "qz/Rc.hpp"
#include "qz/Show.hpp"
#include "qz/SomeExceptionValue.hpp"

#include <compare>
#include <string>
#include <vector>

namespace qz::Text::Morlin::Error {

using qz::Char;
using qz::String;

using Pos::SourcePos;

enum class MessageKind : unsigned char { SysUnExpect = 0, UnExpect = 1, Expect = 2, Message = 3 };

// One message. Equality and ordering look at the kind only.
class Message {
public:
    Message(MessageKind k, String s) : kind_(k), text_(std::move(s)) {}
    MessageKind kind() const noexcept { return kind_; }
    const String& string() const noexcept { return text_; }
    friend bool operator==(const Message& a, const Message& b) noexcept { return a.kind_ == b.kind_; }
    friend std::strong_ordering operator<=>(const Message& a, const Message& b) noexcept { return a.kind_ <=> b.kind_; }

private:
    MessageKind kind_;
    String text_;
};

inline Message SysUnExpect(String s) { return {MessageKind::SysUnExpect, std::move(s)}; }
inline Message UnExpect(String s) { return {MessageKind::UnExpect, std::move(s)}; }
inline Message Expect(String s) { return {MessageKind::Expect, std::move(s)}; }
inline Message Message_(String s) { return {MessageKind::Message, std::move(s)}; }

inline const String& messageString(const Message& m) noexcept { return m.string(); }
// Enumeration: the kind number; the way back is undefined ("toEnum is undefined for Message").
inline Int fromEnum(const Message& m) noexcept { return static_cast<Int>(m.kind()); }
[[noreturn]] void toEnumMessage(Int n, CallStack cs = CallStack::at("toEnum"));
[[noreturn]] void succMessage(const Message& m, CallStack cs = CallStack::at("toEnum"));
[[noreturn]] void predMessage(const Message& m, CallStack cs = CallStack::at("toEnum"));
// max of equal kinds is the second argument, min the first.
inline const Message& max(const Message& a, const Message& b) noexcept { return a <= b ? b : a; }
inline const Message& min(const Message& a, const Message& b) noexcept { return a <= b ? a : b; }

// A message text that is either known or rendered when first read (the closure holds a token,
// or a label shared by every failure that reports it). An empty closure is the empty string.
using PendingText = Closure<String()>;

namespace detail {
struct Node;
void releaseNode(Node* n) noexcept;
void retainNode(Node* n) noexcept;
// The body of every error made while only shapes are kept: shared, never counted or freed,
// and it holds no messages.
extern Node shapeNode;
struct NodeRef {
    Node* p = nullptr;
    NodeRef() noexcept = default;
    explicit NodeRef(Node* n) noexcept : p(n) {}
    NodeRef(const NodeRef& o) noexcept : p(o.p) {
        if (p && p != &shapeNode) retainNode(p);
    }
    NodeRef(NodeRef&& o) noexcept : p(std::exchange(o.p, nullptr)) {}
    NodeRef& operator=(NodeRef&& o) noexcept {
        Node* old = std::exchange(p, std::exchange(o.p, nullptr));
        if (old && old != &shapeNode) releaseNode(old);
        return *this;
    }
    NodeRef& operator=(const NodeRef& o) noexcept {
        if (o.p && o.p != &shapeNode) retainNode(o.p);
        Node* old = std::exchange(p, o.p);
        if (old && old != &shapeNode) releaseNode(old);
        return *this;
    }
    ~NodeRef() {
        if (p && p != &shapeNode) releaseNode(p);
    }
    explicit operator bool() const noexcept { return p != nullptr; }
};
} // namespace detail

// While on (on this thread), no error is read: errors keep at most their shape (the position
// and whether they hold any message), their messages are neither made nor kept, and the hot
// parts skip making and merging them at all (no outcome ever depends on an error). A run to a
// value uses it, and runs again with messages if it fails. Returns the setting before.
bool keepErrorShapesOnly(bool on) noexcept;
namespace detail {
inline thread_local bool shapesOnly __attribute__((tls_model("initial-exec"))) = false;
}
// Whether only shapes are kept now: a part whose only effect is an error may then be skipped.
inline bool errorShapesOnly() noexcept { return detail::shapesOnly; }
class ErrorShapesOnly {
public:
    explicit ErrorShapesOnly(bool on) noexcept : before_(keepErrorShapesOnly(on)) {}
    ErrorShapesOnly(const ErrorShapesOnly&) = delete;
    ~ErrorShapesOnly() { keepErrorShapesOnly(before_); }

private:
    bool before_;
};

class ParseError {
public:
    // An unknown error at the start of an unnamed source.
    ParseError() = default;
    explicit ParseError(SourcePos pos) noexcept : pos_(std::move(pos)) {}

    const SourcePos& pos() const noexcept { return pos_; }
    bool isUnknown() const noexcept { return !body_; }
    // The messages in stored order (not sorted), flattened now.
    std::vector<Message> storedMessages() const;

    // One pending message; `text` is rendered when the messages are read.
    static ParseError pending(SourcePos pos, MessageKind k, PendingText text);
    // The same position, m in front of the stored messages.
    ParseError cons(MessageKind k, PendingText text) const;
    // The stored messages without those of kind k (a pending part; may leave none).
    ParseError without(MessageKind k) const;
    ParseError at(SourcePos p) const {
        ParseError e(std::move(p));
        e.body_ = body_;
        return e;
    }
    // Both lists, this one's first, at this position; neither may be unknown.
    ParseError concat(const ParseError& second) const;

private:
    SourcePos pos_;
    detail::NodeRef body_;
};

inline const SourcePos& errorPos(const ParseError& e) noexcept { return e.pos(); }
inline bool errorIsUnknown(const ParseError& e) noexcept { return e.isUnknown(); }
// Sorted by kind, stably.
std::vector<Message> errorMessages(const ParseError& e);
inline ParseError newErrorUnknown(SourcePos pos) noexcept { return ParseError(std::move(pos)); }
ParseError newErrorMessage(Message m, SourcePos pos);
ParseError addErrorMessage(Message m, const ParseError& e);
inline ParseError setErrorPos(SourcePos pos, const ParseError& e) { return e.at(std::move(pos)); }
ParseError setErrorMessage(Message m, const ParseError& e);
ParseError mergeError(const ParseError& first, const ParseError& second);
// The labels' expectations in place of every Expect message of e (for `labels`).
ParseError setExpectErrors(const ParseError& e, const std::vector<String>& labels);
// The same, with label texts shared by every failure of one labelled parser.
ParseError setExpectErrors(const ParseError& e, const std::vector<PendingText>& labels);

String showErrorMessages(const String& msgOr, const String& msgUnknown, const String& msgExpecting,
                         const String& msgUnExpected, const String& msgEndOfInput, const std::vector<Message>& msgs);

// The position, ":" and the message lines.
String showParseError(const ParseError& e);
// Equal positions and equal message strings in sorted order.
bool operator==(const ParseError& a, const ParseError& b);

// A ParseError raised as an exception of the runtime; what() is its rendering. It is the error
// itself too, so a handler at ParseError, and fromException at ParseError, find it.
class ParseErrorException : public SomeException, public ParseError {
public:
    explicit ParseErrorException(ParseError e);
    const ParseError& error() const noexcept { return *this; }
};

} // namespace qz::Text::Morlin::Error

namespace qz {
// toException and throwIO of a ParseError put it in the runtime's envelope.
inline SomeExceptionValue toException(Text::Morlin::Error::ParseError e) {
    return SomeExceptionValue::of(Text::Morlin::Error::ParseErrorException(std::move(e)));
}
[[noreturn]] inline void throwIO(Text::Morlin::Error::ParseError e, CallStack stack = {}) {
    qz::throwIO(Text::Morlin::Error::ParseErrorException(std::move(e)), std::move(stack));
}
} // namespace qz

template <>
struct qz::ShowInstance<qz::Text::Morlin::Error::ParseError> {
    static void showsPrec(Int, const qz::Text::Morlin::Error::ParseError& e, String& out) {
        out.append(qz::Text::Morlin::Error::showParseError(e));
    }
};

// The enumeration table of Message, with the type.
#include "Text/Morlin/Error/Enum.hpp"
