// burn_codes_test.cpp — the texts of the burner's result codes.
#include <gtest/gtest.h>

#include "publishing/burn/burn_codes.h"

using namespace publishing;

// Checks HResultText against a table of codes: named ones give their name, others "Unknown: " with
// the 32-bit pattern and the signed decimal value.
TEST(HResultText, NamedCodesAndTheBitPatternOfOthers) {
    struct Case {
        HRESULT code;
        std::string text;
    };
    // 1033 is 1024 + 8 + 1, eleven binary digits, so 21 zeros pad it to 32.
    const Case cases[] = {
        {0, "Success!"},
        {1033, "Unknown: " + std::string(21, '0') + "10000001001[1033] "},
        {IMAPI_E_UNKNOWN_ERROR, "IMAPI_E_UNKNOWN_ERROR"},  // the one named text without a blank
        {IMAPI_E_USERABORT, "IMAPI_E_USERABORT "},
        {IMAPI_S_PROPERTIESIGNORED, "IMAPI_S_PROPERTIESIGNORED "},
        {BurnCode(0x80040230), "Unknown: 10000000000001000000001000110000[-2147220944] "},
        {-1, "Unknown: " + std::string(32, '1') + "[-1] "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(HResultText(c.code), c.text);
    }
}
