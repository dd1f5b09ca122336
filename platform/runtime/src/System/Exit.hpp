#pragma once
// How a program ends: with success, or with a failure code (an exit status, or minus the
// number of the signal that killed a child process).
#include "qz/Types.hpp"

#include <string>
#include <variant>

namespace qz {
using String = std::u32string;
template <class T>
struct ShowInstance;
} // namespace qz

namespace qz::System::Exit {

struct ExitSuccess {
    friend bool operator==(const ExitSuccess&, const ExitSuccess&) = default;
};
struct ExitFailure {
    Int code;
    friend bool operator==(const ExitFailure&, const ExitFailure&) = default;
};
using ExitCode = std::variant<ExitSuccess, ExitFailure>;

// The code a launcher reports: 0 is success, anything else a failure with that code.
inline ExitCode exitCodeOf(Int code) {
    if (code == 0) return ExitSuccess{};
    return ExitFailure{code};
}

} // namespace qz::System::Exit

namespace qz {
// "ExitSuccess", "ExitFailure 3", "ExitFailure (-9)"; parenthesised above precedence 10.
template <>
struct ShowInstance<System::Exit::ExitCode> {
    static void showsPrec(Int d, const System::Exit::ExitCode& e, String& out);
};
} // namespace qz
