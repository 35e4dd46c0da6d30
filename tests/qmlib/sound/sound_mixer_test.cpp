/*
 * Checks the sound path below the manager: the spooler that copies bytes out of decoded data, the
 * mixer that sums voices into 16-bit stereo, and the manual backend that pulls frames from a mixer
 * on request. A voice is attached, then started with a level in 256ths, and is finished once its
 * last frame has been rendered. Constant samples make each expected output a short sum, and
 * positions are followed frame by frame across the Render calls.
 */
#include "sound/audiobackend.h"
#include "sound/audiomixer.h"
#include "support/manualaudiobackend.h"
#include "sound/memspooler.h"
#include "sound/sounddata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Gives interleaved samples; with one channel the right value is ignored.
std::vector<int16_t> Constant(int frames, int channels, int16_t left, int16_t right)
{
    std::vector<int16_t> s(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        s[i * channels] = left;
        if (channels == 2)
            s[i * channels + 1] = right;
    }
    return s;
}

// The buffer starts out as 12345, so frames the mixer leaves unwritten are not taken for silence.
std::vector<int16_t> Render(TAudioMixer& mixer, int frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
    mixer.Render(out.data(), frames);
    return out;
}

} // namespace

TEST(MemSpooler, FillsZeroesAndLoops)
{
    TSoundData data;
    // Byte i holds i + 1, so no source byte is zero and each value tells which position it was
    // copied from.
    data.mSamples.resize(100);
    for (int i = 0; i < 100; ++i)
        data.mSamples[i] = static_cast<uint8_t>(i + 1);
    data.mDecodedSize = 100;
    data.mRate = 10;
    data.mChannels = 1;

    struct Case {
        int position;
        int len;
        bool loop;
        unsigned int written;
        // False when the source ran out before len bytes were copied.
        bool result;
        int firstByte;   // expected dst[0]
        int byteAt60;    // expected dst[60]
    };
    // In the looping case from 60, source bytes 60 to 99 fill dst[0] to dst[39]. The copy then
    // wraps, so dst[60] is source byte 20, which holds 21.
    const Case cases[] = {
        {60, 100, false, 40, false, 61, 0},     // 40 copied, 60 zero bytes
        {60, 100, true, 100, true, 61, 21},     // then 60 from the start
        {0, 100, false, 100, true, 1, 61},      // exactly the whole source
        {0, 250, true, 250, true, 1, 61},       // around twice
        {100, 10, false, 0, false, 0, 0},       // nothing left
    };
    for (const Case& c : cases) {
        TMemSpooler spooler(&data);
        spooler.SetPosition(c.position / 20.0f);   // 10 Hz mono: 20 bytes a second
        ASSERT_EQ(spooler.Position(), c.position);
        // The eight spare bytes hold 0xEE, a value that neither the source nor the zero fill can
        // produce.
        std::vector<uint8_t> dst(static_cast<size_t>(c.len) + 8, 0xEE);
        // Starts at a wrong value so that a call which copies nothing must still write its 0.
        unsigned int written = 7;
        EXPECT_EQ(spooler.StreamToBuffer(c.len, dst.data(), &written, c.loop), c.result) << c.position << " " << c.len;
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(dst[0], c.firstByte);
        // The last case asks for 10 bytes, so its buffer has no element 60.
        if (c.len > 60) {
            EXPECT_EQ(dst[60], c.byteAt60);
        }
        EXPECT_EQ(dst[static_cast<size_t>(c.len)], 0xEE) << "wrote past the length";
    }

    // An empty source with loop stays zero and ends.
    TSoundData empty;
    TMemSpooler spooler(&empty);
    uint8_t dst[8];
    unsigned int written = 3;
    // Wrapping round an empty source makes no progress, so the loop flag must not keep the call
    // going.
    EXPECT_FALSE(spooler.StreamToBuffer(8, dst, &written, true));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(dst[7], 0);
    // Positions are kept inside the source.
    TMemSpooler far(&data);
    far.SetPosition(1000.0f);
    // 1000 seconds would be byte 20000; the position stops at the end, 100.
    EXPECT_EQ(far.Position(), 100);
    far.SetPosition(-1.0f);
    EXPECT_EQ(far.Position(), 0);
}

TEST(AudioMixer, SumsVoicesAtTheirLevelsAndFinishesAtTheLastFrame)
{
    TAudioMixer mixer(44100);
    auto a = std::make_shared<TMixerVoice>(Constant(100, 2, 1000, -1000), 2, 44100);
    auto b = std::make_shared<TMixerVoice>(Constant(50, 1, 300, 0), 1, 44100);   // mono goes to both sides
    ASSERT_TRUE(mixer.Attach(a));
    ASSERT_TRUE(mixer.Attach(b));

    // Attached voices are silent until started.
    std::vector<int16_t> out = Render(mixer, 10);
    EXPECT_EQ(out, std::vector<int16_t>(20, 0));

    mixer.Start(a.get(), 256);
    mixer.Start(b.get(), 128);
    out = Render(mixer, 40);
    // Level 128 halves the mono voice: 300 * 128 / 256 = 150, added to both sides.
    EXPECT_EQ(out[0], 1000 + 150);
    EXPECT_EQ(out[1], -1000 + 150);
    EXPECT_EQ(out[79], -1000 + 150);
    EXPECT_FALSE(b->Finished());

    out = Render(mixer, 40);   // b ends after 10 more frames
    // The voice b has 10 of its 50 frames left, so frame 9 is the last with both.
    EXPECT_EQ(out[2 * 9], 1150);
    EXPECT_EQ(out[2 * 10], 1000);
    EXPECT_TRUE(b->Finished());
    EXPECT_FALSE(a->Finished());

    out = Render(mixer, 40);   // a has 20 frames left
    EXPECT_EQ(out[2 * 19 + 1], -1000);
    EXPECT_EQ(out[2 * 20], 0);
    EXPECT_EQ(out[2 * 39 + 1], 0);
    EXPECT_TRUE(a->Finished());
    // The 20 silent frames after the end do not count towards the position.
    EXPECT_EQ(mixer.Position(a.get()), 100);

    // Restarting clears the flag and plays from the first frame.
    mixer.Start(a.get(), 64);
    EXPECT_FALSE(a->Finished());
    out = Render(mixer, 1);
    // A quarter level: 1000 * 64 / 256 = 250.
    EXPECT_EQ(out[0], 250);

    mixer.Detach(b.get());
    EXPECT_EQ(mixer.VoiceCount(), 1);
}

TEST(AudioMixer, ClipsPausesWhereItIsAndSilences)
{
    TAudioMixer mixer(44100);
    auto a = std::make_shared<TMixerVoice>(Constant(100, 2, 30000, -30000), 2, 44100);
    auto b = std::make_shared<TMixerVoice>(Constant(100, 2, 30000, -30000), 2, 44100);
    mixer.Attach(a);
    mixer.Attach(b);
    mixer.Start(a.get(), 256);
    mixer.Start(b.get(), 256);
    std::vector<int16_t> out = Render(mixer, 10);
    // The sums are 60000 and -60000. They have to be clipped to the 16-bit limits, since wrapping
    // round would flip their sign.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);

    mixer.SetPaused(a.get(), true);
    mixer.Silence(b.get());
    out = Render(mixer, 30);
    EXPECT_EQ(out, std::vector<int16_t>(60, 0));
    EXPECT_EQ(mixer.Position(a.get()), 10);
    EXPECT_FALSE(a->Finished());
    EXPECT_FALSE(b->Finished());   // silenced, never finishes

    mixer.SetPaused(a.get(), false);
    // The paused voice resumes at frame 10, so 89 frames bring it to 99, one short of its end.
    Render(mixer, 89);
    EXPECT_FALSE(a->Finished());
    Render(mixer, 1);
    EXPECT_TRUE(a->Finished());
}

TEST(AudioMixer, ConvertsOtherRatesToTheOutputRate)
{
    TAudioMixer mixer(44100);
    // Half a second at 22050 Hz mono is exactly half a second at 44100.
    auto v = std::make_shared<TMixerVoice>(Constant(11025, 1, 8000, 0), 1, 22050);
    ASSERT_TRUE(mixer.Attach(v));
    mixer.Start(v.get(), 256);
    int frames = 0;
    int lastSound = -1;
    // The limit of 100 rounds ends the loop even if the voice never finishes.
    for (int i = 0; i < 100 && !v->Finished(); ++i) {
        std::vector<int16_t> out = Render(mixer, 500);
        for (int f = 0; f < 500; ++f) {
            if (out[f * 2] != 0)
                lastSound = frames + f;
        }
        frames += 500;
    }
    ASSERT_TRUE(v->Finished());
    // The sound lasts 22050 output frames: 44 renders give 22000, so the 45th reaches the end.
    EXPECT_EQ(frames, 22500);
    EXPECT_GE(lastSound, 22050 - 64);   // the tail is not lost
    EXPECT_LT(lastSound, 22050);

    // The middle of the sound keeps its level on both sides.
    mixer.Start(v.get(), 256);
    // Skips the first 4096 frames so that the level is measured well away from the start.
    Render(mixer, 4096);
    std::vector<int16_t> out = Render(mixer, 16);
    EXPECT_NEAR(out[0], 8000, 200);
    EXPECT_NEAR(out[1], 8000, 200);

    // A source rate of 0 gives no ratio to convert by, so the voice is refused.
    EXPECT_FALSE(mixer.Attach(std::make_shared<TMixerVoice>(Constant(10, 1, 0, 0), 1, 0)));
}

TEST(ManualAudioBackend, RendersOnlyWhenAsked)
{
    TManualAudioBackend backend(48000);
    ASSERT_TRUE(backend.Open());
    EXPECT_EQ(backend.Rate(), 48000);
    EXPECT_EQ(backend.Render(4), std::vector<int16_t>(8, 0));   // not started: silence

    TAudioMixer mixer(backend.Rate());
    auto v = std::make_shared<TMixerVoice>(Constant(3, 2, 7, 9), 2, 48000);
    mixer.Attach(v);
    mixer.Start(v.get(), 256);
    backend.Start(&mixer);
    EXPECT_EQ(backend.Render(4), (std::vector<int16_t>{7, 9, 7, 9, 7, 9, 0, 0}));
    // Frames of silence count too: 4 before the start and 4 after it.
    EXPECT_EQ(backend.FramesRendered(), 8);
    backend.Close();
    EXPECT_EQ(backend.Render(1), std::vector<int16_t>(2, 0));

    backend.SetFailOpen(true);
    EXPECT_FALSE(backend.Open());
}
