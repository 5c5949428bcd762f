// The system's calls as they may come: interrupted by a signal, cut short by
// a stop, a byte at a time, and a file whose size says less than is left.

#include "harness.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A read or a write that a signal interrupts before it moved a byte is tried
// again: strace makes the second of each on the input's file, or the
// output's, fail so.
TEST(Interrupted, CallsAreTriedAgain)
{
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    if (platform() == Platform::semihosted)
        GTEST_SKIP() << "qemu's semihosting gives a failed read as the end of input";
    const std::string in = scratch(".in");
    const std::string out = scratch(".out");
    // Several buffers in, and more out, to the end of the input, whose read
    // comes after the interrupted one.
    const std::string input = planets(20000);
    std::ofstream(in, std::ios::binary) << input;
    const std::vector<std::string> streams = program("<'" + in + "' >'" + out + "'");
    for (const std::string call : {"read", "write"}) {
        SCOPED_TRACE("the second " + call + " is interrupted");
        const Result r = run("",
                             traced({"-P",
                                     in,
                                     "-P",
                                     out,
                                     "-e",
                                     "trace=read,write",
                                     "-e",
                                     "inject=" + call + ":error=EINTR:when=2",
                                     "-o",
                                     "/dev/null"},
                                    streams));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(contents(out) == dialogue(input)) << "the dialogue differs";
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
}

// A write into a full pipe that a stop cuts short goes on with the rest
// once the program continues. Under a debugger, strace here, a stop gives a
// write that waits back the part it wrote.
TEST(Interrupted, WriteCutShortGoesOn)
{
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    if (platform() == Platform::semihosted)
        GTEST_SKIP() << "qemu's semihosting does not go on writing into a full pipe once it has room again (seen: "
                        "the first prompt, then nothing for 20 s)";
    const std::string in = scratch(".in");
    const std::string input = planets(20000) + "stop\n";
    std::ofstream(in, std::ios::binary) << input;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Room for a page: the first write of the output's buffer fills it, and
    // waits there with a part written.
    const int room = ::fcntl(fds[0], F_SETPIPE_SZ, 4096);
    ASSERT_GT(room, 0);
    const std::vector<std::string> line = traced({"-o", "/dev/null"});
    const pid_t tracer = ::fork();
    ASSERT_GE(tracer, 0);
    if (tracer == 0) {
        const int fd = ::open(in.c_str(), O_RDONLY);
        ::dup2(fd, 0);
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv;
        argv.reserve(line.size() + 1);
        for (const auto& word : line)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int held = 0;
    while ((::ioctl(fds[0], FIONREAD, &held) != 0 || held < room) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(held, room) << "the pipe did not fill";
    // The program, strace's child, waits in its write; stopped, it is given
    // back the part written, and continued, it writes the rest.
    std::string program;
    std::getline(std::ifstream("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) + "/children"),
                 program,
                 ' ');
    ASSERT_FALSE(program.empty()) << "no program under strace";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(std::stoi(program), SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(std::stoi(program), SIGCONT);
    // The pipe is read once the continue has reached the program, so that
    // it does not cut the next write short too.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string out;
    char buf[65536];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(tracer, &status, 0), tracer);
    std::remove(in.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (platform() == Platform::windows)
        out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    EXPECT_TRUE(out == dialogue(input)) << "the dialogue differs after " << quoted(out.substr(0, 100));
}

// A read that fails for a reason numbered below that of an interrupted call
// (EPERM, 1) is a failure like any other, and not tried again.
TEST(Interrupted, OtherFailuresAreNot)
{
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    if (!reads_fail())
        GTEST_SKIP() << reads_never_fail;
    const std::string in = scratch(".in");
    std::ofstream(in, std::ios::binary) << "Mars 5\nstop\n";
    const Result r =
        run("",
            traced({"-P", in, "-e", "trace=read", "-e", "inject=read:error=EPERM:when=1", "-o", "/dev/null"},
                   program("<'" + in + "'")));
    std::remove(in.c_str());
    EXPECT_EQ(r.out, ask_name);
    expect_failure(r, "read error", EPERM);
}

// A write that says it wrote nothing, as a device may, is a failure that
// came without a reason, not one to try again for ever.
TEST(Interrupted, WriteOfNothingIsAFailure)
{
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    if (platform() == Platform::windows)
        GTEST_SKIP() << "wine's WriteFile writes again after a write that wrote nothing, so the program never sees it";
    const std::string out = scratch(".out");
    const Result r =
        run("Mars 5\nstop\n",
            traced({"-P", out, "-e", "trace=write", "-e", "inject=write:retval=0:when=1", "-o", "/dev/null"},
                   program(">'" + out + "'")));
    std::remove(out.c_str());
    expect_failure(r, "write error", 0);
}

// Input that comes a byte at a time is read a byte at a time, each a whole
// answer's part.
TEST(Pieces, ByteAtATime)
{
    const std::string input = "Mercury 167\nVenus abc\n464 stop\n";
    Session s;
    for (const char c : input) {
        s.send(std::string(1, c));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
        s.until([&] { return std::chrono::steady_clock::now() >= until; });
    }
    const Result r = s.finish();
    EXPECT_EQ(r.out, dialogue(input));
    EXPECT_EQ(r.status, 0);
}

// A file whose size says less than is left, as those of /proc do: the
// system tells no input waiting there, so the output goes out before each
// refill, and a failed write stops the reading, leaving the rest to the
// next reader. The file is the command line of a shell that holds a list of
// long names, read in buffers of 64 KiB, whose prompts do not fill the
// output's buffer.
TEST(Pieces, FileSmallerThanItsRest)
{
    if (platform() == Platform::windows)
        GTEST_SKIP() << "the Windows program takes a file for one whose reads never wait, whatever its size";
    if (platform() == Platform::semihosted)
        GTEST_SKIP() << "qemu's semihosting reads a file through a descriptor of its own";
    std::string list;
    for (int i = 0; list.size() < 120000; ++i)
        list += std::string(1000, 'N') + std::to_string(i) + " 5\n";
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // A group of its own, with its sleep, and nothing of the test's open.
        ::setpgid(0, 0);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd)
            ::dup2(null, fd);
        ::execl("/bin/sh", "sh", "-c", "sleep 60; :", "sh", list.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string cmdline = "/proc/" + std::to_string(holder) + "/cmdline";
    // The shell has made its command line once it reads as the list.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (bytes(cmdline).find(list) == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string whole = bytes(cmdline);
    const std::string out = scratch(".out");
    const std::string rest = scratch(".rest");
    std::vector<std::string> argv{"/bin/sh",
                                  "-c",
                                  "exec <'" + cmdline + "'; (trap '' XFSZ; ulimit -f 1; exec \"$@\" >'" + out
                                      + "'); s=$?; cat >'" + rest + "'; exit $s",
                                  "sh"};
    argv.insert(argv.end(), command().begin(), command().end());
    const Result r = run("", argv);
    ::kill(-holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    const std::string left = bytes(rest);
    std::remove(out.c_str());
    std::remove(rest.c_str());
    expect_failure(r, "write error", EFBIG);
    ASSERT_GT(whole.size(), 1U << 16);
    EXPECT_EQ(left, whole.substr(whole.size() - left.size()));
    EXPECT_GT(left.size(), whole.size() - (1U << 16) - 2000) << "read on after the output failed";
}

} // namespace
