// Images: PNG round trips in both formats, broken input, and the pixel operations.
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include "engine/io/FileAccess.h"
#include "tests/support/TestEnv.h"

namespace mx {
namespace {

// The colours vary with x and y, so swapped axes or shifted rows show up in a comparison. Red
// stays below 256 up to x = 12 and green up to y = 8; larger images wrap around.
Ref<Image> gradient(int w, int h, int format) {
    auto img = std::make_shared<Image>();
    img->create(w, h, false, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->set_pixel(x, y, Color::from_rgba8(uint8_t(x * 20), uint8_t(y * 30), 77, uint8_t(255 - x - y)));
    return img;
}

TEST(Image, PngRoundTripKeepsFormatAndPixels) {
    String dir = test::make_temp_dir("images");
    for (int format : {Image::FORMAT_RGBA8, Image::FORMAT_RGB8}) {
        Ref<Image> img = gradient(7, 5, format);
        String path = dir + "/g" + std::to_string(format) + ".png";
        ASSERT_EQ(img->save_png(path), OK);
        Ref<Image> back = Image::load_from_file(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->get_format(), format);
        EXPECT_TRUE(*back == *img) << "format " << format;
        // Both images go through the same read here, so an RGB8 pair agrees on the alpha filled in
        // for it too.
        EXPECT_EQ(back->get_pixel_rgba32(3, 2), img->get_pixel_rgba32(3, 2));
    }
    // In memory too, and an alpha channel survives exactly.
    Ref<Image> img = gradient(3, 3, Image::FORMAT_RGBA8);
    Image copy;
    ASSERT_EQ(copy.load_png_from_buffer(img->save_png_to_buffer()), OK);
    // The alpha written at (2, 2) is 255 - 2 - 2 = 251, so a loader that made pixels opaque would
    // fail here.
    EXPECT_EQ(copy.get_pixel(2, 2).a, img->get_pixel(2, 2).a);
}

TEST(Image, BrokenOrMissingFilesLeaveTheImageAlone) {
    String dir = test::make_temp_dir("badimages");
    Ref<Image> img = gradient(2, 2, Image::FORMAT_RGB8);
    PackedByteArray png = img->save_png_to_buffer();
    // Half the bytes still begin with a valid PNG signature, so this input has to fail further
    // into decoding than the garbage does.
    PackedByteArray truncated(png.begin(), png.begin() + long(png.size() / 2));
    PackedByteArray garbage = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    testing::internal::CaptureStderr();
    for (const PackedByteArray& bytes : {truncated, garbage, PackedByteArray()}) {
        Image target;
        target.create(1, 1, false, Image::FORMAT_RGBA8);
        EXPECT_EQ(target.load_png_from_buffer(bytes), ERR_FILE_CORRUPT);
        // The source PNG is 2 pixels wide, so a width still at 1 shows that the failed load did
        // not resize the target.
        EXPECT_EQ(target.get_width(), 1);
    }
    ASSERT_EQ(FileAccess::write_file_atomic(dir + "/bad.png", garbage), OK);
    EXPECT_EQ(Image::load_from_file(dir + "/bad.png"), nullptr);
    EXPECT_EQ(Image::load_from_file(dir + "/missing.png"), nullptr);
    Image empty;
    EXPECT_NE(empty.save_png(dir + "/empty.png"), OK);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(FileAccess::file_exists(dir + "/empty.png"));
}

TEST(Image, PixelOperations) {
    testing::internal::CaptureStderr();
    Ref<Image> img = Image::create_image(4, 3, Image::FORMAT_RGBA8);
    img->fill(Color(1, 0, 0));
    img->set_pixel(3, 2, Color(0, 0, 1, 0.5));
    EXPECT_EQ(img->get_pixel_rgba32(0, 0), 0xff0000ffu);
    // An alpha of 0.5 is stored as 127.5 rounded up, 0x80.
    EXPECT_EQ(img->get_pixel_rgba32(3, 2), 0x0000ff80u);
    EXPECT_EQ(img->get_pixel(9, 9), Color(0, 0, 0, 0));  // outside: transparent, no crash
    img->set_pixel(-1, 0, Color(1, 1, 1));

    Ref<Image> part = img->get_rect(Rect2(2, 1, 5, 5));  // clipped to 2x2
    EXPECT_EQ(part->get_size(), Vector2(2, 2));
    // The blue pixel at (3, 2) moves by the rectangle's origin (2, 1) to (1, 1).
    EXPECT_EQ(part->get_pixel_rgba32(1, 1), 0x0000ff80u);

    Ref<Image> dst = Image::create_image(3, 3, Image::FORMAT_RGB8);
    // Source column 2 would land at x = -1 and is dropped; column 3 lands at x = 0, so the blue
    // pixel (3, 2) arrives at (0, 2). It is copied, not blended: its blue stays 0xff despite the
    // half alpha.
    dst->blit_rect(img, Rect2(2, 1, 2, 2), Vector2(-1, 1));  // converted and clipped
    EXPECT_EQ(dst->get_pixel_rgba32(0, 2), 0x0000ffffu);
    EXPECT_EQ(dst->get_pixel_rgba32(1, 1), 0x000000ffu);

    img->flip_x();
    img->flip_y();
    // The two flips together take (3, 2) to (4 - 1 - 3, 3 - 1 - 2) = (0, 0), and the crop below
    // keeps that corner.
    EXPECT_EQ(img->get_pixel_rgba32(0, 0), 0x0000ff80u);
    img->crop(2, 2);
    EXPECT_EQ(img->get_size(), Vector2(2, 2));
    EXPECT_EQ(img->get_pixel_rgba32(0, 0), 0x0000ff80u);
    img->convert(Image::FORMAT_RGB8);
    EXPECT_EQ(img->get_pixel_rgba32(0, 0), 0x0000ffffu);
    EXPECT_EQ(img->get_data().size(), 2u * 2u * 3u);

    Ref<Image> big = Image::create_image(2, 2, Image::FORMAT_RGBA8);
    // One flat colour keeps the expected pixel independent of how resize samples.
    big->fill(Color(0, 1, 0));
    big->resize(5, 3);
    EXPECT_EQ(big->get_size(), Vector2(5, 3));
    EXPECT_EQ(big->get_pixel_rgba32(4, 2), 0x00ff00ffu);

    Image refused;
    refused.create(0, 10, false, Image::FORMAT_RGBA8);
    EXPECT_TRUE(refused.is_empty());
    // A 2 x 2 RGBA8 image needs 16 bytes, so 15 is one short.
    refused.create_from_data(2, 2, false, Image::FORMAT_RGBA8, PackedByteArray(15));
    EXPECT_TRUE(refused.is_empty());
    testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace mx
