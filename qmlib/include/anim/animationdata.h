#ifndef QM_ANIMATIONDATA_H
#define QM_ANIMATIONDATA_H

// The private record of a TAnimation (animation.h): its texture, clock,
// script hosts, children and layered-mode state. Exposed for the natives and
// for tests; game code goes through TAnimation.

#include "anim/animation.h"
#include "asset/assetmap.h"
#include "script/script.h"
#include "base/str.h"
#include "base/vec2.h"

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TAnimatedTexture;
class TClock;
class TLuaTable;
class TScriptCode;
class TTexture;
struct TTransformedLitVert;

// A script host that knows whether Lua is running on it, so that a host is
// never destroyed from inside its own call.
class TAnimationScript : public TScript {
public:
    TAnimationScript();
    bool Animate() override;
    // DoLuaString and Resume, counted as running.
    void Run(str text, int length);
    int ResumeOnce();
    bool IsRunning() const { return mRunning > 0; }

private:
    int mRunning;
};

struct AnimationChild {
    TVec2 offset;
    long id = 0;
    TAnimation animation;
};

class TAnimationData {
public:
    // Layers and sprite objects are refused beyond these counts.
    enum { kMaxLayers = 4096, kMaxScrobs = 65536 };

    struct Scrob {
        int layer = 0;
        int bitmap = 0;
        float alpha = 0;
        TVec2 row1;  // m11, m12
        TVec2 row2;  // m21, m22
        TVec2 position;
        TVec2 size;
        int poolIndex = 0;  // place in the pool: the order within a layer
    };
    struct ScrobCompare {
        bool operator()(const Scrob* a, const Scrob* b) const;
    };

    class LayeredAnimationInfo : public TAssetMap {
    public:
        typedef float Alpha;

        LayeredAnimationInfo();
        ~LayeredAnimationInfo() override;

        void AllocateScrobs(int count);
        void SetScrob(int id, int layer, int bitmap, float width, float height);
        void MoveScrob(int id, TLuaTable* transform);
        void SetScrobAlpha(int id, float alpha);
        void RemoveScrob(int id);
        void RemoveAll();
        // The natives that check their arguments themselves.
        int LuaAllocateScrobs(lua_State* state);

        std::vector<std::shared_ptr<TAnimatedTexture>> mLayers;
        std::vector<int> mLayerFrames;
        std::vector<Alpha> mLayerAlphas;
        std::map<int, Scrob*> mById;
        std::set<Scrob*, ScrobCompare> mDrawOrder;
        std::deque<Scrob> mPool;  // a deque: records never move
        std::list<Scrob*> mScrobs;
        std::map<int, std::shared_ptr<TTexture>> mBitmaps;
    };

    explicit TAnimationData(TAnimation* owner);
    ~TAnimationData();
    TAnimationData(const TAnimationData&) = delete;
    TAnimationData& operator=(const TAnimationData&) = delete;

    str GetScript() const;
    // Releases the script and the texture.
    void Done();
    void StopChildren();
    void DrawChildren(float x, float y, float alpha, float scale, float rotation, int flags);
    // Detaches the current host: it is kept, paused and off the task list,
    // until the next release or the animation's end.
    void ReleaseScript();
    void AddBitmap(int id, str image, str mask);
    LayeredAnimationInfo* LayerInfo();
    bool HasLayers() const { return mLayers != nullptr; }

    static void MakeQuad2d(TTransformedLitVert* vertices, const Scrob* scrob, const TVec2& origin,
                           const TVec2& uvScale, const TVec2& offset);
    static const TVec2 sOffsets[6];

    TAnimation* mOwner;
    int mFrame;
    std::shared_ptr<TAnimatedTexture> mTexture;
    TClock* mClock;
    TAnimationScript* mScript;
    std::shared_ptr<TScriptCode> mScriptCode;
    str mFolder;
    TAnimationScript* mPreviousScript;
    // Released hosts that were still running when they were let go.
    std::vector<TAnimationScript*> mRetired;
    float mAlpha;
    std::list<AnimationChild*> mChildren;
    long mNextChildId;
    LayeredAnimationInfo* mLayers;

private:
    void DrawLayers(float x, float y, float alpha, float scale, float rotation, int flags);
    void Dispose(TAnimationScript* script);
    void PruneRetired();
};

#endif
