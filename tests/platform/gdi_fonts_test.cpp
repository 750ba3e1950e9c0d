// Font enumeration over fontconfig, with the project's aliases.
#include <string>
#include <vector>

#include "tests/platform/gdi_fixture.h"

namespace {

// Checks which font faces the enumeration reports and which installed family each resolves to.
// Callbacks handed to EnumFontFamilies write through their LPARAM into a local of the test, and
// their return value decides whether the enumeration goes on. The device context and the check for
// leaked objects come from GdiImage.
class GdiFonts : public GdiImage {};

// Returning 0 after the first copy stops the walk, so later styles of the family cannot overwrite
// the one kept.
int KeepFirst(const LOGFONT *font, const TEXTMETRIC *, int, LPARAM data) {
    *reinterpret_cast<LOGFONT *>(data) = *font;
    return 0;
}

int CountAll(const LOGFONT *, const TEXTMETRIC *, int, LPARAM data) {
    ++*reinterpret_cast<int *>(data);
    return 1;
}

struct FaceCase {
    const char *face;
    bool exists;
    BYTE charSet;
    const char *drawnWith;
};

TEST_F(GdiFonts, FacesExistWhenInstalledOrAliased) {
    const FaceCase cases[] = {
        {"ＭＳ ゴシック", true, SHIFTJIS_CHARSET, "IPAGothic"},
        {"ＭＳ 明朝", true, SHIFTJIS_CHARSET, "IPAMincho"},
        {"Times New Roman", true, ANSI_CHARSET, "Liberation Serif"},
        {"System", true, SHIFTJIS_CHARSET, "IPAGothic"},
        {"system", true, SHIFTJIS_CHARSET, "IPAGothic"},
        {"IPAGothic", true, SHIFTJIS_CHARSET, "IPAGothic"},
        {"Liberation Sans", true, ANSI_CHARSET, "Liberation Sans"},
        {"ＭＳ ゴシックX", false, 0, ""},
        {"No Such Face", false, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.face);
        // Zeroed first, so a name still empty afterwards means that the callback did not run.
        LOGFONT found{};
        const int result =
            EnumFontFamilies(dc, c.face, KeepFirst, reinterpret_cast<LPARAM>(&found));
        EXPECT_EQ(found.lfFaceName[0] != '\0', c.exists);
        EXPECT_EQ(result, c.exists ? 0 : 1) << "the callback's 0 ends the enumeration";
        if (c.exists) {
            EXPECT_STREQ(found.lfFaceName, c.face) << "reported under the name asked for";
            EXPECT_EQ(found.lfCharSet, c.charSet);
            EXPECT_EQ(found.lfWeight, 400) << "the regular style comes first";
        }
        // The starting "x" is no expected family, so the comparison passes only if the call wrote
        // the buffer, also when it returns false.
        char family[64] = "x";
        EXPECT_EQ(platform::ResolveFontFamily(c.face, family, sizeof family), c.exists);
        EXPECT_STREQ(family, c.drawnWith);
    }
}

TEST_F(GdiFonts, WithoutANameEveryFamilyIsListedOnce) {
    int families = 0;
    EXPECT_EQ(EnumFontFamilies(dc, nullptr, CountAll, reinterpret_cast<LPARAM>(&families)), 1);
    EXPECT_GE(families, 4);
    int styles = 0;
    EnumFontFamilies(dc, "Liberation Serif", CountAll, reinterpret_cast<LPARAM>(&styles));
    EXPECT_EQ(styles, 4) << "regular, bold, italic, bold italic";
}

} // namespace
