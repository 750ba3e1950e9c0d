// A grey image with a device context over it, and ways to read its pixels.
#pragma once

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/device_context_private.h"
#include "platform/gdi/gdi.h"
#include "tests/support/pixel_picture.h"

class GdiImage : public ::testing::Test {
protected:
    static constexpr COLORREF kGrey = RGB(192, 192, 192);

    void SetUp() override { Reset(64, 48); }
    void TearDown() override {
        platform::DeleteImageDC(dc);
        EXPECT_EQ(platform::LiveGdiObjects(), 0u);
        EXPECT_EQ(platform::LiveDeviceContexts(), 0u);
    }

    void Reset(int w, int h) {
        if (dc)
            platform::DeleteImageDC(dc);
        image = QImage(w, h, QImage::Format_RGB32);
        image.fill(qRgb(192, 192, 192));
        dc = platform::CreateImageDC(&image, nullptr);
    }

    COLORREF At(int x, int y) const { return testsupport::PixelAt(image, x, y); }

    // The pixels that are not the background, in row order.
    std::vector<std::pair<int, int>> Changed() const {
        std::vector<std::pair<int, int>> v;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (At(x, y) != kGrey)
                    v.emplace_back(x, y);
        return v;
    }

    // Rows of a region, one character a pixel, by a colour legend.
    std::vector<std::string> Picture(int x0, int y0, int x1, int y1) const {
        return testsupport::Picture(image, x0, y0, x1, y1);
    }

    QImage image;
    HDC dc = nullptr;
};
