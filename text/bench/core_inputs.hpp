#pragma once
// Inputs shared by the text core benchmarks: ASCII prose, Latin text with accented letters
// and CJK-heavy text, each built to a given byte size from the same word pattern.
#include <cstdint>
#include <random>
#include <string>

namespace corebench {

enum class Kind { Ascii, Latin, Cjk };

inline const char* kindName(Kind k) { return k == Kind::Ascii ? "ascii" : k == Kind::Latin ? "latin" : "cjk"; }

inline std::string makeInput(Kind k, std::size_t bytes) {
    static const char* ascii[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "and", "runs"};
    static const char* latin[] = {"été", "déjà", "naïve", "façade", "über", "año", "crème", "the", "und", "señor"};
    static const char* cjk[] = {"中文", "日本語", "한국어", "漢字", "文字列", "テキスト", "ab", "检索", "字符", "处理"};
    const char** words = k == Kind::Ascii ? ascii : k == Kind::Latin ? latin : cjk;
    std::mt19937 g(42);
    std::string s;
    while (s.size() < bytes) {
        s += words[g() % 10];
        s += k == Kind::Cjk && g() % 3 ? "" : " ";
    }
    // Cut at a character boundary.
    while (s.size() > bytes) s.pop_back();
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty() && static_cast<unsigned char>(s.back()) >= 0xC0) s.pop_back();
    return s;
}

} // namespace corebench
