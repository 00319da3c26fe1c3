/*
 * Draws 4x4 pixel scenes through Material into a render texture and reads one pixel back, so a
 * wrong shader, uniform or texture shows as a wrong colour. The helpers supply the shader,
 * one-colour textures and a quad without a texture of its own. Materials, sprites and shaders
 * refer to textures by pointer, so the order in which things are created, drawn and destroyed
 * matters throughout, above all in the last test.
 */
#include "app/Material.h"

#include <filesystem>
#include <memory>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include "app/ShaderManager.h"
#include "tests/TestSupport.h"

namespace {

// The gain scales red, green and blue but leaves alpha alone, so a lower gain darkens the pixel
// without making it transparent.
const char* kTintShader =
    "#version 120\n"
    "uniform sampler2D texture;\n"
    "uniform vec4 u_color;\n"
    "uniform float u_gain;\n"
    "void main() { gl_FragColor = texture2D(texture, gl_TexCoord[0].xy) * u_color * vec4(u_gain, u_gain, u_gain, 1.0); }\n";

// Returned by pointer so that the texture keeps one address; the caller has to hold it for as long
// as a sprite or material refers to it.
std::unique_ptr<sf::Texture> solid(sf::Color colour)
{
    sf::Image image;
    image.create(4, 4, colour);
    auto texture = std::make_unique<sf::Texture>();
    texture->loadFromImage(image);
    return texture;
}

// The shader comes from ShaderManager, so the tests never delete it and call unloadAll after their
// last draw. The result can be null, which callers assert against.
sf::Shader* tintShader(const ScratchDir& dir)
{
    dir.write("tint.shader", kTintShader);
    return ShaderManager::load("tint.shader");
}

sf::Color centre(sf::RenderTexture& target)
{
    // display() has to come first, as it finishes the drawing that getTexture() then shows.
    target.display();
    return target.getTexture().copyToImage().getPixel(2, 2);
}

// A 4x4 quad that takes its texture from the render states.
sf::VertexArray quad()
{
    sf::VertexArray v(sf::Quads, 4);
    const sf::Vector2f corners[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = corners[i];
        // Texture coordinates are in pixels by default in SFML, so using the corner positions maps
        // one texel to one pixel.
        v[i].texCoords = corners[i];
        v[i].color = sf::Color::White;
    }
    return v;
}

} // namespace

TEST(Material, StartsWhiteAndClonesCopyEveryValue)
{
    Material m("hit", "hit.shader", nullptr);
    ASSERT_EQ(m.vec4s.size(), 1u);
    // Taken by value, so the later change to u_color does not alter it.
    const sf::Glsl::Vec4 c = m.vec4s.at("u_color");
    EXPECT_EQ(c.x, 1.f);
    EXPECT_EQ(c.y, 1.f);
    EXPECT_EQ(c.z, 1.f);
    EXPECT_EQ(c.w, 1.f);
    EXPECT_TRUE(m.floats.empty() && m.vec2s.empty() && m.vec3s.empty() && m.textures.empty());

    m.vec4s["u_color"] = sf::Glsl::Vec4(0.5f, 0.f, 0.f, 1.f);
    m.floats["u_time"] = 3.f;
    // clone() hands over a raw pointer that the caller owns.
    std::unique_ptr<Material> copy(m.clone());
    EXPECT_EQ(copy->name, "hit");
    EXPECT_EQ(copy->shaderName, "hit.shader");
    EXPECT_EQ(copy->vec4s.at("u_color").x, 0.5f) << "the changed colour travels";
    EXPECT_EQ(copy->floats.at("u_time"), 3.f);
    copy->vec4s["u_color"].x = 0.25f;
    EXPECT_EQ(m.vec4s.at("u_color").x, 0.5f) << "a clone is a private copy";
}

TEST(Material, DrawsThroughItsShaderWithItsUniforms)
{
    ScratchDir dir;
    sf::Shader* shader = tintShader(dir);
    ASSERT_NE(shader, nullptr);
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(4, 4));
    auto white = solid(sf::Color::White);
    sf::Sprite sprite(*white);

    Material m("tint", "tint.shader", shader);
    m.floats["u_gain"] = 1.f;
    m.vec4s["u_color"] = sf::Glsl::Vec4(0.f, 1.f, 0.f, 1.f);
    target.clear(sf::Color::Black);
    m.draw(&target, sprite);
    EXPECT_EQ(centre(target), sf::Color(0, 255, 0)) << "sprite's own texture, tinted";

    // A null "texture" entry counts as none: the sprite's texture is used.
    m.textures["texture"] = nullptr;
    // Half of 255 is 127.5, hence 128 with a tolerance of 2 for rounding on the graphics side.
    m.floats["u_gain"] = 0.5f;
    target.clear(sf::Color::Black);
    m.draw(&target, sprite);
    const sf::Color half = centre(target);
    EXPECT_NEAR(half.g, 128, 2);
    EXPECT_EQ(half.r, 0);

    // Without a "texture" entry the first texture entry by name is used.
    auto blue = solid(sf::Color::Blue);
    // u_color is left at its starting white, so the blue arrives unchanged. The quad brings no
    // texture, so blue can only come from "a_first".
    Material n("n", "tint.shader", shader);
    n.floats["u_gain"] = 1.f;
    n.textures["a_first"] = blue.get();
    target.clear(sf::Color::Black);
    n.draw(&target, quad());
    EXPECT_EQ(centre(target), sf::Color::Blue);

    m.draw(nullptr, sprite);  // no target: nothing
    ShaderManager::unloadAll();
}

TEST(Material, WithoutShaderDrawsPlainly)
{
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(4, 4));
    auto red = solid(sf::Color::Red);
    Material m("plain", "none", nullptr);
    m.textures["texture"] = red.get();
    target.clear(sf::Color::Black);
    m.draw(&target, quad());
    EXPECT_EQ(centre(target), sf::Color::Red);
    m.applyUniforms();  // nothing to push to
}

TEST(Material, ASharedShaderKeepsNoTextureThatDied)
{
    ScratchDir dir;
    sf::Shader* shader = tintShader(dir);
    ASSERT_NE(shader, nullptr);
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(4, 4));
    Material shared("default", "tint.shader", shader);
    shared.floats["u_gain"] = 1.f;

    // A sprite's texture that dies for real: once destroyed, its memory is
    // made unreadable, so any later use of it stops the test at once.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* memory = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    {
        sf::Image red;
        red.create(4, 4, sf::Color::Red);
        sf::Texture* own = new (memory) sf::Texture();
        ASSERT_TRUE(own->loadFromImage(red));
        sf::Sprite sprite(*own);
        // The sprite's private copy of the shared material names its texture.
        std::unique_ptr<Material> copy(shared.clone());
        copy->textures["texture"] = own;
        copy->draw(&target, sprite);
        EXPECT_EQ(centre(target), sf::Color::Red);
        // Built with placement new, so the destructor is called by hand and the memory stays
        // mapped. The copy and the sprite go at the closing brace, before the page is locked, so
        // their own cleanup still finds it readable.
        own->~Texture();
    }
    ASSERT_EQ(mprotect(memory, page, PROT_NONE), 0);

    // Binding the shared shader again, as the post pass does with no
    // material, must not reach the dead texture.
    ASSERT_TRUE(target.setActive(true));
    // SFML binds every texture the shader has stored along with the shader itself, so a leftover
    // pointer to the dead texture would be read here.
    sf::Shader::bind(shader);
    sf::Shader::bind(nullptr);
    auto green = solid(sf::Color::Green);
    sf::Sprite other(*green);
    target.clear(sf::Color::Black);
    // shared has no texture entry, so green shows that the sprite's own texture is used and
    // nothing of the red one remains.
    shared.draw(&target, other);
    EXPECT_EQ(centre(target), sf::Color::Green);
    ShaderManager::unloadAll();
    // Unmapped only after the last draw; earlier, the address could be given out again and a stale
    // read might go unnoticed.
    munmap(memory, page);
}
