// Ogg Vorbis files made by the tests with libvorbisenc: a sine tone (left and right at different
// pitches) of a given rate, channel count and length in frames.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vorbis/vorbisenc.h>

/** Appends one Ogg Vorbis stream to `path` (a new file unless `append`); false on failure. */
inline bool WriteOgg(const std::string& path, long rate, int channels, long frames, int serial = 1, bool append = false)
{
    // Appending chains a further stream behind those already in the file; give it a serial of its
    // own, since Ogg tells streams apart by that number.
    FILE* out = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (!out)
        return false;
    vorbis_info info;
    vorbis_info_init(&info);
    // The encoder refuses rates and channel counts it has no mode for. The file is already open by
    // then, so a refused new file stays behind empty.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) {
        std::fclose(out);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces the three headers out even if a page is not full, because Vorbis audio must
    // begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0) {
        std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out);
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out);
    }

    long written = 0;
    bool ending = false;
    bool flushed = false;
    while (!ending) {
        // For 2500 frames the passes take 1024, 1024 and 452, then n is 0 and the end is
        // signalled.
        const long n = std::min<long>(1024, frames - written);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // The phase counts from the start of the stream, so the tone runs on smoothly across
            // chunks. Channel 0 sounds at 440 Hz and channel 1 at 660 Hz.
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = 0.4f * std::sin(2.0 * M_PI * (440.0 + 220.0 * c) * double(written + i) / double(rate));
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            written += n;
        } else if (!flushed) {
            // Writing 0 samples tells libvorbis that the input has ended, and the flag makes sure
            // this happens once.
            vorbis_analysis_wrote(&dsp, 0);
            flushed = true;
        }
        // A chunk may yield no block or several, so each stage is drained before more samples go
        // in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out);
                    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out);
                    // The loop ends on the page marked as the stream's last, not when the samples
                    // run out, because the encoder still holds audio then.
                    if (ogg_page_eos(&page))
                        ending = true;
                }
            }
        }
    }
    // The info is cleared last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // fclose writes out what is still buffered, so a failure there is reported as false.
    return std::fclose(out) == 0;
}
