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

// The file descriptor, with the file that strace -y names after it, of a
// line of a trace that shows one of these calls; empty for any other line.
std::string stream(const std::string& line, std::initializer_list<const char*> calls)
{
    for (const std::string call : calls) {
        const size_t at = line.find(call + "(");
        if (at == std::string::npos || (at > 0 && line[at - 1] != ' '))
            continue;
        const size_t from = at + call.size() + 1;
        return line.substr(from, line.find('>', from) + 1 - from);
    }
    return "";
}

// The system calls the program makes to read and write its dialogue for
// `input`, fed through a pipe or from a file; the dialogue must be exact.
// The streams are told by what goes through them first, since under wine
// they are not standard input and output by number.
Calls calls(const std::string& input, bool from_file)
{
    const std::string trace = scratch(".trace");
    const std::string file = scratch(".in");
    if (from_file)
        std::ofstream(file, std::ios::binary) << input;
    const auto argv = from_file ? program("<'" + file + "'") : command();
    const Result r =
        run(from_file ? "" : input, traced({"-y", "-e", "trace=read,readv,write,writev", "-o", trace}, argv));
    EXPECT_EQ(r.out, dialogue(input));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    const auto reads = {"read", "readv"};
    const auto writes = {"write", "writev"};
    std::ifstream in(trace);
    std::string from;
    std::string to;
    Calls n;
    for (std::string line; std::getline(in, line);) {
        if (from.empty() && line.find('"' + input.substr(0, 4)) != std::string::npos)
            from = stream(line, reads);
        if (to.empty() && line.find('"' + ask_name) != std::string::npos)
            to = stream(line, writes);
        n.reads += !from.empty() && stream(line, reads) == from;
        n.writes += !to.empty() && stream(line, writes) == to;
    }
    EXPECT_NE(from, "") << "no read of the input";
    EXPECT_NE(to, "") << "no write of the dialogue";
    std::remove(trace.c_str());
    std::remove(file.c_str());
    return n;
}

// A piped list costs a write per output buffer, not one per prompt, where
// the output goes out only before a read that may wait; where the program
// flushes by hand, each prompt is a write of its own. The whole dialogue
// fits in one buffer, which the Windows runtime writes in pieces of 2 KiB.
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
        EXPECT_LE(n.writes, static_cast<int>(dialogue(list).size() / 2048) + 3);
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
