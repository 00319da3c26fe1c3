#include "app/TextureManager.h"

#include "app/FrameProbe.h"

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
    const FrameProbe::Scope loading(FrameProbe::Stage::Textures);
    if (!texture->loadFromFile(path)) {
        delete texture;
        return nullptr;
    }
    textures[path] = texture;
    return texture;
}
