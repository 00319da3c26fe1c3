#pragma once

#include <SFML/System/Vector2.hpp>

// A side-view skeleton for upright characters. Angles are radians measured
// from straight down, positive toward the facing side (+x): 0 hangs down,
// pi/2 points forward, pi points up. Characters are drawn facing +x.
struct Limb {
    float swing = 0.f;  // upper segment
    float bend = 0.f;   // lower segment relative to the upper one (knees bend back, elbows forward)
};

struct Pose {
    float x = 0.f, y = 0.f;    // hip, cel pixels
    float lean = 0.f;          // torso tilt, positive toward +x
    float spin = 0.f;          // whole-body rotation about the hip (falls, tumbles)
    float headTilt = 0.f;
    Limb armFront, armBack, legFront, legBack;
    float weapon = 0.f;        // absolute angle of a held weapon (same convention)
    float sway = 0.f;          // cloth and hair drift, -1 (trailing) .. 1 (lifted)
};

struct Build {
    float thigh = 10.f, shin = 10.f, torso = 14.f, neck = 2.f, headRadius = 5.f;
    float upperArm = 8.f, forearm = 8.f, shoulderDrop = 2.f, foot = 3.f;
};

struct Joints {
    sf::Vector2f hip, chest, neck, head, shoulder;
    sf::Vector2f kneeF, ankleF, toeF, kneeB, ankleB, toeB;
    sf::Vector2f elbowF, handF, elbowB, handB;
    sf::Vector2f up, forward;  // torso axes (unit)
};

// Direction of an angle in the convention above.
sf::Vector2f along(float angle);
sf::Vector2f lerp(sf::Vector2f a, sf::Vector2f b, float t);
Pose blend(const Pose& a, const Pose& b, float t);

Joints solve(const Build& build, const Pose& pose);
// The y of the lowest point of the feet (ankles and toes plus a radius).
float footBottom(const Joints& j, float footRadius);
// Moves the hip so that the lowest foot point rests on the row floorY.
void plant(Pose& pose, const Build& build, float footRadius, float floorY);

// A gait at phase (radians): stride (thigh swing), knee lift, arm swing and hip bob.
Pose gait(float phase, float stride, float kneeLift, float armSwing, float lean);

// Two-bone reach: the middle joint between a and b for segment lengths l1, l2,
// bent to the left of a->b when side > 0 (right when side < 0). Out of reach,
// the limb stretches straight toward b.
sf::Vector2f bendJoint(sf::Vector2f a, sf::Vector2f b, float l1, float l2, float side);
// Rotates v about c by an angle (radians, clockwise on screen).
sf::Vector2f rotateAbout(sf::Vector2f v, sf::Vector2f c, float angle);
