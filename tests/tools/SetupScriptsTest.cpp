// The two set-up commands on a machine that lacks some packages: ./play.sh
// installs only what building and running the game needs, ./test.sh also
// what the tests and the generators use. The scripts run from a copy of the
// source folder, with the package tools, CMake and the X server wrapper
// replaced by stand-ins that record what they were asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

void writeScript(const fs::path& path, const std::string& body)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/usr/bin/env bash\n" << body;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

std::string readAll(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SetupScripts : public testing::Test {
protected:
    void SetUp() override
    {
        std::string name = (fs::temp_directory_path() / "setup-scripts-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        root = name;
        tree = root / "game";
        for (const char* file : {"play.sh", "test.sh", "tools/setup.sh"}) {
            fs::create_directories((tree / file).parent_path());
            fs::copy_file(sourcePath(file), tree / file);
        }
        // The game "built" by the stand-in CMake.
        writeScript(tree / "build/game", "echo \"game $PWD\" >>\"$SETUP_LOG\"\n");
        const fs::path bin = root / "bin";
        // Every package is installed but those listed in MISSING_PACKAGES.
        writeScript(bin / "dpkg-query",
                    "for p in $MISSING_PACKAGES; do [ \"$p\" = \"${@: -1}\" ] && exit 1; done\n"
                    "printf 'install ok installed'\n");
        writeScript(bin / "apt-get", "echo \"apt-get $*\" >>\"$SETUP_LOG\"\n");
        writeScript(bin / "sudo", "echo sudo >>\"$SETUP_LOG\"\nexec \"$@\"\n");
        writeScript(bin / "cmake",
                    "echo \"cmake $*\" >>\"$SETUP_LOG\"\n"
                    "while [ $# -gt 0 ]; do [ \"$1\" = -B ] && mkdir -p \"$2\"; shift; done\n");
        writeScript(bin / "xvfb-run", "echo \"xvfb-run $*\" >>\"$SETUP_LOG\"\n");
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Runs the script with the given packages missing; what was asked, in order.
    std::string run(const std::string& script, const std::string& missing, const std::string& env = "")
    {
        const std::string log = (root / "log").string();
        std::remove(log.c_str());
        const std::string command = "cd '" + tree.string() + "' && PATH='" + (root / "bin").string() + ":" +
                                    std::getenv("PATH") + "' SETUP_LOG='" + log + "' MISSING_PACKAGES='" + missing +
                                    "' " + env + " bash ./" + script + " >'" + (root / "out").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(root / "out");
        return readAll(log);
    }

    fs::path root;
    fs::path tree;
};

} // namespace

TEST_F(SetupScripts, PlayWithoutTheTestsPackagesNeedsNoInstall)
{
    const std::string log = run("play.sh", "tiled lame xvfb libgtest-dev fonts-dejavu-core");
    EXPECT_EQ(log.find("apt-get"), std::string::npos) << log;
    EXPECT_EQ(log.find("sudo"), std::string::npos) << log;
    EXPECT_NE(log.find("-DGAME_TESTS=OFF"), std::string::npos) << log;
    EXPECT_NE(log.find("game " + tree.string() + "\n"), std::string::npos) << "started from its folder: " << log;
}

TEST_F(SetupScripts, EachCommandInstallsOnlyWhatItNeedsOfWhatIsMissing)
{
    const char* const kAllPackages =
        "build-essential cmake pkg-config libsfml-dev libbox2d-dev libjsoncpp-dev libmpg123-dev libx11-dev "
        "libgtest-dev libgmock-dev googletest xvfb xauth xdotool imagemagick lame tiled fonts-dejavu-core "
        "fonts-liberation2";
    const struct {
        const char* script;
        const char* missing;
        const char* installs;  // the apt-get install line, "" for none
    } cases[] = {
        {"play.sh", "tiled libsfml-dev", "apt-get install -y libsfml-dev\n"},
        {"play.sh", "cmake libbox2d-dev libmpg123-dev", "apt-get install -y cmake libbox2d-dev libmpg123-dev\n"},
        {"test.sh", "tiled", "apt-get install -y tiled\n"},
        {"test.sh", "libsfml-dev lame fonts-liberation2 xdotool",
         "apt-get install -y libsfml-dev xdotool lame fonts-liberation2\n"},
        {"test.sh", "", ""},
        // Nothing installed: the game's eight packages, and only those, for
        // playing; the tests' and generators' eleven on top for testing.
        {"play.sh", kAllPackages,
         "apt-get install -y build-essential cmake pkg-config libsfml-dev libbox2d-dev libjsoncpp-dev libmpg123-dev "
         "libx11-dev\n"},
        {"test.sh", kAllPackages,
         "apt-get install -y build-essential cmake pkg-config libsfml-dev libbox2d-dev libjsoncpp-dev libmpg123-dev "
         "libx11-dev libgtest-dev libgmock-dev googletest xvfb xauth xdotool imagemagick lame tiled fonts-dejavu-core "
         "fonts-liberation2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " missing " + c.missing);
        const std::string log = run(c.script, c.missing);
        if (*c.installs) {
            EXPECT_NE(log.find(std::string("apt-get update\n")), std::string::npos) << log;
            EXPECT_NE(log.find(c.installs), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("apt-get"), std::string::npos) << log;
        }
        if (std::string(c.script) == "test.sh") {
            EXPECT_NE(log.find("xvfb-run "), std::string::npos) << "the tests ran: " << log;
        }
    }
}
