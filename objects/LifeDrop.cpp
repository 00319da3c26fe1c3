#include "objects/LifeDrop.h"

#include "app/AnimatedSprite.h"

#include <algorithm>

std::vector<LifeDrop*> LifeDrop::instances;

LifeDrop::LifeDrop(AnimatedSprite* sprite, b2Vec2 restPosition)
    : Entities(sprite), restPosition(restPosition) {
    body = sprite ? sprite->body : nullptr;
    instances.push_back(this);
}

LifeDrop::~LifeDrop() {
    // Leaves its list itself, so no deleter can leave a dangling entry.
    auto it = std::find(instances.begin(), instances.end(), this);
    if (it != instances.end())
        instances.erase(it);
}
