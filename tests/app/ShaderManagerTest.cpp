/*
 * Writes small shader folders and checks what gets loaded from them, under which names it is found
 * and which messages appear. ShaderManager keys its table by file path, while MaterialManager keys
 * its own by file name without extension and points into the first. MaterialManager::loadAll()
 * fills both. The tables are static and outlive a test, so tests empty what they filled, materials
 * first because they hold pointers to the shaders.
 */
#include "app/ShaderManager.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/MaterialManager.h"
#include "tests/TestSupport.h"
#include "tests/app/AudioFixtures.h"

namespace fs = std::filesystem;

namespace {

// Has to be valid GLSL, since loading compiles the text and rejects a file that fails.
const char* kTintShader =
    "#version 120\n"
    "uniform sampler2D texture;\n"
    "uniform vec4 u_color;\n"
    "void main() { gl_FragColor = texture2D(texture, gl_TexCoord[0].xy) * u_color; }\n";

// Gives each name the same source, so only the names can make a difference to the result.
void writeShaderFolder(const ScratchDir& dir, std::initializer_list<const char*> names)
{
    useOwnAssetsFolder();
    fs::create_directories("assets/shaders");
    for (const char* name : names)
        dir.write(std::string("assets/shaders/") + name, kTintShader);
}

} // namespace

TEST(ShaderManager, LoadsEveryShaderFileAndOneMaterialEach)
{
    ScratchDir dir;
    // The mixed-case extension must be accepted. The text file and the directory whose name ends
    // in .shader, both added below, must be passed over.
    writeShaderFolder(dir, {"tint.shader", "Glow.SHADER", "default.shader"});
    dir.write("assets/shaders/notes.txt", "not a shader");
    fs::create_directories("assets/shaders/old.shader");

    testing::internal::CaptureStdout();
    MaterialManager::loadAll();
    // The files load in an order that ignores case, default before Glow. The material table sorts
    // by character code instead, where capital G comes before d.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Info: Shader chargé: assets/shaders/default.shader\n"
              "Info: Shader chargé: assets/shaders/Glow.SHADER\n"
              "Info: Shader chargé: assets/shaders/tint.shader\n");
    EXPECT_TRUE(allShadersLoaded);

    std::vector<std::string> names;
    for (const auto& m : MaterialManager::materials())
        names.push_back(m.first);
    EXPECT_EQ(names, (std::vector<std::string>{"Glow", "default", "tint"}));
    Material* tint = MaterialManager::materials().at("tint");
    EXPECT_EQ(tint->shaderName, "assets/shaders/tint.shader");
    // The material shares the manager's shader and has no copy of its own.
    EXPECT_EQ(tint->shader, ShaderManager::shaders().at("assets/shaders/tint.shader"));

    MaterialManager::clear();
    ShaderManager::unloadAll();
    EXPECT_TRUE(MaterialManager::materials().empty());
    EXPECT_TRUE(ShaderManager::shaders().empty());
}

TEST(ShaderManager, MissingEmptyOrBrokenFolderFails)
{
    ScratchDir dir;
    useOwnAssetsFolder();
    // The first pass runs without the folder and the second with only a text file in it. Both must
    // give the same message on the error stream and leave the flag false.
    for (int step = 0; step < 2; ++step) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ShaderManager::loadAll();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << step;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Info: Aucun fichier .shader trouvé dans assets/shaders/\n")
            << step;
        EXPECT_FALSE(allShadersLoaded);
        // Then a folder holding no shader file at all.
        fs::create_directories("assets/shaders");
        dir.write("assets/shaders/readme.txt", "x");
    }

    // One bad file makes the whole load count as failed, yet the good one is still loaded and
    // reported.
    dir.write("assets/shaders/bad.shader", "void main() { this is not GLSL }");
    dir.write("assets/shaders/good.shader", kTintShader);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ShaderManager::loadAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Info: Shader chargé: assets/shaders/good.shader\n"
              "Info: Certains shaders n'ont pas pu être chargés correctement.\n");
    const std::string err = testing::internal::GetCapturedStderr();
    // Searched for and not compared whole, because SFML writes its own compile errors to the same
    // stream.
    EXPECT_NE(err.find("Error: Unable to load shader assets/shaders/bad.shader\n"), std::string::npos) << err;
    EXPECT_FALSE(allShadersLoaded);
    // A failed shader leaves no entry at all, not even one with a null pointer.
    EXPECT_EQ(ShaderManager::shaders().count("assets/shaders/bad.shader"), 0u);
    ShaderManager::unloadAll();
}

TEST(ShaderManager, FindsByPathOrBareFileName)
{
    ScratchDir dir;
    writeShaderFolder(dir, {"tint.shader"});
    fs::create_directories("assets/other");
    dir.write("assets/other/tint.shader", kTintShader);
    sf::Shader* own = ShaderManager::load("assets/shaders/tint.shader");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(ShaderManager::load("assets/shaders/tint.shader"), own) << "loaded once";
    EXPECT_EQ(ShaderManager::get("tint.shader"), own);

    sf::Shader* other = ShaderManager::load("assets/other/tint.shader");
    ASSERT_NE(other, nullptr);
    // A bare name is matched against the keys in sorted order. "assets/other/" comes before
    // "assets/shaders/", so the file loaded later takes over the bare name, while the full path
    // still finds the first.
    EXPECT_EQ(ShaderManager::get("tint.shader"), other) << "equal base names: the first key wins";
    EXPECT_EQ(ShaderManager::get("assets/shaders/tint.shader"), own);
    EXPECT_TRUE(ShaderManager::has("tint.shader"));

    // The capture covers both calls, and the single expected line shows that has() stays silent
    // while get() warns.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ShaderManager::has("tint"));
    EXPECT_EQ(ShaderManager::get("tint"), nullptr) << "the bare name needs its extension";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: Shader not found: tint\n");
    ShaderManager::unloadAll();
}

TEST(MaterialManager, CreateAndGetRules)
{
    ScratchDir dir;
    writeShaderFolder(dir, {"tint.shader"});
    // The load messages are collected and dropped here, as another test checks them.
    testing::internal::CaptureStdout();
    MaterialManager::loadAll();
    testing::internal::GetCapturedStdout();
    Material* tint = MaterialManager::get("tint");
    ASSERT_NE(tint, nullptr);
    const size_t shaderCount = ShaderManager::shaders().size();
    // An existing material is returned as it is, and the unknown shader name is not even tried, so
    // the shader count stays the same.
    EXPECT_EQ(MaterialManager::create("tint", "something else"), tint) << "the shader name is not compared";
    EXPECT_EQ(ShaderManager::shaders().size(), shaderCount);

    // A name without a material: the shader is found by its bare name, or
    // loaded from the shader folder.
    Material* second = MaterialManager::create("tint2", "tint.shader");
    ASSERT_NE(second, nullptr);
    // The same pointer shows that the loaded shader was reused and not compiled a second time.
    EXPECT_EQ(second->shader, tint->shader);
    EXPECT_EQ(MaterialManager::get("tint2"), second);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(MaterialManager::create("nope", "nope"), nullptr);
    EXPECT_EQ(MaterialManager::get("missing"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: Shader not found: nope\nMaterialManager: material introuvable: missing\n");
    const std::string err = testing::internal::GetCapturedStderr();
    // The failure passes through three stages: the lookup warns on the output stream, the loader
    // fails on the name joined to the shader folder, then the material reports it. The positions
    // prove the order of the last two.
    const size_t loader = err.find("Error: Unable to load shader assets/shaders/nope\n");
    const size_t line = err.find("MaterialManager: impossible de charger le shader pour material nope\n");
    EXPECT_NE(loader, std::string::npos) << err;
    EXPECT_NE(line, std::string::npos) << err;
    EXPECT_LT(loader, line);
    EXPECT_EQ(MaterialManager::materials().count("nope"), 0u);
    MaterialManager::clear();
    ShaderManager::unloadAll();
}
