// Any sound or movie file through FFmpeg: tracks per stream, media decoded on demand, chapters as
// a text track. Only the stream layout is read here; no sample is decoded.
#include "platform/movie/CMovieOpen.h"

#include "platform/movie/CSampleDescription.h"
#include "platform/movie/internal/CFfmpegInput.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/intreadwrite.h>
}

namespace {

COSType TagOf(const AVCodecParameters* p, bool audio)
{
    if (p->codec_id == AV_CODEC_ID_DVVIDEO)
        return MovieType("dvc ");
    const AVCodecTag* const tables[] = {audio ? avformat_get_mov_audio_tags() : avformat_get_mov_video_tags(), nullptr};
    const unsigned tag = av_codec_get_tag(tables, p->codec_id);
    // Tags in these tables are stored little-endian (first character lowest).
    const unsigned raw = tag ? tag : p->codec_tag;
    if (raw == 0)
        return MovieType("strm");
    return (COSType(raw & 0xFF) << 24) | (COSType((raw >> 8) & 0xFF) << 16) | (COSType((raw >> 16) & 0xFF) << 8) |
           COSType(raw >> 24);
}

int64_t StreamDuration(const AVFormatContext* format, const AVStream* st, AVRational to)
{
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return av_rescale_q(st->duration, st->time_base, to);
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return av_rescale_q(format->duration, AVRational{1, AV_TIME_BASE}, to);
    return 0;
}

// MP3 and AAC carry the encoder's delay and padding in their frames: the demuxer's duration counts
// them, and a file without an exact table of frames (plain MP3 or ADTS AAC) only has an estimate.
// The length of such a stream is what its decoder gives: the packets' durations less what the
// demuxer marks to be skipped at the start and dropped at the end. (Other codecs' demuxers give
// that length themselves.)
// Opus is counted from the packets too: its demuxers state the length before the decoder drops its
// pre-skip, and trim the last packet's duration in some containers but not in others, so each
// packet counts what its own table of contents says the decoder makes of it.
// Vorbis is counted too: an Ogg file of several links one after the other (a stream recording,
// files joined with cat) states the length of its last link only, while its decoder gives them all.
bool LengthFromPackets(const AVCodecParameters* p)
{
    return p->codec_id == AV_CODEC_ID_MP3 || p->codec_id == AV_CODEC_ID_MP2 || p->codec_id == AV_CODEC_ID_MP1 ||
           p->codec_id == AV_CODEC_ID_AAC || p->codec_id == AV_CODEC_ID_OPUS || p->codec_id == AV_CODEC_ID_VORBIS;
}

// A stream the count refuses: its sound cannot be timed (a chained Ogg file whose links differ).
constexpr int64_t kRefusedStream = -2;

// The three Vorbis headers (identification, comments, setup) a stream's parameters hold, laced as
// Xiph laces them; none when they are not laid out so.
std::vector<std::vector<uint8_t>> VorbisHeaders(const AVCodecParameters* p)
{
    const uint8_t* data = p->extradata;
    const size_t size = p->extradata && p->extradata_size > 0 ? size_t(p->extradata_size) : 0;
    if (size < 1 || data[0] != 2)
        return {};
    size_t at = 1;
    size_t lengths[3] = {0, 0, 0};
    for (int h = 0; h < 2; ++h) {
        while (at < size && data[at] == 255)
            lengths[h] += data[at++];
        if (at >= size)
            return {};
        lengths[h] += data[at++];
    }
    if (lengths[0] + lengths[1] > size - at)
        return {};
    lengths[2] = size - at - lengths[0] - lengths[1];
    std::vector<std::vector<uint8_t>> headers;
    for (size_t length : lengths) {
        headers.emplace_back(data + at, data + at + length);
        at += length;
    }
    return headers;
}

// The demuxer times the packets of every link by the first link's setup: a later link counts
// only when its identification (rate, channels, block sizes) and setup headers are the first's.
bool SameVorbisHeader(const std::vector<std::vector<uint8_t>>& first, const uint8_t* data, int size)
{
    const size_t which = data[0] == 1 ? 0 : data[0] == 5 ? 2 : 1;
    if (which == 1)
        return true;  // comments time nothing
    return which < first.size() && first[which].size() == size_t(size) &&
           std::equal(data, data + size, first[which].begin());
}

bool IsVorbisHeader(const uint8_t* data, int size)
{
    return data && size >= 7 && (data[0] & 1) && std::memcmp(data + 1, "vorbis", 6) == 0;
}

// The frames (at 48 kHz) an Opus packet decodes to, from its table-of-contents byte; -1 when the
// packet is too short to say.
int64_t OpusPacketFrames(const uint8_t* data, int size)
{
    if (!data || size < 1)
        return -1;
    static constexpr int kSilk[4] = {480, 960, 1920, 2880};
    const int config = data[0] >> 3;
    int perFrame;
    if (config < 12)
        perFrame = kSilk[config & 3];
    else if (config < 16)
        perFrame = (config & 1) ? 960 : 480;
    else
        perFrame = 120 << (config & 3);
    int frames;
    switch (data[0] & 3) {
    case 0: frames = 1; break;
    case 1:
    case 2: frames = 2; break;
    default:
        if (size < 2)
            return -1;
        frames = data[1] & 0x3F;
        break;
    }
    return int64_t(perFrame) * frames;
}

// The frames an MPEG audio packet decodes to, and its rate, from the frame header; 0 when the
// packet does not start with one. The demuxer times every packet by the rate the stream had when
// it was looked at, which is wrong for the packets after a change of rate.
int64_t MpegPacketFrames(const uint8_t* data, int size, int& rate)
{
    if (!data || size < 4 || data[0] != 0xFF || (data[1] & 0xE0) != 0xE0)
        return 0;
    const int version = (data[1] >> 3) & 3;  // 0: MPEG-2.5, 2: MPEG-2, 3: MPEG-1
    const int layer = (data[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const int index = (data[2] >> 2) & 3;
    if (version == 1 || layer == 0 || index == 3)
        return 0;
    static constexpr int kRates[3] = {44100, 48000, 32000};
    rate = kRates[index] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    if (layer == 3)
        return 384;
    return layer == 2 || version == 3 ? 1152 : 576;
}

// Reads every packet of a file of sound only (a movie's would mean reading all its pictures) and
// answers the frames the decoders give for the streams LengthFromPackets names, by stream index;
// -1 where a stream is not counted or a packet has no duration. Frames are counted at `rates`, the
// streams' rates when the file was looked at (reading on may change the stream's parameters to
// those of its last frames). The input is used up.
std::vector<int64_t> CountDecodedFrames(CFfmpegInput& input, const std::vector<int>& rates)
{
    AVFormatContext* f = input.Context();
    std::vector<int64_t> frames(f->nb_streams, -1);
    std::vector<bool> counting(f->nb_streams, false);
    bool any = false;
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVCodecParameters* p = f->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && !(f->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return frames;
        const bool counted = p->codec_type == AVMEDIA_TYPE_AUDIO && rates[i] > 0 && LengthFromPackets(p);
        f->streams[i]->discard = counted ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        if (counted)
            frames[i] = 0;
        counting[i] = counted;
        any = any || counted;
    }
    if (!any)
        return frames;
    std::vector<int64_t> packets(f->nb_streams, 0);
    AVPacket* packet = av_packet_alloc();
    while (packet && input.ReadPacket(packet) >= 0) {
        const auto i = size_t(packet->stream_index);
        if (i < frames.size() && counting[i]) {
            const AVStream* st = f->streams[i];
            const bool opus = st->codecpar->codec_id == AV_CODEC_ID_OPUS;
            if (st->codecpar->codec_id == AV_CODEC_ID_VORBIS) {
                if (IsVorbisHeader(packet->data, packet->size)) {
                    // The headers of a later link: counted on only when they are the first's.
                    if (!SameVorbisHeader(VorbisHeaders(st->codecpar), packet->data, packet->size)) {
                        frames[i] = kRefusedStream;
                        counting[i] = false;
                    }
                } else if (packets[i]++ == 0) {
                    // The decoder makes nothing of its first packet.
                } else if (packet->duration <= 0) {
                    frames[i] = -1;  // nothing to count by: keep the demuxer's figure
                    counting[i] = false;
                } else {
                    // Timed with what is dropped at a link's end already taken off.
                    frames[i] += av_rescale_q(packet->duration, st->time_base, AVRational{1, rates[i]});
                }
                av_packet_unref(packet);
                continue;
            }
            const int64_t opusFrames = opus ? OpusPacketFrames(packet->data, packet->size) : 0;
            if (opus ? opusFrames < 0 : packet->duration <= 0) {
                frames[i] = -1;  // nothing to count by: keep the demuxer's figure
                counting[i] = false;
            } else {
                int mpegRate = 0;
                const int64_t mpegFrames = opus ? 0 : MpegPacketFrames(packet->data, packet->size, mpegRate);
                int64_t n = opus         ? av_rescale(opusFrames, rates[i], 48000)
                            : mpegFrames ? av_rescale(mpegFrames, rates[i], mpegRate)
                                         : av_rescale_q(packet->duration, st->time_base, AVRational{1, rates[i]});
                size_t size = 0;
                if (const uint8_t* skip = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
                    skip && size >= 8)
                    n -= int64_t(AV_RL32(skip)) + int64_t(AV_RL32(skip + 4));
                // The start skipped may be longer than the first packet (MP3 at low rates): the
                // sum goes below what one packet gives and is only bounded at the end.
                frames[i] += n;
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    for (size_t i = 0; i < frames.size(); ++i)
        if (counting[i])
            frames[i] = std::max<int64_t>(0, frames[i]);
    return frames;
}

void AddChapters(const AVFormatContext* format, CMovie& movie)
{
    std::vector<const AVChapter*> chapters(format->chapters, format->chapters + format->nb_chapters);
    std::sort(chapters.begin(), chapters.end(), [](const AVChapter* a, const AVChapter* b) {
        return av_compare_ts(a->start, a->time_base, b->start, b->time_base) < 0;
    });
    if (chapters.empty())
        return;
    const AVRational scale{1, movie.TimeScale()};
    CTrack* text = movie.NewTrack(0, 0, 0);
    CMedia* media = text->NewMedia(kTextMediaType, movie.TimeScale(), CDataRef::InMemory());
    const int desc = media->AddSampleDescription(MakeTextDescription());
    for (const AVChapter* chapter : chapters) {
        const int64_t start = std::max<int64_t>(0, av_rescale_q(chapter->start, chapter->time_base, scale));
        const int64_t end = av_rescale_q(chapter->end, chapter->time_base, scale);
        if (end <= start || start < text->Duration())
            continue;
        const AVDictionaryEntry* title = av_dict_get(chapter->metadata, "title", nullptr, 0);
        const std::string name = title && title->value ? title->value : "";
        const size_t count = std::min<size_t>(name.size(), 0xFFFF);
        CBytes sample(2 + count);
        sample[0] = uint8_t(count >> 8);
        sample[1] = uint8_t(count);
        std::copy_n(name.data(), count, sample.data() + 2);
        int64_t sampleTime = 0;
        if (media->AddSample(sample, int32_t(std::min<int64_t>(end - start, INT32_MAX)), desc, 1, 0, &sampleTime) !=
            kMovieNoErr)
            continue;
        text->InsertMedia(start, sampleTime, media->Runs().back().duration);
    }
    text->SetEnabled(false);
    if (media->Duration() == 0) {
        movie.DisposeTrack(text);
        return;
    }
    if (CTrack* first = movie.GetIndTrack(1); first && first != text)
        first->AddReference(text, kChapterTrackRefType);
}

}  // namespace

int ImportMovieWithFfmpeg(const CDataRef& ref, CMovie& movie)
{
    const std::string path = ref.FilePath();
    CFfmpegInput input;
    if (const int err = input.Open(path); err != kMovieNoErr)
        return err;
    AVFormatContext* f = input.Context();

    // The sound streams' rates and channels as the look found them: the decoder starts with
    // these, and reading on may change the stream's parameters.
    std::vector<int> rates(f->nb_streams, 0), channels(f->nb_streams, 0);
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        rates[i] = f->streams[i]->codecpar->sample_rate;
        channels[i] = f->streams[i]->codecpar->ch_layout.nb_channels;
    }

    // A movie counts in its first sound's rate, so that sound edits are exact.
    for (unsigned i = 0; i < f->nb_streams; ++i)
        if (f->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && rates[i] >= kMinSoundRate) {
            movie.SetTimeScale(rates[i]);
            break;
        }

    const std::vector<int64_t> decoded = CountDecodedFrames(input, rates);
    if (input.Interrupted())
        return kErrMovieUnsized;  // the packets hide in more than a bound of bytes no decoder takes
    if (std::find(decoded.begin(), decoded.end(), kRefusedStream) != decoded.end())
        return kErrMovieSoundFormat;
    int tracks = 0;
    bool rateRefused = false;
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVStream* st = f->streams[i];
        const AVCodecParameters* p = st->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_AUDIO && rates[i] > 0 && rates[i] < kMinSoundRate) {
            rateRefused = true;  // a rate no sound file has
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && rates[i] > 0) {
            if (!avcodec_find_decoder(p->codec_id))
                continue;  // sound no decoder here makes: no track that could only be silent
            const int64_t duration = decoded[i] >= 0 ? decoded[i] : StreamDuration(f, st, AVRational{1, rates[i]});
            if (duration <= 0)
                continue;
            CTrack* track = movie.NewTrack(0, 0, 256);
            CMedia* media = track->NewMedia(kSoundMediaType, rates[i], ref);
            const int desc = media->AddSampleDescription(
                MakeSoundDescriptionOfFormat(TagOf(p, true), std::max(1, channels[i]), 16,
                                             uint32_t(std::min(rates[i], 65535))));
            media->AddDecodedRange(desc, int32_t(i), 0, duration, nullptr);
            track->InsertMedia(0, 0, duration);
            ++tracks;
        } else if (p->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            const int32_t scale = st->time_base.num == 1 && st->time_base.den > 0 ? st->time_base.den : 90000;
            const int64_t duration = StreamDuration(f, st, AVRational{1, scale});
            if (duration <= 0)
                continue;
            CTrack* track = movie.NewTrack(p->width, p->height, 0);
            CMedia* media = track->NewMedia(kVideoMediaType, scale, ref);
            const int desc = media->AddSampleDescription(MakeVideoDescription(TagOf(p, false), p->width, p->height));
            media->AddDecodedRange(desc, int32_t(i), 0, duration, nullptr);
            track->InsertMedia(0, 0, duration);
            ++tracks;
        }
    }
    if (tracks == 0)
        return rateRefused ? kErrMovieSoundFormat : kErrMovieNotAMovie;
    AddChapters(f, movie);
    return kMovieNoErr;
}

std::string GetDataFormatName(COSType mediaType, COSType format)
{
    switch (format) {
    case MovieType("sowt"): return "16-bit Little Endian";
    case MovieType("twos"): return "16-bit Big Endian";
    case MovieType("raw "): return "8-bit Unsigned";
    case MovieType("lpcm"): return "Linear PCM";
    case MovieType("ima4"): return "IMA 4:1";
    default: break;
    }
    if (mediaType != kSoundMediaType && mediaType != kVideoMediaType)
        return std::string();
    const unsigned tag = (format >> 24) | ((format >> 8) & 0xFF00) | ((format << 8) & 0xFF0000) | (format << 24);
    const AVCodecTag* const tables[] = {
        mediaType == kSoundMediaType ? avformat_get_mov_audio_tags() : avformat_get_mov_video_tags(), nullptr};
    const AVCodecID id = format == MovieType("dvc ") ? AV_CODEC_ID_DVVIDEO : av_codec_get_id(tables, tag);
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    return descriptor && descriptor->long_name ? descriptor->long_name : std::string();
}
