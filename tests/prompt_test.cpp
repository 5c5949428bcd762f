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

// Where the list comes from: a pipe, a file, or a terminal where it was
// typed ahead, all at once.
enum class From { pipe, file, terminal };

// The system calls the program makes to read and write its dialogue for
// `input`; the dialogue must be exact, but at a terminal, which echoes the
// input as it comes, only its report. The streams are told by what goes
// through them first, since under wine they are not standard input and
// output by number.
Calls calls(const std::string& input, From from)
{
    const std::string trace = scratch(".trace");
    const std::string file = scratch(".in");
    if (from == From::file)
        std::ofstream(file, std::ios::binary) << input;
    const auto argv = traced({"-y", "-e", "trace=read,readv,write,writev", "-o", trace},
                             from == From::file ? program("<'" + file + "'") : command());
    Session s(argv, std::chrono::seconds(20), from == From::terminal ? Streams::terminal : Streams::pipes);
    s.send(from == From::file ? "" : input);
    const Result r = s.finish(from != From::terminal);
    const std::string whole = dialogue(input);
    if (from == From::terminal)
        EXPECT_EQ(after_prompts(r.out.substr(r.out.rfind(ask_name))), after_prompts(whole));
    else
        EXPECT_EQ(r.out, whole);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    const auto reads = {"read", "readv"};
    const auto writes = {"write", "writev"};
    std::ifstream in(trace);
    std::string source;
    std::string target;
    Calls n;
    for (std::string line; std::getline(in, line);) {
        if (source.empty() && line.find('"' + input.substr(0, 4)) != std::string::npos)
            source = stream(line, reads);
        if (target.empty() && line.find('"' + ask_name) != std::string::npos)
            target = stream(line, writes);
        n.reads += !source.empty() && stream(line, reads) == source;
        n.writes += !target.empty() && stream(line, writes) == target;
    }
    EXPECT_NE(source, "") << "no read of the input";
    EXPECT_NE(target, "") << "no write of the dialogue";
    std::remove(trace.c_str());
    std::remove(file.c_str());
    return n;
}

// The program's buffers for its input and its output hold 64 KiB; qemu's
// semihosting reads and writes them in pieces of about 1 KiB.
size_t buffered()
{
    return platform() == Platform::semihosted ? 1024 : 1 << 16;
}

// A piped list costs a write per output buffer, not one per prompt: the
// output goes out only before a read that may wait. The whole dialogue
// fits in one buffer, which qemu's semihosting writes in pieces of a few
// KiB.
TEST(Prompts, WritesForAPipedList)
{
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    const std::string list = planets(100) + "stop\n";
    const Calls n = calls(list, From::pipe);
    EXPECT_LE(n.writes, static_cast<int>(dialogue(list).size() / buffered()) + 3);
    // Input is read in buffers of at least 1024 bytes, the smallest among the
    // C libraries, not a byte at a time.
    EXPECT_LE(n.reads, static_cast<int>(list.size() / 1024) + 3);
}

// No one waits on a prompt to answer from a file, so on every build the
// output goes out as its buffer of 64 KiB fills, which qemu's semihosting
// writes in pieces of a few KiB. The output is fully buffered, so a
// refusal's line end writes nothing by itself. The input is read in
// buffers of 64 KiB too, the C++ file buffer's or C stdio's, which
// semihosting reads in pieces of a few KiB.
TEST(Prompts, WritesForAListFromAFile)
{
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    // Enough of both that a buffer of half the size would take more calls;
    // then the same with every other planet first given a value that is
    // refused.
    const int count = 8000;
    for (const bool refusals : {false, true}) {
        SCOPED_TRACE(refusals ? "with refusals" : "without refusals");
        std::string list;
        for (int i = 0; i < count; ++i)
            list += "Planet-with-a-long-name-" + std::to_string(i) + (refusals && i % 2 == 0 ? " abc\n5\n" : " 5\n");
        list += "stop\n";
        const Calls n = calls(list, From::file);
        EXPECT_LE(n.writes, static_cast<int>(dialogue(list).size() / buffered()) + 3);
        EXPECT_LE(n.reads, static_cast<int>(list.size() / buffered()) + 3);
    }
}

// Nor does a person who typed the list ahead: the program has no read that
// may wait before the list is read, and the output goes out then, where
// the stream can tell; where it cannot, each prompt is flushed at a
// terminal. The terminal hands over a line a read. Under qemu's
// semihosting the stream cannot ask what the terminal still holds, so each
// of those reads may wait, and the output goes out before it: a write a
// line, not one a prompt.
TEST(Prompts, WritesForAListTypedAhead)
{
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    if (platform() == Platform::windows)
        GTEST_SKIP() << "under wine a terminal is a Windows console, not a Unix one";
    const std::string list = planets(100) + "stop\n";
    const Calls n = calls(list, From::terminal);
    if (platform() == Platform::semihosted)
        EXPECT_LE(n.writes, n.reads + 3);
    else
        EXPECT_LE(n.writes, static_cast<int>(dialogue(list).size() / 2048) + 3);
}

} // namespace
