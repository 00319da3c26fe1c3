#pragma once

#include <string>

// While this lives, the calling thread reaches files as an ordinary user
// (user and group 65534) would, so a file without read permission cannot be
// read even when the tests run as root. The folder given is opened to every
// user meanwhile (as a player's own folder is to the player), so whatever
// the game may delete or create there it really could.
class OrdinaryUserAccess {
public:
    explicit OrdinaryUserAccess(const std::string& folder);
    ~OrdinaryUserAccess();
    OrdinaryUserAccess(const OrdinaryUserAccess&) = delete;
    OrdinaryUserAccess& operator=(const OrdinaryUserAccess&) = delete;

    // File permissions hold for this thread now.
    bool active() const { return active_; }

private:
    bool wasRoot_ = false;
    bool active_ = false;
};
