// Each window we show, opened on a display of 960x540 points (1920x1080 at scale 2),
// 1366x768 at scale 1.5, and 1920x1080: it lies inside the display's visible frame with
// room for its title bar above, and opens centred; and the library and the welcome guide
// close with Escape.
#include "SettingsWindowFixture.h"
#include "app/onboarding/BrenzaOnboarding.h"
#include "app/settings/SettingsAboutPage.h"
#include "app/settings/SettingsPermissionsSheet.h"
#include "library/CaptureLibraryWindow.h"
#include "library/RecentCaptures.h"
#include "platform/fake/FakeTranslationPackInstaller.h"
#include "preview/AudioPreviewPlayer.h"
#include "preview/FilePreviewPanel.h"
#include "shared/build/BuildTarget.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/ui/WindowPlacement.h"
#include "translation/TranslationPackDownloader.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace {

enum class Window { library, settings, welcomeGuide, languagePack, preview, permissionsSheet };

// A visible frame of that size in points, from the origin.
ScreenDescription display(QSizeF points) {
    return FakeScreens::display(QRectF(QPointF(0, 0), points));
}

} // namespace

Q_DECLARE_METATYPE(Window)

class TestWindowFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect); }
    void cleanupTestCase() { BuildTarget::overrideCurrentForTesting(std::nullopt); }

    void fitsItsDisplayCentred_data();
    void fitsItsDisplayCentred();
    void libraryEscapeEmptiesTheSearchThenCloses();
    void welcomeGuideClosesWithEscape();
};

void TestWindowFit::fitsItsDisplayCentred_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QSizeF>("points");
    // The size it opens at where there is room.
    QTest::addColumn<QSize>("size");
    const QList<std::pair<const char*, QSizeF>> displays{{"960x540", QSizeF(960, 540)},
                                                         {"1366x768 at 1.5", QSizeF(1366 / 1.5, 768 / 1.5)},
                                                         {"1920x1080", QSizeF(1920, 1080)}};
    const QList<std::tuple<const char*, Window, QSize>> windows{
        {"library", Window::library, QSize(820, 560)},
        {"settings", Window::settings, QSize(SettingsWindow::width, SettingsWindow::height)},
        {"welcome guide", Window::welcomeGuide, QSize(520, 560)},
        {"language pack", Window::languagePack, QSize(380, 120)},
        {"preview", Window::preview, QSize(FilePreviewPanel::width, FilePreviewPanel::height)},
        {"permissions sheet", Window::permissionsSheet,
         QSize(SettingsPermissionsSheet::width, SettingsPermissionsSheet::height)}};
    for (const auto& [windowName, window, size] : windows)
        for (const auto& [displayName, points] : displays)
            QTest::addRow("%s %s", windowName, displayName) << window << points << size;
}

void TestWindowFit::fitsItsDisplayCentred() {
    QFETCH(Window, window);
    QFETCH(QSizeF, points);
    QFETCH(QSize, size);
    SettingsWindowFixture f;
    f.fakes.screens->setScreens({display(points)});
    const Screens& screens = *f.fakes.screens;
    const QRectF visible = screens.mainScreen()->visibleFrame;

    RecentCaptures recents(*f.fakes.preferences);
    AudioPreviewPlayer audioPreview;
    FilePreviewPanelHolder previewPanels(screens);
    CaptureLibraryWindow library(CaptureLibraryWindow::Services{
        recents, *f.fakes.preferences, *f.fakes.modalAlert, *f.fakes.clipboard, *f.fakes.mediaDecoders,
        audioPreview, previewPanels, *f.fakes.screens, [] { return AppearanceMode::light; }});
    BrenzaOnboarding guide(*f.fakes.preferences, screens);
    FakeTranslationPackInstaller installer;
    TranslationPackDownloader packs(installer, screens);

    QWidget* shown = nullptr;
    switch (window) {
    case Window::library:
        library.show({}, {});
        shown = library.window();
        break;
    case Window::settings:
        f.show();
        shown = f.window();
        break;
    case Window::welcomeGuide:
        guide.show({});
        shown = guide.window();
        break;
    case Window::languagePack:
        packs.download(QStringLiteral("en"), QStringLiteral("es"), [](AsyncResult<bool>) {});
        shown = packs.window();
        break;
    case Window::preview:
        // As Space on a library tile shows it.
        previewPanels.panel().showAndRaise();
        shown = &previewPanels.panel();
        break;
    case Window::permissionsSheet: {
        // Over the settings window, which the display's height bounds.
        BrenzaSettingsRoot* root = f.show();
        root->navigator()->open({SettingsSection::about, {}, {}, {}, {}});
        auto* about = qobject_cast<SettingsAboutPage*>(root->currentPage());
        QVERIFY(about && about->viewPermissionsButton());
        about->viewPermissionsButton()->click();
        shown = about->sheet();
        break;
    }
    }
    QVERIFY(shown && shown->isVisible());
    const QRectF frame = screens.fromQt(QRectF(shown->geometry()));
    const double titleBar = WindowPlacement::titleBarAllowance;
    // Inside the visible frame, its title bar too.
    QVERIFY2(frame.left() >= visible.left() && frame.right() <= visible.right() + 0.5 &&
                 frame.top() >= visible.top() - 0.5 && frame.bottom() + titleBar <= visible.bottom() + 0.5,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())));
    // Its own size where that fits, else the room there is.
    QCOMPARE(shown->width(), std::min(size.width(), int(visible.width())));
    QCOMPARE(shown->height(), std::min(size.height(), qRound(visible.height() - titleBar)));
    // Centred across; down the display as far as the title bar lets it.
    QVERIFY(std::abs(frame.center().x() - visible.center().x()) <= 1);
    if (size.height() + 2 * titleBar <= visible.height())
        QVERIFY(std::abs(frame.center().y() - visible.center().y()) <= 1);
    if (window == Window::languagePack)
        installer.finish();
}

void TestWindowFit::libraryEscapeEmptiesTheSearchThenCloses() {
    SettingsWindowFixture f;
    RecentCaptures recents(*f.fakes.preferences);
    AudioPreviewPlayer audioPreview;
    FilePreviewPanelHolder previewPanels(*f.fakes.screens);
    CaptureLibraryWindow library(CaptureLibraryWindow::Services{
        recents, *f.fakes.preferences, *f.fakes.modalAlert, *f.fakes.clipboard, *f.fakes.mediaDecoders,
        audioPreview, previewPanels, *f.fakes.screens, [] { return AppearanceMode::light; }});
    library.show({}, {});
    QWidget* window = library.window();
    CaptureLibraryView* view = library.view();
    // The window itself holds the keyboard when it opens.
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());

    // With a search typed, Escape empties it first, from the field or the grid.
    library.show({}, {});
    QVERIFY(window->isVisible());
    view->searchField()->setFocus();
    QTest::keyClicks(view->searchField(), QStringLiteral("shot"));
    QTest::keyClick(view->searchField(), Qt::Key_Escape);
    QCOMPARE(view->searchField()->text(), QString());
    QVERIFY(window->isVisible());
    QTest::keyClick(view->grid(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    // Closed by Escape, it opens again as the same window.
    library.show({}, {});
    QCOMPARE(library.window(), window);
    QVERIFY(window->isVisible());
}

void TestWindowFit::welcomeGuideClosesWithEscape() {
    SettingsWindowFixture f;
    BrenzaOnboarding guide(*f.fakes.preferences, *f.fakes.screens);
    guide.show({});
    QWidget* window = guide.window();
    QVERIFY(window->isVisible());
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    // As the window manager's close: not completed, so it greets again next launch.
    QVERIFY(!f.fakes.preferences->boolForKey(BrenzaOnboarding::completedKey));
}

QTEST_MAIN(TestWindowFit)
#include "tst_window_fit.moc"
