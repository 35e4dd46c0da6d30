// Text windows, text entries on a fake clock, and image windows.

#include "qmlib/window/windowscriptfixture.h"
#include "support/assertionline.h"

#include "window/button.h"
#include "window/image.h"
#include "window/text.h"
#include "window/textedit.h"
#include "text/textgraphic.h"
#include "gl/texture.h"

using namespace wstest;

namespace {

// Records the vetoes it is offered and hands out a clipboard.
class RecordingEdit : public TTextEdit {
public:
    std::vector<std::pair<int, int>> hits;
    std::string clipboard;
    bool KeyHit(eKeyType kind, char key) override
    {
        // Recorded before the base class answers, so keys that are then refused appear in hits
        // too.
        hits.emplace_back(kind, key);
        return TTextEdit::KeyHit(kind, key);
    }

protected:
    str ClipboardText() override { return str(clipboard.c_str()); }
};

} // namespace

// Puts the windows under test into a 400 by 300 modal dialog. The tests call the windows' handlers
// directly and judge the outcome by window state, the manager's message queue or the recorded
// draws.
class TextWindowsTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        mDialog = new TModalWindow;
        mManager->PushModal(mDialog);
        mDialog->SetWindowSize(400, 300);
    }
    RecordingEdit* NewEdit(const char* name, const char* text, int length = 10)
    {
        RecordingEdit* e = new RecordingEdit;
        e->SetName(name);
        e->mRect = TRect(0, 0, 200, 20);
        mDialog->AdoptChild(e, true);
        e->Create(text, 200, 20, 0, "", 16, TColor(1, 1, 1, 1));
        e->SetMaxLength(length);
        return e;
    }
    // Counts the change messages still queued. No test here drains the queue, so the number is a
    // running total.
    int Changes()
    {
        int n = 0;
        for (TMessage* m : mManager->GetMessageQueue())
            n += m->GetType() == TMessage::kTextEditChanged;
        return n;
    }
    TModalWindow* mDialog = nullptr;
};

TEST_F(TextWindowsTest, TypingTable)
{
    RecordingEdit* e = NewEdit("name", "");
    e->SetMaxLength(3);
    e->SetIgnoreChars("_");
    // Each row starts from the state the row before it left, and changes is the total so far. The
    // ignored '_' counts as handled and raises the total to 3 though the text stays "ab"; 'd'
    // meets the limit of 3 and is refused without a message.
    struct Step {
        char c;
        bool handled;
        const char* text;
        int cursor;
        int changes;
    } steps[] = {
        {'a', true, "a", 1, 1},      {'b', true, "ab", 2, 2},     {'_', true, "ab", 2, 3},
        {'c', true, "abc", 3, 4},    {'d', false, "abc", 3, 4},   {127, false, "abc", 3, 4},
        {'\x80', false, "abc", 3, 4}, {1, false, "abc", 3, 4},    {'\b', true, "ab", 2, 5},
        {'\r', false, "ab", 2, 5},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(e->OnChar(s.c), s.handled) << int(s.c);
        EXPECT_EQ(e->GetText(), str(s.text)) << int(s.c);
        EXPECT_EQ(e->GetCursor(), s.cursor) << int(s.c);
        EXPECT_EQ(Changes(), s.changes) << int(s.c);
    }
    // The full text notified KeyHit(5) before refusing 'd'.
    bool notified = false;
    for (auto& h : e->hits)
        notified |= h.first == TTextEdit::kKeyNoEffect && h.second == 'd';
    EXPECT_TRUE(notified);
    EXPECT_EQ(mManager->GetMessageQueue().back()->GetName(), str("name"));

    // Cursor keys and Backspace at the ends.
    EXPECT_TRUE(e->OnKeyDown(TEvent::kLeft, 0));
    EXPECT_TRUE(e->OnKeyDown(TEvent::kLeft, 0));
    EXPECT_EQ(e->GetCursor(), 0);
    EXPECT_TRUE(e->OnKeyDown(TEvent::kLeft, 0));  // nothing to do, still handled
    // Unlike Left at the same spot, Backspace with nothing before the cursor reports the key as
    // unhandled.
    EXPECT_FALSE(e->OnChar('\b'));
    // The text is down to two of three characters, so 'x' fits, and it goes in at cursor 0. Two
    // Rights then take the cursor from 1 to 3, and the third stops at the end.
    EXPECT_TRUE(e->OnChar('x'));
    EXPECT_EQ(e->GetText(), str("xab"));
    EXPECT_TRUE(e->OnKeyDown(TEvent::kRight, 0));
    EXPECT_TRUE(e->OnKeyDown(TEvent::kRight, 0));
    EXPECT_TRUE(e->OnKeyDown(TEvent::kRight, 0));
    EXPECT_EQ(e->GetCursor(), 3);
    EXPECT_FALSE(e->OnKeyDown('a', 0));  // above 'Z'
}

TEST_F(TextWindowsTest, PasteIsCutThenCleaned)
{
    RecordingEdit* e = NewEdit("e", "old", 5);
    e->SetIgnoreChars("-");
    const int before = Changes();
    // The literal is split because \x takes all the hex digits that follow: joined, c, d, e and f
    // would become part of the escape.
    e->clipboard = "ab-\x01" "cdefgh";
    EXPECT_TRUE(e->OnKeyDown('V', TEvent::kModifierCommand));
    // The order shows in the result: cleaning first would have left "abcdefgh", cut to "abcde".
    // The old text is replaced, not extended.
    EXPECT_EQ(e->GetText(), str("abc"));  // "ab-\1c" cut to 5, then cleaned
    EXPECT_EQ(e->GetCursor(), 3);
    EXPECT_EQ(Changes(), before);  // a paste posts no change
    e->clipboard = "";
    EXPECT_FALSE(e->OnKeyDown(TEvent::kPaste, 0));
    EXPECT_FALSE(e->OnKeyDown('V', 0));
}

TEST_F(TextWindowsTest, BlinkPasswordAndTabRing)
{
    RecordingEdit* a = NewEdit("a", "abc");
    a->SetPassword(true);
    EXPECT_EQ(a->GetTextGraphic()->GetText(), str("***"));
    TWindow* previous = mManager->SetFocusWindow(a);
    (void)previous;
    // The blink clock starts at 1000 on the fake timer: the cursor shows in
    // the second half of each 800 ms.
    scripttest::FakeNow() += 450;
    // 450 ms after the start lies in the second half of the 800 ms period, so the cursor shows; it
    // is added to the drawn text as a tag after the stars.
    a->OnTaskAnimate();
    EXPECT_TRUE(a->IsCursorShown());
    EXPECT_EQ(a->GetTextGraphic()->GetText(), str("***<cursor>"));
    scripttest::FakeNow() += 400;
    // Now 850 ms after the start, which is 50 ms into the next period and so in the hidden half.
    a->OnTaskAnimate();
    EXPECT_FALSE(a->IsCursorShown());
    EXPECT_EQ(a->GetTextGraphic()->GetText(), str("***"));

    // One entry: Tab keeps the focus; with three it rings around.
    EXPECT_FALSE(a->OnChar('\t'));
    EXPECT_EQ(mManager->GetFocusWindow(), a);
    RecordingEdit* b = NewEdit("b", "");
    RecordingEdit* c = NewEdit("c", "");
    ASSERT_EQ(a->GetTabRing().size(), 3u);
    EXPECT_FALSE(a->OnChar('\t'));
    EXPECT_EQ(mManager->GetFocusWindow(), b);
    // b has the focus, but the step is taken from the entry that gets the Tab: c is last, so the
    // ring wraps to a.
    c->OnChar('\t');
    EXPECT_EQ(mManager->GetFocusWindow(), a);
    delete b;
    EXPECT_EQ(a->GetTabRing().size(), 2u);
}

TEST_F(TextWindowsTest, TextInvalidationScrollAndLinks)
{
    TText* t = new TText(false);
    mDialog->AdoptChild(t, true);
    ASSERT_TRUE(t->Create("", 200, 40, 0, "", 16, TColor(1, 1, 1, 1)));
    mManager->DirtyWindows();
    // Cleared after DirtyWindows() so that the checks below see what SetText() alone does to the
    // flag.
    t->ClearFlagBits(TWindow::kNeedsDrawing);
    t->SetText("first");  // from empty: no invalidation
    EXPECT_FALSE(t->GetFlags() & TWindow::kNeedsDrawing);
    t->SetText("first");
    EXPECT_FALSE(t->GetFlags() & TWindow::kNeedsDrawing);
    t->SetText("second");
    EXPECT_TRUE(t->GetFlags() & TWindow::kNeedsDrawing);
    TRect r(1, 2, 3, 4);
    EXPECT_TRUE(t->OnDirtyRect(&r));
    EXPECT_EQ(r, TRect(0, 0, 200, 40));
    EXPECT_FALSE(t->OnDirtyRect(nullptr));
    scripttest::LogCapture log;
    log.Start();
    // A zero width or height is refused, and each refusal logs one line naming the failing
    // argument, checked in call order below.
    EXPECT_FALSE(t->Create("x", 0, 10, 0, "", 16, TColor()));
    EXPECT_FALSE(t->Create("x", 10, 0, 0, "", 16, TColor()));
    const std::vector<std::string> lines = log.Stop();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(asserttest::IsAssertionLine(lines[0], "w", "text.cpp"));
    EXPECT_TRUE(asserttest::IsAssertionLine(lines[1], "h", "text.cpp"));

    // Links press the button of their id in the dialog.
    TButton* go = new TButton(TButton::kPush);
    go->SetName("go");
    go->mRect = TRect(0, 100, 10, 110);
    mDialog->AdoptChild(go, true);
    TText* link = new TText(false);
    mDialog->AdoptChild(link, true);
    ASSERT_TRUE(link->Create("<a id=\"go\">Go</a> and <a id=\"nowhere\">nowhere</a>", 300, 40, 0, "", 16,
                             TColor(1, 1, 1, 1)));
    const TPoint onGo(4, 8), offLinks(290, 35);
    // The press just remembers the link; the button's message is posted on release, and not if the
    // release is off the link.
    ASSERT_TRUE(link->OnMouseDown(onGo));
    EXPECT_EQ(link->GetPressedLink(), str("go"));
    EXPECT_TRUE(link->OnMouseUp(offLinks));  // released elsewhere: nothing pressed
    EXPECT_EQ(link->GetPressedLink(), str());
    EXPECT_TRUE(mManager->GetMessageQueue().empty());
    ASSERT_TRUE(link->OnMouseDown(onGo));
    EXPECT_TRUE(link->OnMouseUp(onGo));
    ASSERT_FALSE(mManager->GetMessageQueue().empty());
    EXPECT_EQ(mManager->GetMessageQueue().back()->GetName(), str("go"));
    EXPECT_FALSE(link->OnMouseDown(offLinks));
}

TEST_F(TextWindowsTest, ImagesSizeNameAndDrawPaths)
{
    Images()["pic.png"] = {100, 50, false};
    Images()["alpha.png"] = {10, 10, true};
    TImage* image = new TImage(true);
    EXPECT_TRUE(image->GetFlags() & TWindow::kCacheable);
    mDialog->AdoptChild(image, true);
    image->SetTexture(TTexture::Get("pic.png", 0), 1.5f);
    EXPECT_EQ(image->GetWindowWidth(), 150);
    EXPECT_EQ(image->GetWindowHeight(), 75);
    EXPECT_EQ(image->GetName(), str("pic.png."));
    // Sizes round to the nearest pixel: 100 * 0.333 = 33.3 gives 33, and 50 * 0.333 = 16.65 gives
    // 17.
    image->SetTexture(TTexture::Get("pic.png", 0), 0.333f);
    EXPECT_EQ(image->GetWindowWidth(), 33);
    EXPECT_EQ(image->GetWindowHeight(), 17);
    image->SetTexture(nullptr, 1);
    EXPECT_EQ(image->GetWindowWidth(), 33);  // no texture: the size stays
    Draws().clear();
    image->Draw();
    EXPECT_TRUE(Draws().empty());

    TImage* named = new TImage(false);
    named->SetName("mine");
    named->SetTexture(TTexture::Get("pic.png", 0), 1);
    EXPECT_EQ(named->GetName(), str("mine"));
    mDialog->AdoptChild(named, true);
    named->SetWindowPos(10, 20);
    // With an empty dirty list the whole window is drawn.
    named->GetDirtyRectangles()->clear();
    Draws().clear();
    named->Draw();  // opaque, scale 1: the fast path, whole window
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0], "fast 10,20 0,0,100,50");
    named->SetAlpha(0.5f);
    // Half alpha leaves the fast path, and the two dirty rectangles give one draw each. The second
    // lands at the window position plus its own corner: 10 + 50 = 60 and 20 + 20 = 40.
    named->GetDirtyRectangles()->assign({TRect(0, 0, 10, 10), TRect(50, 20, 60, 30)});
    Draws().clear();
    named->Draw();
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[1], "draw 60,40 a0.5 s1 50,20,60,30");

    // The texture's own alpha is enough to rule out the fast path, even at scale 1 and without
    // SetAlpha().
    TImage* alpha = new TImage(false);
    alpha->SetTexture(TTexture::Get("alpha.png", 0), 1);
    mDialog->AdoptChild(alpha, true);
    alpha->GetDirtyRectangles()->clear();
    Draws().clear();
    alpha->Draw();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].substr(0, 4), "draw");
}
