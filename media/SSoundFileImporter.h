// The importer of the program's own sound files (".OVS": RIFF sound with a "fmt " and a "data"
// chunk), registered with the movie toolbox at start-up for this process. Opening such a file adds
// one sound track whose sample references point into the data chunk: nothing is copied.
#pragma once

#include "platform/movie/CComponents.h"

#include <cstdint>

constexpr uint32_t kSoundFileImporterFlags = 0x41802;
constexpr int32_t kSoundFileImporterVersion = 0x00010001;

/** Registers the importer ('eat ', 'OVS ', 'soun', flags 0x41802) once per process; later calls
    answer the same component. */
CComponent RegisterSoundFileImporter();

/** The importer's entry point: open (-1), close (-2), can do (-3), version (-4), import file (2),
    import data reference (16), MIME type list (18); 0x80008002 for any other selector. */
int32_t SoundFileImporterEntry(CComponentCall& call, std::shared_ptr<void>& storage);
