/*
 * Appends an exit code to out as constructor text, parenthesising the whole by precedence and the
 * number by its sign.
 */
#include "System/Exit.hpp"

#include <string>

namespace qz {
void ShowInstance<System::Exit::ExitCode>::showsPrec(Int d, const System::Exit::ExitCode& e, String& out) {
    const auto* f = std::get_if<System::Exit::ExitFailure>(&e);
    if (!f) {
        out.append(U"ExitSuccess");
        return;
    }
    if (d > 10) out.push_back(U'(');
    out.append(U"ExitFailure ");
    const std::string digits = std::to_string(f->code);
    // The two pairs are independent: code -9 at d = 11 gives (ExitFailure (-9)).
    if (f->code < 0) out.push_back(U'(');
    for (char c : digits) out.push_back(static_cast<Char>(c));
    if (f->code < 0) out.push_back(U')');
    if (d > 10) out.push_back(U')');
}
} // namespace qz
