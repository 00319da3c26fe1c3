#include "app/TextureManager.h"

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>

#include "app/FrameProbe.h"

namespace {

// The graphics library's error stream as the decoding workers see it: what
// a worker writes is dropped, what any other thread writes goes on to the
// stream's own buffer. Installed once, and kept: swapping the buffer while
// another thread writes would race.
class QuietWorkers : public std::streambuf {
public:
    // Marks the thread it lives on as a worker.
    struct Member {
        Member() { quiet = true; }
        ~Member() { quiet = false; }
    };

    static void install()
    {
        // Never freed: the stream may still write through it while the
        // process ends.
        static QuietWorkers* const filter = new QuietWorkers();
        std::ostream& err = sf::err();
        if (err.rdbuf() == filter)
            return;
        const std::lock_guard<std::mutex> hold(filter->lock);
        filter->target = err.rdbuf();
        err.rdbuf(filter);
    }

protected:
    int_type overflow(int_type c) override
    {
        if (quiet || traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const std::lock_guard<std::mutex> hold(lock);
        return target ? target->sputc(traits_type::to_char_type(c)) : c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        if (quiet)
            return count;
        const std::lock_guard<std::mutex> hold(lock);
        return target ? target->sputn(text, count) : count;
    }

    int sync() override
    {
        if (quiet)
            return 0;
        const std::lock_guard<std::mutex> hold(lock);
        return target ? target->pubsync() : 0;
    }

private:
    static thread_local bool quiet;
    std::mutex lock;
    std::streambuf* target = nullptr;
};

thread_local bool QuietWorkers::quiet = false;

} // namespace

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
    held.insert(texture);
    return texture;
}

std::vector<std::unique_ptr<sf::Image>> TextureManager::decodeAll(const std::vector<std::string>& paths)
{
    // The workers would report a failure into one stream side by side: they
    // stay silent, and the caller's own load reports it once. Every other
    // thread (the music's streaming, this one) is still heard meanwhile.
    QuietWorkers::install();
    std::vector<std::future<std::unique_ptr<sf::Image>>> decoded;
    decoded.reserve(paths.size());
    for (const std::string& path : paths) {
        decoded.push_back(std::async(std::launch::async, [path] {
            const QuietWorkers::Member quiet;
            auto image = std::make_unique<sf::Image>();
            return image->loadFromFile(path) ? std::move(image) : nullptr;
        }));
    }
    std::vector<std::unique_ptr<sf::Image>> images;
    images.reserve(paths.size());
    for (auto& d : decoded)
        images.push_back(d.get());
    return images;
}

std::vector<sf::Texture*> TextureManager::getAll(const std::vector<std::string>& paths)
{
    // Decoding a picture is most of the cost of loading it, and each picture
    // decodes on its own; only the upload needs the graphics context.
    std::vector<std::string> missing;
    for (const std::string& path : paths) {
        if (textures.count(path) == 0 && std::find(missing.begin(), missing.end(), path) == missing.end())
            missing.push_back(path);
    }
    if (missing.size() > 1) {
        const FrameProbe::Scope loading(FrameProbe::Stage::Textures);
        std::vector<std::unique_ptr<sf::Image>> images = decodeAll(missing);
        for (std::size_t i = 0; i < missing.size(); ++i) {
            std::unique_ptr<sf::Image>& image = images[i];
            if (!image)
                continue;
            auto texture = std::make_unique<sf::Texture>();
            if (texture->loadFromImage(*image)) {
                held.insert(texture.get());
                textures[missing[i]] = texture.release();
            }
        }
    }
    std::vector<sf::Texture*> result;
    result.reserve(paths.size());
    for (const std::string& path : paths)
        result.push_back(get(path));
    return result;
}

bool TextureManager::holds(const sf::Texture* texture) const
{
    return held.count(texture) != 0;
}
