/*
 * Runs a clickable window that shows one layer per look and sends a message or runs a command when
 * clicked. Mouse handlers move mState through SetState, which calls StateUpdate to play the
 * state's sound and pick the layer. Leaving kNormal by mouse takes the manager's capture, and
 * OnMouseLeave gives it back, so state and capture must change together. A release in the pressed
 * state goes to DoCommand, after which toggles and radios change their on value. An optional mask
 * texture narrows the clickable area, and each handler that takes a point checks against it
 * through ReleaseCapture.
 */
#include "window/button.h"

#include "base/debug.h"
#include "window/iwindowscript.h"
#include "script/luafunction.h"
#include "base/message.h"
#include "sound/sound.h"
#include "gl/texture.h"
#include "window/text.h"
#include "gl/texturedata.h"
#include "window/windowmanager.h"

#include <algorithm>
#include <vector>

QTYPEIMPL(TButton, TLayeredWindow)

TButton::TButton(EButtonType type)
    : TLayeredWindow(type == kPush ? 3 : 4), mType(type), mState(kNormal), mSendToParent(false), mOn(false),
      mClose(false), mDefault(false), mCommand(nullptr), mMaskWidth(0), mMaskHeight(0)
{
}

TButton::~TButton()
{
    // Outside kNormal the button may still hold the mouse capture, so it is given back before the
    // object goes.
    if (mState != kNormal)
        if (TWindowManager* manager = TWindowManager::GetInstance())
            manager->ReleaseCapture(this);
    SetState(kNormal);
    delete mCommand;
    mCommand = nullptr;
}

// The action owns its Lua function, and the button in turn owns the action.
TButton::LuaAction::~LuaAction()
{
    delete mFunction;
}

// The function is not called here: it goes to the manager with a message named after the button,
// for example "LuaAction:ok" for a button named ok. Without a manager or a button nothing happens.
void TButton::LuaAction::DoAction(TButton* button)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager || !button)
        return;
    manager->OnScriptMessage(new TMessage(TMessage::kLuaAction, str("LuaAction:") + button->GetName(), nullptr),
                             mFunction);
}

bool TButton::Init()
{
    SetState(kNormal);
    return true;
}

// StateUpdate runs even when the state stays the same. SetOn relies on this to refresh the layer
// after changing mOn.
void TButton::SetState(EMouseState state)
{
    const EMouseState previous = mState;
    mState = static_cast<EMouseState>(state & 7);
    StateUpdate(mState, previous);
}

void TButton::StateUpdate(EMouseState newState, EMouseState oldState)
{
    // The pressed sound is left out here because OnMouseUp plays it once a click is complete. An
    // unchanged state is silent.
    if (newState != oldState && newState != kPressed && newState < kPressCompleted)
        PlayStateSound(newState);
    // kPressCompleted is a passing notice from OnMouseUp and has no layer of its own.
    if (newState == kPressCompleted)
        return;
    // A push button uses the state's number directly as its layer.
    int layer = newState;
    // Toggles and radios use four layers: 0 off, 1 on, 2 off with rollover, 3 on with rollover.
    // While pressed they show the opposite plain look, so an off button shows layer 1.
    if (mType != kPush) {
        if (newState == kNormal)
            layer = mOn ? 1 : 0;
        else if (newState == kPressed)
            layer = mOn ? 0 : 1;
        else
            layer = mOn ? 3 : 2;
    }
    // SetCurrentLayer asserts on a layer past the end, so such a layer is skipped here.
    if (layer < mNumberOfLayers)
        SetCurrentLayer(layer);
}

void TButton::PlayStateSound(EMouseState state)
{
    // The range is checked before indexing mSounds; a state with no sound set stays silent.
    if (state >= kNormal && state <= kRollOver && mSounds[state])
        mSounds[state]->Play(false);
}

void TButton::SetSound(EMouseState state, str name)
{
    if (state < kNormal || state > kRollOver)
        return;
    mSounds[state] = TSound::Get(name.c_str(), true, 0);
}

std::shared_ptr<TSound> TButton::GetSound(EMouseState state) const
{
    if (state < kNormal || state > kRollOver)
        return nullptr;
    return mSounds[state];
}

// Copies the texture into a private array of four bytes per pixel. The copy is built aside and
// swapped in last, so a null texture, a failed lock or an empty image leaves the previous mask in
// force.
void TButton::SetClickMask(std::shared_ptr<TTexture> texture)
{
    if (!texture)
        return;
    unsigned char* pixels = nullptr;
    int lockWidth = 0, lockHeight = 0, pitch = 0;
    if (!texture->Lock(&pixels, &lockWidth, &lockHeight, &pitch))
        return;
    // The copy never reads past what the lock handed out: its width and
    // height, and rows of pitch bytes (one byte per pixel when palettized).
    const bool palettized = texture->GetData() && texture->GetData()->mbPalettized;
    const int bytes = palettized ? 1 : 4;
    int width = std::min(texture->GetWidth(), lockWidth);
    const int height = std::min(texture->GetHeight(), lockHeight);
    // A row cannot hold more pixels than its pitch allows: 256 bytes at 4 bytes per pixel limit
    // the width to 64.
    if (pitch > 0)
        width = std::min(width, pitch / bytes);
    if (!pixels || width <= 0 || height <= 0 || pitch <= 0) {
        WriteDbg("TButton::SetClickMask: the mask texture has no pixels to copy");
        // Each exit after a successful Lock has to unlock the texture.
        texture->Unlock();
        return;
    }
    std::vector<unsigned char> mask(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = pixels + static_cast<size_t>(y) * pitch;
        unsigned char* out = &mask[static_cast<size_t>(y) * width * 4];
        // The palette index itself is stored in the three colour bytes, so for these textures
        // IsClickable compares the index, not the palette's colour.
        if (palettized) {
            for (int x = 0; x < width; ++x) {
                out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = row[x];
                out[x * 4 + 3] = 255;
            }
        } else {
            std::copy(row, row + static_cast<size_t>(width) * 4, out);
        }
    }
    texture->Unlock();
    mMask.swap(mask);
    mMaskWidth = width;
    mMaskHeight = height;
}

// Takes a point relative to the window. Without a mask the whole rectangle counts, right and
// bottom edges included. With one, the point is scaled to the mask: in a window 200 wide with a
// mask 100 wide, x = 50 reads column 25, while x = 200 gives column 100 and is rejected.
bool TButton::IsClickable(const TPoint& p) const
{
    const int w = GetWindowWidth(), h = GetWindowHeight();
    if (p.x < 0 || p.y < 0 || p.x > w || p.y > h)
        return false;
    if (mMaskWidth <= 0 || mMaskHeight <= 0)
        return true;
    const int mx = w > 0 ? static_cast<int>(static_cast<double>(p.x) * mMaskWidth / w) : 0;
    const int my = h > 0 ? static_cast<int>(static_cast<double>(p.y) * mMaskHeight / h) : 0;
    if (mx < 0 || my < 0 || mx >= mMaskWidth || my >= mMaskHeight)
        return false;
    const unsigned char* pixel = &mMask[(static_cast<size_t>(my) * mMaskWidth + mx) * 4];
    // One colour byte of 20 or more is enough to be clickable; the fourth byte is ignored.
    return pixel[0] > 19 || pixel[1] > 19 || pixel[2] > 19;
}

// True means that the point is off the clickable area and the button has been returned to kNormal,
// so callers must stop handling the event as their own.
bool TButton::ReleaseCapture(const TPoint& p)
{
    if (IsClickable(p))
        return false;
    OnMouseLeave();
    return true;
}

bool TButton::OnMouseDown(const TPoint& p)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    // From kRollOver the capture was already taken by OnMouseMove, so it is requested only from
    // kNormal.
    if (mState == kNormal && manager)
        manager->SetCapture(this);
    SetState(kPressed);
    // A press on a masked-out spot is undone at once.
    ReleaseCapture(p);
    return true;
}

bool TButton::OnMouseMove(const TPoint& p)
{
    if (ReleaseCapture(p))
        return false;
    // A pressed button stays pressed while the mouse moves within its clickable area.
    if (mState != kNormal)
        return true;
    SetState(kRollOver);
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->SetCapture(this);
    return true;
}

bool TButton::OnMouseLeave()
{
    if (mState != kNormal)
        if (TWindowManager* manager = TWindowManager::GetInstance())
            manager->ReleaseCapture(this);
    SetState(kNormal);
    return true;
}

bool TButton::OnMouseUp(const TPoint& p)
{
    // In kNormal there is no press to finish, for instance because the mouse was dragged off the
    // button and OnMouseLeave reset it.
    if (mState == kNormal)
        return true;
    if (ReleaseCapture(p))
        return true;
    if (mState == kPressed) {
        StateUpdate(kPressCompleted, kPressed);
        PlayStateSound(kPressed);
        // The command is invoked before the on value changes. A true result ends the handling
        // here, with no change of on value and no move to kRollOver.
        if (DoCommand())
            return true;
    }
    if (mType == kRadio)
        SetOn(true);
    else if (mType == kToggle)
        SetOn(!mOn);
    SetState(kRollOver);
    return true;
}

// Does the work of a click, and is also called by TModalWindow::OnChar for the default button. It
// returns true only when a command was run and this button's modal window is not the top one
// afterwards.
bool TButton::DoCommand()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    if (mClose) {
        // The message carries the modal window's id because TModalWindow::OnMessage refuses to
        // close on any other name.
        if (TWindow* modal = FindParentModal()) {
            if (manager)
                manager->PostWindowMessage(new TMessage(TMessage::kCloseWindow, modal->GetIdText(), nullptr));
        }
        // The button's name becomes the dialog's result, which DoModal in the Lua prelude returns.
        // It is set before the command is invoked.
        if (manager && manager->GetScript())
            manager->GetScript()->SetGlobalString("gReturnValue", mName);
    }
    TWindow* target = mParent;
    if (mSendToParent) {
        TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
        // With mSendToParent the press is addressed to the parent of the top modal window, or to
        // no target when there is none.
        target = top ? top->GetParent() : nullptr;
    }
    // From here each path either posts this message or deletes it.
    TMessage* press = new TMessage(TMessage::kButtonPress, mName, target);
    if (!mCommand) {
        if (manager)
            manager->PostWindowMessage(press);
        else
            delete press;
        return false;
    }
    mCommand->DoAction(this);
    TWindow* modal = this;
    // Climbs to the nearest modal window, or to the root if none is modal, to see whether the
    // command changed which window is on top.
    while (!modal->IsModal() && modal->GetParent())
        modal = modal->GetParent();
    if (manager && modal == manager->GetTopModalWindow()) {
        manager->PostWindowMessage(press);
        return false;
    }
    // With another modal window on top, the press is still sent only if it was meant for the
    // parent.
    if (mSendToParent && manager)
        manager->PostWindowMessage(press);
    else
        delete press;
    return true;
}

// Switching a radio on switches off the other buttons of its group. The nested calls pass false
// and so do not search the group again.
void TButton::SetOn(bool on)
{
    if (mType == kRadio && on && mParent) {
        // The siblings oldest first; the group runs from the last group
        // start at or before this button up to the next group start.
        const std::list<TWindow*>& children = mParent->GetChildren();
        std::vector<TWindow*> siblings(children.rbegin(), children.rend());
        int start = -1;
        for (size_t i = 0; i < siblings.size(); ++i) {
            // Given A (start), B, C (start), D: for B the start is A and the second loop stops at
            // C; for D the start is C, so A and B are untouched.
            if (siblings[i]->mFlags & kRadioGroupStart)
                start = static_cast<int>(i);
            if (siblings[i] == this)
                break;
        }
        // Without a group start at or before this button, no sibling is changed.
        if (start >= 0) {
            for (size_t i = static_cast<size_t>(start); i < siblings.size(); ++i) {
                TWindow* w = siblings[i];
                if (i > static_cast<size_t>(start) && (w->mFlags & kRadioGroupStart))
                    break;
                TButton* button = w->GetCast<TButton>();
                if (button && button != this)
                    button->SetOn(false);
            }
        }
    }
    mOn = on;
    // The same state again redraws the layer for the new on value without playing a sound.
    SetState(mState);
}

// Takes ownership of the command. Passing the current one again must do nothing, or it would be
// deleted and then kept.
void TButton::SetCommand(Action* command)
{
    if (command == mCommand)
        return;
    delete mCommand;
    mCommand = command;
}

// Flags accumulate: a flag that is absent does not clear a setting made earlier.
void TButton::AddFlags(int flags)
{
    if (flags & kBeginGroup)
        mFlags |= kRadioGroupStart;
    if (flags & kSendToParent)
        mSendToParent = true;
    if (flags & kClose)
        mClose = true;
    if (flags & kDefault)
        mDefault = true;
}

// The label is a child text window named "label", which the Lua Button function adds; a button
// without one gives an empty string.
str TButton::GetLabel()
{
    if (TText* text = GetCast<TText>(GetChildWindow("label", -1)))
        return text->GetText();
    return str();
}

void TButton::SetLabel(str text)
{
    if (TText* window = GetCast<TText>(GetChildWindow("label", -1)))
        window->SetText(text);
}

// Searches depth first and tests each child before its descendants. The root itself is not tested,
// and a hidden default button is passed over while the search goes on.
TButton* TButton::FindDefault(TWindow* root)
{
    if (!root)
        return nullptr;
    for (TWindow* child : root->GetChildren()) {
        TButton* button = child->GetCast<TButton>();
        if (button && button->mDefault && button->IsVisible())
            return button;
        if (TButton* found = FindDefault(child))
            return found;
    }
    return nullptr;
}
