// quoteFile over a real temporary file: read, then registered, then quoted; a missing file
// registers nothing.
#include "Language/Lomen/Zyntax/Quasi.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "Language/Lomen/Zyntax/Quote.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace quotefile_test_cpp {

namespace {

using namespace qz::Language::Lomen::Zyntax::Syntax;
using qz::Language::Lomen::Zyntax::Quote::QuasiQuoter;
using qz::Language::Lomen::Zyntax::Quote::quoteFile;

// Logs each step before handing it to the base class, so a step that throws still leaves its
// entry. The base calls must stay: they do the actual reading and fill dependentFiles().
class Recorder : public QuasiEnv {
public:
    // Shared by pointer because the quoter's lambda appends to the same vector; a copied vector
    // would split the log and lose the order between environment steps and quoting.
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    void qRunIO(const std::function<void()>& io) override {
        log->push_back("read");
        QuasiEnv::qRunIO(io);
    }
    void qAddDependentFile(const std::string& path) override {
        log->push_back("register");
        QuasiEnv::qAddDependentFile(path);
    }
};

// Each field yields a tree that holds the text it was given.
QuasiQuoter echoing(std::shared_ptr<std::vector<std::string>> log) {
    QuasiQuoter q;
    // Only the expression field writes to the log, so the other three quoters add no "quote"
    // entry.
    q.quoteExp = [log](const String& s) {
        log->push_back("quote");
        return Q<Exp>(LitE{StringL{s}});
    };
    q.quotePat = [](const String& s) { return Q<Pat>(LitP{StringL{s}}); };
    q.quoteType = [](const String& s) { return Q<Type>(LitT{StrTyLit{s}}); };
    q.quoteDec = [](const String& s) { return Q<std::vector<Dec>>(std::vector<Dec>{TySynD{mkName(s), {}, StarT{}}}); };
    return q;
}

TEST(QuoteFile, ReadsThenRegistersThenQuotes) {
    // The process id keeps test processes running at the same time from sharing one file.
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("zyntax-quotefile-" + std::to_string(::getpid()));
    {
        // The inner scope closes the stream, which flushes the text to disk before anything reads
        // it.
        std::ofstream out(file);
        // The bytes c3 a9 are the UTF-8 form of U+00E9, so the expected text below also proves
        // that the file is decoded, not copied byte by byte.
        out << "1 + caf\xc3\xa9";
    }
    Recorder env;
    QuasiQuoter q = quoteFile(echoing(env.log));
    String name = qz::fromUtf8(file.string());
    Q<Exp> action = q.quoteExp(name);
    // Building the action must not touch the file; the steps happen when runQ runs it.
    EXPECT_TRUE(env.log->empty());
    EXPECT_EQ(runQ(env, action), Exp(LitE{StringL{U"1 + caf\u00e9"}}));
    EXPECT_EQ(*env.log, (std::vector<std::string>{"read", "register", "quote"}));
    EXPECT_EQ(env.dependentFiles(), std::vector<std::string>{file.string()});
    EXPECT_EQ(runQ(env, q.quotePat(name)), Pat(LitP{StringL{U"1 + caf\u00e9"}}));
    EXPECT_EQ(runQ(env, q.quoteType(name)), Type(LitT{StrTyLit{U"1 + caf\u00e9"}}));
    EXPECT_EQ(runQ(env, q.quoteDec(name)).size(), 1u);
    // The same path has now been registered by four runs, one per quoter field, and duplicates are
    // kept.
    EXPECT_EQ(env.dependentFiles().size(), 4u);
    std::filesystem::remove(file);
}

TEST(QuoteFile, AnUnreadableFileRegistersNothing) {
    Recorder env;
    QuasiQuoter q = quoteFile(echoing(env.log));
    EXPECT_THROW(runQ(env, q.quoteExp(U"/nonexistent/zyntax/quoted")), qz::IOException);
    // Not the quotation failure: recover lets the I/O error through.
    EXPECT_THROW(runQ(env, recover(QM::pure(Exp(VarE{mkName(U"x")})), q.quoteExp(U"/nonexistent/zyntax/quoted"))), qz::IOException);
    // One "read" from each of the two attempts: the exception leaves before registering or
    // quoting.
    EXPECT_EQ(*env.log, (std::vector<std::string>{"read", "read"}));
    EXPECT_TRUE(env.dependentFiles().empty());
}

} // namespace

} // namespace quotefile_test_cpp
