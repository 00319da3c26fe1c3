/*
 * Starts a private X server and the program under test as child processes, then drives that
 * program from outside: keys and screenshots go through command line tools, window search and
 * close requests through Xlib, and printed text is read back from temporary files. The display
 * must be up before the game is forked, and the window must be found before keys are sent, because
 * its id goes into each key command. Waiting is polling against a steady clock. Once a child has
 * been reaped its pid is no longer used, so the game's end is remembered in status_.
 */
#include "tests/e2e/GameProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/TestSupport.h"

// Last: its macros (None, Status...) would clash with other names.
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string readWhole(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, the same as one with nothing in it
    // yet.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string tempFile(const char* tag)
{
    std::string pattern = std::string("/tmp/game-") + tag + "-XXXXXX";
    // mkstemp replaces the six X's in place and creates the file, which reserves the name;
    // removing it is left to the caller.
    const int fd = mkstemp(pattern.data());
    if (fd >= 0)
        close(fd);
    return pattern;
}

// Waits for a child with a time limit; true when it ended (status filled).
bool waitChild(pid_t pid, double timeoutSeconds, int& status)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        // WNOHANG returns 0 while the child runs, its pid once it has ended, and -1 when there is
        // nothing to wait for. The check comes before the time limit, so a timeout of 0 still
        // notices a child that is already dead. True also means the child has been reaped.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0)
            return false;
        if (secondsSince(start) > timeoutSeconds)
            return false;
        pause(20);
    }
}

} // namespace

VirtualDisplay::VirtualDisplay()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        // The server never outlives the test process, even one that crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // The pipe's write end stays open across exec, so the server is told its descriptor number
        // as text.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // The parent must drop its copy of the write end: if the server dies early, the read below
    // then sees end of file instead of blocking forever.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    char c;
    // Blocks until the newline or end of file. "99" and a newline give the name ":99"; no digits
    // leave name_ empty, which ok() reports as failure.
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    if (pid_ > 0 && !usedInProcess_) {
        kill(pid_, SIGTERM);
        int status = 0;
        // The server gets five seconds to end by itself; SIGKILL cannot be ignored, so the second
        // wait may block.
        if (!waitChild(pid_, 5.0, status)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
}

void VirtualDisplay::useInThisProcess()
{
    usedInProcess_ = true;
    setenv("DISPLAY", name_.c_str(), 1);
    // Taken before the library makes its own, which aborts the process when
    // it fails: a server that has just said it listens now and then drops a
    // connection while others come and go.
    holdDisplayConnection(name_);
}

int VirtualDisplay::run(const std::string& command) const
{
    // Xvfb now and then drops a connection opened right after another one
    // closed; the tools then fail before doing anything, so a retry is safe.
    const std::string full = "DISPLAY=" + name_ + " " + command;
    int code = -1;
    for (int attempt = 0; attempt < 4 && code != 0; ++attempt) {
        if (attempt > 0)
            pause(30);
        const int status = std::system(full.c_str());
        // A shell ended by a signal has no exit status and counts as -1, which is retried like any
        // other failure.
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return code;
}

std::string VirtualDisplay::capture(const std::string& command) const
{
    const std::string full = "DISPLAY=" + name_ + " " + command;
    std::string result;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (attempt > 0)
            pause(30);
        // Drops what a failed attempt printed, so the result never mixes two runs.
        result.clear();
        FILE* pipe = popen(full.c_str(), "r");
        if (!pipe)
            continue;
        char buffer[256];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.append(buffer, n);
        const int status = pclose(pipe);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            break;
    }
    return result;
}

bool VirtualDisplay::key(const std::string& window, const std::string& keysym) const
{
    // One xdotool call does both steps in order, and --sync holds the key back until the focus has
    // really changed.
    return run("xdotool windowfocus --sync " + window + " key --window " + window + " " + keysym) == 0;
}

bool VirtualDisplay::keyDown(const std::string& window, const std::string& keysym) const
{
    return run("xdotool windowfocus --sync " + window + " keydown --window " + window + " " + keysym) == 0;
}

bool VirtualDisplay::keyUp(const std::string& window, const std::string& keysym) const
{
    return run("xdotool windowfocus --sync " + window + " keyup --window " + window + " " + keysym) == 0;
}

namespace {

// Depth-first search of the window tree for a window with this exact title.
Window findWindow(Display* x, Window from, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(x, from, &name) && name) {
        const bool match = title == name;
        XFree(name);
        if (match)
            return from;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The query fails for a window that has vanished since it was listed; 0 is no valid window id
    // and means "not found".
    if (!XQueryTree(x, from, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = findWindow(x, children[i], title);
    if (children)
        XFree(children);
    return found;
}

} // namespace

std::string VirtualDisplay::waitForWindow(const std::string& title, double timeoutSeconds) const
{
    // One connection for the whole wait: a burst of short connections while
    // the game connects is what makes Xvfb drop one.
    const Clock::time_point start = Clock::now();
    Display* x = nullptr;
    while (!x && secondsSince(start) < timeoutSeconds) {
        x = XOpenDisplay(name_.c_str());
        if (!x)
            pause(50);
    }
    if (!x)
        return "";
    Window found = 0;
    // Connecting and searching share one time limit, but once connected the tree is searched at
    // least once.
    do {
        found = findWindow(x, DefaultRootWindow(x), title);
        if (!found)
            pause(50);
    } while (!found && secondsSince(start) < timeoutSeconds);
    XCloseDisplay(x);
    // The id travels as decimal text, which xdotool accepts and requestClose() parses back.
    return found ? std::to_string(found) : "";
}

bool VirtualDisplay::requestClose(const std::string& window) const
{
    Display* x = XOpenDisplay(name_.c_str());
    if (!x)
        return false;
    const Window target = static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10));
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    // Format 32 makes Xlib read the data as longs: the protocol atom first, then the time stamp.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // A nonzero result only says that the event was sent. The program decides whether to close, so
    // stop() still waits for its exit.
    const Status sent = XSendEvent(x, target, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
    return sent != 0;
}

bool VirtualDisplay::screenshot(sf::Image& out) const
{
    const std::string path = tempFile("shot") + ".png";
    const bool taken = run("import -window root " + path + " 2>/dev/null") == 0 && out.loadFromFile(path);
    std::remove(path.c_str());
    // tempFile() created a file without the ending, so both go: "x.png" minus its last four
    // characters is "x".
    std::remove(path.substr(0, path.size() - 4).c_str());
    return taken;
}

GameProcess::GameProcess() = default;

GameProcess::~GameProcess()
{
    // running() reaps a game that has just ended, so the kill below only reaches a child that
    // still holds this pid.
    if (pid_ > 0 && status_ < 0 && running()) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (!outPath_.empty())
        std::remove(outPath_.c_str());
    if (!errPath_.empty())
        std::remove(errPath_.c_str());
}

void GameProcess::setEnvironment(const std::string& name, const std::string& value)
{
    environment_.emplace_back(name, value);
}

bool GameProcess::start()
{
    if (!display_.ok())
        return false;
    outPath_ = tempFile("stdout");
    errPath_ = tempFile("stderr");
    pid_ = fork();
    if (pid_ == 0) {
        // No O_CREAT is needed, as tempFile() has already made both files.
        const int out = open(outPath_.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(errPath_.c_str(), O_WRONLY | O_TRUNC);
        dup2(out, 1);
        dup2(err, 2);
        setenv("DISPLAY", display_.name().c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        // Set after the defaults so that these win, and in the child only, so the test's own
        // environment stays as it was.
        for (const auto& [name, value] : environment_)
            setenv(name.c_str(), value.c_str(), 1);
        const std::string binary = std::string(GAME_BINARY_DIR) + "/game";
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // True means the fork worked; a binary that cannot be executed shows up later as exit status
    // 127.
    return pid_ > 0;
}

bool GameProcess::running()
{
    if (pid_ <= 0 || status_ >= 0)
        return false;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        // status_ is -1 until the end is seen, then the exit code (0 to 255), or 1000 for death by
        // signal, which no exit code can equal.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
        return false;
    }
    return done == 0;
}

bool GameProcess::waitForWindow(double timeoutSeconds)
{
    window_ = display_.waitForWindow("Moonspire", timeoutSeconds);
    return !window_.empty();
}

std::string GameProcess::output() const
{
    return readWhole(outPath_);
}

std::string GameProcess::errors() const
{
    return readWhole(errPath_);
}

bool GameProcess::waitForOutput(const std::string& text, double timeoutSeconds)
{
    const Clock::time_point start = Clock::now();
    do {
        // Searches everything printed since the start, so text that appeared before the call
        // matches at once.
        if (output().find(text) != std::string::npos)
            return true;
        pause(50);
    } while (secondsSince(start) < timeoutSeconds);
    return false;
}

int GameProcess::waitForExit(double timeoutSeconds)
{
    if (pid_ <= 0)
        return -1;
    // The stored status answers repeated calls, since a child can be waited for only once.
    if (status_ < 0) {
        int status = 0;
        if (!waitChild(pid_, timeoutSeconds, status))
            return -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
    }
    return status_ == 1000 ? -1 : status_;
}

int GameProcess::stop(double timeoutSeconds)
{
    if (running()) {
        if (window_.empty())
            waitForWindow(timeoutSeconds);
        if (!window_.empty())
            display_.requestClose(window_);
        const int status = waitForExit(timeoutSeconds);
        // The second test covers a game that died from a signal: waitForExit() gives -1, but
        // status_ is 1000 and nothing is left to kill.
        if (status >= 0 || status_ >= 0)
            return status;
        kill(pid_, SIGKILL);
        int ignored = 0;
        waitpid(pid_, &ignored, 0);
        status_ = 1000;
        return -1;
    }
    return waitForExit(0.0);
}

bool hasPixelBrighterThan(const sf::Image& image, unsigned threshold)
{
    const sf::Vector2u size = image.getSize();
    // Looks at every second column and row, 518,400 pixels of a 1920x1080 screen, and stops at the
    // first hit. An empty image gives false.
    for (unsigned y = 0; y < size.y; y += 2)
        for (unsigned x = 0; x < size.x; x += 2) {
            const sf::Color c = image.getPixel(x, y);
            if (c.r > threshold || c.g > threshold || c.b > threshold)
                return true;
        }
    return false;
}
