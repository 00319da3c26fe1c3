/*
 * Checks which keyboard layouts count as French and how the active layout is found. Two tables
 * feed plain strings to the rules, with no display needed. The last two tests go through the
 * DISPLAY variable, once without it and once with a running X server.
 */
#include "app/KeyboardLayout.h"

#include <cstdlib>

#include <gtest/gtest.h>

TEST(KeyboardLayout, FrenchLayoutsOfFranceBelgiumAndCanadaOnly)
{
    // Canada counts as French unless the variant is "eng", whereas Switzerland and Britain do not
    // count even with the variant "fr". Codes are compared in lower case, so "FR" fails.
    const struct {
        const char* layout;
        const char* variant;
        bool french;
    } cases[] = {
        {"fr", "", true},        {"fr", "azerty", true}, {"fr", "bepo", true}, {"fr", "oss", true},
        {"be", "", true},        {"be", "oss", true},    {"ca", "", true},     {"ca", "fr", true},
        {"ca", "multix", true},  {"ca", "eng", false},   {"ch", "fr", false},  {"us", "", false},
        {"us", "intl", false},   {"de", "", false},      {"", "", false},      {"FR", "", false},
        {"gb", "fr", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isFrenchLayout(c.layout, c.variant), c.french) << c.layout << "(" << c.variant << ")";
}

TEST(KeyboardLayout, GroupPicksItsEntryOfTheRulesLists)
{
    // Both lists are split at commas and matched by position. In ",bepo" the empty first entry
    // belongs to "us", so group 1 gives "fr" with "bepo". A negative group takes the first entry,
    // like one past the end.
    const struct {
        const char* layouts;
        const char* variants;
        int group;
        const char* layout;
        const char* variant;
    } cases[] = {
        {"us", "", 0, "us", ""},
        {"us,fr", ",bepo", 1, "fr", "bepo"},
        {"us,ca", ",eng", 1, "ca", "eng"},
        {"fr,us", "", 1, "us", ""},      // fewer variants than layouts
        {"fr,us", "", 5, "fr", ""},      // a group past the list: the first layout
        {"be", "oss", -1, "be", "oss"},
    };
    for (const auto& c : cases) {
        std::string layout, variant;
        xkbLayoutForGroup(c.layouts, c.variants, c.group, layout, variant);
        EXPECT_EQ(layout, c.layout) << c.layouts << " group " << c.group;
        EXPECT_EQ(variant, c.variant) << c.layouts << " group " << c.group;
    }
}

TEST(KeyboardLayout, NoDisplayIsNotFrench)
{
    unsetenv("DISPLAY");
    // Filled beforehand so that the check on layout proves the failed call clears it.
    std::string layout = "x", variant = "y";
    EXPECT_FALSE(currentXkbLayout(layout, variant));
    EXPECT_EQ(layout, "");
    EXPECT_FALSE(currentKeyboardLayoutIsFrench());
}

TEST(KeyboardLayout, TheTestServerLayoutIsReadAndIsNotFrench)
{
    // The virtual X server runs a "us" layout.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    std::string layout, variant;
    ASSERT_TRUE(currentXkbLayout(layout, variant));
    EXPECT_EQ(layout, "us");
    EXPECT_FALSE(currentKeyboardLayoutIsFrench());
}
