/*
 * Keeps a parse error as a position plus an immutable, reference-counted graph of pending
 * messages, whose texts are rendered only when the messages are read. Adding, leaving out and
 * joining put one node over existing lists, which stay shared. storedMessages flattens that graph,
 * errorMessages sorts the result, and showErrorMessages depends on the sorted order to cut it into
 * runs of one kind. While shapesOnly is set, new nodes give way to one static node, so texts and
 * structure are not kept.
 */
#include "Text/Morlin/Error.hpp"

#include "qz/Utf8.hpp"

#include <algorithm>
#include <atomic>

namespace qz::Text::Morlin::Error {

namespace detail {

// A cons cell of one pending message, the concatenation of two lists, or a list with some
// kinds left out.
struct Node {
    enum Shape : unsigned char { Cons, Cat, Without };
    std::atomic<std::uint32_t> count{1};
    Shape shape;
    MessageKind kind; // Cons: the message's kind; Without: the kind left out
    PendingText text;
    NodeRef a, b; // Cons: tail in a; Cat: both; Without: the list in a
};

// Relaxed is enough: the caller already holds a reference, so the count cannot reach zero
// meanwhile.
void retainNode(Node* n) noexcept { n->count.fetch_add(1, std::memory_order_relaxed); }

// Without, and no list below it: flattening this node yields no messages.
Node shapeNode{{1}, Node::Without, MessageKind::Message, {}, {}, {}};

namespace {
// True when the caller held the last reference and must free the node. A count of one means nobody
// else can touch it, so the atomic decrement is skipped; otherwise acq_rel makes other owners'
// earlier use visible before the delete.
bool dropRef(Node* n) noexcept {
    return n->count.load(std::memory_order_acquire) == 1 || n->count.fetch_sub(1, std::memory_order_acq_rel) == 1;
}
} // namespace

void releaseNode(Node* n) noexcept {
    if (!dropRef(n)) return;
    // Children of a freed node are released here, not by its destructor, so a long chain is
    // freed in a loop.
    std::vector<Node*> todo{n};
    while (!todo.empty()) {
        Node* x = todo.back();
        todo.pop_back();
        // Each child pointer is taken out of its cell before the delete, and a child that is still
        // shared only loses one count.
        for (NodeRef* c : {&x->a, &x->b})
            if (Node* k = std::exchange(c->p, nullptr); k && dropRef(k)) todo.push_back(k);
        delete x;
    }
}

} // namespace detail

using detail::Node;
using detail::NodeRef;

namespace {
NodeRef makeNode(Node::Shape s, MessageKind k, PendingText t, NodeRef a, NodeRef b) {
    if (detail::shapesOnly) return NodeRef(&detail::shapeNode);
    Node* n = new Node;
    n->shape = s;
    n->kind = k;
    n->text = std::move(t);
    n->a = std::move(a);
    n->b = std::move(b);
    return NodeRef(n);
}
String render(const PendingText& t) { return t ? t() : String(); }
// An empty string becomes an empty PendingText, which render turns back into an empty string.
PendingText known(String s) {
    if (s.empty()) return {};
    return PendingText([s = std::move(s)] { return s; });
}
} // namespace

// Returns the previous setting, so that a caller can put it back.
bool keepErrorShapesOnly(bool on) noexcept { return std::exchange(detail::shapesOnly, on); }

ParseError ParseError::pending(SourcePos pos, MessageKind k, PendingText text) {
    ParseError e(std::move(pos));
    e.body_ = makeNode(Node::Cons, k, std::move(text), {}, {});
    return e;
}

ParseError ParseError::cons(MessageKind k, PendingText text) const {
    ParseError e(pos_);
    e.body_ = makeNode(Node::Cons, k, std::move(text), body_, {});
    return e;
}

// Nothing is removed here: the kind is masked when the list is flattened. An empty list stays
// empty.
ParseError ParseError::without(MessageKind k) const {
    ParseError e(pos_);
    if (body_) e.body_ = makeNode(Node::Without, k, {}, body_, {});
    return e;
}

// Keeps this error's position and drops the second's, so it suits errors at equal positions, as
// mergeError ensures.
ParseError ParseError::concat(const ParseError& second) const {
    ParseError e(pos_);
    e.body_ = makeNode(Node::Cat, MessageKind::Message, {}, body_, second.body_);
    return e;
}

// Walks the graph with an explicit stack, so long chains of merged errors do not deepen the call
// stack.
std::vector<Message> ParseError::storedMessages() const {
    std::vector<Message> out;
    struct Frame {
        const Node* n;
        // One bit per kind left out by the Without nodes above; it affects only what lies below
        // them.
        unsigned mask;
    };
    std::vector<Frame> stack;
    if (body_) stack.push_back({body_.p, 0});
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        switch (f.n->shape) {
        case Node::Cons:
            if (f.n->a) stack.push_back({f.n->a.p, f.mask});
            if (!(f.mask & (1u << static_cast<unsigned>(f.n->kind)))) out.emplace_back(f.n->kind, render(f.n->text));
            break;
        case Node::Cat:
            // The second list is pushed first, so that the first is popped, and its messages
            // written, before it.
            if (f.n->b) stack.push_back({f.n->b.p, f.mask});
            if (f.n->a) stack.push_back({f.n->a.p, f.mask});
            break;
        case Node::Without:
            if (f.n->a) stack.push_back({f.n->a.p, f.mask | (1u << static_cast<unsigned>(f.n->kind))});
            break;
        }
    }
    return out;
}

// The stable sort keeps stored order among messages that compare equal.
std::vector<Message> errorMessages(const ParseError& e) {
    std::vector<Message> ms = e.storedMessages();
    std::stable_sort(ms.begin(), ms.end());
    return ms;
}

ParseError newErrorMessage(Message m, SourcePos pos) {
    return ParseError::pending(std::move(pos), m.kind(), known(m.string()));
}

ParseError addErrorMessage(Message m, const ParseError& e) { return e.cons(m.kind(), known(m.string())); }

ParseError setErrorMessage(Message m, const ParseError& e) {
    // The old messages are masked before the new one is added; the other way round the new one
    // would vanish too.
    return e.without(m.kind()).cons(m.kind(), known(m.string()));
}

// A known error beats an unknown one wherever they stand; otherwise the later position wins, so
// 3:7 beats 3:4. Only line and column are compared, not the source name.
ParseError mergeError(const ParseError& first, const ParseError& second) {
    if (second.isUnknown() && !first.isUnknown()) return first;
    if (first.isUnknown() && !second.isUnknown()) return second;
    const SourcePos& p1 = first.pos();
    const SourcePos& p2 = second.pos();
    if (p1.line() != p2.line()) return p1.line() > p2.line() ? first : second;
    if (p1.column() != p2.column()) return p1.column() > p2.column() ? first : second;
    // Both are unknown here, and joining them would put a node over two lists without messages.
    if (first.isUnknown()) return first;
    return first.concat(second);
}

ParseError setExpectErrors(const ParseError& e, const std::vector<PendingText>& labels) {
    if (detail::shapesOnly) return e.cons(MessageKind::Expect, {});
    ParseError r = e.without(MessageKind::Expect);
    // The empty Expect text still makes the error a known one, but clean drops it from the shown
    // text.
    if (labels.empty()) return r.cons(MessageKind::Expect, {});
    r = r.cons(MessageKind::Expect, labels.front());
    // Cells are added at the front, so labels a, b, c are stored as b, c, a and the first label
    // comes last.
    for (std::size_t i = labels.size(); i-- > 1;) r = r.cons(MessageKind::Expect, labels[i]);
    return r;
}

ParseError setExpectErrors(const ParseError& e, const std::vector<String>& labels) {
    std::vector<PendingText> ts;
    ts.reserve(labels.size());
    for (const String& l : labels) ts.push_back(known(l));
    return setExpectErrors(e, ts);
}

namespace {
// Empty strings dropped, then every string equal to an earlier one.
std::vector<String> clean(std::vector<String> xs) {
    std::vector<String> out;
    for (String& x : xs)
        if (!x.empty() && std::find(out.begin(), out.end(), x) == out.end()) out.push_back(std::move(x));
    return out;
}
// With "or", the strings a, b, c give "a, b or c".
String commasOr(const String& msgOr, const std::vector<String>& ms) {
    if (ms.empty()) return {};
    if (ms.size() == 1) return ms[0];
    String s;
    for (std::size_t i = 0; i + 1 < ms.size(); ++i) {
        if (i) s.append(U", ");
        s.append(ms[i]);
    }
    s.push_back(U' ');
    s.append(msgOr);
    s.push_back(U' ');
    s.append(ms.back());
    return s;
}
String section(const String& msgOr, const String& prefix, std::vector<Message>::const_iterator b,
               std::vector<Message>::const_iterator e) {
    std::vector<String> strs;
    for (auto i = b; i != e; ++i) strs.push_back(i->string());
    std::vector<String> ms = clean(std::move(strs));
    if (ms.empty()) return {};
    if (prefix.empty()) return commasOr(msgOr, ms);
    return prefix + U" " + commasOr(msgOr, ms);
}
} // namespace

// Needs msgs sorted by kind: SysUnExpect, UnExpect, Expect, then the rest.
String showErrorMessages(const String& msgOr, const String& msgUnknown, const String& msgExpecting,
                         const String& msgUnExpected, const String& msgEndOfInput, const std::vector<Message>& msgs) {
    if (msgs.empty()) return msgUnknown;
    auto runOf = [&](std::vector<Message>::const_iterator from, MessageKind k) {
        return std::find_if(from, msgs.end(), [k](const Message& m) { return m.kind() != k; });
    };
    auto sysEnd = runOf(msgs.begin(), MessageKind::SysUnExpect);
    auto unEnd = runOf(sysEnd, MessageKind::UnExpect);
    auto expEnd = runOf(unEnd, MessageKind::Expect);
    String sysLine;
    // The system's message shows only when no UnExpect message exists, and only the first one
    // counts; its empty string means the end of input.
    if (unEnd == sysEnd && sysEnd != msgs.begin()) {
        const String& first = msgs.begin()->string();
        sysLine = msgUnExpected + U" " + (first.empty() ? msgEndOfInput : first);
    }
    std::vector<String> lines = clean({std::move(sysLine), section(msgOr, msgUnExpected, sysEnd, unEnd),
                                       section(msgOr, msgExpecting, unEnd, expEnd), section(msgOr, String(), expEnd, msgs.end())});
    String out;
    for (const String& l : lines) {
        out.push_back(U'\n');
        out.append(l);
    }
    return out;
}

String showParseError(const ParseError& e) {
    String s = Pos::showSourcePos(e.pos());
    s.push_back(U':');
    s.append(showErrorMessages(U"or", U"unknown parse error", U"expecting", U"unexpected", U"end of input", errorMessages(e)));
    return s;
}

// Kinds are not compared, only positions and the sorted texts. Positions go first, since comparing
// messages renders them all.
bool operator==(const ParseError& a, const ParseError& b) {
    if (!(a.pos() == b.pos())) return false;
    std::vector<Message> ma = errorMessages(a), mb = errorMessages(b);
    return std::equal(ma.begin(), ma.end(), mb.begin(), mb.end(),
                      [](const Message& x, const Message& y) { return x.string() == y.string(); });
}

// The text must be made before e is moved from, which relies on SomeException preceding ParseError
// in the base list.
ParseErrorException::ParseErrorException(ParseError e) : SomeException(toUtf8(showParseError(e))), ParseError(std::move(e)) {}

void toEnumMessage(Int, CallStack cs) { error("toEnum is undefined for Message", std::move(cs)); }
void succMessage(const Message&, CallStack cs) { error("toEnum is undefined for Message", std::move(cs)); }
void predMessage(const Message&, CallStack cs) { error("toEnum is undefined for Message", std::move(cs)); }

} // namespace qz::Text::Morlin::Error
