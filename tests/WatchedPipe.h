#pragma once

#include <atomic>
#include <string>
#include <thread>

// A named pipe made at `path` and watched for as long as this lives: a
// reader that opens it is noted and let go at once with an end of file, so a
// game that wrongly opens a pipe is caught instead of waiting for ever.
class WatchedPipe {
public:
    explicit WatchedPipe(const std::string& path);
    ~WatchedPipe();
    WatchedPipe(const WatchedPipe&) = delete;
    WatchedPipe& operator=(const WatchedPipe&) = delete;

    bool made() const { return made_; }
    // Something opened the pipe for reading.
    bool opened() const { return opened_; }

private:
    std::string path_;
    bool made_ = false;
    std::atomic<bool> opened_{false};
    std::atomic<bool> stop_{false};
    std::thread watcher_;
};
