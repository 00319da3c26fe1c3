// The default definitions and filters, with 3.1's values.
#include "app/physics/Records.h"

namespace b2c {

using namespace layer;

// With group 0 the category and mask bits alone decide in shouldShapesCollide.
b2Filter b2DefaultFilter() { return {B2_DEFAULT_CATEGORY_BITS, B2_DEFAULT_MASK_BITS, 0}; }
b2QueryFilter b2DefaultQueryFilter() { return {B2_DEFAULT_CATEGORY_BITS, B2_DEFAULT_MASK_BITS}; }

b2WorldDef b2DefaultWorldDef()
{
    // Fields not set below stay zero or null, as in the other definitions here.
    b2WorldDef def = {};
    def.gravity = {0.0f, -10.0f};
    def.hitEventThreshold = 1.0f;
    def.restitutionThreshold = 1.0f;
    def.contactHertz = 30.0f;
    def.contactDampingRatio = 10.0f;
    def.jointHertz = 60.0f;
    def.jointDampingRatio = 2.0f;
    def.maxContactPushSpeed = 3.0f;
    def.maximumLinearSpeed = 400.0f;
    def.enableSleep = true;
    def.enableContinuous = true;
    def.internalValue = 1152023;
    return def;
}

b2BodyDef b2DefaultBodyDef()
{
    b2BodyDef def = {};
    // Bodies are static unless the caller changes the type, so gravity and forces do not move them
    // by default.
    def.type = b2_staticBody;
    def.rotation = b2Rot_identity;
    def.sleepThreshold = 0.05f;
    def.gravityScale = 1.0f;
    def.enableSleep = true;
    def.isAwake = true;
    def.isEnabled = true;
    def.internalValue = 1152023;
    return def;
}

b2SurfaceMaterial b2DefaultSurfaceMaterial()
{
    // Restitution stays 0, so shapes do not bounce by default.
    b2SurfaceMaterial material = {};
    material.friction = 0.6f;
    return material;
}

b2ShapeDef b2DefaultShapeDef()
{
    b2ShapeDef def = {};
    def.material = b2DefaultSurfaceMaterial();
    // A density above 0 gives dynamic bodies a mass from their shapes; updateMassFromShapes skips
    // shapes of density 0.
    def.density = 1.0f;
    def.filter = b2DefaultFilter();
    def.updateBodyMass = true;
    def.internalValue = 1152023;
    return def;
}

} // namespace b2c
