#pragma once

#include <SFML/Audio/SoundFileReader.hpp>

// Decodes MP3 files for SFML (which cannot on its own) through libmpg123, so
// ".mp3" files load as sound buffers and stream as music like any other
// format once registerMp3Reader() has run.
class Mp3Reader : public sf::SoundFileReader {
public:
    Mp3Reader();
    ~Mp3Reader() override;
    Mp3Reader(const Mp3Reader&) = delete;
    Mp3Reader& operator=(const Mp3Reader&) = delete;

    // True when the stream starts like an MP3 file (an ID3 tag or an MPEG
    // audio frame header).
    static bool check(sf::InputStream& stream);

    bool open(sf::InputStream& stream, Info& info) override;
    void seek(sf::Uint64 sampleOffset) override;
    sf::Uint64 read(sf::Int16* samples, sf::Uint64 maxCount) override;

private:
    void close();

    struct mpg123_handle_struct* handle_ = nullptr;
    unsigned channels_ = 0;
};

// Registers the reader with SFML's sound-file factory. Safe to call more than
// once; call it before the first sound or music is opened.
void registerMp3Reader();
