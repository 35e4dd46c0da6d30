/*
 * Checks how windows identify themselves, own and find their children, convert coordinates, route
 * events and run timed animations. The first tests use bare windows with no window manager. Those
 * built on WindowRouting send events into a small nested dialog and compare the calls its windows
 * write to the shared log, in exact order. Events sent through the manager have their posted
 * messages dispatched before control returns, while events given straight to a window leave those
 * messages in the queue to be inspected. The log and the handlers' switches keep their values
 * between events, so a test that sends several must reset them itself.
 */
#include "qmlib/window/windowfixture.h"

#include "window/layeredwindow.h"
#include "window/windowanim.h"
#include "window/xsellwindow.h"

using namespace windowtest;

namespace {

// A game-side button class, creatable by id, three levels below TWindow.
class TGameButton : public TButton {
    QTYPEDEF_DC(TGameButton);
    // CreateFromId is given an id and nothing else, so a class it can create needs a constructor
    // without arguments; this one fixes the button kind itself.
    TGameButton() : TButton(kToggle) {}
};
QTYPEDECL_DC(TGameButton);
QTYPEIMPL_DC(TGameButton, TButton)

class CountingWindow : public TWindow {
public:
    int animations = 0;
    int stopAfter = 2;
    // The counter goes up before the comparison: with stopAfter at 2 the first call gives 1 and
    // asks to go on, the second gives 2 and ends the task.
    bool OnTaskAnimate() override { return ++animations < stopAfter; }
};

// Makes AdoptChild fail when its second argument is true, which is how the tree test gets a child
// that is turned down.
class RefusingWindow : public TWindow {
public:
    bool Init() override { return false; }
};

} // namespace

TEST(WindowClass, IdentityThroughThreeLevelsAndCreateFromId)
{
    TGameButton button;
    EXPECT_TRUE(button.IsKindOf(TGameButton::ClassId()));
    EXPECT_TRUE(button.IsKindOf(TButton::ClassId()));
    EXPECT_TRUE(button.IsKindOf(TLayeredWindow::ClassId()));
    EXPECT_TRUE(button.IsKindOf(TWindow::ClassId()));
    EXPECT_FALSE(button.IsKindOf(TModalWindow::ClassId()));
    TWindow* asWindow = &button;
    EXPECT_EQ(asWindow->GetCast<TButton>(), &button);
    EXPECT_EQ(asWindow->GetCast<TLayeredWindow>(), &button);
    EXPECT_EQ(asWindow->GetCast<TModalWindow>(), nullptr);
    // The static form takes the window as an argument and answers null for null, so a caller need
    // not test the pointer first.
    EXPECT_EQ(TWindow::GetCast<TButton>(nullptr), nullptr);

    TLayeredWindow layered(2);
    // Identity runs from a class to its bases only: a button is a layered window, but a plain
    // layered window is not a button.
    EXPECT_EQ(static_cast<TWindow*>(&layered)->GetCast<TButton>(), nullptr);

    TScreen screen;
    TWindow plain;
    EXPECT_EQ(static_cast<TWindow*>(&screen)->GetCast<TModalWindow>(), &screen);
    EXPECT_EQ(plain.GetCast<TModalWindow>(), nullptr);

    // Distinct ids, pointer-sized.
    EXPECT_NE(TButton::ClassId(), TLayeredWindow::ClassId());
    EXPECT_NE(TScreen::ClassId(), TModalWindow::ClassId());
    // The id is the address of the class's own creator object, which makes it distinct for each
    // such class and is why it needs an integer as wide as a pointer.
    EXPECT_EQ(TGameButton::ClassId(), reinterpret_cast<std::intptr_t>(&TGameButtonDynamicCreate));
    EXPECT_EQ(TXSellWindow::ClassId(), reinterpret_cast<std::intptr_t>(&TXSellWindowDynamicCreate));

    // Having an id is not enough to be creatable: these two classes have ids, yet the answer is
    // null, the same as for id 0.
    EXPECT_EQ(TWindow::CreateFromId(TButton::ClassId()), nullptr);
    EXPECT_EQ(TWindow::CreateFromId(TScreen::ClassId()), nullptr);
    EXPECT_EQ(TWindow::CreateFromId(0), nullptr);
    TWindow* made = TWindow::CreateFromId(TWindow::ClassId());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCast<TButton>(), nullptr);
    // A created window has no parent and belongs to the caller, so each one is deleted before the
    // pointer is used again.
    delete made;
    made = TWindow::CreateFromId(TGameButton::ClassId());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetCast<TGameButton>(), nullptr);
    EXPECT_NE(made->GetCast<TButton>(), nullptr);
    delete made;
    made = TWindow::CreateFromId(TXSellWindow::ClassId());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetCast<TXSellWindow>(), nullptr);
    delete made;
}

TEST(WindowTree, AdoptOrphanAndFind)
{
    TWindow parent;
    parent.mRect = TRect(0, 0, 50, 50);
    TWindow* a = new TWindow;
    a->mRect = TRect(10, 10, 80, 40);
    a->SetName("twin");
    TWindow* b = new TWindow;
    b->SetName("twin");
    TWindow* grandchild = new TWindow;
    grandchild->SetName("deep");

    EXPECT_TRUE(parent.AdoptChild(a, false));
    EXPECT_EQ(parent.mRect, TRect(0, 0, 80, 50));  // right raised, bottom kept
    EXPECT_TRUE(parent.AdoptChild(b, false));
    EXPECT_TRUE(parent.AdoptChild(a, false));      // already there: not moved
    ASSERT_EQ(parent.GetChildren().size(), 2u);
    // A new child goes to the front of the list. Adopting a again succeeds without moving it, so
    // b, adopted later, stays first.
    EXPECT_EQ(parent.GetChildren().front(), b);
    EXPECT_TRUE(b->AdoptChild(grandchild, true));

    // The second argument limits the depth of the search: 0 looks at the window itself, 1 adds its
    // children, and -1 sets no limit. "deep" lies two levels below parent, so 1 misses it and -1
    // finds it.
    EXPECT_EQ(parent.GetChildWindow("twin", 0), nullptr);
    EXPECT_EQ(parent.GetChildWindow("twin", -1), b);  // the newer one
    EXPECT_EQ(parent.GetChildWindow("deep", 1), nullptr);
    EXPECT_EQ(parent.GetChildWindow("deep", -1), grandchild);
    EXPECT_EQ(grandchild->GetChildWindow("deep", 0), grandchild);

    // A refusing child stays out.
    RefusingWindow* refusing = new RefusingWindow;
    EXPECT_FALSE(parent.AdoptChild(refusing, true));
    EXPECT_EQ(refusing->GetParent(), nullptr);
    EXPECT_EQ(parent.GetChildren().size(), 2u);
    // A failed adoption leaves ownership with the caller, and so does OrphanChild below; both
    // windows have to be deleted by hand.
    delete refusing;

    // Adopting into another parent leaves the first one.
    TWindow other;
    EXPECT_TRUE(other.AdoptChild(grandchild, false));
    EXPECT_TRUE(b->GetChildren().empty());
    other.OrphanChild(grandchild);
    EXPECT_EQ(grandchild->GetParent(), nullptr);
    delete grandchild;

    // Deleting a child that is still in the list takes it out.
    delete a;
    ASSERT_EQ(parent.GetChildren().size(), 1u);
    EXPECT_EQ(parent.GetChildren().front(), b);
}

TEST(WindowTree, DeletingALayeredChildLeavesNoLayerEntry)
{
    TLayeredWindow layered(2);
    TWindow* child = new TWindow;
    layered.AdoptChild(child, false);
    ASSERT_EQ(layered.GetLayer(0).size(), 1u);
    // The child is listed twice, among the children and in layer 0, so its destruction has to
    // clear both lists.
    delete child;
    EXPECT_TRUE(layered.GetLayer(0).empty());
    EXPECT_TRUE(layered.GetChildren().empty());
    layered.SetCurrentLayer(1);  // walks the layers; nothing dangling
}

// Each conversion adds or removes top left corners. The child's corner on the screen is (100,50)
// plus the root's (5,5), so client point (1,2) becomes (106,57) on the screen. ClientToParent adds
// the child's own corner alone and gives (101,52). The client rectangle keeps the size and starts
// at (0,0).
TEST(WindowTree, CoordinateConversions)
{
    TWindow root;
    root.mRect = TRect(5, 5, 805, 605);
    TWindow* child = new TWindow;
    child->mRect = TRect(100, 50, 200, 100);
    root.AdoptChild(child, false);
    TRect r;
    child->GetWindowRect(&r);
    EXPECT_EQ(r, TRect(105, 55, 205, 105));
    child->GetClientRect(&r);
    EXPECT_EQ(r, TRect(0, 0, 100, 50));
    TPoint p(1, 2);
    child->ClientToScreen(&p);
    EXPECT_EQ(p, TPoint(106, 57));
    child->ScreenToClient(&p);
    EXPECT_EQ(p, TPoint(1, 2));
    child->ClientToParent(&p);
    EXPECT_EQ(p, TPoint(101, 52));
    child->GetWindowRect(nullptr);  // logs, no crash
}

// The three-level fixture inside a dialog at (100, 100) of the screen:
// "back" (0,0)-(300,300) below "panel" (10,10)-(210,210), which holds
// "inner" (20,20)-(70,70) and a hidden "hidden" (100,100)-(150,150).
class WindowRouting : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dialog = PushDialog();
        back = Add(dialog, new LogWindow("back"), 0, 0, 300, 300);
        // Added after "back" and therefore ahead of it in the child list, which is what puts the
        // panel on top where the two overlap.
        panel = Add(dialog, new LogWindow("panel"), 10, 10, 210, 210);
        inner = Add(panel, new LogWindow("inner"), 20, 20, 70, 70);
        hidden = Add(panel, new LogWindow("hidden"), 100, 100, 150, 150);
        hidden->SetVisible(false);
        // The tests compare the whole log, so anything written during setup has to go first.
        Log().clear();
    }
    LogModal* dialog = nullptr;
    LogWindow *back = nullptr, *panel = nullptr, *inner = nullptr, *hidden = nullptr;
};

TEST_F(WindowRouting, HitTesting)
{
    // Points are in the dialog's coordinates. The inner window starts at 10 + 20 = 30 and ends at
    // 10 + 70 = 80, so (80,80) still hits it and (81,81) falls through to the panel. (350,350) is
    // beyond "back", which ends at 300, and leaves the dialog itself.
    struct Case {
        int x, y;
        const char* expected;
    } cases[] = {
        {15, 15, "panel"},   {30, 30, "inner"},   {80, 80, "inner"},  // edges count as inside
        {81, 81, "panel"},   {120, 120, "panel"},                     // hidden is never hit
        {210, 210, "panel"}, {250, 250, "back"},  {350, 350, "dialog"},
    };
    for (const Case& c : cases) {
        TWindow* hit = dialog->ChildWindowFromPoint(TPoint(c.x, c.y), -1);
        ASSERT_NE(hit, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(std::string(hit->GetName().c_str()), c.expected) << c.x << "," << c.y;
    }
    // With depth 0 the answer is null, even though the point lies inside the dialog.
    EXPECT_EQ(dialog->ChildWindowFromPoint(TPoint(30, 30), 0), nullptr);
    // A hidden window's children are not hit either.
    LogWindow* underHidden = Add(hidden, new LogWindow("under"), 0, 0, 50, 50);
    // The new window covers 110 to 160 in the dialog, so the point is inside it, but the search
    // does not go below its hidden parent.
    EXPECT_EQ(dialog->ChildWindowFromPoint(TPoint(125, 125), -1), panel);
    (void)underHidden;
}

TEST_F(WindowRouting, UnhandledEventsWalkDownTheStackAndUpTheTree)
{
    struct Case {
        int type, x, y, detail;
        LogWindow* taker;
        std::vector<std::string> expected;
        const char* posted;  // name of the kPressAnyKey message delivered, or null
    };
    const int down = TEvent::kEventMouseDown, up = TEvent::kEventMouseUp, move = TEvent::kEventMouseMove;
    // Send takes screen points and each handler sees its own coordinates: (130,130) is (30,30) in
    // the dialog, (20,20) in the panel and (0,0) in the inner window. An event nobody takes goes
    // from inner to its parent, then to the sibling beneath, then to the dialog. A taker ends the
    // walk, and a mouse up that is taken posts no message. Moves post none either.
    std::vector<Case> cases = {
        {down, 130, 130, 0, nullptr,
         {"inner:down 0,0", "dialog:focus", "panel:down 20,20", "back:down 30,30", "dialog:down 30,30"}, nullptr},
        {down, 130, 130, 0, panel, {"inner:down 0,0", "dialog:focus", "panel:down 20,20"}, nullptr},
        {up, 360, 360, 0, nullptr, {"back:up 260,260", "dialog:up 260,260", "dialog:msg 4 mouse:up"},
         "mouse:up"},
        {up, 130, 130, 0, back, {"inner:up 0,0", "panel:up 20,20", "back:up 30,30"}, nullptr},
        {move, 450, 450, 0, nullptr, {"dialog:move 350,350"}, nullptr},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Sets all three switches on each round, so the taker of the previous case is turned off
        // again; a null taker turns off all of them.
        for (LogWindow* w : {back, panel, inner})
            w->takeMouse = w == c.taker;
        Log().clear();
        Send(c.type, c.x, c.y, c.detail);
        EXPECT_EQ(Log(), c.expected) << "case " << i;
        EXPECT_TRUE(mManager->GetMessageQueue().empty()) << "case " << i;  // dispatched after the event
    }
}

TEST_F(WindowRouting, UnhandledMouseUpAndKeyDownPostPressAnyKey)
{
    // Focus on a window with an older sibling under the key event's point:
    // keys go up the tree, never to the sibling.
    mManager->SetFocusWindow(inner);
    TEvent key(TEvent::kEventKeyDown, 'A', TPoint(130, 130), 0);
    // Called on the window and not through the manager, so the posted message stays in the queue,
    // where its type and name can be read.
    inner->HandleEvent(&key, false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"inner:key A", "panel:key A", "dialog:key A"}));
    ASSERT_EQ(mManager->GetMessageQueue().size(), 1u);
    EXPECT_EQ((mManager->GetMessageQueue().front())->GetType(), TMessage::kPressAnyKey);
    EXPECT_STREQ((mManager->GetMessageQueue().front())->GetName().c_str(), "raw:A");

    TEvent mouseUp = Event(TEvent::kEventMouseUp, 350, 350);
    dialog->HandleEvent(&mouseUp, false);
    ASSERT_EQ(mManager->GetMessageQueue().size(), 2u);
    EXPECT_STREQ((mManager->GetMessageQueue().back())->GetName().c_str(), "mouse:up");

    TEvent mouseMove = Event(TEvent::kEventMouseMove, 350, 350);
    dialog->HandleEvent(&mouseMove, false);
    EXPECT_EQ(mManager->GetMessageQueue().size(), 2u);
}

TEST_F(WindowRouting, MouseDownFocusesTheNearestTakesFocusWindow)
{
    panel->takeMouse = true;
    // Clears the focus so that the first click has no previous window to report.
    mManager->SetFocusWindow(nullptr);
    dialog->focusCalls = 0;
    Send(TEvent::kEventMouseDown, 130, 130);
    EXPECT_EQ(mManager->GetFocusWindow(), dialog);
    EXPECT_EQ(dialog->focusCalls, 1);
    EXPECT_EQ(dialog->lastPrevious, nullptr);
    // Focusing the window that already has the focus still calls OnSetFocus, with the window
    // itself as the previous one.
    Send(TEvent::kEventMouseDown, 130, 130);
    EXPECT_EQ(dialog->focusCalls, 2);
    EXPECT_EQ(dialog->lastPrevious, dialog);

    // A takes-focus window lower in the tree wins.
    inner->AddFlagBits(TWindow::kTakesFocus);
    // The search for a focus window starts at the window hit and goes up, so inner is found before
    // the dialog, whose count stays at 2.
    Send(TEvent::kEventMouseDown, 130, 130);
    EXPECT_EQ(mManager->GetFocusWindow(), inner);
    EXPECT_EQ(inner->lastPrevious, dialog);
    EXPECT_EQ(dialog->focusCalls, 2);
}

// The clock of the animation test, moved by hand so that no real waiting is needed.
uint32_t gNow = 1000;
uint32_t FakeNow() { return gNow; }

TEST_F(WindowRouting, WindowAnimationRunsInTheModalTaskList)
{
    TPlatform::SetTimerSource(&FakeNow);
    CountingWindow* counting = Add(panel, new CountingWindow, 0, 0, 10, 10);
    counting->StartWindowAnimation(100, true, true, false);
    // No time has passed since the start, so the first step is not yet due; it comes once the
    // clock has moved by the full 100.
    Tick();
    EXPECT_EQ(counting->animations, 0);
    gNow += 100;
    Tick();
    EXPECT_EQ(counting->animations, 1);
    gNow += 100;
    Tick();
    EXPECT_EQ(counting->animations, 2);  // answered false: the task ended
    EXPECT_TRUE(dialog->GetTaskList()->IsEmpty());
    EXPECT_NE(counting->GetWindowAnim(), nullptr);  // a new one

    // Covered by another dialog, the window's task does not run.
    counting->stopAfter = 100;
    counting->StartWindowAnimation(100, true, true, false);
    mManager->PushModal(new TModalWindow);
    gNow += 100;
    Tick();
    EXPECT_EQ(counting->animations, 2);
    mManager->PopModal();
    // The step that fell due while the dialog was covered runs now, without the clock moving
    // again.
    Tick();
    EXPECT_EQ(counting->animations, 3);

    // A window outside any modal window gets a task that never runs and is
    // freed with the window.
    CountingWindow* loose = new CountingWindow;
    loose->StartWindowAnimation(100, true, true, false);
    gNow += 100;
    Tick();
    EXPECT_EQ(loose->animations, 0);
    delete loose;

    // A window deleted while its task is queued: the task ends quietly.
    CountingWindow* doomed = Add(panel, new CountingWindow, 0, 0, 10, 10);
    doomed->stopAfter = 100;
    doomed->StartWindowAnimation(100, true, true, false);
    // Taking the window out of the tree leaves its task in the dialog's list, so the later Tick
    // meets a task whose window is gone.
    panel->OrphanChild(doomed);
    delete doomed;
    gNow += 100;
    Tick();
    // The source is set on the class and not on the fixture's platform, so it is put back for the
    // tests that follow.
    TPlatform::SetTimerSource(nullptr);
}
