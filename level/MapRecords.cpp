/*
 * Converts a map-pixel rectangle with y down into an area in metres with y up, 64 pixels per
 * metre.
 */
#include "level/MapRecords.h"

AreaZone makeAreaZone(float x, float y, float w, float h)
{
    AreaZone z;
    z.left = x / 64.0f;
    z.right = z.left + w / 64.0f;
    z.top = -y / 64.0f;
    z.edge2 = z.top + h / 64.0f;
    z.width = w / 64.0f;
    z.height = h / 64.0f;
    z.cx = z.left + z.width / 2.0f;
    z.cy = z.top - z.height / 2.0f;
    return z;
}
