/*
 * Reads and changes the environment through the C library, and the arguments and program name
 * through one record filled on first use from /proc/self/cmdline. Setters of the latter two change
 * the record alone, not what the kernel reports. The mutex in the record also guards the
 * environment calls; it is not recursive, so a function holding it must not call another that
 * locks.
 */
#include "System/Environment.hpp"

#include "qz/Exception.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>

extern char** environ;

namespace qz::System::Environment {

namespace {
struct Process {
    std::mutex m;
    bool loaded = false;
    std::string progName;
    std::vector<std::string> args;
};
// Never destroyed: threads alive at exit may still read it.
Process& process() {
    static Process* p = new Process;
    return *p;
}
// The argument vector as the kernel gave it to the program, read once.
void load(Process& p) {
    if (p.loaded) return;
    // Set before reading, so a failed open is not retried and leaves the name and arguments empty.
    p.loaded = true;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> v;
    std::string cur;
    for (char c : all) {
        // Each NUL ends an argument, so empty ones are kept: prog, NUL, NUL, x, NUL gives prog, an
        // empty string and x.
        if (c == '\0') {
            v.push_back(std::move(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) v.push_back(std::move(cur));
    if (!v.empty()) {
        std::string first = v.front();
        std::size_t slash = first.rfind('/');
        // /usr/bin/tool gives tool; a name without a slash is kept whole.
        p.progName = slash == std::string::npos ? first : first.substr(slash + 1);
        p.args.assign(v.begin() + 1, v.end());
    }
}
bool validName(const std::string& name) {
    // An = would end the name early in an environment entry, and c_str() would be cut at a NUL.
    return !name.empty() && name.find('=') == std::string::npos && name.find('\0') == std::string::npos;
}
} // namespace

std::optional<std::string> lookupEnv(const std::string& name) {
    std::lock_guard<std::mutex> lk(process().m);
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    // Copied under the lock, because a later setenv or unsetenv may invalidate the pointer.
    return std::string(v);
}

std::string getEnv(const std::string& name) {
    std::optional<std::string> v = lookupEnv(name);
    if (!v) throw IOException(IOErrorType::NoSuchThing, "getEnv", "no environment variable", name);
    return *v;
}

std::vector<std::pair<std::string, std::string>> getEnvironment() {
    std::lock_guard<std::mutex> lk(process().m);
    std::vector<std::pair<std::string, std::string>> out;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        std::size_t eq = entry.find('=');
        // Splits at the first =, so A=b=c gives A and b=c.
        if (eq == std::string::npos) out.emplace_back(entry, std::string());
        else out.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    }
    return out;
}

void setEnv(const std::string& name, const std::string& value) {
    if (!validName(name) || value.find('\0') != std::string::npos)
        throw IOException(IOErrorType::InvalidArgument, "setEnv", "Invalid argument", std::nullopt, EINVAL);
    // Must come before the lock, since unsetEnv takes the same mutex.
    if (value.empty()) return unsetEnv(name);
    std::lock_guard<std::mutex> lk(process().m);
    if (::setenv(name.c_str(), value.c_str(), 1) != 0) throwErrno("setEnv");
}

void unsetEnv(const std::string& name) {
    if (!validName(name)) return;
    std::lock_guard<std::mutex> lk(process().m);
    if (::unsetenv(name.c_str()) != 0) throwErrno("unsetEnv");
}

std::vector<std::string> getArgs() {
    Process& p = process();
    std::lock_guard<std::mutex> lk(p.m);
    load(p);
    return p.args;
}
std::string getProgName() {
    Process& p = process();
    std::lock_guard<std::mutex> lk(p.m);
    load(p);
    return p.progName;
}
void setArgs(std::vector<std::string> args) {
    Process& p = process();
    std::lock_guard<std::mutex> lk(p.m);
    // Loading first matters: otherwise the first later read would load and overwrite the new
    // arguments.
    load(p);
    p.args = std::move(args);
}
void setProgName(std::string name) {
    Process& p = process();
    std::lock_guard<std::mutex> lk(p.m);
    load(p);
    p.progName = std::move(name);
}

std::string getExecutablePath() {
    std::string buf(PATH_MAX, '\0');
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) throwErrno("getExecutablePath");
        // readlink cuts a long path without an error, so a completely filled buffer may hold only
        // part of it; the size is doubled and the call repeated.
        if (std::size_t(n) < buf.size()) {
            buf.resize(std::size_t(n));
            return buf;
        }
        buf.resize(buf.size() * 2);
    }
}

} // namespace qz::System::Environment
