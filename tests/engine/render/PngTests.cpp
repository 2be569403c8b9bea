// Captured frames as PNG: 8-bit RGB without alpha, the frame's size, the pixels as drawn.
#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/render/Png.h"
#include "tests/engine/render/RenderTestKit.h"

namespace {

using namespace qmtest;

// Draws a frame with the headless renderer, encodes it, writes it to a file and compares what
// comes back with the captured bytes. A second group calls the encoder alone with sizes and
// buffers that do not match.
class PngTest : public RenderWorld {};

TEST_F(PngTest, AFrameIsWrittenAsRgbOfItsSizeAndReadsBackTheSame) {
    MakeRender(321, 183); // odd sizes: rows are not padded
    MakeCamera({}, {1, 0, 0, 1});
    render->AddOverlay(0, [](qm::Draw2D& d) { d.FillRect({10, 20, 30, 40}, {0, 0, 1, 1}); });
    const Frame drawn = CaptureFrame(world, *render);
    const std::vector<uint8_t> png = qm::EncodePng(drawn.w, drawn.h, drawn.rgb);
    ASSERT_FALSE(png.empty());
    const std::string file = (TempDir("png") / "frame.png").string();
    std::string error;
    ASSERT_TRUE(qm::ReplaceFile(file, png, &error)) << error;

    const PngFile read = ReadPng(file);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.bitDepth, 8);
    EXPECT_EQ(read.colourType, 2) << "RGB without alpha";
    EXPECT_EQ(read.frame.w, 321);
    EXPECT_EQ(read.frame.h, 183);
    EXPECT_EQ(read.frame.rgb, drawn.rgb);
    EXPECT_EQ(read.frame.At(0, 0), kRed);
    // (15, 25) lies inside the blue rectangle, whose corner is (10, 20), while (0, 0) shows the
    // camera's red.
    EXPECT_EQ(read.frame.At(15, 25), kBlue);
}

TEST(EncodePng, PixelsThatDoNotFitTheSizeGiveNothing) {
    // 2 x 2 pixels at 3 bytes each need 12 bytes, so 11 is one short.
    EXPECT_TRUE(qm::EncodePng(2, 2, std::vector<uint8_t>(11)).empty());
    EXPECT_TRUE(qm::EncodePng(0, 2, {}).empty());
    // -1 * -1 * 3 is 3, so comparing the product with the buffer's length would not be enough.
    EXPECT_TRUE(qm::EncodePng(-1, -1, std::vector<uint8_t>(3)).empty());
    EXPECT_FALSE(qm::EncodePng(2, 2, std::vector<uint8_t>(12)).empty());
}

} // namespace
