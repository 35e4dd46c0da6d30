/*
 * Checks who keeps an asset alive. The manager finds assets by name without holding them, so an
 * asset goes with its last outside handle and the next Get loads it again; a map holds its entries
 * until they are replaced or the map is destroyed. The map can also load by name, trying the
 * texture, model and sound loaders in that order, which the fixture replaces with functions that
 * judge by the name's ending.
 */
#include "asset/asset.h"
#include "asset/assetmanager.h"
#include "asset/assetmap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An asset type following the lookup-before-load pattern.
class TFakeAsset : public TAsset {
public:
    // The function's own address serves as the id, so no central list of class numbers is needed.
    static std::intptr_t ClassId() { return reinterpret_cast<std::intptr_t>(&TFakeAsset::ClassId); }
    bool IsKindOf(std::intptr_t id) const override { return id == ClassId() || TAsset::IsKindOf(id); }

    TFakeAsset(TAssetManager* manager, const char* name) : m_manager(manager), m_name(name) { ++sLoads; }
    // The destructor calls the manager, so the manager must outlive the asset. The tests declare
    // it first, since locals are destroyed in reverse order.
    ~TFakeAsset() override { m_manager->RemoveAsset(m_name); }

    static std::shared_ptr<TFakeAsset> Get(TAssetManager* manager, const char* name)
    {
        // The kind is checked before the cast. A name held by another kind falls through, and the
        // new asset takes over the entry.
        std::shared_ptr<TAsset> a = manager->GetAsset(str(name));
        if (a && a->IsKindOf(ClassId()))
            return std::static_pointer_cast<TFakeAsset>(a);
        auto fresh = std::make_shared<TFakeAsset>(manager, name);
        manager->AddAsset(str(name), fresh);
        return fresh;
    }

    static int sLoads;

private:
    TAssetManager* m_manager;
    str m_name;
};

int TFakeAsset::sLoads = 0;

// Has no IsKindOf of its own, so it does not answer to TFakeAsset's id; m_kind lets a test see
// which loader made it.
class TOtherAsset : public TAsset {
public:
    explicit TOtherAsset(std::string kind) : m_kind(std::move(kind)) {}
    std::string m_kind;
};

} // namespace

TEST(Asset, SharedWhileHeldReloadedAfterRelease)
{
    TAssetManager manager;
    // The counter is static and would carry loads over from other tests.
    TFakeAsset::sLoads = 0;
    auto first = TFakeAsset::Get(&manager, "images/hero.png");
    auto again = TFakeAsset::Get(&manager, "images/hero.png");
    EXPECT_EQ(first, again);
    EXPECT_EQ(TFakeAsset::sLoads, 1);
    EXPECT_EQ(manager.GetAsset(str("images/hero.png")), first);
    EXPECT_EQ(first->GetRef(), first);

    first.reset();
    EXPECT_NE(manager.GetAsset(str("images/hero.png")), nullptr); // still held by 'again'
    again.reset();
    EXPECT_EQ(manager.GetAsset(str("images/hero.png")), nullptr);
    EXPECT_EQ(manager.GetAsset(str("never/registered")), nullptr);

    auto reloaded = TFakeAsset::Get(&manager, "images/hero.png");
    EXPECT_EQ(TFakeAsset::sLoads, 2);
    EXPECT_EQ(manager.GetAsset(str("images/hero.png")), reloaded);
}

TEST(Asset, SecondAssetTakesOverAName)
{
    TAssetManager manager;
    auto first = TFakeAsset::Get(&manager, "music.ogg");
    // Made directly, because Get would find the first and return it.
    auto second = std::make_shared<TFakeAsset>(&manager, "music.ogg");
    manager.AddAsset(str("music.ogg"), second);
    EXPECT_EQ(manager.GetAsset(str("music.ogg")), second);
    // The first stays valid for its holder, and its release leaves the live entry.
    EXPECT_EQ(first->GetRef(), first);
    // The destructor of the first removes the name while it already belongs to the second; the
    // manager has to leave that entry alone.
    first.reset();
    EXPECT_EQ(manager.GetAsset(str("music.ogg")), second);
    second.reset();
    EXPECT_EQ(manager.GetAsset(str("music.ogg")), nullptr);
}

TEST(Asset, ClassIdentityAndUnheldRef)
{
    TOtherAsset plain("x");
    EXPECT_TRUE(plain.IsKindOf(TAsset::ClassId()));
    EXPECT_FALSE(plain.IsKindOf(TFakeAsset::ClassId()));
    EXPECT_FALSE(plain.IsKindOf(0));
    TAssetManager manager;
    TFakeAsset fake(&manager, "f");
    EXPECT_TRUE(fake.IsKindOf(TFakeAsset::ClassId()));
    EXPECT_TRUE(fake.IsKindOf(TAsset::ClassId()));

    // No handle holds it: a logged assertion and a null handle, not a throw.
    testing::internal::CaptureStderr();
    EXPECT_EQ(plain.GetRef(), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ASSERT("), std::string::npos);
}

TEST(Asset, TheInstanceIsOne)
{
    EXPECT_NE(TAssetManager::GetInstance(), nullptr);
    EXPECT_EQ(TAssetManager::GetInstance(), TAssetManager::GetInstance());
}

class AssetMapTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Stand-ins: textures are names ending ".png", models ".mesh", sounds ".ogg".
        TAssetMap::SetLoader(TAssetMap::kTextureLoader, [this](const str& name) { return Load(name, ".png", "texture"); });
        TAssetMap::SetLoader(TAssetMap::kModelLoader, [this](const str& name) { return Load(name, ".mesh", "model"); });
        TAssetMap::SetLoader(TAssetMap::kSoundLoader, [this](const str& name) { return Load(name, ".ogg", "sound"); });
    }
    void TearDown() override
    {
        // The loaders are static and capture this fixture, so they must not stay behind when it is
        // gone.
        for (auto kind : { TAssetMap::kTextureLoader, TAssetMap::kModelLoader, TAssetMap::kSoundLoader })
            TAssetMap::SetLoader(kind, TAssetMap::TLoader());
    }

    std::shared_ptr<TAsset> Load(const str& name, const char* ext, const char* kind)
    {
        // Noted before the name is judged, so refusals show up too, in the order of the attempts.
        m_tried += std::string(kind) + ":" + name.c_str() + " ";
        const std::string n = name.c_str();
        const std::string e = ext;
        // The length test comes first because the subtraction would wrap for a name shorter than
        // the ending.
        if (n.size() < e.size() || n.compare(n.size() - e.size(), e.size(), e) != 0)
            return nullptr;
        return std::make_shared<TOtherAsset>(kind);
    }

    static std::string Kind(const std::shared_ptr<TAsset>& a)
    {
        return a ? static_cast<TOtherAsset*>(a.get())->m_kind : "none";
    }

    std::string m_tried;
};

TEST_F(AssetMapTest, LoadsTextureThenModelThenSound)
{
    TAssetMap map;
    // A null asset asks the map to load by name. Backslashes are turned into slashes before the
    // loaders see the name.
    map.AddAsset(str("sounds\\bell.ogg"), nullptr);
    EXPECT_EQ(m_tried, "texture:sounds/bell.ogg model:sounds/bell.ogg sound:sounds/bell.ogg ");
    EXPECT_EQ(Kind(map.GetAsset(str("sounds/bell.ogg"))), "sound");
    m_tried.clear();
    map.AddAsset(str("images\\hero.png"), nullptr);
    EXPECT_EQ(m_tried, "texture:images/hero.png ");
    EXPECT_EQ(Kind(map.GetAsset(str("images/hero.png"))), "texture");
    map.AddAsset(str("models/cart.mesh"), nullptr);
    EXPECT_EQ(Kind(map.GetAsset(str("models/cart.mesh"))), "model");
    EXPECT_EQ(map.Count(), 3);

    testing::internal::CaptureStderr();
    map.AddAsset(str("notes.txt"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(map.Count(), 3);
}

TEST_F(AssetMapTest, HoldsItsAssetsUntilDeleted)
{
    TAssetManager manager;
    std::weak_ptr<TAsset> watch;
    {
        TAssetMap map;
        auto hero = TFakeAsset::Get(&manager, "images/hero");
        watch = hero;
        map.AddAsset(str("images\\hero"), hero);
        // From here the map's handle is the only one, and it is what lets the manager still find
        // the asset.
        hero.reset();
        EXPECT_EQ(map.GetAsset(str("images/hero")), watch.lock());
        EXPECT_EQ(manager.GetAsset(str("images/hero")), watch.lock());
        auto other = std::make_shared<TOtherAsset>("replacement");
        map.AddAsset(str("images/hero"), other); // replaces the entry, releasing the first
        EXPECT_TRUE(watch.expired());
        watch = other;
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(manager.GetAsset(str("images/hero")), nullptr);
}

TEST_F(AssetMapTest, WithoutLoadersNothingLoads)
{
    // Clears the loaders early; the framework calls TearDown again after the test.
    TearDown();
    TAssetMap map;
    testing::internal::CaptureStderr();
    map.AddAsset(str("images/hero.png"), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(map.Count(), 0);
}
