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

struct Calls {
    int reads = 0;  // of standard input
    int writes = 0; // of standard output
};

// The system calls the program makes to read and write its dialogue for
// `input`, fed through a pipe or from a file; the dialogue must be exact.
Calls calls(const std::string& input, bool from_file)
{
    const std::string trace = scratch(".trace");
    const std::string file = scratch(".in");
    if (from_file)
        std::ofstream(file, std::ios::binary) << input;
    const auto argv = from_file ? program("<'" + file + "'") : command();
    const Result r =
        run(from_file ? "" : input, traced({"-f", "-e", "trace=read,readv,write,writev", "-o", trace}, argv));
    EXPECT_EQ(r.out, dialogue(input));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    std::ifstream in(trace);
    Calls n;
    for (std::string line; std::getline(in, line);) {
        for (const char* call : {" read(0,", " readv(0,"})
            n.reads += line.find(call) != std::string::npos;
        for (const char* call : {" write(1,", " writev(1,"})
            n.writes += line.find(call) != std::string::npos;
    }
    std::remove(trace.c_str());
    std::remove(file.c_str());
    return n;
}

// A piped list costs a write per output buffer, not one per prompt, where
// the output goes out only before a read that may wait; where the program
// flushes by hand, each prompt is a write of its own.
TEST(Prompts, WritesForAPipedList)
{
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    const std::string list = planets(100) + "stop\n";
    const Calls n = calls(list, false);
    const int prompts = 201;
    if (flushing() == Flush::each)
        EXPECT_GE(n.writes, prompts);
    else
        EXPECT_LE(n.writes, 3) << "the whole dialogue fits in one buffer";
    // Input is read in buffers of at least 1024 bytes, the smallest among the
    // C libraries, not a byte at a time.
    EXPECT_LE(n.reads, static_cast<int>(list.size() / 1024) + 3);
}

// No one waits on a prompt to answer from a file, so on every build the
// output goes out as its buffer fills.
TEST(Prompts, WritesForAListFromAFile)
{
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    const std::string list = planets(100) + "stop\n";
    const Calls n = calls(list, true);
    EXPECT_LE(n.writes, static_cast<int>(dialogue(list).size() / 1024) + 3);
    EXPECT_LE(n.reads, static_cast<int>(list.size() / 1024) + 3);
}

} // namespace
