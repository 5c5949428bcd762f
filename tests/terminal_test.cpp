// At a terminal, which echoes what is typed: each prompt is shown while the
// program waits, and when the terminal's end-of-file key ends the input, the
// report stands on a line of its own.

#include "harness.hpp"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

const std::string end_key = "\x04"; // Ctrl-D

struct Typing {
    const char* what;
    // Pairs of (what is typed, what the program then shows)
    std::vector<std::pair<std::string, std::string>> steps;
    std::string last; // typed after the last step
    std::string report;
};

void PrintTo(const Typing& t, std::ostream* os)
{
    *os << t.what;
}

// Under wine a terminal is a Windows console, which draws the screen in its
// own way and ends input with Ctrl-Z.
class Terminal : public testing::TestWithParam<Typing> {
protected:
    void SetUp() override
    {
        if (platform() == Platform::windows)
            GTEST_SKIP() << "under wine a terminal is a Windows console, not a Unix one";
    }
};

TEST_P(Terminal, ShowsPromptsAndEndsTheReportsLine)
{
    const Typing& t = GetParam();
    Session s(program(), std::chrono::seconds(10), Streams::terminal);
    std::string shown = ask_name;
    ASSERT_TRUE(s.await(shown)) << "first prompt never came";
    for (const auto& [typed, next] : t.steps) {
        s.send(typed);
        shown += typed + next;
        ASSERT_TRUE(s.await(shown)) << "no prompt after typing \"" << typed << '"';
    }
    s.send(t.last);
    const Result r = s.finish(false);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, shown + t.report);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Typings, Terminal,
    testing::Values(
        Typing{"end key at a name prompt", {{"Mars\n", ask_temp}, {"5\n", ask_name}}, end_key, "\n" + hottest("Mars")},
        Typing{"end key at a temperature prompt",
               {{"Mars\n", ask_temp}, {"5\n", ask_name}, {"Venus\n", ask_temp}},
               end_key,
               "\n" + hottest("Mars")},
        Typing{"end key first", {}, end_key, "\n" + nothing},
        // The first press hands over the name, the second ends the input:
        // there is no temperature prompt that could not be answered.
        Typing{"end key after a name",
               {{"Mars\n", ask_temp}, {"5\n", ask_name}},
               "Venus" + end_key + end_key,
               "Venus\n" + hottest("Mars")},
        // The first press hands over the number, the second ends the input,
        // which the discard after the refusal must not wait past.
        Typing{"end key after a refused value",
               {{"Mars\n", ask_temp}},
               "-500" + end_key + end_key,
               "-500" + invalid + ask_again + "\n" + nothing},
        Typing{"stop word", {{"Mars\n", ask_temp}, {"5\n", ask_name}}, "stop\n", "stop\n" + hottest("Mars")}));

// Only input from a terminal gets a line end before the report: output to
// a terminal alone does not.
TEST_F(Terminal, InputFromElsewhereGetsNoLineEnd)
{
    Session s(program("</dev/null"), std::chrono::seconds(10), Streams::terminal);
    const Result r = s.finish(false);
    EXPECT_EQ(r.out, ask_name + nothing);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// Output that fails is reported at once, not after an answer that no one
// saw asked for.
TEST_F(Terminal, FailedOutputEndsBeforeTheFirstAnswer)
{
    Session s(program(">/dev/full"), std::chrono::seconds(10), Streams::terminal);
    expect_failure(s.finish(false), "write error", ENOSPC);
}

// A failure at a terminal starts a line of its own, not the prompt's. Under
// qemu's semihosting, where a failed read looks like the end of input, the
// failure is memory that runs out: a word that its heap of 128 MiB does not
// fit.
TEST_F(Terminal, FailureLineStartsALineOfItsOwn)
{
    const std::string file = scratch(".in");
    if (!reads_fail())
        std::ofstream(file, std::ios::binary) << "Mars " << std::string(72 << 20, '7');
    Session s(program(reads_fail() ? "<&-" : "<'" + file + "'"), std::chrono::seconds(20), Streams::terminal);
    const Result r = s.finish(false);
    std::remove(file.c_str());
    EXPECT_EQ(r.out, (reads_fail() ? ask_name : ask_name + ask_temp) + "\n");
    expect_failure(r, "read error", reads_fail() ? EBADF : ENOMEM);
}

// On the screen, where a Windows console draws in its own way too: a failure
// starts a line of its own, and a Ctrl-Z piped in is data, though the output
// is a terminal.
class Screen : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char* why = no_tmux())
            GTEST_SKIP() << why;
    }
};

TEST_F(Screen, FailureStartsALineOfItsOwn)
{
    if (!reads_fail())
        GTEST_SKIP() << reads_never_fail;
    const auto lines = screen("\"$@\" <&-");
    ASSERT_EQ(lines.size(), 3U) << testing::PrintToString(lines);
    // wine's console may draw the error line, which goes another way, first.
    const bool swapped = platform() == Platform::windows && lines[1] + " " == ask_name;
    EXPECT_EQ(lines[swapped ? 1 : 0] + " ", ask_name);
    EXPECT_EQ(lines[swapped ? 0 : 1].rfind("hottest-planet: read error", 0), 0U) << lines[swapped ? 0 : 1];
    EXPECT_EQ(lines[2], "status 1");
}

// The line end is for the screen, which output alone may reach.
TEST_F(Screen, FailureEndsThePromptsLineThoughItGoesElsewhere)
{
    if (!reads_fail())
        GTEST_SKIP() << reads_never_fail;
    const auto lines = screen("\"$@\" <&- 2>/dev/null");
    const std::vector<std::string> shown{ask_name.substr(0, ask_name.size() - 1), "status 1"};
    EXPECT_EQ(lines, shown);
}

TEST_F(Screen, PipedCtrlZIsData)
{
    const auto lines = screen("printf 'P 5\\nQ\\032 7\\nstop\\n' | \"$@\"");
    ASSERT_EQ(lines.size(), 2U) << testing::PrintToString(lines);
    const std::string report = "The hottest planet is: Q";
    EXPECT_EQ(lines[0].rfind(ask_name + ask_temp + ask_name + ask_temp + ask_name + report, 0), 0U) << lines[0];
    EXPECT_EQ(lines[1], "status 0");
}

// At a Windows console, Ctrl-Z and Enter end the input; the console echoes
// them, and the report comes on a line of its own. Ended by the stop word,
// the report follows on the next line. The terminal's own signal keys are
// turned off, so that Ctrl-Z reaches the console. When the output goes
// elsewhere, here through a pipe to a file shown after it, byte by byte, the
// line end that starts the report's line is there too, as Windows writes it.
TEST_F(Screen, TypedAtAConsole)
{
    if (platform() != Platform::windows)
        GTEST_SKIP() << "only a Windows console ends the input with Ctrl-Z; the terminal tests type Ctrl-D";
    const std::string report = "The hottest planet is: Mars";
    const std::string file = scratch(".out");
    const struct {
        std::string last;
        std::string output;
        std::vector<std::string> shown;
    } typings[] = {
        {"C-z Enter", "", {ask_name + "^Z", "", report}},
        {"stop Enter", "", {ask_name + "stop", report}},
        {"C-z Enter",
         " | tee '" + file + "'; sed -n 'l 0' '" + file + "'",
         {ask_name + "^Z", "", report, ask_name + ask_temp + ask_name + "\\r$", report + "\\r$"}},
    };
    for (const auto& [last, output, shown] : typings) {
        SCOPED_TRACE(testing::Message() << "typed last: " << last << ", output" << output);
        const auto lines = screen("stty -isig; \"$@\"" + output,
                                  {{ask_name, "Mars Enter"}, {ask_temp, "5 Enter"}, {ask_temp + "5", last}});
        std::vector<std::string> expected{ask_name + "Mars", ask_temp + "5"};
        expected.insert(expected.end(), shown.begin(), shown.end());
        expected.emplace_back("status 0");
        EXPECT_EQ(lines, expected);
    }
    std::remove(file.c_str());
}

} // namespace
