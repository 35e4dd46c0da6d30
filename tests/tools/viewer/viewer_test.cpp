/*
 * Writes the sprite to a PNG, loads it back as a texture, draws the test picture with it and, once
 * EndDraw has shown the frame, compares the pixel at each probe with its expected colour.
 */
#include "qmlib/gl/glfixture.h"

#include "../tools/viewer/testpicture.h"

namespace {

using gltest::GLTest;
using gltest::Near;

TEST_F(GLTest, TheViewersPictureReadsBack)
{
    const std::string path = File("sprite.png");
    ASSERT_TRUE(viewer::WriteSpritePng(path));
    std::shared_ptr<TTexture> sprite = TTexture::Get(str(path.c_str()), 0);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetWidth(), 64);

    Begin();
    viewer::DrawTestPicture(mPlatform, sprite);
    mPlatform->End2d();
    mPlatform->EndDraw(true);
    for (const viewer::Probe& p : viewer::TestPictureProbes())
        EXPECT_TRUE(Near(Pixel(p.x, p.y, TGLDisplayHandler::kFrameShown), p.argb, 3)) << p.what;
}

} // namespace
