#pragma once

#include <string>
#include <utility>
#include <vector>
#include <sys/types.h>

#include <SFML/Graphics/Image.hpp>

// An X server of its own (Xvfb, 1920x1080x24) for one test. Keyboard state,
// focus and the screen contents are per server, so tests that press keys or
// read pixels do not see each other even when they run in parallel.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return !name_.empty(); }
    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }
    // Points this process's DISPLAY at the server (before any window opens).
    // SFML keeps its connection until the process ends, so the server then
    // stays up until the test process is gone.
    void useInThisProcess();

    // Runs a shell command with DISPLAY set to this server; its exit status.
    // A failing command is tried up to four times: Xvfb now and then drops
    // a connection opened right after another one closed.
    int run(const std::string& command) const;
    // Same, returning what the (last) run printed on stdout.
    std::string capture(const std::string& command) const;

    // xdotool: focus the window and send real key events (XTEST), so both
    // the window's events and the polled keyboard state see them.
    bool key(const std::string& window, const std::string& keysym) const;
    bool keyDown(const std::string& window, const std::string& keysym) const;
    bool keyUp(const std::string& window, const std::string& keysym) const;
    // Finds a window by title; "" when none appears within the time.
    std::string waitForWindow(const std::string& title, double timeoutSeconds) const;
    // Asks a window to close, as the close button of a window manager does.
    bool requestClose(const std::string& window) const;
    // The whole screen (imagemagick's import); false when it failed.
    bool screenshot(sf::Image& out) const;

private:
    std::string name_;
    pid_t pid_ = -1;
    bool usedInProcess_ = false;
};

// The built game binary started in the current working folder (use a
// ScratchDir) on a VirtualDisplay of its own, with OpenAL's silent driver.
// Its standard output and error streams are captured. Typical use:
//
//     ScratchDir dir;
//     GameProcess game;
//     ASSERT_TRUE(game.start());
//     ASSERT_TRUE(game.waitForWindow());
//     ASSERT_TRUE(game.waitForOutput("Menu\n", 15.0));
//     game.key("Down");                 // xdotool key names
//     sf::Image shot;
//     game.screenshot(shot);            // the whole 1920x1080 screen
//     EXPECT_EQ(game.stop(), 0);        // closes the window like a user
class GameProcess {
public:
    GameProcess();
    ~GameProcess(); // stops the game if it still runs
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Sets a variable of the game's environment (before start); it wins over
    // the defaults above (ALSOFT_DRIVERS=null among them).
    void setEnvironment(const std::string& name, const std::string& value);
    bool start();
    bool running();

    // The game's window id, once it opened (window title "Moonspire").
    bool waitForWindow(double timeoutSeconds = 10.0);
    const std::string& window() const { return window_; }

    bool key(const std::string& keysym) const { return display_.key(window_, keysym); }
    bool keyDown(const std::string& keysym) const { return display_.keyDown(window_, keysym); }
    bool keyUp(const std::string& keysym) const { return display_.keyUp(window_, keysym); }
    bool screenshot(sf::Image& out) const { return display_.screenshot(out); }

    std::string output() const;
    std::string errors() const;
    // Waits until the standard output holds `text`.
    bool waitForOutput(const std::string& text, double timeoutSeconds);

    // Waits for the game to end on its own; its exit status, or -1 when it
    // is still running after the time (or died from a signal).
    int waitForExit(double timeoutSeconds);
    // Closes the window the way a user does and returns the exit status;
    // kills the game when it does not end in time (and returns -1).
    int stop(double timeoutSeconds = 10.0);

    const VirtualDisplay& display() const { return display_; }

private:
    VirtualDisplay display_;
    pid_t pid_ = -1;
    int status_ = -1;
    std::string window_;
    std::string outPath_;
    std::string errPath_;
    std::vector<std::pair<std::string, std::string>> environment_;
};

// True when some pixel of `image` is brighter than `threshold` in any channel.
bool hasPixelBrighterThan(const sf::Image& image, unsigned threshold);
