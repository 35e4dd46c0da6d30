/*
 * Plays a movie through a player made by a registered function, with window drawing suspended
 * meanwhile. SetPlayerMaker must be called before a host is built, because the constructor makes
 * and opens the player. Without a player Start returns false. Stop resumes drawing, and a movie
 * that ends by itself does not, so callers must still call Stop.
 */
#include "window/flashhost.h"

#include "base/debug.h"
#include "window/movieplayer.h"
#include "platform/platform.h"
#include "window/windowmanager.h"

#include <cstring>

namespace {

TMoviePlayer* (*gPlayerMaker)() = nullptr;

void SuspendDrawing(bool on)
{
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->SuspendDrawing(on);
}

} // namespace

void TFlashHost::SetPlayerMaker(TMoviePlayer* (*maker)())
{
    gPlayerMaker = maker;
}

TFlashHost::TFlashHost(const char* file) : mFile(nullptr), mPlayer(nullptr), mLooping(false), mStarted(false)
{
    const char* name = file ? file : "";
    mFile = new char[std::strlen(name) + 1];
    std::strcpy(mFile, name);
    if (!gPlayerMaker || !mFile[0])
        return;
    TPlatform* platform = TPlatform::GetInstance();
    const str path = platform ? platform->TranslateResource(mFile) : str(mFile);
    if (path.length() == 0) {
        WriteDbg("Movie %s not found", mFile);
        return;
    }
    mPlayer = gPlayerMaker();
    // A player that cannot open the file is dropped, so a non-null mPlayer means an opened movie.
    if (mPlayer && !mPlayer->Open(path.c_str())) {
        WriteDbg("Movie %s cannot be played", mFile);
        delete mPlayer;
        mPlayer = nullptr;
    }
}

TFlashHost::~TFlashHost()
{
    // Stopping first resumes drawing if a movie was started, while the player still exists.
    Stop();
    delete mPlayer;
    mPlayer = nullptr;
    delete[] mFile;
    mFile = nullptr;
}

bool TFlashHost::Start(bool loop)
{
    if (!mPlayer)
        return false;
    mLooping = loop;
    SuspendDrawing(true);
    mStarted = true;
    mPlayer->Play(loop);
    return true;
}

bool TFlashHost::IsPlaying()
{
    return mPlayer && mStarted && mPlayer->IsPlaying();
}

void TFlashHost::Stop()
{
    if (mPlayer && mStarted)
        mPlayer->Stop();
    if (mStarted)
        SuspendDrawing(false);
    mStarted = false;
}
