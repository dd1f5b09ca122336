#include "Text/Morlin/String.hpp"

#include "System/IO.hpp"

namespace qz::Text::Morlin::String {

Input readInput(const std::string& path) {
    return Prim::StringView(System::IO::Strings::hGetContents(System::IO::openFile(path, System::IO::IOMode::ReadMode)));
}

} // namespace qz::Text::Morlin::String
