/*
 * Runs animations that pair a frame texture with a Lua script, plus child animations and an
 * optional layered state. Playing a function goes through PlayScript, which creates a script host
 * when there is none, fills it with the compiled library and native functions, and runs the text
 * in it. Scripts call back through those natives to change the frame, wait, spawn children or end
 * the animation, while drawing reads the stored frame and alpha. A host may be released by code it
 * is itself running, so release goes through a previous slot and a retired list instead of
 * deleting at once. Natives hold raw object pointers, so destructors cut them.
 */
#include "anim/animation.h"

#include "anim/animatedtexture.h"
#include "anim/animationdata.h"
#include "anim/animationlibrary.h"
#include "base/clock.h"
#include "base/debug.h"
#include "script/luabind.h"
#include "platform/platform.h"
#include "script/script.h"
#include "script/scriptcode.h"

#include "lauxlib.h"
#include "lua.h"

#include <cstring>
#include <string>

namespace {

// True when a native called now may yield: every caller up the stack is a
// Lua function and the bottom one is not a chunk's top level (which runs as a
// protected call, never as the coroutine).
bool CanYield(lua_State* L)
{
    if (lua_isyielded(L))
        return false;
    lua_Debug ar;
    const char* bottom = nullptr;
    // Level 0 is the native itself, so the walk starts with its caller. A C function at any level
    // refuses the yield, and bottom ends up describing the outermost function. If there is no
    // caller at all, bottom stays null and the answer is false.
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "S", &ar) || !ar.what || std::strcmp(ar.what, "C") == 0)
            return false;
        bottom = ar.what;
    }
    return bottom && std::strcmp(bottom, "main") != 0;
}

// The library compiled once per process: every host runs the same bytes that
// compiling its text would give. Empty when compiling failed (the text is run
// then).
const std::string& CompiledLibrary()
{
    // A function-local static is initialised once, on the first call, and later calls return the
    // same bytes.
    static const std::string bytes = [] {
        std::string out;
        lua_State* L = lua_open();
        if (!L)
            return out;
        if (luaL_loadbuffer(L, kAnimationLibrary, kAnimationLibrarySize, kAnimationLibraryName) == 0) {
            // lua_dump may hand over the bytecode in several pieces, so the writer appends to the
            // string instead of assigning it.
            auto writer = [](lua_State*, const void* p, size_t size, void* data) -> int {
                static_cast<std::string*>(data)->append(static_cast<const char*>(p), size);
                return 0;
            };
            // Any result but 1 counts as a failed dump. Partial bytes are dropped, because
            // NewScript takes a non-empty string for a complete chunk.
            if (lua_dump(L, writer, &out) != 1)
                out.clear();
        }
        lua_close(L);
        return out;
    }();
    return bytes;
}

// Binds a method of one object to a global Lua name. The closure keeps the bare object pointer, so
// the object must outlive the closure or cut it with lua_cutdirectclosures in its destructor.
template <class O, class M>
void Publish(lua_State* L, const char* name, O* object, M method)
{
    lua_pushstring(L, name);
    lua_pushdirectclosure(L, object, method, 0);
    lua_settable(L, LUA_GLOBALSINDEX);
}

} // namespace

// --- the script host ---------------------------------------------------------

TAnimationScript::TAnimationScript() : TScript(nullptr), mRunning(0) {}

// The count marks the host as being inside a call, which makes Dispose retire it instead of
// deleting it. It is a count and not a flag because a script can lead back into Run or ResumeOnce
// on the same host, and the inner return must not clear the mark of the outer call.
bool TAnimationScript::Animate()
{
    ++mRunning;
    const bool result = TScript::Animate();
    --mRunning;
    return result;
}

void TAnimationScript::Run(str text, int length)
{
    ++mRunning;
    DoLuaString(text, length);
    --mRunning;
}

// Resumes the coroutine one time and gives back its status, or 0 when there is nothing to resume.
// A host whose coroutine failed or came to its end is paused. The count stays raised until after
// that, so the host still exists when these lines touch it.
int TAnimationScript::ResumeOnce()
{
    if (!CoroutineActive())
        return 0;
    ++mRunning;
    const int status = Resume(0);
    if (status != 0 || !CoroutineActive())
        Pause();
    --mRunning;
    return status;
}

// --- TAnimation ----------------------------------------------------------------

TAnimation::TAnimation() : mFirstSpriteX(0), mFirstSpriteY(0), mData(new TAnimationData(this)) {}

// Deleting the record disposes of the children and script hosts first. A host that is still
// running is left alive there, so natives bound to this object can remain in its state and are cut
// afterwards.
TAnimation::~TAnimation()
{
    delete mData;
    lua_cutdirectclosures(this);
}

bool TAnimation::Init(str file, str image, str mask)
{
    mData->mTexture = TAnimatedTexture::Get(file, image, mask);
    return mData->mTexture != nullptr;
}

// With a texture, its script text is run together with the function, in a fresh host unless
// keepScript is set. Without one, only an existing host can run the function: "Idle()" becomes
// "return Idle()". With neither, the call does nothing.
void TAnimation::Play(str function, bool keepScript)
{
    if (mData->mTexture) {
        const str text = mData->mTexture->GetScript();
        if (!keepScript)
            mData->ReleaseScript();
        PlayScript(text, function);
    } else if (mData->mScript) {
        mData->mScript->Run(str("return ") + function, -1);
    }
}

// The texture and current frame are kept, so a stopped animation still draws its last frame.
void TAnimation::Stop()
{
    mData->ReleaseScript();
    mData->StopChildren();
}

void TAnimation::Draw(float x, float y, float alpha, float scale, float rotation, int flags)
{
    const float a = alpha * mData->mAlpha;
    if (mData->mTexture) {
        // The texture holds a current frame of its own and is shared by pointer, so this
        // animation's frame is set again right before drawing.
        mData->mTexture->SetCurrentFrame(mData->mFrame);
        mData->mTexture->DrawSprite(x, y, a, scale, rotation, flags);
    }
    mData->DrawChildren(x, y, a, scale, rotation, flags);
    if (mData->mLayers && !mData->mLayers->mDrawOrder.empty()) {
        // The first object in draw order has the lowest layer and, within it, the lowest pool
        // index. Its place is cut to whole numbers: x = 10.5 and position 4.2 give 14. While no
        // object is in use, the last values stay.
        const TAnimationData::Scrob* first = *mData->mLayers->mDrawOrder.begin();
        mFirstSpriteX = static_cast<int>(x + first->position.x);
        mFirstSpriteY = static_cast<int>(y + first->position.y);
    }
}

// True while a coroutine is active here or in a child at any depth. IsDone is stricter: a host
// whose coroutine has finished no longer plays, but the animation is not done until that host is
// released.
bool TAnimation::IsPlaying() const
{
    if (mData->mScript && mData->mScript->CoroutineActive())
        return true;
    for (const AnimationChild* child : mData->mChildren)
        if (child->animation.IsPlaying())
            return true;
    return false;
}

// The clock is also stored for hosts made later by NewScript. Children receive it when they are
// spawned, so a change here does not reach those already running.
void TAnimation::SetClock(TClock* clock)
{
    mData->mClock = clock;
    if (mData->mScript)
        mData->mScript->SetClock(clock);
}

TClock* TAnimation::GetClock() const { return mData->mClock; }
int TAnimation::GetCurrentFrame() const { return mData->mFrame; }

void TAnimation::SetCurrentFrame(int frame)
{
    // The range runs from -1 to the last frame, and other values are ignored. Without a texture
    // the frame count is 0, so only -1 passes.
    if (frame < -1 || frame >= GetNumFrames())
        return;
    mData->mFrame = frame;
    if (mData->mTexture)
        mData->mTexture->SetCurrentFrame(frame);
}

int TAnimation::GetNumFrames() const { return mData->mTexture ? mData->mTexture->GetNumFrames() : 0; }

std::shared_ptr<TAnimatedTexture> TAnimation::GetAnimatedTexture() const { return mData->mTexture; }

TScript* TAnimation::GetScript() const { return mData->mScript; }

// Replaces the current host with a new one that has the library and base natives loaded. The
// layered natives are not among them, so a script must call layered again in each new host.
void TAnimation::NewScript()
{
    mData->ReleaseScript();
    TAnimationScript* script = new TAnimationScript;
    script->SetClock(mData->mClock);
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->AdoptTask(script);
    mData->mScript = script;

    lua_State* L = script->GetState();
    const std::string& compiled = CompiledLibrary();
    // The bytecode and the text go by the same chunk name. A failure is only logged, and the
    // natives are published all the same.
    const int status = compiled.empty()
                           ? lua_dobuffer(L, kAnimationLibrary, kAnimationLibrarySize, kAnimationLibraryName)
                           : lua_dobuffer(L, compiled.data(), compiled.size(), kAnimationLibraryName);
    if (status != 0)
        WriteDbg("The animation library did not run: %d", status);
    // Drops whatever the library left on the stack. The natives are published after the library
    // ran, so they win over globals of the same name that it set.
    lua_settop(L, 0);
    TAnimationData* data = mData;
    Publish(L, "SetCurrentFrame", this, &TAnimation::SetCurrentFrame);
    Publish(L, "Spin", this, &TAnimation::Spin);
    Publish(L, "WaitLuaNextFrame", this, &TAnimation::WaitLuaNextFrame);
    Publish(L, "SpawnChild", this, &TAnimation::SpawnChild);
    Publish(L, "Done", data, &TAnimationData::Done);
    Publish(L, "Halt", this, &TAnimation::Halt);
    Publish(L, "ChildIsPlaying", this, &TAnimation::ChildIsPlaying);
    Publish(L, "Load", this, &TAnimation::InitXML);
    Publish(L, "GetScript", data, &TAnimationData::GetScript);
    Publish(L, "StopChildren", data, &TAnimationData::StopChildren);
    Publish(L, "SetAlpha", this, &TAnimation::SetAlpha);
    Publish(L, "Random", this, &TAnimation::Random);
    Publish(L, "layered", this, &TAnimation::InitLayered);
}

// The script is either a path ending in ".lua" or Lua text. A file's code runs first and the
// function after it, as a second chunk. Plain text is joined with the function into one chunk and
// is run only when a function is given.
bool TAnimation::PlayScript(str script, str function)
{
    if (!mData->mScript)
        NewScript();
    TAnimationScript* host = mData->mScript;
    const int n = script.length();
    // The length test comes first, since stepping back four characters in a shorter string would
    // read before its start.
    if (n >= 4 && std::strcmp(script.c_str() + n - 4, ".lua") == 0) {
        if (script.find('/') >= 0 || script.find('\\') >= 0) {
            script.replace("\\", "/", str::kReplaceAll, 0);
            // Later bitmap and layer names are looked up in this folder: "art\hero\walk.lua" turns
            // into "art/hero/walk.lua" and gives "art/hero/". A path with no slash leaves the
            // earlier folder in place.
            mData->mFolder = script.substr(0, script.find('/', str::kBackwards) + 1);
        }
        mData->mScriptCode = TScriptCode::Get(script, str());
        if (!mData->mScriptCode)
            return false;
        host->Run(mData->mScriptCode->GetCode(), mData->mScriptCode->GetSize());
        script = str();
    }
    if (function.length()) {
        // The host may have been released by the file's own code.
        if (mData->mScript != host)
            return true;
        // After a file was run, script is empty and only the return line remains. The line break
        // keeps a trailing "--" comment in script text from swallowing the return.
        host->Run(script + "\nreturn " + function, -1);
    }
    return true;
}

// Starts a child at an offset from this animation and returns its id. The list owns the child. If
// the texture cannot be loaded, the child has neither host nor texture, so Play does nothing,
// IsDone is true and the next DrawChildren deletes it, while the id returned here simply reports
// as not playing.
long TAnimation::SpawnChild(str file, str function, int x, int y, str image, str mask)
{
    AnimationChild* child = new AnimationChild;
    child->offset = TVec2(static_cast<float>(x), static_cast<float>(y));
    child->id = mData->mNextChildId++;
    child->animation.SetClock(mData->mClock);
    mData->mChildren.push_back(child);
    if (file.find(".lua") >= 0) {
        child->animation.PlayScript(file, function);
    } else {
        child->animation.Init(file, image, mask);
        child->animation.Play(function, false);
    }
    return child->id;
}

bool TAnimation::ChildIsPlaying(long id) const
{
    for (const AnimationChild* child : mData->mChildren)
        if (child->id == id)
            return child->animation.IsPlaying();
    return false;
}

bool TAnimation::IsDone() const
{
    if (mData->mScript)
        return false;
    for (const AnimationChild* child : mData->mChildren)
        if (!child->animation.IsDone())
            return false;
    return true;
}

// Resuming runs the coroutine once at once, through ResumeOnce, and does the same in the children.
void TAnimation::Pause(bool pause)
{
    if (TAnimationScript* script = mData->mScript) {
        if (pause)
            script->Pause();
        else
            script->ResumeOnce();
    }
    for (AnimationChild* child : mData->mChildren)
        child->animation.Pause(pause);
}

void TAnimation::Halt()
{
    if (mData->mScript)
        mData->mScript->Pause();
    for (AnimationChild* child : mData->mChildren)
        child->animation.Pause(true);
}

void TAnimation::SetAlpha(float alpha) { mData->mAlpha = alpha; }
float TAnimation::GetAlpha() const { return mData->mAlpha; }

int TAnimation::Random(int a, int b)
{
    // An empty range would make the remainder below divide by zero.
    if (a == b)
        return a;
    // Widening before subtracting keeps far-apart bounds from overflowing: -2000000000 and
    // 2000000000 give 4000000000. With a = 1 and b = 4 the range is 3, so a non-negative Rand()
    // yields 1, 2 or 3 and b itself is not reached.
    const long long range = static_cast<long long>(b) - a;
    return static_cast<int>(a + TPlatform::Rand() % range);
}

void TAnimation::Spin(float, float, float) {}

// Suspends the calling script, either for the delay given as its single argument or, without one,
// by pausing its host. When the call stack does not allow a yield, the host is still delayed or
// paused, but the Lua code carries on to its end.
int TAnimation::WaitLuaNextFrame(lua_State* L)
{
    lua_pushstring(L, "_SCRIPT");
    lua_gettable(L, LUA_GLOBALSINDEX);
    TScript* host = static_cast<TScript*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    // The pointer comes from a Lua global, so it is used only if it matches a host this animation
    // holds. The previous one counts too, because a script that released itself may still be
    // executing.
    if (host != mData->mScript && host != mData->mPreviousScript)
        host = nullptr;
    if (host) {
        if (lua_gettop(L) == 1)
            host->SetDelay(static_cast<int>(lua_tonumber(L, 1)), false, true, false);
        else
            host->Pause();
    }
    if (!CanYield(L))
        return 0;
    return lua_yield(L, 0);
}

// --- TAnimationData ------------------------------------------------------------

TAnimationData::TAnimationData(TAnimation* owner)
    : mOwner(owner), mFrame(0), mClock(nullptr), mScript(nullptr), mPreviousScript(nullptr), mAlpha(1.0f),
      mNextChildId(1), mLayers(nullptr)
{
}

// Hosts go before the layered state, since their natives point into it. Dispose can add to
// mRetired, so that list is handled after both calls.
TAnimationData::~TAnimationData()
{
    StopChildren();
    Dispose(mScript);
    mScript = nullptr;
    Dispose(mPreviousScript);
    mPreviousScript = nullptr;
    for (TAnimationScript* script : mRetired) {
        if (script->IsRunning()) {
            // Destroying it would pull the state from under its own call.
            QM_ASSERT(!script->IsRunning());
            continue;
        }
        delete script;
    }
    mRetired.clear();
    delete mLayers;
    mLayers = nullptr;
    lua_cutdirectclosures(this);
}

// Takes the host off the platform, then deletes it, or pauses and retires it if it is inside a
// call. Retired hosts are freed by PruneRetired or the destructor.
void TAnimationData::Dispose(TAnimationScript* script)
{
    if (!script)
        return;
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->OrphanTask(script);
    if (script->IsRunning()) {
        script->Pause();
        mRetired.push_back(script);
        return;
    }
    delete script;
}

void TAnimationData::PruneRetired()
{
    for (auto it = mRetired.begin(); it != mRetired.end();) {
        if ((*it)->IsRunning()) {
            ++it;
        } else {
            delete *it;
            it = mRetired.erase(it);
        }
    }
}

// Lets go of the current host but keeps it for one more round when the platform gives it up,
// because the caller may be that host's own script. With hosts A and then B, the first release
// parks A as previous, and the second disposes of A and parks B. Alpha returns to 1, while
// texture, frame, children and layers stay.
void TAnimationData::ReleaseScript()
{
    PruneRetired();
    if (mPreviousScript) {
        Dispose(mPreviousScript);
        mPreviousScript = nullptr;
    }
    if (mScript) {
        TPlatform* platform = TPlatform::GetInstance();
        if (platform && platform->OrphanTask(mScript)) {
            mPreviousScript = mScript;
            mScript->Pause();
        } else {
            Dispose(mScript);
        }
    }
    mScript = nullptr;
    mAlpha = 1.0f;
}

str TAnimationData::GetScript() const { return mTexture ? mTexture->GetScript() : str(); }

void TAnimationData::Done()
{
    ReleaseScript();
    mTexture.reset();
}

void TAnimationData::StopChildren()
{
    std::list<AnimationChild*> children;
    // The list is emptied before the deletes, so code reached from a child's destructor finds no
    // half-deleted entries in mChildren.
    children.swap(mChildren);
    for (AnimationChild* child : children)
        delete child;
}

// Drawing is also where finished children are removed. Offsets are added as they are, without
// scale or rotation, and the layers come last, on top of the children.
void TAnimationData::DrawChildren(float x, float y, float alpha, float scale, float rotation, int flags)
{
    for (auto it = mChildren.begin(); it != mChildren.end();) {
        AnimationChild* child = *it;
        if (child->animation.IsDone()) {
            it = mChildren.erase(it);
            delete child;
            continue;
        }
        child->animation.Draw(x + child->offset.x, y + child->offset.y, alpha * mAlpha, scale, rotation, flags);
        ++it;
    }
    if (mLayers)
        DrawLayers(x, y, alpha, scale, rotation, flags);
}
