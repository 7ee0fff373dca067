/*
 * Checks that text survives the trip to Qt's form and back, and that its size counts characters,
 * not bytes.
 */
#include "library/ui/WLibraryText.h"

#include <gtest/gtest.h>

TEST(LibraryText, KeepsUtf8BothWaysIncludingEmbeddedNul)
{
    const std::string cases[] = {"", "Plain", "Caf\xc3\xa9 \xe2\x99\xaa", std::string("a\0b", 3)};
    for (const std::string& text : cases)
        EXPECT_EQ(FromQText(ToQText(text)), text);
    EXPECT_EQ(ToQText("Caf\xc3\xa9").size(), 4);
}
