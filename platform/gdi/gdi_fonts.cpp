// Fonts over fontconfig: the project's face aliases, font enumeration and the
// installed family a logical font is drawn with.
//
// The fonts and the system's rules are those of the process's one fontconfig
// configuration, the one Qt draws with, so fontconfig reads the system's
// configuration once. The project's aliases live in a small configuration of
// their own, applied after the system's rules: the same order as had they been
// loaded last into the system's configuration, which Qt is left without, so Qt
// is only ever handed installed family names.
#include <fontconfig/fontconfig.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "platform/gdi/fonts/font_config_text.h"
#include "platform/gdi/gdi_private.h"

namespace {

// The process's configuration, built by whichever of Qt and us asks first.
FcConfig *Config() {
    return FcConfigGetCurrent();
}

// The project's aliases alone: a handful of rules, no fonts.
FcConfig *AliasConfig() {
    static FcConfig *config = [] {
        FcConfig *c = FcConfigCreate();
        if (c != nullptr && !FcConfigParseAndLoadFromMemory(
                                c, reinterpret_cast<const FcChar8 *>(kFontConfigText), FcTrue)) {
            FcConfigDestroy(c);
            c = nullptr;
        }
        return c;
    }();
    return config;
}

bool Ready() {
    return AliasConfig() != nullptr && Config() != nullptr;
}

// The system's substitution rules, then the project's aliases.
void Substitute(FcPattern *p) {
    FcConfigSubstitute(Config(), p, FcMatchPattern);
    FcConfigSubstitute(AliasConfig(), p, FcMatchPattern);
}

bool SameFamily(const std::string &a, const std::string &b) {
    return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8 *>(a.c_str()),
                              reinterpret_cast<const FcChar8 *>(b.c_str())) == 0;
}

// The family list fontconfig makes of a name after its substitution rules.
std::vector<std::string> SubstitutedFamilies(const std::string &name) {
    std::vector<std::string> families;
    FcPattern *p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.c_str()));
    Substitute(p);
    FcChar8 *value = nullptr;
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        families.emplace_back(reinterpret_cast<const char *>(value));
    FcPatternDestroy(p);
    return families;
}

// Installed fonts of one family (exact name, any style).
FcFontSet *ListFamily(const std::string &family) {
    FcPattern *p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcObjectSet *os =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_LANG, FC_SPACING, nullptr);
    FcFontSet *set = FcFontList(Config(), p, os);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
    return set;
}

bool Installed(const std::string &family) {
    FcFontSet *set = ListFamily(family);
    const bool found = set != nullptr && set->nfont > 0;
    if (set)
        FcFontSetDestroy(set);
    return found;
}

// The installed family a face exists as: itself, or the first installed family
// that fontconfig's rules put in for this name and not for an unknown one.
std::string FindExistingFamily(const std::string &face, const std::vector<std::string> &unknown) {
    if (Installed(face))
        return face;
    const auto named = SubstitutedFamilies(face);
    std::size_t end = named.size();
    std::size_t u = unknown.size();
    while (end > 0 && u > 1 && named[end - 1] == unknown[u - 1]) {
        --end;
        --u;
    }
    for (std::size_t i = 0; i < end; ++i)
        if (!SameFamily(named[i], face) && Installed(named[i]))
            return named[i];
    return {};
}

// Each answer is kept: every substitution runs the whole of the system's rules,
// and the controls ask for the same few faces again and again. The answers go
// with the configuration they came from.
std::string ExistingFamily(const std::string &face) {
    if (face.empty() || !Ready())
        return {};
    static FcConfig *answeredFor = nullptr;
    static std::vector<std::string> unknown;
    static std::map<std::string, std::string> answers;
    if (answeredFor != Config()) {
        answeredFor = Config();
        unknown = SubstitutedFamilies("qmx-no-such-face");
        answers.clear();
    }
    auto it = answers.find(face);
    if (it == answers.end())
        it = answers.emplace(face, FindExistingFamily(face, unknown)).first;
    return it->second;
}

BYTE CharSetOf(FcPattern *font) {
    FcLangSet *langs = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8 *>("ja")) == FcLangEqual)
        return SHIFTJIS_CHARSET;
    return ANSI_CHARSET;
}

void CopyName(char (&field)[LF_FACESIZE], const std::string &name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), base::Utf8HeadBytes(name, LF_FACESIZE - 1));
}

struct Entry {
    LOGFONT font{};
    TEXTMETRIC metrics{};
};

// A description of one installed style under the given face name.
Entry Describe(FcPattern *font, const std::string &face) {
    Entry e;
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    const bool fixed = spacing == FC_MONO || spacing == FC_DUAL;
    e.font.lfHeight = 16;
    e.font.lfWeight = static_cast<int16_t>(FcWeightToOpenType(weight));
    e.font.lfItalic = slant != FC_SLANT_ROMAN;
    e.font.lfCharSet = CharSetOf(font);
    e.font.lfOutPrecision = 3;  // stroke precision, as for outline fonts
    e.font.lfClipPrecision = 2; // stroke clipping
    e.font.lfQuality = 1;       // draft
    e.font.lfPitchAndFamily = fixed ? FIXED_PITCH : VARIABLE_PITCH;
    CopyName(e.font.lfFaceName, face);
    e.metrics.tmHeight = 16;
    e.metrics.tmWeight = e.font.lfWeight;
    e.metrics.tmItalic = e.font.lfItalic;
    e.metrics.tmCharSet = e.font.lfCharSet;
    // Low bit set means variable pitch; 4 an outline font.
    e.metrics.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : 1) | 4);
    e.metrics.tmDigitizedAspectX = e.metrics.tmDigitizedAspectY = platform::kPixelsPerInch;
    return e;
}

std::vector<Entry> FamilyEntries(const std::string &installed, const std::string &face) {
    std::vector<Entry> entries;
    FcFontSet *set = ListFamily(installed);
    if (set == nullptr)
        return entries;
    std::set<std::pair<int, int>> seen; // one entry per weight and slant
    for (int i = 0; i < set->nfont; ++i) {
        Entry e = Describe(set->fonts[i], face);
        if (seen.insert({e.font.lfWeight, e.font.lfItalic}).second)
            entries.push_back(e);
    }
    FcFontSetDestroy(set);
    // Regular first, as the first description is the one callers keep.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return std::pair(a.font.lfItalic, std::abs(a.font.lfWeight - 400)) <
               std::pair(b.font.lfItalic, std::abs(b.font.lfWeight - 400));
    });
    return entries;
}

// Kept as ExistingFamily's answers are: a control checks each of its font
// names, and every check would list the family's fonts again.
const std::vector<Entry> &KnownFamilyEntries(const std::string &installed,
                                             const std::string &face) {
    static FcConfig *listedFor = nullptr;
    static std::map<std::pair<std::string, std::string>, std::vector<Entry>> lists;
    if (listedFor != Config()) {
        listedFor = Config();
        lists.clear();
    }
    const auto key = std::pair(installed, face);
    auto it = lists.find(key);
    if (it == lists.end())
        it = lists.emplace(key, FamilyEntries(installed, face)).first;
    return it->second;
}

std::vector<Entry> AllFamilies() {
    std::vector<Entry> entries;
    FcPattern *p = FcPatternCreate();
    FcObjectSet *os =
        FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_LANG, FC_SPACING, nullptr);
    FcFontSet *set = FcFontList(Config(), p, os);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
    if (set == nullptr)
        return entries;
    std::map<std::string, Entry> byName;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8 *family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        std::string name(reinterpret_cast<const char *>(family));
        if (name.size() >= LF_FACESIZE)
            continue;
        byName.emplace(name, Describe(set->fonts[i], name));
    }
    FcFontSetDestroy(set);
    for (auto &[name, e] : byName)
        entries.push_back(e);
    return entries;
}

} // namespace

namespace platform {

namespace {
constexpr const char *kSystemFace = "System";
constexpr int kSystemCellPixels = 16;
} // namespace

bool LoadFontConfiguration() {
    return Ready();
}

std::string ResolveFamily(const std::string &face, BYTE charSet) {
    static std::map<std::pair<std::string, int>, std::string> cache;
    const auto key = std::pair(face, int{charSet});
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // A face that exists only as an alias is drawn with the family the alias
    // names, as the full match below would find it, without running the
    // system's rules again.
    std::string family = ExistingFamily(face);
    if (!family.empty() && !SameFamily(family, face)) {
        cache.emplace(key, family);
        return family;
    }
    family.clear();
    if (Ready()) {
        FcPattern *p = FcPatternCreate();
        if (!face.empty())
            FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(face.c_str()));
        // An unknown face in the Japanese set still gets a face with Japanese glyphs.
        if (charSet == SHIFTJIS_CHARSET || face.empty())
            FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8 *>("ja"));
        Substitute(p);
        FcDefaultSubstitute(p);
        FcResult result = FcResultNoMatch;
        if (FcPattern *match = FcFontMatch(Config(), p, &result)) {
            FcChar8 *name = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
                family = reinterpret_cast<const char *>(name);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(p);
    }
    cache.emplace(key, family);
    return family;
}

bool ResolveFontFamily(const char *face, char *family, std::size_t bytes) {
    if (face == nullptr || family == nullptr || bytes == 0)
        return false;
    const std::string found = ExistingFamily(face);
    if (found.empty() || found.size() + 1 > bytes) {
        family[0] = '\0';
        return false;
    }
    std::memcpy(family, found.c_str(), found.size() + 1);
    return true;
}

QFont RealizeFont(const DcState &s) {
    const LOGFONT &lf = s.font->font;
    QFont font;
    const std::string family = ResolveFamily(lf.lfFaceName, lf.lfCharSet);
    if (!family.empty())
        font.setFamilies({QString::fromStdString(family)});
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setWeight(QFont::Weight(std::clamp(lf.lfWeight == 0 ? 400 : int{lf.lfWeight}, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false);
    // A positive height is the cell (ascent + descent): the em that fills it.
    // The cell of a 1000-pixel em is measured once per family and style, not
    // at every drawing call (each probe would load a font at that size).
    const auto emOfCell = [&](int cellPixels) {
        static std::map<std::tuple<std::string, int, bool>, int> cells;
        const auto key = std::tuple(family, font.weight(), font.italic());
        auto it = cells.find(key);
        if (it == cells.end()) {
            QFont probe = font;
            probe.setPixelSize(1000);
            const QFontMetrics fm(probe);
            it = cells.emplace(key, fm.ascent() + fm.descent()).first;
        }
        const int cell = it->second;
        return cell > 0 ? (cellPixels * 1000 + cell / 2) / cell : cellPixels;
    };
    int em = 12; // the default character height at 96 pixels per inch
    if (lf.lfHeight < 0)
        em = ScaleY(s, -lf.lfHeight);
    else if (lf.lfHeight > 0)
        em = emOfCell(ScaleY(s, lf.lfHeight));
    // The System face is a raster font on the original platform: one design
    // size (a 16-pixel cell), never drawn smaller whatever the mapping asks,
    // so text in the stock font stays legible under the twips mapping too.
    if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8 *>(lf.lfFaceName),
                           reinterpret_cast<const FcChar8 *>(kSystemFace)) == 0)
        em = std::max(em, emOfCell(kSystemCellPixels));
    font.setPixelSize(std::max(1, em));
    return font;
}

} // namespace platform

int EnumFontFamilies(HDC dc, const char *family, FONTENUMPROC callback, LPARAM data) {
    (void)dc; // every context shows the same fonts
    if (callback == nullptr || !Ready())
        return 0;
    std::vector<Entry> entries;
    if (family == nullptr || family[0] == '\0') {
        entries = AllFamilies();
    } else {
        const std::string installed = ExistingFamily(family);
        if (!installed.empty())
            entries = KnownFamilyEntries(installed, family);
    }
    int result = 1;
    for (const auto &e : entries) {
        result = callback(&e.font, &e.metrics, TRUETYPE_FONTTYPE, data);
        if (result == 0)
            break;
    }
    return result;
}
