#ifndef QM_FLASHHOST_H
#define QM_FLASHHOST_H

class TMoviePlayer;

// Plays a movie file of the resource folder over the game window. While it
// plays, the window manager's drawing is suspended; stopping or destroying
// the host resumes it. A file that no installed player can open does not
// start: Start reports false.
class TFlashHost {
public:
    explicit TFlashHost(const char* file);
    ~TFlashHost();
    TFlashHost(const TFlashHost&) = delete;
    TFlashHost& operator=(const TFlashHost&) = delete;

    bool Start(bool loop);
    bool IsPlaying();
    void Stop();
    const char* GetFileName() const { return mFile; }

    // Installs the maker of movie players (null: none, the default).
    static void SetPlayerMaker(TMoviePlayer* (*maker)());

private:
    char* mFile;
    TMoviePlayer* mPlayer;  // null when the file could not be opened
    bool mLooping;
    bool mStarted;
};

#endif
