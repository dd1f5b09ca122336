/*
 * Joins a failed parse's contexts and message for eitherResult, and writes parseTest's rendered
 * outcome to standard output as UTF-8.
 */
#include "Data/Zephran/ByteString.hpp"

#include "System/IO.hpp"
#include "qz/Utf8.hpp"

namespace qz::Data::Zephran::Internal {

String joinError(const Contexts& cs, const String& msg) {
    // Keeps cs[0] below in range; contexts a and b with message m give "a > b: m".
    if (cs.empty()) return msg;
    String s = cs[0];
    for (std::size_t i = 1; i < cs.size(); ++i) {
        s += U" > ";
        s += cs[i];
    }
    s += U": ";
    s += msg;
    return s;
}

} // namespace qz::Data::Zephran::Internal

namespace qz::Data::Zephran::ByteString {

void putLine(const String& line) {
    std::string s = toUtf8(line);
    s += '\n';
    const auto& h = System::IO::stdout();
    System::IO::hPutBuf(h, s.data(), static_cast<Int>(s.size()));
    // Without the flush the line could stay in the handle's buffer after return.
    System::IO::hFlush(h);
}

} // namespace qz::Data::Zephran::ByteString
