/*
 * Encodes a sine tone to Ogg Vorbis in memory: samples enter the analysis state in chunks, leave
 * it as packets, and the packets are gathered into pages whose bytes are appended to the result.
 * The header packets go in before any audio, and the input must be closed before the last pages
 * are flushed. Settings the encoder refuses give an empty vector.
 */
#ifndef QM_TESTS_OGGTONE_H
#define QM_TESTS_OGGTONE_H

// Ogg Vorbis tones made with libvorbisenc, for sound tests and tools.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace soundtest {

// Ogg Vorbis bytes of a sine tone: frames per channel at the rate. Files of
// different serial numbers, put one after the other, make a chained file.
inline std::vector<unsigned char> EncodeTone(int rate, int channels, int frames, float frequency = 440.0f,
                                             float amplitude = 0.5f, int serial = 4242)
{
    std::vector<unsigned char> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    auto writePage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing ends the page early, because Vorbis audio has to begin on a fresh page after the
    // headers.
    while (ogg_stream_flush(&os, &page) != 0)
        writePage(page);

    auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here: the bitrate step below hands the packets out.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0)
                    writePage(page);
            }
        }
    };

    const int chunk = 4096;
    for (int done = 0; done < frames; done += chunk) {
        // The last chunk is the remainder: 4410 frames go in as 4096 and then 314.
        const int n = std::min(chunk, frames - done);
        float** buffer = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i) {
            // Counting from done keeps the wave unbroken from one chunk to the next.
            const float v = amplitude * std::sin(2.0f * 3.14159265f * frequency * (done + i) / rate);
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = c == 0 ? v : -v;
        }
        vorbis_analysis_wrote(&vd, n);
        drain();
    }
    // Zero frames mark the end of input, so the encoder releases the blocks it still holds back.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page) != 0)
        writePage(page);

    // Undone in reverse order of set-up, as the block refers to the analysis state and that to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace soundtest

#endif
