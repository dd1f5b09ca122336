#pragma once
// A plain model of the lazy byte-stream decoders, run over the whole input at once: bytes are
// taken one at a time into a window of at most four, the window is tested by its size alone,
// and a rejected full window is reported by its first byte. It knows no chunks and no fast
// path, so a decoder that agrees with it at every chunking has seams that change nothing.
#include "qz/Types.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace lazy_decoding_model {

using qz::Char;
using qz::Word16;
using qz::Word32;
using qz::Word8;

enum class Kind { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// A handler call (with its byte, or none at the end of the input) or a decoded character.
struct Event {
    bool call;
    std::optional<Word8> byte;
    Char c;
    friend bool operator==(const Event&, const Event&) = default;
};

inline std::optional<Char> accept(Kind k, const std::vector<Word8>& w) {
    auto in = [](Word8 x, int lo, int hi) { return x >= lo && x <= hi; };
    switch (k) {
    case Kind::Utf8:
        switch (w.size()) {
        case 1:
            if (w[0] < 0x80) return Char(w[0]);
            return std::nullopt;
        case 2:
            if (in(w[0], 0xC2, 0xDF) && in(w[1], 0x80, 0xBF)) return Char(((w[0] & 0x1F) << 6) | (w[1] & 0x3F));
            return std::nullopt;
        case 3: {
            const int lo = w[0] == 0xE0 ? 0xA0 : 0x80, hi = w[0] == 0xED ? 0x9F : 0xBF;
            if (in(w[0], 0xE0, 0xEF) && in(w[1], lo, hi) && in(w[2], 0x80, 0xBF))
                return Char(((w[0] & 0x0F) << 12) | ((w[1] & 0x3F) << 6) | (w[2] & 0x3F));
            return std::nullopt;
        }
        case 4: {
            const int lo = w[0] == 0xF0 ? 0x90 : 0x80, hi = w[0] == 0xF4 ? 0x8F : 0xBF;
            if (in(w[0], 0xF0, 0xF4) && in(w[1], lo, hi) && in(w[2], 0x80, 0xBF) && in(w[3], 0x80, 0xBF))
                return Char(((w[0] & 0x07) << 18) | ((w[1] & 0x3F) << 12) | ((w[2] & 0x3F) << 6) | (w[3] & 0x3F));
            return std::nullopt;
        }
        }
        return std::nullopt;
    case Kind::Utf16LE:
    case Kind::Utf16BE: {
        const bool be = k == Kind::Utf16BE;
        auto unit = [&](std::size_t j) { return be ? Word16(w[j] << 8 | w[j + 1]) : Word16(w[j + 1] << 8 | w[j]); };
        if (w.size() == 2 && (unit(0) < 0xD800 || unit(0) > 0xDFFF)) return Char(unit(0));
        if (w.size() == 4 && unit(0) >= 0xD800 && unit(0) <= 0xDBFF && unit(2) >= 0xDC00 && unit(2) <= 0xDFFF)
            return Char(0x10000 + (unit(0) - 0xD800) * 0x400 + (unit(2) - 0xDC00));
        return std::nullopt;
    }
    case Kind::Utf32LE:
    case Kind::Utf32BE: {
        if (w.size() != 4) return std::nullopt;
        const Word32 v = k == Kind::Utf32BE ? Word32(w[0]) << 24 | Word32(w[1]) << 16 | Word32(w[2]) << 8 | w[3]
                                            : Word32(w[3]) << 24 | Word32(w[2]) << 16 | Word32(w[1]) << 8 | w[0];
        if (v < 0xD800 || (v > 0xDFFF && v <= 0x10FFFF)) return Char(v);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// Everything the decoder of kind k gives for the input, in order.
inline std::vector<Event> decode(Kind k, const std::vector<Word8>& in) {
    std::vector<Event> out;
    std::vector<Word8> w;
    std::size_t i = 0;
    for (;;) {
        if (auto c = accept(k, w)) {
            out.push_back({false, std::nullopt, *c});
            w.clear();
            continue;
        }
        if (i == in.size()) {
            if (!w.empty()) out.push_back({true, std::nullopt, 0});
            return out;
        }
        if (w.size() < 4) {
            w.push_back(in[i++]);
            continue;
        }
        out.push_back({true, w[0], 0});
        if (k == Kind::Utf8) {
            // Decoding starts afresh at the second byte of the window.
            i -= 3;
            w.clear();
        } else {
            // The window slides by one byte.
            w.erase(w.begin());
            w.push_back(in[i++]);
        }
    }
}

// "U+0041" for a character, "J0A" for a call with a byte, "N" for one without, space separated.
inline std::string token(const Event& e) {
    char buf[16];
    if (!e.call) std::snprintf(buf, sizeof buf, "U+%04X", unsigned(e.c));
    else if (e.byte) std::snprintf(buf, sizeof buf, "J%02X", unsigned(*e.byte));
    else std::snprintf(buf, sizeof buf, "N");
    return buf;
}
inline std::string trace(const std::vector<Event>& es) {
    std::string s;
    for (const Event& e : es) s += (s.empty() ? "" : " ") + token(e);
    return s;
}

} // namespace lazy_decoding_model
