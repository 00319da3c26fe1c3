/*
 * Owns the fragment shaders in one map from path to heap object, which loadAll fills through load
 * and unloadAll empties. Lookups try the exact key first and then compare bare file names. The
 * pointers handed out still belong to the map, so no caller may delete one or use it after
 * unloadAll.
 */
#include "app/ShaderManager.h"

#include <iostream>
#include <vector>

#include <SFML/Graphics/Image.hpp>

#include "app/DirectoryListing.h"

bool allShadersLoaded = false;

namespace {

const std::string kFolder = "assets/shaders/";

std::string baseNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns the pointer by reference, so that placeholderTexture can fill it and unloadAll can reset
// it.
sf::Texture*& placeholder()
{
    static sf::Texture* texture = nullptr;
    return texture;
}

} // namespace

namespace ShaderManager {

std::map<std::string, sf::Shader*>& shaders()
{
    static std::map<std::string, sf::Shader*> table;
    return table;
}

const sf::Texture& placeholderTexture()
{
    if (!placeholder()) {
        sf::Image white;
        white.create(1, 1, sf::Color::White);
        placeholder() = new sf::Texture();
        placeholder()->loadFromImage(white);
    }
    return *placeholder();
}

bool has(const std::string& name)
{
    const auto& table = shaders();
    if (table.count(name))
        return true;
    for (const auto& entry : table)
        if (baseNameOf(entry.first) == name)
            return true;
    return false;
}

sf::Shader* get(const std::string& name)
{
    const auto& table = shaders();
    auto exact = table.find(name);
    if (exact != table.end())
        return exact->second;
    // The map is walked in key order: when two paths end in the same file name, the smaller path
    // wins.
    for (const auto& entry : table)
        if (baseNameOf(entry.first) == name)
            return entry.second;
    std::cout << "Warning: Shader not found: " << name << std::endl;
    return nullptr;
}

sf::Shader* load(const std::string& path)
{
    // A bare name matches too: once "assets/shaders/blur.shader" is loaded, load("blur.shader")
    // returns that shader and reads no file.
    if (has(path))
        return get(path);
    sf::Shader* shader = new sf::Shader();
    if (!shader->loadFromFile(path, sf::Shader::Fragment)) {
        std::cerr << "Error: Unable to load shader " << path << std::endl;
        delete shader;
        return nullptr;
    }
    shaders()[path] = shader;
    return shader;
}

void loadAll()
{
    allShadersLoaded = false;
    std::vector<DirectoryEntry> entries;
    if (!listDirectory(kFolder, ".shader", entries)) {
        std::cerr << "Info: Aucun fichier .shader trouvé dans " << kFolder << std::endl;
        return;
    }
    int loaded = 0;
    bool failed = false;
    for (const DirectoryEntry& entry : entries) {
        if (entry.isDirectory)
            continue;
        const std::string path = kFolder + entry.name;
        // A shader already in the table counts as loaded, so a repeated loadAll can still succeed.
        if (load(path)) {
            ++loaded;
            std::cout << "Info: Shader chargé: " << path << std::endl;
        } else {
            failed = true;
        }
    }
    // One failure clears the flag, but the shaders that did load stay in the table and can be
    // used.
    if (loaded == 0 || failed) {
        allShadersLoaded = false;
        std::cout << "Info: Certains shaders n'ont pas pu être chargés correctement." << std::endl;
    } else {
        allShadersLoaded = true;
    }
}

void unloadAll()
{
    for (auto& entry : shaders())
        delete entry.second;
    shaders().clear();
    // No shader is left to point at it.
    delete placeholder();
    // Null makes the next placeholderTexture call build a new texture instead of returning the
    // deleted one.
    placeholder() = nullptr;
}

} // namespace ShaderManager
