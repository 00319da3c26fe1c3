#pragma once

#include "objects/Entities.h"

#include <vector>

// An invisible sensor around a foreground tree. While the heroine is inside
// any trigger the tree's "main" layer is not drawn; while she is outside all
// of them, sprites and dust in a trigger's hide area are not drawn. The hide
// area has the sensor's size with its right edge on the sensor's centre.
class TreeTriggerLV2 : public Entities {
public:
    // Owns body, a static sensor box of that centre and size.
    TreeTriggerLV2(b2Vec2 centre, b2Vec2 size, b2Vec2 xRange, b2Vec2 yRange, PhysicsBody* body);
    ~TreeTriggerLV2() override;

    void onSensorBegin(PhysicsBody* partner);
    void onSensorEnd(PhysicsBody* partner);

    // point (metres) lies strictly inside this trigger's hide area.
    bool hides(b2Vec2 point) const;

    // Some trigger has the heroine inside.
    static bool playerInsideAny();
    // point lies inside the hide area of some trigger.
    static bool insideAnyHideArea(b2Vec2 point);

    bool playerInside = false;
    b2Vec2 areaCentre;  // metres
    b2Vec2 size;        // metres, of the sensor and of the hide area
    b2Vec2 xRange;      // kept from the loader, read by nothing
    b2Vec2 yRange;

    static std::vector<TreeTriggerLV2*> instances;
};
