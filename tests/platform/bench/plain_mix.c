/* The yardstick of the mixing benchmarks: the soundtrack mix a programmer would write by hand in
 * plain C, as its own program. It reads a work file that lists the output (rate, frames) and, per
 * track, a gain, the pieces of 16-bit stereo sound files it plays (byte offset in the file, first
 * output frame, frame count) and the linear volume ramps over it (in output frames; outside every
 * ramp the factor is 1, inside the last ramp started), then mixes block by block in floats, rounds
 * to 16 bits with clipping, writes a WAV file and, as the program's export does, has it on disk
 * before closing.
 *
 *   tunara_plain_mix <work file> <output.wav>
 *
 * Work file lines:  rate R | frames N | track GAIN | piece OFFSET START FRAMES PATH |
 *                   ramp START DURATION FROM TO
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBlock = 16384, kMaxTracks = 64, kMaxPieces = 256, kMaxRamps = 4096 };

struct Piece { int fd; long long offset, start, frames; };
struct Ramp { double start, duration, from, slope; };
struct Track {
    float gain;
    int pieceCount, rampCount, ramp; /* ramp: how many ramps have started */
    struct Piece pieces[kMaxPieces];
    struct Ramp* ramps;
};

static struct Track tracks[kMaxTracks];
static int trackCount;

static void Put32(unsigned char* p, uint32_t v) { p[0] = v; p[1] = v >> 8; p[2] = v >> 16; p[3] = v >> 24; }
static void Put16(unsigned char* p, uint16_t v) { p[0] = v; p[1] = v >> 8; }

static void WaveHeader(unsigned char* h, int rate, uint32_t dataBytes)
{
    memcpy(h, "RIFF", 4); Put32(h + 4, 36 + dataBytes); memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16); Put16(h + 20, 1); Put16(h + 22, 2); Put32(h + 24, rate); Put32(h + 28, rate * 4);
    Put16(h + 32, 4); Put16(h + 34, 16); memcpy(h + 36, "data", 4); Put32(h + 40, dataBytes);
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: tunara_plain_mix <work file> <output.wav>\n");
        return 2;
    }
    FILE* work = fopen(argv[1], "r");
    if (!work)
        return 1;
    int rate = 44100;
    long long total = 0;
    char line[4096];
    while (fgets(line, sizeof line, work)) {
        line[strcspn(line, "\n")] = 0;
        struct Track* t = trackCount > 0 ? &tracks[trackCount - 1] : NULL;
        if (sscanf(line, "rate %d", &rate) == 1 || sscanf(line, "frames %lld", &total) == 1)
            continue;
        float gain;
        if (sscanf(line, "track %f", &gain) == 1 && trackCount < kMaxTracks) {
            t = &tracks[trackCount++];
            t->gain = gain;
            t->ramps = malloc(sizeof(struct Ramp) * kMaxRamps);
            continue;
        }
        struct Piece p;
        int used = 0;
        if (t && sscanf(line, "piece %lld %lld %lld %n", &p.offset, &p.start, &p.frames, &used) == 3 && used > 0 &&
            t->pieceCount < kMaxPieces) {
            p.fd = open(line + used, O_RDONLY);
            if (p.fd < 0) {
                perror(line + used);
                return 1;
            }
            t->pieces[t->pieceCount++] = p;
            continue;
        }
        double start, duration, from, to;
        if (t && sscanf(line, "ramp %lf %lf %lf %lf", &start, &duration, &from, &to) == 4 && t->rampCount < kMaxRamps) {
            struct Ramp r = {start, duration, from, duration > 0 ? (to - from) / duration : 0};
            t->ramps[t->rampCount++] = r;
        }
    }
    fclose(work);

    FILE* out = fopen(argv[2], "wb");
    if (!out)
        return 1;
    unsigned char header[44];
    WaveHeader(header, rate, 0);
    fwrite(header, 1, 44, out);
    static float mix[kBlock * 2], gains[kBlock];
    static int16_t in[kBlock * 2], sum[kBlock * 2];
    for (long long done = 0; done < total; done += kBlock) {
        const int n = (int)(total - done < kBlock ? total - done : kBlock);
        memset(mix, 0, sizeof(float) * 2 * (size_t)n);
        for (int k = 0; k < trackCount; ++k) {
            struct Track* t = &tracks[k];
            for (int i = 0; i < n; ++i) {
                const double f = (double)(done + i);
                while (t->ramp < t->rampCount && t->ramps[t->ramp].start <= f)
                    ++t->ramp;
                double factor = 1.0;
                if (t->ramp > 0) {
                    const struct Ramp* r = &t->ramps[t->ramp - 1];
                    if (f < r->start + r->duration)
                        factor = r->from + r->slope * (f - r->start);
                }
                gains[i] = t->gain * (float)factor * (1.0f / 32768.0f);
            }
            for (int j = 0; j < t->pieceCount; ++j) {
                const struct Piece* p = &t->pieces[j];
                const long long a = done > p->start ? done : p->start;
                const long long b = done + n < p->start + p->frames ? done + n : p->start + p->frames;
                if (a >= b)
                    continue;
                const ssize_t got = pread(p->fd, in, (size_t)(b - a) * 4, p->offset + (a - p->start) * 4);
                const int frames = got > 0 ? (int)(got / 4) : 0;
                float* m = mix + (a - done) * 2;
                const float* g = gains + (a - done);
                for (int i = 0; i < frames; ++i) {
                    m[2 * i] += (float)in[2 * i] * g[i];
                    m[2 * i + 1] += (float)in[2 * i + 1] * g[i];
                }
            }
        }
        for (int i = 0; i < 2 * n; ++i) {
            float v = mix[i] * 32768.0f;
            v = v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v;
            sum[i] = (int16_t)lrintf(v);
        }
        if (fwrite(sum, 4, (size_t)n, out) != (size_t)n)
            return 1;
    }
    WaveHeader(header, rate, (uint32_t)(total * 4));
    fseek(out, 0, SEEK_SET);
    fwrite(header, 1, 44, out);
    const int synced = fflush(out) == 0 && fsync(fileno(out)) == 0;
    return fclose(out) == 0 && synced ? 0 : 1;
}
