#pragma once

// Keeps the OpenGL driver that the window loaded in memory until the process
// ends. Mesa unloads its driver when the display closes, before the process
// exits; what the driver keeps for the whole run then looks lost to a leak
// checker. Call it once a GL context exists.
void keepGraphicsDriverLoaded();
