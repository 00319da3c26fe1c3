/*
 * Open batches form a stack linked through outer: the constructor decodes its pictures and then
 * pushes itself, the destructor pops, and load searches from the innermost batch outwards before
 * it reads the file.
 */
#include "app/PictureBatch.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "app/FrameProbe.h"
#include "app/TextureManager.h"

namespace {

PictureBatch* openBatch = nullptr;

} // namespace

PictureBatch::PictureBatch(const std::vector<std::string>& paths) : paths(paths), outer(openBatch)
{
    const FrameProbe::Scope loading(FrameProbe::Stage::Textures);
    images = TextureManager::decodeAll(paths);
    openBatch = this;
}

PictureBatch::~PictureBatch()
{
    // Batches must be destroyed in reverse order of construction, or openBatch would end up
    // pointing at a dead one.
    openBatch = outer;
}

bool PictureBatch::load(sf::Texture& texture, const std::string& path)
{
    const FrameProbe::Scope loading(FrameProbe::Stage::Textures);
    for (PictureBatch* batch = openBatch; batch; batch = batch->outer) {
        for (std::size_t i = 0; i < batch->paths.size(); ++i) {
            if (batch->paths[i] == path && batch->images[i])
                return texture.loadFromImage(*batch->images[i]);
        }
    }
    return texture.loadFromFile(path);
}
