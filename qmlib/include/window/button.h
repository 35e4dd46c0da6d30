#ifndef QM_BUTTON_H
#define QM_BUTTON_H

#include "window/layeredwindow.h"
#include "base/str.h"

#include <memory>
#include <vector>

class TLuaFunction;
class TSound;
class TTexture;

// A push, toggle or radio button drawn from image layers, one per mouse
// state. It follows the mouse through the window manager's capture, accepts
// clicks only on the lit part of its optional click mask, plays a sound per
// state and, when a click completes, runs its command and posts a press
// message named after itself, closes its dialog or switches its radio group.
class TButton : public TLayeredWindow {
    QTYPEDEF(TButton);

    enum EButtonType { kPush = 0, kToggle = 1, kRadio = 2 };
    enum EMouseState { kNormal = 0, kPressed = 1, kRollOver = 2, kPressCompleted = 3 };
    // AddFlags bits.
    enum { kBeginGroup = 1, kSendToParent = 2, kClose = 4, kDefault = 8 };

    // A command run on a completed click; owned by the button.
    class Action {
    public:
        virtual ~Action() {}
        virtual void DoAction(TButton* button) = 0;
    };
    // Hands a kLuaAction message with its Lua function to the window script.
    class LuaAction : public Action {
    public:
        explicit LuaAction(TLuaFunction* function) : mFunction(function) {}
        ~LuaAction() override;
        void DoAction(TButton* button) override;
        TLuaFunction* GetFunction() const { return mFunction; }

    private:
        TLuaFunction* mFunction;
    };

    explicit TButton(EButtonType type);
    ~TButton() override;

    bool Init() override;
    bool OnMouseDown(const TPoint& p) override;
    bool OnMouseUp(const TPoint& p) override;
    bool OnMouseMove(const TPoint& p) override;
    bool OnMouseLeave() override;
    virtual void StateUpdate(EMouseState newState, EMouseState oldState);
    virtual void SetState(EMouseState state);

    EButtonType GetType() const { return mType; }
    EMouseState GetState() const { return mState; }
    void SetSound(EMouseState state, str name);
    std::shared_ptr<TSound> GetSound(EMouseState state) const;
    void SetClickMask(std::shared_ptr<TTexture> texture);
    int GetClickMaskWidth() const { return mMaskWidth; }
    int GetClickMaskHeight() const { return mMaskHeight; }
    // The clickable-area test (client coordinates): outside, lets go of the
    // mouse (OnMouseLeave) and returns true.
    bool ReleaseCapture(const TPoint& p);
    // Whether p lies on the clickable area, without side effects.
    bool IsClickable(const TPoint& p) const;
    bool DoCommand();
    void SetOn(bool on);
    bool IsOn() const { return mOn; }
    void SetCommand(Action* command);
    Action* GetCommand() const { return mCommand; }
    void AddFlags(int flags);
    bool IsDefault() const { return mDefault; }
    bool IsClose() const { return mClose; }
    bool SendsToParent() const { return mSendToParent; }
    str GetLabel();
    void SetLabel(str text);

    // The first visible default button under the window, depth first, the
    // newest child first; null when there is none.
    static TButton* FindDefault(TWindow* root);

protected:
    // Plays the sound of a state's slot, when it has one.
    virtual void PlayStateSound(EMouseState state);

private:
    EButtonType mType;
    EMouseState mState;
    bool mSendToParent;
    bool mOn;
    bool mClose;
    bool mDefault;
    Action* mCommand;
    std::shared_ptr<TSound> mSounds[3];
    std::vector<unsigned char> mMask;
    int mMaskWidth;
    int mMaskHeight;
};

#endif
