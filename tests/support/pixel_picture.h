// Pixels of an image read back as the original platform's colours, and a
// region drawn as text rows (one character a pixel) so that a test compares
// a whole shape at once and a failure shows where it differs.
#pragma once

#include <QImage>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace testsupport {

inline COLORREF PixelAt(const QImage &image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// W white, # black, o grey 128, . grey 192; `extra` adds colours of a test's
// own; anything else is '?'.
inline std::vector<std::string>
Picture(const QImage &image, int x0, int y0, int x1, int y1,
        std::initializer_list<std::pair<COLORREF, char>> extra = {}) {
    std::vector<std::string> rows;
    for (int y = y0; y <= y1; ++y) {
        std::string row;
        for (int x = x0; x <= x1; ++x) {
            const COLORREF c = PixelAt(image, x, y);
            char glyph = '?';
            switch (c) {
            case RGB(255, 255, 255):
                glyph = 'W';
                break;
            case RGB(0, 0, 0):
                glyph = '#';
                break;
            case RGB(128, 128, 128):
                glyph = 'o';
                break;
            case RGB(192, 192, 192):
                glyph = '.';
                break;
            default:
                for (const auto &[colour, mark] : extra)
                    if (colour == c)
                        glyph = mark;
            }
            row += glyph;
        }
        rows.push_back(row);
    }
    return rows;
}

// The released page-box button at (1, 74, 21, 94) on grey: columns x = 0 .. 21,
// rows y = 73 .. 94, in the legend of Picture.
inline const std::vector<std::string> kReleasedPageBox = {
    "......................", ".####################.", ".#WWWWWWWWWWWWWWWWWo#.",
    ".#W................o#.", ".#W..............#.o#.", ".#W............###.o#.",
    ".#W..........##oo#.o#.", ".#W........##oooo#.o#.", ".#W......##oooooo#.o#.",
    ".#W....##oooooooo#.o#.", ".#W..##oooooooooo#.o#.", ".#W.#Wooooooooooo#.o#.",
    ".#W...WWooooooooo#.o#.", ".#W.....WWooooooo#.o#.", ".#W.......WWooooo#.o#.",
    ".#W.........WWooo#.o#.", ".#W...........WWo#.o#.", ".#W.............WW.o#.",
    ".#W................o#.", ".#.ooooooooooooooooo#.", ".####################.",
    "......................",
};

} // namespace testsupport
