#pragma once
// Strict text input and output on files and handles, in the handle's own encoding and
// newline mode.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/IO.hpp"
#include "System/IO.hpp"

#include <functional>
#include <string>

namespace qz::Data::Text::IO {

using Internal::Text;
using Internal::IO::hPutStr;
using Internal::IO::hPutStrLn;
using System::IO::Handle;

// The whole file, read in text mode.
Text readFile(const std::string& path);
// The file replaced by the text.
void writeFile(const std::string& path, const Text& t);
// The text added at the file's end.
void appendFile(const std::string& path, const Text& t);
// All remaining input; the handle is closed afterwards. Read errors name "hGetContents".
Text hGetContents(const Handle& h);
// What is buffered, or one refill's worth; the empty text at end of input.
Text hGetChunk(const Handle& h);
// One line without its terminator; end of input raises "hGetLine: end of file".
Text hGetLine(const Handle& h);
Text getContents();
Text getLine();
void putStr(const Text& t);
void putStrLn(const Text& t);
// All of standard input through f to standard output.
void interact(const std::function<Text(const Text&)>& f);

} // namespace qz::Data::Text::IO
