/*
 * Turns a quoter of text into a quoter of file names. Each of the four functions gets the same
 * chain: encode the name as UTF-8, read the file, register the path, then hand the text to the
 * wrapped function. The nested binds fix that order.
 */
#include "Language/Lomen/Zyntax/Quote.hpp"

#include "Language/Lomen/Zyntax/Quasi.hpp"
#include "System/IO.hpp"
#include "qz/Utf8.hpp"

#include <utility>

namespace qz::Language::Lomen::Zyntax::Quote {

namespace {

String readWhole(const std::string& path) {
    return System::IO::withFile(path, System::IO::IOMode::ReadMode,
                                [](const System::IO::Handle& h) { return System::IO::Strings::hGetContents(h); });
}

template <class A>
std::function<Q<A>(const String&)> fromFile(std::function<Q<A>(const String&)> quote) {
    // The function is held by value, so the returned quoter may outlive q.
    return [quote = std::move(quote)](const String& fileName) {
        std::string path = toUtf8(fileName);
        return QM::bind(Syntax::runIO([path] { return readWhole(path); }), [quote, path](String contents) -> Q<A> {
            return QM::bind(Syntax::addDependentFile(path), [quote, contents = std::move(contents)](Unit)  -> Q<A> { return quote(contents); });
        });
    };
}

} // namespace

QuasiQuoter quoteFile(QuasiQuoter q) {
    return {fromFile(std::move(q.quoteExp)), fromFile(std::move(q.quotePat)), fromFile(std::move(q.quoteType)),
            fromFile(std::move(q.quoteDec))};
}

} // namespace qz::Language::Lomen::Zyntax::Quote
