#ifndef GAME_FOODTRAY_H
#define GAME_FOODTRAY_H

// The tray on which the heroine carries food, with its table number. This
// first form is only its place in her hands; its art and drawing come with
// her drawing.
class TFoodTray {
public:
    TFoodTray() {}
    ~TFoodTray() {}
    TFoodTray(const TFoodTray&) = delete;
    TFoodTray& operator=(const TFoodTray&) = delete;

    void Reset() {}
};

#endif
