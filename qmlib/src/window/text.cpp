/*
 * Shows a block of text through a text graphic that the window owns, and turns clicks on links in
 * that text into button commands. Create has to supply the graphic; until then drawing, scrolling
 * and mouse presses do nothing. Scale, alpha and line spacing stay in the window and are handed to
 * the graphic with the calls that need them. A press stores the link id under the mouse, and the
 * release compares against it.
 */
#include "window/text.h"

#include "window/button.h"
#include "base/debug.h"
#include "platform/platform.h"
#include "text/textgraphic.h"
#include "window/windowmanager.h"

QTYPEIMPL(TText, TWindow)

TText::TText(bool cacheable) : mGraphic(nullptr), mScale(1), mAlpha(1), mLineSpacing(0)
{
    // DoDraw refuses windows without this flag in kDrawLayer mode.
    if (cacheable)
        mFlags |= kCacheable;
}

TText::~TText()
{
    TTextGraphic::Destroy(mGraphic);
    mGraphic = nullptr;
}

bool TText::Create(str text, int w, int h, int flags, const char* font, int size, const TColor& colour)
{
    QM_ASSERT_AT(w != 0, "w", __FILE__, __LINE__);
    QM_ASSERT_AT(h != 0, "h", __FILE__, __LINE__);
    if (w == 0 || h == 0)
        return false;
    TTextGraphic* graphic = TTextGraphic::Create(text, w, h, flags, font, size, colour);
    TTextGraphic::Destroy(mGraphic);
    mGraphic = graphic;
    SetWindowSize(w, h);
    SetText(text);
    return true;
}

void TText::SetText(str text)
{
    // Equal text returns early, so TTextEdit can call this on each animation tick without causing
    // a redraw.
    if (!mGraphic || text == mGraphic->GetText())
        return;
    if (mGraphic->GetText().length() != 0)
        InvalidateRect(nullptr);
    mGraphic->SetText(text);
}

str TText::GetText()
{
    return mGraphic ? mGraphic->GetText() : str();
}

void TText::SetRotation(float degrees, int x, int y)
{
    if (mGraphic)
        mGraphic->SetRotation(degrees, x, y);
}

void TText::Draw()
{
    if (!mGraphic)
        return;
    TPlatform* platform = TPlatform::GetInstance();
    // End2d below is reached only after Begin2d has succeeded, which keeps the two paired.
    if (!platform || !platform->Begin2d())
        return;
    TRect box;
    GetWindowRect(&box);
    mGraphic->Draw(box, mScale, mLineSpacing, mAlpha, nullptr);
    platform->End2d();
}

// Widens a partial area to the whole client area, so the text is redrawn as one piece. Unlike the
// base method it records nothing in mDirtyRects.
bool TText::OnDirtyRect(TRect* rect)
{
    if (!rect)
        return false;
    GetClientRect(rect);
    return true;
}

void TText::SetScroll(float fraction, float)
{
    if (!mGraphic)
        return;
    const int most = mGraphic->GetMaxScroll(mScale, mLineSpacing);
    const int line = static_cast<int>(fraction * (static_cast<float>(most) + 0.5f));
    if (line == mGraphic->GetLineCount())
        return;
    mGraphic->mScrollLine = line;
    InvalidateRect(nullptr);
}

bool TText::OnMouseDown(const TPoint& point)
{
    if (!mGraphic)
        return false;
    mPressedLink = mGraphic->Pick(point, mLineSpacing);
    return mPressedLink.length() != 0;
}

// Returns true whenever a link press was pending, even if the mouse was released elsewhere and no
// command ran.
bool TText::OnMouseUp(const TPoint& point)
{
    if (mPressedLink.length() == 0)
        return false;
    // The id is copied and the field cleared first, so the press is used up on every path below.
    const str id = mPressedLink;
    mPressedLink = str();
    if (mGraphic && mGraphic->Pick(point, mLineSpacing) == id) {
        // The link id doubles as the name of a button, searched for at any depth (-1) in the
        // nearest modal parent.
        TWindow* modal = FindParentModal();
        TWindow* window = modal ? modal->GetChildWindow(id, -1) : nullptr;
        if (TButton* button = GetCast<TButton>(window))
            button->DoCommand();
        else if (window)
            WriteDbg("ERROR: Command window %s not a derived class of TButton", id.c_str());
        else
            WriteDbg("ERROR: Command window %s not found", id.c_str());
    }
    return true;
}

bool TText::OnMouseMove(const TPoint& point)
{
    if (!mGraphic || !mGraphic->Rollover(&point, mLineSpacing))
        return false;
    InvalidateRect(nullptr);
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->SetCapture(this);
    return true;
}

bool TText::OnMouseLeave()
{
    // A null point tells the graphic that the mouse is over none of its links.
    if (mGraphic) {
        mGraphic->Rollover(nullptr, mLineSpacing);
        InvalidateRect(nullptr);
    }
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->ReleaseCapture(this);
    return true;
}
