// Temperatures are read as libstdc++ reads a double: random texts given as a
// temperature must be refused, or accepted with the same rest left unread, as
// they are by its operator>> on a string stream.

#include "harness.hpp"

#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>

namespace {

struct Reading {
    double value;
    std::string rest; // what is left of the text after the number
};

// The reference reading; none when the text is refused.
std::optional<Reading> reference(const std::string& text)
{
    std::istringstream in(text + "\n");
    double value = 0;
    if (!(in >> value))
        return std::nullopt;
    std::string rest;
    std::getline(in, rest);
    return Reading{value, rest};
}

// Pieces of numbers, of what other languages take for numbers, and junk;
// never a blank, nor the letters s and o, so no text reads as the stop word.
const char* const pieces[] = {"0",    "1",     "7",  "9",   "00",  "123",      "+",    "-",   ".",      "e",
                              "E",    "e+",    "e-", "a",   "b",   "c",        "d",    "f",   "x",      "X",
                              "p",    "P",     "0x", "inf", "INF", "infinity", "nan",  "NaN", "e999",   "e-999",
                              "e308", "e-320", "#",  "_",   ",",   "!",        "\x80", "1e1", "459.67", "-459.67"};

std::string random_text(std::mt19937& gen)
{
    std::string text;
    for (size_t n = std::uniform_int_distribution<size_t>(1, 8)(gen); n > 0; --n)
        text += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(gen)];
    return text;
}

// What the program must write for "P <text>", then 1, then the stop word,
// each on its own line.
std::string expected(const std::string& text)
{
    const auto r = reference(text);
    if (!r || r->value <= -459.67) // refused: the rest of the line goes, and 1 is P's
        return ask_name + ask_temp + invalid + ask_again + ask_name + hottest("P");
    if (r->rest.empty()) // 1 is the next name, and the stop word its refused temperature
        return ask_name + ask_temp + ask_name + ask_temp + invalid + ask_again + hottest("P");
    // the rest is the next name, and 1 its temperature
    return ask_name + ask_temp + ask_name + ask_temp + ask_name + hottest(r->value >= 1 ? "P" : r->rest);
}

// The texts are shared out among a few tests that ctest can run at once.
constexpr int texts = 300;
constexpr int shares = 10;
class Numbers : public testing::TestWithParam<int> {};

TEST_P(Numbers, ReadAsLibstdcxxReadsThem)
{
    // The reference is only as good as the library it was built with.
    const auto plain = reference("15abc");
    const auto hex = reference("0x1p3");
    if (!plain || plain->value != 15 || plain->rest != "abc" || !hex || hex->rest != "x1p3" || reference("inf"))
        GTEST_SKIP() << "this C++ library's operator>> for double is not the reference";

    std::mt19937 gen(459); // fixed, so that a failure can be run again
    for (int i = 0; i < texts; ++i) {
        const std::string text = random_text(gen);
        if (i % shares != GetParam())
            continue;
        SCOPED_TRACE("temperature " + testing::PrintToString(text));
        const Result r = run("P " + text + "\n1\nstop\n");
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.out, expected(text));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, Numbers, testing::Range(0, shares));

} // namespace
