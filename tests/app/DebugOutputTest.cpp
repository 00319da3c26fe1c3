/*
 * Checks that debugOutput stays off the console and that an installed sink receives each text in
 * order; the sink captures a local string, so it is removed before the test returns.
 */
#include "app/DebugOutput.h"

#include <string>

#include <gtest/gtest.h>

TEST(DebugOutput, SilentByDefaultAndNeverOnTheConsole)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    debugOutput("[Dialog] nobody listens\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DebugOutput, AnInstalledSinkGetsTheTextUntilRemoved)
{
    std::string seen;
    setDebugOutputSink([&](std::string_view text) { seen += text; });
    debugOutput("one\n");
    debugOutput("two\n");
    setDebugOutputSink(nullptr);
    debugOutput("three\n");
    EXPECT_EQ(seen, "one\ntwo\n");
}
