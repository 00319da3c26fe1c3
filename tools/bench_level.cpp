// Level benchmark: loads the first level into a real Game screen (off-screen,
// under any X server, Xvfb included), plays a few thousand frames at 60 updates
// per second with scripted pad input, then loads the second level, and prints:
// - the unit: one bare full-screen pass at the scene's size (one render
//   texture drawn into another), measured in the same run, so that the draw
//   can be read in passes whatever the machine;
// - the draw per frame (median and 99th percentile) in milliseconds and in
//   units, and split by stage;
// - the update per frame, and split by stage, beside the physics step;
// - the load of each level, split into map parsing, textures, bodies, objects;
// - the resident memory at start, after load, after warm-up and at the end,
//   and the growth per frame after warm-up of both the resident memory and
//   the heap in use (what malloc has handed out and not had back). A heap that
//   stays flat while the resident size creeps is the allocator keeping pages,
//   not a leak.
// Each figure that has a target prints it beside itself.
//
// The stages are timed at the game's FrameProbe marks; the tool waits for the
// graphics driver (glFinish) at every mark, so each stage is charged with the
// GL work it queued. The game itself never waits.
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
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Window.hpp>
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include "app/AppContext.h"
#include "app/FrameProbe.h"
#include "app/InputManager.h"
#include "app/KeyboardSnapshot.h"
#include "app/MaterialManager.h"
#include "app/ShaderManager.h"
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
    pad.buttons[9] = phase < 300; // Run: the left stick's press, as the driver numbers it
    pad.axes[sf::Joystick::Z] = frame % 180 < 4 ? -100.f : 0.f;
    return pad;
}

using Stage = FrameProbe::Stage;
constexpr int kStageCount = static_cast<int>(Stage::Count);

// The time spent in each stage since the last reset, in milliseconds.
struct StageClock {
    void (*finish)() = nullptr;
    Stage current = Stage::None;
    Clock::time_point since;
    double ms[kStageCount] = {};

    void start(Stage s)
    {
        if (finish)
            finish();
        std::fill(std::begin(ms), std::end(ms), 0.0);
        current = s;
        since = Clock::now();
        // The game's marks nest inside this stage.
        FrameProbe::enter(s);
    }
    void enter(Stage s)
    {
        if (finish)
            finish();
        const Clock::time_point now = Clock::now();
        ms[static_cast<int>(current)] += std::chrono::duration<double, std::milli>(now - since).count();
        since = now;
        current = s;
    }
    double total() const
    {
        double sum = 0.0;
        for (int i = 0; i < kStageCount; ++i)
            if (i != static_cast<int>(Stage::None))
                sum += ms[i];
        return sum;
    }
};

StageClock stageClock;

void onStage(Stage s)
{
    stageClock.enter(s);
}

// Per-stage figures of every measured frame.
struct StageSeries {
    std::vector<double> perStage[kStageCount];
    std::vector<double> total;

    void add(const StageClock& clock)
    {
        for (int i = 0; i < kStageCount; ++i)
            perStage[i].push_back(clock.ms[i]);
        total.push_back(clock.total());
    }
    double median(Stage s) const { return percentile(perStage[static_cast<int>(s)], 0.5); }
    double mean(Stage s) const
    {
        const std::vector<double>& v = perStage[static_cast<int>(s)];
        double sum = 0.0;
        for (double x : v)
            sum += x;
        return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    }
};

// One bare full-screen pass: a render texture of the scene's size drawn into
// another with default states, waited for. Timed once per frame, beside the
// frame, so that both see the same load on a shared machine.
class UnitPass {
public:
    UnitPass(void (*finish)(), sf::Vector2u size) : finish(finish)
    {
        ready = from.create(size.x, size.y) && to.create(size.x, size.y);
        from.clear(sf::Color(40, 80, 120));
        from.display();
    }
    double ms()
    {
        if (!ready)
            return 0.0;
        if (finish)
            finish();
        const Clock::time_point start = Clock::now();
        to.draw(sf::Sprite(from.getTexture()));
        to.display();
        if (finish)
            finish();
        return millisecondsSince(start);
    }

private:
    void (*finish)();
    sf::RenderTexture from;
    sf::RenderTexture to;
    bool ready = false;
};

// What the application frame does with a finished scene: the scene texture
// drawn into the window through the post shader.
void finalPass(sf::RenderTarget& window, const sf::RenderTexture& scene)
{
    window.clear();
    sf::Sprite sprite(scene.getTexture());
    sf::RenderStates states;
    if (sf::Shader* post = ShaderManager::get("default.shader")) {
        post->setUniform("texture", sf::Shader::CurrentTexture);
        post->setUniform("u_color", sf::Glsl::Vec4(1.f, 1.f, 1.f, 1.f));
        states.shader = post;
    }
    window.draw(sprite, states);
}

const char* verdict(double figure, double target)
{
    return figure <= target ? "" : "  OVER";
}

// Times one level load into a new Game screen, split by stage.
Game* loadLevel(const std::string& path, StageClock& clock, double& totalMs)
{
    MapTransition::instance().path = path;
    clock.start(Stage::LoadRest);
    const Clock::time_point start = Clock::now();
    Game* game = new Game();
    clock.enter(Stage::None);
    totalMs = millisecondsSince(start);
    return game;
}

void printLoad(const char* name, const std::string& path, double totalMs, const StageClock& clock)
{
    std::printf("%s load: %.1f ms (target 100)%s  (%s)\n", name, totalMs, verdict(totalMs, 100.0), path.c_str());
    std::printf("  map parsing %.1f, textures %.1f, bodies %.1f, objects %.1f, the rest %.1f ms\n",
                clock.ms[static_cast<int>(Stage::MapParsing)], clock.ms[static_cast<int>(Stage::Textures)],
                clock.ms[static_cast<int>(Stage::Bodies)], clock.ms[static_cast<int>(Stage::Objects)],
                clock.ms[static_cast<int>(Stage::LoadRest)]);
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
    // A player's window has the keyboard focus, and the game reads the
    // keyboard according to what its window reports: a small real window
    // stands in for it (the drawing goes off-screen, as above).
    sf::Window keyboardWindow(sf::VideoMode(64, 64), "bench_level");
    keyboardWindow.requestFocus();
    KeyboardSnapshot::setWindowFocused(keyboardWindow.hasFocus());
    auto pollKeyboardWindow = [&keyboardWindow] {
        sf::Event event;
        while (keyboardWindow.pollEvent(event))
            KeyboardSnapshot::noteWindowEvent(event);
    };
    pollKeyboardWindow();
    std::printf("keyboard window %s the focus\n", keyboardWindow.hasFocus() ? "has" : "lacks");
    SoundManager::loadAll();
    MaterialManager::loadAll();
    // libGL is already loaded by the graphics library; the tool links no GL of its own.
    const auto glFinish = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "glFinish"));
    sf::RenderTexture scene;
    sf::RenderTexture window;
    if (!scene.create(1920, 1080) || !window.create(1920, 1080)) {
        std::cerr << "bench_level: no render texture (is an X server running?)" << std::endl;
        return 1;
    }
    stageClock.finish = glFinish;
    FrameProbe::hook = onStage;

    // A new game on the first level. The game writes its saves where it runs,
    // so it runs in a scratch folder that sees this folder's assets.
    int frame = 0;
    setPadStateSource([&frame] { return scriptedPad(frame); });

    const long memoryBefore = residentKilobytes();
    double loadMs = 0.0;
    const std::string firstLevel = "assets/map/map4.json";
    Game* game = loadLevel(firstLevel, stageClock, loadMs);
    const StageClock firstLoad = stageClock;
    const long memoryLoaded = residentKilobytes();

    UnitPass unitPass(glFinish, scene.getSize());
    std::vector<double> unitMs;
    std::vector<double> drawUnits;
    std::vector<double> drawWholeMs;

    StageSeries update;
    StageSeries draw;
    long memoryWarm = memoryLoaded;
    long heapWarm = heapInUseKilobytes();
    // Lazily loaded sheets, sounds, particle buffers and the driver's shader
    // variants settle in the first third.
    const int warmFrame = frames / 3;
    for (frame = 0; frame < frames; ++frame) {
        pollKeyboardWindow();
        stageClock.start(Stage::UpdateRest);
        MapTransition::instance().update();
        if (GameTimer::instance().running)
            GameTimer::instance().seconds += dt;
        game->update(dt);
        stageClock.enter(Stage::None);
        if (frame > warmFrame)
            update.add(stageClock);

        // Every other frame is split by stage; the others are timed whole,
        // with no wait inside, as the game draws them.
        const bool split = frame % 2 == 0;
        FrameProbe::hook = split ? onStage : nullptr;
        stageClock.start(Stage::TileLayers);
        const Clock::time_point drawStart = Clock::now();
        scene.clear();
        game->draw(scene);
        scene.display();
        stageClock.enter(Stage::FinalPass);
        finalPass(window, scene);
        window.display();
        if (glFinish)
            glFinish();
        const double wholeMs = millisecondsSince(drawStart);
        stageClock.enter(Stage::None);
        FrameProbe::hook = onStage;
        const double unitNow = unitPass.ms();
        if (frame > warmFrame) {
            if (split) {
                draw.add(stageClock);
            } else {
                drawWholeMs.push_back(wholeMs);
                drawUnits.push_back(wholeMs / std::max(1e-6, unitNow));
            }
            unitMs.push_back(unitNow);
        }
        if (frame == warmFrame) {
            memoryWarm = residentKilobytes();
            heapWarm = heapInUseKilobytes();
        }
    }
    const long memoryEnd = residentKilobytes();
    const long heapEnd = heapInUseKilobytes();
    const int measuredFrames = std::max(1, frames - 1 - warmFrame);
    delete game;

    double secondLoadMs = 0.0;
    const std::string secondLevel = "assets/map/airLVL.json";
    game = loadLevel(secondLevel, stageClock, secondLoadMs);
    const StageClock secondLoad = stageClock;
    delete game;

    const double unit = std::max(1e-6, percentile(unitMs, 0.5));
    FrameProbe::hook = nullptr;
    releaseLighting();
    fs::current_path(home, ec);
    fs::remove_all(scratch, ec);

    printLoad("level", firstLevel, loadMs, firstLoad);
    printLoad("second level", secondLevel, secondLoadMs, secondLoad);
    std::printf("frames: %d (the first %d are warm-up and not counted)\n", frames, warmFrame + 1);
    std::printf("unit (one bare full-screen pass, %ux%u, timed beside each frame): median %.3f ms\n",
                scene.getSize().x, scene.getSize().y, unit);

    // Units are taken frame by frame (each whole frame over the pass timed
    // beside it), then the median. The stages come from the split frames, in
    // units of the median pass; the waits at every mark make their sum a
    // little larger than a whole frame.
    const double unitsMedian = percentile(drawUnits, 0.5);
    std::printf("draw per frame (scene clear to window pass): median %.2f units (target 5)%s, p99 %.2f units; "
                "median %.3f ms, p99 %.3f ms\n",
                unitsMedian, verdict(unitsMedian, 5.0), percentile(drawUnits, 0.99), percentile(drawWholeMs, 0.5),
                percentile(drawWholeMs, 0.99));
    std::printf("  split frames: sum of stages median %.3f ms = %.2f units\n", percentile(draw.total, 0.5),
                percentile(draw.total, 0.5) / unit);
    const struct {
        const char* name;
        Stage stage;
    } drawStages[] = {
        {"tile layers", Stage::TileLayers},
        {"shader surfaces", Stage::ShaderSurfaces},
        {"sprites and particles", Stage::SpritesAndParticles},
        {"light map (clear and fans)", Stage::LightMap},
        {"  of which visibility rebuilds", Stage::LightRebuild},
        {"blur", Stage::Blur},
        {"scene copy and composition", Stage::Composition},
        {"HUD and overlays", Stage::Hud},
        {"final scene-to-window pass", Stage::FinalPass},
    };
    for (const auto& s : drawStages)
        std::printf("  %-32s median %7.3f ms = %5.2f units, mean %7.3f ms\n", s.name, draw.median(s.stage),
                    draw.median(s.stage) / unit, draw.mean(s.stage));

    const double updateMedian = percentile(update.total, 0.5);
    const double updateP99 = percentile(update.total, 0.99);
    const double stepMedian = update.median(Stage::Physics);
    std::printf("update per frame: median %.3f ms, p99 %.3f ms = %.2f x median (target 2)%s\n", updateMedian,
                updateP99, updateP99 / std::max(1e-6, updateMedian), verdict(updateP99, 2.0 * updateMedian));
    if (stepMedian > 0.0)
        std::printf("  median = %.2f x the physics step's median %.3f ms (target 3)%s\n", updateMedian / stepMedian,
                    stepMedian, verdict(updateMedian, 3.0 * stepMedian));
    const struct {
        const char* name;
        Stage stage;
    } updateStages[] = {
        {"physics step", Stage::Physics},
        {"event hand-over", Stage::EventHandOver},
        {"heroine", Stage::Heroine},
        {"enemies and bosses", Stage::EnemiesAndBosses},
        {"sprites' animation", Stage::SpriteAnimation},
        {"the rest", Stage::UpdateRest},
    };
    for (const auto& s : updateStages) {
        const std::vector<double>& v = update.perStage[static_cast<int>(s.stage)];
        std::printf("  %-32s median %7.3f ms, p99 %7.3f ms, max %7.3f ms\n", s.name, percentile(v, 0.5),
                    percentile(v, 0.99), percentile(v, 1.0));
    }
    std::printf("  (lights' visibility rebuilds run when a light is drawn: see the draw above)\n");

    std::printf("memory (resident): start %ld kB, after load %ld kB, after warm-up %ld kB, end %ld kB\n",
                memoryBefore, memoryLoaded, memoryWarm, memoryEnd);
    std::printf("growth after warm-up (frame %d to %d): resident %ld kB (%.3f kB per frame), "
                "heap in use %ld kB (%.3f kB per frame; %ld kB at warm-up)\n",
                warmFrame, frames - 1, memoryEnd - memoryWarm,
                static_cast<double>(memoryEnd - memoryWarm) / measuredFrames, heapEnd - heapWarm,
                static_cast<double>(heapEnd - heapWarm) / measuredFrames, heapWarm);
    return 0;
}
