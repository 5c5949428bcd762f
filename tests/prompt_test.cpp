// Every prompt must reach standard output before the program waits for the
// answer. Each answer is sent only once its prompt has arrived over the pipe,
// so a prompt left in a buffer makes the wait time out.

#include "harness.hpp"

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

} // namespace
