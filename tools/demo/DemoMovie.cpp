/*
 * Builds a QuickTime file through FFmpeg from a float sound track and, if wanted, painted
 * pictures. Both entry points end in WriteMovie, which sets up the muxer and encoders, feeds them
 * picture and sound blocks in time order through Encode, then drains them and writes the trailer.
 * The steps depend on each other: encoders open before their parameters are copied to the streams,
 * and the header comes before any packet. Errors come back as text, and an empty string means
 * success.
 */
#include "tools/demo/DemoMovie.h"

#include "tools/demo/DemoSynth.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace demo {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFps = 25;
// Samples per sound block, about 23 ms at 44100 Hz; the last block may be shorter.
constexpr int kSoundFrame = 1024;

// The FFmpeg free functions want the address of a pointer and null it; here that is the deleter's
// own copy.
struct CodecFree { void operator()(AVCodecContext* c) const { avcodec_free_context(&c); } };
struct FrameFree { void operator()(AVFrame* f) const { av_frame_free(&f); } };
struct PacketFree { void operator()(AVPacket* p) const { av_packet_free(&p); } };
struct OutputFree
{
    void operator()(AVFormatContext* f) const
    {
        // Freeing the context does not close its file, so the file is closed first. It is null
        // when a failure came before avio_open.
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
using Codec = std::unique_ptr<AVCodecContext, CodecFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

std::string Failed(const char* what, int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return std::string(what) + ": " + text;
}

/** Sends the frame (none: the end) and writes every packet the encoder gives back. */
int Encode(AVCodecContext* codec, AVFrame* frame, AVStream* stream, AVFormatContext* output, AVPacket* packet)
{
    // A null frame puts the encoder into draining mode, after which it accepts no more frames.
    int error = avcodec_send_frame(codec, frame);
    while (error >= 0) {
        error = avcodec_receive_packet(codec, packet);
        // Neither code is a failure: the first means the encoder wants another frame, the second
        // that it is fully drained.
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
            return 0;
        if (error < 0)
            return error;
        // The muxer may pick its own stream time base when the header is written. With 1/12800,
        // for example, picture 1 at 1/25 becomes 512.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same one
        // serves the next round.
        error = av_interleaved_write_frame(output, packet);
    }
    return error;
}

/** Frame n of the picture: a slowly turning colour field with a bright square crossing it. */
void Paint(AVFrame* frame, int n)
{
    const double t = double(n) / kFps;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(60 + 40 * std::sin(x * 0.03 + t) + 40 * std::cos(y * 0.04 - t));
    // The colour planes of 4:2:0 have half the width and height. Rows are linesize bytes apart,
    // which can exceed the width.
    for (int y = 0; y < kHeight / 2; ++y) {
        for (int x = 0; x < kWidth / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(128 + 60 * std::sin(t * 0.9 + x * 0.02));
            frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(128 + 60 * std::cos(t * 0.7 + y * 0.03));
        }
    }
    const int side = 40;
    // The sine is mapped to 0..1, so left stays within 0..280 and top within 0..200, and the
    // square never leaves the picture. Picture 0 has it at 140, 200.
    const int left = static_cast<int>((kWidth - side) * (0.5 + 0.5 * std::sin(t * 1.3)));
    const int top = static_cast<int>((kHeight - side) * (0.5 + 0.5 * std::cos(t * 0.9)));
    for (int y = top; y < top + side; ++y)
        std::memset(frame->data[0] + y * frame->linesize[0] + left, 235, side);
}

/** Writes `frames` pictures (none: no video stream) and the sound track into a QuickTime file. */
std::string WriteMovie(const std::string& path, const std::vector<float>& track, int frames)
{
    const bool withPicture = frames > 0;
    AVFormatContext* made = nullptr;
    int error = avformat_alloc_output_context2(&made, nullptr, "mov", path.c_str());
    if (error < 0 || !made)
        return Failed("no QuickTime output", error);
    const std::unique_ptr<AVFormatContext, OutputFree> output(made);

    // Video: MPEG-4 part 2, which every FFmpeg build can write.
    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    const AVCodec* soundCodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!videoCodec || !soundCodec)
        return "no MPEG-4 or PCM encoder";
    // The streams belong to the output context and are freed with it.
    AVStream* videoStream = withPicture ? avformat_new_stream(output.get(), nullptr) : nullptr;
    AVStream* soundStream = avformat_new_stream(output.get(), nullptr);
    if ((withPicture && !videoStream) || !soundStream)
        return "no streams";
    const Codec video(avcodec_alloc_context3(videoCodec));
    const Codec sound(avcodec_alloc_context3(soundCodec));
    if (!video || !sound)
        return "no codec contexts";
    video->width = kWidth;
    video->height = kHeight;
    // One tick per picture, so a picture's timestamp is simply its number.
    video->time_base = AVRational{1, kFps};
    video->framerate = AVRational{kFps, 1};
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->gop_size = kFps;
    video->bit_rate = 400000;
    sound->sample_rate = kRate;
    sound->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&sound->ch_layout, 1);
    sound->time_base = AVRational{1, kRate};
    // Such formats keep the codec setup in the file header rather than in the packets; the
    // encoders must know before they are opened.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) {
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (withPicture && (error = avcodec_open2(video.get(), videoCodec, nullptr)) < 0)
        return Failed("video encoder", error);
    if ((error = avcodec_open2(sound.get(), soundCodec, nullptr)) < 0)
        return Failed("sound encoder", error);
    if (withPicture) {
        // Copied only after opening, because the encoder fills in its header data then.
        avcodec_parameters_from_context(videoStream->codecpar, video.get());
        videoStream->time_base = video->time_base;
    }
    avcodec_parameters_from_context(soundStream->codecpar, sound.get());
    soundStream->time_base = sound->time_base;
    if ((error = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return Failed("cannot write the movie", error);
    if ((error = avformat_write_header(output.get(), nullptr)) < 0)
        return Failed("movie header", error);

    const Frame picture(av_frame_alloc());
    const Frame samples(av_frame_alloc());
    const Packet packet(av_packet_alloc());
    if (!picture || !samples || !packet)
        return "out of memory";
    // Format and size must be set before av_frame_get_buffer, which works out the allocation from
    // them.
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = kWidth;
    picture->height = kHeight;
    samples->format = AV_SAMPLE_FMT_S16;
    samples->sample_rate = kRate;
    av_channel_layout_default(&samples->ch_layout, 1);
    samples->nb_samples = kSoundFrame;
    if ((withPicture && av_frame_get_buffer(picture.get(), 0) < 0) || av_frame_get_buffer(samples.get(), 0) < 0)
        return "out of memory";

    const int64_t soundLength = static_cast<int64_t>(track.size());
    int frame = 0;
    int64_t soundAt = 0;
    // Picture and sound in step, so the file interleaves them.
    while (frame < frames || soundAt < soundLength) {
        // Compares frame / 25 with soundAt / 44100 by cross-multiplying, which avoids rounding.
        // Picture 0 goes first, then two sound blocks, since picture 1 needs 44100 <= soundAt * 25
        // and 2048 * 25 = 51200 is the first to reach it. Once one side runs out, the other is
        // written to its end.
        const bool pictureNext = frame < frames && (soundAt >= soundLength || int64_t(frame) * kRate <= soundAt * kFps);
        if (pictureNext) {
            // The encoder may still hold the previous picture's buffer; this gives the frame its
            // own before it is painted over.
            if ((error = av_frame_make_writable(picture.get())) < 0)
                return Failed("picture", error);
            Paint(picture.get(), frame);
            picture->pts = frame++;
            error = Encode(video.get(), picture.get(), videoStream, output.get(), packet.get());
        } else {
            if ((error = av_frame_make_writable(samples.get())) < 0)
                return Failed("sound", error);
            // One second of sound makes 43 full blocks and a last one of 68 samples. The count
            // never exceeds the 1024 allocated.
            const int count = static_cast<int>(std::min<int64_t>(kSoundFrame, soundLength - soundAt));
            samples->nb_samples = count;
            auto* out = reinterpret_cast<int16_t*>(samples->data[0]);
            for (int i = 0; i < count; ++i)
                out[i] = static_cast<int16_t>(std::lround(track[size_t(soundAt + i)] * 32767.0f));
            // Timestamps count samples, matching the 1/44100 time base.
            samples->pts = soundAt;
            soundAt += count;
            error = Encode(sound.get(), samples.get(), soundStream, output.get(), packet.get());
        }
        if (error < 0)
            return Failed("encoding", error);
    }
    // Packets still held in the encoders have to reach the file before the trailer; without
    // pictures the video encoder was never opened and is skipped.
    if ((withPicture && (error = Encode(video.get(), nullptr, videoStream, output.get(), packet.get())) < 0) ||
        (error = Encode(sound.get(), nullptr, soundStream, output.get(), packet.get())) < 0)
        return Failed("flushing", error);
    // The trailer completes the QuickTime index, without which players cannot find the data.
    if ((error = av_write_trailer(output.get())) < 0)
        return Failed("movie trailer", error);
    return std::string();
}

} // namespace

std::string WriteDemoMovie(const std::string& path, double seconds)
{
    // The picture count is cut to a whole number: 10.03 seconds gives 250 pictures. Under 0.04
    // seconds it is 0, and the file has sound only.
    return WriteMovie(path, RenderChime(seconds), static_cast<int>(seconds * kFps));
}

std::string WriteSoundMovie(const std::string& path, const std::vector<float>& sound)
{
    return WriteMovie(path, sound, 0);
}

} // namespace demo
