// Random input of every kind: the program always ends in time, cleanly, and
// writes nothing but its own texts and the names it was given; where the C++
// library reads as the reference does, exactly the reference's dialogue.

#include "harness.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace {

const char* const words[] = {"Mercury", "Venus",   "Earth",   "Mars",  "STOPS", "ST0P",   "stop!", "New Earth", "167",
                             "464",     "-459.67", "-459.66", "-460",  "1e999", "1e-999", "+.5",   "-",         "1e",
                             "0x1F",    "nan",     "inf",     "15abc", "  ",    "\t",     "\r\n",  "\n"};
const char* const stops[] = {"STOP", "stop", "Stop", "sToP"};

std::string random_input(std::mt19937& gen)
{
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(gen); };
    std::string in;
    const size_t pieces = pick(60);
    for (size_t i = 0; i < pieces; ++i) {
        switch (pick(20)) {
        case 0: // junk bytes, NUL among them
            for (size_t n = pick(12); n > 0; --n)
                in += static_cast<char>(pick(256));
            break;
        case 1: // a very long word
            in += std::string(pick(5000), static_cast<char>('a' + pick(26)));
            break;
        case 2: // a very long line of digits and blanks
            for (size_t n = pick(3000); n > 0; --n)
                in += " 0123456789"[pick(11)];
            in += '\n';
            break;
        case 3:
            in += stops[pick(std::size(stops))];
            break;
        default:
            in += words[pick(std::size(words))];
        }
        in += " \n\t\r"[pick(4)];
    }
    if (pick(2) == 0 && !in.empty())
        in.pop_back(); // often no line end at the very end
    return in;
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The inputs are shared out among a few tests that ctest can run at once,
// as under an emulator each run takes a while.
constexpr int inputs = 300;
constexpr int shares = 10;
class Hostile : public testing::TestWithParam<int> {};

TEST_P(Hostile, RandomInputsEndCleanly)
{
    std::mt19937 gen(20261221); // fixed, so that a failure can be run again
    for (int i = 0; i < inputs; ++i) {
        const std::string in = random_input(gen);
        if (i % shares != GetParam())
            continue;
        SCOPED_TRACE("input " + std::to_string(i) + ": " + quoted(in.substr(0, 200)));
        const Result r = run(in);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        if (reference_reader()) {
            EXPECT_EQ(r.out, dialogue(in));
        }

        const std::string report = after_prompts(r.out);
        const std::string prompts = r.out.substr(0, r.out.size() - report.size());
        EXPECT_EQ(prompts.compare(0, ask_name.size(), ask_name), 0);
        EXPECT_EQ(count(prompts, invalid), count(prompts, ask_again));
        if (report == nothing)
            continue;
        const std::string head = "The hottest planet is: ";
        ASSERT_EQ(report.compare(0, head.size(), head), 0) << "not a report: " << report;
        ASSERT_EQ(report.back(), '\n');
        const std::string name = report.substr(head.size(), report.size() - head.size() - 1);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(std::find_if(name.begin(), name.end(), blank), name.end()) << "blank in name";
        EXPECT_NE(in.find(name), std::string::npos) << "name never given: " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, Hostile, testing::Range(0, shares));

} // namespace
