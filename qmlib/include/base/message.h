#ifndef QM_MESSAGE_H
#define QM_MESSAGE_H

#include "base/str.h"

#include <cstdint>

class TWindow;

// A window message: a type code, a name and an optional target window (not
// owned). The window manager owns posted messages until delivery.
class TMessage {
public:
    enum {
        kCloseWindow = 1,       // name: id text of the modal window to close
        kDefaultAction = 2,     // Enter in a modal window without default button
        kButtonPress = 3,       // name: the button's name
        kPressAnyKey = 4,       // "mouse:up" or "raw:" and the character
        kQuitNow = 5,
        kModalClosed = 6,       // name: id text of the destroyed modal window
        kTextEditChanged = 7,   // name: the entry's name
        kLuaAction = 8,         // "LuaAction:" and the button's name
        kSliderChanged = 1000,  // name: the slider's name
        kPauseGame = 1001
    };

    TMessage(int type, str name, TWindow* window);
    TMessage(const TMessage& other);
    TMessage& operator=(const TMessage& other);
    virtual ~TMessage();

    static std::intptr_t ClassId();
    virtual bool IsKindOf(std::intptr_t id) const;

    int GetType() const { return mType; }
    void SetType(int type) { mType = type; }
    str GetName() const { return mName; }
    void SetName(str name) { mName = name; }
    // Null when there is no target, and once the target has been destroyed.
    TWindow* GetWindow() const { return mWindow; }
    void SetWindow(TWindow* window);
    // True when the message had a target that has been destroyed since.
    bool TargetGone() const { return mTargetGone; }

    // Every live message aimed at the window loses its target; a window calls
    // this from its destructor.
    static void ForgetWindow(const TWindow* window);

private:
    void Link();
    void Unlink();

    int mType;
    str mName;
    TWindow* mWindow;
    bool mTargetGone;
    TMessage* mPrev;
    TMessage* mNext;
};

// Deletes the message through its virtual destructor; null does nothing.
void DeleteMessage(TMessage* message);

#endif
