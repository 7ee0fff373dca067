// BIN/CUE disc images made by the tests: audio tracks of generated 16-bit stereo PCM (a different
// pattern per track, so a wrong track or a shifted sector shows) and MODE1/2352 data tracks, one
// after the other in one ".bin" file described by a ".cue" sheet.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

struct CdImageTrack
{
    bool audio = true;
    int32_t sectors = 0;
};

class CdImage
{
public:
    static constexpr int32_t kSectorBytes = 2352;

    explicit CdImage(std::vector<CdImageTrack> tracks) : m_tracks(std::move(tracks)) {}

    /** The bytes of the 0-based track as they lie in the image (audio: interleaved little-endian
        16-bit values, left then right). */
    std::vector<uint8_t> TrackBytes(size_t index) const
    {
        const CdImageTrack& track = m_tracks[index];
        std::vector<uint8_t> bytes(size_t(track.sectors) * kSectorBytes);
        uint32_t seed = uint32_t(index + 1) * 2654435761u;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            uint16_t value;
            if (track.audio) {
                // A saw per channel whose slope depends on the track, plus a little noise.
                const uint32_t frame = uint32_t(i / 4);
                seed = seed * 1664525u + 1013904223u;
                value = uint16_t(frame * (37 + 11 * index) * ((i / 2) % 2 ? 3 : 1) + (seed >> 28));
            } else {
                value = uint16_t(0xD000 + index + i / kSectorBytes);
            }
            bytes[i] = uint8_t(value);
            bytes[i + 1] = uint8_t(value >> 8);
        }
        return bytes;
    }

    /** Writes "<name>.bin" and "<name>.cue" into the folder and answers the cue sheet's path. */
    std::string Write(const std::string& folder, const std::string& name = "disc") const
    {
        std::ofstream bin(folder + "/" + name + ".bin", std::ios::binary);
        std::string cue = "FILE \"" + name + ".bin\" BINARY\n";
        int32_t sector = 0;
        for (size_t i = 0; i < m_tracks.size(); ++i) {
            const std::vector<uint8_t> bytes = TrackBytes(i);
            bin.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            char lines[128];
            std::snprintf(lines, sizeof lines, "  TRACK %02d %s\n    INDEX 01 %02d:%02d:%02d\n", int(i + 1),
                          m_tracks[i].audio ? "AUDIO" : "MODE1/2352", sector / 75 / 60, sector / 75 % 60,
                          sector % 75);
            cue += lines;
            sector += m_tracks[i].sectors;
        }
        const std::string cuePath = folder + "/" + name + ".cue";
        std::ofstream(cuePath) << cue;
        return cuePath;
    }

    /** The first sector of the 0-based track. */
    int32_t TrackStart(size_t index) const
    {
        int32_t sector = 0;
        for (size_t i = 0; i < index; ++i) {
            sector += m_tracks[i].sectors;
        }
        return sector;
    }

private:
    std::vector<CdImageTrack> m_tracks;
};
