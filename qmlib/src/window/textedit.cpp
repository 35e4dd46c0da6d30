/*
 * Implements an editable text field on top of TText. The typed text and the cursor index live
 * here, while TText receives a display string that may hold stars and a cursor marker. Keys arrive
 * through OnChar and OnKeyDown, are put to KeyHit for permission, change the text or cursor, and
 * end in UpdateText. A repeating animation also calls UpdateText to make the cursor blink. Fields
 * found in the same modal tree share one ring, which gives the Tab order.
 */
#include "window/textedit.h"

#include "base/event.h"
#include "base/message.h"
#include "platform/platform.h"
#include "window/windowmanager.h"
#include "window/windowspider.h"

#include <algorithm>
#include <cstring>
#include <string>

QTYPEIMPL(TTextEdit, TText)

// Walks a window tree for another text entry and makes the joining entry
// share its Tab ring.
class TextSpider : public TWindowSpider {
public:
    explicit TextSpider(TTextEdit* joining) : mJoining(joining), mJoined(false) {}
    bool Process(TWindow* window) override
    {
        TTextEdit* entry = TWindow::GetCast<TTextEdit>(window);
        // Entries that have no ring yet are passed over, because there is nothing to share until
        // their Init has run.
        if (entry && entry != mJoining && entry->mRing) {
            // Copying the shared pointer means that the push_back is seen by every entry in the
            // ring.
            mJoining->mRing = entry->mRing;
            mJoining->mRing->push_back(mJoining);
            mJoined = true;
            return false;
        }
        window->ForEachChild(this, false);
        // Once joined, false is returned at each level on the way out, which ends the outer walks
        // too.
        return !mJoined;
    }
    bool Joined() const { return mJoined; }

private:
    TTextEdit* mJoining;
    bool mJoined;
};

TTextEdit::TTextEdit()
    : TText(false), mMaxLength(10), mCursor(0), mPassword(false), mCursorShown(false)
{
    mFlags |= kTakesFocus;
    mBlink.Reset();
    mBlink.Start();
}

TTextEdit::~TTextEdit()
{
    // The ring holds raw pointers, so a dying entry has to take itself out or Tab could move the
    // focus to a deleted window.
    if (mRing) {
        auto found = std::find(mRing->begin(), mRing->end(), this);
        if (found != mRing->end())
            mRing->erase(found);
        mRing.reset();
    }
}

const std::vector<TTextEdit*>& TTextEdit::GetTabRing() const
{
    // A static empty ring gives the returned reference something lasting to refer to when the
    // entry has no ring.
    static const TRing none;
    return mRing ? *mRing : none;
}

bool TTextEdit::Init()
{
    // Needs a modal window among the parents, since GetWindowAnim asserts without one. AdoptChild
    // links the child before calling Init for this reason to hold.
    StartWindowAnimation(200, true, true, false);
    // A repeated Init keeps the existing ring, so the entry is not added twice.
    if (!mRing) {
        TWindowManager* manager = TWindowManager::GetInstance();
        TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
        if (top) {
            TextSpider spider(this);
            top->ForEachChild(&spider, false);
        }
        // No other entry was found, so this one starts a ring that holds just itself.
        if (!mRing)
            mRing = std::make_shared<TRing>(1, this);
    }
    return true;
}

bool TTextEdit::OnTaskAnimate()
{
    UpdateText();
    return true;
}

// Puts the cursor at the end. The length limit and mIgnore are not applied here; the paste code
// filters its text before calling.
void TTextEdit::SetText(str text)
{
    mText = text;
    mCursor = mText.length();
    UpdateText();
}

str TTextEdit::GetText()
{
    return mText;
}

void TTextEdit::SetPassword(bool on)
{
    mPassword = on;
    UpdateText();
}

// Rebuilds the display string from mText, mPassword and the cursor, so it has to run after a
// change to one of them.
void TTextEdit::UpdateText()
{
    const int length = mText.length();
    if (mCursor > length)
        mCursor = length;
    if (mCursor < 0)
        mCursor = 0;
    str shown = mText;
    // One star per character keeps the length equal, so mCursor is a valid index into either
    // string.
    if (mPassword)
        shown = str(std::string(static_cast<size_t>(length), '*').c_str());
    str display = shown;
    TWindowManager* manager = TWindowManager::GetInstance();
    if (manager && manager->GetFocusWindow() == this) {
        // The cursor shows in the second half of each 800 unit period: a time of 1300 leaves 500
        // and shows it, 1000 leaves 200 and hides it.
        if (mBlink.GetTime() % 800 > 400) {
            if (!mCursorShown) {
                mCursorShown = true;
                InvalidateRect(nullptr);
            }
            const std::string s = shown.length() ? shown.c_str() : "";
            // With "abc" and the cursor at 1 this gives "a<cursor>bc".
            const std::string withCursor = s.substr(0, static_cast<size_t>(mCursor)) + "<cursor>" +
                                           s.substr(static_cast<size_t>(mCursor));
            display = str(withCursor.c_str());
        } else if (mCursorShown) {
            mCursorShown = false;
            InvalidateRect(nullptr);
        }
    }
    // The explicit TText call is needed: this class's own SetText would store the display string
    // as the typed text and call back into UpdateText.
    TText::SetText(display);
}

void TTextEdit::Backspace()
{
    if (mCursor <= 0)
        return;
    std::string s = mText.length() ? mText.c_str() : "";
    // Removes the character before the cursor: "abcd" with the cursor at 3 becomes "abd" with the
    // cursor at 2.
    s.erase(static_cast<size_t>(mCursor - 1), 1);
    mText = str(s.c_str());
    --mCursor;
    UpdateText();
}

// Answers whether a key may take effect. Tab, Enter and kKeyNoEffect get false here, which makes
// OnChar use its own Tab handling and drop Enter.
bool TTextEdit::KeyHit(eKeyType kind, char key)
{
    switch (kind) {
    case kKeyChar:
        // At a limit of 10 the tenth character is accepted at length 9, and the next is refused
        // and reported as kKeyNoEffect.
        if (mText.length() >= mMaxLength) {
            KeyHit(kKeyNoEffect, key);
            return false;
        }
        return true;
    case kKeyMove:
    case kKeyPaste:
        return true;
    default:
        return false;
    }
}

bool TTextEdit::OnChar(char c)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    if (c == '\t') {
        if (!KeyHit(kKeyTab, c)) {
            const TRing& ring = GetTabRing();
            if (!ring.empty() && manager) {
                auto at = std::find(ring.begin(), ring.end(), this);
                // Starts with the front entry, so Tab wraps round: in a ring of A, B, C, the step
                // past C finds the end and keeps A.
                TTextEdit* next = ring.front();
                if (at != ring.end() && ++at != ring.end())
                    next = *at;
                TWindow* previous = manager->SetFocusWindow(next);
                next->OnSetFocus(previous);
            }
            // Returning false lets HandleEvent pass the Tab on to the parent.
            return false;
        }
    } else if (c == '\r') {
        if (!KeyHit(kKeyEnter, c))
            return false;
    } else if (c == '\b') {
        if (mCursor > 0) {
            if (!KeyHit(kKeyMove, c))
                return false;
            Backspace();
        } else if (!KeyHit(kKeyNoEffect, c)) {
            return false;
        }
    } else if (!IsPrintable(c)) {
        return false;
    } else if (!std::strchr(mIgnore.length() ? mIgnore.c_str() : "", c)) {
        if (!KeyHit(kKeyChar, c))
            return false;
        std::string s = mText.length() ? mText.c_str() : "";
        s.insert(static_cast<size_t>(mCursor), 1, c);
        mText = str(s.c_str());
        ++mCursor;
        UpdateText();
    }
    if (manager)
        manager->PostWindowMessage(new TMessage(TMessage::kTextEditChanged, mName, nullptr));
    return true;
}

bool TTextEdit::OnKeyDown(char key, int modifiers)
{
    if (key == TEvent::kLeft) {
        if (mCursor > 0) {
            if (!KeyHit(kKeyMove, key))
                return false;
            --mCursor;
            UpdateText();
            return true;
        }
        // At either end of the text the arrow key changes nothing but still counts as handled, so
        // it does not travel on to the parent.
        KeyHit(kKeyNoEffect, key);
        return true;
    }
    if (key == TEvent::kRight) {
        if (mCursor < mText.length()) {
            if (!KeyHit(kKeyMove, key))
                return false;
            ++mCursor;
            UpdateText();
            return true;
        }
        KeyHit(kKeyNoEffect, key);
        return true;
    }
    if (static_cast<signed char>(key) > 'Z')
        return false;
    if (!((key == 'V' && (modifiers & TEvent::kModifierCommand)) || key == TEvent::kPaste))
        return false;
    if (!KeyHit(kKeyPaste, 0))
        return false;
    const str clip = ClipboardText();
    if (clip.length() == 0)
        return false;
    std::string text(clip.c_str(), static_cast<size_t>(clip.length()));
    // The cut comes before the filter, so dropped characters can leave the result shorter than the
    // limit.
    if (mMaxLength >= 0 && text.size() > static_cast<size_t>(mMaxLength))
        text.resize(static_cast<size_t>(mMaxLength));
    const std::string ignore = mIgnore.length() ? mIgnore.c_str() : "";
    std::string kept;
    for (char c : text)
        if (ignore.find(c) == std::string::npos && IsPrintable(c))
            kept.push_back(c);
    // A paste replaces the whole text instead of inserting at the cursor.
    SetText(str(kept.c_str()));
    return true;
}

str TTextEdit::ClipboardText()
{
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->StringFromClipboard() : str();
}
