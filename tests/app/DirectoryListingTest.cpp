/*
 * Checks the order, the failures and the suffix filter of listDirectory on small folders made in a
 * scratch directory.
 */
#include "app/DirectoryListing.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> names(const std::vector<DirectoryEntry>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.name);
    return out;
}

} // namespace

TEST(DirectoryListing, NamesComeUpperCasedFirstThenByBytes)
{
    ScratchDir dir;
    fs::create_directory("f");
    for (const char* name : {"b.wav", "hit.wav", "A.wav", "hit.ogg", "_x.wav", "Hit.wav", "a.wav", "Z.wav"})
        dir.write(std::string("f/") + name, "x");
    fs::create_directory("f/sub");

    std::vector<DirectoryEntry> entries;
    ASSERT_TRUE(listDirectory("f", entries));
    // '_' sorts after the letters once they are upper-cased; equal names up
    // to case fall back to their bytes ("Hit" before "hit").
    const std::vector<std::string> expected = {"A.wav", "a.wav", "b.wav", "hit.ogg", "Hit.wav", "hit.wav",
                                               "sub", "Z.wav", "_x.wav"};
    // '_' is 0x5F, between 'Z' (0x5A) and 'a' (0x61), so folding to lower case instead would put
    // it before the letters. The subfolder is sorted in among the files.
    EXPECT_EQ(names(entries), expected);
    for (const auto& e : entries)
        EXPECT_EQ(e.isDirectory, e.name == "sub") << e.name;
}

TEST(DirectoryListing, MissingFolderFails)
{
    ScratchDir dir;
    // Starts with a leftover entry to show that a failed listing empties the result.
    std::vector<DirectoryEntry> entries{{"stale", false}};
    EXPECT_FALSE(listDirectory("nowhere", entries));
    EXPECT_TRUE(entries.empty());
    dir.write("plain", "x");
    // A path that exists but is a plain file fails as well.
    EXPECT_FALSE(listDirectory("plain", entries));
}

TEST(DirectoryListing, SuffixListingMatchesAnyCaseAndFailsWhenNothingMatches)
{
    ScratchDir dir;
    fs::create_directory("s");
    dir.write("s/readme.txt", "x");
    std::vector<DirectoryEntry> entries;
    EXPECT_FALSE(listDirectory("s", ".shader", entries)) << "no match counts as a failed listing";

    dir.write("s/blur.shader", "x");
    dir.write("s/GLOW.SHADER", "x");
    dir.write("s/blur.shader.bak", "x");
    fs::create_directory("s/folder.shader");
    ASSERT_TRUE(listDirectory("s", ".shader", entries));
    // The suffix must end the name, which leaves out blur.shader.bak, and folder.shader is dropped
    // for being a folder, though the listing without a suffix includes folders.
    EXPECT_EQ(names(entries), (std::vector<std::string>{"blur.shader", "GLOW.SHADER"}));
}
