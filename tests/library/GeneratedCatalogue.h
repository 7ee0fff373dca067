// A generated music catalogue for the catalogue's benchmark and its index tests: libraries with CD
// labels, formats and blocking files; cues with one or two formats in every kind of location,
// categories, descriptions, and now and then a favourite, notes, a shared UID or no UID. The same
// seed gives the same catalogue.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace catalogue_test {

/** A small deterministic generator, so every run measures the same catalogue. */
class Random
{
public:
    // The default seed equals the one MakeCatalogue defaults to, so a caller that names no seed
    // gets the same sequence from either.
    explicit Random(uint32_t seed = 20240611u) : m_state(seed) {}
    // A linear congruential step: multiply, add, and let the unsigned arithmetic wrap modulo 2^32,
    // which is well defined. The lowest bits of such a generator repeat with very short periods,
    // so the low eight are dropped and the result stays below 2^24. Each call advances the state,
    // so adding, removing or moving a draw changes everything generated after it.
    uint32_t Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    // Yields 0 to n - 1 and needs a positive n, because zero would divide by zero. Pick therefore
    // needs a non-empty list, and the reference it returns lives only as long as that list.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    template <class T>
    const T& Pick(const std::vector<T>& items) { return items[static_cast<size_t>(Below(static_cast<int>(items.size())))]; }

private:
    uint32_t m_state;
};

inline const std::vector<std::string> kStyles = {"Action", "Ambient", "Blues", "Classical", "Comedy", "Country", "Drama",
                                          "Electronic", "Jazz", "Latin", "Rock", "World"};
inline const std::vector<std::string> kKeywords = {
    "Adventure", "Anthem", "Bright", "Busy", "Calm", "Celebration", "Chase", "City", "Corporate", "Dark",
    "Dreamy", "Driving", "Epic", "Fast", "Festive", "Funky", "Gentle", "Happy", "Heroic", "Hopeful",
    "Lonely", "Mystery", "Nature", "Night", "Nostalgic", "Ocean", "Playful", "Pulse", "Quirky", "Rain",
    "Romantic", "Sad", "Sport", "Suspense", "Tension", "Travel", "Triumph", "Urban", "Warm", "Winter"};
inline const std::vector<std::string> kInstruments = {"Bass", "Brass", "Cello", "Choir", "Drums", "Flute", "Guitar", "Harp",
                                               "Organ", "Percussion", "Piano", "Strings", "Synth", "Violin", "Woodwinds"};
// These words go into descriptions and notes without escaping, so a new entry must not contain an
// ampersand or a less-than sign. The accented entry puts non-ASCII text in the catalogue, which
// declares itself UTF-8.
inline const std::vector<std::string> kWords = {
    "light", "shadow", "morning", "evening", "river", "mountain", "street", "crowd", "quiet", "loud", "slow",
    "rising", "falling", "theme", "motif", "groove", "swell", "sting", "build", "release", "underscore",
    "pulse", "city", "night", "harbour", "desert", "forest", "snow", "summer", "café", "piano-led", "bold",
    "soft", "driving", "open", "closing", "tail", "bumper", "loop", "stinger", "journey", "home", "road"};

// Covers what would break a double-quoted attribute value. Working character by character into a
// second string keeps the ampersand of an entity just written from being escaped again, and
// multi-byte UTF-8 characters pass through unchanged.
inline std::string Escape(std::string text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

/** The catalogue: every library with its CD label, formats and blocking file; every cue with one or
    two formats in every kind of location, categories, a description, and now and then a favourite,
    notes, a shared UID or no UID. */
inline std::string MakeCatalogue(int libraries, int cuesPerLibrary, uint32_t seed = 20240611u)
{
    Random random(seed);
    const char* statuses[] = {"44k", "48k", "22k", "Undefined", "48k"};
    // Repeated entries are weights: of seven draws on average three give CD, two Local, and one
    // each CDMount and None. The draw below uses the literal 7, so it must change with the length
    // of this list.
    const char* locations[] = {"Local", "CD", "CD", "CDMount", "None", "Local", "CD"};
    // Holds each newly issued UID once; reused ones are not added again, so sharing a UID does not
    // make it likelier to be picked later.
    std::vector<std::string> uids;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Libraries>\n";
    for (int l = 0; l < libraries; ++l) {
        char name[32];
        std::snprintf(name, sizeof name, "Library %03d", l);
        xml += std::string("<Library name=\"") + name + "\" LibID=\"L" + std::to_string(l) + "\" status=\"" +
               statuses[l % 5] + "\" version=\"1\">\n";
        xml += "<Description>A library of " + random.Pick(kStyles) + " music</Description>\n";
        xml += "<CDVolumeName>LIB" + std::to_string(l) + "</CDVolumeName>\n";
        xml += "<Formats name=\"lib" + std::to_string(l) + "-44\">44k</Formats><Formats name=\"lib" + std::to_string(l) +
               "-48\">48k</Formats>\n<BlockFile name=\"lib" + std::to_string(l) + "\"/>\n";
        for (int c = 0; c < cuesPerLibrary; ++c) {
            std::string uid;
            // Rolls 0 to 7 reuse an earlier UID, 98 and 99 leave it out, and the rest issue a new
            // one. While nothing has been issued, a low roll falls through to a new UID. Library
            // 2, cue 5 gets U2005; the numbers stay distinct up to 1000 cues per library.
            const int roll = random.Below(100);
            if (roll < 8 && !uids.empty())
                uid = random.Pick(uids);  // the same cue in another library
            else if (roll >= 98)
                uid = "";                 // no UID
            else
                uids.push_back(uid = "U" + std::to_string(l * 1000 + c));
            const std::string file = "c" + std::to_string(l) + "-" + std::to_string(c);
            // A cue without a UID gets no attribute at all rather than an empty one. The cue
            // number at the end of the name keeps names distinct within a library even when the
            // same words are drawn.
            xml += "<Cue" + (uid.empty() ? std::string() : " UID=\"" + uid + "\"") + " name=\"" +
                   Escape(random.Pick(kWords) + " " + random.Pick(kWords) + " " + std::to_string(c)) + "\" type=\"" +
                   (random.Below(10) == 0 ? "SFX" : "Music") + "\"" + (random.Below(20) == 0 ? " favorite=\"Yes\"" : "") +
                   (random.Below(5) == 0 ? " active=\"Yes\"" : "") + ">\n";
            const int formats = 1 + random.Below(2);
            for (int f = 0; f < formats; ++f) {
                // The first format follows the library's parity, 48k for odd and 44k for even, and
                // a second one is 22k, so a cue never lists the same format twice.
                const char* format = f == 0 ? (l % 2 ? "48k" : "44k") : "22k";
                xml += std::string("<Format name=\"") + format + "\" location=\"" + locations[random.Below(7)] + "\">" +
                       "<FilePath>/music/" + file + ".ovs</FilePath><CDPath>LIB" + std::to_string(l) + ":Cues:" + file +
                       "</CDPath><Filename>" + file + "</Filename></Format>\n";
            }
            // Drawn independently of the count above, so a cue can end up with three Format
            // elements.
            if (random.Below(5) == 0)
                xml += "<Format name=\"Streaming\" location=\"Internet\"><FilePath>http://example.invalid/" + file +
                       ".mp3</FilePath></Format>\n";
            xml += "<Style>" + random.Pick(kStyles) + "</Style><Intensity>" + std::to_string(1 + random.Below(1000)) +
                   "</Intensity><Tempo>" + std::to_string(40 + random.Below(160)) + "</Tempo><GroupType>Full</GroupType>\n";
            xml += "<Keywords>";
            // The count is drawn once, in the initialiser, giving two to four keywords. Each is
            // picked independently, so a cue may carry the same keyword twice.
            for (int k = 2 + random.Below(3); k > 0; --k)
                xml += "<Keyword>" + random.Pick(kKeywords) + "</Keyword>";
            xml += "</Keywords>\n<Instruments>";
            for (int k = 1 + random.Below(3); k > 0; --k)
                xml += "<Instrument>" + random.Pick(kInstruments) + "</Instrument>";
            xml += "</Instruments>\n<Description>";
            // Six to ten words; w counts down to 1, where the separating space is left out.
            for (int w = 6 + random.Below(5); w > 0; --w)
                xml += random.Pick(kWords) + (w > 1 ? " " : "");
            xml += "</Description>\n";
            if (random.Below(30) == 0)
                xml += "<UserNotes>" + random.Pick(kWords) + " for the trailer</UserNotes>\n";
            xml += "</Cue>\n";
        }
        xml += "</Library>\n";
    }
    return xml + "</Libraries>\n";
}

} // namespace catalogue_test
