/*
 * Checks sounds from file to completion callback. The loading tests fetch Ogg files and look at
 * the decoded samples, the registry keys and the log; the playing tests follow instances by the id
 * that Play returns. Time passes only through Advance, which renders frames and then runs the
 * notification step, where ended streams are removed, chained sounds start and callbacks are told.
 * Constant sounds let the mixed output show which instances are playing. An instance, its chained
 * successor and its callback refer to one another, so many tests check that ending one of them
 * leaves no trace in the others.
 */
#include "qmlib/sound/soundfixtures.h"

#include "asset/assetmanager.h"
#include "asset/assetmap.h"
#include "sound/audiomixer.h"
#include "sound/soundcallbackdata.h"
#include "sound/soundstream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace soundtest;

namespace {

// Gives what f writes to stderr. Calls must not be nested, because GoogleTest allows one stderr
// capture at a time.
std::string Captured(const std::function<void()>& f)
{
    ::testing::internal::CaptureStderr();
    f();
    return ::testing::internal::GetCapturedStderr();
}

// Looks at both channels; an empty buffer counts as silent.
bool Silent(const std::vector<int16_t>& out)
{
    for (int16_t v : out) {
        if (v != 0)
            return false;
    }
    return true;
}

} // namespace

class SoundLoad : public SoundTest {};

TEST_F(SoundLoad, DecodesTheWholeFileOnce)
{
    const std::string stereo = Tone("stereo.ogg", 44100, 2, 4410);
    std::shared_ptr<TSound> sound = TSound::Get(stereo.c_str(), true, 1000);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetRate(), 44100);
    EXPECT_EQ(sound->GetChannels(), 2);
    EXPECT_NEAR(sound->GetDuration(), 0.1, 1e-6);
    // Frames x channels x 2 bytes a sample: 17640.
    EXPECT_EQ(sound->GetDecodedSize(), 4410 * 2 * 2);
    // The terms are written out with their float and double parts because the product is cut to a
    // whole number. As a float, 0.1 lies slightly above the double, so the product is just over
    // 35280 and is cut to 35280.
    EXPECT_EQ(sound->GetData()->mBufferSize, static_cast<int>(2.0 * (0.1 + static_cast<double>(0.1f)) * 2 * 44100));
    EXPECT_EQ(sound->GetData()->mName, str(stereo.c_str()));
    // Not silence: the tone is in there.
    const int16_t* samples = reinterpret_cast<const int16_t*>(sound->GetData()->mSamples.data());
    int16_t peak = 0;
    for (int i = 0; i < 4410 * 2; ++i)
        peak = std::max<int16_t>(peak, samples[i]);
    // Vorbis is lossy, so the peak is checked against a rough lower bound and not an exact value.
    EXPECT_GT(peak, 10000);

    std::shared_ptr<TSound> mono = TSound::Get(Tone("mono.ogg", 22050, 1, 1000).c_str(), false, 1001);
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->GetRate(), 22050);
    EXPECT_EQ(mono->GetChannels(), 1);
    EXPECT_EQ(mono->GetDecodedSize(), 2000);

    // A second fetch gives the same object, without decoding again.
    sound->GetData()->mDecodedSize -= 4;
    EXPECT_EQ(TSound::Get(stereo.c_str(), true, 1000), sound);
    EXPECT_EQ(sound->GetDecodedSize(), 4410 * 4 - 4);
    EXPECT_TRUE(sound->IsKindOf(TSound::ClassId()));
    EXPECT_TRUE(sound->IsKindOf(TAsset::ClassId()));
    EXPECT_FALSE(sound->IsKindOf(0));
}

TEST_F(SoundLoad, KeysCarryTheTypeAndGroupOption)
{
    const std::string x = Tone("x.ogg", 44100, 1, 441);
    std::shared_ptr<TSound> music = TSound::Get((x + "?group=1001").c_str(), true, 1000);
    ASSERT_TRUE(music);
    // The group in the name wins over the type 1000 passed as argument.
    EXPECT_EQ(music->GetSoundType(), 1001);
    // The key is the path without its option, then the flag as 1, then the type that was settled
    // on.
    EXPECT_EQ(TSound::InternalGet(str((x + ";1;1001").c_str())), music);
    EXPECT_EQ(music->GetData()->mName, str(x.c_str()));

    std::shared_ptr<TSound> effect = TSound::Get(x.c_str(), true, 1000);
    ASSERT_TRUE(effect);
    // One file under two types gives two objects, each with its own key.
    EXPECT_NE(effect, music);
    EXPECT_EQ(effect->GetSoundType(), 1000);
    EXPECT_EQ(TSound::InternalGet(str((x + ";1;1000").c_str())), effect);

    // Other options are cut off; "group=" counts only after the '?'.
    std::shared_ptr<TSound> other = TSound::Get((x + "?slow").c_str(), true, 7);
    ASSERT_TRUE(other);
    // Without a group the type passed in stands.
    EXPECT_EQ(other->GetSoundType(), 7);
    EXPECT_EQ(TSound::Get((x + "?a&group=-3").c_str(), true, 7)->GetSoundType(), -3);

    // Released sounds leave the registry and load again.
    TSound* old = effect.get();
    effect.reset();
    // The handle was the only owner: the registry finds sounds but does not keep them alive.
    EXPECT_FALSE(TSound::InternalGet(str((x + ";1;1000").c_str())));
    std::shared_ptr<TSound> again = TSound::Get(x.c_str(), true, 1000);
    ASSERT_TRUE(again);
    (void)old;

    // Upper-case extensions are accepted.
    EXPECT_TRUE(TSound::Get(mDir.Write("MUSIC.OGG", EncodeTone(44100, 2, 441)).c_str(), false, 1001));
}

TEST_F(SoundLoad, BadFilesLogAndGiveNothing)
{
    const std::string empty = mDir.Write("empty.ogg", std::vector<unsigned char>());
    const std::string junk = mDir.Write("junk.ogg", std::vector<unsigned char>(3000, 0x5A));
    std::vector<unsigned char> good = EncodeTone(44100, 2, 44100);
    const std::string truncated =
        mDir.Write("truncated.ogg", std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2));
    std::vector<unsigned char> damaged = good;
    // XOR with a nonzero mask changes each of the 400 bytes, whatever it held before.
    for (size_t i = damaged.size() / 3; i < damaged.size() / 3 + 400; ++i)
        damaged[i] ^= 0xA5;
    const std::string damagedPath = mDir.Write("damaged.ogg", damaged);

    struct Case {
        const char* name;
        const char* log;
    };
    const std::string missing = mDir.Path() + "/missing.ogg";
    // The content is a valid Ogg file, so the refusal comes from the name's extension alone.
    const std::string wav = mDir.Write("x.wav", good);
    const Case cases[] = {
        {wav.c_str(), "Sound file is not an .ogg file: "},
        {wav.c_str(), "Sound file is not an .ogg file: "},   // no negative cache: logs again
        {missing.c_str(), "OGG file not found: "},
        {empty.c_str(), "OGG file could not be opened"},
        {junk.c_str(), "OGG file could not be opened"},
    };
    for (const Case& c : cases) {
        std::shared_ptr<TSound> sound;
        const std::string log = Captured([&] { sound = TSound::Get(c.name, true, 1000); });
        EXPECT_FALSE(sound) << c.name;
        EXPECT_NE(log.find(c.log), std::string::npos) << c.name << ": " << log;
    }
    EXPECT_NE(Captured([] { EXPECT_FALSE(TSound::Get(nullptr, true, 0)); }).find("Requested NULL sound"),
              std::string::npos);
    EXPECT_NE(Captured([&] { TSound::Get(missing.c_str(), true, 0); }).find(missing), std::string::npos);

    // Damage inside a file: whatever decodes stays inside the buffer.
    for (const std::string& path : {truncated, damagedPath}) {
        std::shared_ptr<TSound> sound = TSound::Get(path.c_str(), true, 1000);
        // A damaged file may be refused as a whole; the limits below apply when it is accepted.
        if (!sound)
            continue;
        EXPECT_GE(sound->GetDecodedSize(), 0);
        EXPECT_LE(sound->GetDecodedSize(), static_cast<int>(sound->GetData()->mSamples.size()));
        const int id = sound->Play(false);
        EXPECT_GE(id, 0);
        // More than the 44100 frames of the undamaged file, so the instance has ended however much
        // was decoded.
        Advance(50000);
        EXPECT_EQ(sound->InstanceCount(), 0);
    }

    // A failed fetch is tried again once the file is there.
    WriteFile(missing, good);
    // Path, flag and type are those of a fetch that failed above, so a remembered failure would
    // show here.
    EXPECT_TRUE(TSound::Get(missing.c_str(), true, 0));
}

TEST_F(SoundLoad, ChainedFilesPlayEveryLinkOfTheFirstLinksFormat)
{
    // Loud links and quiet links, told apart by their peaks.
    struct Link {
        int rate, channels, frames;
        float amplitude;
    };
    struct Case {
        const char* name;
        std::vector<Link> links;
        std::vector<int> kept;   // indices of the links that play, in order
    };
    // The first link sets rate and channels for the whole sound. In the third case the 22050 Hz
    // link drops out, leaving 4410 + 2205 = 6615 frames, or 26460 bytes of stereo.
    const Case cases[] = {
        {"two links", {{44100, 2, 4410, 0.5f}, {44100, 2, 8820, 0.1f}}, {0, 1}},
        {"three links", {{44100, 2, 2205, 0.1f}, {44100, 2, 4410, 0.5f}, {44100, 2, 2205, 0.1f}}, {0, 1, 2}},
        {"another rate between", {{44100, 2, 4410, 0.5f}, {22050, 2, 4410, 0.1f}, {44100, 2, 2205, 0.1f}}, {0, 2}},
        {"another channel count", {{44100, 1, 4410, 0.1f}, {44100, 2, 4410, 0.5f}}, {0}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes;
        for (size_t i = 0; i < c.links.size(); ++i) {
            const Link& l = c.links[i];
            // Each link needs a serial number of its own, here 100, 101 and so on, or the joined
            // streams could not be told apart.
            const std::vector<unsigned char> link =
                EncodeTone(l.rate, l.channels, l.frames, 440.0f, l.amplitude, 100 + static_cast<int>(i));
            bytes.insert(bytes.end(), link.begin(), link.end());
        }
        const std::string path = mDir.Write(std::string(c.name) + ".ogg", bytes);
        std::shared_ptr<TSound> sound;
        const std::string log = Captured([&] { sound = TSound::Get(path.c_str(), true, 1000); });
        ASSERT_TRUE(sound) << c.name << ": " << log;
        const Link& first = c.links[0];
        EXPECT_EQ(sound->GetRate(), first.rate) << c.name;
        EXPECT_EQ(sound->GetChannels(), first.channels) << c.name;
        int frames = 0;
        for (int k : c.kept)
            frames += c.links[static_cast<size_t>(k)].frames;
        EXPECT_EQ(sound->GetDecodedSize(), frames * 2 * first.channels) << c.name;
        EXPECT_NEAR(sound->GetDuration(), static_cast<double>(frames) / first.rate, 1e-6) << c.name;
        // Each link that plays sits where it belongs, at its own loudness.
        const int16_t* samples = reinterpret_cast<const int16_t*>(sound->GetData()->mSamples.data());
        int start = 0;
        for (int k : c.kept) {
            const Link& l = c.links[static_cast<size_t>(k)];
            int16_t peak = 0;
            // Leaves out 200 frames at both ends, where the joins between links may disturb the
            // peak.
            for (int i = (start + 200) * l.channels; i < (start + l.frames - 200) * l.channels; ++i)
                peak = std::max<int16_t>(peak, samples[i]);
            // The two loudnesses peak near 16384 and 3277, far enough apart that a tolerance of
            // 1500 cannot confuse them.
            EXPECT_NEAR(peak, 32767 * l.amplitude, 1500) << c.name << ", link " << k + 1;
            // Moves on by played links only: the next one follows directly, with no gap for a link
            // left out.
            start += l.frames;
        }
        // A link left out says so.
        for (size_t i = 0; i < c.links.size(); ++i) {
            // The log counts links from 1, the indices from 0. A message must appear for each link
            // left out and for no other.
            const bool kept = std::find(c.kept.begin(), c.kept.end(), static_cast<int>(i)) != c.kept.end();
            const std::string said = "link " + std::to_string(i + 1) + " is left out";
            EXPECT_EQ(log.find(said) != std::string::npos, !kept) << c.name << ": " << log;
        }
    }
}

TEST_F(SoundLoad, AssetMapsLoadSoundsAsTypeMinusOne)
{
    // The loader is set for all asset maps, so the test takes it away again at its end.
    TSound::RegisterAssetLoader();
    const std::string path = Tone("map.ogg", 44100, 1, 441);
    TAssetMap map;
    // The entry starts out null, so it is the fetch below that makes the map load the file.
    map.AddAsset(str(path.c_str()), nullptr);
    std::shared_ptr<TAsset> asset = map.GetAsset(str(path.c_str()));
    ASSERT_TRUE(asset);
    ASSERT_TRUE(asset->IsKindOf(TSound::ClassId()));
    // The cast does not check the type itself; the kind was asserted just before.
    EXPECT_EQ(std::static_pointer_cast<TSound>(asset)->GetSoundType(), -1);
    TAssetMap::SetLoader(TAssetMap::kSoundLoader, nullptr);
}

class SoundPlay : public SoundTest {};

TEST_F(SoundPlay, PlayIdsCountUpAndAreNeverReused)
{
    std::shared_ptr<TSound> s = TSound::Get(Tone("a.ogg", 44100, 2, 1000).c_str(), true, 1000);
    ASSERT_TRUE(s);
    // An id of -1 means every instance, and with none there the call reports false.
    EXPECT_FALSE(s->Kill(-1));
    EXPECT_FALSE(s->Kill(5));
    EXPECT_FALSE(s->Pause(true, 5));
    EXPECT_FALSE(s->Pause(true, -1));

    EXPECT_EQ(s->Play(false), 0);
    EXPECT_EQ(s->Play(false), 1);
    EXPECT_EQ(mManager->StreamCount(), 2);
    EXPECT_TRUE(s->Kill(0));
    // The id is already spent, so a second kill finds nothing.
    EXPECT_FALSE(s->Kill(0));
    EXPECT_TRUE(s->Kill(1));
    EXPECT_EQ(mManager->StreamCount(), 0);
    // Both earlier instances are gone, yet the count goes on at 2, so an old id cannot reach a
    // newer instance.
    EXPECT_EQ(s->Play(false), 2);
    EXPECT_EQ(s->Play(true), 3);
    EXPECT_TRUE(s->Kill(-1));
    EXPECT_EQ(s->InstanceCount(), 0);
    EXPECT_EQ(mManager->StreamCount(), 0);
    // Killing also takes the voices out of the mixer, not just the streams out of the manager.
    EXPECT_EQ(mManager->GetMixer()->VoiceCount(), 0);
    EXPECT_TRUE(Silent(Advance(100)));
}

TEST_F(SoundPlay, PauseAndResumeGoOnWhereTheyPaused)
{
    std::shared_ptr<TSound> s = ConstantSound("p.ogg", 1000, 100);
    ASSERT_TRUE(s);
    TRecordingCallBack cb;
    const int a = s->Play(false);
    const int b = s->Play(false);
    s->SetCompleteAction(a, &cb, nullptr);
    s->SetCompleteAction(b, &cb, nullptr);

    Advance(300);
    EXPECT_TRUE(s->Pause(true, a));
    EXPECT_FALSE(s->IsPlaying(a));
    // Both instances are at frame 300. The one still playing needs 700 of these 800 frames to end.
    std::vector<int16_t> out = Advance(800);   // b ends; a waits
    EXPECT_EQ(out[0], 100);
    ASSERT_EQ(cb.mCalls.size(), 1u);
    EXPECT_EQ(cb.mCalls[0].id, b);

    // Resumed: the 700 frames left, not a restart and not an instant end.
    EXPECT_TRUE(s->Pause(false, a));
    out = Advance(699);
    EXPECT_EQ(out[2 * 698], 100);
    EXPECT_EQ(cb.mCalls.size(), 1u);
    EXPECT_TRUE(s->IsPlaying(a));
    out = Advance(10);
    EXPECT_EQ(out[0], 100);
    // Sample 2 is the left side of frame 1; the one frame that was left has been used up by frame
    // 0.
    EXPECT_EQ(out[2], 0);
    ASSERT_EQ(cb.mCalls.size(), 2u);
    EXPECT_EQ(cb.mCalls[1].id, a);

    // Every instance at once, looping ones too.
    const int c = s->Play(true);
    const int d = s->Play(false);
    Advance(100);
    EXPECT_TRUE(s->Pause(true, -1));
    EXPECT_TRUE(Silent(Advance(2000)));
    EXPECT_EQ(s->InstanceCount(), 2);
    EXPECT_TRUE(s->Pause(false, -1));
    out = Advance(900);
    // Two instances at 100 each give 200. The plain one reaches its frame 1000 exactly here and
    // ends, while the looping one goes on.
    EXPECT_EQ(out[2 * 899], 200);   // both were 100 frames in
    EXPECT_TRUE(s->IsPlaying(c));
    EXPECT_FALSE(s->IsPlaying(d));
    EXPECT_EQ(s->InstanceCount(), 1);
}

TEST_F(SoundPlay, LoopsRestartAndNeverComplete)
{
    std::shared_ptr<TSound> s = ConstantSound("loop.ogg", 500, 50);
    ASSERT_TRUE(s);
    TRecordingCallBack cb;
    const int id = s->Play(true);
    s->SetCompleteAction(id, &cb, nullptr);
    for (int i = 0; i < 5; ++i) {
        // Each step is exactly one pass of the sound, so a gap at the restart would show in its
        // first or last frame.
        std::vector<int16_t> out = Advance(500);
        EXPECT_EQ(out[0], 50);
        EXPECT_EQ(out[2 * 499], 50);
    }
    EXPECT_TRUE(cb.mCalls.empty());
    EXPECT_EQ(mManager->StreamCount(), 1);
    EXPECT_TRUE(s->IsPlaying(id));
    EXPECT_TRUE(s->Kill(id));
    EXPECT_TRUE(Silent(Advance(10)));
}

TEST_F(SoundPlay, OneCompletionPerInstanceWithItsChainAlreadyPlaying)
{
    std::shared_ptr<TSound> a = ConstantSound("a.ogg", 400, 10);
    std::shared_ptr<TSound> b = ConstantSound("b.ogg", 300, 1000);
    ASSERT_TRUE(a && b);
    TRecordingCallBack cb;
    const int ia = a->Play(false);
    // Setting the action already creates an instance of b, which takes id 0 there.
    a->SetCompleteAction(ia, &cb, b);
    // The chained instance is prepared, silent, under the next sound's ids.
    EXPECT_EQ(b->InstanceCount(), 1);
    EXPECT_FALSE(b->IsPlaying(0));
    EXPECT_EQ(b->Play(false), 1);
    // Removed so that its 1000 does not mix into the output checked below.
    b->Kill(1);

    std::vector<int16_t> out = Advance(400);
    // A chain started early would make this 1010.
    EXPECT_EQ(out[2 * 399], 10);   // the chain waits for the end
    ASSERT_EQ(cb.mCalls.size(), 1u);
    EXPECT_EQ(cb.mCalls[0].sound, a);
    EXPECT_EQ(cb.mCalls[0].id, ia);
    EXPECT_EQ(cb.mCalls[0].next, b);
    EXPECT_EQ(cb.mCalls[0].nextId, 0);
    // Recorded during the callback, so the next sound has been started before the callback is
    // told.
    EXPECT_TRUE(cb.mCalls[0].nextPlaying);
    EXPECT_EQ(a->InstanceCount(), 0);
    // Still watching the chained instance, which it may be given next.
    ASSERT_EQ(cb.GetData()->mSounds.size(), 1u);
    EXPECT_EQ(cb.GetData()->mSounds[0].sound, b);

    out = Advance(300);
    EXPECT_EQ(out[0], 1000);
    Advance(300);
    EXPECT_EQ(cb.mCalls.size(), 1u);   // b had no callback of its own
    EXPECT_EQ(mManager->StreamCount(), 0);

    // A plain instance without a chain reports null and 0.
    const int again = a->Play(false);
    a->SetCompleteAction(again, &cb, nullptr);
    Advance(400);
    Advance(400);
    ASSERT_EQ(cb.mCalls.size(), 2u);
    EXPECT_FALSE(cb.mCalls[1].next);
    // A nextId of 0 can also be a real instance, as in the chain above, so a callback has to look
    // at next to tell the two apart.
    EXPECT_EQ(cb.mCalls[1].nextId, 0);
}

TEST_F(SoundPlay, EndlessMusicChainFromTheCallback)
{
    std::shared_ptr<TSound> pieces[3] = {ConstantSound("m0.ogg", 200, 1, 1001), ConstantSound("m1.ogg", 200, 2, 1001),
                                         ConstantSound("m2.ogg", 200, 3, 1001)};
    TRecordingCallBack cb;
    int n = 1;
    // Each completion gives the piece that has just started a successor. On the first call m1
    // starts and n becomes 2, so m2 is chained to it; on the second, n is 3 and 3 % 3 leads back
    // to m0.
    cb.mAction = [&](const TCompletion& call) {
        if (call.next)
            call.next->SetCompleteAction(call.nextId, &cb, pieces[++n % 3]);
    };
    const int first = pieces[0]->Play(false);
    pieces[0]->SetCompleteAction(first, &cb, pieces[1]);
    std::vector<int16_t> heard;
    // A step is one whole piece, so its first sample names the piece by its level.
    for (int i = 0; i < 6; ++i)
        heard.push_back(Advance(200)[0]);
    EXPECT_EQ(heard, (std::vector<int16_t>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(cb.mCalls.size(), 6u);
    // Stopping the piece that plays stops the prepared one with it.
    const TCompletion& last = cb.mCalls.back();
    EXPECT_TRUE(last.next->Kill(-1));
    EXPECT_EQ(mManager->StreamCount(), 0);
    EXPECT_TRUE(Silent(Advance(400)));
}

TEST_F(SoundPlay, KilledInstancesAndDestroyedSoundsReportNothing)
{
    std::shared_ptr<TSound> a = ConstantSound("a.ogg", 300, 10);
    std::shared_ptr<TSound> b = ConstantSound("b.ogg", 300, 20);
    TRecordingCallBack cb;

    // Kill by id takes the chained instance along.
    const int ia = a->Play(false);
    a->SetCompleteAction(ia, &cb, b);
    EXPECT_EQ(b->InstanceCount(), 1);
    EXPECT_TRUE(a->Kill(ia));
    EXPECT_EQ(b->InstanceCount(), 0);
    // The callback no longer watches either the killed instance or its chained one.
    EXPECT_TRUE(cb.GetData()->mSounds.empty());
    EXPECT_TRUE(Silent(Advance(1000)));
    EXPECT_TRUE(cb.mCalls.empty());

    // The last handle going stops every instance at once.
    a->Play(false);
    a->Play(true);
    EXPECT_EQ(mManager->StreamCount(), 2);
    // Playing instances do not keep their sound alive, so this destroys it although one of them
    // loops.
    a.reset();
    EXPECT_EQ(mManager->StreamCount(), 0);
    EXPECT_TRUE(Silent(Advance(100)));

    // Tear-down of the sound manager tells no callback.
    const int ib = b->Play(false);
    b->SetCompleteAction(ib, &cb, nullptr);
    Advance(10);
    DeleteManager();
    EXPECT_TRUE(cb.mCalls.empty());
    // The sound outlives the manager and must not go on counting a stream that went with it.
    EXPECT_EQ(b->InstanceCount(), 0);
    EXPECT_EQ(b->Play(false), -1);   // no manager any more
}

TEST_F(SoundPlay, DestroyedOrReplacedCallbacksDetach)
{
    std::shared_ptr<TSound> a = ConstantSound("a.ogg", 300, 10);
    std::shared_ptr<TSound> b = ConstantSound("b.ogg", 300, 20);
    {
        TRecordingCallBack gone;
        const int ia = a->Play(false);
        a->SetCompleteAction(ia, &gone, b);
        // The callback watches the playing instance and the chained one, so its destructor has two
        // links to undo.
        EXPECT_EQ(gone.GetData()->mSounds.size(), 2u);
    }
    // The chain stays; nobody is told.
    std::vector<int16_t> out = Advance(300);
    EXPECT_EQ(out[0], 10);
    out = Advance(300);
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(mManager->StreamCount(), 0);

    // A callback replaced by another no longer speaks for the instance.
    TRecordingCallBack second;
    {
        TRecordingCallBack first;
        const int ia = a->Play(false);
        a->SetCompleteAction(ia, &first, nullptr);
        a->SetCompleteAction(ia, &second, nullptr);
        // Replacing has already emptied the first callback's list, so its destruction cannot
        // disturb the second.
        EXPECT_TRUE(first.GetData()->mSounds.empty());
    }
    Advance(300);
    Advance(10);
    EXPECT_EQ(second.mCalls.size(), 1u);

    // A callback that detaches itself is not called.
    TRecordingCallBack detached;
    const int ia = a->Play(false);
    a->SetCompleteAction(ia, &detached, nullptr);
    // A null callback removes the old one, while the instance plays on.
    a->SetCompleteAction(ia, nullptr, nullptr);
    Advance(300);
    Advance(10);
    EXPECT_TRUE(detached.mCalls.empty());
}

TEST_F(SoundPlay, ChainedInstanceKilledOnItsOwnLeavesNoDanglingLink)
{
    std::shared_ptr<TSound> a = ConstantSound("a.ogg", 300, 10);
    std::shared_ptr<TSound> b = ConstantSound("b.ogg", 300, 20);
    TRecordingCallBack cb;
    const int ia = a->Play(false);
    a->SetCompleteAction(ia, &cb, b);
    // Ends the prepared instance directly, while the instance it is chained to still plays.
    EXPECT_TRUE(b->Kill(0));
    EXPECT_EQ(mManager->StreamCount(), 1);
    std::vector<int16_t> out = Advance(300);
    EXPECT_EQ(out[0], 10);
    ASSERT_EQ(cb.mCalls.size(), 1u);
    // The completion still arrives, but the next sound it was to start is gone.
    EXPECT_FALSE(cb.mCalls[0].nextPlaying);
    EXPECT_TRUE(Silent(Advance(300)));
    EXPECT_EQ(mManager->StreamCount(), 0);

    // Chaining twice replaces the first chain instead of leaving it behind.
    const int again = a->Play(false);
    a->SetCompleteAction(again, nullptr, b);
    a->SetCompleteAction(again, nullptr, b);
    EXPECT_EQ(b->InstanceCount(), 1);
    // One stream for the playing instance and one for the single chain that is left.
    EXPECT_EQ(mManager->StreamCount(), 2);
}

TEST_F(SoundPlay, CallbacksThatStopOtherStreamsDuringTheWalk)
{
    std::vector<std::shared_ptr<TSound>> sounds;
    for (int i = 0; i < 4; ++i)
        sounds.push_back(ConstantSound("s" + std::to_string(i) + ".ogg", 100, 1));
    TRecordingCallBack cb;
    std::shared_ptr<TSound> extra = ConstantSound("extra.ogg", 100, 1);
    cb.mAction = [&](const TCompletion& call) {
        // The first one told stops every other finished stream and starts a
        // new one, which is not visited in this step.
        for (auto& s : sounds) {
            if (s != call.sound)
                s->Kill(-1);
        }
        extra->Play(false);
    };
    for (auto& s : sounds)
        s->SetCompleteAction(s->Play(false), &cb, nullptr);
    // Renders without the notification step, so all four streams are finished before any callback
    // is told.
    mBackend->Render(100);
    EXPECT_EQ(mManager->StreamCount(), 4);
    mManager->HandleNotifications();
    // The other three were killed by the first callback, and killed instances report nothing,
    // finished or not.
    ASSERT_EQ(cb.mCalls.size(), 1u);
    EXPECT_EQ(cb.mCalls[0].sound, sounds[3]);   // the walk starts at the newest
    // Only the stream started inside the callback is left.
    EXPECT_EQ(mManager->StreamCount(), 1);
    EXPECT_EQ(extra->InstanceCount(), 1);
}

TEST_F(SoundPlay, FailedStartsLeaveNothingBehind)
{
    std::shared_ptr<TSound> s = ConstantSound("a.ogg", 300, 10);
    ASSERT_TRUE(s);

    // A manager without an audio output never starts.
    TManualAudioBackend* noDevice = new TManualAudioBackend;
    noDevice->SetFailOpen(true);
    // This manager lives on the stack, so the platform data must stop pointing to it before the
    // test returns.
    TSoundManager stopped(noDevice);
    EXPECT_NE(Captured([&] { EXPECT_FALSE(stopped.Init()); }).find("no audio output"), std::string::npos);
    mPlatformData->mSoundManager = &stopped;
    EXPECT_EQ(s->Play(false), -1);
    EXPECT_EQ(s->InstanceCount(), 0);
    // The refused play must not leave a half-made stream registered.
    EXPECT_EQ(stopped.StreamCount(), 0);
    stopped.HandleNotifications();

    mPlatformData->mSoundManager = nullptr;
    // With no manager at all the play fails with the same -1 but logs a different reason.
    EXPECT_NE(Captured([&] { EXPECT_EQ(s->Play(false), -1); }).find("No Sound Manager"), std::string::npos);

    mPlatformData->mSoundManager = mManager;
    EXPECT_EQ(s->Play(false), 0);   // the failed plays used no id
}

TEST_F(SoundPlay, CompletionActionForAnEndedInstance)
{
    std::shared_ptr<TSound> a = ConstantSound("a.ogg", 100, 10);
    std::shared_ptr<TSound> b = ConstantSound("b.ogg", 100, 20);
    TRecordingCallBack cb;
    const int ia = a->Play(false);
    Advance(100);
    // The instance ended before it had an action, so there is no completion left to report.
    EXPECT_EQ(a->InstanceCount(), 0);
    // The next sound starts at once; the callback is kept but never called.
    a->SetCompleteAction(ia, &cb, b);
    EXPECT_TRUE(b->IsPlaying(0));
    std::vector<int16_t> out = Advance(100);
    EXPECT_EQ(out[0], 20);
    Advance(10);
    EXPECT_TRUE(cb.mCalls.empty());
    // The entry that keeps the callback counts as an instance, although nothing of this sound
    // plays.
    EXPECT_EQ(a->InstanceCount(), 1);
    {
        // Replacing the kept callback leaves no pointer to the old one.
        TRecordingCallBack brief;
        a->SetCompleteAction(1, &brief, nullptr);
        // The earlier callback is let go as soon as the new one takes its place.
        EXPECT_TRUE(cb.GetData()->mSounds.empty());
    }
    // Each of the two calls has left an entry that counts, and the kill below clears both.
    EXPECT_EQ(a->InstanceCount(), 2);
    EXPECT_TRUE(a->Kill(-1));
    EXPECT_TRUE(cb.GetData()->mSounds.empty());
    a->SetCompleteAction(-1, &cb, b);   // negative ids do nothing
    EXPECT_EQ(a->InstanceCount(), 0);
}

TEST_F(SoundPlay, AChainThatCannotBePreparedLeavesNothingBehind)
{
    std::shared_ptr<TSound> a = ConstantSound("a.ogg", 300, 10);
    std::shared_ptr<TSound> b = ConstantSound("b.ogg", 300, 20);
    // Never loaded: no stream can be prepared for it.
    std::shared_ptr<TSound> unloaded = TSound::InternalNew("unloaded.ogg;1;1000");
    // The bare object has a key but no decoded data, so it passes as a sound until a stream is
    // asked of it.
    ASSERT_TRUE(a && b && unloaded);
    TRecordingCallBack cb;

    struct Case {
        const char* name;
        bool chainedBefore;   // a chain to b is made first and then replaced
    };
    const Case cases[] = {{"fresh", false}, {"replacing", true}};
    for (const Case& c : cases) {
        // The id is 0 in the first round and 1 in the second, since ids are not used again.
        const int ia = a->Play(false);
        if (c.chainedBefore) {
            a->SetCompleteAction(ia, &cb, b);
            ASSERT_EQ(b->InstanceCount(), 1) << c.name;
        }
        // The old chain is taken down even though the new one fails, so a failed call does not
        // fall back to b.
        const std::string log = Captured([&] { a->SetCompleteAction(ia, &cb, unloaded); });
        EXPECT_NE(log.find("This shouldn't be happening"), std::string::npos) << c.name << ": " << log;
        // The failed stream is gone, and so is the chain it replaced.
        EXPECT_EQ(unloaded->InstanceCount(), 0) << c.name;
        EXPECT_EQ(b->InstanceCount(), 0) << c.name;
        // Only the playing instance's own stream is left.
        EXPECT_EQ(mManager->StreamCount(), 1) << c.name;
        ASSERT_EQ(cb.GetData()->mSounds.size(), 1u) << c.name;
        EXPECT_EQ(cb.GetData()->mSounds[0].sound, a) << c.name;

        // The instance still completes, without a next sound.
        cb.mCalls.clear();
        // Exactly the sound's length, so the completion falls into this step.
        std::vector<int16_t> out = Advance(300);
        EXPECT_EQ(out[0], 10) << c.name;
        ASSERT_EQ(cb.mCalls.size(), 1u) << c.name;
        EXPECT_EQ(cb.mCalls[0].id, ia) << c.name;
        EXPECT_FALSE(cb.mCalls[0].next) << c.name;
        EXPECT_EQ(cb.mCalls[0].nextId, 0) << c.name;
        EXPECT_TRUE(Silent(Advance(300))) << c.name;
        EXPECT_EQ(mManager->StreamCount(), 0) << c.name;
        // With nothing watched and no stream left, the second case starts from the same state as
        // the first.
        EXPECT_TRUE(cb.GetData()->mSounds.empty()) << c.name;
    }
}
