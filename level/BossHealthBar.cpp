#include "level/BossHealthBar.h"

namespace {

const char* const kFillPath = "assets/Bar_Boss_lv01_life.png";
const sf::Vector2f kCentre(960.f, 982.80005f);

// A failed load leaves the texture empty, so its sprite draws nothing.
void loadInto(sf::Texture& texture, const std::string& path)
{
    sf::Texture loaded;
    if (loaded.loadFromFile(path))
        texture.swap(loaded);
}

} // namespace

void BossHealthBar::load(const std::string& framePath, const std::string& backgroundPath)
{
    loadInto(frameTexture, framePath);
    loadInto(fillTexture, kFillPath);
    loadInto(backgroundTexture, backgroundPath);

    frame.setTexture(frameTexture, true);
    const sf::Vector2u frameSize = frameTexture.getSize();
    frame.setOrigin(static_cast<float>(frameSize.x / 2), static_cast<float>(frameSize.y / 2));
    frame.setPosition(kCentre);

    fill.setTexture(fillTexture, true);
    background.setTexture(backgroundTexture, true);
    centre(fill);
    centre(background);
}

void BossHealthBar::setValue(int current, int maximum)
{
    // The bosses never pass 0; an empty bar is the safe reading if one does.
    const float fraction = maximum != 0 ? static_cast<float>(current) / static_cast<float>(maximum) : 0.f;
    fill.setScale(fraction, 1.f);
    centre(fill);
}

void BossHealthBar::centre(sf::Sprite& sprite)
{
    const sf::FloatRect bounds = sprite.getGlobalBounds();
    sprite.setPosition(kCentre.x - bounds.width / 2.f, kCentre.y - bounds.height / 2.f);
}
