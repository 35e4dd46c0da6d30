#ifndef QM_ANIMATION_H
#define QM_ANIMATION_H

// The sprite animation player: an animated texture (animatedtexture.h) and a
// Lua function of the animation's script, run as a coroutine.
//
// Every Play opens a fresh script host (TScript) with its own Lua state, runs
// the animation library in it (frames, delay, pause, fadeout, spawn, run,
// done, ... under the chunk name "ganimationscript"), publishes the native
// functions, runs the script text and starts the named function. The host is
// a task of the platform's task list timed by the animation's clock, so the
// animation advances only while that clock runs. Frame numbers are 1-based in
// scripts and 0-based here.
//
//     TAnimation a;
//     a.Init("customers/old_male/anim.anm", "", "");
//     a.SetClock(&gameClock);
//     a.Play("Stand", false);
//     ...
//     a.Draw(x, y, 1, 1, 0, 0);
//
// A script may spawn child animations (drawn at an offset from it, removed
// once they called done()) and switch to layered mode (layers of other
// animated textures and freely placed sprite objects, see animationdata.h).

#include "base/str.h"
#include "base/vec2.h"

#include <memory>

struct lua_State;
class TAnimatedTexture;
class TAnimationData;
class TClock;
class TLuaTable;
class TScript;

class TAnimation {
public:
    TAnimation();
    virtual ~TAnimation();
    TAnimation(const TAnimation&) = delete;
    TAnimation& operator=(const TAnimation&) = delete;

    // The texture becomes TAnimatedTexture::Get(file, image, mask); false
    // (and no texture) when that fails.
    bool Init(str file, str image, str mask);
    bool InitXML(str file, str image, str mask) { return Init(file, image, mask); }
    // Starts the script function in a fresh host (keepScript: in the current
    // one).
    void Play(str function, bool keepScript = false);
    // Detaches the script and destroys the children; texture, frame and
    // layered state stay.
    void Stop();
    void Draw(float x, float y, float alpha, float scale, float rotation, int flags);
    // The script waits, or a child (recursively) plays.
    bool IsPlaying() const;
    // Times the script by the clock (null: the platform timer). Children
    // spawned later take it too.
    void SetClock(TClock* clock);
    TClock* GetClock() const;
    int GetCurrentFrame() const;
    // -1 (nothing) to the frame count - 1; other values are ignored.
    void SetCurrentFrame(int frame);
    int GetNumFrames() const;
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture() const;

    // Used by the natives and by the player itself.
    void NewScript();
    bool PlayScript(str script, str function);
    long SpawnChild(str file, str function, int x, int y, str image, str mask);
    bool ChildIsPlaying(long id) const;
    bool IsDone() const;
    void Pause(bool pause);
    void Halt();
    void SetAlpha(float alpha);
    float GetAlpha() const;
    int Random(int a, int b);
    void Spin(float startRPM, float endRPM, float time);
    int WaitLuaNextFrame(lua_State* state);

    // Layered mode.
    void InitLayered();
    void ReferenceImage(const char* name);
    void SetLayer(unsigned int index, const char* name);
    void SetLayerFrame(int layer, int frame);
    void ClearLayer(int layer);
    void SetLayerAlpha(int layer, double alpha);
    // Screen position of the first sprite object drawn last (layered mode).
    int GetFirstSpriteX() const { return mFirstSpriteX; }
    int GetFirstSpriteY() const { return mFirstSpriteY; }

    // The private record (tests and the natives).
    TAnimationData* GetData() const { return mData; }
    // The attached script host, or null.
    TScript* GetScript() const;

private:
    friend class TAnimationData;

    int mFirstSpriteX;
    int mFirstSpriteY;
    TAnimationData* mData;
};

#endif
