#pragma once

// Marks where each stage of a frame's update, of its drawing and of a level
// load begins. A measuring tool may set the hook to read a clock at every
// mark (and wait for the graphics driver there); in the game it stays null
// and a mark costs one test of a pointer.
class FrameProbe {
public:
    enum class Stage {
        // Update.
        Physics,
        EventHandOver,
        Heroine,
        EnemiesAndBosses,
        SpriteAnimation,
        UpdateRest,
        // Drawing.
        TileLayers,
        ShaderSurfaces,
        SpritesAndParticles,
        LightMap,
        LightRebuild,
        Blur,
        Composition,
        Hud,
        FinalPass,
        // Level load.
        MapParsing,
        Textures,
        Bodies,
        Objects,
        LoadRest,
        // Outside every measured stage.
        None,
        Count
    };
    using Hook = void (*)(Stage);

    // From here on the time goes to stage s (unless held).
    static void enter(Stage s)
    {
        if (!hook || holds > 0)
            return;
        current = s;
        hook(s);
    }

    // A stage inside another: entered at construction, and the outer stage
    // is entered again at destruction.
    class Scope {
    public:
        explicit Scope(Stage s) : outer(current) { enter(s); }
        ~Scope() { enter(outer); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Stage outer;
    };

    // While one lives, marks are ignored: a pass drawn inside another stage
    // (the level drawn again into a shader surface) stays in that stage.
    class Hold {
    public:
        Hold() { ++holds; }
        ~Hold() { --holds; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    static Hook hook;

private:
    static Stage current;
    static int holds;
};
