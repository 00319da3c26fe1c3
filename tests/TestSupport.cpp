#include "tests/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/GraphicsDriver.h"
#include "app/State.h"
#include "level/Game.h"
#include "level/Map.h"
#include "objects/Companion.h"
#include "objects/Player.h"

// Last: its macros (None, Status...) would clash with the game's names.
#include <X11/Xlib.h>

namespace fs = std::filesystem;

std::string sourcePath(const std::string& relative)
{
    return std::string(GAME_SOURCE_DIR) + "/" + relative;
}

ScratchDir::ScratchDir()
{
    previous_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "game-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = made ? made : pattern;
    std::error_code ec;
    fs::create_directory_symlink(sourcePath("assets"), fs::path(path_) / "assets", ec);
    fs::create_directory_symlink(sourcePath("assets"), fs::path(path_) / "Assets", ec);
    fs::current_path(path_, ec);
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
}

void ScratchDir::useOwnAssets() const
{
    std::error_code ec;
    const fs::path root(path_);
    fs::remove(root / "assets", ec);
    fs::remove(root / "Assets", ec);
    fs::create_directory(root / "assets", ec);
    fs::create_directory_symlink("assets", root / "Assets", ec);
}

void ScratchDir::useOwnMaps() const
{
    std::error_code ec;
    const fs::path assets = fs::path(path_) / "assets";
    fs::remove(assets, ec);
    fs::create_directories(assets / "map", ec);
    for (const auto& entry : fs::directory_iterator(sourcePath("assets"), ec)) {
        if (entry.path().filename() != "map")
            fs::create_symlink(entry.path(), assets / entry.path().filename(), ec);
    }
}

void ScratchDir::write(const std::string& name, const std::string& contents) const
{
    std::error_code ec;
    fs::create_directories((fs::path(path_) / name).parent_path(), ec);
    std::ofstream out(fs::path(path_) / name, std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string ScratchDir::read(const std::string& name) const
{
    std::ifstream in(fs::path(path_) / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ScratchDir::exists(const std::string& name) const
{
    return fs::exists(fs::path(path_) / name);
}

namespace {

sf::Context* sharedContext = nullptr;

// SFML opens and closes an X connection around every texture load and key
// poll when nothing else holds one; under a busy shared test server that
// churn sometimes fails to connect. One context per test process keeps a
// single connection open for the whole case.
class DisplayConnection : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A case that runs on an X server of its own connects there itself.
        const std::string filter = ::testing::GTEST_FLAG(filter);
        if (filter.find("OnOwnDisplay.") != std::string::npos)
            return;
        if (const char* display = std::getenv("DISPLAY")) {
            holdDisplayConnection(display);
            sharedContext = new sf::Context();
            keepGraphicsDriverLoaded();
        }
    }
    void TearDown() override
    {
        delete sharedContext;
        sharedContext = nullptr;
    }
};

const bool displayConnectionRegistered = (::testing::AddGlobalTestEnvironment(new DisplayConnection), true);

// At the end of the case, frees what it left as the game frees it: the level
// teardown for the objects a case built without a play screen, then the
// game's own shutdown. The leak check at exit then sees only real leaks.
class LeftoversFreed : public ::testing::Environment {
public:
    void TearDown() override
    {
        keepGraphicsDriverLoaded();
        delete currentScreen;
        currentScreen = nullptr;
        delete Companion::existing();
        delete Player::existing();
        if (Map::current) {
            Map::current->unload();
            delete Map::current;
            Map::current = nullptr;
        }
        Map::loaded = nullptr;
        tearDownLevelObjects();
        application.shutdown();
    }
};

// Registered after the display connection, so it runs while that still holds.
const bool leftoversFreedRegistered = (::testing::AddGlobalTestEnvironment(new LeftoversFreed), true);

} // namespace

bool sharedDisplayHeld()
{
    return sharedContext != nullptr;
}

void holdDisplayConnection(const std::string& display)
{
    static Display* held = nullptr;
    if (held)
        return;
    const auto start = std::chrono::steady_clock::now();
    while (!held && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        held = XOpenDisplay(display.c_str());
        if (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

namespace {

double linearChannel(sf::Uint8 channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(sf::Color c)
{
    return 0.2126 * linearChannel(c.r) + 0.7152 * linearChannel(c.g) + 0.0722 * linearChannel(c.b);
}

} // namespace

double contrastRatio(sf::Color a, sf::Color b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<std::string> soundCallsAmong(const std::vector<std::string>& log, const std::vector<std::string>& names)
{
    std::vector<std::string> calls;
    for (const std::string& call : log) {
        const std::string name = call.substr(call.find(' ') + 1);
        if (std::find(names.begin(), names.end(), name) != names.end())
            calls.push_back(call);
    }
    return calls;
}

int occurrences(const std::string& text, const std::string& word)
{
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

std::string linesHolding(const std::string& text, const std::string& word)
{
    std::string held;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(word) != std::string::npos)
            held += line + '\n';
    return held;
}
