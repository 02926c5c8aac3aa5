// The library window and its view over real files: the one window, its size and title,
// the content states, the status text, clicks, hover buttons and the grid's columns; and
// a gallery of the window (three zooms, selection, hover, empty, no matches, light and
// dark) written under the build folder (library-window-gallery/) for a person to look at.
#include "library/CaptureLibraryWindow.h"
#include "library/RecentCaptures.h"
#include "preview/AudioPreviewPlayer.h"
#include "preview/FilePreviewController.h"
#include "preview/FilePreviewPanel.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/CaptureFileDrag.h"
#include "shared/ui/CaptureGlyphButton.h"
#include "support/FakePlatform.h"
#include "support/StaleTexts.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {

QImage screenshot(QSize size, QColor tint) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xE4, 0xEA, 0xF2));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width(), size.height() / 8), tint);
    for (int i = 0; i < 6; ++i)
        painter.fillRect(QRect(size.width() / 12, size.height() / 4 + i * size.height() / 10,
                               size.width() * (6 - i % 3) / 9, size.height() / 30),
                         QColor(0x9A, 0xA2, 0xB0));
    return image;
}

} // namespace

class TestLibraryWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void oneWindowOfTheSize();
    void contentStates();
    void statusCountsVisibleSelection();
    void clicksSelectAndHoverShowsButtons();
    void trashedTileTakesItsTooltip();
    void columnWidths_data();
    void columnWidths();
    void scrollBarOnlyWhenTilesRunPastTheBottom();
    void gridSettlesInOneLayout_data();
    void gridSettlesInOneLayout();
    void followsTheLanguageWhileOpen_data();
    void followsTheLanguageWhileOpen();
    void gallery();

private:
    void makeCaptures(int count);
    void makeScreenshots(int count);
    CaptureLibraryView& open();

    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<RecentCaptures> recents;
    AudioPreviewPlayer audioPreview;
    std::unique_ptr<FilePreviewPanelHolder> previewPanels;
    std::unique_ptr<CaptureLibraryWindow> library;
    QString captures;
    AppearanceMode appearance = AppearanceMode::light;
};

void TestLibraryWindow::init() {
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    platform = std::make_unique<FakePlatform>();
    platform->install();
    captures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/Brenza";
    QDir(captures).removeRecursively();
    QDir().mkpath(captures);
    recents = std::make_unique<RecentCaptures>(*platform->preferences);
    previewPanels = std::make_unique<FilePreviewPanelHolder>(*platform->screens);
    library = std::make_unique<CaptureLibraryWindow>(CaptureLibraryWindow::Services{
        *recents, *platform->preferences, *platform->modalAlert, *platform->clipboard,
        *platform->mediaDecoders, audioPreview, *previewPanels, *platform->screens,
        [this] { return appearance; }, nullptr, &LocalizationManager::shared()});
}

void TestLibraryWindow::cleanup() {
    library.reset();
    previewPanels.reset();
    recents.reset();
    platform.reset();
    BuildTarget::overrideCurrentForTesting(std::nullopt);
}

void TestLibraryWindow::makeCaptures(int count) {
    const QColor tints[] = {QColor(0x4A, 0x7B, 0xC8), QColor(0xC8, 0x6A, 0x4A), QColor(0x4A, 0xA8, 0x6A)};
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0));
    for (int i = 0; i < count; ++i) {
        const QString path =
            captures +
            QStringLiteral("/Brenza Screenshot 2026-03-01 at 09.00.%1.png").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(screenshot(QSize(640, 400), tints[i % 3]).save(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.setFileTime(start.addSecs(i), QFileDevice::FileModificationTime);
    }
    QFile movie(captures + "/Brenza Recording 2026-03-01 at 10.00.00.mov");
    QVERIFY(movie.open(QIODevice::WriteOnly));
    movie.write(QByteArray(2000000, 'm'));
    QFile audio(captures + "/Brenza Audio 2026-03-01 at 11.00.00.m4a");
    QVERIFY(audio.open(QIODevice::WriteOnly));
    audio.write(QByteArray(300000, 'a'));
    QFile text(captures + "/notes.txt");
    QVERIFY(text.open(QIODevice::WriteOnly));
}

void TestLibraryWindow::makeScreenshots(int count) {
    for (int i = 0; i < count; ++i)
        QVERIFY(screenshot(QSize(320, 200), QColor(0x4A, 0x7B, 0xC8))
                    .save(captures +
                          QStringLiteral("/Brenza Screenshot %1.png").arg(i, 2, 10, QLatin1Char('0'))));
}

CaptureLibraryView& TestLibraryWindow::open() {
    library->show({}, {});
    return *library->view();
}

void TestLibraryWindow::oneWindowOfTheSize() {
    makeCaptures(2);
    QVERIFY(!library->hasWindow());
    CaptureLibraryView& view = open();
    QWidget* window = library->window();
    QCOMPARE(window->size(), QSize(820, 560));
    QCOMPARE(window->minimumSize(), QSize(560, 380));
    QVERIFY(window->windowTitle().contains("Brenza"));
    QCOMPARE(view.grid()->model()->rowCount(), 4);
    // Closing hides; the next show rescans into the same window.
    window->close();
    QVERIFY(!window->isVisible());
    QFile::remove(captures + "/notes.txt");
    QFile::remove(captures + "/Brenza Audio 2026-03-01 at 11.00.00.m4a");
    library->show({}, {});
    QCOMPARE(library->window(), window);
    QCOMPARE(library->view(), &view);
    QVERIFY(window->isVisible());
    QCOMPARE(view.grid()->model()->rowCount(), 3);
    // The appearance follows the settings.
    library->applyAppearance(AppearanceMode::dark);
    QVERIFY(window->palette().color(QPalette::Window).lightness() < 80);
}

void TestLibraryWindow::contentStates() {
    CaptureLibraryView& view = open();
    QCOMPARE(view.contentIndex(), 1);
    view.state().setQuery("shot");
    QCOMPARE(view.statusText(), QStringLiteral("0 captures, 0 bytes"));
    makeCaptures(2);
    view.reload();
    QCOMPARE(view.contentIndex(), 0);
    QVERIFY2(view.statusText().startsWith(QStringLiteral("2 captures, ")), qPrintable(view.statusText()));
    view.state().setQuery("09.00.01");
    QVERIFY2(view.statusText().startsWith(QStringLiteral("1 capture, ")), qPrintable(view.statusText()));
    view.state().setFilter(CaptureLibraryFilter::audio);
    QCOMPARE(view.contentIndex(), 2);
    view.state().setQuery(QString());
    view.state().setFilter(CaptureLibraryFilter::all);
    QCOMPARE(view.contentIndex(), 0);
    QCOMPARE(view.searchField()->text(), QString());

    // Typing filters at once; Escape in the field empties the query and leaves the field.
    library->window()->activateWindow();
    view.searchField()->setFocus();
    QTest::keyClicks(view.searchField(), "zzz");
    QCOMPARE(view.state().query(), QStringLiteral("zzz"));
    QCOMPARE(view.contentIndex(), 2);
    QTest::keyClick(view.searchField(), Qt::Key_Escape);
    QCOMPARE(view.state().query(), QString());
    QVERIFY(!view.searchField()->hasFocus());
    QCOMPARE(view.contentIndex(), 0);
}

void TestLibraryWindow::statusCountsVisibleSelection() {
    makeCaptures(3);
    CaptureLibraryView& view = open();
    view.actions().selectAll();
    QCOMPARE(view.actions().destructiveTitle(), QStringLiteral("Move 5 to Trash"));
    view.state().setFilter(CaptureLibraryFilter::images);
    QVERIFY(view.statusText().startsWith(QStringLiteral("3 selected")));
    view.state().setFilter(CaptureLibraryFilter::videos);
    view.state().setQuery("nothing like this");
    // Every selected capture hidden: the overall text.
    QVERIFY(view.statusText().startsWith(QStringLiteral("0 captures")));
}

void TestLibraryWindow::clicksSelectAndHoverShowsButtons() {
    makeCaptures(3);
    CaptureLibraryView& view = open();
    QApplication::processEvents();
    QWidget* viewport = view.grid()->viewport();
    const QRect first = view.tileRect(0);
    const QRect third = view.tileRect(2);
    QVERIFY(!first.isEmpty());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, first.center());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, third.center());
    QCOMPARE(view.actions().selectedURLs().size(), 3);
    // A drag from a tile of the selection carries the selection, after 6 points.
    QList<QUrl> dragged;
    view.dragCoordinator().runSession = [&](QDrag& drag) {
        dragged = drag.mimeData()->urls();
        return Qt::CopyAction;
    };
    QTest::mousePress(viewport, Qt::LeftButton, {}, third.center());
    QTest::mouseMove(viewport, third.center() + QPoint(3, 0));
    QVERIFY(dragged.isEmpty());
    QMouseEvent move(QEvent::MouseMove, QPointF(third.center() + QPoint(12, 0)),
                     viewport->mapToGlobal(QPointF(third.center() + QPoint(12, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, third.center() + QPoint(12, 0));
    QCOMPARE(dragged.size(), 3);
    // A double click selects the tile alone and opens it alone.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, first.center());
    QCOMPARE(view.actions().selectedURLs().size(), 1);
    QCOMPARE(platform->desktopFiles->opened, view.actions().selectedURLs());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, third.center());
    // A click on no tile clears the selection.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 5, viewport->height() - 5));
    QVERIFY(view.actions().selectedURLs().isEmpty());
    // The newest are the audio file and the movie; the third tile is a screenshot.
    QTest::mouseMove(viewport, third.center());
    QApplication::processEvents();
    QStringList symbols;
    for (auto* button : viewport->findChildren<CaptureGlyphButton*>())
        symbols.append(button->symbol());
    symbols.sort();
    QCOMPARE(symbols, (QStringList{"doc.on.doc", "eye", "pencil.tip.crop.circle", "pin", "xmark"}));

    // Ctrl+A, Space: the preview panel shows the files, under the library's control.
    view.grid()->setFocus();
    QTest::keyClick(view.grid(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view.grid(), Qt::Key_Space);
    QTRY_VERIFY(library->quickLook().isVisible());
    QCOMPARE(int(library->quickLook().items().size()), 5);
    QTest::keyClick(&previewPanels->panel(), Qt::Key_Escape);
    QTRY_VERIFY(!library->quickLook().isVisible());
    QVERIFY(library->quickLook().items().empty());
}

// The pointer rests on a tile's Preview button and its tooltip shows; the tile is trashed
// from the keyboard: the tooltip goes with the tile's buttons.
void TestLibraryWindow::trashedTileTakesItsTooltip() {
    QTemporaryDir trash;
    platform->trash->folder = trash.path();
    makeScreenshots(2);
    CaptureLibraryView& view = open();
    AnnotationTooltip tooltip(*platform->screens);
    AnnotationTooltip::attach(library->window(), &tooltip);
    QApplication::processEvents();
    QWidget* viewport = view.grid()->viewport();
    const QPoint tile = view.tileRect(0).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, tile + QPoint(0, 30));
    QCOMPARE(view.actions().selectedURLs().size(), 1);
    QTest::mouseMove(viewport, tile);
    QApplication::processEvents();
    CaptureGlyphButton* preview = nullptr;
    for (auto* button : viewport->findChildren<CaptureGlyphButton*>())
        if (button->symbol() == QStringLiteral("eye"))
            preview = button;
    QVERIFY(preview);
    const QPointF centre(preview->width() / 2.0, preview->height() / 2.0);
    QEnterEvent enter(centre, preview->mapTo(viewport, centre), preview->mapToGlobal(centre));
    QApplication::sendEvent(preview, &enter);
    platform->scheduler->advance(CaptureGlyphButton::tooltipDelaySeconds);
    QVERIFY(tooltip.isShown());
    QCOMPARE(tooltip.text(), preview->help());

    platform->modalAlert->answers = {0};
    QTest::keyClick(view.grid(), Qt::Key_Delete);
    QTRY_COMPARE(view.grid()->model()->rowCount(), 1);
    QApplication::processEvents();
    QVERIFY(!tooltip.isShown());
}

void TestLibraryWindow::columnWidths_data() {
    QTest::addColumn<double>("available");
    QTest::addColumn<CaptureLibraryZoom>("zoom");
    QTest::addColumn<double>("width");
    QTest::newRow("narrow: one column at the minimum") << 100.0 << CaptureLibraryZoom::small << 120.0;
    QTest::newRow("three columns fill") << 400.0 << CaptureLibraryZoom::small << 124.0;
    QTest::newRow("two columns fill") << 500.0 << CaptureLibraryZoom::large << 243.0;
    QTest::newRow("one wide column capped") << 450.0 << CaptureLibraryZoom::large << 360.0;
    QTest::newRow("medium exact") << 354.0 << CaptureLibraryZoom::medium << 170.0;
}

void TestLibraryWindow::columnWidths() {
    QFETCH(double, available);
    QFETCH(CaptureLibraryZoom, zoom);
    QTEST(CaptureLibraryView::columnWidth(available, zoom), "width");
}

void TestLibraryWindow::scrollBarOnlyWhenTilesRunPastTheBottom() {
    makeCaptures(2);
    CaptureLibraryView& view = open();
    QListView* grid = view.grid();
    QTRY_COMPARE(grid->model()->rowCount(), 4);
    // Every tile laid out inside the view.
    const auto lastTile = [grid] {
        return grid->visualRect(grid->model()->index(grid->model()->rowCount() - 1, 0));
    };
    QTRY_VERIFY(!lastTile().isEmpty() && lastTile().bottom() < grid->viewport()->height());
    QVERIFY(!grid->verticalScrollBar()->isVisible());
    // Enough tiles for several screens: the bar shows, and the last tile is below the fold.
    makeCaptures(40);
    view.reload();
    QTRY_COMPARE(grid->model()->rowCount(), 42);
    QTRY_VERIFY(grid->verticalScrollBar()->isVisible());
    QVERIFY(lastTile().top() > grid->viewport()->height());
}

void TestLibraryWindow::gridSettlesInOneLayout_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("size");
    const QList<QSize> sizes{QSize(820, 560), QSize(560, 380), QSize(700, 560), QSize(1000, 560),
                             QSize(1300, 800)};
    for (const QSize& size : sizes)
        for (int count = 1; count <= 12; ++count)
            QTest::addRow("%d at %dx%d", count, size.width(), size.height()) << count << size;
}

// Whatever the count and the width, the grid lays out once and stays: no scroll bar and
// column count feeding each other, a bar only when tiles lie below the fold, and every
// tile within reach.
void TestLibraryWindow::gridSettlesInOneLayout() {
    QFETCH(int, count);
    QFETCH(QSize, size);
    makeScreenshots(count);
    CaptureLibraryView& view = open();
    library->window()->resize(size);
    QListView* grid = view.grid();
    QScrollBar* bar = grid->verticalScrollBar();
    QTRY_COMPARE(grid->model()->rowCount(), count);
    QApplication::processEvents();

    // Once the loop has settled, nothing lays the grid out again.
    struct Relayouts : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                event->type() == QEvent::Hide)
                ++count;
            return false;
        }
    } relayouts;
    grid->viewport()->installEventFilter(&relayouts);
    bar->installEventFilter(&relayouts);
    QTest::qWait(200);
    QCOMPARE(relayouts.count, 0);

    const int viewHeight = grid->viewport()->height();
    int lowest = 0;
    for (int row = 0; row < count; ++row) {
        const QRect tile = view.tileRect(row);
        QVERIFY2(!tile.isEmpty(), qPrintable(QString::number(row)));
        QVERIFY2(tile.left() >= 0 && tile.right() < grid->viewport()->width(),
                 qPrintable(QString::number(row)));
        lowest = std::max(lowest, grid->visualRect(grid->model()->index(row, 0)).bottom() - 14);
    }
    // The bar shows exactly when the lowest tile ends below the fold, and reaches it.
    QCOMPARE(bar->isVisible(), lowest >= viewHeight);
    if (bar->isVisible())
        QVERIFY(lowest < viewHeight + bar->maximum());
}

void TestLibraryWindow::followsTheLanguageWhileOpen_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << "de";
    QTest::newRow("Japanese") << "ja";
}

// The library is made once and kept: a language chosen while it is open shows in it at
// once, with its query, filter and selection kept, in every state's texts.
void TestLibraryWindow::followsTheLanguageWhileOpen() {
    QFETCH(QString, language);
    LocalizationManager& localization = LocalizationManager::shared();
    localization.apply(AppLanguage::en);
    const auto restore = qScopeGuard([&] { localization.apply(AppLanguage::en); });
    makeCaptures(3);
    CaptureLibraryView& view = open();
    QWidget* window = library->window();
    view.state().setFilter(CaptureLibraryFilter::images);
    view.actions().selectAll();
    QVERIFY(view.statusText().startsWith(QStringLiteral("3 selected")));
    QCOMPARE(view.searchField()->placeholderText(), QStringLiteral("Search"));

    localization.apply(*fromRawValue<AppLanguage>(language));
    const QHash<QString, QString> table = shippedTable(language);
    QCOMPARE(library->window(), window);
    QCOMPARE(window->windowTitle(), L(QStringLiteral("library.windowTitle"), QStringLiteral("Brenza")));
    QVERIFY(window->windowTitle() != QStringLiteral("Brenza Capture Library"));
    QCOMPARE(view.searchField()->placeholderText(), table.value("library.search"));
    QCOMPARE(view.state().filter(), CaptureLibraryFilter::images);
    QVERIFY(!view.statusText().startsWith(QStringLiteral("3 selected")));
    QStringList shown;
    for (const QLabel* label : window->findChildren<QLabel*>())
        shown << label->text();
    QVERIFY2(shown.contains(view.statusText()), qPrintable(shown.join(" | ")));
    QVERIFY(shown.contains(table.value("library.empty")));
    QVERIFY(shown.contains(table.value("library.noMatches")));
    QStringList filters;
    for (const QToolButton* button : window->findChildren<QToolButton*>())
        filters << button->text();
    QVERIFY(filters.contains(table.value("library.filter.images")));
    const QStringList left = englishTextsLeft(*window, language);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(" | ")));

    localization.apply(AppLanguage::en);
    QCOMPARE(view.searchField()->placeholderText(), QStringLiteral("Search"));
    QVERIFY2(englishTextsLeft(*window, language).size() > 5, "the English window's texts are seen");
}

void TestLibraryWindow::gallery() {
    QDir out(QCoreApplication::applicationDirPath());
    QVERIFY(out.mkpath("library-window-gallery"));
    QVERIFY(out.cd("library-window-gallery"));
    const auto grab = [&](const QString& name) {
        QApplication::processEvents();
        QTest::qWait(600);
        QApplication::processEvents();
        const QImage image = library->window()->grab().toImage();
        QVERIFY(image.save(out.filePath(name + ".png")));
    };
    for (AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
        appearance = mode;
        const QString theme = mode == AppearanceMode::dark ? "dark" : "light";
        if (library->hasWindow())
            library->applyAppearance(mode);
        CaptureLibraryView& view = open();
        view.state().setQuery(QString());
        view.state().setFilter(CaptureLibraryFilter::all);
        grab("empty-" + theme);
        if (recents->entries().isEmpty())
            makeCaptures(7);
        view.reload();
        for (CaptureLibraryZoom zoom : allCases<CaptureLibraryZoom>()) {
            view.state().setZoom(zoom);
            grab(QStringLiteral("grid-%1-%2").arg(toRawValue(zoom), theme));
        }
        view.state().setZoom(CaptureLibraryZoom::medium);
        QApplication::processEvents();
        QWidget* viewport = view.grid()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, view.tileRect(1).center());
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, view.tileRect(3).center());
        QTest::mouseMove(viewport, view.tileRect(4).center());
        grab("selection-hover-" + theme);
        view.actions().clearSelection();
        view.state().setQuery("no such capture");
        grab("no-matches-" + theme);
    }
}

QTEST_MAIN(TestLibraryWindow)
#include "tst_library_window.moc"
