/*
 * These tests capture a widget as a 24-bit bottom-up BMP and check the bytes. The fixture puts a
 * two-colour picture widget and a transparent mark, raised above it, inside a container in a grey
 * window, so the mark overlaps the picture. captureWidgetImage(picture) must give the picture's
 * own size, include the mark where it lies over the picture and cut it off at the picture's edges.
 * bmpPixel reads colours back through the file's width and height fields. A last test checks the
 * zero padding encodeBmp24 gives a QImage.
 */
#include "foundation/services/bmpfile.h"
#include "foundation/services/imagebmp.h"
#include "foundation/services/widgetcapture.h"

#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <gtest/gtest.h>

namespace zanvik {
namespace {

std::uint32_t field(const ByteBuffer& file, std::size_t offset, int size) {
    std::uint32_t value = 0;
    // Works from the highest byte down, shifting earlier bytes up, so the bytes B8 00 00 00 at
    // offset 18 give 184.
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | file[offset + static_cast<std::size_t>(i)];
    }
    return value;
}

// The colour of the pixel at (x, y), counted from the top, read from a 24-bit bottom-up BMP.
QRgb bmpPixel(const ByteBuffer& file, int x, int y) {
    // Kept signed so that height - 1 - y is computed without unsigned wrap-around.
    const std::int64_t width = field(file, 18, 4);
    const std::int64_t height = field(file, 22, 4);
    // For the 184x200 picture, pixel (0, 146) starts at 54 + 552 * 53, because row 146 from the
    // top is row 53 from the bottom.
    const std::size_t at =
        54 + static_cast<std::size_t>(
                 bmpRowBytes(static_cast<std::int32_t>(width)) * (height - 1 - y) + 3 * x);
    // Each pixel is stored blue, green, red, so red is the third byte.
    return qRgb(file[at + 2], file[at + 1], file[at]);
}

// Fills its whole area with one colour, top half and bottom half apart.
class TwoColourBox : public QWidget {
public:
    TwoColourBox(QWidget* parent, QColor top, QColor bottom)
        : QWidget(parent), top_(top), bottom_(bottom) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // For height 200, rows 0..99 get the top colour and rows 100..199 the bottom one. With an
        // odd height the bottom part gets the extra row.
        painter.fillRect(0, 0, width(), height() / 2, top_);
        painter.fillRect(0, height() / 2, width(), height() - height() / 2, bottom_);
    }

private:
    QColor top_;
    QColor bottom_;
};

// Paints only a solid square in its middle and nothing else, as a transparent caption paints
// only its text.
class TransparentMark : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        // Leaves a 10-pixel unpainted margin: a 224x72 caption paints a 204x52 block whose corner
        // is at (10, 10).
        QPainter(this).fillRect(rect().adjusted(10, 10, -10, -10), Qt::red);
    }
};

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window background is filled with a fixed grey from its palette, so the uncovered
        // parts have a known colour.
        window.resize(400, 320);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(240, 240, 240));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        container = new QWidget(&window);
        container->setGeometry(4, 6, 380, 300);
        picture = new TwoColourBox(container, Qt::blue, Qt::green);
        // A width of 184 gives 552-byte rows with no padding, the numbers the header test expects.
        picture->setGeometry(168, 48, 184, 200);
        caption = new TransparentMark(container);
        // Its painted block covers container x 162..365 and y 194..245, which crosses the
        // picture's left edge at x 168 and its right edge at x 351.
        caption->setGeometry(152, 184, 224, 72); // sticks out of the picture on three sides
        caption->raise();
        window.show();
    }
    QWidget window;
    QWidget* container = nullptr;
    QWidget* picture = nullptr;
    QWidget* caption = nullptr;
};

TEST_F(CaptureTest, HeaderHasTheExactBmpLayout) {
    const ByteBuffer file = captureWidgetImage(picture);
    // 110454 bytes: the 54-byte header and 200 rows of 552 bytes.
    ASSERT_EQ(file.length(), 54 + 552 * 200);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    const struct {
        std::size_t offset;
        int size;
        std::uint32_t value;
        const char* field;
    } fields[] = {
        {2, 4, 54 + 552 * 200, "file size"},
        {6, 2, 0, "reserved"},
        {8, 2, 0, "reserved"},
        {10, 4, 54, "pixel offset"},
        {14, 4, 40, "header size"},
        {18, 4, 184, "width"},
        {22, 4, 200, "height"},
        {26, 2, 1, "planes"},
        {28, 2, 24, "bits"},
        {30, 4, 0, "compression"},
        {34, 4, 552 * 200, "image size"},
        {38, 4, 0, "x resolution"},
        {42, 4, 0, "y resolution"},
        {46, 4, 0, "colours used"},
        {50, 4, 0, "important colours"},
    };
    for (const auto& f : fields) {
        EXPECT_EQ(field(file, f.offset, f.size), f.value) << f.field;
    }
}

TEST_F(CaptureTest, RowsAreStoredBottomUpInBlueGreenRedOrder) {
    caption->hide();
    const ByteBuffer file = captureWidgetImage(picture);
    ASSERT_FALSE(file.empty());
    // The first stored row is the bottom one: green, stored as 00 FF 00; the last is blue.
    EXPECT_EQ(file[54], 0x00);
    EXPECT_EQ(file[55], 0xFF);
    EXPECT_EQ(file[56], 0x00);
    const std::size_t lastRow = 54 + 552 * 199;
    EXPECT_EQ(file[lastRow], 0xFF);
    EXPECT_EQ(file[lastRow + 1], 0x00);
    EXPECT_EQ(file[lastRow + 2], 0x00);
}

TEST_F(CaptureTest, CaptionAboveThePictureIsIncludedAndCutAtItsEdge) {
    const ByteBuffer file = captureWidgetImage(picture);
    ASSERT_FALSE(file.empty());
    // The mark covers container x 162..365, y 194..245; the picture x 168..351, y 48..247.
    const struct {
        int x, y;
        QRgb expected;
    } pixels[] = {
        {0, 146, qRgb(255, 0, 0)},   // the mark over the picture's left edge
        {183, 197, qRgb(255, 0, 0)}, // and over its bottom-right corner
        {90, 140, qRgb(0, 255, 0)},  // picture above the mark
        {90, 50, qRgb(0, 0, 255)},
    };
    for (const auto& p : pixels) {
        EXPECT_EQ(bmpPixel(file, p.x, p.y), p.expected) << p.x << "," << p.y;
    }
}

TEST_F(CaptureTest, CaptionMovedOffThePictureIsNotCaptured) {
    // The mark then spans container y 260..311, wholly below the picture's last row at 247.
    caption->move(0, 250); // below the picture, which ends at y 247
    const ByteBuffer file = captureWidgetImage(picture);
    ASSERT_FALSE(file.empty());
    // Samples every seventh pixel in both directions, enough to meet any piece of a 204x52 block
    // that reached into the picture.
    for (int y = 0; y < 200; y += 7) {
        for (int x = 0; x < 184; x += 7) {
            ASSERT_NE(bmpPixel(file, x, y), qRgb(255, 0, 0)) << x << "," << y;
        }
    }
}

TEST_F(CaptureTest, NoWidgetOrAnEmptyOneGivesNothing) {
    // A null widget and a widget of zero width both give an empty buffer.
    EXPECT_TRUE(captureWidgetImage(nullptr).empty());
    picture->resize(0, 10);
    EXPECT_TRUE(captureWidgetImage(picture).empty());
}

TEST(BmpEncodingTest, RowsArePaddedWithZerosToFourBytes) {
    const struct {
        int width;
        int rowBytes;
    } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {183, 552}, {184, 552}};
    for (const auto& c : cases) {
        QImage image(c.width, 2, QImage::Format_ARGB32);
        // Blue 3 and red 1 differ, so the byte order of each pixel shows in the file.
        image.fill(qRgba(1, 2, 3, 4));
        const ByteBuffer file = encodeBmp24(image);
        ASSERT_EQ(file.length(), 54 + 2 * c.rowBytes) << c.width;
        // The image-size field counts the padded rows: 2 * rowBytes.
        EXPECT_EQ(field(file, 34, 4), static_cast<std::uint32_t>(2 * c.rowBytes));
        for (int row = 0; row < 2; ++row) {
            const std::size_t start = 54 + static_cast<std::size_t>(row * c.rowBytes);
            EXPECT_EQ(file[start], 3) << "blue first";
            EXPECT_EQ(file[start + 2], 1) << "red last";
            for (int pad = 3 * c.width; pad < c.rowBytes; ++pad) {
                EXPECT_EQ(file[start + static_cast<std::size_t>(pad)], 0)
                    << c.width << " pad " << pad;
            }
        }
    }
    // A null QImage gives an empty buffer.
    EXPECT_TRUE(encodeBmp24(QImage()).empty());
}

} // namespace
} // namespace zanvik
