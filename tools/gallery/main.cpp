// The control gallery: every control of the panel kit in each state, dark and light.
//   brenza-gallery                     shows the cards in a window
//   brenza-gallery --snapshots DIR     saves DIR/<theme>-<control>.png and exits
#include "Gallery.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>

namespace {
QList<GalleryCard> allCards(bool dark, const QString& mediaFolder) {
    QList<GalleryCard> cards = Gallery::toolbarCards(dark);
    cards += Gallery::panelCards(dark);
    cards += Gallery::editorCards(dark);
    cards += Gallery::mediaCards(dark, mediaFolder);
    return cards;
}

int saveSnapshots(const QString& folder, const QString& mediaFolder) {
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "brenza-gallery: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    int failures = 0;
    for (bool dark : {true, false}) {
        const QList<GalleryCard> cards = allCards(dark, mediaFolder);
        // Animations (hover fills, tooltip bubbles, springs) settle before the pictures.
        Gallery::settle(600);
        for (const GalleryCard& card : cards) {
            card.widget->adjustSize();
            const QString path =
                QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(dark ? "dark" : "light", card.name));
            if (!card.widget->grab().save(path)) {
                std::fprintf(stderr, "brenza-gallery: cannot save %s\n", qPrintable(path));
                ++failures;
            } else {
                std::printf("%s\n", qPrintable(path));
            }
            delete card.widget;
        }
    }
    return failures == 0 ? 0 : 1;
}

QWidget* galleryWindow(const QString& mediaFolder) {
    auto* tabs = new QTabWidget();
    for (bool dark : {true, false}) {
        auto* page = new QWidget();
        page->setPalette(Gallery::palette(dark));
        page->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(page);
        for (const GalleryCard& card : allCards(dark, mediaFolder))
            layout->addWidget(card.widget);
        auto* scroll = new QScrollArea();
        scroll->setWidget(page);
        tabs->addTab(scroll, dark ? QStringLiteral("Dark") : QStringLiteral("Light"));
    }
    tabs->resize(1200, 900);
    return tabs;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The gallery draws on the platform's backends, or on the fakes under BRENZA_PLATFORM=fake.
    const Platform::Installation platform(PlatformLoader::load(PlatformLoader::requestedSet()));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("brenza-gallery"));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption snapshots(QStringLiteral("snapshots"),
                                 QStringLiteral("Save one PNG per control and exit."),
                                 QStringLiteral("folder"));
    parser.addOption(snapshots);
    parser.process(app);

    QTemporaryDir media;
    Gallery::makeMediaFiles(media.path());
    if (parser.isSet(snapshots))
        return saveSnapshots(parser.value(snapshots), media.path());
    QWidget* window = galleryWindow(media.path());
    window->show();
    return app.exec();
}
