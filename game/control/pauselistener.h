#ifndef GAME_PAUSELISTENER_H
#define GAME_PAUSELISTENER_H

#include "base/messagelistener.h"

class TGame;

// Pauses the game when the application is deactivated (message 1001), but
// only while the game's own modal window is on top.
class TPauseListener : public TMessageListener {
public:
    explicit TPauseListener(TGame* game) : mGame(game) {}
    ~TPauseListener() override {}

    bool OnMessage(TMessage* message) override;

private:
    TGame* mGame;
};

#endif
