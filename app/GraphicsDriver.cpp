#include "app/GraphicsDriver.h"

#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <link.h>

namespace {

// Mesa's drivers are the loaded objects named "<name>_dri.so".
int collectDrivers(dl_phdr_info* info, size_t, void* found)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
        static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
    return 0;
}

} // namespace

void keepGraphicsDriverLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(collectDrivers, &drivers);
    // A second reference that is never dropped; RTLD_NOLOAD loads nothing new.
    for (const std::string& path : drivers)
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
