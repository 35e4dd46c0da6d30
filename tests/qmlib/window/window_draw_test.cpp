/*
 * The tests mark areas of windows as needing paint, let the manager draw, and compare what was
 * marked, clipped and painted with the expected result. A marking enters at one window and climbs
 * through its parents, shifted into each one's coordinates, until an opaque window or the top
 * stops it; drawing then runs the other way, parents before children. Two logs serve as evidence:
 * Log() holds what the windows were told, and mDisplay.log what the display was asked to do. Both
 * only grow, so a test has to clear them before the step it wants to observe.
 */
#include "qmlib/window/windowfixture.h"

#include <algorithm>

using namespace windowtest;

namespace {

// Turns every marking into a whole-screen one.
class WideningWindow : public LogWindow {
public:
    WideningWindow() : LogWindow("wide") {}
    bool OnDirtyRect(TRect* rect) override
    {
        LogWindow::OnDirtyRect(rect);
        // A null rectangle gives the hook nothing to rewrite, so it has to leave before the
        // assignment below.
        if (!rect)
            return false;
        *rect = TRect(0, 0, 800, 600);
        return true;
    }
};

// Picks the paint entries out of the shared log and returns the bare window names in paint order:
// "a:draw" gives "a". The length test comes first because size() - 5 would wrap around on a
// shorter line.
std::vector<std::string> Draws()
{
    std::vector<std::string> out;
    for (const std::string& line : Log())
        if (line.size() > 5 && line.compare(line.size() - 5, 5, ":draw") == 0)
            out.push_back(line.substr(0, line.size() - 5));
    return out;
}

} // namespace

class WindowDrawTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dialog = PushDialog();
        // The first tick uses up the markings from pushing the dialog, so that they don't show up
        // in a test's own results.
        Tick();
        Log().clear();
        mDisplay.log.clear();
    }
    LogModal* dialog = nullptr;
};

TEST_F(WindowDrawTest, InvalidationSpreadsToTheParentsArea)
{
    LogWindow* parent = Add(dialog, new LogWindow("parent"), 0, 0, 400, 300);
    LogWindow* child = Add(parent, new LogWindow("child"), 100, 100, 200, 200);
    mManager->DirtyWindows();

    // The right edge 0 lies left of the left edge 10, so the width is negative and the call must
    // mark nothing.
    TRect degenerate(10, 10, 0, 50);
    child->InvalidateRect(&degenerate);
    EXPECT_FALSE(mManager->IsDirty(child));

    TRect area(0, 0, 20, 20);
    child->InvalidateRect(&area);
    EXPECT_TRUE(mManager->IsDirty(child));
    EXPECT_TRUE(child->GetFlags() & TWindow::kNeedsDrawing);
    ASSERT_EQ(parent->GetDirtyRectangles()->size(), 1u);
    // The child sits at (100, 100) in its parent, so (0, 0, 20, 20) arrives there as (100, 100,
    // 120, 120). The parent sits at (0, 0) of the dialog, which therefore gets the same numbers.
    EXPECT_EQ(parent->GetDirtyRectangles()->front(), TRect(100, 100, 120, 120));
    EXPECT_TRUE(mManager->IsDirty(dialog));
    EXPECT_EQ(dialog->GetDirtyRectangles()->front(), TRect(100, 100, 120, 120));
    // The root screen is opaque and the top: the screen's area.
    EXPECT_TRUE(mManager->IsDirty(mScreen));

    // Two areas of a plain window leave one bounding rectangle.
    TRect second(30, 40, 50, 60);
    child->InvalidateRect(&second);
    ASSERT_EQ(child->GetDirtyRectangles()->size(), 1u);
    // Left and top come from the first area, right and bottom from the second.
    EXPECT_EQ(child->GetDirtyRectangles()->front(), TRect(0, 0, 50, 60));
}

TEST_F(WindowDrawTest, OpaqueWindowsStopTheSpread)
{
    TWindow top;
    top.mRect = TRect(0, 0, 300, 300);
    TWindow* opaque = new TWindow;
    opaque->mRect = TRect(10, 10, 200, 200);
    // An opaque window hides what is behind it, so a change inside it needs no repaint further up.
    // It is still marked itself.
    opaque->AddFlagBits(TWindow::kOpaque);
    top.AdoptChild(opaque, false);
    TWindow* inner = new TWindow;
    inner->mRect = TRect(0, 0, 50, 50);
    opaque->AdoptChild(inner, false);
    mManager->DirtyWindows();
    inner->InvalidateRect(nullptr);
    EXPECT_TRUE(mManager->IsDirty(inner));
    EXPECT_TRUE(mManager->IsDirty(opaque));
    EXPECT_FALSE(mManager->IsDirty(&top));
}

TEST_F(WindowDrawTest, WholeScreenFlag)
{
    mManager->DrawStack();
    EXPECT_FALSE(mManager->WasScreenInvalidated());
    // As large as the screen, but starting at (100, 100) on it because the dialog does.
    // Invalidating it whole raises the flag even so; a 10 by 10 part does not.
    LogWindow* full = Add(dialog, new LogWindow("full"), 0, 0, 800, 600);
    TRect small(0, 0, 10, 10);
    full->InvalidateRect(&small);
    EXPECT_FALSE(mManager->WasScreenInvalidated());
    full->InvalidateRect(nullptr);
    EXPECT_TRUE(mManager->WasScreenInvalidated());
}

TEST_F(WindowDrawTest, AWideningHookReportsTheChangeToTheChild)
{
    WideningWindow* wide = Add(dialog, new WideningWindow, 0, 0, 400, 300);
    LogWindow* child = Add(wide, new LogWindow("child"), 50, 50, 100, 100);
    TRect area(0, 0, 10, 10);
    // The rectangle is both input and result. The parent's hook widens it to (0, 0, 800, 600),
    // which is (-50, -50, 750, 550) seen from the child at (50, 50), and the child's 50 by 50 size
    // cuts that down.
    EXPECT_TRUE(child->InternalInvalidateRect(&area, true, true));
    EXPECT_EQ(area, TRect(0, 0, 50, 50));  // clipped to the child, in its coordinates
}

TEST_F(WindowDrawTest, DrawOrderClipsAndHiddenSubtrees)
{
    LogWindow* a = Add(dialog, new LogWindow("a"), 0, 0, 100, 100);
    LogWindow* b = Add(dialog, new LogWindow("b"), 50, 50, 450, 350);  // reaches off the dialog
    LogWindow* c = Add(b, new LogWindow("c"), 10, 10, 20, 20);
    LogWindow* h = Add(dialog, new LogWindow("h"), 0, 0, 10, 10);
    LogWindow* hc = Add(h, new LogWindow("hc"), 0, 0, 5, 5);
    h->SetVisible(false);
    // The mark goes on a visible window whose parent is hidden, to show that the parent's state
    // decides.
    hc->InvalidateRect(nullptr);
    Tick();
    // Parents before children, oldest child first; the hidden one and its
    // marked child not at all.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"dialog", "a", "b", "c"}));
    EXPECT_EQ(mDisplay.log.front(), "begin all");
    EXPECT_EQ(mDisplay.log.back(), "end");
    auto has = [this](const std::string& line) {
        return std::find(mDisplay.log.begin(), mDisplay.log.end(), line) != mDisplay.log.end();
    };
    EXPECT_TRUE(has("clip 0,0,800,600"));      // the screen
    EXPECT_TRUE(has("clip 100,100,500,400"));  // the dialog
    // The dialog is 400 by 300 at (100, 100), so b would end at (550, 450) on the screen and is
    // cut at (500, 400).
    EXPECT_TRUE(has("clip 150,150,500,400"));  // b, cut to the dialog's clip
    EXPECT_TRUE(has("clip 160,160,170,170"));  // c
    EXPECT_FALSE(has("clip 100,100,110,110")); // h is skipped before its clip
    // Every clip must be undone, or a later window would be drawn inside a stale one. The prefix
    // test with its trailing space keeps "unclip" out of the second count.
    EXPECT_EQ(std::count(mDisplay.log.begin(), mDisplay.log.end(), "unclip"),
              std::count_if(mDisplay.log.begin(), mDisplay.log.end(),
                            [](const std::string& l) { return l.rfind("clip ", 0) == 0; }));
    EXPECT_TRUE(hc->GetFlags() & TWindow::kNeedsDrawing);  // still waiting
    EXPECT_FALSE(c->GetFlags() & TWindow::kNeedsDrawing);
    EXPECT_TRUE(c->GetDirtyRectangles()->empty());
    (void)a;
}

TEST_F(WindowDrawTest, OnlyMarkedWindowsPaint)
{
    LogWindow* a = Add(dialog, new LogWindow("a"), 0, 0, 100, 100);
    LogWindow* b = Add(dialog, new LogWindow("b"), 200, 200, 300, 300);
    LogWindow* c = Add(b, new LogWindow("c"), 10, 10, 20, 20);
    Tick();
    Log().clear();
    // A marked child under an unmarked parent is painted, and only it.
    c->AddFlagBits(TWindow::kNeedsDrawing);
    // Drawing the dialog directly bypasses the manager, so only the flag set on c decides what is
    // painted.
    EXPECT_TRUE(dialog->DoDraw(TWindow::kDrawNormal));
    EXPECT_EQ(Draws(), (std::vector<std::string>{"c"}));

    // A tick with nothing dirty draws nothing; a marked window draws with
    // what overlaps it.
    mDisplay.log.clear();
    mManager->DrawStack();
    EXPECT_TRUE(mDisplay.log.empty());
    Log().clear();
    TRect area(0, 0, 5, 5);
    a->InvalidateRect(&area);
    mManager->DrawStack();
    EXPECT_EQ(mDisplay.log.front(), "begin keep");
    std::vector<std::string> drawn = Draws();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "a"), drawn.end());
    // b starts at (200, 200) and a ends at (100, 100), so they don't overlap and b stays unpainted
    // along with its child.
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), "b"), drawn.end());
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), "c"), drawn.end());
}

TEST_F(WindowDrawTest, MovingAndResizingInvalidateBothPlaces)
{
    LogWindow* w = Add(dialog, new LogWindow("w"), 10, 10, 60, 60);
    mManager->DirtyWindows();
    dialog->GetDirtyRectangles()->clear();
    w->SetWindowPos(100, 100);
    EXPECT_EQ(w->mRect, TRect(100, 100, 150, 150));
    // The old place (10, 10, 60, 60) and the new one (100, 100, 150, 150) merge into one rectangle
    // that covers both.
    EXPECT_EQ(dialog->GetDirtyRectangles()->front(), TRect(10, 10, 150, 150));
    // Without this the next area would merge with the one from the move and start at (10, 10)
    // again.
    dialog->GetDirtyRectangles()->clear();
    w->SetWindowSize(10, 20);
    EXPECT_EQ(w->mRect, TRect(100, 100, 110, 120));
    // The window shrinks, so its old area already contains the new one and is the whole result.
    EXPECT_EQ(dialog->GetDirtyRectangles()->front(), TRect(100, 100, 150, 150));
}

TEST_F(WindowDrawTest, ScreenFillSuspensionAndTopModalOnly)
{
    mScreen->SetFill(true, TColor(0, 0, 0, 1));
    Tick();
    EXPECT_NE(std::find(mDisplay.log.begin(), mDisplay.log.end(), "fill 0,0,800,600"), mDisplay.log.end());
    mScreen->SetFill(false, TColor());
    mDisplay.log.clear();
    Tick();
    EXPECT_EQ(std::count_if(mDisplay.log.begin(), mDisplay.log.end(),
                            [](const std::string& l) { return l.rfind("fill", 0) == 0; }),
              0);

    mManager->SuspendDrawing(true);
    mDisplay.log.clear();
    Tick();
    // A suspended tick doesn't even begin a frame.
    EXPECT_TRUE(mDisplay.log.empty());
    mManager->SuspendDrawing(false);

    LogModal* top = new LogModal("top");
    mManager->PushModal(top);
    mManager->SetTopModalOnly(true);
    Log().clear();
    Tick();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"top"}));
    mManager->SetTopModalOnly(false);
    Log().clear();
    Tick();
    // The test marks nothing after switching back, yet the dialog is painted again, before the
    // modal window that lies on it.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"dialog", "top"}));
}
