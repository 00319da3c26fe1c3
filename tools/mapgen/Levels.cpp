#include "tools/mapgen/Levels.h"

#include <string>
#include <vector>

namespace mapgen {

namespace {

// Builds a section's rows from (count, row) pairs, top to bottom.
std::vector<std::string> rows(std::initializer_list<std::pair<int, std::string>> bands)
{
    std::vector<std::string> out;
    for (const auto& band : bands)
        for (int i = 0; i < band.first; ++i)
            out.push_back(band.second);
    return out;
}

std::string fill(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

void hint(Level& level, double tx, double ty, double range, const std::string& message)
{
    Object& o = level.point("CompagnionPoint", tx, ty, "hint");
    o.properties = {number("Range", range), text("Texte", message)};
}

void enemy(Level& level, double tx, double ty, int type, bool isStatic)
{
    Object& o = level.point("Enemy", tx, ty, "enemy");
    o.properties = {number("life", type == 3 ? 6.0 : 3.0), number("range", type == 3 ? 2.5 : 2.0),
                    number("speed", type == 3 ? 1.5 : 2.0), flag("static", isStatic), integer("type", type)};
}

void checkpoint(Level& level, double tx, double floorRow)
{
    // The heroine stands there on a continued game: her centre height above the floor.
    level.point("Checkpoint", tx, floorRow - 0.75, "checkpoint");
}

} // namespace

// The first level: a dark cave lit by lanterns, from the entrance to the rat's
// den, whose gate opens onto the passage to the second level.
// Heights are tuned to the heroine at 60 updates per second: a held jump rises
// about 5 m, so ledges she must climb are at most 4 tiles up, plain gaps at most
// 4 tiles, and the one dash gap 11 tiles (beyond a running jump's 9.6 m, within
// a dash's 12.5-16 m).
Level buildMap4()
{
    Level level("LV1", Theme::Cave, 28);
    const std::string ceiling30 = fill(30, 'S');

    // A. Entrance: spawn, two steps, a glyph that pulls the heroine up to a ledge.
    // A is both "left" and Interact, and the glyph pulls from 5 m around it:
    // it hangs so high that only a jump from the block behind the spawn
    // comes within reach, never one on the way on.
    const int a = level.section(rows({
        {2, ceiling30},
        {1, "SS..........l................."},
        {4, "SS............................"},
        {1, "SS..r........................."},
        {1, "SS............................"},
        {2, "SSSSSSS......................."},
        {7, "SS............................"},
        {2, "SS###...............######...."},
        {2, "SS###.........############...."},
        {6, "SS############################"},
    }));
    level.point("PlayerSpawn", a + 8.5, 21, "spawn");
    hint(level, a + 11, 21, 256, "Walk with the movement keys. Press \\xA7jump\\xA7 to jump; hold it to jump higher.");
    hint(level, a + 6, 21, 150, "A glyph glows high above. Jump from the block and press A at the top: it pulls you up.");
    level.area("Teleporter", a + 2, 6, 4, 2, "glyph");
    // On the floor ahead of her: the ledge above the spawn lies under the life bar.
    level.point("LifeDropper", a + 12.5, 21.5, "barrel");

    // B. A pit open to the depths, then a slope up to a plateau with a barrel to push.
    const int b = level.section(rows({
        {2, fill(24, 'S')},
        {1, "................l......."},
        {16, fill(24, '.')},
        {1, "............./########.."},
        {1, "............/#########.."},
        {1, ".........../##########.."},
        {6, "####....################"},
    }));
    hint(level, b + 1.5, 21, 200, "Hold \\xA7run\\xA7 to run: you jump farther.");
    {
        Object& barrel = level.point("props", b + 17.5, 19, "Tonneau");
        barrel.properties = {flag("bottomOrigin", true), flag("physic", true)};
    }
    checkpoint(level, b + 22.5, 22);
    // Arrows harm nobody; what drawing the bow does is hold her where she is,
    // in the air too.
    hint(level, b + 21, 21, 200,
         "Knights ahead. \\xA7attack\\xA7 strikes, \\xA7parry\\xA7 parries. Arrows (K) harm no one; aiming holds you still.");

    // C. The knights' hall, walled so its guards stay inside.
    const int c = level.section(rows({
        {2, ceiling30},
        {1, "........l.....bb......l......."},
        {7, fill(30, '.')},
        {9, ".....p..................p....."},
        {3, "##...p..................p...##"},
        {6, fill(30, '#')},
    }));
    level.area("EnemyZone", c + 2, 14, 26, 8, "hall");
    enemy(level, c + 12, 20.5, 0, false);
    {
        Object& sleeper = level.point("EnemyStatic", c + 19, 22 - 0.5625, "sleeper"); // 72-px body resting on the floor
        sleeper.properties = {number("life", 3), integer("type", 0)};
    }
    // The pillars stand behind the play and cast no shadow: a shadow there
    // would swallow her as she walks past them.
    level.point("LifeDropper", c + 26.5, 21.5, "barrel");

    // D. A cliff with a vine up to the high ledge.
    const int d = level.section(rows({
        {2, fill(16, 'S')},
        {8, fill(16, '.')},
        {2, ".....v.........."},
        {10, ".....v##########"},
        {6, fill(16, '#')},
    }));
    level.area("Vine", d + 4.75, 10.5, 1.25, 11.5, "vine");
    hint(level, d + 3, 21, 200, "Hold up against the vine to climb it.");
    checkpoint(level, d + 13.5, 12);
    hint(level, d + 14, 11, 180, "Wait for the platform, then ride it across.");

    // E. A wide pit crossed on a moving platform.
    const int e = level.section(rows({
        {2, fill(18, 'S')},
        {1, "......l..........."},
        {6, fill(18, '.')},
        {1, "...l.....l........"}, // lanterns low over the ferry's crossing
        {2, fill(18, '.')},
        {16, "............######"},
    }));
    {
        Object& platform = level.point("movingPlateform", e + 1.5, 12.25, "ferry");
        platform.properties = {flag("horizontal", true), number("pointA", (e + 1.5) * 64.0),
                               number("pointB", (e + 10.5) * 64.0)};
    }

    // F. Down the steps, over a spike pit, past a biting plant and a golem's trench.
    const int f = level.section(rows({
        {2, ceiling30},
        {1, "...l.............l............"},
        {9, fill(30, '.')},
        {3, "######........................"},
        {3, "#########....................."},
        {1, "############.................."},
        {3, "############.........#.......#"},
        {1, "###############...############"},
        {1, "###############^^^############"},
        {4, fill(30, '#')},
    }));
    level.area("deathZone", f + 15, 24, 3, 2, "spikes");
    level.area("EnemyZone", f + 18, 17, 3, 5, "plant");
    enemy(level, f + 19.5, 20.5, 1, true);
    level.area("EnemyZone", f + 22, 16, 7, 6, "trench");
    enemy(level, f + 25.5, 20, 3, false);

    // G. A bumper up the wall to a crystal shrine, then the gap only a dash crosses.
    const int g = level.section(rows({
        {2, fill(24, 'S')},
        {1, "........l..............."},
        {10, fill(24, '.')},
        {1, ".......cc.c............."},
        {8, "......######...........#"},
        {6, "############...........#"},
    }));
    {
        Object& bumper = level.point("bumper", g + 4, 21.5, "bumper");
        bumper.properties = {number("bounce", 25)};
    }
    hint(level, g + 1.5, 21, 160, "Jump onto the bumper: it throws you high.");
    {
        Object& shrine = level.area("shaderSurface", g + 7, 11, 4, 3, "rainbow");
        shrine.properties = {text("blendMode", "Additive")};
    }
    checkpoint(level, g + 8.5, 14);
    hint(level, g + 10, 13, 160, "Too far to jump: press \\xA7dash\\xA7 in the air to dash across.");

    // H. The ledge above the den; the drop below is one way.
    const int h = level.section(rows({
        {2, fill(8, 'S')},
        {12, fill(8, '.')},
        {14, fill(8, '#')},
    }));
    checkpoint(level, h + 3.5, 14);
    hint(level, h + 4, 13, 150, "The rat's den lies below. There is no way back up.");

    // I. The rat's arena, its gate, and the passage to the next level.
    const int i = level.section(rows({
        {2, fill(48, 'S')},
        {1, "....l.........l.........l.....SSSSSS..........SS"},
        {13, fill(30, '.') + "SSSSSS" + fill(10, '.') + "SS"},
        {1, fill(46, '.') + "SS"},
        {1, "t" + fill(28, '.') + "t" + fill(16, '.') + "SS"},
        {4, fill(46, '.') + "SS"},
        {6, fill(46, '#') + "SS"},
    }));
    level.area("EnemyZone", i, 12, 30, 10, "RatArena");
    level.point("BossRat", i + 15, 21, "rat");
    level.point("BossTransition", i + 30.5, 18, "gate");
    level.area("MapSwapper", i + 42, 0, 4, 28, "exit");

    // The lanterns hang high under the vault; torches along every floor light
    // the way itself, its enemies and its pits.
    level.markAlongFloors('L', 10);
    level.lightAtEvery('L', 500, 0.95, "#ffffb060");
    level.lightAtEvery('l', 460, 0.85, "#ffffc890");
    level.lightAtEvery('t', 420, 0.9, "#ffff9a48");
    level.lightAtEvery('c', 360, 0.8, "#ff7fd8ff");
    level.lightAtEvery('r', 260, 0.6, "#ff80ffc8");
    return level;
}

// The second level: sky gardens of floating islands, ending in the owl's glade
// below the ledge that only the owl's bumper reaches.
Level buildAirLvl()
{
    Level level("LV2", Theme::Sky, 26);

    // A. Arrival island with a hollow tree.
    const int a = level.section(rows({
        {4, "SS" + fill(24, '.')},
        {1, "SS........****............"},
        {1, "SS.......******..........."},
        {1, "SS......********.........."},
        {1, "SS.......******..........."},
        {6, "SS..........T............."},
        {1, "SS.........hhhh..........."},
        {5, "SS........hhhhhh.........."},
        {6, "SS################....####"},
    }));
    level.point("PlayerSpawn", a + 4.5, 19, "spawn");
    hint(level, a + 7, 19, 200, "Welcome to the sky gardens. The hollow tree hides something: step inside.");
    level.area("TreeTriggerLV2", a + 10, 14, 6, 6, "hollow");
    level.point("LifeDropper", a + 11.5, 19.5, "jar");
    checkpoint(level, a + 3.5, 20);

    // B. A walled lawn with a knight and a plant, and a bumper up to a cloud.
    const int b = level.section(rows({
        {12, fill(28, '.')},
        {1, fill(16, '.') + "CCCCCC" + fill(6, '.')},
        {4, fill(28, '.')},
        {3, "SS" + fill(18, '.') + "SS" + fill(6, '.')},
        {6, fill(28, '#')},
    }));
    level.area("EnemyZone", b + 2, 13, 18, 7, "lawn");
    enemy(level, b + 10, 18.5, 2, false);
    enemy(level, b + 16, 18.5, 1, true);
    {
        Object& bumper = level.point("bumper", b + 24, 19.5, "bumper");
        bumper.properties = {number("bounce", 22)};
    }
    hint(level, b + 23, 19, 160, "Jump onto the bumper to bounce up to the cloud.");
    level.point("LifeDropper", b + 18.5, 11.5, "jar");

    // C. A lift up to the high island.
    const int c = level.section(rows({
        {12, fill(24, '.')},
        {8, fill(12, '.') + fill(12, '#')},
        {6, fill(6, '#') + fill(6, '.') + fill(12, '#')},
    }));
    {
        Object& lift = level.point("movingPlateform", c + 9, 20.25, "lift");
        lift.properties = {flag("horizontal", false), number("pointA", 20.25 * 64), number("pointB", 12.25 * 64)};
    }
    hint(level, c + 3, 19, 160, "The platform rises and sinks: ride it up to the high island.");
    {
        Object& sleeper = level.point("EnemyStatic", c + 17, 12 - 0.5625, "sleeper");
        sleeper.properties = {number("life", 3), integer("type", 0)};
    }
    checkpoint(level, c + 14, 12);
    for (double x : {c + 20.5, c + 22.0}) {
        // Solid, so she pushes them instead of walking behind them.
        Object& jar = level.point("props", x, 12, "Jarre");
        jar.properties = {flag("bottomOrigin", true), flag("physic", true)};
    }

    // D. Down a slope to the glade.
    const int d = level.section(rows({
        {16, fill(12, '.')},
        {1, "####........"},
        {1, "####\\......."},
        {1, "#####\\......"},
        {1, "######\\....."},
        {1, "#######\\...."},
        {1, "########\\..."},
        {4, fill(12, '#')},
    }));
    checkpoint(level, d + 10.5, 22);
    hint(level, d + 10, 21, 200, "The owl guards the glade. Lure its rock over a launcher, then strike it while it is down.");

    // E. The owl's glade: a clear arena, two launchers, and the final ledge.
    const int e = level.section(rows({
        {11, fill(38, '.') + "SS"},
        {1, fill(25, '.') + fill(11, 'C') + ".." + "SS"},
        {10, fill(38, '.') + "SS"},
        {4, fill(38, '#') + "SS"},
    }));
    level.area("EnemyZone", e, 16, 35, 6, "OwlArena");
    level.point("BossOwl", e + 20, 18, "owl");
    // Each launcher throws towards the middle of the glade, where the owl
    // flies low, and leaves room behind it to push a rock from. The pad's
    // picture, one tile tall and centred on the point, fills the top floor
    // row, so it never covers her; its trigger, two tiles tall and centred on
    // the point too, rises half a tile above the floor, into a rolling rock.
    level.point("Lanceur", e + 10, 22.5, "Lanceur1");
    level.point("Lanceur", e + 25, 22.5, "Lanceur2");
    // The bumper comes only with the owl's death, and the hint is read
    // during the fight too.
    hint(level, e + 22.5, 21, 160, "When the owl falls it leaves a bumper here: jump onto it to reach the ledge above.");
    for (double y : {10.0, 10.25, 10.5})
        level.point("EndZone", e + 30.5, y, "end");

    // A lid above the sky, so a high bounce never leaves the map.
    Object lid;
    lid.type = "rectangle";
    lid.x = 0;
    lid.y = -128;
    lid.width = level.width() * 64.0;
    lid.height = 128;
    lid.layer = "collision";
    level.add(lid);
    return level;
}

} // namespace mapgen
