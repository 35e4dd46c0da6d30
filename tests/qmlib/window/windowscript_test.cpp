// The window script's natives and the dialog prelude: layout codes, window
// creation from description tables, factories, styles and window types.

#include "qmlib/window/windowscriptfixture.h"
#include "support/assertionline.h"

#include "window/button.h"
#include "window/buttonfactory.h"
#include "window/image.h"
#include "store/stringtable.h"
#include "window/text.h"
#include "window/textedit.h"
#include "text/textgraphic.h"
#include "window/windowfactory.h"
#include "window/windowstyle.h"

using namespace wstest;

namespace {

// The count lives outside the object so the test can tell one PostChildrenInit call from several.
// It lasts for the whole program, so a test that reads it must first set it to 0.
int gPostChildren = 0;
// Records what each init hook saw. PostInit only sets a flag, while PostChildrenInit also takes
// the child count, which shows whether the children were already attached when it ran.
class Foo : public TWindow {
    // Supplies the class id that AddWindowType and GetCast<Foo> rely on, and pairs with
    // QTYPEIMPL_DC below. The members after it are read directly by the test, so they must stay
    // publicly reachable.
    QTYPEDEF_DC(Foo);
    void PostInit() override { postInit = true; }
    void PostChildrenInit() override
    {
        ++gPostChildren;
        children = static_cast<int>(GetChildren().size());
    }
    bool postInit = false;
    // Starts at -1 so that "hook never ran" differs from "hook ran and found no children", which
    // would give 0.
    int children = -1;
};
QTYPEIMPL_DC(Foo, TWindow)

// The game's kind of factory: a button subclass that reads a key of its own.
class GameButton : public TButton {
public:
    // The base is given kPush outright, so a "type" key in the description has no effect on a
    // button made here.
    explicit GameButton(int offset) : TButton(kPush), offset(offset) {}
    int offset;
};
class GameButtonFactory : public TWindowFactory {
public:
    // Only "xoffset" is read here. A description without it gives -1, so a key that failed to
    // arrive cannot pass for the 7 the test expects.
    TWindow* Create(TWindowStyle* style) override
    {
        return new GameButton(static_cast<int>(style->GetNumber("xoffset", -1)));
    }
};

// A window that refuses to be initialised.
bool gRefusedDeleted = false;
// Init returning false makes the adoption fail after the factory has already built the window, so
// the script is left holding an object that no parent took.
class Refusing : public TWindow {
public:
    // The flag is a global because the object is gone by the time the test looks.
    ~Refusing() override { gRefusedDeleted = true; }
    bool Init() override { return false; }
};
class RefusingFactory : public TWindowFactory {
public:
    TWindow* Create(TWindowStyle*) override { return new Refusing; }
};

} // namespace

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class WindowScriptTest : public ScriptTest {};

TEST_F(WindowScriptTest, LayoutCodes)
{
    // The 800 wide parent is what the codes are measured against. The child's own 10 by 10 size
    // plays no part in the expected values, since position and size are passed in separately.
    TWindow* parent = Add(mScreen, new TWindow, 0, 0, 800, 600);
    TWindow* child = Add(parent, new TWindow, 0, 0, 10, 10);
    // An offset is added straight onto a code, as in kMax - 10, so _FixSize has to recognise
    // values near a code as well as the code itself.
    const int kC = TWindowScript::kCenter, kM = TWindowScript::kMax;
    // Worked against a width of 800: centring 200 gives (800 - 200) / 2 = 300. Size kMax - 20 at
    // position 10 gives 800 - 20 - 10 = 770. With center set, 100 is the middle, so 100 - 200 / 2
    // = 0. With far set, 300 is the far edge, so 300 - 100 = 200. Size -50 at 100 reaches back to
    // 50 and becomes 50.
    struct Case {
        int pos, size;
        bool center, far;
        int wantPos, wantSize;
    } cases[] = {
        {kC, 200, false, false, 300, 200},      {kM - 10, 100, false, false, 790, 100},
        {-10, 100, false, false, 790, 100},     {0, kM, false, false, 0, 800},
        {10, kM - 20, false, false, 10, 770},   {kC + 10, kM, false, false, 20, 780},
        {100, 200, true, false, 0, 200},        {kC, 200, true, false, 200, 200},
        {300, 100, false, true, 200, 100},      {100, -50, false, false, 50, 50},
        {kC - 10, kM, false, false, 0, 780},    {kC + 10, 100, false, false, 360, 100},
    };
    for (const Case& c : cases) {
        // Both values are read and overwritten by _FixSize, so it works on copies and the failure
        // text can still show the inputs.
        int pos = c.pos, size = c.size;
        // The member pointer picks the axis: GetWindowWidth measures horizontally.
        mScript->_FixSize(child, &pos, &size, &TWindow::GetWindowWidth, c.center, c.far);
        EXPECT_EQ(pos, c.wantPos) << c.pos << " " << c.size;
        EXPECT_EQ(size, c.wantSize) << c.pos << " " << c.size;
    }
    // A negative size whose far edge lies too close to the near edge.
    scripttest::LogCapture log;
    log.Start();
    // 30 - 50 gives -20. The assertion is logged but does not stop the calculation, so the
    // negative position and the turned-round size 50 are still handed back.
    int pos = 30, size = -50;
    mScript->_FixSize(child, &pos, &size, &TWindow::GetWindowWidth, false, false);
    const std::vector<std::string> lines = log.Stop();
    EXPECT_EQ(pos, -20);
    EXPECT_EQ(size, 50);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(asserttest::IsAssertionLine(lines[0], "*pos >=0", "windowscript.cpp"));
}

TEST_F(WindowScriptTest, CreatorsCalledOnAnotherStateAreRefusedWhereTheyAre)
{
    // Runs the same check on both creators: 0 is LuaCreateButton, 1 is LuaGenericCreate.
    for (int creator = 0; creator < 2; ++creator) {
        lua_State* other = lua_open();
        lua_newtable(other);
        scripttest::LogCapture log;
        log.Start();
        if (creator == 0)
            mScript->LuaCreateButton(other);
        else
            mScript->LuaGenericCreate(other);
        const std::vector<std::string> lines = log.Stop();
        // Closed before the ASSERT below, which leaves the test on failure and would otherwise
        // leak the state.
        lua_close(other);
        ASSERT_EQ(lines.size(), 2u) << creator;
        EXPECT_TRUE(asserttest::IsAssertionLine(lines[0], "L==GetState()", "windowscript.cpp")) << creator;
        EXPECT_EQ(lines[1], "Window creation refused: called on another Lua state") << creator;
    }
}

TEST_F(WindowScriptTest, DialogLayoutGrowsContainersAndPublishesTheSize)
{
    ASSERT_EQ(Run("MakeDialog{ Window{ name='box', x=100, y=50, Window{ name='inner', x=10, y=5, w=100, h=40 },"
                  " Window{ name='wide', x=20, y=60, w=300, h=20 } } }"),
              "");
    TWindow* box = Find("box");
    ASSERT_NE(box, nullptr);
    // The box gives no size, so it grows to reach its furthest child edges: 20 + 300 = 320 wide
    // and 60 + 20 = 80 high. From (100, 50) that ends at (420, 130).
    EXPECT_EQ(box->mRect, TRect(100, 50, 420, 130));
    EXPECT_EQ(Find("inner")->mRect, TRect(10, 5, 110, 45));
    // The published size is that of 'wide', the last window described, and not the 320 by 80 of
    // the box around it.
    EXPECT_EQ(G("gDialogWidth"), "300");
    EXPECT_EQ(G("gDialogHeight"), "20");
    // Centred and far-edge codes against the parent.
    ASSERT_EQ(Run("MakeDialog{ Window{ name='c', x=kCenter, y=kMax-10, w=200, h=100, align=kVAlignBottom } }"), "");
    // Across, (800 - 200) / 2 = 300. Down, kMax-10 is 590, and the bottom alignment makes that the
    // lower edge, so the top is 590 - 100 = 490.
    EXPECT_EQ(Find("c")->mRect, TRect(300, 490, 500, 590));
    // Only the base entry is left, so each window pushed while its children were laid out has been
    // popped again.
    EXPECT_EQ(mScript->GetWindowStack().size(), 1u);
}

TEST_F(WindowScriptTest, PreludeValuesAndStyles)
{
    ASSERT_EQ(Run("c = Color(255, 0, 0); c2 = Color(255, 255, 255, 0); f = FColor(0.5, 1, 0)"
                  " cs = c[1]..','..c[2]..','..c[3]..','..c[4]; c2a = c2[4]; fa = f[4]"),
              "");
    // Color takes 0 to 255 and scales to 0 to 1, while FColor takes fractions directly. In both, a
    // missing alpha means opaque, 1.
    EXPECT_EQ(G("cs"), "1,0,0,1");
    EXPECT_EQ(G("c2a"), "0");
    EXPECT_EQ(G("fa"), "1");
    EXPECT_EQ(G("kPushButtonAlignment"), "5");
    EXPECT_EQ(G("kRadioButtonAlignment"), "4");
    EXPECT_EQ(G("kModalClosed"), "6");

    // Styles end with their list; false falls through to the default style.
    ASSERT_EQ(Run("outer = gCurrentDefaultStyle; MakeDialog{ SetStyle({ flags = 3 }), function() inside ="
                  " GetTag({ flags = false }, 'flags') end }; same = (gCurrentDefaultStyle == outer)"),
              "");
    EXPECT_EQ(G("inside"), "3");
    EXPECT_EQ(G("same"), "true");

    // An appended style applied twice does not become its own parent.
    ASSERT_EQ(Run("s = { font = { 'x.mvec', 12 } }; cmd = AppendStyle(s); cmd(); cmd();"
                  " loop = (s.parent == s); missing = GetTag({}, 'nothing')"),
              "");
    EXPECT_EQ(G("loop"), "false");
    EXPECT_EQ(G("missing"), "nil");
    lua_pushstring(L, "t");
    lua_newtable(L);
    lua_settable(L, LUA_GLOBALSINDEX);
    lua_newtable(L);
    EXPECT_FALSE(mScript->GetTag("nothing", true));  // the native lookup ends too
    lua_pop(L, 1);

    ASSERT_EQ(Run("MakeDialog{ Window{ w = 400, h = 300 } }; d = DistributeX(3); dx = d[1]..','..d[2]..','..d[3];"
                  " divisorX = divisor; divisor = nil; e = DistributeY(3); dy = e[1]"),
              "");
    // Three items need four gaps: 400 / (3 + 1) = 100, so they sit at 100, 200 and 300.
    // DistributeY does the same with the height, 300 / 4 = 75.
    EXPECT_EQ(G("dx"), "100,200,300");
    EXPECT_EQ(G("divisorX"), "4");
    // DistributeX leaves its divisor behind as a global and DistributeY does not. Clearing it
    // between the two calls is what makes the difference visible.
    EXPECT_EQ(G("divisor"), "nil");
    EXPECT_EQ(G("dy"), "75");
}

TEST_F(WindowScriptTest, ButtonsFromDescriptions)
{
    // The names must be in the table before the script runs, because a texture whose name is not
    // there fails to load.
    Images()["a.png"] = {60, 20, false};
    Images()["b.png"] = {60, 20, false};
    Images()["c.png"] = {60, 20, false};
    ASSERT_EQ(Run("MakeDialog{ Button{ name='push', graphics={ 'a.png', 'b.png' }, close=true },"
                  " Button{ name='toggle', type=kToggle, graphics={ 'a.png', 'b.png', 'c.png' }, on=true },"
                  " Button{ name='gap', graphics={ nil, 'b.png' } },"
                  " BeginGroup(), Button{ name='r1', type=kRadio, label='one', w=100, h=20 },"
                  " Button{ name='r2', type=kRadio, w=100, h=20 } }"),
              "");
    TButton* push = TWindow::GetCast<TButton>(Find("push"));
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->GetWindowWidth(), 60);  // the images' size
    EXPECT_TRUE(push->IsClose());
    EXPECT_EQ(push->GetLayer(0).front()->GetName(), str("image0"));
    EXPECT_EQ(push->GetLayer(1).front()->GetName(), str("image1"));
    EXPECT_EQ(push->GetLayer(2).front()->GetName(), str("image1"));  // the previous image again

    TButton* toggle = TWindow::GetCast<TButton>(Find("toggle"));
    ASSERT_NE(toggle, nullptr);
    // A toggle has four layers but was given three graphics, so the fourth repeats the last one,
    // image2.
    EXPECT_EQ(toggle->GetNumberOfLayers(), 4);
    EXPECT_EQ(toggle->GetLayer(3).front()->GetName(), str("image2"));
    EXPECT_TRUE(toggle->IsOn());

    TButton* gap = TWindow::GetCast<TButton>(Find("gap"));
    ASSERT_NE(gap, nullptr);
    EXPECT_TRUE(gap->GetLayer(0).empty());  // nothing, not a null child
    EXPECT_EQ(gap->GetLayer(1).size(), 1u);

    TButton* r1 = TWindow::GetCast<TButton>(Find("r1"));
    TButton* r2 = TWindow::GetCast<TButton>(Find("r2"));
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(r2, nullptr);
    // BeginGroup marks only the next radio button. The second one carries no flag and so belongs
    // to the group r1 opened.
    EXPECT_TRUE(r1->GetFlags() & TWindow::kRadioGroupStart);
    EXPECT_FALSE(r2->GetFlags() & TWindow::kRadioGroupStart);
    TText* label = TWindow::GetCast<TText>(r1->GetChildWindow("label", -1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), str("one"));
    // The same number as kRadioButtonAlignment in the prelude, so the label took the radio default
    // without asking for it.
    EXPECT_EQ(label->GetTextGraphic()->mFlags, 4);
    EXPECT_EQ(label->mRect, TRect(0, 0, 100, 20));
    // One label window is shared by all four layers, so changing its text once changes it in every
    // button state.
    for (int layer = 0; layer < 4; ++layer)
        EXPECT_EQ(r1->GetLayer(layer).front(), label);
    EXPECT_EQ(r2->GetChildWindow("label", -1), nullptr);
    EXPECT_EQ(GetLabelOf("r1"), "one");
}

TEST_F(WindowScriptTest, CommandsAndLookupsByName)
{
    Images()["pic.png"] = {100, 50, false};
    ASSERT_EQ(Run("MakeDialog{ Bitmap{ image='pic.png', x=5, y=6 }, Bitmap{ name='other', image='missing.png' },"
                  " Text{ name='t', label='hello', w=200, h=30 }, Button{ name='b', w=40, h=20 } }"),
              "");
    TImage* pic = TWindow::GetCast<TImage>(Find("pic.png."));
    ASSERT_NE(pic, nullptr);  // named after its texture
    // With no w or h given, the bitmap takes the image's size: 5 + 100 = 105 and 6 + 50 = 56.
    EXPECT_EQ(pic->mRect, TRect(5, 6, 105, 56));
    ASSERT_EQ(Run("a = GetLabel('t'); b = GetLabel('nobody'); c = GetLabel('other'); d = ImageLoaded('other');"
                  " e = ImageLoaded('pic.png.')"),
              "");
    EXPECT_EQ(G("a"), "hello");
    // A failed lookup is reported in the returned text and not as a Lua error, so the script
    // carries on. The wording tells a missing window from one of the wrong type.
    EXPECT_EQ(G("b"), "nobody_is_not_found");
    EXPECT_EQ(G("c"), "other_is_not_a_TText_window_or_TButton");
    EXPECT_EQ(G("d"), "false");
    EXPECT_EQ(G("e"), "true");

    // The order matters: SetBitmap at scale 0.5 makes the window 50 by 25, and the centring that
    // follows uses that width, (800 - 50) / 2 = 375. The -10 counts from the bottom of the screen,
    // 600 - 10 = 590.
    ASSERT_EQ(Run("SetLabel('t', 'bye'); SetBitmap('other', 'pic.png', 0.5); SetPosition('other', kCenter, -10)"), "");
    EXPECT_EQ(TWindow::GetCast<TText>(Find("t"))->GetText(), str("bye"));
    EXPECT_EQ(Find("other")->mRect, TRect(375, 590, 425, 615));

    // A command must be a function.
    const std::string error = Run("SetCommand('b', 'not a function')");
    EXPECT_NE(error.find("SetCommand"), std::string::npos) << error;
    ASSERT_EQ(Run("SetCommand('b', function() end)"), "");
    EXPECT_NE(TWindow::GetCast<TButton>(Find("b"))->GetCommand(), nullptr);

    ASSERT_EQ(Run("DestroyWindow('t')"), "");
    EXPECT_EQ(Find("t"), nullptr);  // orphaned at once, deleted at the next event
}

TEST_F(WindowScriptTest, TextFontsLabelsAndStringTable)
{
    // A bad font raises a Lua error that ends the whole MakeDialog call, unlike the zero-sized
    // text below, which is only logged.
    EXPECT_NE(Run("MakeDialog{ Text{ label='x', w=10, h=10, font={ '', 12 } } }").find("Font has no name!"),
              std::string::npos);
    EXPECT_NE(Run("MakeDialog{ Text{ label='x', w=10, h=10, font={ 'f.mvec', 0 } } }").find("Font has zero height!"),
              std::string::npos);

    scripttest::LogCapture log;
    log.Start();
    ASSERT_EQ(Run("MakeDialog{ Text{ name='empty', label='nothing' } }"), "");
    const std::vector<std::string> lines = log.Stop();
    bool logged = false;
    for (const std::string& l : lines)
        logged |= l.find("ERROR: Attempting to create text window of size(0,0): named 'empty', label 'nothing'") !=
                  std::string::npos;
    EXPECT_TRUE(logged);
    // The window is still created and can be found by name, but its label is not put into it.
    EXPECT_EQ(TWindow::GetCast<TText>(Find("empty"))->GetText(), str());

    // In each row the first cell is the key and the second is the text shown for it.
    scratch.Write("strings.xml", "<Workbook><Row><Cell><Data>greeting</Data></Cell><Cell><Data>Hello there</Data>"
                                 "</Cell></Row></Workbook>");
    ASSERT_TRUE(mPlatform->GetStringTable()->LoadStringTable(str(scratch.Path("strings.xml").c_str())));
    mScript->EnableStringTable(true);
    ASSERT_EQ(Run("MakeDialog{ Text{ name='k', label='greeting', w=100, h=20 }, Text{ name='h', label='#greeting',"
                  " w=100, h=20 }, Text{ name='n', label='12.5', w=100, h=20 }, TextEdit{ name='e', label='greeting',"
                  " w=100, h=20 } }"),
              "");
    // A plain label is looked up in the table. A leading '#' is dropped and the rest shown
    // untranslated, and '12.5', which has no entry, comes through unchanged.
    EXPECT_EQ(TWindow::GetCast<TText>(Find("k"))->GetText(), str("Hello there"));
    EXPECT_EQ(TWindow::GetCast<TText>(Find("h"))->GetText(), str("greeting"));
    EXPECT_EQ(TWindow::GetCast<TText>(Find("n"))->GetText(), str("12.5"));
    EXPECT_EQ(TWindow::GetCast<TTextEdit>(Find("e"))->GetText(), str("greeting"));  // never translated
}

TEST_F(WindowScriptTest, WindowTypesAndFailedCreations)
{
    // Must come before the script, which can only use Foo{ } once the type is registered.
    mManager->AddWindowType("Foo", Foo::ClassId());
    gPostChildren = 0;
    ASSERT_EQ(Run("MakeDialog{ Window{ name='outer', w=300, h=300, Foo{ name='foo', w=50, h=50,"
                  " Window{ name='kid', w=5, h=5 } }, Window{ name='after', w=5, h=5 } } }"),
              "");
    Foo* foo = TWindow::GetCast<Foo>(Find("foo"));
    ASSERT_NE(foo, nullptr);
    EXPECT_TRUE(foo->postInit);
    EXPECT_EQ(gPostChildren, 1);
    EXPECT_EQ(foo->children, 1);  // after its children
    // If Foo were not popped after its own children, 'after' would land inside it.
    EXPECT_EQ(Find("after")->GetParent(), Find("outer"));

    // A type never registered creates nothing; its children go into the
    // enclosing window, which is not popped early.
    ASSERT_EQ(Run("function Bar(t) t.create = GenericCreate; t.typename = 'Bar'; return Window(t) end"
                  " MakeDialog{ Window{ name='outer2', w=300, h=300, Bar{ Window{ name='orphan', w=5, h=5 } },"
                  " Window{ name='after2', w=5, h=5 } } }"),
              "");
    EXPECT_EQ(Find("orphan")->GetParent(), Find("outer2"));
    EXPECT_EQ(Find("after2")->GetParent(), Find("outer2"));
    EXPECT_EQ(mScript->GetWindowStack().size(), 1u);
    // Nor does asking for it register it.
    const int types = mScript->WindowTypeCount();
    // Each pass asks for a different unknown name, so a lookup that added entries would raise the
    // count by up to 50.
    ASSERT_EQ(Run("for i = 1, 50 do MakeDialog{ Window{ create = GenericCreate, typename = 'Nothing' .. i } } end"), "");
    EXPECT_EQ(mScript->WindowTypeCount(), types);
    EXPECT_EQ(mScript->GetWindowType("Bar"), 0);
}

TEST_F(WindowScriptTest, FactoriesAndStyles)
{
    // The default style's "type" reaches the factory too.
    ASSERT_EQ(Run("MakeDialog{ Button{ name='r', type=2, w=10, h=10 }, Button{ name='p', w=10, h=10 },"
                  " SetStyle({ type = 1 }), Button{ name='t', w=10, h=10 } }"),
              "");
    EXPECT_EQ(TWindow::GetCast<TButton>(Find("r"))->GetType(), TButton::kRadio);
    // The layer count follows the type: four for the radio, three for 'p', which names no type and
    // precedes the SetStyle, so the type = 1 there does not reach it.
    EXPECT_EQ(TWindow::GetCast<TButton>(Find("r"))->GetNumberOfLayers(), 4);
    EXPECT_EQ(TWindow::GetCast<TButton>(Find("p"))->GetNumberOfLayers(), 3);
    EXPECT_EQ(TWindow::GetCast<TButton>(Find("t"))->GetType(), TButton::kToggle);

    // Button{ } descriptions get their window from the factory named "_button", so this swaps the
    // class for the buttons that follow. The factory is handed over and not deleted here.
    mManager->AdoptWindowFactory("_button", new GameButtonFactory);
    ASSERT_EQ(Run("MakeDialog{ Button{ name='g', xoffset=7, w=10, h=10 } }"), "");
    // GameButton declares no class id of its own, so the language's cast is used in place of
    // GetCast.
    GameButton* game = dynamic_cast<GameButton*>(Find("g"));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->offset, 7);

    // The style leaves the stack as it found it.
    lua_newtable(L);
    lua_pushstring(L, "w");
    lua_pushnumber(L, 12);
    lua_settable(L, -3);
    TLuaTable* table = new TLuaTable(L);
    // Taken after the TLuaTable is built, so only the style's own reads are measured. Both a found
    // key and a missing one must leave the stack level.
    const int top = lua_gettop(L);
    TWindowStyle style(table);
    EXPECT_EQ(style.GetNumber("w", 0), 12);
    EXPECT_EQ(style.GetNumber("missing", 5), 5);
    EXPECT_EQ(lua_gettop(L), top);
    // The style does not own the table it was given, so the test deletes it.
    delete table;
}

TEST_F(WindowScriptTest, AFailedAdoptionDeletesTheWindowAndKeepsTheParent)
{
    mManager->AdoptWindowFactory("refusing", new RefusingFactory);
    gRefusedDeleted = false;
    ASSERT_EQ(Run("MakeDialog{ Window{ name='outer', w=300, h=300, Window{ name='bad', factory='refusing',"
                  " Window{ name='kid', w=5, h=5 } }, Window{ name='after', w=5, h=5 } } }"),
              "");
    EXPECT_EQ(Find("bad"), nullptr);
    // The refused window never becomes the current parent, so its child goes to the enclosing
    // window. Nothing may be popped for it either, or 'after' would lose 'outer' as its parent.
    EXPECT_EQ(Find("kid")->GetParent(), Find("outer"));
    EXPECT_EQ(Find("after")->GetParent(), Find("outer"));
    // Deletion may wait for the next event, so the flag is read only after a turn.
    Tick();
    EXPECT_TRUE(gRefusedDeleted);
    EXPECT_EQ(mScript->GetWindowStack().size(), 1u);
}

TEST_F(WindowScriptTest, PostingToTheParentOfTheTopModal)
{
    ASSERT_EQ(Run("PushModal('over') PostMessageToParent(CreateNamedMessage(3, 'up')) PostMessage(CreateCloseMessage())"),
              "");
    // Posting only queues, so both messages can be examined here before the Tick delivers them.
    const std::list<TMessage*>& queue = mManager->GetMessageQueue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.front()->GetName(), str("up"));
    // With 'over' on top, its parent in the modal stack is the screen, and the message is
    // addressed there.
    EXPECT_EQ(queue.front()->GetWindow(), mScreen);
    EXPECT_EQ(queue.back()->GetType(), TMessage::kCloseWindow);
    // A close message names its target by the window's id text, so this has to be compared while
    // the dialog is still on top.
    EXPECT_EQ(queue.back()->GetName(), mManager->GetTopModalWindow()->GetIdText());
    Tick();
    EXPECT_EQ(mManager->GetTopModalWindow(), mScreen);
}

TEST_F(WindowScriptTest, WrongArgumentsFromScriptsAreSafe)
{
    const char* calls[] = {
        "CreateButton()", "CreateButton('x')", "CreateText(5)", "CreateTextEdit(nil)", "CreateBitmap(true)",
        "CreateWindow()", "GenericCreate({})", "GetLabel(nil)", "SetLabel('a')", "SetPosition('a', 'b', 1)",
        "SetCommand()", "DoSelectLayer('x')", "PushModal(nil)", "PostMessage()", "PostMessageToParent({})",
        "HandleGetMessage('x')", "CreateNamedMessage('x', 1)", "StartMovie(nil)", "_SetBitmap('a', 'b')",
        "MakeDialog{ TextEdit{ font={ '', 0 }, w=100, h=20, label='abc' } }",
        "MakeDialog{ Text{ label='x', w=-5, h=10 } }", "MakeDialog{ Button{ graphics='notatable', w=10, h=10 } }",
        "MakeDialog{ Button{ graphics={ {}, 5 }, w=10, h=10 } }", "MakeDialog{ 5 }", "ReadFile('no/such/file.lua')",
        "DisplayDialog({})", "RealSetFocus('nobody')", "DestroyWindow('nobody')",
    };
    for (const char* call : calls) {
        // Run makes a protected call, so a Lua error comes back as text. The text is ignored
        // because either outcome is acceptable.
        Run(call);  // an error or nothing; never a crash
        EXPECT_EQ(lua_gettop(L), 0) << call;
    }
    // Creators called directly (not through a description command) leave
    // their window on the parent stack, as with good arguments.
    EXPECT_GE(mScript->GetWindowStack().size(), 1u);
    // Gives the windows and messages left by the calls a turn of event handling, so a crash that
    // only shows up later still falls within this test.
    Tick();
}
