#include "level/Light.h"

#include <algorithm>
#include <cstdlib>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include "app/ShaderManager.h"
#include "level/Map.h"
#include "tests/TestSupport.h"

// The blur and the composition, seen in the maps and the scene they leave.

namespace {

// The ambient colour of the level in force (0.1): (20, 20, 50).
const sf::Color kAmbient(20, 20, 50, 255);

struct Passes {
    Passes()
    {
        ShaderManager::load("assets/shaders/blur.shader");
        ShaderManager::load("assets/shaders/base_light.shader");
        scene.create(200, 200);
        scene.clear(sf::Color::White);
        lightingEnabled = true;
        ambientLightLevel = 0.0f;
        Map::loaded = &map;
    }
    ~Passes()
    {
        Map::rects.clear();
        Map::loaded = nullptr;
        releaseLighting();
        ShaderManager::unloadAll();
    }
    ScratchDir dir;
    Map map;
    sf::RenderTexture scene;
};

// The red channel along row y, from x0 to x1.
std::vector<int> row(const sf::RenderTexture& texture, unsigned y, unsigned x0, unsigned x1)
{
    const sf::Image image = texture.getTexture().copyToImage();
    std::vector<int> values;
    for (unsigned x = x0; x <= x1; ++x)
        values.push_back(image.getPixel(x, y).r);
    return values;
}

int largestStep(const std::vector<int>& values)
{
    int step = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        step = std::max(step, std::abs(values[i] - values[i - 1]));
    return step;
}

} // namespace

TEST(LightPasses, TheBlurSpreadsAShadowEdgeOverSeveralPixels)
{
    Passes passes;
    // A wall from x 100 to 110 over the whole height; the light 20 px left of it.
    MapRect wall;
    wall.x = 100.0f;
    wall.width = 10.0f;
    wall.height = 200.0f;
    Map::rects = {wall};
    Light light;
    light.setPosition(80.0f, 100.0f);
    light.setRadius(400.0f);

    composeLighting(&passes.scene, {0.0f, 0.0f});

    // In the light map the light stops dead at the wall's face: nearly the
    // whole drop from lit to ambient lies between two neighbouring pixels.
    const std::vector<int> sharp = row(*lightMap, 100, 90, 110);
    const int drop = sharp.front() - sharp.back();
    ASSERT_GT(drop, 150);
    EXPECT_GE(largestStep(sharp), drop * 9 / 10);
    // Blurred, no two neighbours differ by more than half of it, and the
    // drop takes at least three pixels.
    const std::vector<int> soft = row(*blurredLightMap, 100, 90, 110);
    EXPECT_LE(largestStep(soft), drop / 2);
    const int between = static_cast<int>(std::count_if(soft.begin(), soft.end(), [&](int v) {
        return v < sharp.front() - drop / 10 && v > sharp.back() + drop / 10;
    }));
    EXPECT_GE(between, 3);
    // Far from every edge the blurred map keeps the ambient colour exactly.
    EXPECT_EQ(blurredLightMap->getTexture().copyToImage().getPixel(180, 20), kAmbient);
}

TEST(LightPasses, EachFrameBlursAndComposesAfreshWithNothingLeftOfTheLastOne)
{
    Passes passes;
    Light light;
    light.setPosition(100.0f, 100.0f);
    light.setRadius(80.0f);
    composeLighting(&passes.scene, {0.0f, 0.0f});
    ASSERT_GT(blurredLightMap->getTexture().copyToImage().getPixel(100, 100).r, 200);

    // Next frame the light is out: both maps and the white scene show the
    // ambient colour alone, opaque, where it shone.
    light.setIntensity(0.0f);
    passes.scene.clear(sf::Color::White);
    composeLighting(&passes.scene, {0.0f, 0.0f});
    EXPECT_EQ(lightMap->getTexture().copyToImage().getPixel(100, 100), kAmbient);
    EXPECT_EQ(blurredLightMap->getTexture().copyToImage().getPixel(100, 100), kAmbient);
    passes.scene.display();
    EXPECT_EQ(passes.scene.getTexture().copyToImage().getPixel(100, 100), kAmbient);
}

TEST(LightPasses, TheCompositionMultipliesEveryScenePixelByItsOwnLight)
{
    Passes passes;
    // A scene of four colours in quarters, under a plain white light map.
    const sf::Color quarters[4] = {sf::Color(200, 40, 0), sf::Color(0, 120, 240), sf::Color(90, 90, 90),
                                   sf::Color(255, 255, 255)};
    for (int q = 0; q < 4; ++q) {
        sf::RectangleShape patch({100.0f, 100.0f});
        patch.setPosition(100.0f * (q % 2), 100.0f * (q / 2));
        patch.setFillColor(quarters[q]);
        passes.scene.draw(patch);
    }
    lightingEnabled = false;
    composeLighting(&passes.scene, {0.0f, 0.0f});
    passes.scene.display();
    const sf::Image out = passes.scene.getTexture().copyToImage();
    // Each corner pixel and the pixels either side of the seams keep their
    // own quarter's colour: no pixel reads its neighbour or another place.
    const unsigned xs[] = {0, 99, 100, 199};
    for (unsigned y : xs)
        for (unsigned x : xs)
            EXPECT_EQ(out.getPixel(x, y), quarters[(x / 100) + 2 * (y / 100)]) << x << ", " << y;
}
