// Standard input or output that fails is reported, never taken for success.

#include "harness.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Enough planets to fill the output buffer many times over.
std::string long_list()
{
    std::string list;
    for (int i = 0; i < 20000; ++i)
        list += "Planet" + std::to_string(i) + " " + std::to_string(i % 900) + "\n";
    return list + "stop\n";
}

const char* const narrow_on_windows = "wine waits for room in a full pipe rather than fail the write";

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
    SCOPED_TRACE("input " + quoted(f.input.substr(0, 200)) + ", streams " + f.redirect);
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

// A failure is not told with the reason of a number out of range, ERANGE,
// as glibc, musl, and newlib and the Windows runtime word it.
void expect_no_range_reason(const Result& r)
{
    for (const char* range : {"Numerical result out of range", "Result not representable", "Result too large"})
        EXPECT_EQ(r.err.find(range), std::string::npos) << r.err;
}

// The range error of a number read after a write has failed must not be
// given as the reason for it. The number comes in a read of its own, after
// the flush that failed.
TEST(Failures, WriteErrorKeepsItsReason)
{
    const std::string file = scratch(".out");
    Session s(program(">'" + file + "'", "trap '' XFSZ; ulimit -f 1; "));
    s.send(planets(20) + "X ");
    // The file reaches its limit in the flush before the program waits.
    EXPECT_TRUE(s.until([&] {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 && st.st_size >= 512;
    }));
    s.send("1e999\n5\nstop\n");
    const Result r = s.finish();
    std::remove(file.c_str());
    expect_no_range_reason(r);
    expect_failure(r, "write error", EFBIG);
}

// A write that fails with EPERM, a reason whose number is 1, as it does to
// a memory file sealed against writing.
TEST(Failures, WriteErrorWithReasonOne)
{
    const int fd = ::memfd_create("out", MFD_ALLOW_SEALING | MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE), 0);
    const std::string path = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
    const Result r = run("Mars 5 stop\n", program(">" + path));
    ::close(fd);
    expect_failure(r, "write error", EPERM);
}

// When input and output both fail, the failure reported is the one that
// ended the dialogue, with its own reason: the write failed before any read
// was tried.
TEST(Failures, EachFailureKeepsItsOwnReason)
{
    if (!reads_fail())
        GTEST_SKIP() << reads_never_fail;
    if (platform() == Platform::windows)
        GTEST_SKIP() << "under wine a folder on standard input is a regular file to the Windows runtime, whose reads "
                        "never wait, so it is read before anything is written";
    const Result r = run("", program("</ >/dev/full"));
    expect_failure(r, "write error", ENOSPC);
}

// Where in a dialogue's output a write may end: after each of its texts.
std::vector<size_t> ends(const std::string& out)
{
    std::vector<size_t> at{0};
    while (at.back() < out.size()) {
        size_t next = out.size(); // the report, at the end
        for (const auto* text : {&ask_name, &ask_temp, &invalid, &ask_again})
            if (out.compare(at.back(), text->size(), *text) == 0)
                next = at.back() + text->size();
        at.push_back(next);
    }
    return at;
}

// The input is read in buffers of 64 KiB, and the output may go out before
// each refill; the long name moves the end of the first buffer through the
// entries after it.
std::string shifted(size_t by)
{
    return "Mars 5\n" + std::string((1 << 16) - 7 - by, 'n') + " 7\nVenus abc\n-459.67\n464 Earth 59\nsToP\n";
}

struct Output {
    std::string what;
    std::string input;
};

void PrintTo(const Output& o, std::ostream* os)
{
    *os << o.what;
}

class FailedWrite : public testing::TestWithParam<Output> {};

// What a run whose output had room for `room` bytes must give: the
// dialogue `whole` up to a write that failed, cut after a text, at one of
// `at`.
void expect_cut(const Result& r, const std::string& whole, const std::vector<size_t>& at, size_t room)
{
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, whole.substr(0, r.out.size())) << "written after a failure";
    EXPECT_NE(std::find(at.begin(), at.end(), r.out.size()), at.end()) << "a text written in part";
    if (room >= whole.size()) {
        EXPECT_EQ(r.out, whole);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
    } else {
        expect_failure(r, "write error", EAGAIN);
    }
}

// Output that fails at the end of any text, or just before it: what reached
// standard output is the dialogue up to the failed write and nothing after
// it, and the failure is reported. Input comes through a pipe, and from a
// file, which is not read in the same way.
TEST_P(FailedWrite, EndsTheOutputThere)
{
    if (platform() == Platform::windows)
        GTEST_SKIP() << narrow_on_windows;
    const std::string& input = GetParam().input;
    const std::string whole = dialogue(input);
    const std::vector<size_t> at = ends(whole);
    const std::string file = scratch(".in");
    std::ofstream(file, std::ios::binary) << input;
    for (const bool from_file : {false, true}) {
        for (const size_t end : at) {
            for (const size_t room : {end, end == 0 ? end : end - 1}) {
                SCOPED_TRACE(std::string(from_file ? "from a file" : "piped") + ", room for " + std::to_string(room)
                             + " bytes");
                Session s(program(from_file ? "<'" + file + "'" : ""), std::chrono::seconds(20), Streams::narrow, room);
                s.send(from_file ? "" : input);
                expect_cut(s.finish(), whole, at, room);
            }
        }
    }
    std::remove(file.c_str());
}

std::vector<Output> outputs()
{
    std::vector<Output> list{{"a short dialogue", "Mercury 167\nVenus abc\n-459.67\n464 Earth 59\nsToP\n"}};
    for (size_t by = 1; by <= 40; by += 3)
        list.push_back({"the first buffer ends " + std::to_string(by) + " bytes after a long name", shifted(by)});
    return list;
}

INSTANTIATE_TEST_SUITE_P(Dialogues, FailedWrite, testing::ValuesIn(outputs()));

// A read that fails keeps its own reason, even when a number out of range
// was read just before it failed.
TEST(Failures, ReadErrorKeepsItsReason)
{
    if (!reads_fail())
        GTEST_SKIP() << reads_never_fail;
    if (platform() == Platform::windows)
        GTEST_SKIP() << "wine waits on an empty pipe in non-blocking mode rather than fail the read";
    for (const std::string ahead : {"Mars ", "Mars 1e999"}) {
        SCOPED_TRACE("input " + quoted(ahead) + ", then none yet");
        Session s(program(), std::chrono::seconds(20), Streams::restless, 0, ahead);
        const Result r = s.finish(false);
        EXPECT_EQ(r.out, ask_name + ask_temp);
        expect_failure(r, "read error", EAGAIN);
    }
}

// The second read of standard input from a file fails, made to by strace,
// which picks the file by its path, under an emulator too. The first read
// fills the input buffer, and `filled(size)` gives the input that makes the
// first `size` bytes end where the read fails.
struct Injected {
    const char* what;
    std::string (*filled)(size_t);
};

void PrintTo(const Injected& i, std::ostream* os)
{
    *os << i.what;
}

class FailedRead : public testing::TestWithParam<Injected> {};

// The size of the program's reads of a file on standard input.
size_t read_size(const std::string& file)
{
    std::ofstream(file, std::ios::binary) << std::string(1 << 18, 'N');
    const std::string trace = scratch(".trace");
    run("", traced({"-P", file, "-e", "trace=read,readv", "-o", trace}, program("<'" + file + "'")));
    std::ifstream in(trace);
    std::string line;
    std::getline(in, line);
    std::remove(trace.c_str());
    const size_t at = line.rfind("= ");
    return at == std::string::npos ? 0 : std::stoul(line.substr(at + 2));
}

// What failed is reported, as what failed and why, and nothing that came
// after it is taken for the failed read's.
TEST_P(FailedRead, EndsTheInputWithItsOwnReason)
{
    if (!reads_fail())
        GTEST_SKIP() << reads_never_fail;
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    const std::string file = scratch(".in");
    const size_t size = read_size(file);
    ASSERT_GT(size, 16U) << "no read of the file's size";
    const std::string input = GetParam().filled(size);
    std::ofstream(file, std::ios::binary) << input;
    const Result r = run(
        "",
        traced({"-P", file, "-e", "trace=read,readv", "-e", "inject=read,readv:error=EIO:when=2", "-o", "/dev/null"},
               program("<'" + file + "'")));
    std::remove(file.c_str());
    const std::string whole = dialogue(input.substr(0, size));
    EXPECT_EQ(r.out, whole.substr(0, whole.size() - after_prompts(whole).size()));
    expect_no_range_reason(r);
    expect_failure(r, "read error", EIO);
}

const Injected injected[] = {
    // Refused text up to the failure, and what the file holds after it would
    // be the next answers: they must not be read.
    {"is not tried again", [](size_t size) { return "Mars " + std::string(size - 5, 'x') + "5\nstop\n"; }},
    // A number out of range, cut off by the failure, sets a reason of its own
    // that must not take the failure's place.
    {"keeps its reason after a number out of range",
     [](size_t size) { return "Mars" + std::string(size - 9, ' ') + "1e999\n5\nstop\n"; }},
};

INSTANTIATE_TEST_SUITE_P(Injected, FailedRead, testing::ValuesIn(injected));

// Memory that runs out while a word is read is reported; the list is not
// taken for ended, and the program does not crash.
TEST(Failures, WordLongerThanMemory)
{
    // qemu's semihosting sets a heap of 128 MiB aside for the program, which
    // no limit narrows, and which the word does not fit either.
    const bool heap = platform() == Platform::semihosted;
    if (const char* why = no_limit(); why != nullptr && !heap)
        GTEST_SKIP() << why;
    // Neither fits in 64 MiB more than the program takes: the word's buffer
    // would grow to 128 MiB.
    const size_t size = 72 << 20;
    const std::string limited = heap ? "" : limit(64 << 20);
    const std::pair<const char*, std::string> words[] = {{"Mars 5 ", ask_name + ask_temp + ask_name},
                                                         {"Mars ", ask_name + ask_temp}};
    for (const auto& [before, shown] : words) {
        SCOPED_TRACE(std::string("a word of 72 MiB after ") + quoted(before));
        const Result r = run(before + std::string(size, '7'), program("", limited));
        EXPECT_EQ(r.out, shown);
        expect_failure(r, "read error", ENOMEM);
    }
    // From a file, which never makes a read wait, the prompts are still in
    // the buffer when memory runs out; with the errors sent where the output
    // goes, the failure's line comes after them.
    const std::string file = scratch(".in");
    std::ofstream(file, std::ios::binary) << "Mars " << std::string(size, '7');
    Result r = run("", program("<'" + file + "' 2>&1", limited));
    std::remove(file.c_str());
    const std::string shown = ask_name + ask_temp;
    EXPECT_EQ(r.err, "");
    r.err = r.out.substr(std::min(shown.size(), r.out.size()));
    r.out.resize(shown.size());
    EXPECT_EQ(r.out, shown);
    expect_failure(r, "read error", ENOMEM);
}

// A long name costs its memory once: it is not copied for the stop test, nor
// to be kept as the hottest. Read, a name of 16 MiB takes at most 46 MiB
// more than the program needs to start, its last buffer of 32 MiB beside
// the one of 16 that it grew from (36 MiB on musl); a copy of it made in
// the same way takes 24 MiB more at the least. 52 MiB lies between them on
// every build. Under qemu's semihosting, whose heap of 128 MiB no limit
// narrows, a name of 40 MiB fits, its last buffer of 64 MiB beside the one
// of 32, and a copy beside them does not.
TEST(Failures, LongNameIsNotCopied)
{
    const bool heap = platform() == Platform::semihosted;
    if (const char* why = no_limit(); why != nullptr && !heap)
        GTEST_SKIP() << why;
    const std::string name(heap ? 40 << 20 : 16 << 20, 'N');
    const Result r = run(name + " 7\nstop\n", program("", heap ? "" : limit(52 << 20)));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == ask_name + ask_temp + ask_name + hottest(name)) << "not the report: " << r.out.substr(0, 200);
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

// And when the refusal cannot be written, the program does not read on.
TEST(Failures, FailedRefusalEndsTheDialogue)
{
    if (platform() == Platform::windows)
        GTEST_SKIP() << narrow_on_windows;
    const std::string input = "Venus abc\n";
    const std::string whole = dialogue(input);
    Session s(program(), std::chrono::seconds(20), Streams::narrow, ask_name.size());
    s.send(input);
    expect_cut(s.finish(false), whole, ends(whole), ask_name.size());
}

// A prompt or a refusal that cannot be written ends the dialogue before the
// next answer is read, though the input stays open: in a file that may hold
// no more than 512 bytes, which the prompt or the refusal crosses, and in a
// pipe with room for a prompt or two.
TEST(Failures, FailedPromptEndsTheDialogueAtOnce)
{
    const std::string file = scratch(".out");
    // Eight planets' prompts take 500 bytes; seven take 441, and then a
    // temperature prompt and a refusal.
    for (const std::string& input : {planets(8) + "X\n", planets(7) + "X abc\n"}) {
        SCOPED_TRACE("a file of 512 bytes at most, input " + quoted(input.substr(input.size() - 8)));
        Session s(program(">'" + file + "'", "trap '' XFSZ; ulimit -f 1; "));
        s.send(input);
        const Result r = s.finish(false);
        const std::string out = contents(file);
        EXPECT_EQ(out, dialogue(input).substr(0, out.size()));
        expect_failure(r, "write error", EFBIG);
    }
    std::remove(file.c_str());
    if (platform() == Platform::windows)
        GTEST_SKIP() << "not in a pipe: " << narrow_on_windows;
    for (const auto& [room, input] : {std::pair{ask_name.size(), std::string("Venus\n")},
                                      std::pair{ask_name.size() + ask_temp.size(), std::string("Venus abc\n")}}) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes, input " + quoted(input));
        const std::string whole = dialogue(input);
        Session s(program(), std::chrono::seconds(20), Streams::narrow, room);
        s.send(input);
        expect_cut(s.finish(false), whole, ends(whole), room);
    }
}

// The report is the last write, and its failure is reported too: from a
// file, where the prompts go out in one write at the end of the input, and
// the report is left for the last flush.
TEST(Failures, FailedReportIsReported)
{
    const std::string out = scratch(".out");
    const std::string in = scratch(".in");
    // The prompts take 500 bytes, and the report crosses the limit of 512.
    const std::string list = planets(8) + "stop\n";
    std::ofstream(in, std::ios::binary) << list;
    for (const bool from_file : {false, true}) {
        SCOPED_TRACE(from_file ? "from a file" : "piped");
        std::string redirect = ">'" + out + "'";
        if (from_file)
            redirect += " <'" + in + "'";
        const Result r = run(from_file ? "" : list, program(redirect, "trap '' XFSZ; ulimit -f 1; "));
        expect_failure(r, "write error", EFBIG);
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
}

// A write that fails once, made to by strace on the output's own path, when
// later ones would succeed: a full disk that has room again, a pipe that
// its reader drains. Nothing may be written after it, not even the rest of
// the text whose start failed, or the output would hold a gap.
struct Once {
    const char* what;
    std::string input;
    bool terminal; // output to a terminal, the input typed there; else a file
    bool from_file;
    // The write that fails is the one that carries the report's first
    // byte, which a run without the failure tells; else the first.
    bool in_report;
};

void PrintTo(const Once& o, std::ostream* os)
{
    *os << o.what;
}

class WriteFailingOnce : public testing::TestWithParam<Once> {};

// The write calls that strace traced into `trace`, not the signals that it
// shows among them.
std::vector<std::string> writes(const std::string& trace)
{
    std::ifstream in(trace);
    std::vector<std::string> calls;
    for (std::string call; std::getline(in, call);)
        if (call.find("write(") != std::string::npos || call.find("writev(") != std::string::npos)
            calls.push_back(call.substr(0, 200));
    return calls;
}

TEST_P(WriteFailingOnce, WritesNothingMore)
{
    const Once& o = GetParam();
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    if (o.terminal && platform() == Platform::windows)
        GTEST_SKIP() << "under wine a terminal is a Windows console, which draws the screen itself";
    const std::string out = scratch(".out");
    const std::string in = scratch(".in");
    const std::string trace = scratch(".trace");
    std::ofstream(in, std::ios::binary) << o.input;
    // The writes to the output are traced, and the one chosen fails. A
    // terminal is named by its path, which the shell gives.
    const auto run_traced = [&](int when) {
        std::vector<std::string> options{"-e", "trace=write,writev", "-o", trace};
        if (when > 0)
            options.insert(options.end(), {"-e", "inject=write,writev:error=EIO:when=" + std::to_string(when)});
        std::string line = "exec";
        for (const auto& word : traced(options, {}))
            line += " '" + word + "'";
        line += o.terminal ? " -P \"$(tty)\" \"$@\"" : " -P '" + out + "' \"$@\" >'" + out + "'";
        if (o.from_file)
            line += " <'" + in + "'";
        std::vector<std::string> argv{"/bin/sh", "-c", line, "sh"};
        argv.insert(argv.end(), command().begin(), command().end());
        Session s(argv, std::chrono::seconds(20), o.terminal ? Streams::terminal : Streams::pipes);
        s.send(o.from_file ? "" : o.input);
        return s.finish(!o.terminal);
    };
    const std::string whole = dialogue(o.input);
    int when = 1;
    if (o.in_report) {
        run_traced(0);
        const size_t report = whole.size() - after_prompts(whole).size();
        size_t written = 0;
        for (const auto& call : writes(trace)) {
            written += std::stoul(call.substr(call.rfind("= ") + 2));
            if (written > report)
                break;
            ++when;
        }
    }
    SCOPED_TRACE("write " + std::to_string(when) + " fails");
    Result r = run_traced(when);
    const std::string shown = o.terminal ? r.out : contents(out);
    EXPECT_EQ(shown, whole.substr(0, shown.size())) << "written after a failure: " << quoted(shown.substr(0, 200));
    const std::vector<std::string> calls = writes(trace);
    const auto failed = std::find_if(
        calls.begin(), calls.end(), [](const std::string& call) { return call.find("INJECTED") != std::string::npos; });
    ASSERT_NE(failed, calls.end()) << "no write failed";
    EXPECT_EQ(failed + 1, calls.end()) << "written after the failed write: " << *(failed + 1);
    for (const auto& file : {out, in, trace})
        std::remove(file.c_str());
    expect_failure(r, "write error", EIO);
}

// The prompts of 1,110 planets and the name prompt after them leave 18
// bytes of the output's buffer of 64 KiB, which the report does not fit.
// At a terminal, nothing may set the failure's line on a line of its own.
INSTANTIATE_TEST_SUITE_P(
    Failures, WriteFailingOnce,
    testing::Values(Once{"the first prompt, the input piped", "Mars 5 stop\n", false, false, false},
                    Once{"the report's start, from a file", planets(1110) + "stop\n", false, true, true},
                    Once{"the report of a name longer than the buffer, from a file",
                         std::string(70000, 'N') + " 5 stop\n",
                         false,
                         true,
                         true},
                    Once{"the first prompt at a terminal", "", true, false, false}));

// Standard input from a file that the next command goes on reading, as in
// `(hottest-planet; cat) <list`: however the dialogue ends, the next reader
// gets exactly what follows the last byte that the program took, and once
// the output has failed the program takes no more.
struct Shared {
    const char* what;
    std::string input;
    std::string rest;        // what the next reader must get
    const char* output = ""; // where the output goes, when not to a file of its own
};

void PrintTo(const Shared& s, std::ostream* os)
{
    *os << s.what;
}

class SharedInput : public testing::TestWithParam<Shared> {};

TEST_P(SharedInput, IsLeftToTheNextReader)
{
    const Shared& c = GetParam();
    if (platform() == Platform::semihosted && *c.output != '\0')
        GTEST_SKIP() << "under qemu's semihosting, once the output has failed, the next reader got the file from "
                        "its start (seen: all 1,056,358 bytes, where 1,048,587 were left)";
    const std::string in = scratch(".in");
    const std::string out = scratch(".out");
    const std::string rest = scratch(".rest");
    std::ofstream(in, std::ios::binary) << c.input;
    const std::string output = *c.output != '\0' ? c.output : "'" + out + "'";
    std::vector<std::string> argv{
        "/bin/sh", "-c", "exec <'" + in + "'; \"$@\" >" + output + "; s=$?; cat >'" + rest + "'; exit $s", "sh"};
    argv.insert(argv.end(), command().begin(), command().end());
    const Result r = run("", argv);
    const std::string left = bytes(rest);
    for (const auto& file : {in, out, rest})
        std::remove(file.c_str());
    EXPECT_EQ(left.size(), c.rest.size());
    EXPECT_TRUE(left == c.rest) << "the next reader got " << quoted(left.substr(0, 100));
    if (*c.output != '\0') {
        EXPECT_EQ(r.out, "");
        expect_failure(r, "write error", ENOSPC);
    } else {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
    }
}

std::vector<Shared> shared()
{
    std::string lines;
    while (lines.size() < 240000)
        lines += "a line for the next reader\n";
    const std::string mib(1 << 20, ' ');
    std::vector<Shared> list{
        {"after the stop word", "Mars 5\nSTOP\nafter one\nafter two\n", "\nafter one\nafter two\n"},
        {"after the stop word and more words", "Mars 5\nSTOP extra words\nafter\n", " extra words\nafter\n"},
        {"after a stop word with CR LF", "Mars 5\nstop\r\nafter\r\n", "\r\nafter\r\n"},
        {"after 5,000 planets", planets(5000) + "STOP\n" + lines, "\n" + lines},
        {"after a refused value with a long rest of line",
         "Mars abc" + std::string(250, 'x') + "\n5\nstop\nafter\n",
         "\nafter\n"},
        {"at the end of a file without a line end", "Mars 5 stop", ""},
        {"after three buffers", planets(20000) + "stop\n" + lines, "\n" + lines},
        // The output's first write, of its buffer of 64 KiB, fails. 1,110
        // planets' prompts leave 46 bytes of it, which the name prompt
        // after them and the temperature prompt do not fit; nor do 1,109
        // planets' prompts, a name prompt, a temperature prompt and a
        // refusal. The number is refused where it starts.
        {"when a temperature prompt fails",
         planets(1110) + "X" + mib + "5\nY 6\nstop\n",
         mib + "5\nY 6\nstop\n",
         "/dev/full"},
        {"when a refusal fails",
         planets(1109) + "X abc" + mib + "\n5\nY 6\nstop\n",
         "abc" + mib + "\n5\nY 6\nstop\n",
         "/dev/full"},
        {"when the report fails", planets(1110) + "stop\n" + mib, "\n" + mib, "/dev/full"},
    };
    return list;
}

INSTANTIATE_TEST_SUITE_P(Failures, SharedInput, testing::ValuesIn(shared()));

// A read that fails leaves the next reader all that follows what the
// program read before it: the refused text before it is taken and thrown
// away up to the failure, and nothing after it is read.
TEST(SharedInputs, AfterAFailedRead)
{
    if (!reads_fail())
        GTEST_SKIP() << reads_never_fail;
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    const std::string in = scratch(".in");
    const size_t size = read_size(in);
    ASSERT_GT(size, 16U) << "no read of the file's size";
    const std::string input = "Mars " + std::string(size - 5, 'x') + "5\nstop\nafter\n";
    std::ofstream(in, std::ios::binary) << input;
    const std::string rest = scratch(".rest");
    std::string line = "exec <'" + in + "'; exec 3<&0; ";
    for (const auto& word : traced(
             {"-P", in, "-e", "trace=read,readv", "-e", "inject=read,readv:error=EIO:when=2", "-o", "/dev/null"}, {}))
        line += "'" + word + "' ";
    line += "\"$@\"; s=$?; cat <&3 >'" + rest + "'; exit $s";
    std::vector<std::string> argv{"/bin/sh", "-c", line, "sh"};
    argv.insert(argv.end(), command().begin(), command().end());
    const Result r = run("", argv);
    const std::string left = bytes(rest);
    std::remove(in.c_str());
    std::remove(rest.c_str());
    EXPECT_TRUE(left == input.substr(size)) << "the next reader got " << quoted(left.substr(0, 100));
    expect_failure(r, "read error", EIO);
}

// A read that fails part way through a temperature, and then the write of
// the refusal that follows: the failure reported is the read's, which ended
// the dialogue, with its own reason. From a file no read waits, so the
// output's first write is the refusal's, which crosses the end of its
// buffer after 1,109 planets' prompts and the next planet's two.
TEST(Failures, FailedReadThenWriteKeepsTheReadsReason)
{
    if (!reads_fail())
        GTEST_SKIP() << reads_never_fail;
    if (const char* why = no_strace())
        GTEST_SKIP() << why;
    const std::string file = scratch(".in");
    const size_t size = read_size(file);
    const std::string before = planets(1109);
    ASSERT_GT(size, before.size() + 16) << "no read of the file's size";
    // The first read ends after -4600, below the floor.
    const std::string input = before + std::string(size - before.size() - 6, 'N') + " -4600" + "000\nstop\n";
    std::ofstream(file, std::ios::binary) << input;
    const Result r = run(
        "",
        traced({"-P", file, "-e", "trace=read,readv", "-e", "inject=read,readv:error=EIO:when=2", "-o", "/dev/null"},
               program("<'" + file + "' >/dev/full")));
    std::remove(file.c_str());
    expect_failure(r, "read error", EIO);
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
