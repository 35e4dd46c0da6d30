// The viewer's lines of rich text on the GL display: the built-in font and
// the converted face draw the same pixels, and they are ink, not nothing.

#include "qmlib/gl/glfixture.h"

#include "../tools/viewer/textlines.h"

#include "text/fontdata.h"
#include "text/qmminivecdraw.h"

#include "platform/platformdata.h"

#include <string>

using gltest::GLTest;

namespace {

// Makes the repository's tree the resource folder while it lives, whatever
// the working directory.
class RepositoryResources {
public:
    explicit RepositoryResources(TPlatformData* data) : mData(data), mOld(data->mResourceDir)
    {
        const std::string here = __FILE__;
        mData->SetResourceFolder((here.substr(0, here.rfind('/')) + "/../../..").c_str());
    }
    ~RepositoryResources() { mData->SetResourceFolder(mOld.c_str()); }

private:
    TPlatformData* mData;
    std::string mOld;
};

} // namespace

TEST_F(GLTest, ViewerTextLinesInBothFacesAgree)
{
    RepositoryResources resources(mPlatform->GetPlatformData());
    // The converted face comes from the resources, not from the fall-back.
    ASSERT_GT(mPlatform->TranslateResource(str("fonts/default.mvec")).length(), 0);
    TFontData fonts;
    TQmMiniVecDraw rasteriser;
    TQmMiniVecDraw* keep = TQmMiniVecDraw::GetInstance();
    TQmMiniVecDraw::SetInstance(&rasteriser);

    Begin();
    Fill(0, 0, 800, 600, TColor(0, 0, 0.25f, 1));
    viewer::DrawTextLines();
    std::vector<uint32_t> a, b;
    ASSERT_TRUE(mDisplay->ReadPixels(viewer::TextLineBox(false), &a));
    ASSERT_TRUE(mDisplay->ReadPixels(viewer::TextLineBox(true), &b));
    End();
    TQmMiniVecDraw::SetInstance(keep);

    ASSERT_EQ(a.size(), b.size());
    int white = 0, differ = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        white += gltest::Near(a[i], gltest::Argb(255, 255, 255), 2);
        differ += a[i] != b[i];
    }
    EXPECT_GT(white, 500);
    EXPECT_EQ(differ, 0);
    // The text stays inside its box: the box's last column is background.
    const int w = viewer::TextLineBox(false).Width();
    for (int y = 0; y < viewer::TextLineBox(false).Height(); ++y)
        EXPECT_TRUE(gltest::Near(a[y * w + w - 1], gltest::Argb(0, 0, 64), 2)) << y;
}
