// Temperatures are read as libstdc++ reads a double: texts given as a
// temperature must be refused, or accepted with the same rest left unread, as
// they are by its operator>> on a string stream. Many texts go through one
// run of the program, whose whole dialogue is compared with the reference's.

#include "harness.hpp"

#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

namespace {

// One text's entry, which leaves the dialogue waiting for a name again
// whatever became of the text: refused, the 1 is P's; accepted, either the
// rest is a name and the 1 its temperature, or the 1 is a name, Q its refused
// temperature and the second 1 its own.
std::string entry(const std::string& text)
{
    return "P " + text + "\n1\nQ\n1\n";
}

void expect_read_as_reference(const std::vector<std::string>& texts)
{
    if (!reference_reader())
        GTEST_SKIP() << "this C++ library's operator>> for double is not the reference";
    std::string input;
    for (const auto& text : texts)
        input += entry(text);
    input += "stop\n";
    const Result r = run(input);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    if (r.out == dialogue(input))
        return;
    // Find the text that is read otherwise, by giving each one alone.
    for (const auto& text : texts) {
        const std::string alone = entry(text) + "stop\n";
        const std::string expected = dialogue(alone);
        const Result one = run(alone);
        if (one.out != expected) {
            ADD_FAILURE() << "temperature " << quoted(text) << " read otherwise:\n"
                          << "  program:   " << quoted(one.out) << "\n  reference: " << quoted(expected);
            return;
        }
    }
    ADD_FAILURE() << "the dialogue differs, but no text alone does";
}

// Every text of up to three of these pieces: the characters that may make a
// number, those beside them in the character set, and a few exponents and
// fractions, so that a sign after E, a second exponent or a point after one
// all come up.
TEST(Numbers, EveryShortTextIsReadAsTheReferenceReadsIt)
{
    const char* const pieces[] = {"0", "1", "9", "/", ":", ".",  "e",   "E",   "d",  "D",  "f",
                                  "F", "+", "-", "x", "a", "e5", "E+5", "e-1", ".5", "E-", "e+"};
    std::vector<std::string> texts{""};
    std::vector<std::string> all;
    for (int length = 1; length <= 3; ++length) {
        std::vector<std::string> longer;
        for (const auto& text : texts)
            for (const char* piece : pieces)
                longer.push_back(text + piece);
        all.insert(all.end(), longer.begin(), longer.end());
        texts = longer;
    }
    expect_read_as_reference(all);
}

// Longer texts of pieces of numbers, of what other languages take for
// numbers, and junk; never a blank, nor the letters s and o, so no text reads
// as the stop word.
TEST(Numbers, RandomTextsAreReadAsTheReferenceReadsThem)
{
    const char* const pieces[] = {"0",    "1",     "7",  "9",   "00",  "123",      "+",    "-",   ".",      "e",
                                  "E",    "e+",    "e-", "a",   "b",   "c",        "d",    "f",   "x",      "X",
                                  "p",    "P",     "0x", "inf", "INF", "infinity", "nan",  "NaN", "e999",   "e-999",
                                  "e308", "e-320", "#",  "_",   ",",   "!",        "\x80", "1e1", "459.67", "-459.67"};
    std::mt19937 gen(459); // fixed, so that a failure can be run again
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (size_t n = std::uniform_int_distribution<size_t>(1, 8)(gen); n > 0; --n)
            text += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(gen)];
        texts.push_back(text);
    }
    expect_read_as_reference(texts);
}

// A temperature of at most 15 digits and no exponent, which the program
// works out as it scans it, is the double nearest to it, as any other is:
// at the floor and just above it, with every number of decimals that such
// a temperature can have there.
TEST(Numbers, ShortOnesAtTheFloorAreReadAsTheReferenceReadsThem)
{
    std::vector<std::string> texts{"-459.7", "-459.6"};
    for (int decimals = 2; decimals <= 12; ++decimals) {
        texts.push_back("-459.67" + std::string(static_cast<size_t>(decimals - 2), '0'));
        texts.push_back("-459.66" + std::string(static_cast<size_t>(decimals - 2), '9'));
    }
    expect_read_as_reference(texts);
}

// With 13 to 15 decimals, and with 16 digits, which are read from the text,
// a temperature is as hot as the same number with an exponent, whichever
// comes first.
TEST(Numbers, ShortOnesAreAsHotAsTheSameWithAnExponent)
{
    if (!reference_reader())
        GTEST_SKIP() << "this C++ library's operator>> for double is not the reference";
    const std::pair<const char*, const char*> pairs[] = {{"12.3456789012345", "123456789012345e-13"},
                                                         {"1.23456789012345", "123456789012345e-14"},
                                                         {".123456789012345", "123456789012345e-15"},
                                                         {".9999999999999999", "9999999999999999e-16"},
                                                         {"0.9999999999999999", "9999999999999999e-16"},
                                                         {"0.9999999999999999", "1"}};
    for (const auto& [scanned, other] : pairs) {
        for (const bool first : {true, false}) {
            const std::string input = first ? std::string("A ") + scanned + " B " + other + " stop\n"
                                            : std::string("B ") + other + " A " + scanned + " stop\n";
            SCOPED_TRACE("input " + quoted(input));
            const Result r = run(input);
            EXPECT_EQ(r.out, dialogue(input));
        }
    }
}

} // namespace
