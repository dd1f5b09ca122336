/*
 * Renders a stream to HTML by keeping the open styles on a stack. render runs the single step from
 * renderStackMachine with an empty stack, and gets back the finished builder and whatever styles
 * are left. Because a pop in the stream carries no style, the closing tag depends wholly on the
 * stack's front.
 */
#include "Folvane/Render/Tutorials/StackMachineTutorial.hpp"

#include "qz/Exception.hpp"

#include <string>
#include <vector>

namespace qz::Folvane::Render::Tutorials::StackMachineTutorial {

namespace B = Data::Text::Internal::Builder;
namespace SM = Util::StackMachine;

std::pair<Builder, Builder> htmlTag(const SimpleHtml& h) {
    return {detail::openTag(h), detail::closeTag(h)};
}

// The walk is one step that loops over the stream (the same result as one step per element
// chained with >>, in constant stack), writing into one builder from the left.
SM::StackMachine<Builder, SimpleHtml, Unit> renderStackMachine(Stream s0) {
    // The step owns the stream and walks it by pointer, so the elements stay alive until the step
    // itself is destroyed. Nothing is returned before SEmpty is reached.
    return {[s0 = std::move(s0)](SM::Styles<SimpleHtml> styles) {
        using C = Stream::Con;
        Builder out;
        for (const Stream* s = &s0;; s = &s->rest()) {
            switch (s->con()) {
            case C::SFail: Util::Panic::panicUncaughtFail();
            case C::SEmpty:
                return std::make_tuple(Unit{}, std::move(out), std::move(styles));
            case C::SChar: out = B::append(std::move(out), B::singleton((*s)->ch)); break;
            case C::SText: out = B::append(std::move(out), B::fromText((*s)->text)); break;
            case C::SLine:
                out = B::append(std::move(out), B::singleton(U'\n'));
                out = B::append(std::move(out), B::fromText(Internal::indentSpaces((*s)->n)));
                break;
            case C::SAnnPush:
                // The style goes on the stack before its tag is written, so the matching SAnnPop
                // finds it at the front, inside any regions still open.
                styles.push_front(*(*s)->ann);
                out = B::append(std::move(out), htmlTag(styles.front()).first);
                break;
            case C::SAnnPop: {
                // This test must precede takeFront: a pop with no open region ends in the panic
                // instead of taking from an empty stack.
                if (styles.empty()) Util::Panic::panicPoppedEmpty();
                const SimpleHtml h = styles.takeFront();
                out = B::append(std::move(out), htmlTag(h).second);
                break;
            }
            }
        }
    }};
}

LazyText render(Stream s) {
    auto [out, styles] = SM::execStackMachine(SM::Styles<SimpleHtml>{}, renderStackMachine(std::move(s)));
    // A push of Bold, a push of Italics and one pop close Italics and leave Bold, so size is 1 and
    // the error is raised. The check stands before toLazyText, so no partial HTML reaches the
    // caller.
    if (!styles.empty()) {
        SrcLoc loc;
        loc.srcLocPackage = "folvane";
        loc.srcLocModule = "Folvane.Render.Tutorials.StackMachineTutorial";
        loc.srcLocFile = "src/Folvane/Render/Tutorials/StackMachineTutorial";
        error("There are " + std::to_string(styles.size()) + " unpaired styles! Please report this as a bug.",
              CallStack().push("error", std::move(loc)));
    }
    return B::toLazyText(std::move(out));
}

} // namespace qz::Folvane::Render::Tutorials::StackMachineTutorial
