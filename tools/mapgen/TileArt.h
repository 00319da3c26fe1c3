#pragma once

#include <SFML/Graphics/Image.hpp>

// The two tileset pictures of the levels, painted pixel by pixel: 64-px tiles,
// 8 columns by 8 rows each, no margin and no spacing.
namespace tileart {

constexpr int kTile = 64;
constexpr int kColumns = 8;
constexpr int kRows = 8;

// Terrain tiles (local ids, first tile id 1 in the maps).
enum Terrain {
    GrassLeft, GrassMid, GrassRight, GrassSingle, Earth, EarthDeep, EarthPebbles, EarthRoots,
    Stone, StoneDark, StoneMossLeft, StoneMoss, StoneMossRight, StoneMossSingle, Brick, BrickDark,
    PlankLeft, PlankMid, PlankRight, PlankSingle, Post, SlopeUpRight, SlopeUpLeft, SlopeFillRight,
    SlopeFillLeft, EarthEdgeLeft, EarthEdgeRight, CloudLeft, CloudMid, CloudRight, CloudSingle, TerrainUnused,
    TerrainCount
};

// Decoration and background tiles (local ids, first tile id 65 in the maps).
enum Decor {
    TuftA, TuftB, FlowersRed, FlowersBlue, Mushrooms, Pebbles, VineTop, VineMid,
    VineBottom, Moss, Lantern, Crystal, Spikes, Stalactite, Roots, Chain,
    CaveA, CaveB, CaveC, CaveMoss, SkyHigh, SkyMidHigh, SkyMidLow, SkyLow,
    HillTop, HillFill, FarCloudLeft, FarCloudRight, Trunk, TrunkKnot, Canopy, CanopyTop,
    CanopyBottom, LeavesFront, HollowBark, PillarTop, PillarMid, PillarBase, Fern, Banner,
    CanopyLeft, CanopyRight, TrunkBase, CaveDeep, Torch, Skull, Rune, Bones,
    CanopyTopLeft, CanopyTopRight, CanopyBottomLeft, CanopyBottomRight,
    DecorCount
};

sf::Image paintTerrain();
sf::Image paintDecor();

} // namespace tileart
