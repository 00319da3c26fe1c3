/*
 * Checks, by reading pixels back, how a shader surface is blended onto a target, and that a map
 * builds, draws and frees such surfaces from its objects. The first two tests build surfaces by
 * hand, fill them with one colour and compare one pixel with the result of the blend arithmetic.
 * The last goes through a level file: the materials are loaded first, then the map is loaded,
 * drawn, updated and unloaded. The static lists of surfaces outlive a single surface or map, so
 * the tests also check that they are empty again at the end.
 */
#include "level/ShaderSurface.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include "app/Material.h"
#include "app/MaterialManager.h"
#include "app/ShaderManager.h"
#include "level/Map.h"
#include "tests/TestSupport.h"
#include "tests/app/AudioFixtures.h"

namespace {

// Colour becomes red but alpha still comes from the surface's texture, so a half transparent fill
// stays half transparent and the blend mode shows in the result.
const char* kRedShader =
    "#version 120\n"
    "uniform sampler2D texture;\n"
    "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, texture2D(texture, gl_TexCoord[0].xy).a); }\n";

// Draws a 4x4 surface filled with `fill` onto a target cleared to `under`.
sf::Color drawnOver(ShaderSurface& surface, sf::Color fill, sf::Color under)
{
    // Clearing stores the fill unblended, alpha included; display() has to follow before the
    // texture is drawn from.
    surface.renderTexture->clear(fill);
    surface.renderTexture->display();
    sf::RenderTexture target;
    target.create(8, 8);
    target.clear(under);
    // At (2, 2) the 4x4 sprite covers pixels 2 to 5 both ways, so the pixel read at (3, 3) lies
    // inside it.
    surface.sprite.setPosition(2.0f, 2.0f);
    surface.draw(target);
    target.display();
    return target.getTexture().copyToImage().getPixel(3, 3);
}

// Allows two steps of 255 for rounding in the blend; alpha is not compared.
void expectNear(sf::Color actual, sf::Color expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 2) << what;
    EXPECT_NEAR(actual.g, expected.g, 2) << what;
    EXPECT_NEAR(actual.b, expected.b, 2) << what;
}

} // namespace

TEST(ShaderSurface, WithoutAShaderItDrawsWithItsOwnBlendMode)
{
    struct Case {
        const char* what;
        sf::BlendMode blend;
        sf::Color expected;
    };
    // Alpha 128 is about 0.5. Additive gives 100 * 0.5 + 50 = 100, multiply 100 * 50 / 255 = 20
    // without regard to alpha, and alpha blending 100 * 0.5 + 50 * 0.5 = 75, so no two modes can
    // be confused.
    const sf::Color fill(100, 100, 100, 128), under(50, 50, 50, 255);
    for (const Case& c : {Case{"additive", sf::BlendAdd, sf::Color(100, 100, 100)},
                          Case{"multiply", sf::BlendMultiply, sf::Color(20, 20, 20)},
                          Case{"alpha", sf::BlendAlpha, sf::Color(75, 75, 75)}}) {
        ShaderSurface plain({4, 4}, nullptr, c.blend, sf::RenderStates::Default);
        expectNear(drawnOver(plain, fill, under), c.expected, c.what);
        // A material whose shader failed draws the same way.
        ShaderSurface broken({4, 4}, new Material("broken", "", nullptr), c.blend, sf::RenderStates::Default);
        expectNear(drawnOver(broken, fill, under), c.expected, c.what);
    }
}

TEST(ShaderSurface, AMaterialShaderDrawsWithAlphaBlending)
{
    ScratchDir dir;
    dir.write("red.shader", kRedShader);
    sf::Shader* red = ShaderManager::load("red.shader");
    ASSERT_NE(red, nullptr);
    {
        // Additive is asked for so that the result can tell it is not used: alpha blending halves
        // the blue below, 200 to 100, where adding would leave it at 200.
        ShaderSurface surface({4, 4}, new Material("red", "red.shader", red), sf::BlendAdd, sf::RenderStates::Default);
        expectNear(drawnOver(surface, sf::Color(0, 255, 0, 128), sf::Color(0, 0, 200, 255)), sf::Color(128, 0, 100),
                   "shader");
        EXPECT_EQ(ShaderSurface::instances.size(), 1u);
    }
    EXPECT_TRUE(ShaderSurface::instances.empty());
    // Comes after the inner scope, when the surface drawing with this shader is already gone.
    ShaderManager::unloadAll();
}

TEST(ShaderSurface, MapBuildsDrawsAndFreesItsSurfaces)
{
    ScratchDir dir;
    useOwnAssetsFolder();
    std::filesystem::create_directories("assets/shaders");
    dir.write("assets/shaders/water.shader", kRedShader);
    // Needs the shader file in place; the object named "water" finds its material by the file's
    // name, "nothing" finds none.
    MaterialManager::loadAll();

    sf::Image tiles;
    tiles.create(16, 16, sf::Color::White);
    ASSERT_TRUE(tiles.saveToFile(dir.path() + "/tiles.png"));
    dir.write("level.json", R"({"width":4,"height":2,"tilewidth":16,"tileheight":16,
      "tilesets":[{"firstgid":1,"image":"tiles.png","imagewidth":16,"imageheight":16,"tilewidth":16,"tileheight":16}],
      "layers":[{"type":"tilelayer","name":"main","visible":true,"width":4,"height":2,"data":[1,1,1,1,1,1,1,1]},
        {"type":"objectgroup","name":"fx","objects":[
          {"name":"water","type":"shaderSurface","x":32,"y":0,"width":32,"height":32,"visible":true,"properties":[
            {"name":"blendMode","type":"string","value":"Additive"}]},
          {"name":"nothing","type":"shaderSurface","x":0,"y":0,"width":16,"height":16,"visible":true,"properties":[
            {"name":"blendMode","type":"string","value":"Screen"}]},
          {"name":"flat","type":"shaderSurface","x":0,"y":0,"width":0,"height":16,"visible":true}]}]})");

    Map map;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(map.load("level.json"));
    testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Warning: Unknown blend mode 'Screen' for shader surface 'nothing'. Using default (Alpha).\n"),
              std::string::npos);
    ASSERT_EQ(Map::shaderSurfaceRects.size(), 3u);
    ASSERT_NE(Map::shaderSurfaceRects[0].surface, nullptr);
    EXPECT_NE(Map::shaderSurfaceRects[0].surface->material, nullptr);
    EXPECT_EQ(Map::shaderSurfaceRects[1].surface->material, nullptr);
    EXPECT_EQ(Map::shaderSurfaceRects[2].surface, nullptr); // no size, no surface
    EXPECT_EQ(ShaderSurface::instances.size(), 2u);

    sf::RenderTexture target;
    target.create(64, 32);
    target.clear(sf::Color::Black);
    map.draw(target, {0.0f, 0.0f});
    target.display();
    const sf::Image picture = target.getTexture().copyToImage();
    EXPECT_EQ(picture.getPixel(20, 20), sf::Color::White); // plain tiles
    // Opaque red replaces the white tiles here. The object's "Additive" mode would have left
    // white, since white plus red is still white.
    EXPECT_EQ(picture.getPixel(40, 10), sf::Color::Red);   // through the water shader
    EXPECT_EQ(picture.getPixel(8, 8), sf::Color::White);   // a surface without material shows its layer

    map.update(0.0f);
    // A step of zero seconds is enough for the time uniform to be set.
    EXPECT_EQ(Map::shaderSurfaceRects[0].surface->material->floats.count("u_time"), 1u);
    // Unloaded by hand, while the map still exists, so that the lists can be checked.
    map.unload();
    EXPECT_TRUE(ShaderSurface::instances.empty());
    EXPECT_TRUE(Map::shaderSurfaceRects.empty());
}
