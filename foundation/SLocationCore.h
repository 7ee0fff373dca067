// The program's numbered folders, a part the core object owns. The data root lies under the user's
// data folder ($XDG_DATA_HOME/"Tonvale Software Inc", moved by TUNARA_ROOT); the program folder is
// where the executable and its resources are. Folders the program writes to (projects, news,
// downloads, previews, update packages) lie under the data root. A folder is created whenever a
// location is set to it and it is missing; one that cannot be created is stored all the same.
// User-interface thread only.
#pragma once

#include "foundation/SFileSpec.h"

#include <string>
#include <vector>

/** The user's data root as a path ($XDG_DATA_HOME/"Tonvale Software Inc", moved by TUNARA_ROOT);
    empty when the user has no data folder. */
std::string UserDataRoot();

/** Index of a numbered folder. */
enum LOCATION_ID : int {
    kLocProgramFolder = 0,    // the program folder
    kLocLibraries = 1,        // data root / "Libraries"
    kLocUnused = 2,           // always empty
    kLocUserSoundFiles = 3,   // where copied cues go; first data root / "Sound Files"
    kLocSoundFiles = 4,       // data root / "Sound Files"
    kLocDocumentation = 5,    // program folder / "Documentation"
    kLocNews = 6,             // data root / "News"
    kLocProjects = 7,         // data root / "Projects"
    kLocEncoding = 8,         // data root / "Encoding": blocking files
    kLocExporters = 9,        // data root / "Exporters"
    kLocPreviews = 10,        // data root / "Previews"
    kLocUpdatePacks = 11,     // data root / "UpdatePacks"
    kLocDataRoot = 12,        // the data root
    kLocProgramFiles = 13,    // where programs are installed
    kLocDesktop = 14,         // the desktop folder
    kLocationCount = 15,
};

class SLocationCore
{
public:
    /** Fifteen empty locations, then the data root (created when missing). */
    SLocationCore();
    virtual ~SLocationCore() = default;

    /** Computes locations 0, 3, 4, 1, 5 to 11, 13 and 14, in that order. */
    void SetAllLocations();
    /** Builds the folder of one location and stores it; 2 and 12 keep their values. */
    void ComputeLocation(int index);
    /** Stores a copy of folder; a folder spec that does not exist is created with its parents.
        Throws std::out_of_range for an index outside 0 to 14. */
    void SetLocation(int index, const SFileSpec& folder);
    /** A copy of the location. Throws std::out_of_range for an index outside 0 to 14. */
    SFileSpec GetLocation(int index) const;

private:
    std::vector<SFileSpec> m_locations;
};
