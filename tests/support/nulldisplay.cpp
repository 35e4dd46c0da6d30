/*
 * Replaces drawing with bookkeeping: calls update counters and flags or, while record is set, add
 * text lines to log in call order. Begin2d and BeginDraw return preset results, so both outcomes
 * can be played through. Viewports form a stack that starts with the screen.
 */
#include "support/nulldisplay.h"

namespace {

std::string RectText(int l, int t, int r, int b)
{
    return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b);
}

}  // namespace

TNullDisplay::TNullDisplay(const TRect& screen) : viewports{screen} {}

void TNullDisplay::Note(const std::string& line)
{
    if (record)
        log.push_back(line);
}

void TNullDisplay::SetTexture(std::shared_ptr<TTexture> texture)
{
    Note(texture ? "texture" : "no texture");
}

bool TNullDisplay::Begin2d()
{
    ++begin2d;
    return begin2dResult;
}

void TNullDisplay::End2d()
{
    ++end2d;
}

void TNullDisplay::SetDisplay(int, int, bool on, bool, bool, bool)
{
    ++setDisplays;
    fullscreen = on;
}

bool TNullDisplay::SetFullscreen(bool on)
{
    fullscreen = on;
    return true;
}

bool TNullDisplay::BeginDraw(bool copyFront)
{
    Note(copyFront ? "begin keep" : "begin all");
    return beginDrawResult;
}

void TNullDisplay::EndDraw(bool)
{
    Note("end");
}

void TNullDisplay::FillRect(int l, int t, int r, int b, const TColor*, std::shared_ptr<TTexture>)
{
    Note("fill " + RectText(l, t, r, b));
}

void TNullDisplay::GetViewport(int* l, int* t, int* r, int* b)
{
    const TRect v = viewports.empty() ? TRect() : viewports.back();
    *l = v.left;
    *t = v.top;
    *r = v.right;
    *b = v.bottom;
}

void TNullDisplay::PushViewport(int l, int t, int r, int b)
{
    viewports.push_back(TRect(l, t, r, b));
    Note("clip " + RectText(l, t, r, b));
}

void TNullDisplay::PopViewport()
{
    // The screen entry stays at the bottom, so extra pops leave GetViewport reporting the screen.
    // "unclip" is logged either way.
    if (viewports.size() > 1)
        viewports.pop_back();
    Note("unclip");
}

void TNullDisplay::DrawVertices(TPlatform::EDrawType type, const TVertexSet& set)
{
    ++draws;
    Note("vertices " + std::to_string(int(type)));
    if (keepVertices) {
        // The cast is valid only for sets of TTransformedLitVert, so keepVertices must stay off
        // for other vertex types. The vertices are copied, so they can be examined after the draw
        // call.
        const auto* v = static_cast<const TTransformedLitVert*>(set.GetVertices());
        vertices.emplace_back(v, v + set.GetCount());
    }
}

void TNullDisplay::SetFilteringMode(TPlatform::EFilteringModes mode)
{
    Note("filter " + std::to_string(int(mode)));
}
