// The face-seeded GrabCut person segmenter: what it marks as person, how often it works,
// and how long a face is remembered.
#include "platform/linux/GrabCutPersonSegmenter.h"

#include <QFile>
#include <QPainter>
#include <QTest>

namespace {

// A person (face over a torso) in front of a striped wall, 320 px square; the face's box
// in working pixels (160 px) is returned by `face`.
QImage sitter() {
    QImage image(320, 320, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int x = 0; x < 320; x += 16)
        painter.fillRect(x, 0, 16, 320, (x / 16) % 2 ? QColor(20, 160, 40) : QColor(40, 60, 200));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 40, 30));
    painter.drawRoundedRect(QRectF(70, 180, 180, 160), 40, 40);
    painter.setBrush(QColor(230, 180, 150));
    painter.drawEllipse(QRectF(112, 64, 96, 112));
    return image;
}

const QRectF faceBox(56, 32, 48, 56);

struct CountingFinder {
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    std::shared_ptr<bool> found = std::make_shared<bool>(true);
    GrabCutPersonSegmenter::FaceFinder finder() const {
        return [calls = calls, found = found](const QImage& grey) -> std::optional<QRectF> {
            ++*calls;
            if (!*found)
                return std::nullopt;
            // The box is given for a 160 px working image.
            const double scale = grey.width() / 160.0;
            return QRectF(faceBox.topLeft() * scale, faceBox.size() * scale);
        };
    }
};

} // namespace

class TestPersonSegmenter : public QObject {
    Q_OBJECT

private slots:
    void marksThePersonAndNotTheWall() {
        CountingFinder face;
        GrabCutPersonSegmenter segmenter(face.finder());
        const QImage mask = segmenter.mask(sitter(), 10);
        QCOMPARE(mask.size(), QSize(320, 320));
        QCOMPARE(mask.format(), QImage::Format_Grayscale8);
        const auto at = [&](int x, int y) { return qGray(mask.pixel(x, y)); };
        QVERIFY2(at(160, 120) > 200, "face");
        QVERIFY2(at(160, 260) > 160, "torso");
        QVERIFY2(at(10, 10) < 30, "corner");
        QVERIFY2(at(20, 200) < 60, "wall beside the torso");
        // Feathered: the edge between torso and wall passes through middle values.
        bool soft = false;
        for (int x = 40; x < 100; ++x)
            soft = soft || (at(x, 260) > 40 && at(x, 260) < 215);
        QVERIFY(soft);
    }

    void worksAtMostEveryTenthOfASecond() {
        CountingFinder face;
        GrabCutPersonSegmenter segmenter(face.finder());
        const QImage first = segmenter.mask(sitter(), 10);
        const QImage again = segmenter.mask(sitter(), 10.05);
        QCOMPARE(*face.calls, 1);
        QCOMPARE(again, first);
        // Another size between runs: the last mask scaled.
        QCOMPARE(segmenter.mask(sitter().scaled(160, 160), 10.08).size(), QSize(160, 160));
        segmenter.mask(sitter(), 10.11);
        QCOMPARE(*face.calls, 2);
    }

    void aFaceIsRememberedForOneSecond() {
        CountingFinder face;
        GrabCutPersonSegmenter segmenter(face.finder());
        QVERIFY(!segmenter.mask(sitter(), 10).isNull());
        *face.found = false;
        QVERIFY2(!segmenter.mask(sitter(), 10.9).isNull(), "the face seen 0.9 s ago still seeds");
        QVERIFY2(segmenter.mask(sitter(), 11.2).isNull(), "no face for over a second: no mask");
    }

    void noFaceEverMeansNoMask() {
        CountingFinder face;
        *face.found = false;
        GrabCutPersonSegmenter segmenter(face.finder());
        QVERIFY(segmenter.mask(sitter(), 1).isNull());
        QVERIFY(segmenter.mask(QImage(), 2).isNull());
    }

    void theCascadeFindsNoFaceInAnEmptyRoom() {
        if (GrabCutPersonSegmenter::cascadePath().isEmpty())
            QSKIP("the face cascade (opencv-data) is not installed");
        GrabCutPersonSegmenter segmenter;
        QImage wall(320, 240, QImage::Format_RGB32);
        wall.fill(QColor(200, 200, 190));
        QVERIFY(segmenter.mask(wall, 1).isNull());
    }
};

QTEST_MAIN(TestPersonSegmenter)
#include "tst_PersonSegmenter.moc"
