#pragma once
// Lazy text on handles and files, in the handle's own encoding and newline mode.
//
// hGetContents semi-closes the handle and reads it one character-buffer fill per chunk, each
// fill under the handle's lock with asynchronous exceptions masked. A lazy text value is its
// first chunk, so the first fill happens at the call; every later one when the text before it
// is first demanded, once, whichever thread asks. At end of input the handle is closed (a
// carriage return held back in CRLF mode comes as a last chunk of its own); a read error
// closes it too and is raised, named "hGetContents", where the text reaches it. A handle its
// owner closes before the text is read to the end ends the text there. An unfinished read's handle closes with the
// last reference to its text.
//
// Writing walks the text chunk by chunk, demanding each only once the one before has been
// handed to the handle. writeFile refuses a file that a lazy read still has open.
#include "Data/Text/Internal/Lazy.hpp"
#include "System/IO.hpp"

#include <functional>
#include <string>

namespace qz::Data::Text::Lazy::IO {

using Internal::Lazy::Text;
using System::IO::Handle;

Text hGetContents(const Handle& h);
Text getContents();
// The file opened for reading in text mode, then hGetContents.
Text readFile(const std::string& path);
// Standard input read lazily, through f, to standard output.
void interact(const std::function<Text(const Text&)>& f);

// One line, read at once, without its line feed, as a chunk per fill of the handle's character
// buffer (the pieces of Internal::IO::hGetLineWith that hold characters); end of input before
// any character raises "hGetLine: end of file".
Text hGetLine(const Handle& h);
Text getLine();

void hPutStr(const Handle& h, const Text& t);
// The text and one line feed (translated as any other).
void hPutStrLn(const Handle& h, const Text& t);
void putStr(const Text& t);
void putStrLn(const Text& t);
// The file replaced by the text; "resource busy (file is locked)" while a lazy read has it open.
void writeFile(const std::string& path, const Text& t);
void appendFile(const std::string& path, const Text& t);

} // namespace qz::Data::Text::Lazy::IO
