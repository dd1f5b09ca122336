#include "Text/Morlin/String.hpp"

#include "Data/Text.hpp"
#include "Data/Text/Lazy/IO.hpp"
#include "System/IO.hpp"

#include <span>

namespace qz::Text::Morlin::String {

namespace {
namespace LT = Data::Text::Lazy;

// The characters of t, a chunk's worth of cells at a time; the chunk after is read when the cell
// after this chunk's last character is first demanded.
Input charsOf(qz::Lazy<LT::Text> t) {
    return Input::defer([t = std::move(t)]() -> Input {
        const LT::Text& c = t.force();
        if (c.isEmpty()) return Input();
        qz::String cs = Data::Text::toList(c.chunk());
        return Input::consAll(std::span<qz::Char>(cs.data(), cs.size()), charsOf(c.restLazy()));
    });
}
} // namespace

Input readInput(const std::string& path) {
    System::IO::Handle h = System::IO::openFile(path, System::IO::IOMode::ReadMode);
    return charsOf(qz::Lazy<LT::Text>([h] { return LT::IO::hGetContents(h); }));
}

Prim::StringView readView(const std::string& path) {
    return Prim::StringView(System::IO::Strings::hGetContents(System::IO::openFile(path, System::IO::IOMode::ReadMode)));
}

} // namespace qz::Text::Morlin::String
