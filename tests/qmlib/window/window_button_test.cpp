#include "qmlib/window/windowfixture.h"

#include "sound/sound.h"
#include "gl/texture.h"

using namespace windowtest;

namespace {

// A button that logs its sounds and state notices instead of playing.
class TestButton : public Logging<TButton> {
public:
    TestButton(const char* name, TButton::EButtonType type) : Logging<TButton>(name, type)
    {
        // One image per layer, adopted the way the dialog language does it.
        for (int i = 0; i < GetNumberOfLayers(); ++i) {
            SetCurrentLayer(i);
            TWindow* image = new TWindow;
            image->SetName(str::getFormatted("image%d", i));
            AdoptChild(image, true);
        }
        SetCurrentLayer(-1);
    }
    void StateUpdate(EMouseState n, EMouseState o) override
    {
        if (n == kPressCompleted)
            Log().push_back(N() + ":completed");
        TButton::StateUpdate(n, o);
    }

protected:
    void PlayStateSound(EMouseState state) override
    {
        Log().push_back(N() + ":sound " + std::to_string(state));
    }
};

class PopAction : public TButton::Action {
public:
    void DoAction(TButton*) override { TWindowManager::GetInstance()->PopModal(); }
};

std::vector<std::string> Sounds()
{
    std::vector<std::string> out;
    for (const std::string& line : Log())
        if (line.find(":sound") != std::string::npos)
            out.push_back(line);
    return out;
}

} // namespace

class ButtonTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        mManager->AttachWindowScript(&script);
        dialog = PushDialog();
    }
    // A 100 by 40 button at (10, 10) of the dialog: (110, 110) on the screen.
    TestButton* Make(const char* name, TButton::EButtonType type, int x = 10, int y = 10)
    {
        TestButton* b = new TestButton(name, type);
        b->mRect = TRect(x, y, x + 100, y + 40);
        dialog->AdoptChild(b, true);
        Log().clear();
        return b;
    }
    std::vector<std::pair<int, std::string>> Queue()
    {
        std::vector<std::pair<int, std::string>> out;
        for (TMessage* m : mManager->GetMessageQueue())
            out.emplace_back(m->GetType(), m->GetName().c_str());
        return out;
    }
    bool Captures(TWindow* w)
    {
        const auto& list = mManager->GetCaptureList();
        return std::find(list.begin(), list.end(), w) != list.end();
    }
    FakeScript script;
    LogModal* dialog = nullptr;
};

TEST_F(ButtonTest, PushClickOnTheButton)
{
    TestButton* ok = Make("ok", TButton::kPush);
    EXPECT_EQ(ok->GetCurrentLayer(), 0);
    Send(TEvent::kEventMouseMove, 150, 130);
    EXPECT_EQ(ok->GetState(), TButton::kRollOver);
    EXPECT_EQ(ok->GetCurrentLayer(), 2);
    EXPECT_TRUE(Captures(ok));
    Send(TEvent::kEventMouseMove, 160, 135);  // moving within plays nothing more
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"ok:sound 2"}));

    Send(TEvent::kEventMouseDown, 160, 135);
    EXPECT_EQ(ok->GetState(), TButton::kPressed);
    EXPECT_EQ(ok->GetCurrentLayer(), 1);
    EXPECT_TRUE(ok->GetChildWindow("image1", 1)->IsVisible());
    EXPECT_FALSE(ok->GetChildWindow("image0", 1)->IsVisible());
    Send(TEvent::kEventMouseUp, 160, 135);
    // The pressed sound once, then back to roll-over with its sound.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"ok:sound 2", "ok:sound 1", "ok:sound 2"}));
    EXPECT_NE(std::find(Log().begin(), Log().end(), "ok:completed"), Log().end());
    EXPECT_EQ(Queue(), (std::vector<std::pair<int, std::string>>{{TMessage::kButtonPress, "ok"}}));
    EXPECT_EQ((mManager->GetMessageQueue().front())->GetWindow(), dialog);
    EXPECT_EQ(ok->GetState(), TButton::kRollOver);
    EXPECT_TRUE(Captures(ok));

    // Moving off the lit area lets go.
    Send(TEvent::kEventMouseMove, 300, 300);
    EXPECT_EQ(ok->GetState(), TButton::kNormal);
    EXPECT_FALSE(Captures(ok));
    EXPECT_EQ(Sounds().back(), "ok:sound 0");
}

TEST_F(ButtonTest, ReleaseOutsideCancels)
{
    TestButton* ok = Make("ok", TButton::kPush);
    Send(TEvent::kEventMouseDown, 150, 130);
    EXPECT_EQ(ok->GetState(), TButton::kPressed);
    EXPECT_TRUE(Captures(ok));
    Send(TEvent::kEventMouseUp, 300, 300);
    EXPECT_EQ(ok->GetState(), TButton::kNormal);
    EXPECT_FALSE(Captures(ok));
    EXPECT_TRUE(Queue().empty());
    Tick();
    EXPECT_TRUE(script.messages.empty() ||
                std::none_of(script.messages.begin(), script.messages.end(),
                             [](const std::pair<int, std::string>& m) { return m.first == TMessage::kButtonPress; }));

    // A press on the button's edge counts as on it.
    Send(TEvent::kEventMouseDown, 210, 150);
    EXPECT_EQ(ok->GetState(), TButton::kPressed);
}

TEST_F(ButtonTest, ToggleFromRollOverFlipsWithoutAPress)
{
    TestButton* toggle = Make("toggle", TButton::kToggle);
    Send(TEvent::kEventMouseMove, 150, 130);
    EXPECT_EQ(toggle->GetCurrentLayer(), 2);
    Send(TEvent::kEventMouseUp, 150, 130);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(toggle->GetCurrentLayer(), 3);
    EXPECT_TRUE(Queue().empty());

    // Pressed while on shows layer 0; a completed click flips it back and posts.
    Send(TEvent::kEventMouseDown, 150, 130);
    EXPECT_EQ(toggle->GetCurrentLayer(), 0);
    Send(TEvent::kEventMouseUp, 150, 130);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(toggle->GetCurrentLayer(), 2);
    EXPECT_EQ(Queue().size(), 1u);
    toggle->OnMouseLeave();
    EXPECT_EQ(toggle->GetCurrentLayer(), 0);
}

TEST_F(ButtonTest, RadioGroups)
{
    TestButton* loose = Make("loose", TButton::kRadio, 0, 0);
    TestButton* r1 = Make("r1", TButton::kRadio, 0, 50);
    TestButton* r2 = Make("r2", TButton::kRadio, 0, 100);
    TestButton* r3 = Make("r3", TButton::kRadio, 0, 150);
    TestButton* r4 = Make("r4", TButton::kRadio, 0, 200);
    TestButton* r5 = Make("r5", TButton::kRadio, 0, 250);
    r1->AddFlags(TButton::kBeginGroup);
    r4->AddFlags(TButton::kBeginGroup);
    EXPECT_TRUE(r1->GetFlags() & TWindow::kRadioGroupStart);
    for (TestButton* b : {loose, r1, r2, r3, r4, r5})
        b->SetOn(true);
    // Each switch-on cleared the rest of its group.
    EXPECT_TRUE(loose->IsOn());  // no group start before it: nobody switched off
    EXPECT_FALSE(r1->IsOn());
    EXPECT_FALSE(r2->IsOn());
    EXPECT_TRUE(r3->IsOn());
    EXPECT_FALSE(r4->IsOn());
    EXPECT_TRUE(r5->IsOn());

    r1->SetOn(true);  // its own group start
    EXPECT_TRUE(r1->IsOn());
    EXPECT_FALSE(r3->IsOn());
    EXPECT_TRUE(r5->IsOn());   // the next group keeps its state
    EXPECT_TRUE(loose->IsOn());

    // A click on a radio button switches it on.
    Send(TEvent::kEventMouseDown, 150, 210);  // r2 at (0,100) of the dialog
    Send(TEvent::kEventMouseUp, 150, 210);
    EXPECT_TRUE(r2->IsOn());
    EXPECT_FALSE(r1->IsOn());
    EXPECT_EQ(r2->GetCurrentLayer(), 3);
    EXPECT_TRUE(Sounds().empty() || Sounds().back() != "r2:sound 0");
}

TEST_F(ButtonTest, CloseButtonPostsCloseBeforePress)
{
    TestButton* close = Make("cancel", TButton::kPush);
    close->AddFlags(TButton::kClose);
    EXPECT_FALSE(close->DoCommand());
    EXPECT_EQ(Queue(), (std::vector<std::pair<int, std::string>>{
                           {TMessage::kCloseWindow, dialog->GetIdText().c_str()},
                           {TMessage::kButtonPress, "cancel"}}));
    EXPECT_EQ(script.log.back(), "global gReturnValue=cancel");
    Tick();
    EXPECT_NE(mManager->GetTopModalWindow(), dialog);
}

TEST_F(ButtonTest, CommandsThatLeaveTheDialog)
{
    TestButton* toggle = Make("leave", TButton::kToggle);
    toggle->SetCommand(new PopAction);
    Send(TEvent::kEventMouseDown, 150, 130);
    Send(TEvent::kEventMouseUp, 150, 130);
    EXPECT_EQ(mManager->GetTopModalWindow(), mScreen);
    EXPECT_TRUE(Queue().empty());     // the press went unposted
    EXPECT_FALSE(toggle->IsOn());     // and the toggle did not switch
    Tick();

    // Sent to the parent, it is posted all the same.
    dialog = new LogModal("second");
    mManager->PushModal(dialog);
    TestButton* send = Make("send", TButton::kPush);
    send->AddFlags(TButton::kSendToParent);
    send->SetCommand(new PopAction);
    EXPECT_TRUE(send->DoCommand());
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ((mManager->GetMessageQueue().front())->GetWindow(), mScreen);
    Tick();

    // A Lua command reaches the script with its function.
    dialog = new LogModal("third");
    mManager->PushModal(dialog);
    TestButton* lua = Make("lua", TButton::kPush);
    lua->SetCommand(new TButton::LuaAction(nullptr));
    script.messages.clear();
    EXPECT_FALSE(lua->DoCommand());
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0], (std::pair<int, std::string>(TMessage::kLuaAction, "LuaAction:lua")));
}

TEST_F(ButtonTest, ClickMask)
{
    FakeLock lock;
    lock.width = 50;
    lock.height = 20;
    lock.pitch = 50 * 4;
    lock.pixels.assign(50 * 20 * 4, 0);
    auto pixel = [&lock](int x, int y) { return &lock.pixels[(y * 50 + x) * 4]; };
    pixel(49, 19)[0] = 200;
    pixel(0, 0)[0] = pixel(0, 0)[1] = pixel(0, 0)[2] = 19;
    pixel(2, 0)[2] = 20;
    mLock = &lock;
    std::shared_ptr<TTexture> mask = TTexture::Create(50, 20, true);
    ASSERT_TRUE(mask);

    TestButton* b = Make("masked", TButton::kPush);
    b->SetClickMask(mask);
    EXPECT_EQ(b->GetClickMaskWidth(), 50);
    EXPECT_TRUE(b->IsClickable(TPoint(99, 39)));   // mask pixel (49, 19)
    EXPECT_FALSE(b->IsClickable(TPoint(0, 0)));    // (19, 19, 19) is unlit
    EXPECT_TRUE(b->IsClickable(TPoint(4, 0)));     // (0, 0, 20) is lit
    EXPECT_FALSE(b->IsClickable(TPoint(100, 40))); // the edge maps past the mask
    EXPECT_FALSE(b->IsClickable(TPoint(101, 5)));

    // A press on an unlit pixel lets go at once.
    Send(TEvent::kEventMouseDown, 110, 110);
    EXPECT_EQ(b->GetState(), TButton::kNormal);
    EXPECT_FALSE(Captures(b));

    // The copy is bounded by what the lock hands out.
    FakeLock small;
    small.width = 10;
    small.height = 5;
    small.pitch = 10 * 4;
    small.pixels.assign(10 * 5 * 4, 255);
    mLock = &small;
    std::shared_ptr<TTexture> big = TTexture::Create(50, 20, true);
    b->SetClickMask(big);
    EXPECT_EQ(b->GetClickMaskWidth(), 10);
    EXPECT_EQ(b->GetClickMaskHeight(), 5);
    EXPECT_TRUE(b->IsClickable(TPoint(99, 39)));

    FakeLock palettized;
    palettized.width = 8;
    palettized.height = 4;
    palettized.pitch = 8;
    palettized.palettized = true;
    palettized.pixels.assign(8 * 4, 0);
    palettized.pixels[0] = 30;
    mLock = &palettized;
    std::shared_ptr<TTexture> indexed = TTexture::Create(8, 4, false);
    b->SetClickMask(indexed);
    EXPECT_EQ(b->GetClickMaskWidth(), 8);
    EXPECT_TRUE(b->IsClickable(TPoint(0, 0)));
    EXPECT_FALSE(b->IsClickable(TPoint(99, 39)));

    // A texture that cannot be locked leaves the mask alone.
    FakeLock refusing;
    refusing.succeeds = false;
    mLock = &refusing;
    b->SetClickMask(TTexture::Create(4, 4, true));
    EXPECT_EQ(b->GetClickMaskWidth(), 8);
    mLock = nullptr;
}

TEST_F(ButtonTest, LayersSoundsAndTearDown)
{
    TestButton* b = Make("b", TButton::kPush);
    b->SetCurrentLayer(3);  // logs, changes nothing
    EXPECT_EQ(b->GetCurrentLayer(), 0);

    b->SetSound(TButton::kPressed, "audio/sfx/missing.ogg");
    EXPECT_FALSE(b->GetSound(TButton::kPressed));
    b->SetSound(TButton::kPressCompleted, "ignored");

    // A pressed button deleted while it captures the mouse lets go.
    Send(TEvent::kEventMouseDown, 150, 130);
    ASSERT_TRUE(Captures(b));
    dialog->OrphanChild(b);
    delete b;
    EXPECT_TRUE(mManager->GetCaptureList().empty());
    Send(TEvent::kEventMouseMove, 150, 130);

    // A pushed dialog takes the capture from a button in roll-over.
    TestButton* c = Make("c", TButton::kPush);
    Send(TEvent::kEventMouseMove, 150, 130);
    ASSERT_EQ(c->GetState(), TButton::kRollOver);
    mManager->PushModal(new TModalWindow);
    EXPECT_EQ(c->GetState(), TButton::kNormal);
    EXPECT_TRUE(mManager->GetCaptureList().empty());
    EXPECT_EQ(c->GetLabel(), str());
}
