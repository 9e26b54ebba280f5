// The program's icon: the files kept in window/icons are what draw_icon draws, the icon file
// holds its three images in their colours, every image shows the picture, and the window
// carries the icon.
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "window/form1.h"
#include "tests/support/window_support.h"

namespace {

const QString kIconDir = QStringLiteral(ICON_DIR);
const int kDesktopSizes[] = {16, 32, 48, 64, 128, 256};

QByteArray Contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage IconImage(const QString &path, int index) {
    QImageReader reader(path, "ico");
    if (!reader.jumpToImage(index)) return {};
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

struct Centre {
    double x = 0, y = 0;
    int count = 0;
};

// The pixels of one colour and their centre.
Centre CentreOf(const QImage &image, QRgb colour) {
    Centre centre;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255 && (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                centre.x += x;
                centre.y += y;
                ++centre.count;
            }
        }
    }
    if (centre.count > 0) centre.x /= centre.count, centre.y /= centre.count;
    return centre;
}

// A white sheet with a black outline, its cyan band at the top and its grey shadow at the lower
// right, on a transparent ground. Smoothed images blend the colours at their edges, so only
// their clear colours are looked at.
void ExpectThePicture(const QImage &image) {
    const int last = image.width() - 1;
    for (QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)}) {
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    }
    const Centre sheet = CentreOf(image, qRgb(255, 255, 255));
    const Centre outline = CentreOf(image, qRgb(0, 0, 0));
    const Centre band = CentreOf(image, qRgb(0, 255, 255));
    const Centre shadow = CentreOf(image, qRgb(128, 128, 128));
    const int area = image.width() * image.height();
    QVERIFY2(sheet.count > area / 6, "the sheet is white");
    QVERIFY2(outline.count > 0, "the sheet has a black outline");
    QVERIFY2(band.count > 0 && band.y < sheet.y, "the cyan band is at the top");
    QVERIFY2(shadow.count > 0 && shadow.x > sheet.x && shadow.y > sheet.y, "the shadow is at the lower right");
}

}  // namespace

class IconTest : public QObject {
    Q_OBJECT

private slots:
    void theKeptFilesAreWhatDrawIconDraws() {
        QTemporaryDir drawn;
        QVERIFY(drawn.isValid());
        QProcess draw;
        draw.start(QStringLiteral(DRAW_ICON), {drawn.path()});
        QVERIFY(draw.waitForFinished(30000));
        QCOMPARE(draw.exitCode(), 0);

        QCOMPARE(Contents(drawn.filePath("dds.ico")), Contents(QDir(kIconDir).filePath("dds.ico")));
        for (int size : kDesktopSizes) {
            const QString name = QStringLiteral("dds-%1.png").arg(size);
            const QImage kept(QDir(kIconDir).filePath(name));
            QVERIFY2(!kept.isNull(), qPrintable(name));
            QCOMPARE(QImage(drawn.filePath(name)), kept);
        }
    }

    void theIconFileHoldsThreeImages_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("bits");
        QTest::newRow("32 x 32 in 16 colours") << 0 << 32 << 16 << 4;
        QTest::newRow("16 x 16 in 16 colours") << 1 << 16 << 16 << 4;
        QTest::newRow("32 x 32 in two colours") << 2 << 32 << 2 << 1;
    }
    void theIconFileHoldsThreeImages() {
        QFETCH(int, index);
        QFETCH(int, size);
        QFETCH(int, colours);
        QFETCH(int, bits);
        const QByteArray file = Contents(QDir(kIconDir).filePath("dds.ico"));
        QVERIFY(file.size() > 6 + 3 * 16);
        const auto *bytes = reinterpret_cast<const uchar *>(file.constData());
        QCOMPARE(qFromLittleEndian<quint16>(bytes + 2), quint16(1));
        QCOMPARE(qFromLittleEndian<quint16>(bytes + 4), quint16(3));

        const uchar *entry = bytes + 6 + 16 * index;
        QCOMPARE(int(entry[0]), size);
        QCOMPARE(int(entry[1]), size);
        QCOMPARE(int(entry[2]), colours);
        QCOMPARE(int(qFromLittleEndian<quint16>(entry + 6)), bits);
        const quint32 length = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        QVERIFY(offset + length <= quint32(file.size()));
        const uchar *header = bytes + offset;
        QCOMPARE(qFromLittleEndian<qint32>(header + 4), size);
        QCOMPARE(qFromLittleEndian<qint32>(header + 8), 2 * size);
        QCOMPARE(int(qFromLittleEndian<quint16>(header + 14)), bits);
        const int row_bytes = [](int bits_per_row) { return (bits_per_row + 31) / 32 * 4; }(size * bits);
        const int mask_bytes = [](int bits_per_row) { return (bits_per_row + 31) / 32 * 4; }(size);
        QCOMPARE(length, quint32(40 + 4 * colours + (row_bytes + mask_bytes) * size));

        // The standard 16 colours, or black and white; each as blue, green, red, 0.
        const QList<QRgb> expected =
            colours == 16 ? QList<QRgb>{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF}
                          : QList<QRgb>{0x000000, 0xFFFFFF};
        for (int i = 0; i < colours; ++i) {
            const uchar *quad = header + 40 + 4 * i;
            QCOMPARE(qRgb(quad[2], quad[1], quad[0]) & 0xFFFFFF, expected[i]);
        }

        const QImage image = IconImage(QDir(kIconDir).filePath("dds.ico"), index);
        QCOMPARE(image.size(), QSize(size, size));
        if (colours == 16) {
            ExpectThePicture(image);
        } else {
            int transparent = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) transparent += qAlpha(image.pixel(x, y)) == 0 ? 1 : 0;
            }
            const Centre white = CentreOf(image, qRgb(255, 255, 255));
            const Centre black = CentreOf(image, qRgb(0, 0, 0));
            QCOMPARE(transparent + white.count + black.count, size * size);
            QVERIFY(transparent > 0 && white.count > size * size / 6);
            QVERIFY(black.y < white.y);  // the band, drawn black
        }
    }

    void eachDesktopSizeShowsThePicture_data() {
        QTest::addColumn<int>("size");
        for (int size : kDesktopSizes) QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void eachDesktopSizeShowsThePicture() {
        QFETCH(int, size);
        const QImage image = QImage(QDir(kIconDir).filePath(QStringLiteral("dds-%1.png").arg(size)))
                                 .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));
        ExpectThePicture(image);
    }

    void theWindowCarriesTheIcon() {
        Form1 form;
        const QIcon icon = form.windowIcon();
        for (int size : kDesktopSizes) QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        const QImage kept = QImage(QDir(kIconDir).filePath("dds-32.png")).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32), kept);
    }

private:
    const testsupport::MachineWithoutSerialPorts machine;  // before any window
};

QTEST_MAIN(IconTest)
#include "icon_test.moc"
