// Every image and font the game loads: present under its exact path, loadable
// by SFML, cut the way the code cuts it (strip frame counts, numbered frame
// folders, sizes the code depends on), characters standing on their frames'
// bottom edge, and still exactly what the project's generator draws.
#include <SFML/Graphics.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/TestSupport.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// How the code reads an image.
struct ImageStrip {
    const char* path;      // under assets/
    int frames;            // horizontal strip of this many frames; 1 for a whole image
    bool standing;         // a character: every frame touches the bottom row
};

const std::vector<ImageStrip>& strips()
{
    static const std::vector<ImageStrip> list = {
        // Menus and widgets.
        {"Logo.png", 1, false}, {"Menu_Background.png", 1, false}, {"Moonspire.png", 1, false},
        {"Pause_Frame.png", 1, false}, {"button_Background.png", 1, false}, {"button_Hovered.png", 1, false},
        {"Selection.png", 1, false}, {"line.png", 1, false}, {"button.png", 1, false}, {"Game_Over.png", 1, false},
        // HUD.
        {"saveIcon.png", 1, false}, {"Player_Life_Bar.png", 1, false}, {"Healthbar_Main_Character.png", 1, false},
        {"Bar_Boss_lv01.png", 1, false}, {"Bar_Boss_Background_lv01.png", 1, false},
        {"Bar_Boss_lv01_life.png", 1, false}, {"Bar_Boss_lv02.png", 1, false},
        {"Bar_Boss_Background_lvl02.png", 1, false},
        // The heroine.
        {"Oriel/ORIEL_IDLE-Sheet.png", 7, true}, {"Oriel/Oriel_Walk_Cycle-Sheet.png", 8, true},
        {"Oriel/JUMP_ORIEL-Sheet.png", 2, true}, {"Oriel/FALL_ORIEL-Sheet.png", 1, true},
        {"Oriel/PARRY_ORIEL-Sheet.png", 3, true}, {"Oriel/ORIEL_DEATH-Sheet.png", 9, true},
        {"Oriel/ORIEL_ATTACK-Sheet.png", 8, true}, {"Oriel/Oriel_Run_Cycle-Sheet.png", 8, true},
        {"Oriel/Hit_oriel_centered1-Sheet.png", 3, true}, {"Oriel/CLIMB.png", 8, true},
        {"Oriel/DASH - Copie.png", 7, true},
        // Companion.
        {"Compagnion/0.png", 1, false}, {"Compagnion/1.png", 1, false}, {"Compagnion/2.png", 1, false},
        {"Compagnion/3.png", 1, false}, {"Compagnion/4.png", 1, false},
        {"Compagnion/spritesheet_portrait.png", 5, false},
        // Enemies.
        {"Enemies/0/IDLE.png", 5, true}, {"Enemies/0/WALK.png", 5, true}, {"Enemies/0/FALL.png", 1, true},
        {"Enemies/0/ATTACK1.png", 11, true}, {"Enemies/0/ATTACK2.png", 7, true}, {"Enemies/0/DEATH.png", 5, false},
        {"Enemies/0/projectil.png", 1, false},
        {"Enemies/1/IDLE.png", 1, true}, {"Enemies/1/ATTACK1.png", 7, true}, {"Enemies/1/DEATH.png", 7, false},
        {"Enemies/2/IDLE.png", 5, true}, {"Enemies/2/WALK.png", 5, true}, {"Enemies/2/FALL.png", 1, true},
        {"Enemies/2/ATTACK1.png", 11, true}, {"Enemies/2/ATTACK2.png", 7, true}, {"Enemies/2/DEATH.png", 5, false},
        {"Enemies/2/projectil.png", 1, false},
        {"Enemies/3/IDLE.png", 5, true}, {"Enemies/3/WALK.png", 5, true}, {"Enemies/3/FALL.png", 1, true},
        {"Enemies/3/ATTACK1.png", 7, true}, {"Enemies/3/DEATH.png", 5, false}, {"Enemies/3/BLOCK.png", 5, true},
        {"Static_Enemies/0/SLEEP.png", 1, true}, {"Static_Enemies/0/WAKE.png", 6, true},
        {"Static_Enemies/0/IDLE.png", 1, true}, {"Static_Enemies/0/ATTACK.png", 7, true},
        {"Static_Enemies/0/DEATH.png", 3, false},
        // Bosses' loader sprites, coins and the rock.
        {"0.png", 1, true}, {"1.png", 1, true}, {"coin.png", 1, false}, {"Boss/Owl/Carry_Rock/Roche.png", 1, false},
        // Objects.
        {"Tonneau.png", 1, false}, {"Jarre.png", 1, false}, {"lifeDrop.png", 1, false},
        {"Platform_Horizontal.png", 1, false}, {"Platform_Vertical.png", 1, false}, {"Gate.png", 1, false},
        {"Bumper.png", 1, false}, {"Bumper_Used.png", 1, false}, {"Launcher/0R.png", 1, false},
        {"Launcher/0.png", 1, false}, {"Launcher/LauncherR_Sheet.png", 6, false},
        {"Launcher/LauncherL_Sheet.png", 6, false}, {"crate.png", 1, false}, {"default.png", 1, false},
        // Ambient motes.
        {"Effect/Dust_1.png", 1, false}, {"Effect/Dust_2-1.png", 1, false}, {"Effect/Dust_3-2.png", 1, false},
        {"Effect/Dust_4-3.png", 1, false}, {"Effect/Dust_4-4.png", 1, false}, {"Effect/leaf1.png", 1, false},
        {"Effect/leaf2.png", 1, false}, {"Effect/leaf3.png", 1, false}, {"Effect/leaf4.png", 1, false},
    };
    return list;
}

// Numbered frame folders read as <folder>/0.png, 1.png, ... up to the first gap.
struct FrameFolder {
    const char* folder;
    int minFrames;
    bool standing;
};

const std::vector<FrameFolder>& folders()
{
    static const std::vector<FrameFolder> list = {
        {"Anim/Idle", 2, true},         {"Anim/Melee", 6, true},      {"Anim/Throw_Coins", 12, true},
        {"Anim/BackDash", 2, true},     {"Anim/FrontDash", 2, true},  {"Anim/Tail_Whip", 11, true},
        {"Anim/Death", 2, true},        {"Boss/Owl/Idle", 2, true},   {"Boss/Owl/Claw_Attack", 2, true},
        {"Boss/Owl/Counter", 2, true},  {"Boss/Owl/Death", 2, true},
    };
    return list;
}

sf::Image load(const std::string& relative)
{
    sf::Image img;
    EXPECT_TRUE(img.loadFromFile(sourcePath("assets/" + relative))) << relative;
    return img;
}

sf::Vector2u size(const std::string& relative)
{
    return load(relative).getSize();
}

sf::Vector2u frameSize(const std::string& relative, int frames)
{
    sf::Vector2u s = size(relative);
    return {s.x / static_cast<unsigned>(frames), s.y};
}

bool rowHasInk(const sf::Image& img, unsigned x0, unsigned x1, unsigned y)
{
    for (unsigned x = x0; x < x1; ++x)
        if (img.getPixel(x, y).a > 0)
            return true;
    return false;
}

bool columnClear(const sf::Image& img, unsigned x)
{
    for (unsigned y = 0; y < img.getSize().y; ++y)
        if (img.getPixel(x, y).a > 0)
            return false;
    return true;
}

// Counts a numbered folder the way the game does: stop at the first missing file.
int countFrames(const std::string& folder)
{
    int n = 0;
    while (fs::exists(sourcePath("assets/" + folder + "/" + std::to_string(n) + ".png")))
        ++n;
    return n;
}

bool runGenerator(const std::string& out)
{
    std::vector<std::string> args = {std::string(GAME_BINARY_DIR) + "/imagegen", "--no-fonts", out};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(Images, EveryStripLoadsAndDividesIntoItsFrames)
{
    for (const ImageStrip& entry : strips()) {
        SCOPED_TRACE(entry.path);
        sf::Image img = load(entry.path);
        sf::Vector2u s = img.getSize();
        ASSERT_GT(s.x, 0u);
        ASSERT_GT(s.y, 0u);
        // The code takes width / frames (whole pixels); nothing may be left over.
        EXPECT_EQ(s.x % static_cast<unsigned>(entry.frames), 0u);
        const unsigned fw = s.x / static_cast<unsigned>(entry.frames);
        for (int f = 0; f < entry.frames; ++f) {
            const unsigned x0 = fw * static_cast<unsigned>(f);
            bool ink = false;
            for (unsigned y = 0; y < s.y && !ink; ++y)
                ink = rowHasInk(img, x0, x0 + fw, y);
            EXPECT_TRUE(ink) << "frame " << f << " is empty";
            if (entry.standing) {
                EXPECT_TRUE(rowHasInk(img, x0, x0 + fw, s.y - 1)) << "frame " << f << " does not reach the bottom row";
            }
        }
    }
}

TEST(Images, EveryImageBecomesATexture)
{
    // One context for the whole walk: without an active one, SFML makes (and
    // here leaks) a display connection per texture.
    sf::Context context;
    for (const ImageStrip& entry : strips()) {
        sf::Texture t;
        EXPECT_TRUE(t.loadFromFile(sourcePath(std::string("assets/") + entry.path))) << entry.path;
    }
    for (const FrameFolder& entry : folders()) {
        sf::Texture t;
        EXPECT_TRUE(t.loadFromFile(sourcePath(std::string("assets/") + entry.folder + "/0.png"))) << entry.folder;
    }
}

TEST(Images, NumberedFramesAreContiguousOfOneSizeAndStanding)
{
    for (const FrameFolder& entry : folders()) {
        SCOPED_TRACE(entry.folder);
        const int n = countFrames(entry.folder);
        EXPECT_GE(n, entry.minFrames);
        // A frame past a gap would never load: the folder holds exactly 0 .. n-1.
        int files = 0;
        for (const auto& e : fs::directory_iterator(sourcePath(std::string("assets/") + entry.folder)))
            files += e.path().extension() == ".png";
        EXPECT_EQ(files, n);
        const sf::Vector2u first = size(std::string(entry.folder) + "/0.png");
        for (int i = 0; i < n; ++i) {
            sf::Image img = load(std::string(entry.folder) + "/" + std::to_string(i) + ".png");
            EXPECT_EQ(img.getSize(), first) << "frame " << i;
            if (entry.standing && img.getSize().y > 0) {
                EXPECT_TRUE(rowHasInk(img, 0, img.getSize().x, img.getSize().y - 1)) << "frame " << i;
            }
        }
    }
}

TEST(Images, SizesTheCodeDependsOn)
{
    EXPECT_EQ(size("Menu_Background.png"), sf::Vector2u(1920, 1080));
    EXPECT_EQ(size("button_Hovered.png"), size("button_Background.png"));
    EXPECT_EQ(size("Bumper_Used.png"), size("Bumper.png"));
    EXPECT_EQ(size("Gate.png"), sf::Vector2u(32, 512));
    EXPECT_EQ(size("Boss/Owl/Carry_Rock/Roche.png"), sf::Vector2u(96, 64));
    // The launcher swaps its idle image and its firing strip on one sprite.
    EXPECT_EQ(size("Launcher/0R.png"), frameSize("Launcher/LauncherR_Sheet.png", 6));
    EXPECT_EQ(size("Launcher/0.png"), frameSize("Launcher/LauncherL_Sheet.png", 6));
    // Coins are round bodies of the image's width.
    EXPECT_EQ(size("coin.png").x, size("coin.png").y);
    // The portrait is stretched into a square.
    sf::Vector2u portrait = frameSize("Compagnion/spritesheet_portrait.png", 5);
    EXPECT_EQ(portrait.x, portrait.y);
    // The companion pastes its five images into one strip of the largest size.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(size("Compagnion/" + std::to_string(i) + ".png"), size("Compagnion/0.png"));
    // The health bar is cut into fifths; the HUD places it inside the frame's window.
    EXPECT_EQ(size("Healthbar_Main_Character.png").x % 5, 0u);
    // Loader sprites are replaced by the first idle frame: keep them identical in size.
    EXPECT_EQ(size("0.png"), size("Anim/Idle/0.png"));
    EXPECT_EQ(size("1.png"), size("Boss/Owl/Idle/0.png"));
    // Saved on screen at half scale at (1824, 972): it must stay inside the view.
    EXPECT_LE(size("saveIcon.png").x, 192u);
    EXPECT_LE(size("saveIcon.png").y, 216u);
    EXPECT_LE(size("crate.png").x * size("crate.png").y, 64u);
}

TEST(Images, CharactersKeepOneFrameSizePerCharacter)
{
    // The body is sized from the frame shown, so sheets of one character share it.
    const sf::Vector2u heroine = frameSize("Oriel/ORIEL_IDLE-Sheet.png", 7);
    for (const ImageStrip& entry : strips()) {
        if (std::string(entry.path).rfind("Oriel/", 0) == 0) {
            EXPECT_EQ(frameSize(entry.path, entry.frames), heroine) << entry.path;
        }
    }
    // Enemies halve the body's width while an attack sheet shows: attack frames are twice as wide.
    struct Pair {
        const char* plain;
        int plainFrames;
        const char* attack;
        int attackFrames;
    };
    const Pair pairs[] = {
        {"Enemies/0/IDLE.png", 5, "Enemies/0/ATTACK1.png", 11}, {"Enemies/0/IDLE.png", 5, "Enemies/0/ATTACK2.png", 7},
        {"Enemies/0/IDLE.png", 5, "Enemies/0/WALK.png", 0},      {"Enemies/1/IDLE.png", 1, "Enemies/1/ATTACK1.png", 7},
        {"Enemies/2/IDLE.png", 5, "Enemies/2/ATTACK1.png", 11}, {"Enemies/2/IDLE.png", 5, "Enemies/2/ATTACK2.png", 7},
        {"Enemies/3/IDLE.png", 5, "Enemies/3/ATTACK1.png", 7},  {"Enemies/3/IDLE.png", 5, "Enemies/3/BLOCK.png", 0},
    };
    for (const Pair& p : pairs) {
        sf::Vector2u plain = frameSize(p.plain, p.plainFrames);
        if (p.attackFrames == 0) {
            EXPECT_EQ(frameSize(p.attack, 5), plain) << p.attack;
            continue;
        }
        sf::Vector2u attack = frameSize(p.attack, p.attackFrames);
        EXPECT_EQ(attack, sf::Vector2u(plain.x * 2, plain.y)) << p.attack;
    }
    const char* statics[] = {"SLEEP.png", "WAKE.png", "IDLE.png", "ATTACK.png", "DEATH.png"};
    const int staticFrames[] = {1, 6, 1, 7, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frameSize(std::string("Static_Enemies/0/") + statics[i], staticFrames[i]),
                  frameSize("Static_Enemies/0/IDLE.png", 1))
            << statics[i];
}

TEST(Images, StretchedPiecesLookTheSameAlongTheirLength)
{
    // The middle three fifths of the heroine's bar and the whole boss fill are scaled along x.
    struct Case {
        const char* path;
        unsigned from5, to5;  // fifths of the width to check
    };
    const Case cases[] = {{"Healthbar_Main_Character.png", 1, 4}, {"Bar_Boss_lv01_life.png", 0, 5}};
    for (const Case& c : cases) {
        sf::Image img = load(c.path);
        const unsigned w = img.getSize().x, h = img.getSize().y;
        const unsigned x0 = w * c.from5 / 5, x1 = w * c.to5 / 5;
        for (unsigned x = x0; x < x1; ++x)
            for (unsigned y = 0; y < h; ++y)
                ASSERT_EQ(img.getPixel(x, y).toInteger(), img.getPixel(x0, y).toInteger())
                    << c.path << " differs at column " << x << ", row " << y;
    }
}

TEST(Images, FramesHaveWindowsWhereTheBarsShow)
{
    // Frames are drawn over their bars: the bar's place must be see-through.
    sf::Image player = load("Player_Life_Bar.png");
    ASSERT_EQ(player.getSize(), sf::Vector2u(300, 64));
    // Bar at x 250.08 .. 520.08, y 125.7 .. 149.7; frame centred on (384, 135).
    EXPECT_EQ(player.getPixel(150, 35).a, 0);
    EXPECT_EQ(player.getPixel(30, 30).a, 0);
    EXPECT_EQ(player.getPixel(270, 40).a, 0);
    for (const char* path : {"Bar_Boss_lv01.png", "Bar_Boss_lv02.png"}) {
        sf::Image frame = load(path);
        sf::Vector2u fill = size("Bar_Boss_lv01_life.png");
        const unsigned cx = frame.getSize().x / 2, cy = frame.getSize().y / 2;
        EXPECT_EQ(frame.getPixel(cx, cy).a, 0) << path;
        EXPECT_EQ(frame.getPixel(cx - fill.x / 2 + 2, cy).a, 0) << path;
        EXPECT_EQ(frame.getPixel(cx + fill.x / 2 - 2, cy).a, 0) << path;
        EXPECT_GT(frame.getPixel(cx, 1).a + frame.getPixel(1, cy).a, 0) << path;
    }
}

TEST(Images, SelectionMarkersSitOneInEachHalf)
{
    // The image is cut in two halves at its middle column and each half is
    // drawn on its own: a marker must lie wholly in one half, clear of the
    // cut, the left one near the image's left edge. Where the markers land
    // on each screen is measured on the screens themselves.
    sf::Image sel = load("Selection.png");
    const unsigned w = sel.getSize().x;
    bool leftInk = false, rightInk = false;
    for (unsigned x = 0; x < w / 8; ++x)
        leftInk = leftInk || !columnClear(sel, x);
    for (unsigned x = w / 2; x < w; ++x)
        rightInk = rightInk || !columnClear(sel, x);
    EXPECT_TRUE(leftInk);
    EXPECT_TRUE(rightInk);
    for (unsigned x = w / 2 - w / 8; x < w / 2 + w / 8; ++x)
        ASSERT_TRUE(columnClear(sel, x)) << "column " << x;
}

TEST(Images, FontsLoadUnderEveryPathWithLatinOneAccents)
{
    // Glyph pages are textures: keep one context for the whole check.
    sf::Context context;
    for (const char* path : {"assets/Font.ttf", "assets/arial.ttf", "Assets/Font.ttf"}) {
        sf::Font font;
        ASSERT_TRUE(font.loadFromFile(sourcePath(path))) << path;
        for (sf::Uint32 ch : {sf::Uint32('A'), sf::Uint32(0xE9), sf::Uint32(0xEA), sf::Uint32(0xE7), sf::Uint32(0xE0)})
            EXPECT_GT(font.getGlyph(ch, 30, false).advance, 0.f) << path << " lacks U+" << std::hex << ch;
    }
    // The licences travel with the fonts, outside the folders the game scans whole.
    EXPECT_TRUE(fs::exists(sourcePath("assets/licenses/Font.ttf-DejaVu-copyright.txt")));
    EXPECT_TRUE(fs::exists(sourcePath("assets/licenses/arial.ttf-Liberation-copyright.txt")));
}

TEST(Images, CommittedImagesAreWhatTheGeneratorDraws)
{
    ScratchDir scratch;
    const std::string out = scratch.path() + "/generated";
    ASSERT_TRUE(runGenerator(out)) << "is build/imagegen built?";
    std::set<std::string> generated;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file())
            continue;
        const std::string rel = fs::relative(e.path(), out).generic_string();
        generated.insert(rel);
        sf::Image fresh, committed;
        ASSERT_TRUE(fresh.loadFromFile(e.path().string())) << rel;
        ASSERT_TRUE(committed.loadFromFile(sourcePath("assets/" + rel))) << rel << " is not committed";
        ASSERT_EQ(fresh.getSize(), committed.getSize()) << rel;
        const sf::Uint8* a = fresh.getPixelsPtr();
        const sf::Uint8* b = committed.getPixelsPtr();
        const size_t n = static_cast<size_t>(fresh.getSize().x) * fresh.getSize().y * 4;
        EXPECT_TRUE(std::equal(a, a + n, b)) << "assets/" << rel << " differs from the generator: run build/imagegen assets";
    }
    // Every listed image comes from the generator.
    for (const ImageStrip& entry : strips())
        EXPECT_TRUE(generated.count(entry.path)) << entry.path;
    for (const FrameFolder& entry : folders())
        EXPECT_TRUE(generated.count(std::string(entry.folder) + "/0.png")) << entry.folder;
    // And no stale PNG is left behind outside the maps' own folder.
    for (const auto& e : fs::recursive_directory_iterator(sourcePath("assets"))) {
        const std::string rel = fs::relative(e.path(), sourcePath("assets")).generic_string();
        if (e.path().extension() == ".png" && rel.rfind("map/", 0) != 0) {
            EXPECT_TRUE(generated.count(rel)) << "assets/" << rel << " is not made by the generator";
        }
    }
}
