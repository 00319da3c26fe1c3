/*
 * Runs Achievement::readFile against mixed line endings, a missing file and a named pipe, checking
 * the returned text and what reaches stdout or stderr.
 */
#include "level/Achievement.h"

#include <gtest/gtest.h>

#include "tests/TestSupport.h"
#include "tests/WatchedPipe.h"

TEST(Achievement, PrintsNonEmptyLinesWithPlainLineFeeds)
{
    ScratchDir dir;
    // Split at each LF this gives "a\r", "\r", "b\r", "" and "c\r\r"; the second and fourth are
    // empty once one CR is gone, so they are dropped.
    dir.write("achivments.tolvemar", "a\r\n\r\nb\r\n\nc\r\r\n");
    testing::internal::CaptureStdout();
    const std::string text = Achievement::readFile();
    const std::string out = testing::internal::GetCapturedStdout();
    // One trailing CR goes per line; a second one stays.
    EXPECT_EQ(text, "a\nb\nc\r\n");
    // Printing adds one line feed after the returned text.
    EXPECT_EQ(out, "a\nb\nc\r\n\n");
    EXPECT_EQ(dir.read("achivments.tolvemar"), "a\r\n\r\nb\r\n\nc\r\r\n");
}

TEST(Achievement, AMissingFileIsReportedAndReadsEmpty)
{
    ScratchDir dir;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Achievement::readFile(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Erreur: Impossible d'ouvrir le fichier des achievements pour la lecture.\n");
    EXPECT_FALSE(dir.exists("achivments.tolvemar"));
}

TEST(Achievement, APipeInPlaceOfTheFileIsNeverOpenedAndReadsEmpty)
{
    ScratchDir dir;
    WatchedPipe pipe("achivments.tolvemar");
    ASSERT_TRUE(pipe.made());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Achievement::readFile(), "");
    // Both reads share one capture that expects a single message, so the second must stay silent.
    EXPECT_EQ(Achievement::readFile(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "achivments.tolvemar: is a named pipe, not a regular file; it is read as empty and left as it is.\n");
    EXPECT_FALSE(pipe.opened());
}
