// The check a BIN/CUE disc image passes before the CD library opens it. The library's sheet reader
// trusts what it reads (a first track numbered 99 makes it write past its tables, an index it does
// not expect puts a track before the disc's first sector, a track past the image's end gets a
// length that wraps), so a sheet is read here first and only the plain form the library takes is
// let through: one FILE line of type BINARY naming the sheet's own data file (the library reads the
// file named like the sheet, with ".bin" for ".cue"), tracks numbered 1, 2, 3... of 2352-byte
// sectors, and in each track indexes in rising order from 00 or 01, INDEX 01 present, every
// position after the one before and every track starting inside the data file; lines of at most
// 255 bytes without control characters. The library is handed the image as checked
// (CCheckedCueImage), never the names again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CCueTrack
{
    bool audio = true;
    int32_t start = 0;  // the sector of INDEX 01
};

struct CCueSheet
{
    std::vector<CCueTrack> tracks;
    std::string dataName;  // the FILE line's file name
};

/** The largest sheet read: far more than 99 tracks with every command take. */
constexpr int64_t kCueSheetMaxBytes = 64 * 1024;

/** Reads the sheet's text. False, with the reason in `why` (when given), for a sheet outside the
    plain form. Positions are not yet checked against the data file. */
bool ParseCueSheet(std::string_view text, CCueSheet& sheet, std::string* why = nullptr);

/** Checks a parsed sheet against its data file's size in sectors: every track starts inside it. */
bool FitsCueData(const CCueSheet& sheet, int64_t dataSectors, std::string* why = nullptr);

/** The data file the CD library reads for the sheet at `path` (".bin" for ".cue", ".BIN" for
    ".CUE"), empty when the name has neither ending. */
std::string CueDataPath(const std::string& path);

/** Reads and checks the sheet at `path` and its data file: both regular files (never waiting on a
    pipe or device), the sheet at most kCueSheetMaxBytes, the FILE line naming the data file the
    library reads, the tracks inside it. `dataSectors` receives the data file's whole sectors. */
bool CheckCueSheet(const std::string& path, CCueSheet& sheet, int64_t& dataSectors, std::string* why = nullptr);

/** A disc image as it was checked: the sheet's text read once and its data file opened once. The
    CD library opens files by name, and the names may lead elsewhere by the time it does (a sheet
    the check refused, a pipe in place of the data file), so it is given a private copy instead: the
    checked text in a folder of this process's own, whose FILE line names a link to the checked
    data file's descriptor. The copy leaves out POSTGAP lines, which the library refuses: a
    postgap is silence that the data file does not hold, so the tracks read the same without it.
    The copy and the descriptor go with the object. */
class CCheckedCueImage
{
public:
    CCheckedCueImage() = default;
    ~CCheckedCueImage();
    CCheckedCueImage(const CCheckedCueImage&) = delete;
    CCheckedCueImage& operator=(const CCheckedCueImage&) = delete;

    /** Reads and checks the sheet at `path` and its data file (as CheckCueSheet). */
    bool Check(const std::string& path, std::string* why = nullptr);
    const CCueSheet& Sheet() const { return m_sheet; }
    int64_t DataSectors() const { return m_dataSectors; }
    /** Makes the private copy of a checked image (once); the copy's sheet, empty when it cannot be
        made. */
    std::string PrivateSheet();

private:
    void RemoveCopy();
    void Clear();

    std::string m_text;   // the sheet as checked
    CCueSheet m_sheet;
    int64_t m_dataSectors = 0;
    int m_dataFd = -1;     // the data file as checked
    std::string m_folder;  // the private copy's folder, once made
};
