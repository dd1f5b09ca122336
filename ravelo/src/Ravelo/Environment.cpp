/*
 * Each operation encodes its character strings to bytes, calls the byte-based runtime environment
 * and decodes what comes back. All conversions go through detail::encode and detail::decode, so
 * names, values and arguments follow one rule in both directions.
 */
#include "Ravelo/Environment.hpp"

#include "System/OsString/Encoding.hpp"

namespace qz::Ravelo::Environment {

namespace Enc = qz::System::OsString::Encoding;

std::string detail::encode(const String& s) {
    Enc::PosixString p = Enc::encodeWithBasePosix(s);
    std::u8string_view units = p.unitView();
    // The view points into p, so the bytes are copied out before p is destroyed.
    return std::string(reinterpret_cast<const char*>(units.data()), units.size());
}
String detail::decode(const std::string& bytes) {
    return Enc::decodeWithBasePosix(Enc::PosixString::fromUnits(std::u8string_view(reinterpret_cast<const char8_t*>(bytes.data()), bytes.size())));
}
std::vector<std::string> detail::encodeAll(const std::vector<String>& ss) {
    std::vector<std::string> out;
    out.reserve(ss.size());
    for (const String& s : ss) out.push_back(encode(s));
    return out;
}

namespace {
std::vector<String> decodeAll(const std::vector<std::string>& bs) {
    std::vector<String> out;
    out.reserve(bs.size());
    for (const std::string& b : bs) out.push_back(detail::decode(b));
    return out;
}
} // namespace

String getEnv(const String& name) { return detail::decode(Env::getEnv(detail::encode(name))); }
std::optional<String> lookupEnv(const String& name) {
    std::optional<std::string> v = Env::lookupEnv(detail::encode(name));
    // A missing variable stays distinct from one set to the empty string, which decodes to an
    // engaged, empty result.
    if (!v) return std::nullopt;
    return detail::decode(*v);
}
// Both strings are converted, name first, before the environment is touched.
void setEnv(const String& name, const String& value) {
    // If the value fails to convert, the exception leaves before setEnv runs and the old setting
    // stands.
    std::string n = detail::encode(name);
    std::string v = detail::encode(value);
    Env::setEnv(n, v);
}
void unsetEnv(const String& name) { Env::unsetEnv(detail::encode(name)); }
std::vector<std::pair<String, String>> getEnvironment() {
    std::vector<std::pair<String, String>> out;
    // Entries keep the order in which the runtime lists them.
    for (const auto& [k, v] : Env::getEnvironment()) out.emplace_back(detail::decode(k), detail::decode(v));
    return out;
}

std::vector<String> getArgs() { return decodeAll(Env::getArgs()); }
String getProgName() { return detail::decode(Env::getProgName()); }
String getExecutablePath() { return detail::decode(Env::getExecutablePath()); }

} // namespace qz::Ravelo::Environment
