/*
 * Turns requests to the compiler into deferred Q actions and gives the environment they run
 * against its default behaviour. Request functions such as reify capture their argument by value
 * and do nothing until runQ passes a Quasi to the closure, whose virtual method then answers.
 * Failures raised here are QuoteFailure, the type that qRecover catches.
 */
#include "Language/Lomen/Zyntax/Quasi.hpp"

#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "qz/Utf8.hpp"

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

namespace qz::Language::Lomen::Zyntax::Syntax {

QuoteFailure::QuoteFailure(std::string message) : IOException(userError(std::move(message))) {}
void throwQuoteFailure(const std::string& message) { throw QuoteFailure(message); }

std::shared_ptr<Quasi> emptyQuasiEnv() { return std::make_shared<QuasiEnv>(); }

Quasi::~Quasi() = default;

Info Quasi::qReify(const Name& n) {
    std::optional<Info> i = qLookupInfo(n);
    // The failure is a QuoteFailure, so recover can handle it; reifyMaybe calls qLookupInfo
    // directly and does not come through here.
    if (!i) throwQuoteFailure(toUtf8(showName(n)) + " is not in scope at a reify");
    return std::move(*i);
}
void Quasi::qRecover(const std::function<void()>& handler, const std::function<void()>& action) {
    try {
        action();
        return;
    } catch (const QuoteFailure&) {
    }
    // The handler runs outside the try, so a QuoteFailure of its own goes on to the next enclosing
    // qRecover. Nothing here undoes what the action recorded before it failed.
    handler();
}
// Exceptions from io pass through unchanged. runIO dereferences the result that io fills in, so an
// override has to run io before it returns.
void Quasi::qRunIO(const std::function<void()>& io) { io(); }

namespace {
// The three POSIX path rules the project-relative path needs (pathwen links zyntax, so
// zyntax keeps its own).
namespace Posix {
bool isPathSeparator(char c) { return c == '/'; }
bool isRelativeDrive(std::string_view drive) { return drive.size() >= 2 && drive[1] == ':'; }
std::string combine(const std::string& a, const std::string& b) {
    if (!b.empty() && isPathSeparator(b.front())) return b;
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (isPathSeparator(a.back())) return a + b;
    return a + "/" + b;
}
} // namespace Posix
} // namespace

Q<std::string> makeRelativeToProject(std::string path) {
    std::size_t driveLength = 0;
    while (driveLength < path.size() && Posix::isPathSeparator(path[driveLength])) ++driveLength;
    // A path with leading separators comes back as a pure value, so "/etc/x" works even where no
    // package root is set. "src/x" has none and, with the root "/p", becomes "/p/src/x".
    if (driveLength != 0 && !Posix::isRelativeDrive(std::string_view(path).substr(0, driveLength))) return {std::move(path)};
    return QM::fmap([path = std::move(path)](const std::string& root) { return Posix::combine(root, path); }, getPackageRoot());
}

Q<String> makeRelativeToProject(String path) {
    return QM::fmap([](const std::string& p) { return fromUtf8(p); }, makeRelativeToProject(toUtf8(path)));
}

Q<Info> reify(Name n) {
    return Q<Info>::action([n = std::move(n)](Quasi& env) { return env.qReify(n); });
}
Q<std::optional<Info>> reifyMaybe(Name n) {
    return Q<std::optional<Info>>::action([n = std::move(n)](Quasi& env) { return env.qLookupInfo(n); });
}
Q<Type> reifyType(Name n) {
    return Q<Type>::action([n = std::move(n)](Quasi& env) { return env.qReifyType(n); });
}
Q<std::optional<Fixity>> reifyFixity(Name n) {
    return Q<std::optional<Fixity>>::action([n = std::move(n)](Quasi& env) { return env.qReifyFixity(n); });
}
Q<std::vector<Role>> reifyRoles(Name n) {
    return Q<std::vector<Role>>::action([n = std::move(n)](Quasi& env) { return env.qReifyRoles(n); });
}
Q<Name> newName(String base) {
    return Q<Name>::action([base = std::move(base)](Quasi& env) { return env.qNewName(base); });
}
Q<Unit> addDependentFile(std::string path) {
    return Q<Unit>::action([path = std::move(path)](Quasi& env) {
        env.qAddDependentFile(path);
        return Unit{};
    });
}
Q<std::string> getPackageRoot() {
    return Q<std::string>::action([](Quasi& env) { return env.qGetPackageRoot(); });
}

} // namespace qz::Language::Lomen::Zyntax::Syntax
