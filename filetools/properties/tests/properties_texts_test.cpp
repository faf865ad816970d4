// properties_texts_test.cpp — the size, attribute and version texts.
#include <gtest/gtest.h>

#include "filetools/properties/properties_texts.h"
#include "platform/os/file_queries.h"

using namespace filetools;

namespace {

// Checks the exact spacing, separators and fallbacks of the three texts, since the windows show
// them unchanged.
TEST(PropertiesTexts, SizeAndAttributes) {
    EXPECT_EQ(FileSizeText(1536000), "1,500K Bytes (1,536,000 bytes )");
    // Just under one kilobyte rounds down to 0K, while the byte count stays exact.
    EXPECT_EQ(FileSizeText(1023), "0K Bytes (1,023 bytes )");
    struct Case {
        int attributes;
        const char* text;
    };
    const Case cases[] = {
        {os::faReadOnly | os::faArchive, " - ReadOnly - Archived -"},
        {os::faHidden, " - Hidden -"},
        {os::faReadOnly | os::faHidden | os::faSysFile | os::faArchive,
         " - ReadOnly - Hidden - System - Archived -"},
        {0, "No Attributes"},
        {os::faInvalid, "No Attributes"},
    };
    for (const auto& c : cases) {
        // Adds the attribute value to a failure message, which tells the cases of the loop apart.
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(AttributesText(c.attributes), c.text);
    }
    EXPECT_EQ(ProgramAndVersionText(true, 5, 1, 2), "K7 - Tolvaro 5.12");
    // The space at the end stays even without a version.
    EXPECT_EQ(ProgramAndVersionText(false, 0, 0, 0), "K7 - Tolvaro ");
}

}  // namespace
