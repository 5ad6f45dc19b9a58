// The headless key script and click syntax.
#include <stdexcept>

#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "platform/KeyCodes.h"

namespace mirt {
namespace {

TEST(InputScript, ParsesEveryKindOfKeyAndTickRange) {
    const auto keys = ParseKeyScript("Up@0-10,Left@3,1@5-6,q@2,Esc@9,27@1-2,300@4");
    // The loop below indexes expected by the parsed count, so a wrong count has to stop the test
    // first.
    ASSERT_EQ(keys.size(), 7u);
    // From is included and To is not, so the single tick in Left@3 becomes 3 to 4. One digit means
    // the character key, as in '1', while longer numbers such as 27 are key codes. Small letters
    // become capitals.
    const TScriptedKey expected[] = {{VkUp, 0, 10},     {VkLeft, 3, 4}, {'1', 5, 6}, {'Q', 2, 3},
                                     {VkEscape, 9, 10}, {27, 1, 2},     {300, 4, 5}};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].Key, expected[i].Key) << i;
        EXPECT_EQ(keys[i].From, expected[i].From) << i;
        EXPECT_EQ(keys[i].To, expected[i].To) << i;
    }
}

TEST(InputScript, RefusesMalformedEntriesByName) {
    // Among these, 5-5 covers no tick, 6-2 runs backwards, and the comma in the fourth last
    // entry's neighbour leaves an empty entry.
    for (const char* script : {"", "Up", "Up@", "Up@x", "Up@5-5", "Up@6-2", "Up@-1", "Fly@3",
                               "Up@1,", "70000@1", "Up@1-2-3"}) {
        try {
            ParseKeyScript(script);
            ADD_FAILURE() << "accepted '" << script << "'";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("bad key entry"), std::string::npos);
        }
    }
}

TEST(InputScript, Clicks) {
    // The parts are tick, X and Y, in that order.
    const TScriptedClick click = ParseClick("4:320:200");
    EXPECT_EQ(click.Tick, 4);
    EXPECT_EQ(click.X, 320);
    EXPECT_EQ(click.Y, 200);
    for (const char* entry : {"4:320", "a:1:2", "-1:2:3", "1:2:3:4", "1::3"})
        EXPECT_THROW(ParseClick(entry), std::invalid_argument) << entry;
}

} // namespace
} // namespace mirt
