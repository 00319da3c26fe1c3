#include "app/TextureManager.h"

TextureManager* TextureManager::instance()
{
    // Held until the process ends, as every user keeps raw pointers into it.
    static TextureManager* cache = new TextureManager();
    return cache;
}

sf::Texture* TextureManager::get(const std::string& path)
{
    auto it = textures.find(path);
    if (it != textures.end())
        return it->second;
    sf::Texture* texture = new sf::Texture();
    if (!texture->loadFromFile(path)) {
        delete texture;
        return nullptr;
    }
    textures[path] = texture;
    return texture;
}
