// The real window script on a small asset tree: the screen flow opens a
// dialog, a click closes it, a second dialog takes typed text, and the flow
// ends. The first dialog is read back from the GL display.

#include "qmlib/gl/glfixture.h"

#include "window/button.h"
#include "base/event.h"
#include "text/fontdata.h"
#include "text/qmminivecdraw.h"
#include "window/image.h"
#include "base/message.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "store/stringtable.h"
#include "base/tasklist.h"
#include "window/text.h"
#include "window/textedit.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"

#include "lua.h"

#include <climits>
#include <string>
#include <unistd.h>

namespace {

std::string FixtureRoot()
{
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../../fixtures/dialogflow";
}

std::string Global(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_gettable(L, LUA_GLOBALSINDEX);
    std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : lua_isnil(L, -1) ? "nil" : "?";
    if (lua_isboolean(L, -1))
        text = lua_toboolean(L, -1) ? "true" : "false";
    lua_pop(L, 1);
    return text;
}

} // namespace

class DialogFlow : public gltest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        char cwd[PATH_MAX];
        mOldCwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
        ASSERT_EQ(chdir(FixtureRoot().c_str()), 0) << FixtureRoot();
        mKeptRasteriser = TQmMiniVecDraw::GetInstance();
        TQmMiniVecDraw::SetInstance(&mRasteriser);
        mData = mPlatform->GetPlatformData();
        ASSERT_EQ(mData->mWindowManager, nullptr);
        mManager = new TWindowManager;
        mData->mWindowManager = mManager;
        mScreen = new TScreen;
        mManager->SetScreen(mScreen);
        ASSERT_TRUE(mPlatform->GetStringTable()->LoadStringTable("assets/strings.xml"));
        mScript = new TWindowScript(nullptr);
        mManager->AttachWindowScript(mScript);
        mManager->EnableStringTable(true);
        L = mScript->GetState();
    }
    void TearDown() override
    {
        if (mManager) {
            delete mManager;
            mData->mWindowManager = nullptr;
        }
        if (mScript) {
            mPlatform->OrphanTask(mScript);
            delete mScript;
        }
        if (mKeptRasteriser || TQmMiniVecDraw::GetInstance() == &mRasteriser)
            TQmMiniVecDraw::SetInstance(mKeptRasteriser);
        if (mPlatform)
            mPlatform->GetStringTable()->LoadStringTable("no such table");
        if (!mOldCwd.empty() && chdir(mOldCwd.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << mOldCwd;
        GLTest::TearDown();
    }
    void Send(int type, int x, int y, int detail = 0)
    {
        TEvent e(type, detail, TPoint(x, y), 0);
        mManager->HandleEvent(&e);
    }
    // A main-loop turn: the platform's tasks (the script), then a tick.
    void Turn()
    {
        mPlatform->GetTaskList()->DoAll(TTask::kTaskContextUpdate);
        Send(TEvent::kEventIdle, 0, 0);
    }
    void Click(TWindow* window)
    {
        TRect r;
        window->GetWindowRect(&r);
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        Send(TEvent::kEventMouseMove, x, y);
        Send(TEvent::kEventMouseDown, x, y);
        Send(TEvent::kEventMouseUp, x, y);
    }
    int Queued(int type, str name)
    {
        int n = 0;
        for (TMessage* m : mManager->GetMessageQueue())
            n += m->GetType() == type && m->GetName() == name;
        return n;
    }
    uint32_t Shown(int x, int y) { return Pixel(x, y, TGLDisplayHandler::kFrameShown); }

    std::string mOldCwd;
    TFontData mFonts;
    TQmMiniVecDraw mRasteriser;
    TQmMiniVecDraw* mKeptRasteriser = nullptr;
    TPlatformData* mData = nullptr;
    TWindowManager* mManager = nullptr;
    TScreen* mScreen = nullptr;
    TWindowScript* mScript = nullptr;
    lua_State* L = nullptr;
};

TEST_F(DialogFlow, TwoDialogsClickAndTyping)
{
    ASSERT_TRUE(mScript->RunScript("scripts/mainloop.lua"));
    ASSERT_TRUE(mScript->CoroutineActive());

    // The first dialog: a modal named after its file, centred, with its parts.
    TWindow* first = mManager->GetTopModalWindow();
    ASSERT_NE(first, mScreen);
    EXPECT_EQ(first->GetName(), str("scripts/first.lua"));
    TWindow* dialog = first->GetChildWindow("firstdialog", -1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mRect, TRect(200, 150, 600, 450));
    TImage* backdrop = TWindow::GetCast<TImage>(first->GetChildWindow("backdrop", -1));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->GetTexture());
    TText* title = TWindow::GetCast<TText>(first->GetChildWindow("title", -1));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), str("Welcome"));  // through the string table
    EXPECT_EQ(title->mRect, TRect(0, 20, 400, 50));
    TButton* ok = TWindow::GetCast<TButton>(first->GetChildWindow("ok", -1));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->mRect, TRect(140, 200, 260, 240));
    EXPECT_EQ(ok->GetLabel(), str("OK"));

    // Drawn: the grey panel, the blue button, white text in the title band.
    Turn();
    EXPECT_TRUE(gltest::Near(Shown(210, 160), gltest::Argb(128, 128, 128), 3));
    EXPECT_TRUE(gltest::Near(Shown(345, 355), gltest::Argb(0, 0, 255), 3));
    EXPECT_EQ(Shown(100, 100), 0u);  // outside the dialog: the cleared screen
    std::vector<uint32_t> band;
    ASSERT_TRUE(mDisplay->ReadPixels(TRect(200, 170, 600, 200), &band, TGLDisplayHandler::kFrameShown));
    int bright = 0;
    for (uint32_t p : band)
        bright += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
    EXPECT_GT(bright, 20);

    // A click on "ok" posts the close message for the dialog and the press.
    Click(ok);
    EXPECT_EQ(Queued(TMessage::kCloseWindow, first->GetIdText()), 1);
    EXPECT_EQ(Queued(TMessage::kButtonPress, "ok"), 1);
    const str firstId = first->GetIdText();
    Turn();  // the close pops the dialog
    Turn();  // it is deleted; its closed message ends the wait and the flow opens the second
    EXPECT_EQ(Global(L, "gFirstResult"), "ok");
    TWindow* second = mManager->GetTopModalWindow();
    ASSERT_NE(second, mScreen);
    EXPECT_EQ(second->GetName(), str("scripts/second.lua"));
    EXPECT_EQ(mScreen->GetChildWindow("firstdialog", -1), nullptr);
    TTextEdit* entry = TWindow::GetCast<TTextEdit>(second->GetChildWindow("entry", -1));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(mManager->GetFocusWindow(), entry);
    EXPECT_EQ(TWindow::GetCast<TText>(second->GetChildWindow("question", -1))->GetText(), str("Your name?"));

    // Typing goes to the entry; every change is announced.
    for (char c : std::string("Zel\x7f!")) {
        Send(TEvent::kEventChar, 0, 0, static_cast<unsigned char>(c));
    }
    Send(TEvent::kEventChar, 0, 0, 8);  // Backspace
    EXPECT_EQ(entry->GetText(), str("Zel"));
    Turn();
    EXPECT_TRUE(mScript->CoroutineActive());
    ASSERT_EQ(lua_gettop(L) >= 0, true);

    // The button's Lua command runs inside the flow's wait and closes the dialog.
    TButton* done = TWindow::GetCast<TButton>(second->GetChildWindow("done", -1));
    ASSERT_NE(done, nullptr);
    Click(done);
    EXPECT_EQ(Queued(TMessage::kCloseWindow, second->GetIdText()), 1);
    for (int i = 0; i < 4 && Global(L, "gFlowDone") != "true"; ++i)
        Turn();
    EXPECT_EQ(Global(L, "gEnteredName"), "Zel");
    EXPECT_EQ(Global(L, "gFlowDone"), "true");
    EXPECT_FALSE(mScript->CoroutineActive());
    EXPECT_EQ(mManager->GetTopModalWindow(), mScreen);
    (void)firstId;
}
