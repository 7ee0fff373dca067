/*
 * Makes the starting inputs for sound decoding: short tones are encoded in memory, and runs with
 * different layouts or rates are joined end to end, so the change falls in the middle of one
 * stream. Every file written begins with a byte that picks its name through SoundFileName, and the
 * sound or playlist text follows it. Encode gives empty bytes when FFmpeg has no encoder for the
 * codec, so a seed then lacks that part.
 */
#include "SoundDecodeSeeds.h"

#include <cmath>
#include <fstream>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace fuzz {
namespace {

using Bytes = std::vector<uint8_t>;

// A tenth of a second of tones (one per channel) encoded with the codec: its packets one after
// the other, as an elementary stream; ADTS headers before AAC frames.
Bytes Encode(AVCodecID id, int rate, int channels)
{
    Bytes out;
    const AVCodec* codec = avcodec_find_encoder(id);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!context)
        return out;
    context->sample_rate = rate;
    av_channel_layout_default(&context->ch_layout, channels);
    context->sample_fmt = id == AV_CODEC_ID_AAC ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    context->bit_rate = 64000 * channels;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (avcodec_open2(context, codec, nullptr) >= 0 && frame && packet) {
        // The frame size is known only once the codec is open; 1152 stands in when the encoder
        // sets none.
        const int size = context->frame_size > 0 ? context->frame_size : 1152;
        const auto take = [&] {
            // Runs until the encoder wants more input or, after the flush, has ended; one frame
            // sent may yield no packet or several.
            while (avcodec_receive_packet(context, packet) == 0) {
                if (id == AV_CODEC_ID_AAC) {
                    // 7-byte ADTS header: AAC LC, the rate's index, the channels, the frame length.
                    static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000};
                    int index = 0;
                    while (index < 8 && kRates[index] != rate)
                        ++index;
                    // The ADTS length counts its own 7 bytes and is split 2, 8 and 3 bits over
                    // three header bytes. A 200-byte packet gives 207: 0, then 25, then 7 in the
                    // top bits of the sixth byte.
                    const int length = packet->size + 7;
                    const uint8_t header[7] = {0xFF, 0xF1, uint8_t((1 << 6) | (index << 2) | (channels >> 2)),
                                               uint8_t(((channels & 3) << 6) | (length >> 11)), uint8_t(length >> 3),
                                               uint8_t(((length & 7) << 5) | 0x1F), 0xFC};
                    out.insert(out.end(), header, header + 7);
                }
                out.insert(out.end(), packet->data, packet->data + packet->size);
                av_packet_unref(packet);
            }
        };
        // Only whole frames are sent, so the sound may run past a tenth: at 48000 with 1152
        // samples, frames start at 0 to 4608 and cover 5760 samples, not 4800.
        for (int at = 0; at < rate / 10; at += size) {
            frame->nb_samples = size;
            frame->format = context->sample_fmt;
            frame->sample_rate = rate;
            av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
            if (av_frame_get_buffer(frame, 0) < 0)
                break;
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < size; ++i) {
                    // The phase counts from the start of the sound, so the tone runs on unbroken
                    // across frames; channel 0 has 440 Hz, channel 1 has 660 Hz.
                    const double v = 0.3 * std::sin(2 * M_PI * (440.0 + 220 * c) * (at + i) / rate);
                    // Planar float has one plane per channel; 16-bit samples are interleaved in
                    // the first plane.
                    if (context->sample_fmt == AV_SAMPLE_FMT_FLTP)
                        reinterpret_cast<float*>(frame->extended_data[c])[i] = float(v);
                    else
                        reinterpret_cast<int16_t*>(frame->data[0])[i * channels + c] = int16_t(v * 32767);
                }
            frame->pts = at;
            const bool sent = avcodec_send_frame(context, frame) >= 0;
            // The encoder keeps its own reference to the samples. Unreferencing also resets the
            // fields, which is why each round sets them again.
            av_frame_unref(frame);
            if (!sent)
                break;
            take();
        }
        // A null frame starts the flush; without it, packets the encoder still holds would be
        // lost.
        avcodec_send_frame(context, nullptr);
        take();
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return out;
}

void Write(const std::filesystem::path& path, uint8_t nameChoice, const std::vector<Bytes>& parts)
{
    std::ofstream file(path, std::ios::binary);
    file.put(char(nameChoice));
    for (const Bytes& part : parts)
        file.write(reinterpret_cast<const char*>(part.data()), std::streamsize(part.size()));
}

void WriteText(const std::filesystem::path& path, uint8_t nameChoice, const std::string& text)
{
    Write(path, nameChoice, {Bytes(text.begin(), text.end())});
}

}  // namespace

std::vector<uint8_t> MpegTone()
{
    return Encode(AV_CODEC_ID_MP2, 48000, 2);
}

void WriteSoundDecodeSeeds(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const Bytes stereo = Encode(AV_CODEC_ID_MP2, 48000, 2);
    const Bytes mono = Encode(AV_CODEC_ID_MP2, 48000, 1);
    const Bytes half = Encode(AV_CODEC_ID_MP2, 24000, 1);
    const Bytes aacStereo = Encode(AV_CODEC_ID_AAC, 48000, 2);
    const Bytes aacMono = Encode(AV_CODEC_ID_AAC, 24000, 1);
    // The choices name the files .mp2, .mp3, .aac and .wav (SoundFileName).
    Write(folder / "stereo-mono.mp2", 0, {stereo, mono});
    Write(folder / "mono-stereo.mp3", 1, {mono, stereo});
    Write(folder / "rate-change.mp2", 0, {stereo, half, stereo});
    // Bare MPEG frames under a .wav name, so extension and content disagree.
    Write(folder / "headerless.wav", 3, {mono, stereo, half});
    Write(folder / "stereo-mono.aac", 2, {aacStereo, aacMono, aacStereo});
    // Playlists named as sound, naming what lies beside the input (SoundDecodeFuzz.cpp): sound
    // followed by a terabyte of zeros, a link to /dev/zero, a pipe no one writes.
    WriteText(folder / "concat.mp3", 1, "ffconcat version 1.0\nfile long.mp3\n");
    WriteText(folder / "concat-pipe.wav", 3, "ffconcat version 1.0\nfile pipe.mp3\nfile zero.mp3\nduration 1\n");
    WriteText(folder / "hls.mp3", 1,
              "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nlong.mp3\n#EXTINF:10,\n/dev/zero\n#EXT-X-ENDLIST\n");
    WriteText(folder / "hls-pipe.aac", 2, "#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1,\npipe.mp3\n#EXTINF:1,\nzero.mp3\n");
    WriteText(folder / "hls-master.m4a", 7,
              "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=128000\nlist.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=64000\nlong.mp3\n");
}

}  // namespace fuzz
