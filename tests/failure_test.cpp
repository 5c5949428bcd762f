// Standard input or output that fails is reported, never taken for success.

#include "harness.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

std::string message(const char* what, int reason)
{
    return std::string("hottest-planet: ") + what + ": " + std::strerror(reason) + "\n";
}

// Enough planets to fill the output buffer many times over.
std::string long_list()
{
    std::string list;
    for (int i = 0; i < 20000; ++i)
        list += "Planet" + std::to_string(i) + " " + std::to_string(i % 900) + "\n";
    return list + "stop\n";
}

struct Failure {
    const char* what;
    std::string redirect;
    std::string input;
    std::string err;
};

void PrintTo(const Failure& f, std::ostream* os)
{
    *os << f.what;
}

class Failures : public testing::TestWithParam<Failure> {};

TEST_P(Failures, GiveOneLineAndStatus1)
{
    const Result r = run(GetParam().input, program(GetParam().redirect));
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Failures,
    testing::Values(
        Failure{"output to a full disk", ">/dev/full", "Mars 5 stop\n", message("write error", ENOSPC)},
        Failure{"output to a full disk, a number out of range read",
                ">/dev/full",
                "Mars 1e999 5 stop\n",
                message("write error", ENOSPC)},
        Failure{"output to a full disk, many buffers", ">/dev/full", long_list(), message("write error", ENOSPC)},
        Failure{"nothing entered to a full disk", ">/dev/full", "stop\n", message("write error", ENOSPC)},
        Failure{"output closed", ">&-", "Mars 5 stop\n", message("write error", EBADF)},
        Failure{"input from a directory", "</", "", message("read error", EISDIR)},
        Failure{"input closed", "<&-", "", message("read error", EBADF)}));

// The range error of a number read after a write has failed must not be
// given as the reason for it.
TEST(Failures, WriteErrorKeepsItsReason)
{
    std::string list;
    for (int i = 0; i < 69; ++i)
        list += "P" + std::to_string(i) + " 5\n";
    const std::string file = testing::TempDir() + "hottest-planet-" + std::to_string(::getpid()) + ".out";
    const Result r = run(list + "X 1e999\n5\nstop\n", program(">'" + file + "'", "trap '' XFSZ; ulimit -f 1; "));
    std::remove(file.c_str());
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, message("write error", EFBIG));
}

TEST(Failures, UnreadableInputGetsNoReport)
{
    const Result r = run("", program("</"));
    EXPECT_EQ(r.out, ask_name);
}

// Once nothing can reach the screen, the program stops at the next name
// rather than wait for answers that no one can see asked for.
TEST(Failures, FailedOutputEndsTheDialogue)
{
    Session s(program(">/dev/full"));
    s.send("Mars 5\n");
    const Result r = s.finish(false);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, message("write error", ENOSPC));
}

// A reader that has gone ends the program by SIGPIPE, as for any Unix tool.
TEST(Failures, ClosedPipeEndsQuietly)
{
    Session s;
    s.close_output();
    s.send(long_list());
    const Result r = s.finish();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
}

} // namespace
