// A small dialog with two buttons, drawn by the window manager on the GL
// display and read back.

#include "qmlib/gl/glfixture.h"

#include "window/button.h"
#include "base/event.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/windowmanager.h"

namespace {

// Fills its screen rectangle with one colour.
template <class Base> class Filled : public Base {
public:
    // The colour comes first and the remaining arguments go to the base, so one template serves
    // both plain windows and dialogs.
    template <class... A> explicit Filled(TColor color, A... args) : Base(args...), mColor(color) {}
    void Draw() override
    {
        TPlatform* platform = TPlatform::GetInstance();
        TRect r;
        this->GetWindowRect(&r);
        // Begin2d tells whether this call opened the 2D section. End2d is called only in that
        // case, so a section the caller had already opened stays open.
        const bool began = platform->Begin2d();
        platform->FillRect(r.left, r.top, r.right, r.bottom, &mColor, nullptr);
        if (began)
            platform->End2d();
    }

private:
    TColor mColor;
};

const TColor kGrey(0.5f, 0.5f, 0.5f, 1), kBlue(0, 0, 1, 1), kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1);

TButton* MakeButton(TWindow* dialog, int x, int y)
{
    TButton* button = new TButton(TButton::kPush);
    const TColor looks[3] = {kBlue, kRed, kGreen};  // normal, pressed, roll-over
    for (int i = 0; i < 3; ++i) {
        // AdoptChild puts a child into the current layer, so selecting layer i first ties each
        // colour to one button state.
        button->SetCurrentLayer(i);
        TWindow* image = new Filled<TWindow>(looks[i]);
        image->mRect = TRect(0, 0, 100, 50);
        button->AdoptChild(image, true);
    }
    button->SetCurrentLayer(-1);
    button->mRect = TRect(x, y, x + 100, y + 50);
    dialog->AdoptChild(button, true);
    return button;
}

} // namespace

class WindowReadback : public gltest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skipped or failed base setup returns here with mManager still null, which is why
        // TearDown tests it before cleaning up.
        if (IsSkipped() || HasFatalFailure())
            return;
        mData = mPlatform->GetPlatformData();
        ASSERT_EQ(mData->mWindowManager, nullptr);
        mManager = new TWindowManager;
        mData->mWindowManager = mManager;
        mManager->SetScreen(new TScreen);
    }
    void TearDown() override
    {
        if (mManager) {
            delete mManager;  // still the platform's while its windows go
            mData->mWindowManager = nullptr;
        }
        GLTest::TearDown();
    }
    void Send(int type, int x, int y)
    {
        TEvent e(type, 0, TPoint(x, y), 0);
        mManager->HandleEvent(&e);
    }
    uint32_t Shown(int x, int y) { return Pixel(x, y, TGLDisplayHandler::kFrameShown); }

    TPlatformData* mData = nullptr;
    TWindowManager* mManager = nullptr;
};

TEST_F(WindowReadback, ADialogWithTwoButtons)
{
    Filled<TModalWindow>* dialog = new Filled<TModalWindow>(kGrey);
    dialog->mRect = TRect(200, 150, 600, 450);
    mManager->PushModal(dialog);
    TButton* left = MakeButton(dialog, 50, 100);    // (250, 250) on the screen
    TButton* right = MakeButton(dialog, 250, 100);  // (450, 250)

    Send(TEvent::kEventMouseMove, 470, 270);  // roll-over on the right button
    // The pixels are read after an idle event, since that is when the manager draws the state left
    // by the mouse events.
    Send(TEvent::kEventIdle, 0, 0);
    EXPECT_EQ(right->GetState(), TButton::kRollOver);
    EXPECT_EQ(Shown(100, 100), 0u);                          // outside the dialog
    EXPECT_TRUE(gltest::Near(Shown(210, 160), gltest::Argb(128, 128, 128), 3));
    // Right and bottom edges are not filled: the dialog ends at (600,450), so (599,449) is its
    // last pixel and (600,450) stays empty. In the same way the left button covers 250 to 349, and
    // x = 350 shows the dialog's grey. Half intensity is 127.5 of 255, hence the tolerance of 3.
    EXPECT_TRUE(gltest::Near(Shown(599, 449), gltest::Argb(128, 128, 128), 3));
    EXPECT_EQ(Shown(600, 450), 0u);
    EXPECT_TRUE(gltest::Near(Shown(260, 260), gltest::Argb(0, 0, 255)));  // left: normal
    EXPECT_TRUE(gltest::Near(Shown(349, 299), gltest::Argb(0, 0, 255)));
    EXPECT_TRUE(gltest::Near(Shown(460, 260), gltest::Argb(0, 255, 0)));  // right: roll-over
    EXPECT_TRUE(gltest::Near(Shown(350, 260), gltest::Argb(128, 128, 128), 3));

    // Pressing the left button: the right one lets go, the left one shows pressed.
    Send(TEvent::kEventMouseMove, 300, 270);
    Send(TEvent::kEventMouseDown, 300, 270);
    Send(TEvent::kEventIdle, 0, 0);
    EXPECT_EQ(left->GetState(), TButton::kPressed);
    EXPECT_TRUE(gltest::Near(Shown(260, 260), gltest::Argb(255, 0, 0)));
    EXPECT_TRUE(gltest::Near(Shown(460, 260), gltest::Argb(0, 0, 255)));
}
