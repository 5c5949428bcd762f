// Standard input or output that fails is reported, never taken for success.

#include "harness.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Enough planets to fill the output buffer many times over.
std::string long_list()
{
    std::string list;
    for (int i = 0; i < 20000; ++i)
        list += "Planet" + std::to_string(i) + " " + std::to_string(i % 900) + "\n";
    return list + "stop\n";
}

// Under qemu's semihosting a failed read looks like the end of input.
bool reads_fail()
{
    return platform() != Platform::semihosted;
}
const char* const reads_never_fail = "qemu's semihosting gives a failed read as the end of input";

struct Failure {
    const char* what;
    std::string redirect;
    std::string input;
    const char* failed;
    int reason;
};

void PrintTo(const Failure& f, std::ostream* os)
{
    *os << f.what;
}

class Failures : public testing::TestWithParam<Failure> {};

TEST_P(Failures, GiveOneLineAndStatus1)
{
    const Failure& f = GetParam();
    if (std::string(f.failed) == "read error" && !reads_fail())
        GTEST_SKIP() << reads_never_fail;
    expect_failure(run(f.input, program(f.redirect)), f.failed, f.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Failures,
    testing::Values(Failure{"output to a full disk", ">/dev/full", "Mars 5 stop\n", "write error", ENOSPC},
                    Failure{"output to a full disk, a number out of range read",
                            ">/dev/full",
                            "Mars 1e999 5 stop\n",
                            "write error",
                            ENOSPC},
                    Failure{"output to a full disk, many buffers", ">/dev/full", long_list(), "write error", ENOSPC},
                    Failure{"nothing entered to a full disk", ">/dev/full", "stop\n", "write error", ENOSPC},
                    Failure{"output closed", ">&-", "Mars 5 stop\n", "write error", EBADF},
                    Failure{"input from a directory", "</", "", "read error", EISDIR},
                    Failure{"input closed", "<&-", "", "read error", EBADF}));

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
    // ERANGE as glibc, musl, and newlib and the Windows runtime word it
    for (const char* range : {"Numerical result out of range", "Result not representable", "Result too large"})
        EXPECT_EQ(r.err.find(range), std::string::npos) << r.err;
    expect_failure(r, "write error", EFBIG);
}

TEST(Failures, UnreadableInputGetsNoReport)
{
    if (!reads_fail())
        GTEST_SKIP() << reads_never_fail;
    const Result r = run("", program("</"));
    EXPECT_EQ(r.out, ask_name);
}

// Once nothing can reach the screen, the program stops as soon as the read
// in progress returns, rather than wait for answers that no one can see
// asked for.
TEST(Failures, FailedOutputEndsTheDialogue)
{
    Session s(program(">/dev/full"));
    s.send("Mars\n");
    expect_failure(s.finish(false), "write error", ENOSPC);
}

// A reader that has gone ends the program by SIGPIPE, as for any Unix tool.
TEST(Failures, ClosedPipeEndsQuietly)
{
    if (platform() == Platform::windows)
        GTEST_SKIP() << "Windows has no SIGPIPE";
    Session s;
    s.close_output();
    s.send(long_list());
    const Result r = s.finish();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
}

} // namespace
