/*
 * Checks a sprite that keeps its own copy of a picture, shows it where a physics body stands and
 * animates it, by building real sprites and reading back their state or the pixels they draw. The
 * fixture moves into a fresh folder, makes a world and writes a 64 by 32 picture, so file names
 * here are relative to that folder. Tests add sprites, call their setters or the static updateAll
 * and drawAll passes, and compare. World lengths become pixels at 64 to the metre, with y up in
 * the world and down on the screen.
 */
#include "app/AnimatedSprite.h"

#include "app/Material.h"
#include "app/MaterialManager.h"
#include "app/PhysicsBody.h"
#include "app/TextureManager.h"
#include "tests/TestSupport.h"
#include "tests/app/TestWorld.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Writes a picture of one colour (or a strip of colours, one per frame).
void writePicture(const std::string& path, unsigned width, unsigned height,
                  std::vector<sf::Color> frames = {sf::Color::White}) {
    sf::Image image;
    image.create(width, height);
    // Integer division, and the result divides x below, so there must be at least one colour and
    // no more colours than pixels of width.
    const unsigned frameWidth = width / static_cast<unsigned>(frames.size());
    // Columns left over by an uneven division take the last colour: with width 10 and 3 colours,
    // frameWidth is 3 and column 9 gives index 3, which is cut to 2.
    for (unsigned x = 0; x < width; ++x)
        for (unsigned y = 0; y < height; ++y)
            image.setPixel(x, y, frames[std::min<std::size_t>(x / frameWidth, frames.size() - 1)]);
    // A failed ASSERT returns from this helper alone; the calling test is marked failed but still
    // runs on.
    ASSERT_TRUE(image.saveToFile(path));
}

// The scratch member is constructed with the fixture, before SetUp runs, so the picture SetUp
// writes already lands in the fresh folder.
class AnimatedSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // PhysicsBody takes no world argument, so the world has to exist before a test makes its
        // first body.
        world = makeTestWorld();
        writePicture("crate.png", 64, 32);
    }

    // A sprite of "crate.png" on a box body of its own size.
    AnimatedSprite* spriteWithBody(b2Vec2 position = {0.0f, 0.0f}, const std::string& material = "") {
        AnimatedSprite* s = new AnimatedSprite("crate.png", true, material);
        // The constructor leaves body null, so one is attached by hand. Its size in metres matches
        // the picture: 64 / 64 = 1.0 wide and 32 / 64 = 0.5 high.
        s->body = new PhysicsBody(b2_kinematicBody, position, ShapeKind::Box, {1.0f, 0.5f}, false);
        return s;
    }

    ScratchDir scratch;
    b2WorldId world{};
};

// Renders into a black target and reads it back.
class Canvas {
public:
    Canvas() {
        target.create(400, 300);
        target.clear(sf::Color::Black);
    }
    sf::Image read() {
        // A render texture's picture is ready to be read once display() has been called, so this
        // must come before the copy.
        target.display();
        return target.getTexture().copyToImage();
    }
    sf::RenderTexture target;
};

}  // namespace

TEST_F(AnimatedSpriteTest, AMissingTextureIsReportedAndLeavesAnEmptySprite) {
    testing::internal::CaptureStderr();
    AnimatedSprite* s = new AnimatedSprite("nowhere.png", false, "");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Erreur: Impossible de charger la texture nowhere.png\n"), std::string::npos);
    EXPECT_EQ(s->texture.getSize(), sf::Vector2u(0, 0));
    // The sprite enters the static list during construction, even though its picture failed to
    // load.
    EXPECT_EQ(AnimatedSprite::instances, std::vector<AnimatedSprite*>{s});

    // A body sized from it gets the smallest side.
    s->body = new PhysicsBody(b2_kinematicBody, {0.0f, 0.0f}, ShapeKind::Box, {1.0f, 1.0f}, false);
    // Setting the scale, even to the same value, measures the sprite again. An empty texture
    // measures 0 by 0, and the body gets 0.1 m a side instead of a box without area.
    s->setScale({1.0f, 1.0f});
    EXPECT_FLOAT_EQ(s->body->size.x, 0.1f);
    EXPECT_FLOAT_EQ(s->body->size.y, 0.1f);
}

TEST_F(AnimatedSpriteTest, ConstructionCentresTheOriginAndClonesTheMaterial) {
    // The materials have to be loaded first, since the constructor looks up "default" by name.
    MaterialManager::loadAll();
    AnimatedSprite* s = new AnimatedSprite("crate.png", true, "default");
    EXPECT_TRUE(s->texture.isRepeated());
    EXPECT_EQ(s->sprite.getTexture(), &s->texture);
    // Half of 64 by 32, so that position and rotation act on the middle of the picture, as they do
    // on the body.
    EXPECT_EQ(s->sprite.getOrigin(), sf::Vector2f(32.0f, 16.0f));
    EXPECT_EQ(s->body, nullptr);
    EXPECT_TRUE(s->resizeBodyWithTexture);
    EXPECT_FALSE(s->eventsApplied);
    EXPECT_EQ(s->bodySizeDivisor, sf::Vector2f(1.0f, 1.0f));
    ASSERT_NE(s->material, nullptr);
    EXPECT_TRUE(s->ownsMaterial);
    // A different address from the stored material shows that this is a clone; the clone can
    // therefore point at this sprite's own texture without affecting other users of "default".
    EXPECT_NE(s->material, MaterialManager::get("default"));
    EXPECT_EQ(s->material->textures["texture"], &s->texture);
    // destroy() also takes the sprite out of the static list, which the update and draw passes
    // depend on.
    s->destroy();
    EXPECT_TRUE(AnimatedSprite::instances.empty());
}

TEST_F(AnimatedSpriteTest, EveryTextureGivenIsCopied) {
    writePicture("big.png", 128, 64, {sf::Color::Red});
    sf::Texture* shared = TextureManager::instance()->get("big.png");
    ASSERT_NE(shared, nullptr);
    AnimatedSprite* s = spriteWithBody();
    s->SetNewTexture(shared, {3.0f, 2.0f});
    // The drawable keeps pointing at the sprite's own texture member; its contents are replaced,
    // not the pointer. The rectangle and origin must be set anew, or the larger picture would
    // still be cut and centred as 64 by 32.
    EXPECT_EQ(s->sprite.getTexture(), &s->texture);
    EXPECT_NE(&s->texture, shared);
    EXPECT_EQ(s->texture.getSize(), sf::Vector2u(128, 64));
    EXPECT_EQ(s->sprite.getTextureRect(), sf::IntRect(0, 0, 128, 64));
    EXPECT_EQ(s->sprite.getOrigin(), sf::Vector2f(64.0f, 32.0f));
    EXPECT_EQ(s->texture.copyToImage().getPixel(5, 5), sf::Color::Red);
    EXPECT_FLOAT_EQ(s->body->size.x, 3.0f);

    // The shared texture changing later does not reach the copy.
    shared->create(4, 4);
    EXPECT_EQ(s->texture.getSize(), sf::Vector2u(128, 64));

    // Its own copy, or nothing, changes nothing.
    s->SetNewTexture(&s->texture, {5.0f, 5.0f});
    EXPECT_FLOAT_EQ(s->body->size.x, 3.0f);
    testing::internal::CaptureStderr();
    s->SetNewTexture(nullptr, {5.0f, 5.0f});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: SetNewTexture called with nullptr\n");
    EXPECT_FLOAT_EQ(s->body->size.x, 3.0f);
    EXPECT_EQ(s->texture.getSize(), sf::Vector2u(128, 64));
}

TEST_F(AnimatedSpriteTest, BodySizeFollowsTexturesUnlessLocked) {
    writePicture("big.png", 128, 64);
    sf::Texture* big = TextureManager::instance()->get("big.png");
    ASSERT_NE(big, nullptr);

    // (1, 1) means: the sprite's bounds before the change, per divisor.
    AnimatedSprite* derived = spriteWithBody();
    // The old bounds are 64 * 2 = 128 by 32 pixels, so the body becomes 128 / 4 / 64 = 0.5 by 32 /
    // 64 = 0.5 m. Measured after the change, the 128 by 64 picture would give 1.0 by 1.0 instead.
    derived->sprite.setScale(2.0f, 1.0f);
    derived->bodySizeDivisor = {4.0f, 1.0f};
    derived->SetNewTexture(big, {1.0f, 1.0f});
    EXPECT_FLOAT_EQ(derived->body->size.x, 128.0f / 4.0f / 64.0f);
    EXPECT_FLOAT_EQ(derived->body->size.y, 32.0f / 64.0f);

    AnimatedSprite* locked = spriteWithBody();
    // The lock stops SetNewTexture from resizing the body, even with an explicit size, but the
    // picture itself still changes to 128 by 64.
    locked->lockBodySize();
    locked->SetNewTexture(big, {3.0f, 3.0f});
    EXPECT_FLOAT_EQ(locked->body->size.x, 1.0f);
    EXPECT_FLOAT_EQ(locked->body->size.y, 0.5f);
    // Scaling resizes even a locked body, measured after scaling.
    locked->setScale({0.5f, 2.0f});
    EXPECT_FLOAT_EQ(locked->body->size.x, 1.0f);
    EXPECT_FLOAT_EQ(locked->body->size.y, 2.0f);
    // Vertex 2 of a Box2D box is its upper right corner, at half the height, so 1.0 here. This
    // shows that the collision shape was rebuilt too, not just the stored size.
    EXPECT_NEAR(b2Shape_GetPolygon(locked->body->shapeId).vertices[2].y, 1.0f, 1e-5f);

    // setAnimation with (1, 1) keeps the size the bounds gave before the switch.
    AnimatedSprite* animated = spriteWithBody();
    const Animation walk(big, 4, 10.0f, true);
    // The old 64 by 32 picture gives 1.0 by 0.5; one 32 by 64 frame of the new sheet would have
    // given 0.5 by 1.0.
    animated->setAnimation(walk, big, {1.0f, 1.0f});
    EXPECT_FLOAT_EQ(animated->body->size.x, 1.0f);
    EXPECT_FLOAT_EQ(animated->body->size.y, 0.5f);
    animated->setAnimation(walk, big, {0.7f, 0.9f});
    EXPECT_FLOAT_EQ(animated->body->size.x, 0.7f);
}

TEST_F(AnimatedSpriteTest, SetAnimationShowsTheFirstFrameAndTheFramePassRecentresIt) {
    writePicture("walk.png", 128, 40, {sf::Color::Red, sf::Color::Green, sf::Color::Blue, sf::Color::White});
    sf::Texture* sheet = TextureManager::instance()->get("walk.png");
    ASSERT_NE(sheet, nullptr);
    AnimatedSprite* s = spriteWithBody();
    Animation walk(sheet, 4, 10.0f, true);
    // Time already run in the animation passed in is kept by setAnimation, so this 0.05 s counts
    // towards the first frame change below.
    walk.elapsed = 0.05f;
    s->setAnimation(walk, sheet, {1.0f, 1.0f});
    EXPECT_EQ(s->sprite.getTextureRect(), sf::IntRect(0, 0, 32, 40));
    // The flag marks that the origin still has to be moved to the centre of a frame, which is left
    // to updateAll.
    EXPECT_TRUE(s->originDirty);
    EXPECT_FLOAT_EQ(s->animation.elapsed, 0.05f);
    // Until the frame pass, the origin stays at the sheet's centre.
    EXPECT_EQ(s->sprite.getOrigin(), sf::Vector2f(64.0f, 20.0f));

    // 0.05 + 0.06 = 0.11 s passes the 0.1 s a frame lasts, so the strip moves to frame 1, whose
    // rectangle starts at x = 32. The origin becomes the centre of one frame, 32 / 2 by 40 / 2.
    AnimatedSprite::updateAll(0.06f, 0.0f);
    EXPECT_FALSE(s->originDirty);
    EXPECT_EQ(s->sprite.getOrigin(), sf::Vector2f(16.0f, 20.0f));
    EXPECT_EQ(s->animation.currentFrame, 1);
    EXPECT_EQ(s->sprite.getTextureRect(), sf::IntRect(32, 0, 32, 40));

    // A null sheet still takes the animation and its rectangle.
    Animation other(sheet, 2, 10.0f, false);
    // The frame size comes from the animation itself, 128 / 2 = 64 wide, so the switch works
    // without a sheet to copy.
    s->setAnimation(other, nullptr, {1.0f, 1.0f});
    EXPECT_EQ(s->sprite.getTextureRect(), sf::IntRect(0, 0, 64, 40));
    EXPECT_EQ(s->animation.frameCount, 2);
}

TEST_F(AnimatedSpriteTest, ASpriteWithoutBodyNeverAnimates) {
    writePicture("walk.png", 40, 10);
    sf::Texture* sheet = TextureManager::instance()->get("walk.png");
    AnimatedSprite* s = new AnimatedSprite("crate.png", true, "");
    s->setAnimation(Animation(sheet, 4, 10.0f, true), sheet, {1.0f, 1.0f});
    // Five steps of 0.2 s are far more than the 0.1 s a frame lasts, so a running strip would have
    // moved on. The origin also stays unadjusted, as the whole frame step is skipped.
    for (int i = 0; i < 5; ++i)
        AnimatedSprite::updateAll(0.2f, 0.0f);
    EXPECT_EQ(s->animation.currentFrame, 0);
    EXPECT_TRUE(s->originDirty);

    // So does one whose body was destroyed under it.
    AnimatedSprite* orphan = spriteWithBody();
    orphan->setAnimation(Animation(sheet, 4, 10.0f, true), sheet, {1.0f, 1.0f});
    // Destroying the body clears the sprite's pointer to it, which is what lets later passes
    // notice that it has gone.
    orphan->body->destroy();
    EXPECT_EQ(orphan->body, nullptr);
    AnimatedSprite::updateAll(0.2f, 0.0f);
    EXPECT_EQ(orphan->animation.currentFrame, 0);
    Canvas canvas;
    // No pixel is checked: the point is that the draw pass gets past sprites that have no body.
    AnimatedSprite::drawAll(canvas.target, {0.0f, 0.0f}, {});
}

TEST_F(AnimatedSpriteTest, SyncEventFlagsAppliesTheOwnersWishOnce) {
    AnimatedSprite* s = spriteWithBody();
    const b2ShapeId shape = s->body->shapeId;
    s->syncEventFlags();
    // A new body does not ask for events, so the first sync leaves them off.
    EXPECT_FALSE(b2Shape_AreSensorEventsEnabled(shape));

    // eventsEnabled is just a wish; the Box2D shape changes when syncEventFlags carries it over,
    // and eventsApplied remembers what was carried over last.
    s->body->eventsEnabled = true;
    s->syncEventFlags();
    EXPECT_TRUE(b2Shape_AreContactEventsEnabled(shape));
    EXPECT_TRUE(b2Shape_AreSensorEventsEnabled(shape));
    EXPECT_TRUE(b2Shape_AreHitEventsEnabled(shape));
    EXPECT_TRUE(s->eventsApplied);

    // Switched off by hand afterwards, it stays so until the wish changes.
    b2Shape_EnableHitEvents(shape, false);
    s->syncEventFlags();
    EXPECT_FALSE(b2Shape_AreHitEventsEnabled(shape));
    s->body->eventsEnabled = false;
    s->syncEventFlags();
    EXPECT_FALSE(b2Shape_AreContactEventsEnabled(shape));
    EXPECT_FALSE(b2Shape_AreSensorEventsEnabled(shape));
}

TEST_F(AnimatedSpriteTest, MaterialsTintAndFollowThePlayTime) {
    MaterialManager::loadAll();
    AnimatedSprite* plain = spriteWithBody();
    // Without a material there is nothing to tint, and the call must neither fail nor create one.
    plain->setColor(sf::Color::Red);
    EXPECT_EQ(plain->material, nullptr);

    AnimatedSprite* s = spriteWithBody({3.0f, -2.0f});
    // The second argument chooses between the stored material itself (false) and a clone owned by
    // this sprite (true).
    s->setMaterial("default", false);
    EXPECT_EQ(s->material, MaterialManager::get("default"));
    EXPECT_FALSE(s->ownsMaterial);
    // A shared material never holds a sprite's texture.
    EXPECT_EQ(s->material->textures.count("texture"), 0u);

    s->setMaterial("default", true);
    ASSERT_NE(s->material, nullptr);
    EXPECT_TRUE(s->ownsMaterial);
    EXPECT_NE(s->material, MaterialManager::get("default"));
    EXPECT_EQ(s->material->textures["texture"], &s->texture);

    // A name that gives no material keeps the current one.
    Material* kept = s->material;
    // The messages about the unknown name are captured to keep them out of the test output; their
    // wording is not checked.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    s->setMaterial("nothing-like-it", true);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s->material, kept);

    // Colour channels are scaled from 0..255 to 0..1, alpha included: 255 gives 1.0 and 51 / 255
    // gives 0.2.
    s->setColor(sf::Color(255, 0, 0, 51));
    const sf::Glsl::Vec4 tint = s->material->vec4s["u_color"];
    EXPECT_FLOAT_EQ(tint.x, 1.0f);
    EXPECT_FLOAT_EQ(tint.y, 0.0f);
    EXPECT_FLOAT_EQ(tint.w, 0.2f);
    // The shared material keeps its own colour.
    EXPECT_FLOAT_EQ(MaterialManager::get("default")->vec4s["u_color"].y, 1.0f);

    // The second argument is the play time and reaches the shader as given, while the first is the
    // step that moves animations on.
    AnimatedSprite::updateAll(0.016f, 12.5f);
    EXPECT_FLOAT_EQ(s->material->floats["u_time"], 12.5f);
}

TEST_F(AnimatedSpriteTest, DrawingGoesThroughTheMaterialWithItsUniforms) {
    MaterialManager::loadAll();
    // A white 64 x 32 crate at (3, -2) m, camera at (1, 1): drawn centred on (128, 192).
    AnimatedSprite* s = spriteWithBody({3.0f, -2.0f}, "default");
    s->setColor(sf::Color(255, 0, 0, 255));
    Canvas canvas;
    // The position is (3 - 1) * 64 = 128 across and (1 + 2) * 64 = 192 down. Around it the crate
    // reaches 32 pixels sideways and 16 up and down, so the samples at 30 and 14 are inside and
    // those at 34 and 18 outside.
    s->draw(canvas.target, {1.0f, 1.0f}, {});
    const sf::Image image = canvas.read();
    EXPECT_EQ(image.getPixel(128, 192), sf::Color::Red);
    EXPECT_EQ(image.getPixel(128 - 30, 192 - 14), sf::Color::Red);
    EXPECT_EQ(image.getPixel(128 - 34, 192), sf::Color::Black);
    EXPECT_EQ(image.getPixel(128, 192 + 18), sf::Color::Black);
}

TEST_F(AnimatedSpriteTest, DrawingFollowsTheBodyPoseInPixels) {
    AnimatedSprite* s = spriteWithBody({3.0f, -2.0f});
    // A quarter turn anticlockwise in Box2D, whose y points up. SFML counts degrees clockwise from
    // 0 to 360, so the same pose reads 270.
    b2Body_SetTransform(s->body->bodyId, {3.0f, -2.0f}, b2MakeRot(1.5707963f));
    Canvas canvas;
    s->draw(canvas.target, {1.0f, 1.0f}, {});
    EXPECT_EQ(s->sprite.getPosition(), sf::Vector2f(128.0f, 192.0f));
    EXPECT_NEAR(s->sprite.getRotation(), 270.0f, 0.01f);
    // Turned a quarter, the 64 x 32 crate stands 32 wide and 64 high.
    const sf::Image image = canvas.read();
    // After the turn the crate reaches 32 pixels up and 16 sideways: 30 up is still white, 20 to
    // the left is already background.
    EXPECT_EQ(image.getPixel(128, 192 - 30), sf::Color::White);
    EXPECT_EQ(image.getPixel(128 - 20, 192), sf::Color::Black);
}

TEST_F(AnimatedSpriteTest, ASpriteWhollyInsideAnExcludedRectangleIsNotDrawn) {
    // A 64 x 32 crate centred on pixel (192, 192); with the camera at the
    // origin, level and view pixels agree.
    AnimatedSprite* s = spriteWithBody({3.0f, -3.0f});
    struct Case {
        sf::FloatRect excluded;
        bool drawn;
    };
    // The crate covers x 160..224 and y 176..208. The first rectangle spans 100..300 both ways and
    // holds it whole; the second starts at x = 192 and holds only its right half, which is not
    // enough to hide it.
    const Case cases[] = {
        {{100.0f, 100.0f, 200.0f, 200.0f}, false},  // both corners inside
        {{192.0f, 100.0f, 200.0f, 200.0f}, true},   // half inside
        {{0.0f, 0.0f, 10.0f, 10.0f}, true},         // elsewhere
    };
    for (const Case& c : cases) {
        Canvas canvas;
        // The tiny first rectangle matches nothing, so the search has to go on to the second
        // entry.
        s->draw(canvas.target, {0.0f, 0.0f}, {{0.0f, 0.0f, 1.0f, 1.0f}, c.excluded});
        EXPECT_EQ(canvas.read().getPixel(192, 192) == sf::Color::White, c.drawn)
            << c.excluded.left << "," << c.excluded.top;
    }
    // Rectangles are level pixels and move with the camera as the sprite does.
    Canvas moved;
    // The crate now lands on (128, 256) and covers x 96..160 of the target. Compared with the
    // rectangle in target pixels, its left edge at 96 would lie outside 100 and it would be drawn;
    // in level pixels it is still inside.
    s->draw(moved.target, {1.0f, 1.0f}, {{100.0f, 100.0f, 200.0f, 200.0f}});
    EXPECT_EQ(moved.read().getPixel(128, 256), sf::Color::Black);
}

TEST_F(AnimatedSpriteTest, TreesHideSpritesOnlyWhileThePlayerIsOutsideThemAll) {
    AnimatedSprite* inTree = spriteWithBody({2.0f, -2.0f});
    AnimatedSprite* player = spriteWithBody({2.0f, -2.5f});
    AnimatedSprite* outside = spriteWithBody({5.0f, -2.0f});
    // Static, because lambdas without captures can name static variables but not ordinary locals.
    static AnimatedSprite* heroine = nullptr;
    static bool playerInside = false;
    heroine = player;
    AnimatedSprite::neverHiddenByTrees = [](const AnimatedSprite* s) { return s == heroine; };
    // The crate stands in the first area, while the player's presence is switched in the second,
    // distant one. Being inside one tree must therefore reveal sprites in the others as well.
    AnimatedSprite::treeAreas = []() {
        return std::vector<AnimatedSprite::TreeArea>{{{2.0f, -2.0f}, {2.0f, 2.0f}, false},
                                                     {{20.0f, 0.0f}, {1.0f, 1.0f}, playerInside}};
    };
    // Takes a world point and samples its pixel, for example (2, -1.9) at (128, 121). That lies on
    // the crate (y 112..144) but not on the player (y 144..176), so the two can be told apart.
    auto drawnAt = [](b2Vec2 p) {
        Canvas canvas;
        AnimatedSprite::drawAll(canvas.target, {0.0f, 0.0f}, {});
        return canvas.read().getPixel(static_cast<unsigned>(p.x * 64), static_cast<unsigned>(-p.y * 64)) ==
               sf::Color::White;
    };
    (void)inTree;
    (void)outside;
    playerInside = false;
    // The crate at (2, -2) hides; the player just below is never hidden.
    EXPECT_FALSE(drawnAt({2.0f, -1.9f}));
    EXPECT_TRUE(drawnAt({2.0f, -2.6f}));
    EXPECT_TRUE(drawnAt({5.0f, -2.0f}));
    playerInside = true;
    EXPECT_TRUE(drawnAt({2.0f, -1.9f}));
}

TEST_F(AnimatedSpriteTest, FramesLoadUpToTheFirstMissingPicture) {
    std::filesystem::create_directory("boss");
    writePicture("boss/0.png", 4, 4);
    writePicture("boss/1.png", 4, 4);
    writePicture("boss/3.png", 4, 4);
    // The five old entries check that loading replaces the list and its length instead of filling
    // the places given.
    std::vector<sf::Texture*> frames = {nullptr, nullptr, nullptr, nullptr, nullptr};
    loadAnimationFrames("boss", frames);
    // Loading stops at the missing 2.png, so 3.png is not reached although it exists.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[0], nullptr);
    EXPECT_NE(frames[0], frames[1]);

    // An unreadable picture keeps its place, as null.
    scratch.write("boss/2.png", "not a picture");
    loadAnimationFrames("boss", frames);
    // Now that 2.png exists, the count runs on to 3.png. The null entry keeps later frames at the
    // index their file name gives.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[2], nullptr);
    EXPECT_NE(frames[3], nullptr);

    std::filesystem::create_directory("empty");
    // Numbering starts at 0, so a folder holding just 1.png gives no frames, and the earlier
    // contents of the list are dropped.
    writePicture("empty/1.png", 4, 4);
    loadAnimationFrames("empty", frames);
    EXPECT_TRUE(frames.empty());
}

TEST_F(AnimatedSpriteTest, ASpriteShowsWhereverTheTargetsViewLooks) {
    // A 64 x 32 crate centred on pixel (640, 448): x 608..672, y 432..464,
    // outside a view that has not moved.
    AnimatedSprite* s = spriteWithBody({10.0f, -7.0f});
    // A sampled level pixel is the view corner plus the target pixel. 600 + 40 = 640 is the
    // crate's centre, 600 + 80 = 680 is past its right edge; 210 + 399 = 609 is just inside its
    // left edge, 210 + 395 = 605 just before it.
    const struct {
        sf::Vector2f viewCorner;  // the view is the target's size, 400 x 300
        sf::Vector2u pixel;       // a target pixel
        sf::Color colour;
    } cases[] = {
        {{600.0f, 420.0f}, {40, 28}, sf::Color::White},
        {{600.0f, 420.0f}, {80, 28}, sf::Color::Black},
        // Only the crate's last 4 x 4 pixels show, top left.
        {{668.0f, 460.0f}, {1, 1}, sf::Color::White},
        {{668.0f, 460.0f}, {6, 1}, sf::Color::Black},
        // Only its first pixels, bottom right.
        {{210.0f, 165.0f}, {399, 290}, sf::Color::White},
        {{210.0f, 165.0f}, {395, 290}, sf::Color::Black},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.target.setView(sf::View(sf::FloatRect(c.viewCorner, {400.0f, 300.0f})));
        canvas.target.clear(sf::Color::Black);
        s->draw(canvas.target, {0.0f, 0.0f}, {});
        EXPECT_EQ(canvas.read().getPixel(c.pixel.x, c.pixel.y), c.colour)
            << "view from " << c.viewCorner.x << ", " << c.viewCorner.y << ", pixel " << c.pixel.x << ", " << c.pixel.y;
    }
}

// Switching back and forth between pictures (as every change of animation
// does) always shows the picture last given, with its own size, through the
// sprite's own texture; a texture from outside the cache is copied afresh each
// time, so a change made to it in between shows.
TEST_F(AnimatedSpriteTest, EachChangeShowsThePictureLastGivenWhateverCameBetween) {
    writePicture("a.png", 64, 32, {sf::Color::Red});
    writePicture("b.png", 32, 16, {sf::Color::Green});
    sf::Texture* a = TextureManager::instance()->get("a.png");
    sf::Texture* b = TextureManager::instance()->get("b.png");
    ASSERT_TRUE(a && b);
    sf::Image blue;
    blue.create(8, 8, sf::Color::Blue);
    // Made by hand and never handed to the TextureManager, so its pixels can change without the
    // cache knowing.
    sf::Texture own;
    ASSERT_TRUE(own.loadFromImage(blue));

    AnimatedSprite* s = spriteWithBody();
    struct Step {
        const sf::Texture* given;
        sf::Color colour;
        sf::Vector2u size;
    };
    // The order covers a return to an earlier picture, the same picture twice in a row, and moves
    // between cached and outside textures in both directions.
    const Step steps[] = {{a, sf::Color::Red, {64, 32}},  {b, sf::Color::Green, {32, 16}},
                          {a, sf::Color::Red, {64, 32}},  {&own, sf::Color::Blue, {8, 8}},
                          {a, sf::Color::Red, {64, 32}},  {b, sf::Color::Green, {32, 16}},
                          {b, sf::Color::Green, {32, 16}}, {&own, sf::Color::Blue, {8, 8}}};
    int n = 0;
    for (const Step& step : steps) {
        s->SetNewTexture(step.given, {2.0f, 1.0f});
        EXPECT_EQ(s->sprite.getTexture(), &s->texture) << "step " << n;
        EXPECT_EQ(s->texture.getSize(), step.size) << "step " << n;
        EXPECT_EQ(s->sprite.getTextureRect(), sf::IntRect(0, 0, step.size.x, step.size.y)) << "step " << n;
        // Pixel (3, 3) lies inside even the smallest picture, 8 by 8.
        EXPECT_EQ(s->texture.copyToImage().getPixel(3, 3), step.colour) << "step " << n;
        ++n;
    }
    sf::Image yellow;
    yellow.create(8, 8, sf::Color::Yellow);
    // Address and size stay the same and only the pixels change, so a copy remembered by address
    // would still show blue.
    own.update(yellow);
    s->SetNewTexture(a, {2.0f, 1.0f});
    s->SetNewTexture(&own, {2.0f, 1.0f});
    EXPECT_EQ(s->texture.copyToImage().getPixel(3, 3), sf::Color::Yellow);
    // The cache's pictures themselves are never touched.
    EXPECT_EQ(a->copyToImage().getPixel(3, 3), sf::Color::Red);
    EXPECT_EQ(b->copyToImage().getPixel(3, 3), sf::Color::Green);
}
