#pragma once

#include <map>
#include <string>

#include "app/Material.h"

// One material per shader file (named by the file's base name without its
// extension) and more made by name on demand. Owns them until clear().
namespace MaterialManager {

// The existing material of that name, whatever shader it uses; otherwise a
// new one on the shader found by name or loaded from "assets/shaders/".
Material* create(const std::string& name, const std::string& shaderName);
// Prints a line and returns null when absent.
Material* get(const std::string& name);
// ShaderManager::loadAll, then one material per shader.
void loadAll();
void clear();

// Name -> owned material, in name order.
std::map<std::string, Material*>& materials();

} // namespace MaterialManager
