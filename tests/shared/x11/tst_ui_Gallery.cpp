// Runs the control gallery under the X server and keeps one PNG per control and theme
// in the build folder (gallery-snapshots/), so the controls can be looked at without
// starting the product.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTest>

class TestGallery : public QObject {
    Q_OBJECT
private slots:
    void snapshotsOfEveryControl();
};

void TestGallery::snapshotsOfEveryControl() {
    const QDir build(QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    const QString gallery = build.filePath(QStringLiteral("tools/gallery/brenza-gallery"));
    QVERIFY2(QFileInfo::exists(gallery), qPrintable("build the gallery first: " + gallery));
    const QString folder = build.filePath(QStringLiteral("gallery-snapshots"));
    QDir(folder).removeRecursively();

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(gallery, {QStringLiteral("--snapshots"), folder});
    QVERIFY(process.waitForFinished(300000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    const QStringList controls = {"bar-button",    "split-button",     "menu-button",       "toolbar-tooltip",
                                  "toast",         "panel-theme",      "panel-icon-button", "panel-tab-pill",
                                  "panel-tooltip", "vertical-reorder", "symbols",           "transport-bar",
                                  "waveform",      "glyph-button",     "color-panel"};
    for (const QString& control : controls) {
        QImage dark(QDir(folder).filePath("dark-" + control + ".png"));
        QImage light(QDir(folder).filePath("light-" + control + ".png"));
        QVERIFY2(!dark.isNull() && !light.isNull(), qPrintable(control));
        QVERIFY2(dark.width() >= 120 && dark.height() >= 60, qPrintable(control));
        // Something is drawn: many colours, and the themes differ.
        QSet<QRgb> colours;
        for (int y = 0; y < dark.height(); y += 2)
            for (int x = 0; x < dark.width(); x += 2)
                colours.insert(dark.pixel(x, y));
        QVERIFY2(colours.size() > 20, qPrintable(control));
        QVERIFY2(dark.pixel(2, 2) != light.pixel(2, 2), qPrintable(control));
    }
    std::printf("gallery snapshots: %s\n", qPrintable(QDir(folder).absolutePath()));
}

QTEST_GUILESS_MAIN(TestGallery)
#include "tst_ui_Gallery.moc"
