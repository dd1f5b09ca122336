// Renderings and equality of process descriptions, the record selectors and the state locks.
#include "fixtures.hpp"

namespace types_test_cpp {

using namespace pt;

TEST(ProcessTypes, ShowOfProcRecord) {
    // The whole text is compared, so this pins both the field order and the defaults that proc
    // leaves. The program and its arguments stay apart in RawCommand, with no command line joined
    // from them.
    EXPECT_EQ(showU(show(proc(U"ls", {U"-l"}))),
              "CreateProcess {cmdspec = RawCommand \"ls\" [\"-l\"], cwd = Nothing, env = Nothing, std_in = Inherit, "
              "std_out = Inherit, std_err = Inherit, close_fds = False, create_group = False, delegate_ctlc = False, "
              "detach_console = False, create_new_console = False, new_session = False, child_group = Nothing, "
              "child_user = Nothing, use_process_jobs = False}");
    // The quote and the newline in the command must come out as \" and \n in the rendering, and
    // the empty value of B below as "".
    CreateProcess c = shell(U"echo \"hi\"\n");
    c.cwd = U"/tmp";
    c.env = std::vector<std::pair<String, String>>{{U"A", U"1"}, {U"B", U""}};
    c.std_out = CreatePipe{};
    c.std_err = NoStream{};
    c.close_fds = true;
    c.child_group = 5;
    c.child_user = 65534;
    String out;
    // Precedence 11 is that of a constructor's argument, so the record gets outer parentheses
    // here, while show above gives none.
    qz::showsPrec(11, c, out);
    EXPECT_EQ(showU(out), "(CreateProcess {cmdspec = ShellCommand \"echo \\\"hi\\\"\\n\", cwd = Just \"/tmp\", "
                          "env = Just [(\"A\",\"1\"),(\"B\",\"\")], std_in = Inherit, std_out = CreatePipe, "
                          "std_err = NoStream, close_fds = True, create_group = False, delegate_ctlc = False, "
                          "detach_console = False, create_new_console = False, new_session = False, "
                          "child_group = Just 5, child_user = Just 65534, use_process_jobs = False})");
}

TEST(ProcessTypes, ShowAtPrecedence) {
    const Handle h = System::IO::stdout();
    struct Case {
        Int d;
        StdStream s;
        const char* want;
    } cases[] = {
        {11, CreatePipe{}, "CreatePipe"},
        {11, Inherit{}, "Inherit"},
        {0, NoStream{}, "NoStream"},
        {0, UseHandle{h}, "UseHandle {handle: <stdout>}"},
        {11, UseHandle{h}, "(UseHandle {handle: <stdout>})"},
    };
    // Parentheses need both a constructor with a field and a high precedence: UseHandle gets them
    // at 11 but not at 0, and CreatePipe and Inherit stay bare even at 11.
    for (const Case& c : cases) {
        // The cases share one expectation, so the trace tells which of them failed.
        SCOPED_TRACE(c.want);
        String out;
        qz::showsPrec(c.d, c.s, out);
        EXPECT_EQ(showU(out), c.want);
    }
    String cmd;
    qz::showsPrec(11, CmdSpec{ShellCommand{U"ls"}}, cmd);
    EXPECT_EQ(showU(cmd), "(ShellCommand \"ls\")");
    // The space stays inside one quoted string, so a program name with a space can't be mistaken
    // for a name and an argument. An empty argument list still shows as [].
    EXPECT_EQ(showU(show(CmdSpec{RawCommand{U"a b", {}}})), "RawCommand \"a b\" []");
    EXPECT_EQ(showU(show(std::vector<StdStream>{Inherit{}, CreatePipe{}})), "[Inherit,CreatePipe]");
}

TEST(ProcessTypes, Equality) {
    EXPECT_EQ(fromString(U"ls"), CmdSpec(ShellCommand{U"ls"}));
    // The literal class's own table, as generic code reaches it.
    static_assert(qz::Data::String_::IsString<CmdSpec>);
    EXPECT_EQ(qz::Data::String_::fromString<CmdSpec>(U"ls -l"), CmdSpec(ShellCommand{U"ls -l"}));
    // The same text under another constructor is another command: one is handed to a shell, the
    // other names a program.
    EXPECT_NE(CmdSpec(ShellCommand{U"ls"}), CmdSpec(RawCommand{U"ls", {}}));
    EXPECT_NE(CmdSpec(RawCommand{U"ls", {U"a"}}), CmdSpec(RawCommand{U"ls", {U"b"}}));
    // Two handles on one descriptor are two handles.
    auto [r, w] = createPipeFd();
    // Descriptor, name and mode are the same for a and b, so only the identity of the handle can
    // make the two UseHandle values differ.
    Handle a = System::IO::mkHandleFromFd(r, System::IO::IODeviceType::Stream, "a", IOMode::ReadMode, nullptr, false);
    Handle b = System::IO::mkHandleFromFd(r, System::IO::IODeviceType::Stream, "a", IOMode::ReadMode, nullptr, false);
    EXPECT_NE(StdStream(UseHandle{a}), StdStream(UseHandle{b}));
    EXPECT_EQ(StdStream(UseHandle{a}), StdStream(UseHandle{a}));
    EXPECT_EQ(proc(U"ls", {}), proc(U"ls", {}));
    CreateProcess c = proc(U"ls", {});
    // One changed flag, the last field in the rendering, is enough to make the records unequal, so
    // equality has to reach the end of the record.
    c.use_process_jobs = true;
    EXPECT_NE(c, proc(U"ls", {}));
    ::close(r);
    ::close(w);
}

TEST(ProcessTypes, ExitCodeShow) {
    EXPECT_EQ(showU(show(ExitCode{ExitSuccess{}})), "ExitSuccess");
    EXPECT_EQ(showU(show(ExitCode{ExitFailure{3}})), "ExitFailure 3");
    // A negative code gets its own parentheses even at precedence 0, since it stands as the
    // constructor's argument. The wait tests get such codes from children ended by a signal, -9
    // for SIGKILL.
    EXPECT_EQ(showU(show(ExitCode{ExitFailure{-9}})), "ExitFailure (-9)");
    String out;
    qz::showsPrec(11, ExitCode{ExitFailure{1}}, out);
    EXPECT_EQ(showU(out), "(ExitFailure 1)");
}

TEST(ProcessTypes, RecordSelectors) {
    // A closed state keeps only the exit code, so asking it for a process id raises an error that
    // names the selector.
    ProcessHandle__ closed = ClosedHandle{ExitSuccess{}};
    auto e = raised<ErrorCall>([&] { phdlProcessHandle(closed); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), "No match in record selector phdlProcessHandle");
    // OpenHandle carries a process id but no job handle. Only OpenExtHandle, tried below with 4
    // and 5, answers both selectors.
    e = raised<ErrorCall>([&] { phdlJobHandle(ProcessHandle__{OpenHandle{4}}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), "No match in record selector phdlJobHandle");
    EXPECT_EQ(phdlProcessHandle(OpenExtHandle{4, 5}), 4);
    EXPECT_EQ(phdlJobHandle(OpenExtHandle{4, 5}), 5);
}

TEST(ProcessTypes, StateLocksKeepTheOldStateOnError) {
    // No child is started for 12345. The number is only stored and read back, and the handle is
    // closed by hand before the wait at the end.
    ProcessHandle p = Posix::mkProcessHandle(12345, false);
    auto e = raised<std::runtime_error>([&] {
        // The callback throws before it returns a new state, so the old one has to be put back and
        // the lock released. Otherwise the withProcessHandle call below would block forever.
        modifyProcessHandle(p, [](const ProcessHandle__&) -> std::pair<ProcessHandle__, int> {
            throw std::runtime_error("no");
        });
    });
    EXPECT_TRUE(e);
    // Not left taken, and unchanged.
    EXPECT_EQ(withProcessHandle(p, [](const ProcessHandle__& s) { return phdlProcessHandle(s); }), 12345);
    EXPECT_EQ(getPid(p), std::optional<CPid>(12345));
    // The first half of the pair becomes the new state and the second is the call's result, hence
    // 7 here and a closed handle afterwards.
    int r = modifyProcessHandle(p, [](const ProcessHandle__&) {
        return std::pair<ProcessHandle__, int>{ClosedHandle{ExitFailure{2}}, 7};
    });
    EXPECT_EQ(r, 7);
    EXPECT_EQ(getPid(p), std::nullopt);
    // A closed handle answers from the code it stores, so no wait is made on a process id that
    // isn't a child of this test.
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitFailure{2}));
}

TEST(ProcessTypes, WithPathwenException) {
    auto e = raised<IOException>([] {
        // The path given from outside replaces "old", while the error type, derived from ENOENT,
        // and the location "open" stay as they were thrown.
        withPathwenException(U"/no/such", [] { throw IOException::fromErrno("open", ENOENT, std::string("old")); });
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path(), std::optional<std::string>("/no/such"));
    EXPECT_EQ(e->type(), IOErrorType::NoSuchThing);
    EXPECT_EQ(e->location(), "open");
    // An ErrorCall has no path to fill in and must pass through with its type and message
    // unchanged.
    auto c = raised<ErrorCall>([] { withPathwenException(U"/p", [] { error("plain"); }); });
    ASSERT_TRUE(c);
    EXPECT_EQ(c->message(), "plain");
}

TEST(ProcessTypes, DescriptorsToHandles) {
    auto [r, w] = createPipeFd();
    // The handle is named after its descriptor number, and the descriptor is in non-blocking mode
    // once wrapped.
    Handle h = rawFdToHandle(r, IOMode::ReadMode);
    EXPECT_EQ(h.name(), "fd:" + std::to_string(r));
    EXPECT_TRUE(::fcntl(r, F_GETFL) & O_NONBLOCK);
    // UseHandle puts the descriptor back in blocking mode and the handle still works.
    EXPECT_EQ(mbFd("createProcess", 0, UseHandle{h}), r);
    // O_NONBLOCK belongs to the open file description, which a child shares with its parent. Left
    // set, it would make the child's reads fail with EAGAIN where the child expects to block.
    EXPECT_FALSE(::fcntl(r, F_GETFL) & O_NONBLOCK);
    EXPECT_EQ(::write(w, "ok", 2), 2);
    ::close(w);
    // Reading runs to the end of the input, which comes only because the write end was closed
    // first. It also leaves h closed, and the last check of this test depends on that.
    EXPECT_EQ(showU(System::IO::Strings::hGetContents(h)), "ok");
    // Inherit gives back the standard descriptor number passed in. The negative results can't be
    // descriptors: -1 stands for a pipe to be made and -2 for no stream.
    EXPECT_EQ(mbFd("createProcess", 1, Inherit{}), 1);
    EXPECT_EQ(mbFd("createProcess", 1, CreatePipe{}), -1);
    EXPECT_EQ(mbFd("createProcess", 1, NoStream{}), -2);
    auto e = raised<IOException>([&] { mbFd("createProcess", 0, UseHandle{h}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), "handle is closed");
}

} // namespace types_test_cpp

namespace types_test_cpp {

TEST(ProcessTypes, WithCEnvironmentHandsANullTerminatedArray) {
    // U+00E9 becomes the two UTF-8 bytes C3 A9 in the array, and an empty value still leaves its
    // equals sign, as in "C=".
    const std::vector<std::pair<String, String>> env = {{U"A", U"1"}, {U"B\u00e9", U"x y"}, {U"C", U""}};
    std::vector<std::string> seen;
    const int n = Posix::withCEnvironment(env, [&](char** p) {
        // The strings are copied out here, so the comparison after the call doesn't depend on how
        // long the array lives.
        for (; *p; ++p) seen.emplace_back(*p);
        return 7;
    });
    EXPECT_EQ(n, 7);
    EXPECT_EQ(seen, (std::vector<std::string>{"A=1", "B\xc3\xa9=x y", "C="}));
    // An empty environment is still a valid array, with the null terminator as its first entry.
    Posix::withCEnvironment({}, [](char** p) { EXPECT_EQ(*p, nullptr); });
    // The explicit length 3 keeps the null inside the string. A C string would end there and
    // silently lose the y, so the value is refused instead.
    auto e = raised<IOException>([] { Posix::withCEnvironment({{U"A", String(U"x\0y", 3)}}, [](char**) {}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), IOErrorType::InvalidArgument);
}

} // namespace types_test_cpp
