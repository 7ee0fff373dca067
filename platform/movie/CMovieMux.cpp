/*
 * Copies the picture packets of one file into a new movie and mixes the sound of several sources
 * to go with them. Run probes the sources for a common sound format, opens one SoundReader for
 * each, and has the Writer fill a temporary file that is committed last. Picture packets set the
 * pace: before one is written, the readers are mixed up to its decoding time. Start puts Run on a
 * worker thread that shares atomics for progress, cancel, done and result with the caller. A
 * finished worker must be joined, by Finish or Abort, before Start accepts another join.
 */
#include "platform/movie/CMovieMux.h"

#include "platform/fs/SSameFile.h"
#include "platform/movie/internal/CFfmpegInput.h"
#include "platform/movie/internal/CFfmpegLog.h"
#include "platform/movie/internal/CSoundConverter.h"
#include "platform/movie/internal/CTempFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace {

// Also the rate of the sound stream when there is no sound at all, since the writer adds that
// stream in either case.
constexpr int kMinRate = 11025;
// Sound frames per chunk for an encoder that sets no frame size of its own.
constexpr int kPcmChunk = 4096;

// An opened source with its stream lookups. `ctx` is borrowed from `input` and not freed here, so
// it must not be used beyond the life of this struct.
struct InputFile
{
    CFfmpegInput input;
    AVFormatContext* ctx = nullptr;
    std::string path;
    int64_t openedSize = -1;  // the file's size when opened (-1: not known)
    bool Open(const std::string& file)
    {
        if (input.Open(file) != kMovieNoErr)
            return false;
        ctx = input.Context();
        path = file;
        openedSize = ctx->pb ? avio_size(ctx->pb) : -1;
        return true;
    }
    /** Once reading the stream stopped: whether the file gave all it holds for it. False after a
        read that failed (not one a bound ended), for a file that shrank since it was opened, and
        for a file shorter than its own index of the stream's packets says (cut before it was
        opened): what is missing would otherwise pass for the stream's end. */
    bool ReadWhole(int stream) const
    {
        AVIOContext* pb = ctx->pb;
        if (!pb)
            return true;
        if (pb->error != 0 && !input.Interrupted())
            return false;
        const int64_t size = avio_size(pb);
        if (size < 0)
            return true;  // nothing to compare with
        // An unknown opening size is negative and so cannot exceed `size`: the test then passes.
        if (openedSize > size)
            return false;
        AVStream* s = ctx->streams[stream];
        // The furthest byte the index refers to: an entry at 1000 of 200 bytes gives 1200, so a
        // file of 1100 bytes is cut. Without index entries this stays 0 and the file passes.
        int64_t end = 0;
        for (int i = 0, n = avformat_index_get_entries_count(s); i < n; ++i)
            if (const AVIndexEntry* e = avformat_index_get_entry(s, i); e && e->pos >= 0)
                end = std::max(end, e->pos + int64_t(e->size));
        return end <= size;
    }
    int Best(AVMediaType type) const { return av_find_best_stream(ctx, type, -1, -1, nullptr, 0); }
    /** The stream's length in seconds (the file's when the stream does not say). */
    double Seconds(int index) const
    {
        const AVStream* s = ctx->streams[index];
        // Stream durations count in the stream's time base: 90000 at 1/30000 is 3.0 seconds. The
        // file's duration counts in AV_TIME_BASE units instead, and 0.0 means that neither is
        // known.
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
            return double(s->duration) * av_q2d(s->time_base);
        return ctx->duration > 0 ? double(ctx->duration) / AV_TIME_BASE : 0.0;
    }
};

// Owns a packet and the data it refers to, so the early returns in the read loops need no cleanup.
struct Packet
{
    AVPacket* p = av_packet_alloc();
    ~Packet() { av_packet_free(&p); }
};

struct Frame
{
    AVFrame* f = av_frame_alloc();
    ~Frame() { av_frame_free(&f); }
};

/** One sound stream decoded and resampled to interleaved float frames at the output format,
    preceded by the silence of its start. */
class SoundReader
{
public:
    ~SoundReader() { avcodec_free_context(&m_decoder); }

    int Open(const std::string& path, int rate, int channels, double level, double start)
    {
        m_level = float(level);
        m_channels = channels;
        if (!m_in.Open(path))
            return kErrMovieRead;
        m_stream = m_in.Best(AVMEDIA_TYPE_AUDIO);
        if (m_stream < 0)
            return kErrMuxNoSound;
        const AVCodecParameters* par = m_in.ctx->streams[m_stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec || !(m_decoder = avcodec_alloc_context3(codec)) ||
            avcodec_parameters_to_context(m_decoder, par) < 0 || avcodec_open2(m_decoder, codec, nullptr) < 0)
            return kErrMuxFailed;
        // Each frame converted as it comes, by the program's mixing rule (mono at full level on
        // both sides, as playback puts it).
        m_converter = std::make_unique<CSoundConverter>(rate, channels);
        // Rounded to whole frames before the channels are counted, which keeps the interleaving
        // aligned: 0.5 s at 44100 in stereo is 22050 frames, or 44100 zeros. A negative start
        // counts as 0.
        m_pending.assign(size_t(std::llround(std::max(start, 0.0) * rate)) * size_t(channels), 0.0f);
        return kMovieNoErr;
    }

    /** Adds up to `frames` frames into `mix`; the frames it had (fewer only at its end). */
    const std::string& Path() const { return m_in.path; }

    // Adds to what `mix` holds, so several readers can share one buffer that the caller has
    // cleared. On failure it returns 0 and sets `error`; on success `error` is left as it was.
    int MixInto(float* mix, int frames, int& error)
    {
        if (!Fill(size_t(frames) * size_t(m_channels), error))
            return 0;
        const size_t n = std::min(m_pending.size() - m_read, size_t(frames) * size_t(m_channels));
        for (size_t i = 0; i < n; ++i)
            mix[i] += m_pending[m_read + i] * m_level;
        m_read += n;
        return int(n / size_t(m_channels));
    }
    bool AtEnd() const { return m_ended && m_read >= m_pending.size(); }

private:
    // Decodes until `samples` unread values are waiting or the stream has ended; an end is no
    // failure, and MixInto then takes what is left. The decoder is asked for a frame first and fed
    // a packet when it reports EAGAIN.
    bool Fill(size_t samples, int& error)
    {
        // Drops the consumed front once it is more than half of the buffer, so each move shifts
        // fewer values than it frees: with 6000 of 10000 read, 4000 move down.
        if (m_read > 0 && m_read * 2 > m_pending.size()) {
            m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(m_read));
            m_read = 0;
        }
        while (!m_ended && m_pending.size() - m_read < samples) {
            const int got = avcodec_receive_frame(m_decoder, m_frame.f);
            if (got == 0) {
                m_converter->Convert(*m_frame.f, m_pending);
                av_frame_unref(m_frame.f);
                continue;
            }
            if (got == AVERROR_EOF) {
                m_converter->Flush(m_pending);  // what the conversion still holds
                m_ended = true;
                break;
            }
            if (got != AVERROR(EAGAIN)) {
                error = kErrMovieDecode;
                return false;
            }
            // After the null packet there is no more input to give, so a decoder still asking for
            // some counts as ended; reading on would repeat without end.
            if (m_draining) {
                m_ended = true;
                break;
            }
            // A negative result may be the stream's end or a failed read. ReadWhole tells them
            // apart before the decoder is drained, so a cut source is reported and not taken for a
            // short one.
            if (m_in.input.ReadPacket(m_packet.p) < 0) {
                if (!m_in.ReadWhole(m_stream)) {
                    error = kErrMovieSourceCut;
                    return false;
                }
                // The null packet makes the decoder hand out the frames it has delayed, and then
                // AVERROR_EOF.
                avcodec_send_packet(m_decoder, nullptr);
                m_draining = true;
                continue;
            }
            if (m_packet.p->stream_index == m_stream)
                (void)avcodec_send_packet(m_decoder, m_packet.p);  // a damaged packet is skipped
            av_packet_unref(m_packet.p);
        }
        return true;
    }

    InputFile m_in;
    int m_stream = -1;
    AVCodecContext* m_decoder = nullptr;
    std::unique_ptr<CSoundConverter> m_converter;
    Packet m_packet;
    Frame m_frame;
    // Interleaved samples at the output format. `m_read` indexes the first one not yet mixed,
    // counted in single samples, not frames.
    std::vector<float> m_pending;
    size_t m_read = 0;
    float m_level = 1.0f;
    int m_channels = 2;
    // Draining means the null packet was sent; ended means nothing more is added to `m_pending`,
    // though unread samples may remain in it.
    bool m_draining = false;
    bool m_ended = false;
};

/** The output file and its two streams. */
class Writer
{
public:
    // Also cleans up after a join that stopped midway: the file is closed without a trailer. After
    // Close `pb` is null, so it is not closed twice.
    ~Writer()
    {
        avcodec_free_context(&m_encoder);
        if (m_out) {
            if (m_out->pb)
                avio_closep(&m_out->pb);
            avformat_free_context(m_out);
        }
    }

    // The container is chosen by the extension of `target`, while the bytes go to `tempPath`. The
    // format is passed on explicitly, so the temporary name plays no part in the choice.
    int Open(const std::string& target, const std::string& tempPath, const AVStream* video, int rate, int channels)
    {
        const AVOutputFormat* format = av_guess_format(nullptr, target.c_str(), nullptr);
        // The query gives 1 for a codec the container can store, 0 for one it cannot and a
        // negative value when it does not know; the last is refused too.
        if (!format || avformat_query_codec(format, video->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1)
            return kErrMuxContainer;
        if (avformat_alloc_output_context2(&m_out, format, nullptr, tempPath.c_str()) < 0)
            return kErrMuxContainer;
        m_video = avformat_new_stream(m_out, nullptr);
        if (!m_video || avcodec_parameters_copy(m_video->codecpar, video->codecpar) < 0)
            return kErrMuxFailed;
        // The tag belongs to the source's container and may be invalid in this one; 0 lets the
        // muxer choose its own.
        m_video->codecpar->codec_tag = 0;
        m_video->time_base = video->time_base;
        m_video->avg_frame_rate = video->avg_frame_rate;
        m_video->r_frame_rate = video->r_frame_rate;
        m_video->sample_aspect_ratio = video->sample_aspect_ratio;

        const bool pcm = avformat_query_codec(format, AV_CODEC_ID_PCM_S16LE, FF_COMPLIANCE_NORMAL) == 1;
        const AVCodec* codec = avcodec_find_encoder(pcm ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC);
        if (!codec || !(m_encoder = avcodec_alloc_context3(codec)))
            return kErrMuxContainer;
        m_encoder->sample_rate = rate;
        av_channel_layout_default(&m_encoder->ch_layout, channels);
        // WriteSound has one copying loop for each of these two layouts, interleaved 16-bit and
        // planar float. Another format here needs another loop there.
        m_encoder->sample_fmt = pcm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
        m_encoder->time_base = AVRational{1, rate};
        if (!pcm)
            m_encoder->bit_rate = 96000 * channels;
        // Such containers keep the codec's setup data in the file header instead of the packets.
        // The flag has to be set before the encoder is opened.
        if (format->flags & AVFMT_GLOBALHEADER)
            m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(m_encoder, codec, nullptr) < 0)
            return kErrMuxContainer;
        m_sound = avformat_new_stream(m_out, nullptr);
        // Taken from the opened encoder, because its setup data and frame size are filled in by
        // opening it.
        if (!m_sound || avcodec_parameters_from_context(m_sound->codecpar, m_encoder) < 0)
            return kErrMuxFailed;
        m_sound->time_base = m_encoder->time_base;
        if (avio_open(&m_out->pb, tempPath.c_str(), AVIO_FLAG_WRITE) < 0)
            return kErrMovieWrite;
        // Needs both streams in place. The muxer may replace their time bases here, which is why
        // the write methods rescale to the streams' own values.
        if (avformat_write_header(m_out, nullptr) < 0)
            return kErrMuxFailed;
        return kMovieNoErr;
    }

    /** Frames per encoded chunk. */
    int ChunkFrames() const { return m_encoder->frame_size > 0 ? m_encoder->frame_size : kPcmChunk; }
    /** True when a chunk may hold any number of frames. */
    bool AnyChunk() const { return m_encoder->frame_size <= 0; }

    // Changes the packet's times in place and hands its data over to the muxer, so the caller must
    // be done with both. With an output base of 1/600, a time of 3000 at 1/30000 becomes 60.
    int WriteVideo(AVPacket* packet, AVRational from)
    {
        av_packet_rescale_ts(packet, from, m_video->time_base);
        packet->stream_index = m_video->index;
        packet->pos = -1;
        return av_interleaved_write_frame(m_out, packet) < 0 ? int(kErrMuxFailed) : int(kMovieNoErr);
    }

    /** Encodes `frames` interleaved float frames (none: the encoder's end) at sound time `pts`. */
    int WriteSound(const float* mix, int frames, int64_t pts)
    {
        if (mix) {
            Frame frame;
            AVFrame* f = frame.f;
            f->nb_samples = frames;
            f->format = m_encoder->sample_fmt;
            f->sample_rate = m_encoder->sample_rate;
            av_channel_layout_copy(&f->ch_layout, &m_encoder->ch_layout);
            // The buffer is sized from the sample count, format and channel layout, so these must
            // be set first.
            if (av_frame_get_buffer(f, 0) < 0)
                return kErrMuxFailed;
            const int channels = m_encoder->ch_layout.nb_channels;
            if (m_encoder->sample_fmt == AV_SAMPLE_FMT_S16) {
                auto* out = reinterpret_cast<int16_t*>(f->data[0]);
                // Clipped before it is narrowed, so loud sums do not wrap round: 0.5 gives 16384,
                // while 1.0 gives 32768 and is held at 32767.
                for (int i = 0; i < frames * channels; ++i)
                    out[i] = int16_t(std::clamp(std::lrint(double(mix[i]) * 32768.0), -32768L, 32767L));
            } else {
                // Splits the interleaved mix into one plane per channel: in stereo, the right
                // sample of frame 3 comes from mix[7].
                for (int c = 0; c < channels; ++c) {
                    auto* out = reinterpret_cast<float*>(f->extended_data[c]);
                    for (int i = 0; i < frames; ++i)
                        out[i] = mix[i * channels + c];
                }
            }
            f->pts = pts;
            if (avcodec_send_frame(m_encoder, f) < 0)
                return kErrMuxFailed;
        } else if (avcodec_send_frame(m_encoder, nullptr) < 0) {
            return kErrMuxFailed;
        }
        Packet packet;
        // Takes out every packet that is ready. EAGAIN (more input wanted) and EOF (flushed) are
        // both normal ends; packets left inside could make the next send fail.
        for (;;) {
            const int got = avcodec_receive_packet(m_encoder, packet.p);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return kMovieNoErr;
            if (got < 0)
                return kErrMuxFailed;
            av_packet_rescale_ts(packet.p, m_encoder->time_base, m_sound->time_base);
            packet.p->stream_index = m_sound->index;
            if (av_interleaved_write_frame(m_out, packet.p) < 0)
                return kErrMuxFailed;
        }
    }

    // Call it after the encoder has been flushed. The file is closed even when the trailer fails,
    // and the result of closing counts too, as buffered bytes may fail to reach the disk only
    // then.
    int Close()
    {
        const int trailer = av_write_trailer(m_out);
        const int closed = avio_closep(&m_out->pb);
        return trailer < 0 || closed < 0 ? int(kErrMovieWrite) : int(kMovieNoErr);
    }

private:
    AVFormatContext* m_out = nullptr;
    AVStream* m_video = nullptr;
    AVStream* m_sound = nullptr;
    AVCodecContext* m_encoder = nullptr;
};

} // namespace

// `info` is reset first, so a failure leaves the defaults. True says only that the file opened:
// callers must still check `hasVideo` or `hasSound`.
bool ProbeMediaFile(const std::string& path, CMediaStreamInfo& info)
{
    info = CMediaStreamInfo();
    InputFile in;
    if (!in.Open(path))
        return false;
    if (const int v = in.Best(AVMEDIA_TYPE_VIDEO); v >= 0) {
        info.hasVideo = true;
        info.videoSeconds = in.Seconds(v);
    }
    if (const int a = in.Best(AVMEDIA_TYPE_AUDIO); a >= 0) {
        info.hasSound = true;
        info.soundSeconds = in.Seconds(a);
        info.soundRate = in.ctx->streams[a]->codecpar->sample_rate;
        info.soundChannels = in.ctx->streams[a]->codecpar->ch_layout.nb_channels;
    }
    return true;
}

bool CMovieMux::IsAvailable()
{
    return av_guess_format("mov", nullptr, nullptr) && av_guess_format("avi", nullptr, nullptr) &&
           avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE) && avcodec_find_encoder(AV_CODEC_ID_AAC);
}

CMovieMux::~CMovieMux()
{
    // Destroying a std::thread that is still joinable ends the program, so the worker is joined
    // here.
    Abort();
}

// Run reads these members without a lock, so they must not be changed while a join runs.
void CMovieMux::SetVideo(const std::string& path, double level)
{
    m_video = path;
    m_videoLevel = level;
}

bool CMovieMux::Start(const std::string& output)
{
    // A worker that has ended but was not joined still counts as joinable, and so blocks a new
    // start.
    if (m_worker.joinable() || m_video.empty())
        return false;
    // Reset before the thread exists; done afterwards, this could wipe out what the worker had
    // already stored.
    m_cancel = false;
    m_done = false;
    m_progress = 0;
    m_result = kMovieNoErr;
    m_worker = std::thread([this, output] {
        // Stored before `m_done`, so whoever sees the join done also sees its result.
        m_result = Run(output);
        m_done = true;
    });
    return true;
}

double CMovieMux::Progress() const
{
    return m_worker.joinable() && !m_done ? double(m_progress.load()) / 1e6 : 1.0;
}

void CMovieMux::Finish()
{
    // Does nothing while the join is still working, so it can be called from a polling loop
    // without blocking.
    if (m_worker.joinable() && m_done)
        m_worker.join();
}

void CMovieMux::Abort()
{
    if (!m_worker.joinable())
        return;
    // Run looks at this flag between packets and around its closing steps, so the wait lasts until
    // the next such check. A join already past the last one keeps its own result.
    m_cancel = true;
    m_worker.join();
}

int CMovieMux::Run(const std::string& output)
{
    m_unreadable.clear();
    // Never over a file the join reads: its picture or sound would be gone.
    if (fsys::IsSameFile(output, m_video) ||
        std::any_of(m_sounds.begin(), m_sounds.end(), [&](const Sound& s) { return fsys::IsSameFile(output, s.path); }))
        return kErrMovieSoundInTarget;
    InputFile video;
    if (!video.Open(m_video))
        return kErrMovieRead;
    const int videoIndex = video.Best(AVMEDIA_TYPE_VIDEO);
    if (videoIndex < 0)
        return kErrMuxNoVideo;
    const AVStream* picture = video.ctx->streams[videoIndex];
    // At least a millisecond, as the progress is divided by it and an unknown length comes back as
    // 0.
    const double expected = std::max(video.Seconds(videoIndex), 1e-3);

    // The sound format: the largest rate (at least 11025) and channel count (one or two) of all.
    std::vector<Sound> sounds = m_sounds;
    CMediaStreamInfo own;
    // The video's own sound becomes one more source, read through a second opening of the same
    // file. A video without sound is no error here, unlike an added sound file without any.
    if (m_videoLevel != 0.0 && ProbeMediaFile(m_video, own) && own.hasSound)
        sounds.push_back(Sound{m_video, m_videoLevel, 0.0});
    int rate = kMinRate;
    int channels = 1;
    for (const Sound& s : sounds) {
        CMediaStreamInfo info;
        if (!ProbeMediaFile(s.path, info) || !info.hasSound)
            return kErrMuxNoSound;
        rate = std::max(rate, info.soundRate);
        // Sources of 48000 Hz mono and 22050 Hz with six channels give 48000 Hz stereo.
        channels = std::clamp(std::max(channels, info.soundChannels), 1, 2);
    }
    std::vector<std::unique_ptr<SoundReader>> readers;
    for (const Sound& s : sounds) {
        readers.push_back(std::make_unique<SoundReader>());
        if (const int code = readers.back()->Open(s.path, rate, channels, s.level, s.start))
            return code;
    }

    CTempFile temp(output);
    // The descriptor serves just to create the file; the writer opens the same path itself.
    const int fd = temp.Create();
    if (fd < 0)
        return temp.Error();
    ::close(fd);
    temp.Released();
    // Declared after `temp` and so destroyed before it: on an early return the file is closed
    // first.
    Writer writer;
    if (const int code = writer.Open(output, temp.Path(), picture, rate, channels))
        return code;

    // Sound time 0 is the picture's first time; the sound is cut where the picture ends.
    const int64_t origin = picture->start_time != AV_NOPTS_VALUE ? picture->start_time : 0;
    // The same moment in sound frames: a first picture time of 3000 at 1/30000 is 0.1 s, or 4410
    // frames at 44100.
    const int64_t soundOrigin = av_rescale_q(origin, picture->time_base, AVRational{1, rate});
    const int chunk = writer.ChunkFrames();
    std::vector<float> mix;
    int64_t written = 0;      // sound frames written
    bool soundEnded = readers.empty();
    // Whole chunks while the picture goes on (an encoder of fixed frames takes no other), the
    // exact cut at the end.
    auto writeSoundUntil = [&](int64_t until, bool exact) {
        while (!soundEnded && written < until) {
            // With a fixed chunk of 1024, 2048 frames written and `until` at 2500, an inexact call
            // writes 1024 and passes the mark, while an exact one writes 452. An encoder that
            // takes any count writes 452 in both cases.
            const int frames = exact || writer.AnyChunk() ? int(std::min<int64_t>(chunk, until - written)) : chunk;
            mix.assign(size_t(frames) * size_t(channels), 0.0f);
            int longest = 0;
            int error = kMovieNoErr;
            for (auto& reader : readers) {
                // Each reader is asked for the same number of frames, which keeps them in step.
                // One that has ended adds nothing, and the longest decides how much is written.
                longest = std::max(longest, reader->MixInto(mix.data(), frames, error));
                // Tested inside the loop, where it is still known which reader's file was cut.
                if (error == kErrMovieSourceCut) {
                    m_unreadable = reader->Path();
                    return error;
                }
            }
            if (error)
                return error;
            if (longest == 0) {
                soundEnded = true;
                break;
            }
            if (const int code = writer.WriteSound(mix.data(), longest, soundOrigin + written))
                return code;
            written += longest;
            // A short count means that even the longest source has ended. A fixed-frame encoder
            // accepts a short frame only as its last, so nothing may follow it.
            if (longest < frames)
                soundEnded = true;
        }
        return int(kMovieNoErr);
    };

    Packet packet;
    int64_t pictureEnd = 0;  // in the picture's time base, from the origin
    while (video.input.ReadPacket(packet.p) >= 0) {
        if (m_cancel)
            return kMovieCancelledErr;
        // The video's own sound is among these dropped packets; it comes in through its reader
        // instead.
        if (packet.p->stream_index != videoIndex) {
            av_packet_unref(packet.p);
            continue;
        }
        // Packets arrive in decoding order, in which the display times may jump back and forth, so
        // the decoding time is the steadier guide for the sound.
        const int64_t dts = packet.p->dts != AV_NOPTS_VALUE ? packet.p->dts : packet.p->pts;
        // The last packet need not be the last one shown: times 0, 3000, 1000, 2000 with durations
        // of 1000 give an end of 4000, reached at the second packet.
        if (packet.p->pts != AV_NOPTS_VALUE)
            pictureEnd = std::max(pictureEnd, packet.p->pts - origin + std::max<int64_t>(packet.p->duration, 0));
        if (dts != AV_NOPTS_VALUE) {
            const int64_t soundAt = av_rescale_q(dts - origin, picture->time_base, AVRational{1, rate});
            if (const int code = writeSoundUntil(soundAt, false))
                return code;
        }
        const double done = double(pictureEnd) * av_q2d(picture->time_base) / expected;
        // Held below 1.0, since the sound's tail, the trailer and the commit still follow the last
        // packet.
        m_progress = int64_t(std::clamp(done, 0.0, 0.999) * 1e6);
        // Comes after every use of the packet's times, because WriteVideo rescales them in place.
        if (const int code = writer.WriteVideo(packet.p, picture->time_base))
            return code;
        av_packet_unref(packet.p);
    }
    if (m_cancel)
        return kMovieCancelledErr;
    // Checked before the sound is finished, or a cut video would be committed as a complete but
    // shorter movie.
    if (!video.ReadWhole(videoIndex)) {
        m_unreadable = m_video;
        return kErrMovieSourceCut;
    }
    if (const int code = writeSoundUntil(av_rescale_q(pictureEnd, picture->time_base, AVRational{1, rate}), true))
        return code;
    // Empties the encoder of the packets it holds back. Without readers it was given no sound, so
    // there is nothing to flush.
    if (!readers.empty())
        if (const int code = writer.WriteSound(nullptr, 0, 0))
            return code;
    if (const int code = writer.Close())
        return code;
    // The last point at which an abort still counts; after it the finished file is put in place.
    if (m_cancel)
        return kMovieCancelledErr;
    return temp.Commit();
}
