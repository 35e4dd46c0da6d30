/*
 * Turns a picture made of coloured runs into a texture that can be drawn again with few quads. Add
 * gathers runs, Build clips them to the display and has Pack sort them into layers and tiles of a
 * page, and Draw copies the tiles and then draws the runs that stayed loose. The runs being
 * gathered and the layer map are shared by all images, so one picture has to go from Clear through
 * Build before the next begins.
 */
#include "text/runimage.h"

#include "platform/platform.h"
#include "gl/texture.h"
#include "gl/texturedata.h"
#include "gl/vertexset.h"

#include <algorithm>
#include <cstring>

namespace {

// The layer map of Pack: one picture is made at a time, so every image
// shares it, and the runs being gathered.
std::vector<uint8_t>& LayerMap()
{
    static std::vector<uint8_t> map;
    return map;
}

// Doubles the side until the square holds the tiles or the side is at least 16384: 5 tiles need 4
// by 4. The caller checks for a page that is still too small.
int PageSide(int tiles, int tile)
{
    int side = tile;
    while ((side / tile) * (side / tile) < tiles && side < (1 << 14))
        side *= 2;
    return side;
}

} // namespace

TRunImage::TRunImage() : mLayers(0), mInTexture(false), mRefused(false) {}

TRunImage::~TRunImage() = default;

// Keeps mPage, which Pack may use again.
void TRunImage::Clear()
{
    Gathered().clear();
    mLoose.clear();
    mSources.clear();
    mPositions.clear();
    mLayers = 0;
    mInTexture = false;
}

void TRunImage::Add(int x1, int x2, int y, TColor32 colour)
{
    // A transparent run leaves every pixel as it is.
    if (x2 > x1 && colour.Alpha() != 0)
        Gathered().push_back(TRun{x1, x2, y, colour});
}

void TRunImage::Build(int displayWidth, int displayHeight)
{
    std::vector<TRun>& runs = Gathered();
    mLoose.clear();
    mSources.clear();
    mPositions.clear();
    mLayers = 0;
    size_t keep = 0;
    // Clipping compacts in place; keep never passes the run being read. Pack relies on the
    // clipping, since it sizes its maps by the bounds of what is left.
    for (const TRun& r : runs) {
        if (r.y < 0 || r.y >= displayHeight)
            continue;
        const int x1 = std::max(r.x1, 0), x2 = std::min(r.x2, displayWidth);
        if (x2 <= x1)
            continue;
        runs[keep++] = TRun{x1, x2, r.y, r.colour};
    }
    runs.resize(keep);
    mInTexture = !runs.empty() && Pack(displayWidth, displayHeight);
    if (!mInTexture)
        mLoose = runs;
    runs.clear();
}

std::vector<TRunImage::TRun>& TRunImage::Gathered()
{
    static std::vector<TRun> runs;
    return runs;
}

// Needs at least one gathered run, all of them clipped to the display. A false return comes before
// anything is added to mLoose, and Build then keeps every run loose.
bool TRunImage::Pack(int displayWidth, int displayHeight)
{
    const std::vector<TRun>& runs = Gathered();
    const int T = kTile;
    int bx0 = runs[0].x1, bx1 = runs[0].x2, by0 = runs[0].y, by1 = runs[0].y + 1;
    for (const TRun& r : runs) {
        bx0 = std::min(bx0, r.x1);
        bx1 = std::max(bx1, r.x2);
        by0 = std::min(by0, r.y);
        by1 = std::max(by1, r.y + 1);
    }
    const int bw = bx1 - bx0, bh = by1 - by0;
    const int tilesX = (bw + T - 1) / T, tilesY = (bh + T - 1) / T;

    // Layers: one above the highest layer a run lands on (the map holds
    // layer + 1, 0 for none).
    std::vector<uint8_t>& map = LayerMap();
    map.assign(static_cast<size_t>(bw) * bh, 0);
    std::vector<uint8_t> layerOf(runs.size());
    int layers = 0;
    // A run goes one layer above whatever it covers. On one row, runs 0 to 10, 5 to 15 and 12 to
    // 20 get layers 0, 1 and 2. Runs within a packed layer do not overlap, so their texels can be
    // stored without blending.
    for (size_t i = 0; i < runs.size(); ++i) {
        const TRun& r = runs[i];
        uint8_t* row = &map[static_cast<size_t>(r.y - by0) * bw] - bx0;
        uint8_t under = 0;
        for (int x = r.x1; x < r.x2; ++x)
            under = std::max(under, row[x]);
        layerOf[i] = under;
        // The map's bytes end at 255, so deeper runs stay on that layer.
        if (under < 255) {
            for (int x = r.x1; x < r.x2; ++x)
                row[x] = static_cast<uint8_t>(under + 1);
        }
        layers = std::max(layers, under + 1);
    }
    // Runs on layers from K up are drawn loose at the end. A later run over a loose one has at
    // least as high a layer, so it is loose too and the order holds.
    const int K = std::min(layers, static_cast<int>(kMaxLayers));

    // Tiles that hold anything get a place in the page, in order of layer,
    // row and column.
    const size_t perLayer = static_cast<size_t>(tilesX) * tilesY;
    // -1 marks an unused tile and 0 one in use, until the count below gives it a number from 1.
    std::vector<int> slot(perLayer * K, -1);
    for (size_t i = 0; i < runs.size(); ++i) {
        if (layerOf[i] >= K)
            continue;
        const TRun& r = runs[i];
        int* row = &slot[layerOf[i] * perLayer + static_cast<size_t>((r.y - by0) / T) * tilesX];
        // The last pixel is x2 - 1, so a run ending on a tile border does not claim the next tile.
        for (int tx = (r.x1 - bx0) / T; tx <= (r.x2 - 1 - bx0) / T; ++tx)
            row[tx] = 0;
    }
    // Gaps of a few tiles between tiles in use on a row go in too: a longer
    // quad over transparent texels costs less than two quads.
    for (size_t row = 0; row < slot.size(); row += tilesX) {
        int last = -1;
        for (int tx = 0; tx < tilesX; ++tx) {
            if (slot[row + tx] != 0)
                continue;
            if (last >= 0 && tx - last - 1 <= kGap)
                for (int g = last + 1; g < tx; ++g)
                    slot[row + g] = 0;
            last = tx;
        }
    }
    int tiles = 0;
    for (int& s : slot)
        if (s == 0)
            s = ++tiles;  // 1-based while counting
    const int side = PageSide(tiles, T);
    if ((side / T) * (side / T) < tiles)
        return false;
    const int columns = side / T;

    TTextureData* data = mPage ? mPage->GetData() : nullptr;
    int have = 0;
    if (data) {
        TPoint size;
        data->InternalSize(&size);
        have = size.x;
    }
    // An old page is used again while its side is between one and two times what is needed.
    if (!data || have < side || have > 2 * side) {
        mPage.reset();
        mPage = TTexture::Create(side, side, true);
        data = mPage ? mPage->GetData() : nullptr;
    }
    // A surface that cannot copy to the screen is no use.
    if (!data || !data->DrawCopies(nullptr, nullptr, 0)) {
        mRefused = true;
        return false;
    }
    unsigned char* pixels = nullptr;
    int pw = 0, ph = 0, pitch = 0;
    if (!mPage->Lock(&pixels, &pw, &ph, &pitch) || !pixels || pw < side || ph < side) {
        if (pixels)
            mPage->Unlock();
        return false;
    }
    // 5 tiles in 4 columns clear two rows of tiles. A reused page still holds its last picture,
    // and gap tiles must come out transparent.
    const int used = (tiles + columns - 1) / columns * T;
    for (int y = 0; y < used; ++y)
        std::memset(pixels + static_cast<size_t>(y) * pitch, 0, static_cast<size_t>(side) * 4);

    for (size_t i = 0; i < runs.size(); ++i) {
        const TRun& r = runs[i];
        if (layerOf[i] >= K) {
            mLoose.push_back(r);
            continue;
        }
        const int ty = (r.y - by0) / T, iy = (r.y - by0) % T;
        const int* row = &slot[layerOf[i] * perLayer + static_cast<size_t>(ty) * tilesX];
        // Blue, green, red, alpha in memory.
        const uint32_t texel = uint32_t(r.colour.Alpha()) << 24 | uint32_t(r.colour.Red()) << 16 |
                               uint32_t(r.colour.Green()) << 8 | r.colour.Blue();
        // Splits the run at tile borders, as neighbouring tiles on the display can lie apart in
        // the page.
        for (int x = r.x1; x < r.x2;) {
            const int tx = (x - bx0) / T;
            const int end = std::min(r.x2, bx0 + (tx + 1) * T);
            const int s = row[tx] - 1;
            const int px = (s % columns) * T + (x - bx0 - tx * T), py = (s / columns) * T + iy;
            uint32_t* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(py) * pitch) + px;
            std::fill(out, out + (end - x), texel);
            x = end;
        }
    }
    mPage->GetData()->UnlockRect(TRect(0, 0, side, used));

    // One quad per stretch of tiles that sit side by side on the display and
    // in the page, cut at the display's edge.
    for (int l = 0; l < K; ++l)
        for (int ty = 0; ty < tilesY; ++ty) {
            const int* row = &slot[l * perLayer + static_cast<size_t>(ty) * tilesX];
            for (int tx = 0; tx < tilesX;) {
                const int s = row[tx] - 1;
                if (s < 0) {
                    ++tx;
                    continue;
                }
                int n = 1;
                // A stretch ends where the page row does, since tile numbers go on at the left of
                // the next row.
                while (tx + n < tilesX && row[tx + n] - 1 == s + n && (s + n) % columns != 0)
                    ++n;
                const int x = bx0 + tx * T, y = by0 + ty * T;
                // The tile grid starts at bx0, so its last column or row can reach past the
                // display.
                const int w = std::min(n * T, displayWidth - x), h = std::min(T, displayHeight - y);
                const int sx = (s % columns) * T, sy = (s / columns) * T;
                mSources.push_back(TRect(sx, sy, sx + w, sy + h));
                mPositions.push_back(TPoint(x, y));
                tx += n;
            }
        }
    mLayers = K;
    return true;
}

// Loose runs come last because they lie above the layers in the page.
void TRunImage::Draw() const
{
    if (mInTexture && !mSources.empty())
        mPage->GetData()->DrawCopies(mSources.data(), mPositions.data(), static_cast<int>(mSources.size()));
    DrawRuns(mLoose);
}

// Sends the runs in the order given, in batches that fit the static vertex array; the order
// matters where translucent runs overlap.
void TRunImage::DrawRuns(const std::vector<TRun>& runs)
{
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform || runs.empty())
        return;
    // Two triangles per run over the pixel corners of its cells, as many
    // runs a call as the rasteriser sends.
    enum { kBatch = 128 };
    static TPreScaledTransformedLitVert vertices[kBatch * 6];
    static TVertexSet set(vertices, 0);
    for (size_t first = 0; first < runs.size(); first += kBatch) {
        const size_t last = std::min(runs.size(), first + kBatch);
        int n = 0;
        for (size_t i = first; i < last; ++i) {
            const TRun& run = runs[i];
            const float l = static_cast<float>(run.x1), r = static_cast<float>(run.x2);
            const float t = static_cast<float>(run.y), b = t + 1;
            const float xs[6] = {l, r, r, l, r, l};
            const float ys[6] = {t, t, b, t, b, b};
            for (int k = 0; k < 6; ++k, ++n) {
                vertices[n].x = xs[k];
                vertices[n].y = ys[k];
                vertices[n].z = 0.1f;
                vertices[n].rhw = 0.5f;
                vertices[n].diffuse = run.colour;
                vertices[n].specular = TColor32();
            }
        }
        set.SetCount(n);
        platform->DrawVertices(TPlatform::kDrawTriangles, set);
    }
}
