#pragma once

#include <map>
#include <string>

#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Texture.hpp>

// False until ShaderManager::loadAll has loaded at least one shader and none
// failed.
extern bool allShadersLoaded;

// The fragment shaders of "assets/shaders/", keyed by their path, found by
// path or by bare file name ("blur.shader").
namespace ShaderManager {

sf::Shader* load(const std::string& path);
bool has(const std::string& name);
// Prints a warning and returns null when nothing matches.
sf::Shader* get(const std::string& name);
void loadAll();
void unloadAll();

// Path -> owned shader, in key order.
std::map<std::string, sf::Shader*>& shaders();

// A 1x1 texture the program owns for as long as any shader exists. Shaders
// keep a pointer to every texture given to them and touch it at each later
// bind, so a texture that is about to die is replaced by this one first.
const sf::Texture& placeholderTexture();

} // namespace ShaderManager
