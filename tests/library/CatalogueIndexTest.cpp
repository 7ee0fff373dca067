// The catalogue's indexes change no answer: on generated catalogues, every query kind of every scope
// and query type, every category list with every filter, every library scope, free-text searches
// and every browse step of the category tree select the same nodes, records and labels with the
// indexes as without them (the cues of every query kind, folded by UID, with their names); also after the catalogue was changed through the XML layer (what the
// folding of cues keeps beside the indexes included).
#include "library/GeneratedCatalogue.h"

#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/xpath/SXPath.h"
#include "library/SLibraryDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;

class CatalogueIndexTest : public ::testing::Test
{
protected:
    void Open(int libraries, int cues, uint32_t seed)
    {
        ASSERT_TRUE(m_db.Load(SFileSpec(m_folder.Write("Compiled Libraries.TXL", MakeCatalogue(libraries, cues, seed)))));
        ASSERT_NE(m_db.GetIndex(), nullptr) << "a library database uses indexes";
    }

    // The query selects the same nodes through the indexes as without them.
    void ExpectSameNodes(const std::string& path)
    {
        ASSERT_FALSE(path.empty());
        const SXPathExpression* expression = m_db.GetExpression(path);
        ASSERT_TRUE(expression) << path;
        const auto plain = expression->SelectNodes(m_db.GetDocument());
        const auto indexed = expression->SelectNodes(m_db.GetDocument(), m_db.GetIndex());
        EXPECT_EQ(indexed, plain) << path;
        EXPECT_EQ(expression->SelectSingleNode(m_db.GetDocument(), m_db.GetIndex()),
                  plain.empty() ? nullptr : plain.front()) << path;
        ++m_checked;
        m_selected += plain.size();
    }

    // The arguments of each cue query kind (the text query's are the search words below).
    static const std::vector<std::string>& ArgumentsOf(int32_t kind)
    {
        const std::string style = kStyles[3], keyword = kKeywords[7], instrument = kInstruments[2];
        const std::string band = IntensityBandNames()[2], library = "Library 002";
        static const std::vector<std::vector<std::string>> arguments = {
            {}, {}, {"U1002"}, {}, {}, {}, {}, {"night"}, {"light river 3"}, {keyword, kKeywords[0]}, {style}, {band},
            {library}, {instrument}, {instrument, kInstruments[5]}, {style, band}, {style, instrument},
            {style, keyword}, {library, style}, {library, band}, {library, instrument}, {library, keyword},
            {instrument, band}, {keyword, band}, {keyword, instrument}, {"c1-4", "c3-7"}};
        return arguments[size_t(kind)];
    }

    // Every query text the catalogue builds, for the current scope and query type.
    void ExpectEveryQueryTheSame()
    {
        const std::string style = kStyles[3], keyword = kKeywords[7], instrument = kInstruments[2];
        const std::string band = IntensityBandNames()[2], library = "Library 002";
        for (int32_t kind = 0; kind <= 25; ++kind) {
            if (kind == kCueQueryText)
                continue;
            const std::string path = m_db.BuildCueQuery(kind, ArgumentsOf(kind));
            if (!path.empty())
                ExpectSameNodes(path);
        }
        for (const std::vector<std::string>& words :
             std::vector<std::vector<std::string>>{{"night"}, {"CAFÉ"}, {"o"}, {"piano-led", "soft"}, {"rain's"}})
            ExpectSameNodes(m_db.BuildCueQuery(kCueQueryText, words));
        for (SCategoryList list : {SCategoryList::Keywords, SCategoryList::Styles, SCategoryList::Instruments,
                                   SCategoryList::Intensities}) {
            for (int32_t filter = 0; filter < 6; ++filter) {
                const std::string value = filter == 5 || (list == SCategoryList::Styles && filter == 1) ? library
                                          : list == SCategoryList::Intensities ? style : keyword;
                const std::string path = m_db.BuildCategoryQuery(list, filter, value);
                if (!path.empty())
                    ExpectSameNodes(path);
            }
        }
        for (int32_t scope = 0; scope <= 8; ++scope)
            ExpectSameNodes(m_db.BuildLibraryQuery(scope, scope == 7 ? band : scope == 6 ? instrument : style));
    }

    // The labels of every browse step of every mode, and the records of the scope's cues.
    std::vector<std::string> Browse()
    {
        std::vector<std::string> seen;
        std::vector<SNodeData> first, second, cues;
        for (int32_t mode = 1; mode <= 22; ++mode) {
            m_db.SetBrowseMode(mode);
            m_db.GetChildNodes(nullptr, first, false);
            for (size_t i = 0; i < first.size(); i += 3) {
                m_db.GetChildNodes(&first[i], cues, true);
                m_db.GetChildNodes(&first[i], second, false);
                for (const SNodeData& node : cues)
                    seen.push_back(node.label);
                for (size_t k = 0; k < second.size(); k += 4) {
                    m_db.GetChildNodes(&second[k], cues, true);
                    for (const SNodeData& node : cues)
                        seen.push_back(first[i].label + "/" + second[k].label + ": " + node.label);
                }
            }
        }
        std::vector<SCueInfo> records;
        for (int32_t kind = 0; kind <= 25; ++kind) {
            m_db.QueryCues(kind, ArgumentsOf(kind), records);
            for (const SCueInfo& cue : records)
                seen.push_back(std::to_string(kind) + ": " + cue.GetUID() + " " + cue.GetName());
        }
        return seen;
    }

    TempFolder m_folder;
    FakeDialogCore m_core;
    SLibraryDatabase m_db{SFileSpec(), SCatalogueSwitches{}};
    size_t m_checked = 0;
    size_t m_selected = 0;
};

TEST_F(CatalogueIndexTest, EveryQueryKindOfEveryScopeSelectsTheSameNodes)
{
    const std::pair<int32_t, int32_t> scopes[] = {{1, 0}, {2, 1}, {3, 2}, {4, 1}, {4, 0}, {5, 1},
                                                  {6, 0}, {7, 3}, {8, 0}, {9, 1}};
    for (const auto& [libraries, cues, seed] : {std::tuple{8, 20, 7u}, std::tuple{3, 60, 20240611u}}) {
        SCOPED_TRACE(libraries);
        Open(libraries, cues, seed);
        for (const auto& [scope, type] : scopes) {
            SCOPED_TRACE(scope * 10 + type);
            m_db.SetQueryScope(scope);
            m_db.SetQueryType(type);
            ExpectEveryQueryTheSame();
        }
    }
    EXPECT_GT(m_checked, 1000u);
    EXPECT_GT(m_selected, 10000u) << "the queries select something to compare";
}

TEST_F(CatalogueIndexTest, BrowsingGivesTheSameWithAndWithoutIndexesAlsoAfterChanges)
{
    Open(6, 25, 99u);
    for (int round = 0; round < 2; ++round) {
        m_db.SetUsesIndexes(true);
        const std::vector<std::string> indexed = Browse();
        m_db.SetUsesIndexes(false);
        const std::vector<std::string> plain = Browse();
        EXPECT_EQ(indexed, plain);
        EXPECT_GT(plain.size(), 500u);
        if (round == 1)
            break;
        // Changes through the XML layer, made while the indexes are in use.
        m_db.SetUsesIndexes(true);
        Browse();
        m_db.SetAttribute("location", "Local", "/Libraries/Library[2]/Cue[3]/Format[1]");
        m_db.SetAttribute("type", "SFX", "/Libraries/Library[1]/Cue[1]");
        m_db.SetString("Jazz", "/Libraries/Library[3]/Cue[5]/Style");
        m_db.AddTextElementAt("Keyword", "Night", "/Libraries/Library[4]/Cue[2]/Keywords");
        m_db.RemoveNode(m_db.SelectSingleNode("/Libraries/Library[5]/Cue[7]"));
        m_db.SetString("700", "/Libraries/Library[1]/Cue[9]/Intensity");
        // What the folding of cues keeps of each cue: a UID now shared (the better instance
        // changing with the locations), a new name.
        m_db.SetAttribute("UID", m_db.GetAttribute("UID", "/Libraries/Library[1]/Cue[2]"), "/Libraries/Library[3]/Cue[4]");
        m_db.SetAttribute("location", "None", "/Libraries/Library[1]/Cue[2]/Format[1]");
        m_db.SetAttribute("location", "Local", "/Libraries/Library[3]/Cue[4]/Format[1]");
        m_db.SetAttribute("name", "renamed cue", "/Libraries/Library[2]/Cue[6]");
    }
}

} // namespace
