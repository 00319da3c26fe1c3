#include "tests/WatchedPipe.h"

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WatchedPipe::WatchedPipe(const std::string& path) : path_(path)
{
    made_ = ::mkfifo(path.c_str(), 0666) == 0;
    if (!made_)
        return;
    watcher_ = std::thread([this] {
        while (!stop_) {
            // Opening the writing end without blocking works only while a
            // reader holds the pipe (or waits in its open).
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened_ = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

WatchedPipe::~WatchedPipe()
{
    stop_ = true;
    if (watcher_.joinable())
        watcher_.join();
}
