/*
 * Builds the rat and owl boss frames in memory and writes them as PNG files under the assets root,
 * together with a coin and a rock. Each result is folded into one flag with &=, which does not
 * short-circuit, so a failed write never stops the later ones. The caller gets false only after
 * every image has been tried.
 */
#include "tools/imagegen/Assets.h"
#include "tools/imagegen/ImageOps.h"
#include "tools/imagegen/Owl.h"
#include "tools/imagegen/Rat.h"

// Numbered frame folders: <folder>/0.png, 1.png, ... with no gaps.
namespace {

bool saveFrames(const std::vector<sf::Image>& frames, const std::string& root, const std::string& folder)
{
    bool ok = true;
    for (size_t i = 0; i < frames.size(); ++i)
        ok &= imageops::save(frames[i], root, folder + "/" + std::to_string(i) + ".png");
    return ok;
}

} // namespace

bool makeBosses(const std::string& root)
{
    bool ok = true;
    RatFrames rat = makeRat();
    ok &= saveFrames(rat.idle, root, "Anim/Idle");
    ok &= saveFrames(rat.melee, root, "Anim/Melee");
    ok &= saveFrames(rat.throwCoins, root, "Anim/Throw_Coins");
    ok &= saveFrames(rat.backDash, root, "Anim/BackDash");
    ok &= saveFrames(rat.frontDash, root, "Anim/FrontDash");
    ok &= saveFrames(rat.tailWhip, root, "Anim/Tail_Whip");
    ok &= saveFrames(rat.death, root, "Anim/Death");
    // The loader's placeholder sprite is replaced by the first idle frame at once.
    ok &= imageops::save(rat.idle[0], root, "0.png");
    ok &= imageops::save(makeCoin(), root, "coin.png");

    OwlFrames owl = makeOwl();
    ok &= saveFrames(owl.idle, root, "Boss/Owl/Idle");
    ok &= saveFrames(owl.claw, root, "Boss/Owl/Claw_Attack");
    ok &= saveFrames(owl.counter, root, "Boss/Owl/Counter");
    ok &= saveFrames(owl.death, root, "Boss/Owl/Death");
    // Like the rat's still above, this needs at least one idle frame, since indexing an empty
    // vector is undefined.
    ok &= imageops::save(owl.idle[0], root, "1.png");
    ok &= imageops::save(makeRock(), root, "Boss/Owl/Carry_Rock/Roche.png");
    return ok;
}
