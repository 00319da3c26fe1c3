/*
 * Turns a pose made of a few angles into joint positions, and gives the reach and rotation helpers
 * used around that. gait() or blend() yields a pose, plant() shifts its hip until the feet meet
 * the floor, and solve() walks outward from the hip to place the joints. Plant after the angles
 * are final, since changing them moves the feet again. Nothing is kept between calls.
 */
#include "tools/imagegen/Rig.h"

#include <algorithm>
#include <cmath>

sf::Vector2f along(float angle)
{
    return sf::Vector2f(std::sin(angle), std::cos(angle));
}

sf::Vector2f lerp(sf::Vector2f a, sf::Vector2f b, float t)
{
    return a + (b - a) * t;
}

// Angles mix linearly without wrapping at a full turn, and t is not clamped, so values outside
// 0..1 overshoot.
Pose blend(const Pose& a, const Pose& b, float t)
{
    auto f = [t](float u, float v) { return u + (v - u) * t; };
    auto l = [&](const Limb& u, const Limb& v) { return Limb{f(u.swing, v.swing), f(u.bend, v.bend)}; };
    Pose p;
    p.x = f(a.x, b.x);
    p.y = f(a.y, b.y);
    p.lean = f(a.lean, b.lean);
    p.spin = f(a.spin, b.spin);
    p.headTilt = f(a.headTilt, b.headTilt);
    p.armFront = l(a.armFront, b.armFront);
    p.armBack = l(a.armBack, b.armBack);
    p.legFront = l(a.legFront, b.legFront);
    p.legBack = l(a.legBack, b.legBack);
    p.weapon = f(a.weapon, b.weapon);
    p.sway = f(a.sway, b.sway);
    return p;
}

Joints solve(const Build& b, const Pose& p)
{
    Joints j;
    j.hip = sf::Vector2f(p.x, p.y);
    // Torso angles turn clockwise from straight up, limb angles counter-clockwise from straight
    // down. So spin is added here and subtracted for the limbs, which turns the whole body one
    // way.
    float t = p.lean + p.spin;
    j.up = sf::Vector2f(std::sin(t), -std::cos(t));
    j.forward = sf::Vector2f(-j.up.y, j.up.x);
    j.chest = j.hip + j.up * (b.torso * 0.6f);
    j.neck = j.hip + j.up * b.torso;
    j.shoulder = j.neck - j.up * b.shoulderDrop;
    float ht = t + p.headTilt;
    j.head = j.neck + sf::Vector2f(std::sin(ht), -std::cos(ht)) * (b.neck + b.headRadius);

    auto leg = [&](const Limb& l, sf::Vector2f& knee, sf::Vector2f& ankle, sf::Vector2f& toe) {
        knee = j.hip + along(l.swing - p.spin) * b.thigh;
        ankle = knee + along(l.swing - l.bend - p.spin) * b.shin;
        // The foot stays roughly level, turned with the body only.
        toe = ankle + along(1.5708f - p.spin + std::max(-0.6f, std::min(0.6f, (l.swing - l.bend) * 0.5f))) * b.foot;
    };
    leg(p.legFront, j.kneeF, j.ankleF, j.toeF);
    leg(p.legBack, j.kneeB, j.ankleB, j.toeB);
    auto arm = [&](const Limb& l, sf::Vector2f& elbow, sf::Vector2f& hand) {
        elbow = j.shoulder + along(l.swing - p.spin) * b.upperArm;
        hand = elbow + along(l.swing + l.bend - p.spin) * b.forearm;
    };
    arm(p.armFront, j.elbowF, j.handF);
    arm(p.armBack, j.elbowB, j.handB);
    return j;
}

float footBottom(const Joints& j, float r)
{
    return std::max(std::max(j.ankleF.y, j.toeF.y), std::max(j.ankleB.y, j.toeB.y)) + r;
}

// The joints all move with the hip, so one solve is enough: lowest foot point at 60, floorY 64,
// and the hip drops by 4.
void plant(Pose& pose, const Build& build, float footRadius, float floorY)
{
    Joints j = solve(build, pose);
    pose.y += floorY - footBottom(j, footRadius);
}

Pose gait(float phase, float stride, float kneeLift, float armSwing, float lean)
{
    Pose p;
    // At phase 0 the thighs pass each other with the front knee folded; at pi/2 the front thigh is
    // fully forward.
    float s = std::sin(phase);
    float c = std::cos(phase);
    p.lean = lean;
    p.legFront.swing = stride * s;
    p.legBack.swing = -stride * s;
    // The knee folds while the leg travels forward (swing phase), stays nearly straight in stance.
    p.legFront.bend = 0.15f + kneeLift * std::max(0.f, c);
    p.legBack.bend = 0.15f + kneeLift * std::max(0.f, -c);
    p.armFront.swing = -armSwing * s;
    p.armBack.swing = armSwing * s;
    p.armFront.bend = 0.3f + 0.4f * armSwing;
    p.armBack.bend = 0.3f + 0.4f * armSwing;
    p.sway = -0.3f - 0.5f * stride;
    return p;
}

sf::Vector2f bendJoint(sf::Vector2f a, sf::Vector2f b, float l1, float l2, float side)
{
    sf::Vector2f d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len < 1e-4f)
        return a + sf::Vector2f(0.f, l1);
    sf::Vector2f u = d / len;
    if (len >= l1 + l2)
        return a + u * l1;
    // Law of cosines: x is how far along a->b the joint lies, h how far off it. Lengths 5 and 5
    // over a distance of 8 give x = 4, h = 3.
    float x = (l1 * l1 - l2 * l2 + len * len) / (2.f * len);
    float h = std::sqrt(std::max(0.f, l1 * l1 - x * x));
    sf::Vector2f n(u.y, -u.x);
    return a + u * x + n * (side > 0.f ? h : -h);
}

sf::Vector2f rotateAbout(sf::Vector2f v, sf::Vector2f c, float angle)
{
    float cs = std::cos(angle), sn = std::sin(angle);
    sf::Vector2f d = v - c;
    return c + sf::Vector2f(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
}
