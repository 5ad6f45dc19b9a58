// The command line's decimal numbers: digits only, within their range, refused in one line.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "app/OptionChecks.h"
#include "render/TerrainWorkers.h"

namespace mirt {
namespace {

struct TNumberCase {
    const char* Text;
    int64_t Value; // -1: refused
};

// Parses `--n TEXT` with the check as the program uses it; the error when refused.
int64_t ParseNumber(const CLI::Validator& check, const std::string& text, std::string& error) {
    CLI::App app;
    int64_t value = -1;
    app.add_option("--n", value)->transform(check);
    const char* argv[] = {"mirt", "--n", text.c_str()};
    try {
        app.parse(3, argv);
    } catch (const CLI::ParseError& refusal) {
        error = refusal.what();
        return -1;
    }
    return value;
}

void ExpectNumbers(const CLI::Validator& check, const std::string& refusal,
                   std::initializer_list<TNumberCase> cases) {
    for (const TNumberCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.Text << "'");
        std::string error;
        EXPECT_EQ(ParseNumber(check, c.Text, error), c.Value);
        EXPECT_EQ(error, c.Value < 0 ? "--n: " + refusal : "");
    }
}

// 010 is ten, never octal eight; a sign, a hex prefix, spaces or an exponent are refused.
TEST(OptionChecks, ThreadCountsAreDecimalFromOneToTheMost) {
    ExpectNumbers(DecimalNumber(1, MaxTerrainThreads), "expected a whole number from 1 to 16",
                  {{"1", 1},
                   {"2", 2},
                   {"16", 16},
                   {"010", 10},
                   {"0002", 2},
                   {"0", -1},
                   {"00", -1},
                   {"17", -1},
                   {"0x2", -1},
                   {"+2", -1},
                   {"-1", -1},
                   {"", -1},
                   {" 2", -1},
                   {"2 ", -1},
                   {"1e1", -1},
                   {"2.0", -1},
                   {"two", -1},
                   {"0b10", -1},
                   {"99999999999999999999999", -1}});
}

TEST(OptionChecks, TickCountsAreDecimalFromZeroToABillion) {
    ExpectNumbers(DecimalTicks(), "expected a whole number from 0 to 1000000000",
                  {{"0", 0},
                   {"000", 0},
                   {"010", 10},
                   {"1000000000", 1000000000},
                   {"0001000000000", 1000000000},
                   {"1000000001", -1},
                   {"9999999999", -1},
                   {"0x10", -1},
                   {"+5", -1},
                   {"-0", -1}});
}

} // namespace
} // namespace mirt
