#ifndef QM_SOUNDMANAGER_H
#define QM_SOUNDMANAGER_H

// Owns every live sound stream, keeps the volumes (a master volume and one
// per sound type) and turns finished streams into work on the main thread:
// once per idle step it restarts looping streams, starts chained streams and
// tells the owning sounds. Sound types in use: 0 the engine's buttons, -1
// asset maps, 1000 the game's effects, 1001 its music.

#include <memory>

class TSoundStream;
class TAudioBackend;
class TAudioMixer;
class TSoundManagerData;

class TSoundManager {
public:
    // The backend (owned) is where the mixed sound goes; null means the SDL
    // audio device, opened by Init.
    explicit TSoundManager(TAudioBackend* backend = nullptr);
    virtual ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    // Opens the output and starts; true when started or already started.
    // Without an audio device it logs and stays stopped: streams then cannot
    // be prepared and every Play gives -1.
    bool Init();
    bool IsStarted() const { return mStarted; }
    bool IsShuttingDown() const { return mShuttingDown; }

    // The notification step, called by the event pump's idle step.
    void HandleNotifications();

    // Master volume x the type's volume, or the master volume alone when the
    // type has none. Not clamped.
    float GetVolume(int soundType) const;
    void SetVolume(float master);
    void SetTypeVolume(int soundType, float volume);
    void UpdateAllVolumes();
    void SetStreamVolume(std::shared_ptr<TSoundStream> stream);
    // Every stream with type -1, else those of the type. A resume re-applies
    // the volume of every stream.
    void PauseAllSounds(bool pause, int soundType);

    // Takes ownership of a new stream.
    void RegisterStream(TSoundStream* stream);
    // Removes the stream now.
    void StopStream(std::shared_ptr<TSoundStream> stream);
    // Removes the stream at the next notification step.
    void StopStreamDelayed(std::shared_ptr<TSoundStream> stream);

    int StreamCount() const;
    std::shared_ptr<TSoundStream> GetStream(int index) const;
    // Null until Init has started.
    TAudioMixer* GetMixer() const;

    // Makes the platform create, start, pump and delete a sound manager, and
    // makes asset maps load sounds. Call before QuillmoreExec.
    static void InstallPlatformHook();

private:
    void InternalHandleNotifications(bool unused);

    TSoundManagerData* mData;
    bool mStarted;
    bool mShuttingDown;
};

#endif
