// Every shader the game compiles at start-up: it must build on this GL stack
// (one failure ends the program), declare the uniforms the code sets with the
// types it sets them with, keep them live, and do what its users rely on.
#include <SFML/Graphics.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/MaterialManager.h"
#include "app/ShaderManager.h"
#include "tests/TestSupport.h"

namespace {

struct UniformEntry {
    const char* type;
    const char* name;
};

struct ShaderEntry {
    const char* file;
    std::vector<UniformEntry> uniforms;
};

// The uniforms each user sets: the frame loop sets u_time and u_color on every
// material; sprite materials and shader surfaces set "texture"; the lighting
// pass sets its own names.
const std::vector<ShaderEntry>& shaderEntries()
{
    static const std::vector<ShaderEntry> entries = {
        {"default.shader", {{"sampler2D", "texture"}, {"float", "u_time"}, {"vec4", "u_color"}}},
        {"hitFlash.shader", {{"sampler2D", "texture"}, {"float", "u_time"}, {"vec4", "u_color"}}},
        {"rainbow.shader", {{"sampler2D", "texture"}, {"float", "u_time"}, {"vec4", "u_color"}}},
        {"blur.shader",
         {{"sampler2D", "u_texture"}, {"vec2", "u_resolution"}, {"float", "u_time"}, {"vec4", "u_color"}}},
        {"base_light.shader",
         {{"sampler2D", "u_sceneTex"}, {"sampler2D", "u_darknessTex"}, {"float", "u_time"}, {"vec4", "u_color"}}},
    };
    return entries;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shaderPath(const std::string& file)
{
    return sourcePath("assets/shaders/" + file);
}

// Captures what SFML writes to its error stream while alive.
class ErrCapture {
public:
    ErrCapture() : previous_(sf::err().rdbuf(text_.rdbuf())) {}
    ~ErrCapture() { sf::err().rdbuf(previous_); }
    std::string text() const { return text_.str(); }

private:
    std::stringstream text_;
    std::streambuf* previous_;
};

sf::Texture solidTexture(unsigned w, unsigned h, sf::Color colour)
{
    sf::Image image;
    image.create(w, h, colour);
    sf::Texture texture;
    texture.loadFromImage(image);
    return texture;
}

// Draws `texture` 1:1 through `shader` with blending off into a target of the
// same size, so the shader's raw output (alpha included) can be read back.
sf::Image drawThrough(const sf::Texture& texture, sf::Shader& shader)
{
    sf::RenderTexture target;
    target.create(texture.getSize().x, texture.getSize().y);
    target.clear(sf::Color(7, 7, 7, 7));
    sf::RenderStates states(sf::BlendNone);
    states.shader = &shader;
    target.draw(sf::Sprite(texture), states);
    target.display();
    return target.getTexture().copyToImage();
}

void loadShader(sf::Shader& shader, const std::string& file)
{
    ASSERT_TRUE(sf::Shader::isAvailable());
    ASSERT_TRUE(shader.loadFromFile(shaderPath(file), sf::Shader::Fragment)) << file;
}

void expectColourNear(sf::Color actual, sf::Color expected, int tolerance = 3)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Names the case by its file in test listings.
void PrintTo(const ShaderEntry& entry, std::ostream* os)
{
    *os << entry.file;
}

class EveryShader : public ::testing::TestWithParam<ShaderEntry> {};

TEST_P(EveryShader, CompilesAndKeepsEveryUniformTheCodeSets)
{
    const ShaderEntry& entry = GetParam();
    const std::string source = readFile(shaderPath(entry.file));
    ASSERT_FALSE(source.empty()) << entry.file << " is missing";
    // GLSL 1.30+ would make the uniform name "texture" hide texture().
    EXPECT_EQ(source.rfind("#version 120", 0), 0u) << entry.file;
    for (const UniformEntry& u : entry.uniforms) {
        const std::string declaration = std::string("uniform ") + u.type + " " + u.name + ";";
        EXPECT_NE(source.find(declaration), std::string::npos) << entry.file << ": " << declaration;
    }

    sf::Shader shader;
    {
        ErrCapture err;
        loadShader(shader, entry.file);
        EXPECT_EQ(err.text(), "") << entry.file;
    }

    // A uniform the compiler dropped makes SFML report it as not found.
    sf::Texture texture = solidTexture(2, 2, sf::Color::White);
    ErrCapture err;
    for (const UniformEntry& u : entry.uniforms) {
        const std::string type = u.type;
        if (type == "sampler2D")
            shader.setUniform(u.name, texture);
        else if (type == "float")
            shader.setUniform(u.name, 1.0f);
        else if (type == "vec2")
            shader.setUniform(u.name, sf::Glsl::Vec2(1920.f, 1080.f));
        else if (type == "vec4")
            shader.setUniform(u.name, sf::Glsl::Vec4(1.f, 1.f, 1.f, 1.f));
    }
    EXPECT_EQ(err.text(), "") << entry.file;
}

INSTANTIATE_TEST_SUITE_P(Assets, EveryShader, ::testing::ValuesIn(shaderEntries()),
                         [](const ::testing::TestParamInfo<ShaderEntry>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(ShaderFolder, HoldsOnlyShadersThatCompile)
{
    // The game compiles every "*.shader" here and exits on the first failure,
    // so the folder may hold nothing else.
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourcePath("assets/shaders"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(entry.is_regular_file()) << name;
        EXPECT_EQ(entry.path().extension(), ".shader") << name;
        found.push_back(name);
        sf::Shader shader;
        loadShader(shader, name);
    }
    for (const ShaderEntry& entry : shaderEntries())
        EXPECT_NE(std::find(found.begin(), found.end(), entry.file), found.end()) << entry.file;
}

TEST(ShaderFolder, TheGameLoadsEveryShaderAndMakesItsMaterial)
{
    ScratchDir scratch;
    sf::RenderTexture context; // a GL context, as the window gives at start-up
    context.create(4, 4);
    ErrCapture err;
    MaterialManager::loadAll();
    EXPECT_TRUE(allShadersLoaded);
    EXPECT_EQ(err.text(), "");
    for (const ShaderEntry& entry : shaderEntries()) {
        const std::string file = entry.file;
        const std::string material = file.substr(0, file.rfind('.'));
        EXPECT_TRUE(ShaderManager::has(file)) << file;
        EXPECT_TRUE(MaterialManager::materials().count(material)) << material;
    }
    MaterialManager::clear();
    ShaderManager::unloadAll();
}

TEST(ShaderLooks, DefaultMultipliesByUColourAndKeepsAlpha)
{
    sf::Shader shader;
    loadShader(shader, "default.shader");
    sf::Texture texture = solidTexture(4, 4, sf::Color(200, 100, 50, 255));
    shader.setUniform("texture", sf::Shader::CurrentTexture);
    shader.setUniform("u_time", 3.0f);

    shader.setUniform("u_color", sf::Glsl::Vec4(1.f, 1.f, 1.f, 1.f));
    expectColourNear(drawThrough(texture, shader).getPixel(1, 1), sf::Color(200, 100, 50, 255));

    // The bosses' death fade is u_color's alpha.
    shader.setUniform("u_color", sf::Glsl::Vec4(0.5f, 1.f, 0.f, 0.25f));
    expectColourNear(drawThrough(texture, shader).getPixel(1, 1), sf::Color(100, 100, 0, 64));
}

TEST(ShaderLooks, HitFlashTurnsTheSpriteWhiteAndKeepsItsOutline)
{
    sf::Shader shader;
    loadShader(shader, "hitFlash.shader");
    shader.setUniform("texture", sf::Shader::CurrentTexture);
    shader.setUniform("u_color", sf::Glsl::Vec4(1.f, 1.f, 1.f, 1.f));
    sf::Texture dark = solidTexture(4, 4, sf::Color(40, 30, 120, 255));
    sf::Texture clear = solidTexture(4, 4, sf::Color(40, 30, 120, 0));
    for (float time : {0.0f, 0.37f, 1.9f}) {
        shader.setUniform("u_time", time);
        const sf::Color flashed = drawThrough(dark, shader).getPixel(2, 2);
        EXPECT_GE(flashed.r, 190) << time;
        EXPECT_GE(flashed.g, 185) << time;
        EXPECT_GE(flashed.b, 190) << time;
        EXPECT_EQ(flashed.a, 255) << time;
        EXPECT_EQ(drawThrough(clear, shader).getPixel(2, 2).a, 0) << time;
    }
}

TEST(ShaderLooks, RainbowCyclesHueOverTimeAndKeepsAlpha)
{
    sf::Shader shader;
    loadShader(shader, "rainbow.shader");
    shader.setUniform("texture", sf::Shader::CurrentTexture);
    shader.setUniform("u_color", sf::Glsl::Vec4(1.f, 1.f, 1.f, 1.f));
    sf::Texture grey = solidTexture(4, 4, sf::Color(180, 180, 180, 200));

    std::vector<sf::Color> samples;
    for (float time : {0.0f, 0.55f, 1.1f}) {
        shader.setUniform("u_time", time);
        samples.push_back(drawThrough(grey, shader).getPixel(1, 1));
        EXPECT_EQ(samples.back().a, 200) << time;
    }
    // A grey sprite gets a colour, and a different one a moment later.
    auto spread = [](sf::Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
    auto distance = [](sf::Color a, sf::Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    EXPECT_GT(spread(samples[0]), 40);
    EXPECT_GT(distance(samples[0], samples[1]), 60);
    EXPECT_GT(distance(samples[1], samples[2]), 60);
    // One full cycle later the colour comes back.
    shader.setUniform("u_time", 1.0f / 0.6f);
    expectColourNear(drawThrough(grey, shader).getPixel(1, 1), samples[0], 4);
}

TEST(ShaderLooks, BlurSpreadsALightPointOverItsNeighbours)
{
    sf::Shader shader;
    loadShader(shader, "blur.shader");
    sf::Image image;
    image.create(16, 16, sf::Color(0, 0, 0, 255));
    image.setPixel(8, 8, sf::Color::White);
    sf::Texture texture;
    texture.loadFromImage(image);
    shader.setUniform("u_texture", sf::Shader::CurrentTexture);
    shader.setUniform("u_resolution", sf::Glsl::Vec2(16.f, 16.f));
    shader.setUniform("u_time", 2.0f);
    shader.setUniform("u_color", sf::Glsl::Vec4(1.f, 1.f, 1.f, 1.f));

    const sf::Image out = drawThrough(texture, shader);
    const sf::Color centre = out.getPixel(8, 8);
    EXPECT_LT(centre.r, 200);
    EXPECT_GT(centre.r, 30);
    EXPECT_GT(out.getPixel(11, 8).r, 10);
    EXPECT_GT(out.getPixel(5, 5).r, 5);
    EXPECT_EQ(out.getPixel(1, 1).r, 0);
    EXPECT_EQ(centre.a, 255);
}

TEST(ShaderLooks, BaseLightMultipliesSceneByLightAndIsOpaque)
{
    sf::Shader shader;
    loadShader(shader, "base_light.shader");
    // Alphas below 1 on both inputs: the output must still be opaque, since it
    // replaces the scene with blending off.
    sf::Texture scene = solidTexture(8, 8, sf::Color(200, 100, 60, 0));
    sf::Texture light = solidTexture(8, 8, sf::Color(128, 255, 0, 10));
    shader.setUniform("u_sceneTex", scene);
    shader.setUniform("u_darknessTex", light);
    shader.setUniform("u_time", 1.0f);
    shader.setUniform("u_color", sf::Glsl::Vec4(1.f, 1.f, 1.f, 1.f));
    expectColourNear(drawThrough(light, shader).getPixel(3, 3), sf::Color(100, 100, 0, 255));

    // A white light map (lighting off) leaves the scene as it was.
    sf::Texture white = solidTexture(8, 8, sf::Color::White);
    shader.setUniform("u_darknessTex", white);
    expectColourNear(drawThrough(white, shader).getPixel(3, 3), sf::Color(200, 100, 60, 255));
}

} // namespace
