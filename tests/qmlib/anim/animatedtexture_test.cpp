/*
 * Checks how an animated texture is read, shared, copied and drawn. The parsing tests build the
 * object directly and feed it files written to the test folder or bytes held in memory, so no
 * sheet image is needed and the outcome is left in mParsed. The later tests go through Get, which
 * also loads the sheet, and then watch the recorded copies and sprite calls. There a frame is
 * first selected, Update copies its rectangle from the sheet to the surface, and DrawSprite places
 * that surface by the frame's registration point. One three-frame description serves many tests,
 * and the byte offsets of the damage test depend on its contents.
 */
#include "qmlib/anim/animfixture.h"

#include "anim/animatedtexture.h"
#include "asset/assetmanager.h"

#include <cstring>

using namespace animtest;

namespace {

// A frame line gives the name, x, y, width, height and registration point. The second "hand"
// anchor is there to lose to the first, and b and c share a rectangle. No script is given, so a
// file built from this ends right after its frames and tests can append further lines.
const char kThreeFrames[] =
    "sequence walk\n"
    "source generated\n"
    "image walk.png\n"
    "imgreg 3 4\n"
    "imgsize 128 64\n"
    "frame a 0 0 20 10 5 6\n"
    "anchor hand 1 2\n"
    "anchor hand 9 9\n"
    "anchor foot -3 4\n"
    "frame b 20 0 30 20 10 10 xform 2 0 0 2 7 8\n"
    "frame c 20 0 30 20 0 0\n";

class AnimatedTextureTest : public AnimTest {
protected:
    // Makes the object without Get, so nothing is shared and a missing sheet does not matter. The
    // texture is returned even when parsing fails, so callers have to look at mParsed.
    std::shared_ptr<TAnimatedTexture> Parse(const std::string& name)
    {
        std::shared_ptr<TAnimatedTexture> t = TAnimatedTexture::InternalNew(str(name.c_str()), str(), str());
        mParsed = t->ParseAnimation(str(), str());
        return t;
    }
    // Parses chunked bytes from memory.
    std::shared_ptr<TAnimatedTexture> Bytes(const std::vector<uint8_t>& bytes)
    {
        std::shared_ptr<TAnimatedTexture> t = TAnimatedTexture::InternalNew("mem.anm", str(), str());
        mParsed = t->ParseAnmBytes(bytes.data(), bytes.size());
        return t;
    }
    // The result of the latest Parse or Bytes call only; the next call overwrites it.
    bool mParsed = false;
};

TEST_F(AnimatedTextureTest, ChunkedFileReadsEveryField)
{
    std::string description = kThreeFrames;
    description += "mask walk_mask.png\nwords 7 9\nscript function DoAnim() frames{1} end\n";
    WriteAnm("anims/walk.anm", description);
    auto t = Parse("anims/walk.anm");
    ASSERT_TRUE(mParsed);
    EXPECT_STREQ(t->GetSequenceName().c_str(), "walk");
    EXPECT_STREQ(t->GetSource().c_str(), "generated");
    EXPECT_STREQ(t->GetImage().c_str(), "walk.png");
    EXPECT_STREQ(t->GetMask().c_str(), "walk_mask.png");
    EXPECT_STREQ(t->GetFolder().c_str(), "anims/");
    EXPECT_STREQ(t->GetScript().c_str(), "function DoAnim() frames{1} end");
    int x = 0, y = 0, w = 0, h = 0;
    t->GetRegistrationPoint(&x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    t->GetImageSize(&w, &h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 64);
    // The description has no imgxform line, and the marker in the first element stands for that.
    EXPECT_EQ(t->GetImageTransform()[0], TAnimatedTexture::kNoTransform);
    ASSERT_EQ(t->GetNumFrames(), 3);
    const TAnimatedTexture::Frame* b = t->GetFrame(1);
    EXPECT_STREQ(b->name.c_str(), "b");
    EXPECT_EQ(b->x, 20);
    EXPECT_EQ(b->w, 30);
    EXPECT_EQ(b->regx, 10);
    EXPECT_EQ(b->transform[0], 2);
    EXPECT_EQ(b->transform[5], 8);
    // The surface has to hold the largest frame: a is 20 by 10, b and c are 30 by 20.
    t->GetSurfaceSize(&w, &h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    // First match wins, exact case, nothing written on a miss.
    x = y = 77;
    EXPECT_TRUE(t->GetAnchorPoint(0, "hand", &x, &y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    // Either output pointer may be null, and the other is still written.
    EXPECT_TRUE(t->GetAnchorPoint(0, "foot", &x, nullptr));
    EXPECT_EQ(x, -3);
    x = y = 77;
    EXPECT_FALSE(t->GetAnchorPoint(0, "Hand", &x, &y));
    // Index 3 is one past the last of the three frames.
    EXPECT_FALSE(t->GetAnchorPoint(3, "hand", &x, &y));
    EXPECT_FALSE(t->GetAnchorPoint(-1, "hand", &x, &y));
    EXPECT_EQ(x, 77);
    EXPECT_TRUE(t->GetAnchorPoint("hand", nullptr, &y));  // current frame 0
    EXPECT_EQ(y, 2);
}

TEST_F(AnimatedTextureTest, XmlFileReadsEveryFieldAndInheritsRegistrationAndTransform)
{
    Write("x/seq.xml",
          "<sequence name=\"s\" source=\"note\">\n"
          " <img name=\"sheet.png\" mask=\"m.png\" regx=\"2\" regy=\"3\" w=\"64\" h=\"32\" xform=\"1 0 0 1\"/>\n"
          " <framelist>\n"
          "  <!-- comment -->\n"
          "  <frame name=\"f1\" x=\"1\" y=\"2\" w=\"10\" h=\"12\" regx=\"10\" regy=\"20\" xform=\"2 0\">\n"
          "   <anchor name=\"hand\" x=\"-4\" y=\"5\"/>\n"
          "   <other name=\"hand\" x=\"1\" y=\"1\"/>\n"
          "  </frame>\n"
          "  <frame name=\"f2\" x=\"11\" y=\"2\" w=\"14\" h=\"8\" regx=\"\"/>\n"
          "  <frame name=\"f3\" x=\"abc\" y=\"7x\" w=\"4\" h=\"4\" regx=\"1\" regy=\"1\" xform=\"3 1 4 1 5 9 2 6\"/>\n"
          " </framelist>\n"
          " <script luascript=\"function DoAnim()&#10;frames{1,2}&#10;end\">ignored</script>\n"
          "</sequence>\n");
    // The name has no extension, so this also relies on ".xml" being tried.
    auto t = Parse("x/seq");
    ASSERT_TRUE(mParsed);
    EXPECT_STREQ(t->GetSequenceName().c_str(), "s");
    EXPECT_STREQ(t->GetMask().c_str(), "m.png");
    EXPECT_STREQ(t->GetFolder().c_str(), "x/");
    ASSERT_EQ(t->GetNumFrames(), 3);
    const TAnimatedTexture::Frame* f1 = t->GetFrame(0);
    // The xform "2 0" gives two numbers, and the remaining four come from the identity 1 0 0 1 0
    // 0.
    const float expect1[6] = {2, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f1->transform[i], expect1[i]) << i;
    // The element named "other" carries the same attributes but is not an anchor, so one is left.
    ASSERT_EQ(f1->anchors.size(), 1u);
    EXPECT_EQ(f1->anchors[0].x, -4);
    const TAnimatedTexture::Frame* f2 = t->GetFrame(1);
    // An empty regx counts as missing, just like the absent regy, and both take the values of f1.
    EXPECT_EQ(f2->regx, 10);  // inherited
    EXPECT_EQ(f2->regy, 20);
    EXPECT_EQ(f2->transform[0], 2);  // empty xform: the previous frame's
    const TAnimatedTexture::Frame* f3 = t->GetFrame(2);
    EXPECT_EQ(f3->x, 0);  // atoi
    EXPECT_EQ(f3->y, 7);
    // Eight numbers are given and the first six kept, so the last element is 9 and the 2 and 6 are
    // dropped.
    EXPECT_EQ(f3->transform[5], 9);
    int w = 0, h = 0;
    t->GetSurfaceSize(&w, &h);
    // Width and height are maximised separately: 14 comes from f2 and 12 from f1, and no single
    // frame is 14 by 12.
    EXPECT_EQ(w, 14);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(t->GetImageTransform()[0], 1);
    // The script is taken from the luascript attribute, where each &#10; becomes a line break. The
    // text inside the element is not used.
    EXPECT_STREQ(t->GetScript().c_str(), "function DoAnim()\nframes{1,2}\nend");
}

TEST_F(AnimatedTextureTest, XmlWithoutItsPartsFailsWithTheirLines)
{
    // Each failing case breaks one thing: the root's name, the img, the framelist, a frame within
    // it, and a width that is not negative. The last is the smallest document here that loads.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"<other/>", false},
        {"<sequence><framelist><frame w=\"1\" h=\"1\"/></framelist></sequence>", false},
        {"<sequence><img name=\"a.png\"/></sequence>", false},
        {"<sequence><img name=\"a.png\"/><framelist><x/></framelist></sequence>", false},
        {"<sequence><img name=\"a.png\"/><framelist><frame w=\"-1\" h=\"1\"/></framelist></sequence>", false},
        {"<sequence><img name=\"a.png\"/><framelist><frame w=\"1\" h=\"1\"/></framelist></sequence>", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "bad" + std::to_string(n++) + ".xml";
        Write(name, c.text);
        Parse(name);
        EXPECT_EQ(mParsed, c.ok) << c.text;
    }
}

TEST_F(AnimatedTextureTest, NameLookupOrder)
{
    WriteAnm("both.anm", kThreeFrames);
    Write("both.xml", "<sequence><img name=\"x.png\"/><framelist><frame w=\"1\" h=\"1\"/></framelist></sequence>");
    // The frame count tells which file was read: one frame for the XML, three for the chunked
    // file.
    EXPECT_EQ(Parse("both")->GetNumFrames(), 1);  // ".xml" first
    WriteAnm("only.anm", kThreeFrames);
    EXPECT_EQ(Parse("only")->GetNumFrames(), 3);
    EXPECT_TRUE(mParsed);
    // The bare name wins, read by its extension; an ".xml" anywhere in the path
    // makes it XML.
    Write("walk.anm.xml", "<sequence><img name=\"x.png\"/><framelist><frame w=\"2\" h=\"1\"/></framelist></sequence>");
    WriteAnm("walk.anm", kThreeFrames);
    EXPECT_EQ(Parse("walk.anm")->GetNumFrames(), 3);
    // With the bare file gone, the same name falls through to "walk.anm.xml", which has one frame.
    std::remove((mFolder + "/assets/walk.anm").c_str());
    EXPECT_EQ(Parse("walk.anm")->GetNumFrames(), 1);
    // Found, but neither form by name: not read.
    WriteAnm("plain.bin", kThreeFrames);
    // The bytes are a valid chunked file, so it is the name alone that stops it from being read.
    Parse("plain.bin");
    EXPECT_FALSE(mParsed);
    Parse("missing");
    EXPECT_FALSE(mParsed);
    // XML text under an ".anm" name is read as chunked and fails.
    Write("text.anm", "<sequence/>");
    Parse("text.anm");
    EXPECT_FALSE(mParsed);
}

TEST_F(AnimatedTextureTest, ChunkedEdgesAndDamage)
{
    // No frames: loads, and the default script has no frames line.
    auto none = Bytes(anm::Build("image a.png\n"));
    EXPECT_TRUE(mParsed);
    EXPECT_EQ(none->GetNumFrames(), 0);
    EXPECT_STREQ(none->GetScript().c_str(), "function DoAnim()\n    delay(60);\nend\n");
    // Ending right after the frames: the default script.
    auto three = Bytes(anm::Build(kThreeFrames));
    EXPECT_TRUE(mParsed);
    // Frames are numbered from 1 in the script although GetFrame counts from 0.
    EXPECT_STREQ(three->GetScript().c_str(), "function DoAnim()\n    delay(60);\n    frames{1,2,3};\nend\n");
    // A string that holds a zero byte ends there.
    TAnimationFile f;
    // The explicit length 3 keeps the zero byte and the b in the string, so the file really holds
    // all three bytes.
    f.sequenceName = std::string("a\0b", 3);
    auto cut = Bytes(f.WriteChunked());
    EXPECT_TRUE(mParsed);
    EXPECT_STREQ(cut->GetSequenceName().c_str(), "a");

    const std::vector<uint8_t> good = anm::Build(std::string(kThreeFrames) + "script function DoAnim() end\n");
    // Every cut of the file short of the script chunk's tag fails; cutting
    // exactly before the tag gives the default script.
    const size_t scriptTag = anm::Build(kThreeFrames).size();
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<long>(n));
        Bytes(part);
        // One to three bytes of the tag count as the end of the file and load too. From the
        // complete tag on, a script is promised, so a cut there fails until the last byte is
        // present.
        EXPECT_EQ(mParsed, n == scriptTag || (n > scriptTag && n < scriptTag + 4)) << "cut at " << n;
    }
    Bytes(good);
    EXPECT_TRUE(mParsed);

    // Counts and lengths the file cannot hold.
    auto patch = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(uint32_t(v) >> (8 * i));
        return b;
    };
    const size_t nameLength = 12;  // "ANIM", two words
    // A file built without frames ends in its four-byte frame count, hence the 4 taken off. The
    // three strings must be those of kThreeFrames, because their lengths move the offset.
    const size_t frameCount = anm::Build("sequence walk\nsource generated\nimage walk.png\n").size() - 4;
    for (int32_t v : {-1, 0x7FFFFFFF, 4000}) {
        Bytes(patch(nameLength, v));
        EXPECT_FALSE(mParsed) << v;
    }
    // 4 is just one more than the file has, so the reader would run on from the third frame into
    // the script chunk.
    for (int32_t v : {0x7FFFFFFF, 4, 1000000}) {
        Bytes(patch(frameCount, v));
        EXPECT_FALSE(mParsed) << v;
    }
    Bytes(patch(frameCount, -5));
    EXPECT_TRUE(mParsed);  // a negative count: no frames
    // The anchor count of the first frame.
    const size_t anchorCount = frameCount + 4 + 48 + 4 + 1;
    for (int32_t v : {-1, 0x40000000, 100}) {
        Bytes(patch(anchorCount, v));
        EXPECT_FALSE(mParsed) << v;
    }
    // A frame of negative size.
    Bytes(patch(frameCount + 4 + 16, -20));
    EXPECT_FALSE(mParsed);
    // Tags out of order.
    std::vector<uint8_t> swapped = good;
    // Only the opening tag changes and the rest stays good, so the failure can come from nothing
    // else.
    std::memcpy(swapped.data(), "IMGN", 4);
    Bytes(swapped);
    EXPECT_FALSE(mParsed);
}

TEST_F(AnimatedTextureTest, ReadStringStopsAtZeroAndAtTheEnd)
{
    // The length 18 is needed because the literal holds zero bytes: 4 + 3 for the first string, 4
    // for the length -1, then 4 + 3 for the short one.
    const std::string path = Write("strings.bin", std::string("\x03\0\0\0a\0b\xff\xff\xff\xff\x09\0\0\0abc", 18));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    bool ok = true;
    // The result ends at the zero byte, but all three bytes are consumed. Otherwise the next read
    // would start at the wrong place.
    EXPECT_STREQ(ReadString(f, &ok).c_str(), "a");
    EXPECT_STREQ(ReadString(f, &ok).c_str(), "");  // length -1
    EXPECT_TRUE(ok);
    EXPECT_STREQ(ReadString(f, &ok).c_str(), "");  // 9 bytes promised, 3 there
    EXPECT_FALSE(ok);
    std::fclose(f);
}

TEST_F(AnimatedTextureTest, BoundingBoxes)
{
    auto t = Bytes(anm::Build("frame a 0 0 10 10 20 20\n"));
    // The frame alone covers (-20, -20) to (-10, -10). The box of the whole animation also takes
    // in the registration point at (0, 0), so it reaches to 0.
    EXPECT_EQ(t->BoundingBox(), TRect(-20, -20, 0, 0));
    t = Bytes(anm::Build("frame a 0 0 10 10 -5 -5\n"));
    EXPECT_EQ(t->BoundingBox(), TRect(0, 0, 15, 15));
    t = Bytes(anm::Build(kThreeFrames));
    EXPECT_EQ(t->BoundingBox(0), TRect(-5, -6, 15, 4));
    // Left and top are the negated registration point: 0 - 10 = -10, and right is 30 - 10 = 20.
    // The frame's xform, which doubles it, plays no part.
    EXPECT_EQ(t->BoundingBox(1), TRect(-10, -10, 20, 10));
    EXPECT_EQ(t->BoundingBox(3), TRect());
    EXPECT_EQ(t->BoundingBox(-1), TRect());
    // Joins a, b and c, the last being (0, 0) to (30, 20).
    EXPECT_EQ(t->BoundingBox(), TRect(-10, -10, 30, 20));
    t = Bytes(anm::Build(""));
    EXPECT_EQ(t->BoundingBox(), TRect());
    // Extreme values stay inside the int range.
    t = Bytes(anm::Build("frame a 0 0 2147483647 1 -2147483648 0\n"));
    // Left would be 0 + 2147483648, one more than an int holds, so it is clamped to 2147483647,
    // and right likewise.
    EXPECT_EQ(t->BoundingBox(0), TRect(2147483647, 0, 2147483647, 1));
}

TEST_F(AnimatedTextureTest, GetSharesByAllThreeNamesAndLoadsTheSheet)
{
    WriteAnm("a/walk.anm", kThreeFrames);
    WriteSheet("a/walk.png", 128, 64);
    WriteSheet("a/other.png", 128, 64);
    auto t = TAnimatedTexture::Get("a/walk.anm", "", "");
    ASSERT_TRUE(t);
    EXPECT_EQ(TAnimatedTexture::Get("a/walk.anm", "", ""), t);
    // The second name replaces the image named in the file, is looked up in the animation's own
    // folder, and makes this a separate asset.
    auto other = TAnimatedTexture::Get("a/walk.anm", "other.png", "");
    ASSERT_TRUE(other);
    EXPECT_NE(other, t);
    EXPECT_STREQ(other->GetImage().c_str(), "other.png");
    EXPECT_NE(Surface(other->GetSheet())->mName.find("other.png"), -1);
    EXPECT_EQ(t->GetWidth(), 30);
    EXPECT_EQ(t->GetHeight(), 20);
    EXPECT_TRUE(t->HasAlpha());
    // Gone with its last handle, loaded again afterwards.
    TAsset* before = t.get();
    t.reset();
    // The lookup finds nothing once t is released, so the asset manager does not keep a texture
    // alive by itself.
    EXPECT_FALSE(TAnimatedTexture::InternalGet(TAnimatedTexture::GetHandle("a/walk.anm", "", "")));
    t = TAnimatedTexture::Get("a/walk.anm", "", "");
    ASSERT_TRUE(t);
    (void)before;
    // A missing sheet fails the load.
    WriteAnm("b/nosheet.anm", kThreeFrames);
    // The description is good, but walk.png exists only under a/, so here the sheet is what fails.
    EXPECT_FALSE(TAnimatedTexture::Get("b/nosheet.anm", "", ""));
}

TEST_F(AnimatedTextureTest, FramesAreCopiedLazilyComparingTheWholeRectangle)
{
    WriteAnm("w.anm",
             "image w.png\n"
             "frame a 0 0 4 4 0 0\n"
             "frame b 0 0 2 2 0 0\n"    // same position, smaller
             "frame c 0 0 2 2 1 1\n"    // same rectangle as b
             "frame d 10 10 4 4 0 0\n"
             "frame e 0 0 0 4 0 0\n");  // width 0: nothing
    WriteSheet("w.png", 32, 32);
    auto t = TAnimatedTexture::Get("w.anm", "", "");
    ASSERT_TRUE(t);
    ASSERT_TRUE(mPlatform->Begin2d());
    MemorySurface* s = Surface(t);
    auto copies = [] { return Recorded().copies.size(); };

    t->SetCurrentFrame(0);
    EXPECT_TRUE(t->Update());
    EXPECT_EQ(copies(), 1u);
    EXPECT_EQ(s->At(3, 3), SheetPixel(3, 3));
    EXPECT_TRUE(t->Update());
    EXPECT_EQ(copies(), 1u);

    // Same top left, other size: copied again and centred, no stale pixels.
    t->SetCurrentFrame(1);
    // The surface is 4 by 4 and b is 2 by 2, so it lands (4 - 2) / 2 = 1 pixel in. The border is
    // cleared, or pixels of frame a would remain around it.
    EXPECT_TRUE(t->Update());
    EXPECT_EQ(copies(), 2u);
    EXPECT_EQ(s->At(1, 1), SheetPixel(0, 0));
    EXPECT_EQ(s->At(0, 0), 0u);
    EXPECT_EQ(s->At(3, 3), 0u);

    // The same rectangle: not copied.
    t->SetCurrentFrame(2);
    // Frame c differs from b only in its registration point, which does not affect the pixels. The
    // copied frame still moves on to 2.
    EXPECT_TRUE(t->Update());
    EXPECT_EQ(copies(), 2u);
    EXPECT_EQ(t->GetCopiedFrame(), 2);

    t->SetCurrentFrame(3);
    EXPECT_TRUE(t->Update());
    EXPECT_EQ(copies(), 3u);
    EXPECT_EQ(s->At(0, 0), SheetPixel(10, 10));

    t->SetCurrentFrame(4);
    EXPECT_FALSE(t->Update());
    // -1 is accepted and means no frame, while 5 is past the last index, 4, and leaves the -1 in
    // place.
    t->SetCurrentFrame(-1);
    EXPECT_FALSE(t->Update());
    t->SetCurrentFrame(5);  // ignored
    EXPECT_EQ(t->GetCurrentFrame(), -1);

    // Restore and another palette copy again.
    t->SetCurrentFrame(3);
    // Restore makes the texture forget what it has copied, so the same frame is copied once more.
    t->Restore();
    EXPECT_TRUE(t->Update());
    EXPECT_EQ(copies(), 4u);
    t->LoadPalette("red.pal");
    t->LoadPalette("red.pal");
    EXPECT_EQ(t->GetCopiedFrame(), -1);
    EXPECT_TRUE(t->Update());
    EXPECT_EQ(copies(), 5u);
    // This palette is already loaded, so the copied frame stays valid, whereas the first load
    // above reset it to -1.
    t->LoadPalette("red.pal");
    EXPECT_EQ(t->GetCopiedFrame(), 3);
}

TEST_F(AnimatedTextureTest, DrawSpritePlacesTheRegistrationPoint)
{
    // The identity imgxform changes nothing itself, but its presence lets the frames' own
    // transforms apply, as the last case shows.
    WriteAnm("d.anm",
             "image d.png\n"
             "imgxform 1 0 0 1\n"
             "frame a 0 0 10 6 2 3 xform 2 0 0 3 0 0\n"
             "frame b 0 0 21 12 7 1\n");
    WriteSheet("d.png", 64, 64);
    auto t = TAnimatedTexture::Get("d.anm", "", "");
    ASSERT_TRUE(t);
    t->SetCurrentFrame(0);
    t->DrawSprite(100, 50, 1, 1, 0, 0);
    EXPECT_TRUE(Recorded().sprites.empty());  // outside Begin2d
    ASSERT_TRUE(mPlatform->Begin2d());
    t->DrawSprite(100, 50, 0.5f, 2, 0.25f, 1);
    t->SetCurrentFrame(1);
    t->DrawSprite(10, 20, 1, 1, 0, 0);
    ASSERT_EQ(Recorded().sprites.size(), 2u);
    const SpriteCall& a = Recorded().sprites[0];
    EXPECT_EQ(a.position.x, 100);
    EXPECT_EQ(a.alpha, 0.5f);
    EXPECT_EQ(a.scale, 2);
    EXPECT_EQ(a.flags, 1);
    ASSERT_TRUE(a.hasCentre);
    // Surface 21 by 12: frame a sits at ((21-10)/2, (12-6)/2) = (5, 3).
    EXPECT_EQ(a.centre.x, 7);
    // The centre is the frame's offset on the surface plus its registration point: 5 + 2 = 7 and 3
    // + 3 = 6.
    EXPECT_EQ(a.centre.y, 6);
    ASSERT_TRUE(a.hasMatrix);
    EXPECT_EQ(a.matrix[0], 2);
    EXPECT_EQ(a.matrix[3], 3);
    // Frame b fills the whole surface, so its offset is 0 and the centre is its registration
    // point.
    EXPECT_EQ(Recorded().sprites[1].centre.x, 7);
    EXPECT_EQ(Recorded().sprites[1].centre.y, 1);

    // Without an image transform the frame transforms are not applied.
    WriteAnm("e.anm", "image d.png\nframe a 0 0 10 6 2 3 xform 2 0 0 3 0 0\n");
    auto e = TAnimatedTexture::Get("e.anm", "", "");
    ASSERT_TRUE(e);
    e->DrawSprite(0, 0, 1, 1, 0, 0);
    EXPECT_FALSE(Recorded().sprites.back().hasMatrix);
}

} // namespace
