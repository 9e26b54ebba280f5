// Draws the program's icon, a white sheet drawn tilted with a black outline, a cyan band along
// its top edge and a grey shadow at its lower right, and writes it into a folder:
//   dds.ico      32 x 32 and 16 x 16 in 16 colours, 32 x 32 in two colours
//   dds-N.png    N = 16, 32, 48, 64, 128, 256, for the desktop and the window's title bar
// The small images are drawn without smoothing, pixel by pixel in the standard 16 colours (the
// 16 and 32 PNGs are the same pictures as the 16-colour images); the large ones are smoothed.
//
//   draw_icon FOLDER
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

// The standard 16-colour palette, in its usual order.
const QRgb kStandardColours[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};
const QRgb kTwoColours[2] = {qRgb(0, 0, 0), qRgb(255, 255, 255)};

enum class Colours { Sixteen, Two };

// The picture on a 32 x 32 grid: the sheet is 18 wide and 23 high, turned 15 degrees.
constexpr double kGrid = 32;
constexpr double kSheetWidth = 18, kSheetHeight = 23, kBandHeight = 5, kShadowOffset = 2.5;

QTransform SheetPlace() {
    QTransform place;
    place.translate(15, 15.5);
    place.rotate(-15);
    place.translate(-kSheetWidth / 2, -kSheetHeight / 2);
    return place;
}

QImage Draw(int size, Colours colours, bool smooth) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(3780);  // 96 dots per inch, whatever screen there is
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.scale(size / kGrid, size / kGrid);

    const QRectF sheet(0, 0, kSheetWidth, kSheetHeight);
    const QPolygonF outline = SheetPlace().map(QPolygonF(sheet));
    const QPolygonF band = SheetPlace().map(QPolygonF(QRectF(0, 0, kSheetWidth, kBandHeight)));
    const bool two = colours == Colours::Two;

    painter.setPen(Qt::NoPen);
    painter.setBrush(two ? QBrush(Qt::black, Qt::Dense4Pattern) : QBrush(QColor(128, 128, 128)));
    painter.drawPolygon(outline.translated(kShadowOffset, kShadowOffset));
    painter.setBrush(Qt::white);
    painter.drawPolygon(outline);
    painter.setBrush(two ? QColor(Qt::black) : QColor(0, 255, 255));
    painter.drawPolygon(band);

    // One pixel wide on the small images, in proportion on the large ones.
    QPen pen(Qt::black, smooth ? 0.9 : 0);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(outline);
    return image;
}

// One image of the icon file: a bitmap header, the palette, the colour bits and the mask, rows
// from the bottom up, each row padded to four bytes. A set mask bit makes the pixel transparent.
QByteArray IconImage(const QImage &image, const QRgb *palette, int colour_count, int bits) {
    const int size = image.width();
    const int colour_row = ((size * bits + 31) / 32) * 4;
    const int mask_row = ((size + 31) / 32) * 4;
    QByteArray colour_bits(colour_row * size, '\0');
    QByteArray mask_bits(mask_row * size, '\0');
    for (int y = 0; y < size; ++y) {
        const int row = size - 1 - y;
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0) {
                mask_bits[row * mask_row + x / 8] = char(mask_bits[row * mask_row + x / 8] | (0x80 >> (x % 8)));
                continue;
            }
            int index = 0;
            while (index < colour_count && palette[index] != (pixel | 0xFF000000u)) ++index;
            if (index == colour_count || qAlpha(pixel) != 255) {
                std::fprintf(stderr, "draw_icon: pixel %d,%d of the %d x %d image is not in its palette\n", x, y,
                             size, size);
                std::exit(1);
            }
            const int per_byte = 8 / bits;
            const int shift = (per_byte - 1 - x % per_byte) * bits;
            char &byte = colour_bits[row * colour_row + x / per_byte];
            byte = char(byte | (index << shift));
        }
    }

    QByteArray header(40, '\0');
    auto put32 = [&header](int at, quint32 value) { qToLittleEndian<quint32>(value, header.data() + at); };
    auto put16 = [&header](int at, quint16 value) { qToLittleEndian<quint16>(value, header.data() + at); };
    put32(0, 40);
    put32(4, size);
    put32(8, 2 * size);  // the colour bits and the mask, one above the other
    put16(12, 1);
    put16(14, bits);
    put32(20, colour_bits.size() + mask_bits.size());

    QByteArray colours;
    for (int index = 0; index < colour_count; ++index) {
        const char quad[4] = {char(qBlue(palette[index])), char(qGreen(palette[index])), char(qRed(palette[index])), 0};
        colours.append(quad, 4);
    }
    return header + colours + colour_bits + mask_bits;
}

struct IconEntry {
    QImage image;
    const QRgb *palette;
    int colour_count;
    int bits;
};

QByteArray IconFile(const std::vector<IconEntry> &entries) {
    QByteArray directory(6 + 16 * int(entries.size()), '\0');
    qToLittleEndian<quint16>(1, directory.data() + 2);
    qToLittleEndian<quint16>(quint16(entries.size()), directory.data() + 4);
    QByteArray images;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IconEntry &entry = entries[i];
        const QByteArray image = IconImage(entry.image, entry.palette, entry.colour_count, entry.bits);
        char *at = directory.data() + 6 + 16 * i;
        at[0] = char(entry.image.width());
        at[1] = char(entry.image.height());
        at[2] = char(entry.colour_count);
        qToLittleEndian<quint16>(1, at + 4);
        qToLittleEndian<quint16>(quint16(entry.bits), at + 6);
        qToLittleEndian<quint32>(quint32(image.size()), at + 8);
        qToLittleEndian<quint32>(quint32(directory.size() + images.size()), at + 12);
        images += image;
    }
    return directory + images;
}

bool Write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_icon FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    const QImage colour32 = Draw(32, Colours::Sixteen, false);
    const QImage colour16 = Draw(16, Colours::Sixteen, false);
    const QImage two32 = Draw(32, Colours::Two, false);
    const QByteArray icon = IconFile({{colour32, kStandardColours, 16, 4},
                                      {colour16, kStandardColours, 16, 4},
                                      {two32, kTwoColours, 2, 1}});
    bool written = Write(folder.filePath(QStringLiteral("dds.ico")), icon);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QImage image = size == 16 ? colour16 : size == 32 ? colour32 : Draw(size, Colours::Sixteen, true);
        written = image.save(folder.filePath(QStringLiteral("dds-%1.png").arg(size)), "PNG") && written;
    }
    if (!written) {
        std::fprintf(stderr, "draw_icon: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
