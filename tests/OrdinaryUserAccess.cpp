#include "tests/OrdinaryUserAccess.h"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const unsigned kOrdinaryId = 65534;

} // namespace

OrdinaryUserAccess::OrdinaryUserAccess(const std::string& folder)
{
    ::chmod(folder.c_str(), 0777);
    wasRoot_ = ::geteuid() == 0;
    if (!wasRoot_) {
        active_ = true;
        return;
    }
    // The file-system ids alone: leaving 0 drops the capabilities that let
    // root read past permissions, and going back to 0 restores them.
    ::setfsgid(kOrdinaryId);
    ::setfsuid(kOrdinaryId);
    active_ = static_cast<unsigned>(::setfsuid(static_cast<uid_t>(-1))) == kOrdinaryId;
}

OrdinaryUserAccess::~OrdinaryUserAccess()
{
    if (!wasRoot_)
        return;
    ::setfsuid(0);
    ::setfsgid(0);
}
