#ifndef QM_MOVIEPLAYER_H
#define QM_MOVIEPLAYER_H

// A player that shows a movie file over the game window. The platform may
// install one (TFlashHost::SetPlayerMaker); without one no movie plays.
class TMoviePlayer {
public:
    virtual ~TMoviePlayer() {}
    // Opens the file (full path); false when it cannot be played.
    virtual bool Open(const char* path) = 0;
    virtual void Play(bool loop) = 0;
    virtual bool IsPlaying() = 0;
    virtual void Stop() = 0;
};

#endif
