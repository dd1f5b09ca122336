// process_pipeline: runs `printf` | `sort` | `uniq -c` with createProcess and pipes, and
// reports each program's exit code and the pipeline's output.
#include "System/Process.hpp"
#include "qz/Utf8.hpp"

#include <cstdio>

using namespace qz;
using namespace qz::System::Process;

int main() {
    // The doubled backslashes pass \n through as two characters, which the printf program itself
    // turns into line ends.
    CreateProcess first = proc(U"printf", {U"pear\\napple\\npear\\nfig\\napple\\npear\\n"});
    first.std_out = CreatePipe{};
    auto [i1, out1, e1, p1] = createProcess(first);

    CreateProcess second = proc(U"sort", {});
    // out1 can be dereferenced because first asked for a pipe on its output.
    second.std_in = UseHandle{*out1};
    second.std_out = CreatePipe{};
    auto [i2, out2, e2, p2] = createProcess(second);

    // uniq merges adjacent equal lines, hence the sort before it: apple 2, fig 1, pear 3.
    CreateProcess third = proc(U"uniq", {U"-c"});
    third.std_in = UseHandle{*out2};
    third.std_out = CreatePipe{};
    auto [i3, out3, e3, p3] = createProcess(third);

    // Read before waiting: a program blocked on a full pipe would never exit.
    const String result = System::IO::Strings::hGetContents(*out3);
    const ProcessHandle* stages[] = {&p1, &p2, &p3};
    const char* names[] = {"printf", "sort", "uniq"};
    for (int k = 0; k < 3; ++k)
        std::printf("%-6s %s\n", names[k], toUtf8(show(waitForProcess(*stages[k]))).c_str());
    std::fputs(toUtf8(result).c_str(), stdout);
    return 0;
}
