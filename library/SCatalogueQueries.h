// The query vocabulary of the catalogue: scope codes, library scopes, cue query kinds, intensity
// bands, and the texts of the multi-value queries. Every value that goes into a query is written as
// one XPath string literal (XPathQuote), so no name, word or identifier can change what a query
// selects; a value without quote marks gives exactly the text of the templates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SCueInfo;

/** Query scopes: which cues a scoped query sees. */
enum : int32_t {
    kScopeAvailable = 1,      // a format neither None nor Internet, or active
    kScopeLocal = 2,          // a format Local
    kScopeLocalMounted = 3,   // a format Local or CDMount
    kScopeLocalOrCD = 4,      // a format Local, CDMount or CD (initial)
    kScopeWithInternet = 5,   // as 4, or a format Internet and active
    kScopeInternet = 6,       // a format Internet and active
    kScopeFavorites = 7,
    kScopeUserNotes = 8,
    kScopeUnavailable = 9,    // a format None
};

/** Query types: 0 any, else the cue attribute "type". */
enum : int32_t { kQueryTypeAny = 0, kQueryTypeMusic = 1, kQueryTypeSFX = 2, kQueryTypeUserFile = 3 };

/** Library scopes of GetLibraries and GetLibraryNames. */
enum : int32_t {
    kLibraryScopeAll = 0,          // every library with a LibID
    kLibraryScopeInstalled = 1,    // installed in 22k, 44k, 48k or User File
    kLibraryScopeNotInstalled = 2, // installed format "Undefined"
    kLibraryScopeWithStyle = 3,    // a cue in scope with a Style
    kLibraryScopeWithIntensity = 4,// a cue in scope with an Intensity
    kLibraryScopeStyle = 5,        // a cue in scope with the given style
    kLibraryScopeInstrument = 6,   // ... the given instrument
    kLibraryScopeBand = 7,         // ... an intensity in the given band
    kLibraryScopeKeyword = 8,      // ... the given keyword
};

/** Cue query kinds of QueryCues (the others of 15 to 24 are pairs, see BuildCueQuery). */
enum : int32_t {
    kCueQueryAll = 0,
    kCueQueryInScope = 1,
    kCueQueryUID = 2,
    kCueQueryCDMount = 3,
    kCueQueryFavorites = 5,
    kCueQueryFavoritesInScope = 6,
    kCueQueryText = 7,
    kCueQueryName = 8,
    kCueQueryKeywords = 9,
    kCueQueryStyle = 10,
    kCueQueryBand = 11,
    kCueQueryLibrary = 12,
    kCueQueryInstrument = 13,
    kCueQueryInstruments = 14,
    kCueQueryFileNames = 25,
};

/** The category value lists of the cues in scope (SLibraryDatabase::BuildCategoryQuery). */
enum class SCategoryList { Keywords, Styles, Instruments, Intensities };

/** The placeholder of a scoped query text. */
inline constexpr const char* kQueryScopePlaceholder = "|QueryScope|";

/** The cue query of search words: for every word (upper-cased a to z) some child element of the cue
    whose text, upper-cased a to z, contains it. Holds the scope placeholder. */
std::string BuildTextQuery(const std::vector<std::string>& words);
/** The cues having all the keywords. Holds the scope placeholder. */
std::string BuildKeywordsQuery(const std::vector<std::string>& keywords);
/** The cues having all the instruments. Holds the scope placeholder. */
std::string BuildInstrumentsQuery(const std::vector<std::string>& instruments);
/** The cues having a format with any of the file names. Not scoped. */
std::string BuildFileNamesQuery(const std::vector<std::string>& names);

/** "Calm" (1 to 399), "Moderate Activity", "Energetic", "Very Energetic", "Intense", "Very Intense"
    (900 and above); the empty text below 1. */
std::string IntensityToName(int32_t intensity);
/** The band's lowest intensity; 0 for a text that is no band name. */
int32_t IntensityNameToMin(const std::string& band);
/** The band's highest intensity; 1 for a text that is no band name. */
int32_t IntensityNameToMax(const std::string& band);
/** The six band names, from "Calm" to "Very Intense". */
const std::vector<std::string>& IntensityBandNames();

/** The best of the cues by where their sound files lie (Local, then on disk, then playable; of
    equals the earlier); an invalid record for an empty list. */
SCueInfo ChooseBestCue(const std::vector<SCueInfo>& cues);
