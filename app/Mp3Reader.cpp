/*
 * Decodes MP3 data to 16-bit samples for SFML, with libmpg123 pulling the compressed bytes through
 * callbacks on SFML's own stream. A successful open() must come before seek() and read(): it ties
 * the decoder to the caller's stream, which has to outlive the decoding, and fixes the channel
 * count that later offsets are divided by. Without a handle, seek() does nothing and read()
 * returns 0.
 */
#include "app/Mp3Reader.h"

#include <cstdio>

#include <SFML/Audio/SoundFileFactory.hpp>
#include <SFML/System/InputStream.hpp>

#include <mpg123.h>

namespace {

// libmpg123 reads through these, straight from SFML's stream.
ssize_t readFromStream(void* handle, void* buffer, size_t size)
{
    const sf::Int64 count = static_cast<sf::InputStream*>(handle)->read(buffer, static_cast<sf::Int64>(size));
    return count < 0 ? -1 : static_cast<ssize_t>(count);
}

off_t seekInStream(void* handle, off_t offset, int whence)
{
    sf::InputStream* stream = static_cast<sf::InputStream*>(handle);
    // SEEK_SET needs no adjustment. From the end, offset -128 in a stream of 1000 bytes gives 872.
    sf::Int64 target = offset;
    if (whence == SEEK_CUR)
        target = stream->tell() + offset;
    else if (whence == SEEK_END)
        target = stream->getSize() + offset;
    if (target < 0)
        return -1;
    // The callback must return the new position, which is what SFML's seek returns.
    return static_cast<off_t>(stream->seek(target));
}

bool isFrameHeader(const unsigned char* h)
{
    // A frame starts with 11 set bits: the whole first byte and the top three of the second.
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return false;
    const int version = (h[1] >> 3) & 3;
    const int layer = (h[1] >> 1) & 3;
    const int bitrate = h[2] >> 4;
    const int rate = (h[2] >> 2) & 3;
    // The excluded values are the reserved or invalid ones. Bytes FF FB 90 give version 3, layer
    // 1, bitrate 9 and rate 0, and pass.
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

} // namespace

Mp3Reader::Mp3Reader() = default;

Mp3Reader::~Mp3Reader()
{
    close();
}

bool Mp3Reader::check(sf::InputStream& stream)
{
    unsigned char header[4] = {};
    if (stream.read(header, 4) != 4)
        return false;
    if (header[0] == 'I' && header[1] == 'D' && header[2] == '3')
        return true;
    return isFrameHeader(header);
}

void Mp3Reader::close()
{
    if (!handle_)
        return;
    mpg123_close(handle_);
    mpg123_delete(handle_);
    // The null handle makes a second close() harmless, as when the destructor follows a failed
    // open().
    handle_ = nullptr;
}

bool Mp3Reader::open(sf::InputStream& stream, Info& info)
{
    close();
    int error = MPG123_OK;
    handle_ = mpg123_new(nullptr, &error);
    if (!handle_)
        return false;
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);

    // Decode to 16-bit signed samples at whatever rate the file has.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    // Only 16-bit output is allowed at any rate, because read() treats the decoded bytes as
    // sf::Int16.
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    // Earlier reads, such as the one in check(), may have moved the stream.
    stream.seek(0);
    // The callbacks must be in place before the handle is opened on the stream.
    if (mpg123_replace_reader_handle(handle_, readFromStream, seekInStream, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle_, &stream) != MPG123_OK) {
        close();
        return false;
    }

    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || channels <= 0 || rate <= 0) {
        close();
        return false;
    }
    // Fix the format so it cannot change in the middle of the file.
    mpg123_format_none(handle_);
    mpg123_format(handle_, rate, channels, MPG123_ENC_SIGNED_16);

    // Scanning the whole stream makes the length exact instead of an estimate.
    mpg123_scan(handle_);
    const off_t frames = mpg123_length(handle_);
    channels_ = static_cast<unsigned>(channels);
    info.channelCount = channels_;
    info.sampleRate = static_cast<unsigned>(rate);
    // The library counts one frame for all channels, SFML counts each channel's sample: 1000
    // stereo frames are 2000 samples. An unknown length is reported as 0.
    info.sampleCount = frames > 0 ? static_cast<sf::Uint64>(frames) * channels_ : 0;
    return true;
}

void Mp3Reader::seek(sf::Uint64 sampleOffset)
{
    // SFML's offset counts the samples of all channels: 88200 in stereo is frame 44100.
    if (handle_ && channels_ > 0)
        mpg123_seek(handle_, static_cast<off_t>(sampleOffset / channels_), SEEK_SET);
}

sf::Uint64 Mp3Reader::read(sf::Int16* samples, sf::Uint64 maxCount)
{
    if (!handle_)
        return 0;
    unsigned char* out = reinterpret_cast<unsigned char*>(samples);
    const size_t wanted = static_cast<size_t>(maxCount) * sizeof(sf::Int16);
    size_t total = 0;
    while (total < wanted) {
        size_t done = 0;
        // One call may deliver less than asked for, so the loop goes on until the buffer is full.
        const int result = mpg123_read(handle_, out + total, wanted - total, &done);
        total += done;
        // This result only announces a format and is no reason to stop, even with no bytes
        // delivered.
        if (result == MPG123_NEW_FORMAT)
            continue;
        // At the end or on an error, the samples decoded so far are still returned.
        if (result != MPG123_OK || done == 0)
            break;
    }
    return total / sizeof(sf::Int16);
}

void registerMp3Reader()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The library is set up before the factory can create a reader that uses it.
    mpg123_init();
    sf::SoundFileFactory::registerReader<Mp3Reader>();
}
