// Every prompt must reach standard output before the program waits for the
// answer. Each answer is sent only once its prompt has arrived over the pipe,
// so a prompt left in a buffer makes the wait time out.

#include "harness.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Pairs of (what to send, all output expected once it has been read).
using Steps = std::vector<std::pair<std::string, std::string>>;

void converse(const Steps& steps, const std::string& report)
{
    Session s(program(), std::chrono::seconds(10));
    std::string expected = ask_name;
    ASSERT_TRUE(s.await(expected)) << "first prompt never came";
    for (const auto& [answer, shown] : steps) {
        s.send(answer);
        expected += shown;
        ASSERT_TRUE(s.await(expected)) << "no prompt after sending \"" << answer << '"';
    }
    const Result r = s.finish();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, expected + report);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Prompts, ArriveBeforeEachAnswer)
{
    converse({{"Mercury\n", ask_temp},
              {"167\n", ask_name},
              {"Venus\n", ask_temp},
              {"abc\n", invalid + ask_again},
              {"-459.67\n", invalid + ask_again},
              {"464\n", ask_name},
              {"stop\n", hottest("Venus")}},
             "");
}

// Input that arrives in pieces leaves the program waiting in the middle of a
// word or a number; what it has written by then must already be out.
TEST(Prompts, ArriveWhenInputComesInPieces)
{
    converse({{"Mercury 16", ask_temp},
              {"7\nVen", ask_name},
              {"us", ""},
              {" 4", ask_temp},
              {"64 Ea", ask_name},
              {"rth x", ask_temp + invalid + ask_again},
              {"y\n59 st", ask_name},
              {"op\n", hottest("Venus")}},
             "");
}

TEST(Prompts, ReportComesAtEndOfInput)
{
    converse({{"Mars 5\n", ask_temp + ask_name}}, hottest("Mars"));
}

// Where the C library flushes on refill, a piped list costs a write per
// output buffer, not one per prompt; where the program flushes by hand, each
// prompt is a write of its own.
TEST(Prompts, WritesForAPipedList)
{
    if (platform() != Platform::native)
        GTEST_SKIP() << "strace would count the emulator's writes, not the program's";
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed, or may not trace here";
    std::string list;
    for (int i = 0; i < 100; ++i)
        list += "P" + std::to_string(i) + " 5\n";
    list += "stop\n";
    const std::string trace = scratch(".trace");
    // LeakSanitizer, in the sanitizer build, cannot work under ptrace.
    std::vector<std::string> argv{
        "strace", "-f", "-qq", "-e", "trace=write,writev", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", trace};
    argv.insert(argv.end(), command().begin(), command().end());
    const Result r = run(list, argv);
    EXPECT_EQ(r.out, dialogue(list));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    std::ifstream in(trace);
    int writes = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(" write(1,") != std::string::npos || line.find(" writev(1,") != std::string::npos)
            ++writes;
    std::remove(trace.c_str());
    const int prompts = 201;
    if (flushes_on_refill())
        EXPECT_LE(writes, 3) << "the whole dialogue fits in one buffer";
    else
        EXPECT_GE(writes, prompts);
}

} // namespace
