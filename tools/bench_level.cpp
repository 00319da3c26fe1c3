// Level benchmark: loads the first level into a real Game screen (off-screen,
// under any X server, Xvfb included), plays a few thousand frames at 60 updates
// per second with scripted pad input, and prints the level load time, the
// update and draw time per frame (median and 99th percentile), the resident
// memory at start, after load, after warm-up and at the end, and the growth
// per frame after warm-up of both the resident memory and the heap in use
// (what malloc has handed out and not had back). A heap that stays flat while
// the resident size creeps is the allocator keeping pages, not a leak.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./build/bench_level [frames]
// Run from the folder that holds assets/.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <SFML/Graphics/RenderTexture.hpp>
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include "app/AppContext.h"
#include "app/InputManager.h"
#include "app/MaterialManager.h"
#include "app/SoundManager.h"
#include "level/Game.h"
#include "level/GameTimer.h"
#include "level/Light.h"
#include "level/MapTransition.h"
#include "level/SaveManager.h"

namespace {

using Clock = std::chrono::steady_clock;

long residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes handed out by malloc and not freed yet, over every arena, in kB.
long heapInUseKilobytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()));
    return values[index];
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs right, jumps every second and dashes now and then, on a virtual pad.
PadState scriptedPad(int frame)
{
    PadState pad;
    pad.connected = true;
    pad.hasAxis[sf::Joystick::X] = true;
    pad.hasAxis[sf::Joystick::Z] = true;
    const int phase = frame % 600;
    pad.axes[sf::Joystick::X] = phase < 400 ? 100.f : -100.f;
    pad.buttons[0] = frame % 60 < 10;
    pad.buttons[8] = phase < 300;
    pad.axes[sf::Joystick::Z] = frame % 180 < 4 ? -100.f : 0.f;
    return pad;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    namespace fs = std::filesystem;
    const fs::path home = fs::current_path();
    std::string scratch = (fs::temp_directory_path() / "bench-level-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::cerr << "bench_level: no scratch folder" << std::endl;
        return 1;
    }
    std::error_code ec;
    fs::create_directory_symlink(home / "assets", fs::path(scratch) / "assets", ec);
    fs::create_directory_symlink(home / "assets", fs::path(scratch) / "Assets", ec);
    fs::current_path(scratch, ec);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    const float dt = 1.f / 60.f;

    // What the application frame sets up before the first screen.
    appContext = new AppContext();
    b2WorldDef def = b2DefaultWorldDef();
    def.gravity = b2Vec2{0.f, -10.f};
    appContext->worldId = new b2WorldId(b2CreateWorld(&def));
    b2World_EnableSleeping(*appContext->worldId, false);
    appContext->view.setSize(1920.f, 1080.f);
    appContext->view.setCenter(960.f, 540.f);
    inputManager = new InputManager();
    SoundManager::loadAll();
    MaterialManager::loadAll();
    // libGL is already loaded by the graphics library; the tool links no GL of its own.
    const auto glFinish = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "glFinish"));
    sf::RenderTexture scene;
    if (!scene.create(1920, 1080)) {
        std::cerr << "bench_level: no render texture (is an X server running?)" << std::endl;
        return 1;
    }

    // A new game on the first level. The game writes its saves where it runs,
    // so it runs in a scratch folder that sees this folder's assets.
    MapTransition::instance().path = "assets/map/map4.json";
    int frame = 0;
    setPadStateSource([&frame] { return scriptedPad(frame); });

    const long memoryBefore = residentKilobytes();
    const Clock::time_point loadStart = Clock::now();
    Game* game = new Game();
    const double loadMs = millisecondsSince(loadStart);
    const long memoryLoaded = residentKilobytes();

    std::vector<double> updateMs;
    std::vector<double> drawMs;
    updateMs.reserve(static_cast<std::size_t>(frames));
    drawMs.reserve(static_cast<std::size_t>(frames));
    long memoryWarm = memoryLoaded;
    long heapWarm = heapInUseKilobytes();
    // Lazily loaded sheets, sounds, particle buffers and the driver's shader
    // variants settle in the first third.
    const int warmFrame = frames / 3;
    for (frame = 0; frame < frames; ++frame) {
        const Clock::time_point updateStart = Clock::now();
        MapTransition::instance().update();
        if (GameTimer::instance().running)
            GameTimer::instance().seconds += dt;
        game->update(dt);
        updateMs.push_back(millisecondsSince(updateStart));

        const Clock::time_point drawStart = Clock::now();
        scene.clear();
        game->draw(scene);
        scene.display();
        // The game's window swap ends every frame's GL work; off-screen the
        // driver would keep queuing it, so finish it here.
        if (glFinish)
            glFinish();
        drawMs.push_back(millisecondsSince(drawStart));
        if (frame == warmFrame) {
            memoryWarm = residentKilobytes();
            heapWarm = heapInUseKilobytes();
        }
    }
    const long memoryEnd = residentKilobytes();
    const long heapEnd = heapInUseKilobytes();
    const int measuredFrames = std::max(1, frames - 1 - warmFrame);
    delete game;
    releaseLighting();
    fs::current_path(home, ec);
    fs::remove_all(scratch, ec);

    std::printf("level load: %.1f ms (%s)\n", loadMs, MapTransition::instance().path.c_str());
    std::printf("frames: %d\n", frames);
    std::printf("update per frame: median %.3f ms, p99 %.3f ms\n", percentile(updateMs, 0.5),
                percentile(updateMs, 0.99));
    std::printf("draw per frame:   median %.3f ms, p99 %.3f ms\n", percentile(drawMs, 0.5), percentile(drawMs, 0.99));
    std::printf("memory (resident): start %ld kB, after load %ld kB, after warm-up %ld kB, end %ld kB\n",
                memoryBefore, memoryLoaded, memoryWarm, memoryEnd);
    std::printf("growth after warm-up (frame %d to %d): resident %ld kB (%.3f kB per frame), "
                "heap in use %ld kB (%.3f kB per frame; %ld kB at warm-up)\n",
                warmFrame, frames - 1, memoryEnd - memoryWarm,
                static_cast<double>(memoryEnd - memoryWarm) / measuredFrames, heapEnd - heapWarm,
                static_cast<double>(heapEnd - heapWarm) / measuredFrames, heapWarm);
    return 0;
}
