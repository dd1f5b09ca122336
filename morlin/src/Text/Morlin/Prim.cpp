#include "Text/Morlin/Prim.hpp"

#include "System/IO.hpp"

namespace qz::Text::Morlin::Prim {

namespace detail {
void manyErr() { error(manyErrMessage, CallStack::at("many")); }
void accumTaken() { error("Text.Morlin.Prim: a repetition was resumed after its values were taken"); }
void ruleUndefined() { error("Text.Morlin.Prim.Rule: the rule is not defined, or no longer exists"); }
} // namespace detail

Labels makeLabels(const std::vector<String>& ls) {
    auto v = std::make_shared<std::vector<PendingText>>();
    v->reserve(ls.size());
    for (const String& l : ls) {
        if (l.empty()) v->emplace_back();
        else v->emplace_back([t = std::make_shared<const String>(l)] { return *t; });
    }
    return v;
}

void writeParseTestError(const ParseError& e) {
    const auto& out = System::IO::stdout();
    System::IO::Strings::hPutStr(out, U"parse error at ");
    System::IO::Strings::hPutStr(out, Error::showParseError(e) + U"\n");
}

void writeParseTestValue(const String& shown) { System::IO::Strings::hPutStr(System::IO::stdout(), shown + U"\n"); }

} // namespace qz::Text::Morlin::Prim
