/*
 * Checks that a compiled Lua chunk is shared by path while a caller holds it, and that failures
 * and foreign assets do not get in its way. Each test writes a script to a scratch folder, fetches
 * it by full path and runs it on a new host; the global it sets tells which text was compiled.
 */
#include "qmlib/script/scriptfixture.h"

#include "asset/asset.h"
#include "asset/assetmanager.h"
#include "script/script.h"
#include "script/scriptcode.h"

#include "lua.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using scripttest::Global;

namespace {

// Runs the chunk on a fresh host and gives the global "answer".
std::string Answer(const std::shared_ptr<TScriptCode>& code)
{
    TScript script;
    // The size goes along because the chunk holds zero bytes, where a C string length would stop
    // early.
    script.DoLuaString(code->GetCode(), code->GetSize());
    return Global(script.GetState(), "answer");
}

class TOtherAsset : public TAsset {
public:
    TOtherAsset() = default;
};

} // namespace

TEST(ScriptCode, SharedWhileHeldCompiledAgainAfterRelease)
{
    TScratchFolder files("qmscript");
    const std::string path = files.Write("anim.lua", "answer = 'first'");
    std::shared_ptr<TScriptCode> a = TScriptCode::Get(path.c_str());
    ASSERT_TRUE(a);
    EXPECT_EQ('\033', a->GetCode()[0]);  // a precompiled chunk, with zero bytes inside
    EXPECT_LT(static_cast<int>(std::strlen(a->GetCode().c_str())), a->GetSize());
    EXPECT_EQ("first", Answer(a));

    files.Write("anim.lua", "answer = 'second'");
    std::shared_ptr<TScriptCode> b = TScriptCode::Get(path.c_str());
    EXPECT_EQ(a, b);  // not compiled again while held
    EXPECT_EQ("first", Answer(b));

    // Both handles point to one object, so both must go before the path is compiled again.
    a.reset();
    b.reset();
    std::shared_ptr<TScriptCode> c = TScriptCode::Get(path.c_str());
    ASSERT_TRUE(c);
    EXPECT_EQ("second", Answer(c));
    EXPECT_TRUE(c->IsKindOf(TScriptCode::ClassId()));
    EXPECT_TRUE(c->IsKindOf(TAsset::ClassId()));
    EXPECT_NE(TScriptCode::ClassId(), TAsset::ClassId());
}

TEST(ScriptCode, FailuresGiveNullAndCacheNothing)
{
    TScratchFolder files("qmscript");
    EXPECT_FALSE(TScriptCode::Get(""));
    EXPECT_FALSE(TScriptCode::Get(files.Path("missing.lua").c_str()));

    const std::string path = files.Write("broken.lua", "answer = = 1");
    EXPECT_FALSE(TScriptCode::Get(path.c_str()));
    // The path is the one that just failed, so a remembered failure would show here as null.
    files.Write("broken.lua", "answer = 'mended'");
    std::shared_ptr<TScriptCode> code = TScriptCode::Get(path.c_str());
    ASSERT_TRUE(code);
    EXPECT_EQ("mended", Answer(code));
}

TEST(ScriptCode, AnotherKindOfAssetUnderTheNameIsNotTaken)
{
    TScratchFolder files("qmscript");
    const std::string path = files.Write("shared.lua", "answer = 'code'");
    auto other = std::make_shared<TOtherAsset>();
    // The test holds this asset to its end, so the name is taken by a live object of another kind
    // when Get looks.
    TAssetManager::GetInstance()->AddAsset(path.c_str(), other);
    std::shared_ptr<TScriptCode> code = TScriptCode::Get(path.c_str());
    ASSERT_TRUE(code);
    EXPECT_EQ("code", Answer(code));
    // The code has taken over the name although the other asset is still alive.
    EXPECT_EQ(code, TAssetManager::GetInstance()->GetAsset(path.c_str()));
}
