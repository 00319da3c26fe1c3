/*
 * Keeps a table of heap-allocated materials keyed by name, each built on a shader that
 * ShaderManager supplies. Bulk loading goes through the same creation path as a single request, so
 * a name already in the table keeps its first material.
 */
#include "app/MaterialManager.h"

#include <iostream>

#include "app/ShaderManager.h"

namespace MaterialManager {

std::map<std::string, Material*>& materials()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static std::map<std::string, Material*> table;
    return table;
}

Material* create(const std::string& name, const std::string& shaderName)
{
    auto& table = materials();
    auto it = table.find(name);
    if (it != table.end())
        return it->second;
    sf::Shader* shader = ShaderManager::get(shaderName);
    if (!shader)
        shader = ShaderManager::load("assets/shaders/" + shaderName);
    // Nothing is stored on failure, so a later call with this name tries the load again.
    if (!shader) {
        std::cerr << "MaterialManager: impossible de charger le shader pour material " << name << std::endl;
        return nullptr;
    }
    Material* material = new Material(name, shaderName, shader);
    table[name] = material;
    return material;
}

Material* get(const std::string& name)
{
    auto& table = materials();
    auto it = table.find(name);
    if (it != table.end())
        return it->second;
    std::cout << "MaterialManager: material introuvable: " << name << std::endl;
    return nullptr;
}

void loadAll()
{
    ShaderManager::loadAll();
    for (const auto& entry : ShaderManager::shaders()) {
        const std::string& key = entry.first;
        const size_t slash = key.rfind('/');
        const std::string base = slash == std::string::npos ? key : key.substr(slash + 1);
        const size_t dot = base.rfind('.');
        // A key "fx/glow.frag" gives the material "glow"; a second key with the same base name
        // adds nothing.
        create(dot == std::string::npos ? base : base.substr(0, dot), key);
    }
}

void clear()
{
    for (auto& entry : materials())
        delete entry.second;
    materials().clear();
}

} // namespace MaterialManager
