#include "level/Light.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Window/Keyboard.hpp>

#include "app/InputManager.h"
#include "app/ShaderManager.h"
#include "level/Map.h"
#include "tests/TestSupport.h"

namespace {

MapRect rect(float x, float y, float w, float h, const std::string& name = "", const std::string& type = "")
{
    MapRect r;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    r.name = name;
    r.type = type;
    return r;
}

MapPolygon polygon(std::vector<sf::Vector2f> points, const std::string& name = "", const std::string& type = "")
{
    MapPolygon p;
    p.points = std::move(points);
    p.name = name;
    p.type = type;
    return p;
}

// The nearest visibility point to the light: how close the nearest shadow
// caster is (the radius when nothing blocks).
float nearestPoint(const Light& light)
{
    std::vector<sf::Vector2f> points;
    light.computeVisibility(points);
    float best = 1e9f;
    for (const sf::Vector2f& p : points)
        best = std::min(best, std::hypot(p.x - light.position.x, p.y - light.position.y));
    return best;
}

// A map that counts as loaded, whose records the test fills.
struct LoadedMap {
    LoadedMap() { Map::loaded = &map; }
    ~LoadedMap() { Map::loaded = nullptr; }
    Map map;
};

// A white scene with the two lighting shaders loaded.
struct LitScene {
    LitScene()
    {
        ShaderManager::load("assets/shaders/blur.shader");
        ShaderManager::load("assets/shaders/base_light.shader");
        scene.create(200, 200);
        scene.clear(sf::Color::White);
    }
    ~LitScene()
    {
        releaseLighting();
        ShaderManager::unloadAll();
    }
    sf::Color at(unsigned x, unsigned y)
    {
        scene.display();
        return scene.getTexture().copyToImage().getPixel(x, y);
    }
    ScratchDir dir;
    sf::RenderTexture scene;
};

} // namespace

TEST(Light, WithoutGeometryThePolygonIsMadeOfItsChords)
{
    Light light;
    light.setPosition(100.0f, 50.0f);
    light.setRadius(80.0f);
    light.setRayCount(16);
    std::vector<sf::Vector2f> points;
    light.computeVisibility(points);
    // 16 chords, 2 corners each, 3 rays per corner, fewer where corners coincide.
    ASSERT_GE(points.size(), 48u);
    ASSERT_LE(points.size(), 96u);
    // The inscribed polygon's apothem bounds how far inside a chord point lies.
    const float apothem = 80.0f * std::cos(3.14159265f / 16.0f);
    for (const sf::Vector2f& p : points) {
        const float d = std::hypot(p.x - 100.0f, p.y - 50.0f);
        EXPECT_LE(d, 80.0f + 0.01f);
        EXPECT_GE(d, apothem - 0.01f);
    }
    // Angle order.
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LE(std::atan2(points[i - 1].y - 50.0f, points[i - 1].x - 100.0f),
                  std::atan2(points[i].y - 50.0f, points[i].x - 100.0f) + 1e-5f);
}

TEST(Light, WhichMapShapesCastShadows)
{
    struct Case {
        const char* what;
        std::vector<MapRect> rects;
        std::vector<MapPolygon> polygons;
        bool blocks;
    };
    // The light sits at (0, 0) with radius 100; every shape lies 40 px to its right.
    const std::vector<Case> cases = {
        {"plain rectangle", {rect(40, -10, 20, 20)}, {}, true},
        {"lightcollision rectangle", {rect(40, -10, 20, 20, "lightcollision")}, {}, true},
        {"negative-size rectangle", {rect(60, 10, -20, -20)}, {}, true},
        {"Platform_NoShadow rectangle", {rect(40, -10, 20, 20, "", "Platform_NoShadow")}, {}, false},
        {"Stair rectangle", {rect(40, -10, 20, 20, "Stair")}, {}, false},
        {"rectangle only touching the light's box", {rect(100, -10, 20, 20)}, {}, false},
        {"triangle", {}, {polygon({{40, -10}, {60, 0}, {40, 10}})}, true},
        {"Platform_NoShadow polygon", {}, {polygon({{40, -10}, {60, 0}, {40, 10}}, "", "Platform_NoShadow")}, true},
        {"Stair polygon", {}, {polygon({{40, -10}, {60, 0}, {40, 10}}, "Stair")}, false},
        {"one-point polygon", {}, {polygon({{40, 0}})}, false},
    };
    for (const Case& c : cases) {
        LoadedMap loaded;
        Map::rects = c.rects;
        Map::polygons = c.polygons;
        Light light;
        light.setRadius(100.0f);
        light.setPosition(0.0f, 0.0f);
        const float nearest = nearestPoint(light);
        if (c.blocks)
            EXPECT_NEAR(nearest, 40.0f, 0.5f) << c.what;
        else
            EXPECT_GT(nearest, 95.0f) << c.what;
        Map::rects.clear();
        Map::polygons.clear();
    }
}

TEST(Light, ShapesAreIgnoredWhileNoMapIsLoaded)
{
    Map::rects = {rect(40, -10, 20, 20)};
    Light light;
    light.setRadius(100.0f);
    EXPECT_GT(nearestPoint(light), 95.0f);
}

TEST(Light, SettersMarkTheMeshDirtyOnlyOnChange)
{
    Light light;
    light.dirty = false;
    light.setPosition(0.0f, 0.0f);
    light.setColor(sf::Color::White);
    light.setRadius(200.0f);
    light.setIntensity(1.0f);
    light.setIntensity(7.0f); // clamped to the stored 1
    light.setRayCount(128);
    EXPECT_FALSE(light.dirty);

    light.setPosition(0.0f, 1.0f);
    EXPECT_TRUE(light.dirty);
    light.dirty = false;
    light.setIntensity(-3.0f);
    EXPECT_EQ(light.intensity, 0.0f);
    EXPECT_TRUE(light.dirty);
    light.dirty = false;
    light.setIntensity(-1.0f);
    EXPECT_FALSE(light.dirty);
}

TEST(Light, ListsItselfWhileAlive)
{
    auto* a = new Light;
    auto* b = new Light;
    EXPECT_EQ(Light::instances, (std::vector<Light*>{a, b}));
    delete a;
    EXPECT_EQ(Light::instances, (std::vector<Light*>{b}));
    delete b;
    EXPECT_TRUE(Light::instances.empty());
}

TEST(Light, RebuiltMeshFadesToTheRimAndCloses)
{
    Light light;
    light.setPosition(10.0f, 10.0f);
    light.setRadius(50.0f);
    light.setColor(sf::Color(200, 100, 0));
    light.setIntensity(0.5f);
    light.setRayCount(8);
    light.draw(sf::RenderStates::Default); // no light map yet: the mesh is still built
    EXPECT_FALSE(light.dirty);
    const sf::VertexArray& mesh = light.mesh;
    ASSERT_EQ(mesh.getVertexCount(), light.visibilityPoints.size() + 2);
    EXPECT_EQ(mesh[0].color, sf::Color(100, 50, 0, 255));
    for (std::size_t i = 1; i < mesh.getVertexCount(); ++i) {
        const float d = std::hypot(mesh[i].position.x - 10.0f, mesh[i].position.y - 10.0f);
        EXPECT_EQ(mesh[i].color.a, static_cast<sf::Uint8>(std::clamp(1.0f - d / 50.0f, 0.0f, 1.0f) * 255.0f));
    }
    EXPECT_EQ(mesh[mesh.getVertexCount() - 1].position, mesh[1].position);
}

TEST(Light, LightMapIsLitInFrontOfABoxAndDarkBehindIt)
{
    LitScene lit;
    LoadedMap loaded;
    Map::rects = {rect(90, 60, 20, 80)};
    lightingEnabled = true;
    ambientLightLevel = 0.0f;
    Light light;
    light.setPosition(50.0f, 60.0f);
    light.setRadius(150.0f);

    composeLighting(&lit.scene, {0.0f, 0.0f});

    const sf::Color front = lit.at(60, 70);      // 14 px from the light, unblocked
    const sf::Color above = lit.at(50, 10);      // 50 px away, unblocked
    const sf::Color below = lit.at(50, 190);     // 130 px away, unblocked
    const sf::Color shadowed = lit.at(160, 100); // 117 px away, behind the box
    EXPECT_GT(front.r, 200);
    // Fading with distance, and the right way up.
    EXPECT_NEAR(above.r, 20 + 255 * (1.0f - 50.0f / 150.0f), 12);
    EXPECT_NEAR(below.r, 20 + 255 * (1.0f - 130.0f / 150.0f), 12);
    // Behind the box only the ambient colour (20, 20, 50) is left.
    EXPECT_NEAR(shadowed.r, 20, 3);
    EXPECT_NEAR(shadowed.b, 50, 3);
    EXPECT_EQ(shadowed.a, 255);
    Map::rects.clear();
}

TEST(Light, OnlyLightsMeetingTheViewAreDrawn)
{
    LitScene lit;
    lightingEnabled = true;
    ambientLightLevel = 0.0f;
    Light off;
    off.setPosition(-100.0f, 100.0f); // its square ends exactly at the view's left edge
    off.setRadius(100.0f);
    Light dark;
    dark.setPosition(100.0f, 100.0f);
    dark.setIntensity(0.0f);
    // A camera moved 1000 px right and down: world (1100, 1100) is view (100, 100).
    Light seen;
    seen.setPosition(1100.0f, 1100.0f);
    seen.setRadius(50.0f);

    composeLighting(&lit.scene, {1000.0f, 1000.0f});
    EXPECT_TRUE(off.dirty); // never rebuilt
    EXPECT_FALSE(seen.dirty);
    EXPECT_GT(lit.at(100, 100).r, 200);
    EXPECT_NEAR(lit.at(20, 20).r, 20, 3);

    lit.scene.clear(sf::Color::White);
    composeLighting(&lit.scene, {0.0f, 0.0f});
    EXPECT_TRUE(off.dirty);
    // The dark light and the unseen one add nothing to the ambient level.
    EXPECT_NEAR(lit.at(100, 100).r, 20, 3);
}

TEST(Light, DisabledLightLeavesTheSceneUnchanged)
{
    LitScene lit;
    Light light;
    light.setPosition(100.0f, 100.0f);
    sf::RectangleShape patch({50.0f, 50.0f});
    patch.setPosition(25.0f, 25.0f);
    patch.setFillColor(sf::Color(10, 120, 240));
    lit.scene.draw(patch);

    // The play screen's settings with "Disable light" on: a white light map.
    lightingEnabled = false;
    ambientLightLevel = 0.0f;
    composeLighting(&lit.scene, {0.0f, 0.0f});
    EXPECT_EQ(lit.at(50, 50), sf::Color(10, 120, 240));
    EXPECT_EQ(lit.at(150, 150), sf::Color::White);
    ASSERT_NE(lightMap, nullptr);
    EXPECT_EQ(lightMap->getTexture().copyToImage().getPixel(100, 100), sf::Color::White);

    // With a full ambient level the pass does not run at all.
    lit.scene.clear(sf::Color(1, 2, 3, 4));
    ambientLightLevel = 1.0f;
    composeLighting(&lit.scene, {0.0f, 0.0f});
    EXPECT_EQ(lit.at(100, 100), sf::Color(1, 2, 3, 4));
    composeLighting(nullptr, {0.0f, 0.0f});
}

TEST(Light, WithoutTheComposeShaderTheLightMapShowsAlone)
{
    ScratchDir dir;
    sf::RenderTexture scene;
    scene.create(64, 64);
    scene.clear(sf::Color::White);
    lightingEnabled = true;
    ambientLightLevel = 0.0f;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    composeLighting(&scene, {0.0f, 0.0f});
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    scene.display();
    // No shaders at all: the unblurred ambient map replaces the scene.
    EXPECT_EQ(scene.getTexture().copyToImage().getPixel(30, 30), sf::Color(20, 20, 50, 255));
    releaseLighting();
}

TEST(Light, MapLightObjectsBecomeLights)
{
    ScratchDir dir;
    dir.write("level.json", R"({"width":2,"height":2,"tilewidth":16,"tileheight":16,"tilesets":[],
      "layers":[{"type":"objectgroup","name":"lights","objects":[
        {"name":"","type":"light","x":10,"y":20,"width":0,"height":0,"visible":true,"properties":[
          {"name":"Color","type":"color","value":"#80102030"},
          {"name":"Intensity","type":"float","value":2.5},
          {"name":"Range","type":"float","value":300},
          {"name":"Samples","type":"int","value":4}]},
        {"name":"light","type":"","x":5,"y":6,"width":0,"height":0,"visible":true},
        {"name":"","type":"light","x":0,"y":0,"width":0,"height":0,"visible":true,"properties":[
          {"name":"Color","type":"color","value":"#00000000"},
          {"name":"Samples","type":"int","value":500}]}]}]})");
    Map map;
    ASSERT_TRUE(map.load("level.json"));
    ASSERT_EQ(Light::instances.size(), 3u);
    const Light& a = *Light::instances[0];
    EXPECT_EQ(a.position, sf::Vector2f(10, 20));
    EXPECT_EQ(a.color, sf::Color(0x10, 0x20, 0x30, 0x80));
    EXPECT_EQ(a.intensity, 1.0f);
    EXPECT_EQ(a.radius, 300.0f);
    EXPECT_EQ(a.rayCount, 8);
    const Light& b = *Light::instances[1];
    EXPECT_EQ(b.position, sf::Vector2f(5, 6));
    EXPECT_EQ(b.color, sf::Color::White);
    EXPECT_EQ(b.intensity, 0.0f); // no "Intensity": an invisible light
    EXPECT_EQ(b.radius, 0.0f);
    EXPECT_EQ(b.rayCount, 64);
    EXPECT_EQ(Light::instances[2]->color, sf::Color::White);
    EXPECT_EQ(Light::instances[2]->rayCount, 500);
    map.unload();
    for (Light* light : std::vector<Light*>(Light::instances))
        delete light;
}

TEST(Light, DebugKeysDrawTheRaysOfLitLightsOnly)
{
    LitScene lit;
    lightingEnabled = true;
    ambientLightLevel = 0.0f;
    setKeyStateSource([](int key) { return key == sf::Keyboard::Num4; });
    Light dark;
    dark.setPosition(100.0f, 100.0f);
    dark.setRadius(90.0f);
    dark.setIntensity(0.0f);
    composeLighting(&lit.scene, {0.0f, 0.0f});
    // Nothing at all from a light of intensity 0, rays included.
    EXPECT_NEAR(lit.at(150, 100).r, 20, 3);

    // A lit light adds its red rays: one runs right from its centre.
    Light shown;
    shown.setPosition(100.0f, 100.0f);
    shown.setRadius(90.0f);
    shown.setRayCount(8);
    auto onRay = [&]() {
        lit.scene.clear(sf::Color::White);
        composeLighting(&lit.scene, {0.0f, 0.0f});
        return lit.at(170, 100);
    };
    const sf::Color withRays = onRay();
    setKeyStateSource([](int) { return false; });
    const sf::Color without = onRay();
    EXPECT_GT(withRays.r, without.r + 20);
    EXPECT_NEAR(withRays.g, without.g, 3);
    setKeyStateSource(nullptr);
}

TEST(Light, OverlappingLightsAddUp)
{
    // Lights of intensity 0.4 and radius 100 px at one spot: 30 px away each
    // adds 0.4 x 255 x (1 - 30 / 100) = 71.4 to the ambient red of 20.
    for (int count = 0; count <= 2; ++count) {
        LitScene lit;
        lightingEnabled = true;
        ambientLightLevel = 0.0f;
        std::vector<std::unique_ptr<Light>> lights;
        for (int i = 0; i < count; ++i) {
            lights.push_back(std::make_unique<Light>());
            lights.back()->setPosition(100.0f, 100.0f);
            lights.back()->setRadius(100.0f);
            lights.back()->setIntensity(0.4f);
        }
        composeLighting(&lit.scene, {0.0f, 0.0f});
        const float expected = 20.0f + static_cast<float>(count) * 0.4f * 255.0f * 0.7f;
        EXPECT_NEAR(lit.at(130, 100).r, expected, 8.0f) << count << " lights";
        EXPECT_NEAR(lit.at(100, 70).r, expected, 8.0f) << count << " lights";
    }
}

// The lights meeting the view go out in one batch, without the slivers
// between rim points that nearly coincide: the light map must show what each
// light's own mesh, drawn on its own, would.
TEST(Light, TheBatchedLightMapMatchesEveryMeshDrawnOnItsOwn)
{
    LitScene lit;
    LoadedMap loaded;
    Map::rects = {rect(60, 40, 12, 12), rect(90, 70, 20, 8), rect(40, 120, 8, 30), rect(130, 30, 6, 60),
                  rect(150, 140, 25, 25)};
    Map::polygons = {polygon({{100, 150}, {120, 130}, {135, 160}})};
    lightingEnabled = true;
    ambientLightLevel = 0.0f;
    Light a;
    a.setPosition(90.0f, 100.0f);
    a.setRadius(95.0f);
    a.setColor(sf::Color(255, 180, 90));
    a.setIntensity(0.9f);
    a.setRayCount(64);
    Light b;
    b.setPosition(120.0f, 60.0f);
    b.setRadius(70.0f);
    b.setColor(sf::Color(90, 200, 255));
    b.setIntensity(0.8f);

    composeLighting(&lit.scene, {0.0f, 0.0f});
    ASSERT_NE(lightMap, nullptr);
    const sf::Image batched = lightMap->getTexture().copyToImage();
    const sf::Color ambient = batched.getPixel(199, 199); // beyond both lights

    lightMap->clear(ambient);
    sf::RenderStates states;
    states.blendMode = sf::BlendAdd;
    a.draw(states);
    b.draw(states);
    lightMap->display();
    const sf::Image alone = lightMap->getTexture().copyToImage();

    int litPixels = 0, differing = 0;
    for (unsigned y = 0; y < 200; ++y)
        for (unsigned x = 0; x < 200; ++x) {
            const sf::Color p = batched.getPixel(x, y), q = alone.getPixel(x, y);
            if (q.r > ambient.r + 40)
                ++litPixels;
            if (std::abs(p.r - q.r) > 2 || std::abs(p.g - q.g) > 2 || std::abs(p.b - q.b) > 2)
                ++differing;
        }
    EXPECT_GT(litPixels, 5000);
    // A pixel centre may fall in a left-out sliver (a quarter pixel wide at most).
    EXPECT_LE(differing, 40) << "of 40000 pixels";
}
