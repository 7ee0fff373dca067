/*
 * Reads a cue sheet strictly, measures it against its data file, and lays out a temporary folder
 * from which a library can open the pair. Check opens both files, passes the text through
 * ParseCueSheet and FitsCueData, and stores the results in the object only when everything has
 * passed. PrivateSheet must come after a successful Check: it writes a rewritten sheet and a link
 * to the data descriptor that Check left open. That descriptor and the folder belong to the object
 * and go with Clear, which runs at the next Check and on destruction.
 */
#include "platform/cd/CCueSheet.h"

#include "platform/fs/SFileSystem.h"
#include "platform/fs/SSpecialFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ParseCueSheet accepts only track types of this sector size, which is why one division turns the
// data file's bytes into sectors.
constexpr int64_t kSectorBytes = 2352;
constexpr int kMaxTracks = 99;
// The library reads a sheet line by line into a fixed buffer; a longer line would be cut in two.
constexpr size_t kLongestLine = 255;
// A disc holds at most 99 minutes; a longer data file is no CD image.
constexpr int64_t kMaxDataSectors = int64_t(100) * 60 * 75;

// Returns false in every case, so a caller can store the reason and leave in one statement; a null
// `why` just drops the text.
bool Fail(std::string* why, const std::string& reason)
{
    if (why != nullptr) {
        *why = reason;
    }
    return false;
}

/** Splits a line into words; a word in double quotes keeps its spaces. False for an unclosed quote. */
bool SplitWords(std::string_view line, std::vector<std::string>& words)
{
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                return false;
            }
            // The closing quote ends the word even when no blank follows, and "" yields an empty
            // word, so callers must test for emptiness themselves. A quote inside an unquoted word
            // is an ordinary character.
            words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') {
            ++end;
        }
        words.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

/** One or two decimal digits, no sign. */
bool SmallNumber(const std::string& word, int& value)
{
    if (word.empty() || word.size() > 2) {
        return false;
    }
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

/** "mm:ss:ff" in sectors (75 a second). */
bool Position(const std::string& word, int32_t& sector)
{
    const size_t first = word.find(':');
    // With no first colon, `second` becomes npos too, so the one test below covers both missing
    // colons.
    const size_t second = first == std::string::npos ? first : word.find(':', first + 1);
    if (second == std::string::npos) {
        return false;
    }
    int minutes = 0;
    int seconds = 0;
    int frames = 0;
    if (!SmallNumber(word.substr(0, first), minutes) || !SmallNumber(word.substr(first + 1, second - first - 1), seconds)
        || !SmallNumber(word.substr(second + 1), frames) || seconds >= 60 || frames >= 75) {
        return false;
    }
    // 03:25:40 gives (3 * 60 + 25) * 75 + 40 = 15415. The largest accepted value, 99:59:74, gives
    // 449999, so the sum cannot overflow.
    sector = (minutes * 60 + seconds) * 75 + frames;
    return true;
}

std::string LastComponent(const std::string& path)
{
    // A backslash counts as a separator as well as a slash.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The private copy of a checked image: the library reads the data file named like the sheet.
constexpr const char* kPrivateSheet = "image.cue";
constexpr const char* kPrivateData = "image.bin";

/** Opens a regular file for reading without waiting and without a controlling terminal; -1 for
    anything else (a pipe, a device, a socket), which is looked at first and never opened when it
    shows as such. */
int OpenRegular(const std::string& path)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return -1;
    }
    // The name may lead to something else by the time it is opened, so the descriptor is examined
    // again with fstat. O_NONBLOCK keeps the open from waiting for a writer if a pipe has taken
    // the name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

/** Reads up to `size` bytes; how many came before the end of the file or a failure. */
size_t ReadUpTo(int fd, char* into, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the file and a negative count is a failure other than an
        // interruption; both end the loop, and the caller sees only a shorter count.
        if (n <= 0) {
            break;
        }
        got += size_t(n);
    }
    return got;
}

// A write may take only part of the text, so the loop continues from `done` until all of it is out
// or a write fails.
bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += size_t(n);
    }
    return true;
}

/** A checked sheet's text as the library is given it: the FILE line names `dataName` instead,
    and POSTGAP lines are left out (the library refuses a sheet with any; a postgap is silence the
    data file does not hold, so every track still reads as the data file holds it, as the library
    does with a PREGAP). The rest is as it was. */
std::string WithDataName(std::string_view text, const std::string& dataName)
{
    std::string result;
    std::vector<std::string> words;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        // `end` is moved past the newline so that a copied line keeps its own line ending, and a
        // last line without one stays without.
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(from, end - from);
        from = end;
        // The line ending is cut off for splitting only; otherwise a carriage return would stick
        // to the last word. Testing the first word leaves a REM line that mentions FILE untouched.
        const bool split = SplitWords(line.substr(0, line.find_first_of("\r\n")), words) && !words.empty();
        if (split && words[0] == "FILE") {
            result += "FILE \"" + dataName + "\" BINARY\n";
        } else if (split && words[0] == "POSTGAP") {
            continue;
        } else {
            result += line;
        }
    }
    return result;
}

} // namespace

// One pass over the lines, with the state variables below tying each line to those before it. The
// first broken rule ends the pass, and `sheet` may then hold the tracks read so far, so its
// content counts only when the result is true.
bool ParseCueSheet(std::string_view text, CCueSheet& sheet, std::string* why)
{
    sheet = {};
    if (int64_t(text.size()) > kCueSheetMaxBytes) {
        return Fail(why, "The cue sheet is too large");
    }
    bool haveFile = false;
    int lastIndex = -1;          // the current track's last index number, -1 before its first
    bool haveIndexOne = false;   // the current track has its INDEX 01
    int32_t lastPosition = -1;   // the sheet's last index position
    std::vector<std::string> words;
    size_t from = 0;
    int lineNumber = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        ++lineNumber;
        // This has to precede the control character test, which would otherwise refuse every line
        // of a file with CR LF endings. A carriage return elsewhere in a line is still refused.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() > kLongestLine) {
            return Fail(why, "Line " + std::to_string(lineNumber) + " is too long");
        }
        for (char c : line) {
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // names with accented letters would be refused.
            if ((unsigned char)c < 0x20 && c != '\t') {
                return Fail(why, "Line " + std::to_string(lineNumber) + " holds a control character");
            }
        }
        if (!SplitWords(line, words)) {
            return Fail(why, "Line " + std::to_string(lineNumber) + " has an unclosed quote");
        }
        if (words.empty()) {
            continue;
        }
        const std::string& command = words[0];
        const std::string where = "Line " + std::to_string(lineNumber) + ": ";
        const bool inTrack = !sheet.tracks.empty();
        if (command == "REM") {
            continue;
        }
        if (command == "TITLE" || command == "PERFORMER" || command == "SONGWRITER") {
            if (words.size() != 2) {
                return Fail(why, where + command + " takes one text");
            }
            continue;
        }
        if (command == "CATALOG") {
            if (words.size() != 2 || inTrack) {
                return Fail(why, where + "CATALOG belongs before the tracks and takes one number");
            }
            continue;
        }
        if (command == "FILE") {
            if (haveFile) {
                return Fail(why, where + "only one FILE line is read");
            }
            // The name is only recorded here; Check later compares it with the data file's name.
            if (words.size() != 3 || words[1].empty() || words[2] != "BINARY") {
                return Fail(why, where + "the FILE line must name a file of type BINARY");
            }
            haveFile = true;
            sheet.dataName = words[1];
            continue;
        }
        if (command == "TRACK") {
            int number = 0;
            if (!haveFile) {
                return Fail(why, where + "a TRACK before the FILE line");
            }
            if (words.size() != 3 || !SmallNumber(words[1], number)) {
                return Fail(why, where + "TRACK takes a number and a type");
            }
            // The next number is always the count of tracks so far plus one: with two tracks read,
            // only 3 passes, so gaps, repeats and a first track other than 1 are refused.
            if (number != int(sheet.tracks.size()) + 1 || number > kMaxTracks) {
                return Fail(why, where + "tracks must be numbered 1, 2, 3... up to 99");
            }
            // A track is known to be complete only when the next one begins; the last track gets
            // the same test after the loop.
            if (inTrack && !haveIndexOne) {
                return Fail(why, where + "the track before has no INDEX 01");
            }
            CCueTrack track;
            if (words[2] == "AUDIO") {
                track.audio = true;
            } else if (words[2] == "MODE1/2352" || words[2] == "MODE2/2352") {
                track.audio = false;
            } else {
                return Fail(why, where + "track type " + words[2] + " is not read (only 2352-byte sectors)");
            }
            sheet.tracks.push_back(track);
            // Index numbering starts afresh for each track, but `lastPosition` is kept, so
            // positions must rise across the whole sheet.
            lastIndex = -1;
            haveIndexOne = false;
            continue;
        }
        if (!inTrack) {
            return Fail(why, where + command + " outside a track");
        }
        if (command == "FLAGS") {
            continue;
        }
        if (command == "ISRC") {
            if (words.size() != 2) {
                return Fail(why, where + "ISRC takes one code");
            }
            continue;
        }
        if (command == "PREGAP" || command == "POSTGAP") {
            int32_t length = 0;
            if (words.size() != 2 || !Position(words[1], length)) {
                return Fail(why, where + command + " takes a length mm:ss:ff");
            }
            // Equal truth values mean the wrong place. PREGAP before any index compares true with
            // false and passes; PREGAP after index 1 compares true with true and fails; POSTGAP
            // passes only once an index has been read. The length is checked for form but not
            // stored.
            if ((command == "PREGAP") == (lastIndex >= 0)) {
                return Fail(why, where + (command == "PREGAP" ? "PREGAP after an index" : "POSTGAP before the indexes"));
            }
            continue;
        }
        if (command == "INDEX") {
            int number = 0;
            int32_t position = 0;
            if (words.size() != 3 || !SmallNumber(words[1], number) || !Position(words[2], position)) {
                return Fail(why, where + "INDEX takes a number and a position mm:ss:ff");
            }
            // The first index of a track may be 0 or 1, and after index 1 only 2 passes. Since a
            // track can't begin above 1 or skip a number, INDEX 01 can be missing only when the
            // track has no index or stops at 00.
            if (lastIndex < 0 ? number > 1 : number != lastIndex + 1) {
                return Fail(why, where + "a track's indexes must run 00 or 01, then up by one");
            }
            // The starting value of -1 lets the first index sit at 00:00:00. Equal positions are
            // refused, so no two tracks can start at the same sector.
            if (position <= lastPosition) {
                return Fail(why, where + "every index must lie after the one before");
            }
            // The track starts at INDEX 01; a stretch opened by INDEX 00 lies before that start.
            if (number == 1) {
                sheet.tracks.back().start = position;
                haveIndexOne = true;
            }
            lastIndex = number;
            lastPosition = position;
            continue;
        }
        return Fail(why, where + "unknown command " + command);
    }
    if (sheet.tracks.empty()) {
        return Fail(why, "The cue sheet names no track");
    }
    if (!haveIndexOne) {
        return Fail(why, "The last track has no INDEX 01");
    }
    return true;
}

// Testing the starts is enough to give every track at least one sector: the parser made them
// strictly rising, and the last must lie below `dataSectors`. With 1000 sectors, a start of 999
// passes and 1000 fails.
bool FitsCueData(const CCueSheet& sheet, int64_t dataSectors, std::string* why)
{
    if (dataSectors <= 0) {
        return Fail(why, "The disc image's data file holds no whole sector");
    }
    if (dataSectors > kMaxDataSectors) {
        return Fail(why, "The disc image's data file is larger than a CD");
    }
    for (size_t i = 0; i < sheet.tracks.size(); ++i) {
        if (sheet.tracks[i].start >= dataSectors) {
            return Fail(why, "Track " + std::to_string(i + 1) + " starts past the end of the data file");
        }
    }
    return true;
}

// The extension's case carries over: "disc.cue" gives "disc.bin" and "disc.CUE" gives "disc.BIN".
// Mixed case such as "disc.Cue" gives an empty path, which Check takes as not being a disc image.
std::string CueDataPath(const std::string& path)
{
    if (path.size() < 4 || path[path.size() - 4] != '.') {
        return {};
    }
    const std::string extension = path.substr(path.size() - 3);
    const std::string stem = path.substr(0, path.size() - 3);
    if (extension == "cue") {
        return stem + "bin";
    }
    if (extension == "CUE") {
        return stem + "BIN";
    }
    return {};
}

// Runs the check on a temporary object, so the data descriptor is closed again on return. After a
// failure the caller gets an empty sheet and zero sectors, because Check clears first and stores
// last.
bool CheckCueSheet(const std::string& path, CCueSheet& sheet, int64_t& dataSectors, std::string* why)
{
    CCheckedCueImage image;
    const bool ok = image.Check(path, why);
    sheet = image.Sheet();
    dataSectors = image.DataSectors();
    return ok;
}

CCheckedCueImage::~CCheckedCueImage()
{
    Clear();
}

// The files must go before the folder, since rmdir removes only an empty one. Unlinking the data
// entry removes the link and leaves the image's data file alone. The open descriptor stays, so
// PrivateSheet can build a new copy afterwards.
void CCheckedCueImage::RemoveCopy()
{
    if (!m_folder.empty()) {
        ::unlink((m_folder + "/" + kPrivateSheet).c_str());
        ::unlink((m_folder + "/" + kPrivateData).c_str());
        ::rmdir(m_folder.c_str());
        m_folder.clear();
    }
}

void CCheckedCueImage::Clear()
{
    RemoveCopy();
    if (m_dataFd >= 0) {
        ::close(m_dataFd);
        m_dataFd = -1;
    }
    m_text.clear();
    m_sheet = {};
    m_dataSectors = 0;
}

// Drops the previous image first, so a sheet path handed out earlier by PrivateSheet stops working
// even if this check fails.
bool CCheckedCueImage::Check(const std::string& path, std::string* why)
{
    Clear();
    const std::string dataPath = CueDataPath(path);
    if (dataPath.empty()) {
        return Fail(why, "A disc image is a \".cue\" sheet");
    }
    // Each file is opened once, without waiting, so a pipe or device under the name cannot hold
    // the caller, and what is checked is what was opened.
    const int fd = OpenRegular(path);
    struct stat info{};
    std::string text;
    bool readable = fd >= 0 && ::fstat(fd, &info) == 0 && info.st_size <= kCueSheetMaxBytes;
    if (readable) {
        text.resize(size_t(info.st_size));
        // The text is cut to the bytes that really arrived, in case the file became shorter after
        // its size was taken; otherwise zero bytes would trail it.
        text.resize(ReadUpTo(fd, text.data(), text.size()));
    }
    if (fd >= 0) {
        ::close(fd);
    }
    if (!readable) {
        return Fail(why, "The cue sheet is not a regular file of at most 64 KB");
    }
    CCueSheet sheet;
    if (!ParseCueSheet(text, sheet, why)) {
        return false;
    }
    // The comparison is exact, case included, and a FILE line with a folder in it fails because
    // only the last component of the expected path is compared.
    if (sheet.dataName != LastComponent(dataPath)) {
        return Fail(why, "The FILE line must name \"" + LastComponent(dataPath) + "\"");
    }
    const int data = OpenRegular(dataPath);
    struct stat dataInfo{};
    if (data < 0 || ::fstat(data, &dataInfo) != 0) {
        if (data >= 0) {
            ::close(data);
        }
        return Fail(why, "The disc image's data file is missing or not a regular file");
    }
    // An incomplete last sector is dropped: 5000 bytes count as 2 sectors, with 296 bytes left
    // over.
    const int64_t sectors = int64_t(dataInfo.st_size) / kSectorBytes;
    if (!FitsCueData(sheet, sectors, why)) {
        ::close(data);
        return false;
    }
    m_text = std::move(text);
    m_sheet = std::move(sheet);
    m_dataSectors = sectors;
    // From here the object owns the descriptor. It stays open because the private copy reaches the
    // data through it.
    m_dataFd = data;
    return true;
}

// Builds the copy on the first call and returns the same path on later ones. An empty result means
// that no image has passed the check or that the copy could not be made.
std::string CCheckedCueImage::PrivateSheet()
{
    if (m_dataFd < 0) {
        return {};
    }
    if (!m_folder.empty()) {
        return m_folder + "/" + kPrivateSheet;
    }
    const std::string root = fsys::TempRoot();
    std::string folder = root + "/tunara-cd-XXXXXX";
    // The root has to exist before mkdtemp can create a folder in it. mkdtemp replaces the X
    // characters in place, so `folder` holds the real name afterwards.
    if (fsys::MakeFolders(root) != 0 || ::mkdtemp(folder.data()) == nullptr) {
        return {};
    }
    // Recorded before anything is written, so that RemoveCopy can find and delete a half-made
    // copy.
    m_folder = folder;
    const std::string sheetPath = folder + "/" + kPrivateSheet;
    const std::string text = WithDataName(m_text, kPrivateData);
    const int fd = ::open(sheetPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written = fd >= 0 && WriteAll(fd, text);
    if (fd >= 0) {
        // close stands first so that it runs even after a failed write; its result counts because
        // some write errors are reported only then.
        written = ::close(fd) == 0 && written;
    }
    // Descriptor 7 becomes "/proc/self/fd/7", which leads to the file already open even if its
    // name has since been given to another. The link works only inside this process and while
    // `m_dataFd` is open, so this object must outlive any opening of the copy.
    const std::string descriptor = "/proc/self/fd/" + std::to_string(m_dataFd);
    if (!written || ::symlink(descriptor.c_str(), (folder + "/" + kPrivateData).c_str()) != 0) {
        RemoveCopy();  // the check stays; only the copy goes
        return {};
    }
    return sheetPath;
}
