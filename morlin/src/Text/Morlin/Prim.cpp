#include "Text/Morlin/Prim.hpp"

#include "System/IO.hpp"
#include "qz/Stack.hpp"

#include <cstdint>

namespace qz::Text::Morlin::Prim {

void manyErr() { error(manyErrMessage, CallStack::at("many")); }

namespace detail {
void accumTaken() { error("Text.Morlin.Prim: a repetition was resumed after its values were taken"); }
void ruleUndefined() { error("Text.Morlin.Prim.Rule: the rule is not defined, or no longer exists"); }

namespace {
// Kept free below the point where direct runs stop: room for the continuation form's calls
// between two returns to its driver, sanitizer builds included.
constexpr std::uintptr_t reserve = std::uintptr_t{256} << 10;

std::uintptr_t lowestDirect() noexcept {
    const qz::Stack::Extent e = qz::Stack::extent();
    if (e.size == 0) return ~std::uintptr_t{0};
    // A small stack leaves three quarters to the continuation form.
    return e.size <= 4 * reserve ? e.lowest + e.size / 4 * 3 : e.lowest + reserve;
}
} // namespace

constinit thread_local std::uintptr_t directLimit __attribute__((tls_model("initial-exec"))) = 0;

std::uintptr_t firstDirectLimit() noexcept { return directLimit = lowestDirect(); }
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

#define QZ_MORLIN_INSTANCE template
#include "Text/Morlin/Internal/PrimInstances.inc"
#undef QZ_MORLIN_INSTANCE

} // namespace qz::Text::Morlin::Prim
