// Whole dialogues: standard input in, standard output compared byte for byte.

#include "harness.hpp"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// One letter for each text the program prints, so that a row's expected output reads as a
// transcript: N and T for the two prompts, R for a refusal.
const std::string N = ask_name;
const std::string T = ask_temp;
// Main writes both parts as one text, and the retry after it reads at once, so a refused value
// gives T + R and no second T.
const std::string R = invalid + ask_again;

// One case: the whole input, and the whole output it must give, report included. The `what` only
// labels the case in test output.
struct Dialogue {
    const char* what;
    std::string input;
    std::string output;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Dialogue; without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Dialogue& d, std::ostream* os)
{
    *os << d.what;
}

class Dialogues : public testing::TestWithParam<Dialogue> {};

// Failure lines go to standard error and give status 1, so the last two checks catch a run that
// prints the right dialogue and still reports an error.
TEST_P(Dialogues, GiveExactlyTheirOutput)
{
    SCOPED_TRACE("input " + quoted(GetParam().input));
    const Result r = run(GetParam().input);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, GetParam().output);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

const std::string x100(100, 'x');
const std::string tiny = "0." + std::string(400, '0') + "1";

const Dialogue dialogues[] = {
    {"typical run", "Mercury\n167\nVenus\nabc\n464\nstop\n", N + T + N + T + R + N + hottest("Venus")},
    {"stop word first", "STOP\n", N + nothing},
    {"stop word in mixed case", "sToP\n", N + nothing},
    {"stop word ends a list", "Mars 5\nStop\n", N + T + N + hottest("Mars")},
    {"near-stop words are names", "STOPS 10\nSTOP! 30\nST0P 20\nstop\n", N + T + N + T + N + T + N + hottest("STOP!")},
    {"stop word as a temperature is refused", "Mars\nstop\n5\nSTOP\n", N + T + R + N + hottest("Mars")},
    {"first of equal maxima", "Mars 10\nVenus 10\nstop\n", N + T + N + T + N + hottest("Mars")},
    {"floor refused, just above accepted", "Cold\n-459.67\n-459.66\nstop\n", N + T + R + N + hottest("Cold")},
    {"far below the floor", "Cold\n-1e6\n-460\n0.5\nstop\n", N + T + R + R + N + hottest("Cold")},
    {"several entries on one line", "Mercury 167 Venus 464 STOP\n", N + T + N + T + N + hottest("Venus")},
    {"text after a number is the next name", "Earth\n15abc\n20\nstop\n", N + T + N + T + N + hottest("abc")},
    {"a name with a space", "New Earth\n20\nstop\n", N + T + R + N + hottest("New")},
    {"discard stops after 100 characters", "Mars\n" + x100 + "7\nstop\n", N + T + R + N + hottest("Mars")},
    {"101st character is read again", "Mars\n" + x100 + "x7\n8\nstop\n", N + T + R + R + N + hottest("Mars")},
    {"each refused piece of a long line",
     "Mars\n" + x100 + x100 + "xx\n5\nstop\n",
     N + T + R + R + R + N + hottest("Mars")},
    {"discard ends at a newline", "Mars\nabc 9\n7\nstop\n", N + T + R + N + hottest("Mars")},
    {"number beyond a double", "Big\n1e999\n5\nstop\n", N + T + R + N + hottest("Big")},
    {"number below the range of a double is zero",
     "A -1 B 1e-999 C -0 stop\n",
     N + T + N + T + N + T + N + hottest("B")},
    {"infinity and not-a-number are words",
     "A\ninf\nnan\nINFINITY\n-inf\n5\nstop\n",
     N + T + R + R + R + R + N + hottest("A")},
    {"no hexadecimal numbers", "A 0x10 1 stop\n", N + T + N + T + N + hottest("x10")},
    {"exponent needs a digit before it", "A\n.e5\n-e5\n+.5e-1x\nstop\n", N + T + R + R + N + T + R + hottest("A")},
    // Where reading stops in a refused text shows in what the discard reaches.
    {"a refused text ends before an exponent without digits",
     "A\n.e5" + std::string(98, 'x') + "5\nstop\n",
     N + T + R + N + hottest("A")},
    {"the largest double", "A 1.7976931348623157e308 stop\n", N + T + N + hottest("A")},
    // A number below the range of a double, followed by an exponent's
    // start that no digit completes, is refused as a whole.
    {"a dangling exponent after a number below the range",
     "Mars " + tiny + "e\n-100\nVenus " + tiny + "e+\n-100\nEarth " + tiny + "e-\n-100\nstop\n",
     N + T + R + N + T + R + N + T + R + N + hottest("Mars")},
    {"only the first point counts", "A 1.5.5 stop\n", N + T + N + T + R + hottest("A")},
    {"a sign alone", "A\n- 5\n7\nstop\n", N + T + R + N + hottest("A")},
    {"names as typed", "mars 5 stop\n", N + T + N + hottest("mars")},
    {"a four-letter name after the stop word", "Xeno 5 stop\n", N + T + N + hottest("Xeno")},
    {"only the maximum counts",
     "Pluto -387\nVenus 864\nEarth 59\nstop\n",
     N + T + N + T + N + T + N + hottest("Venus")},
    {"the six blanks, and no other byte, end a word",
     "\bP\x0e\t9\vQ\f7\rstop\n",
     N + T + N + T + N + hottest("\bP\x0e")},
    {"carriage returns are blanks", "Mars\r\n5\r\nstop\r\n", N + T + N + hottest("Mars")},
    {"a carriage return counts in the discard",
     "Mars\n" + std::string(99, 'x') + "\ry7\r\n8\r\nstop\r\n",
     N + T + R + R + N + hottest("Mars")},
    {"Ctrl-Z alone is a name", "\x1a\n", N + T + nothing},
    {"Ctrl-Z in a name", "P 5\nQ\x1a 7\nstop\n", N + T + N + T + N + hottest("Q\x1a")},
    {"Ctrl-Z as a temperature", "P\n\x1a\n5\nstop\n", N + T + R + N + hottest("P")},
    {"no input", "", N + nothing},
    {"only blanks", " \n\t\n", N + nothing},
    {"input ends at a name prompt", "Mercury 167 Venus 464", N + T + N + T + N + hottest("Venus")},
    {"input ends at a temperature prompt", "Mercury 167 Venus\n", N + T + N + T + hottest("Mercury")},
    {"input ends in a name", "Mercury 167 Venus", N + T + N + hottest("Mercury")},
    {"input ends in the first name", "Venus", N + nothing},
    {"input ends after a refused value", "Mercury 167 Venus -500", N + T + N + T + R + hottest("Mercury")},
    {"input ends while retrying", "Venus abc\n", N + T + R + nothing},
    {"input ends inside a number", "Venus 1e", N + T + nothing},
    {"stop word at the very end", "Mars 5 stop", N + T + N + hottest("Mars")},
};

// Cases are numbered by their place in the table, so a row put in the middle shifts the numbers of
// those after it.
INSTANTIATE_TEST_SUITE_P(Table, Dialogues, testing::ValuesIn(dialogues));

// STOP is among the arguments because, taken for input, it would end the list before Mars.
TEST(Arguments, AreIgnored)
{
    auto argv = program();
    argv.emplace_back("--help");
    argv.emplace_back("STOP");
    const Result r = run("Mars 5\nstop\n", argv);
    EXPECT_EQ(r.out, N + T + N + hottest("Mars"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// The null device is not a terminal: it gives the end of input at once.
TEST(Streams, NullDeviceIsNoTerminal)
{
    const Result r = run("", program("</dev/null"));
    // At a terminal the end of input puts a newline before the report; its absence here shows that
    // the device was not taken for one.
    EXPECT_EQ(r.out, N + nothing);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// The input is read in buffers of 64 KiB, and their ends fall in every place
// of each kind of entry: a word, a number worked out as it is scanned and
// one read from its text, a refusal and the line thrown away after it, the
// 100 characters thrown away of a longer one, the stop word. Copies of the
// entries stand one to a buffer, each a byte further on than the one
// before, in a list read from a file, whose reads fill the buffer.
TEST(Buffers, EndInEveryPlaceOfAnEntry)
{
    const std::string entries =
        "Mars 5\nPluto " + std::string(100, 'x')
        + "7\nVenus abc def\n-459.67\n12.75e1 Earth 123456789.0123456789 Moon\n+.5e-1x\n-0.25\n";
    const size_t buffer = 1 << 16;
    std::string input;
    for (size_t by = 0; by <= entries.size(); ++by) {
        // A planet of its own fills up to where the copy starts.
        const size_t start = (by + 1) * buffer - by;
        input += "F" + std::string(start - input.size() - 4, 'f') + " 1\n" + entries;
    }
    input += "sToP\n";
    const std::string file = scratch(".in");
    std::ofstream(file, std::ios::binary) << input;
    const Result r = run("", program("<'" + file + "'"));
    std::remove(file.c_str());
    EXPECT_TRUE(r.out == dialogue(input)) << "the dialogue differs";
    EXPECT_EQ(r.status, 0);
}

// Wherever the input is cut off, the program ends in time with a final report.
TEST(CutOff, EveryPrefixEndsWithAReport)
{
    const std::string input = "Mercury 167\nVenus abc\n-459.67\n464 Earth 59\nsToP\n";
    // The bounds take in both the empty input and the whole of it.
    for (size_t n = 0; n <= input.size(); ++n) {
        SCOPED_TRACE("input cut after " + std::to_string(n) + " bytes");
        const Result r = run(input.substr(0, n));
        // A hang ends the test here, rather than let every later cut run into the time limit as
        // well.
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        const std::string last = after_prompts(r.out);
        // A cut number can still count: "-459.6" is accepted where "-459.67" is refused, and "46"
        // leaves Mercury's 167 the hottest where "464" makes it Venus. Earth, at 59 or less, can
        // never win, and a name cut off by the end is dropped, so no other report is possible.
        EXPECT_TRUE(last == nothing || last == hottest("Mercury") || last == hottest("Venus")) << "ends with: " << last;
    }
}

} // namespace
