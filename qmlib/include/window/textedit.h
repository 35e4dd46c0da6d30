#ifndef QM_TEXTEDIT_H
#define QM_TEXTEDIT_H

#include "base/clock.h"
#include "base/str.h"
#include "window/text.h"

#include <memory>
#include <vector>

// A one-line text entry: its own plain text and cursor, shown with a
// blinking cursor while it has the focus (or as "*" for a password). It
// takes printable characters, Backspace, Left, Right and a paste, moves the
// focus on Tab through the entries of its dialog, and posts a
// kTextEditChanged message named after itself on every change.
class TTextEdit : public TText {
    QTYPEDEF(TTextEdit);

    // What a key is about to do; offered to KeyHit.
    enum eKeyType {
        kKeyChar = 0,      // a printable character about to be inserted
        kKeyMove = 1,      // a cursor move or a Backspace about to delete
        kKeyEnter = 2,
        kKeyTab = 3,
        kKeyPaste = 4,
        kKeyNoEffect = 5   // notification: the key changed nothing
    };

    TTextEdit();
    ~TTextEdit() override;

    // Starts the blink and joins the Tab ring of the top modal window.
    bool Init() override;
    bool OnTaskAnimate() override;
    bool OnChar(char c) override;
    bool OnKeyDown(char key, int modifiers) override;
    void SetText(str text) override;
    str GetText() override;
    // The veto hook: false stops the key (kinds 0, 1, 4) or lets the
    // window handle it (2, 3).
    virtual bool KeyHit(eKeyType kind, char key);

    void SetPassword(bool on);
    void SetIgnoreChars(str chars) { mIgnore = chars; }
    void SetMaxLength(int length) { mMaxLength = length; }
    int GetMaxLength() const { return mMaxLength; }
    int GetCursor() const { return mCursor; }
    bool IsCursorShown() const { return mCursorShown; }
    // The entries of this entry's dialog in Tab order.
    const std::vector<TTextEdit*>& GetTabRing() const;

    // Rebuilds the shown text from the text, the password flag and the blink.
    void UpdateText();
    void Backspace();

    // True for the bytes typing inserts: 32 to 126.
    static bool IsPrintable(char c) { return c >= 32 && c < 127; }

protected:
    // The clipboard's text (the platform's).
    virtual str ClipboardText();

private:
    friend class TextSpider;
    typedef std::vector<TTextEdit*> TRing;

    int mMaxLength;
    std::shared_ptr<TRing> mRing;
    str mText;
    int mCursor;
    bool mPassword;
    bool mCursorShown;
    str mIgnore;
    TClock mBlink;
};

#endif
