// Any sound or movie file through FFmpeg: tracks per stream, media decoded on demand, chapters as
// a text track. Only the stream layout is read here; no sample is decoded.
#include "platform/movie/CMovieOpen.h"

#include "platform/movie/CSampleDescription.h"
#include "platform/movie/internal/CFfmpegLog.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

struct FormatGuard
{
    AVFormatContext* context = nullptr;
    ~FormatGuard() { avformat_close_input(&context); }
};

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
    QuietFfmpegLog();
    const std::string path = ref.FilePath();
    FormatGuard format;
    if (avformat_open_input(&format.context, path.c_str(), nullptr, nullptr) < 0)
        return kErrMovieNotAMovie;
    if (avformat_find_stream_info(format.context, nullptr) < 0)
        return kErrMovieNotAMovie;
    AVFormatContext* f = format.context;

    // A movie counts in its first sound's rate, so that sound edits are exact.
    for (unsigned i = 0; i < f->nb_streams; ++i)
        if (f->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && f->streams[i]->codecpar->sample_rate > 0) {
            movie.SetTimeScale(f->streams[i]->codecpar->sample_rate);
            break;
        }

    int tracks = 0;
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVStream* st = f->streams[i];
        const AVCodecParameters* p = st->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_AUDIO && p->sample_rate > 0) {
            const int64_t duration = StreamDuration(f, st, AVRational{1, p->sample_rate});
            if (duration <= 0)
                continue;
            CTrack* track = movie.NewTrack(0, 0, 256);
            CMedia* media = track->NewMedia(kSoundMediaType, p->sample_rate, ref);
            const int desc = media->AddSampleDescription(
                MakeSoundDescriptionOfFormat(TagOf(p, true), std::max(1, p->ch_layout.nb_channels), 16,
                                             uint32_t(std::min(p->sample_rate, 65535))));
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
        return kErrMovieNotAMovie;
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
