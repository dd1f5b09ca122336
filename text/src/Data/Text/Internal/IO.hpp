#pragma once
// Text input and output on handles: the engines under Data.Text.IO. Output fills a character
// buffer (taken from the handle's spare list), translates newlines on the way and commits
// each filled buffer to the handle, which encodes it; a handle on the runtime's own UTF-8
// encoding object without translation skips the character buffer and takes the text's bytes
// as they are. Input turns the handle's decoded characters into strict texts, with the
// handle's input newline translation.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Fusion/Types.hpp"
#include "System/IO.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qz::Data::Text::Internal::IO {
using qz::Char;

using System::IO::Handle;

// Writes the text in the handle's encoding, newline mode and buffering.
void hPutStr(const Handle& h, const Text& t);
// The text and one newline, in one pass.
void hPutStrLn(const Handle& h, const Text& t);
// The characters that `next` produces (it stores one and returns true, or returns false at
// the end), in the handle's encoding, newline mode and buffering; no direct byte path.
void hPutStream(const Handle& h, const std::function<bool(Char&)>& next);
// The texts that `next` hands out in turn (null at the end), each demanded only once the
// writer has taken the one before, and with `newline` one '\n' after them: one write, as
// hPutStream makes it, with each text's characters taken in runs.
void hPutChunks(const Handle& h, const std::function<const Text*()>& next, bool newline);
// The first bytes of the UTF-8 text [p, p + n) that hold at most `chars` characters: their
// length and how many characters they hold.
std::pair<std::size_t, Int> charPrefix(const Word8* p, std::size_t n, Int chars) noexcept;
// The characters of a stream, stepped in order as they are written; Skip steps write nothing.
template <Fusion::Types::StreamOf<Char> Str>
void hPutStream(const Handle& h, Str str) {
    auto st = std::move(str.s0);
    hPutStream(h, std::function<bool(Char&)>([&](Char& c) {
                   for (;;) {
                       auto r = str.next(std::move(st));
                       if (r.isDone()) return false;
                       const bool yield = !r.isSkip();
                       if (yield) c = r.elem();
                       st = std::move(r.state());
                       if (yield) return true;
                   }
               }));
}

// One line without its terminator, in pieces that go to f in reading order (f runs after the
// handle is released): the characters pending in the handle's character buffer when the read
// began (an empty piece when none were), then one piece per fill of that buffer, each as
// large as a fill of a buffer emptied before it (a CR held back for a CRLF pair starts the
// next piece). A piece left empty stays in the list, except at the end of input, where the
// empty pieces are dropped and a held-back CR is the last piece. End of input before any
// character raises "hGetLine: end of file"; a fill that fails consumes nothing.
template <class R>
R hGetLineWith(const std::function<R(std::vector<Text>)>& f, const Handle& h);
std::vector<Text> hGetLinePieces(const Handle& h);
// The same line as one text.
Text hGetLineText(const Handle& h);

// On the locked state of a handle open for reading. refillCharBuffer makes characters
// available: a fill when none is pending, or when only a held-back '\r' of CRLF input is (moved
// to the front, so that the fill can complete its pair); otherwise nothing. readChunk then
// gives every pending character as one text (in CRLF mode, translated, with a final '\r' left
// pending). At end of input the fill raises the end-of-file error, naming op.
void refillCharBuffer(System::IO::HandleState& s, const char* op = "hGetChunk");
Text readChunk(System::IO::HandleState& s, const char* op = "hGetChunk");

// Everything that is buffered, after one refill when nothing is (or only a held-back
// carriage return is); the empty text at end of input, which is not an error. Errors name op.
Text hGetChunkWith(const char* op, const Handle& h);
// The same on the locked state of a handle open for reading; the second member is true at
// end of input. Errors other than end of input name op, the handle and its file.
std::pair<Text, bool> readChunkOrEnd(const char* op, System::IO::HandleState& s);

// The bytes of one line of the locked handle's byte buffer, without its '\n', refilling the
// buffer as needed; end of input before any byte raises "hGetLine: end of file". The bytes
// lie in the handle's buffer (until its next read) or, when the line spans refills, in acc.
std::pair<const unsigned char*, std::size_t> lineBytes(System::IO::HandleState& s, std::string& acc);

// The characters [r, w) of a character buffer as a text; a surrogate code point becomes
// U+FFFD (texts hold no surrogates).
Text unpack(const char32_t* raw, std::size_t r, std::size_t w);
// The same with "\r\n" turned into "\n" and a carriage return followed by anything else into
// "\n" too; a carriage return ending the range is not consumed.
// The second member is where consumption ended.
std::pair<Text, std::size_t> unpack_nl(const char32_t* raw, std::size_t r, std::size_t w);

template <class R>
R hGetLineWith(const std::function<R(std::vector<Text>)>& f, const Handle& h) {
    return f(hGetLinePieces(h));
}

} // namespace qz::Data::Text::Internal::IO
