#pragma once
// Strict text input and output as raw UTF-8 bytes, whatever the handle's encoding and
// newline mode. Invalid input raises DecodeError ("Data.Text.Encoding: Invalid UTF-8
// stream") naming the first offending byte.
#include "Data/Text/Internal.hpp"
#include "System/IO.hpp"

#include <functional>
#include <string>

namespace qz::Data::Text::IO::Utf8 {

using Internal::Text;
using System::IO::Handle;

Text readFile(const std::string& path);
void writeFile(const std::string& path, const Text& t);
void appendFile(const std::string& path, const Text& t);
// All remaining bytes of the handle, decoded; the handle is closed afterwards.
Text hGetContents(const Handle& h);
// One line of bytes without its line feed, decoded; end of input raises "hGetLine: end of file".
Text hGetLine(const Handle& h);
Text getContents();
Text getLine();
// The text's bytes; the empty text writes nothing.
void hPutStr(const Handle& h, const Text& t);
// The text's bytes and one line feed byte.
void hPutStrLn(const Handle& h, const Text& t);
void putStr(const Text& t);
void putStrLn(const Text& t);
void interact(const std::function<Text(const Text&)>& f);

} // namespace qz::Data::Text::IO::Utf8
