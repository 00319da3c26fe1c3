#include "app/PictureBatch.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "app/TextureManager.h"

namespace {

PictureBatch* openBatch = nullptr;

} // namespace

PictureBatch::PictureBatch(const std::vector<std::string>& paths)
    : paths(paths), images(TextureManager::decodeAll(paths)), outer(openBatch)
{
    openBatch = this;
}

PictureBatch::~PictureBatch()
{
    openBatch = outer;
}

bool PictureBatch::load(sf::Texture& texture, const std::string& path)
{
    for (PictureBatch* batch = openBatch; batch; batch = batch->outer) {
        for (std::size_t i = 0; i < batch->paths.size(); ++i) {
            if (batch->paths[i] == path && batch->images[i])
                return texture.loadFromImage(*batch->images[i]);
        }
    }
    return texture.loadFromFile(path);
}
