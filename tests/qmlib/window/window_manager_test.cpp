#include "qmlib/window/windowfixture.h"
#include "support/environmentsetting.h"

#include "base/messagelistener.h"
#include "window/windowfactory.h"

using namespace windowtest;

namespace {

class RecordingListener : public TMessageListener {
public:
    RecordingListener(const char* name, int takesType) : mName(name), mTakes(takesType) {}
    bool OnMessage(TMessage* m) override
    {
        Log().push_back(mName + ":listen " + m->GetName().c_str());
        return m->GetType() == mTakes;
    }

private:
    std::string mName;
    int mTakes;
};

// Posts two messages while it handles the first one.
class PostingWindow : public LogWindow {
public:
    PostingWindow() : LogWindow("poster") {}
    bool OnMessage(TMessage* m) override
    {
        LogWindow::OnMessage(m);
        if (m->GetName() == str("first")) {
            TWindowManager* wm = TWindowManager::GetInstance();
            wm->PostWindowMessage(new TMessage(3, "second", this));
            wm->PostWindowMessage(new TMessage(3, "third", this));
        }
        return true;
    }
};

// Destroys itself through the manager while a message is delivered to it.
class SelfDestroyingWindow : public LogWindow {
public:
    SelfDestroyingWindow() : LogWindow("selfish") {}
    bool OnMessage(TMessage* m) override
    {
        LogWindow::OnMessage(m);
        GetParent()->OrphanChild(this);
        TWindowManager::GetInstance()->SafeDestroyWindow(this);
        mName = "still alive";
        return true;
    }
};

int gFactoriesAlive = 0;
class CountingFactory : public TWindowFactory {
public:
    CountingFactory() { ++gFactoriesAlive; }
    ~CountingFactory() override { --gFactoriesAlive; }
    TWindow* Create(TWindowStyle*) override { return new TWindow; }
};

// Pops the dialog from its button's command.
class PopAction : public TButton::Action {
public:
    void DoAction(TButton*) override { TWindowManager::GetInstance()->PopModal(); }
};

std::vector<std::string> Names(const std::list<TMessage*>& queue)
{
    std::vector<std::string> out;
    for (TMessage* m : queue)
        out.push_back(m->GetName().c_str());
    return out;
}

} // namespace

class WindowManagerTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        mManager->AttachWindowScript(&script);
        dialog = PushDialog();
        Log().clear();
    }
    FakeScript script;
    LogModal* dialog = nullptr;
};

TEST_F(WindowManagerTest, AttachingTheScript)
{
    EXPECT_EQ(mManager->GetScript(), &script);
    ASSERT_GE(script.log.size(), 3u);
    EXPECT_EQ(script.log[0], "type XSellWindow");
    EXPECT_EQ(script.log[1], "push");
    EXPECT_EQ(script.log[2], "bind");
    EXPECT_EQ(script.stack.back(), dialog);  // the new top replaced the stack

    script.log.clear();
    LogWindow* holder = Add(dialog, new LogWindow("holder"), 0, 0, 10, 10);
    mManager->RunScript(holder, "dialogs/x.lua");
    EXPECT_EQ(script.log, (std::vector<std::string>{"push", "run dialogs/x.lua", "pop"}));
    EXPECT_EQ(script.stack.back(), dialog);
    EXPECT_FALSE(mManager->EnableStringTable(true));
    EXPECT_TRUE(mManager->EnableStringTable(false));
}

TEST_F(WindowManagerTest, CaptureSequences)
{
    LogWindow* a = Add(dialog, new LogWindow("a"), 0, 0, 50, 50);
    LogWindow* b = Add(dialog, new LogWindow("b"), 100, 0, 150, 50);
    LogWindow* c = Add(dialog, new LogWindow("c"), 200, 0, 250, 50);
    for (LogWindow* w : {a, b, c})
        w->takeMouse = true;
    EXPECT_EQ(mManager->SetCapture(a), nullptr);
    EXPECT_EQ(mManager->SetCapture(a), a);   // already first
    EXPECT_EQ(mManager->SetCapture(b), a);   // new: the previous first
    EXPECT_EQ(mManager->SetCapture(a), a);   // deeper in the list: itself, no move
    EXPECT_EQ(mManager->GetCaptureList().front(), b);

    // A move outside both: each is told it left, then gets the move, in list order.
    Send(TEvent::kEventMouseMove, 700, 500);
    EXPECT_EQ(Log(), (std::vector<std::string>{"b:leave", "b:move 500,400", "a:leave", "a:move 600,400"}));

    // Inside one: no leave for it, its client point.
    Log().clear();
    Send(TEvent::kEventMouseMove, 110, 110);
    EXPECT_EQ(Log(), (std::vector<std::string>{"b:leave", "b:move -90,10", "a:move 10,10"}));

    Log().clear();
    Send(TEvent::kEventMouseLeave, 0, 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"b:leave", "a:leave"}));
    EXPECT_EQ(mManager->GetCaptureList().size(), 2u);

    // Pushing a modal window tells the capturing windows and empties the list.
    mManager->SetCapture(c);
    Log().clear();
    LogModal* top = new LogModal("top");
    mManager->PushModal(top);
    EXPECT_TRUE(mManager->GetCaptureList().empty());
    EXPECT_EQ(Log()[0], "c:leave");
    EXPECT_EQ(Log()[1], "b:leave");
    EXPECT_EQ(Log()[2], "a:leave");

    mManager->ReleaseCapture(a);  // not there: nothing
}

TEST_F(WindowManagerTest, ModalStackAndFocus)
{
    EXPECT_EQ(mManager->GetScreen(), mScreen);
    EXPECT_EQ(mScreen->mRect, TRect(0, 0, 800, 600));  // sized to the viewport
    EXPECT_EQ(mManager->GetModalStack().back(), mScreen);
    EXPECT_EQ(mManager->GetTopModalWindow(), dialog);
    EXPECT_EQ(mManager->GetFocusWindow(), dialog);
    EXPECT_EQ(dialog->GetParent(), mScreen);
    EXPECT_EQ(dialog->mRect, TRect(100, 100, 500, 400));  // set size kept

    LogModal* sized = new LogModal("sized");
    sized->mRect = TRect(10, 10, 10, 10);
    mManager->PushModal(sized);
    EXPECT_EQ(sized->GetParent(), dialog);
    EXPECT_EQ(sized->GetWindowWidth(), 400);  // zero width: the parent's size
    EXPECT_EQ(sized->GetWindowHeight(), 300);
    EXPECT_EQ(sized->lastPrevious, dialog);
    EXPECT_EQ(script.stack, (std::vector<TWindow*>{sized}));

    bool deleted = false;
    sized->deleted = &deleted;
    mManager->PopModal();
    EXPECT_EQ(mManager->GetTopModalWindow(), dialog);
    EXPECT_EQ(mManager->GetFocusWindow(), dialog);
    EXPECT_EQ(dialog->lastPrevious, sized);
    EXPECT_EQ(sized->GetParent(), nullptr);
    EXPECT_FALSE(deleted);  // until the next event starts
    EXPECT_EQ(script.stack, (std::vector<TWindow*>{dialog}));
    Send(TEvent::kEventActivate, 0, 0, 1);
    EXPECT_TRUE(deleted);

    // The closed notice reaches the script.
    script.messages.clear();
    Tick();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].first, TMessage::kModalClosed);

    // Without a focus window keys go to the top modal window.
    dialog->SetDefaultFocus(nullptr);
    mManager->SetFocusWindow(nullptr);
    Log().clear();
    Send(TEvent::kEventKeyDown, 0, 0, 'Q');
    EXPECT_EQ(Log(), (std::vector<std::string>{"dialog:key Q", "dialog:msg 4 raw:Q"}));
}

TEST_F(WindowManagerTest, MessagesPostedDuringDeliveryComeInOrder)
{
    PostingWindow* poster = Add(dialog, new PostingWindow, 0, 0, 10, 10);
    mManager->PostWindowMessage(new TMessage(3, "first", poster));
    mManager->PostWindowMessage(new TMessage(3, "waiting", poster));
    mManager->DispatchMessages();
    EXPECT_EQ(Log(), (std::vector<std::string>{"poster:msg 3 first", "poster:msg 3 waiting", "poster:msg 3 second",
                                                "poster:msg 3 third"}));
    EXPECT_TRUE(mManager->GetMessageQueue().empty());
}

TEST_F(WindowManagerTest, ListenersThenFocusThenModalThenScript)
{
    mManager->AdoptMessageListener(new RecordingListener("L1", 100));
    RecordingListener* second = new RecordingListener("L2", 101);
    mManager->AdoptMessageListener(second);
    LogWindow* field = Add(dialog, new LogWindow("field"), 0, 0, 10, 10);
    mManager->SetFocusWindow(field);

    mManager->PostWindowMessage(new TMessage(101, "taken", nullptr));
    mManager->PostWindowMessage(new TMessage(3, "free", nullptr));
    mManager->DispatchMessages();
    EXPECT_EQ(Log(), (std::vector<std::string>{"L1:listen taken", "L2:listen taken", "L1:listen free",
                                                "L2:listen free", "field:msg 3 free", "dialog:msg 3 free"}));
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].second, "free");

    // The modal window's default focus is asked before the script.
    LogWindow* keeper = Add(dialog, new LogWindow("keeper"), 0, 0, 10, 10);
    keeper->takeMessages = true;
    dialog->SetDefaultFocus(keeper);
    EXPECT_EQ(mManager->GetFocusWindow(), field);  // the dialog did not have the focus
    EXPECT_TRUE(mManager->OrphanMessageListener(second));
    EXPECT_FALSE(mManager->OrphanMessageListener(second));
    delete second;
    Log().clear();
    script.messages.clear();
    mManager->PostWindowMessage(new TMessage(3, "kept", nullptr));
    mManager->DispatchMessages();
    EXPECT_EQ(Log(), (std::vector<std::string>{"L1:listen kept", "field:msg 3 kept", "dialog:msg 3 kept",
                                                "keeper:msg 3 kept"}));
    EXPECT_TRUE(script.messages.empty());

    // A message that nobody takes and no script: deleted, not kept.
    script.takesMessages = false;
    mManager->PostWindowMessage(new TMessage(3, "dropped", nullptr));
    keeper->takeMessages = false;
    mManager->DispatchMessages();
    EXPECT_TRUE(mManager->GetMessageQueue().empty());
}

TEST_F(WindowManagerTest, DestroyedTargetsAndDeferredDeletion)
{
    // A press aimed at a window that is destroyed before dispatch goes to
    // the listeners and the focus window instead.
    mManager->AdoptMessageListener(new RecordingListener("L", 0));
    LogWindow* button = Add(dialog, new LogWindow("button"), 0, 0, 10, 10);
    LogWindow* child = Add(button, new LogWindow("child"), 0, 0, 5, 5);
    mManager->PostWindowMessage(new TMessage(3, "press", child));
    dialog->OrphanChild(button);
    mManager->SafeDestroyWindow(button);
    EXPECT_EQ((mManager->GetMessageQueue().front())->GetWindow(), nullptr);
    mManager->DispatchMessages();
    EXPECT_EQ(Log(), (std::vector<std::string>{"L:listen press", "dialog:msg 3 press"}));

    // A window destroying itself while a message is delivered to it stays
    // alive until the next event.
    SelfDestroyingWindow* selfish = Add(dialog, new SelfDestroyingWindow, 0, 0, 10, 10);
    bool deleted = false;
    selfish->deleted = &deleted;
    mManager->PostWindowMessage(new TMessage(3, "go", selfish));
    mManager->PostWindowMessage(new TMessage(3, "again", selfish));
    mManager->DispatchMessages();
    EXPECT_FALSE(deleted);
    // The second message lost its target and went to the focus window.
    EXPECT_EQ(Log().back(), "dialog:msg 3 again");
    EXPECT_STREQ(selfish->GetName().c_str(), "still alive");
    Send(TEvent::kEventMouseMove, 0, 0);
    EXPECT_TRUE(deleted);

    // A window deleted directly drops out of the queue's targets too.
    LogWindow* direct = Add(dialog, new LogWindow("direct"), 0, 0, 10, 10);
    mManager->PostWindowMessage(new TMessage(3, "late", direct));
    mManager->SetFocusWindow(direct);
    mManager->SetCapture(direct);
    delete direct;
    EXPECT_EQ((mManager->GetMessageQueue().front())->GetWindow(), nullptr);
    EXPECT_EQ(mManager->GetFocusWindow(), nullptr);
    EXPECT_TRUE(mManager->GetCaptureList().empty());
    mManager->DispatchMessages();
}

TEST_F(WindowManagerTest, DestroyAllChildrenDefersTheDeletion)
{
    LogWindow* holder = Add(dialog, new LogWindow("holder"), 0, 0, 100, 100);
    bool first = false, second = false;
    Add(holder, new LogWindow("one"), 0, 0, 10, 10)->deleted = &first;
    Add(holder, new LogWindow("two"), 0, 0, 10, 10)->deleted = &second;
    holder->DestroyAllChildren();
    EXPECT_TRUE(holder->GetChildren().empty());
    EXPECT_FALSE(first || second);
    Tick();
    EXPECT_TRUE(first && second);
}

TEST_F(WindowManagerTest, QuitNowIsTheNormalQuitPath)
{
    mManager->PostWindowMessage(new TMessage(TMessage::kQuitNow, "", dialog));
    Tick();  // the process goes on
    TEvent e;
    mPlatform->GetEvent(&e);
    EXPECT_EQ(e.type, TEvent::kEventQuit);
}

TEST_F(WindowManagerTest, CloseMessages)
{
    const std::string id = dialog->GetIdText().c_str();
    char expected[16];
    std::snprintf(expected, sizeof(expected), "%8x", static_cast<unsigned>(dialog->GetWindowId()));
    EXPECT_EQ(id, expected);
    ASSERT_EQ(id.size(), 8u);

    // The id without its padding does not close, but is swallowed.
    std::string trimmed = id.substr(id.find_first_not_of(' '));
    script.messages.clear();
    mManager->PostWindowMessage(new TMessage(TMessage::kCloseWindow, trimmed.c_str(), nullptr));
    mManager->DispatchMessages();
    EXPECT_EQ(mManager->GetTopModalWindow(), dialog);
    EXPECT_TRUE(script.messages.empty());

    // A close message naming a modal window that is not on top closes nothing.
    LogModal* top = new LogModal("top");
    mManager->PushModal(top);
    LogWindow* inDialog = Add(dialog, new LogWindow("inDialog"), 0, 0, 10, 10);
    mManager->PostWindowMessage(new TMessage(TMessage::kCloseWindow, id.c_str(), inDialog));
    mManager->DispatchMessages();
    EXPECT_EQ(mManager->GetTopModalWindow(), top);
    EXPECT_TRUE(script.messages.empty());

    // Named right and on top: popped, and the closed notice follows once.
    mManager->PostWindowMessage(new TMessage(TMessage::kCloseWindow, top->GetIdText(), nullptr));
    mManager->DispatchMessages();
    EXPECT_EQ(mManager->GetTopModalWindow(), dialog);
    const str topId = top->GetIdText();
    Tick();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].first, TMessage::kModalClosed);
    EXPECT_EQ(script.messages[0].second, std::string(topId.c_str()));
}

TEST_F(WindowManagerTest, EnterPressesTheDefaultButton)
{
    // Without a default button: kDefaultAction to the focus window at once.
    LogWindow* field = Add(dialog, new LogWindow("field"), 0, 0, 10, 10);
    mManager->SetFocusWindow(field);
    Send(TEvent::kEventChar, 0, 0, TEvent::kEnter);
    EXPECT_EQ(Log(), (std::vector<std::string>{"field:char", "dialog:char", "field:msg 2 ", "dialog:msg 2 "}));
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].first, TMessage::kDefaultAction);

    // Other characters are not taken by the modal window.
    EXPECT_FALSE(dialog->OnChar('x'));

    // A default button that only posts: its press is posted, kDefaultAction
    // is delivered at once as well.
    TButton* ok = Add(dialog, new TButton(TButton::kPush), 0, 0, 20, 20);
    ok->SetName("ok");
    ok->AddFlags(TButton::kDefault);
    script.messages.clear();
    Log().clear();
    EXPECT_TRUE(dialog->OnChar(TEvent::kEnter));
    ASSERT_EQ(mManager->GetMessageQueue().size(), 1u);
    EXPECT_EQ(Names(mManager->GetMessageQueue()), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(script.messages.size(), 1u);
    mManager->DispatchMessages();

    // A hidden default button does not count.
    ok->SetVisible(false);
    script.messages.clear();
    EXPECT_TRUE(dialog->OnChar(TEvent::kEnter));
    EXPECT_TRUE(mManager->GetMessageQueue().empty());
    ok->SetVisible(true);

    // A default button whose command pops the dialog: no kDefaultAction.
    LogModal* inner = new LogModal("inner");
    mManager->PushModal(inner);
    TButton* pop = Add(inner, new TButton(TButton::kPush), 0, 0, 20, 20);
    pop->AddFlags(TButton::kDefault);
    pop->SetCommand(new PopAction);
    script.messages.clear();
    EXPECT_TRUE(inner->OnChar(TEvent::kEnter));
    EXPECT_EQ(mManager->GetTopModalWindow(), dialog);
    EXPECT_TRUE(mManager->GetMessageQueue().empty());  // the press was dropped
    EXPECT_TRUE(script.messages.empty());
}

TEST_F(WindowManagerTest, DefaultFocus)
{
    LogWindow* field = Add(dialog, new LogWindow("field"), 0, 0, 10, 10);
    dialog->SetDefaultFocus(field);  // the dialog has the focus: handed on
    EXPECT_EQ(mManager->GetFocusWindow(), field);
    EXPECT_EQ(field->lastPrevious, dialog);

    // Pushing and popping a dialog gives the focus back through it.
    LogModal* top = new LogModal("top");
    mManager->PushModal(top);
    mManager->PopModal();
    EXPECT_EQ(mManager->GetFocusWindow(), field);

    mManager->SetFocusWindow(dialog);
    dialog->SetDefaultFocus(nullptr);
    EXPECT_EQ(mManager->GetFocusWindow(), nullptr);

    // A destroyed default focus is forgotten.
    dialog->SetDefaultFocus(field);
    dialog->OrphanChild(field);
    delete field;
    EXPECT_EQ(dialog->GetDefaultFocus(), nullptr);
}

TEST_F(WindowManagerTest, Factories)
{
    EXPECT_EQ(mManager->GetWindowFactory("_thing"), nullptr);
    mManager->AdoptWindowFactory("_thing", new CountingFactory);
    ASSERT_NE(mManager->GetWindowFactory("_thing"), nullptr);
    mManager->AdoptWindowFactory("_thing", new CountingFactory);
    EXPECT_EQ(gFactoriesAlive, 1);
    TWindow* made = mManager->GetWindowFactory("_thing")->Create(nullptr);
    delete made;

    // Looking names up registers nothing.
    const int registered = mManager->WindowFactoryCount();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(mManager->GetWindowFactory(str::getFormatted("_missing%d", i)), nullptr);
    EXPECT_EQ(mManager->WindowFactoryCount(), registered);
    mManager->AdoptWindowFactory("_missing0", new CountingFactory);
    EXPECT_NE(mManager->GetWindowFactory("_missing0"), nullptr);
    EXPECT_EQ(mManager->WindowFactoryCount(), registered + 1);
}

TEST_F(WindowManagerTest, EventsOfTypesWithoutAHandlerStillDispatchAndDelete)
{
    // Types that no record is made with go the way of every other type.
    const int types[] = {2, 3, 16, 20, 99};
    for (int type : types) {
        LogWindow* gone = Add(dialog, new LogWindow("gone"), 0, 0, 10, 10);
        bool deleted = false;
        gone->deleted = &deleted;
        dialog->OrphanChild(gone);
        mManager->SafeDestroyWindow(gone);
        mManager->PostWindowMessage(new TMessage(3, "waiting", nullptr));
        Log().clear();
        Send(type, 0, 0);
        EXPECT_TRUE(deleted) << type;
        EXPECT_TRUE(mManager->GetMessageQueue().empty()) << type;
        EXPECT_EQ(Log(), (std::vector<std::string>{"dialog:msg 3 waiting"})) << type;
    }
}

TEST(WindowManagerAlone, TearDownWithWindowsAndMessages)
{
    // Without a platform the manager has no instance, but a manager torn
    // down with a stack, pending deletions and messages leaks nothing.
    TScratchFolder scratch("qmwm");
    TEnvironmentSetting dataHome("XDG_DATA_HOME", scratch.Path());
    TPlatformHooks::sWindowSystem = TWindowSystem::GetHook();
    TPlatformData* data = new TPlatformData;
    TPlatform* platform = new TPlatform(data);
    TWindowManager* manager = platform->GetWindowManager();
    ASSERT_NE(manager, nullptr);
    TWindowSystem::GetHook()->EnsureScreen(manager, 800, 600);
    ASSERT_NE(manager->GetScreen(), nullptr);
    EXPECT_EQ(manager->GetScreen()->GetWindowWidth(), 800);
    manager->PushModal(new TModalWindow);
    manager->PushModal(new TModalWindow);
    manager->PopModal();
    manager->PostWindowMessage(new TMessage(3, "left", nullptr));
    delete platform;
    TPlatformHooks::sWindowSystem = nullptr;
}
