#include "preview/AudioPreviewPlayer.h"
#include "preview/MediaPlayback.h"
#include "preview/PlaybackTransportBar.h"
#include "preview/TransportControls.h"
#include "preview/VideoPreviewMutePreference.h"
#include "shared/UiTestSupport.h"
#include "shared/localization/Localization.h"
#include "shared/localization/LocalizationManager.h"
#include "support/ScopedOverrides.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace {
const QUrl songA = QUrl::fromLocalFile(QStringLiteral("/music/a.m4a"));
const QUrl songB = QUrl::fromLocalFile(QStringLiteral("/music/b.m4a"));

void settle() {
    QCoreApplication::sendPostedEvents();
}

void mouse(QWidget* widget, QEvent::Type type, QPointF pos) {
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
} // namespace

class TestMediaPlayback : public QObject {
    Q_OBJECT
private slots:
    void init() { audio_ = std::make_unique<AudioPreviewPlayer>(); }
    void cleanup() { audio_.reset(); }
    void audioToggles();
    void audioStopIfPlaying();
    void audioFileThatDoesNotOpen();
    void audioPlayThatDoesNotStart();
    void audioEndsByItself();
    void audioLateEndOfAnOldFile();
    void stopWhileIdleStillPublishes();
    void startsPausedWithoutAutoplay();
    void autoplayLoopsAndMutes();
    void runRuleNeedsVisibility();
    void ticksPublishProgress();
    void quickScrubsLeaveOnePendingSeek();
    void scrubBeforeTheDurationIsKnown();
    void scrubDragKeepsPausedPlayerPaused();
    void scrubDragResumesPlayingPlayer();
    void muteOnlyWhenAllowed();
    void nonLoopingItemEnds();
    void playbackOutlivedBySeekCompletion();
    void mutePreference();
    void transportBarItems();
    void transportBarDrivesPlayback();
    void transportBarMuteWithoutMuting();

private:
    std::unique_ptr<AudioPreviewPlayer> audio_;
};

void TestMediaPlayback::audioToggles() {
    ScopedFakePlayers players;
    AudioPreviewPlayer& player = *audio_;
    QSignalSpy changes(&player, &AudioPreviewPlayer::playingURLChanged);
    QVERIFY(!player.isPlaying(songA));
    player.toggle(songA);
    QVERIFY(player.isPlaying(songA));
    QVERIFY(!player.isPlaying(songB));
    QCOMPARE(players.last()->url(), songA);
    // Another file: the first is cleared before the second is set.
    changes.clear();
    player.toggle(songB);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0][0].value<std::optional<QUrl>>(), std::optional<QUrl>());
    QCOMPARE(changes[1][0].value<std::optional<QUrl>>(), std::optional<QUrl>(songB));
    player.toggle(songB);
    QVERIFY(!player.playingURL());
    QCOMPARE(players.created(), 2);
}

void TestMediaPlayback::audioStopIfPlaying() {
    ScopedFakePlayers players;
    AudioPreviewPlayer& player = *audio_;
    player.play(songA);
    player.stopIfPlaying(songB);
    QVERIFY(player.isPlaying(songA));
    player.stopIfPlaying(songA);
    QVERIFY(!player.playingURL());
}

void TestMediaPlayback::audioFileThatDoesNotOpen() {
    ScopedFakePlayers players([](FakePreviewPlayer& p) { p.opens = [](const QUrl&) { return false; }; });
    audio_->play(songA);
    QVERIFY(!audio_->playingURL());
    QVERIFY(!audio_->player());
}

void TestMediaPlayback::audioPlayThatDoesNotStart() {
    ScopedFakePlayers players([](FakePreviewPlayer& p) { p.playStarts = false; });
    audio_->play(songA);
    QVERIFY(!audio_->playingURL());
    QVERIFY(!audio_->player());
}

void TestMediaPlayback::audioEndsByItself() {
    ScopedFakePlayers players;
    AudioPreviewPlayer& player = *audio_;
    player.play(songA);
    players.last()->finishItem();
    // The end is handled a turn of the event loop later.
    QVERIFY(player.isPlaying(songA));
    settle();
    QVERIFY(!player.playingURL());
    player.play(songB);
    players.last()->failDecoding();
    settle();
    QVERIFY(!player.playingURL());
}

void TestMediaPlayback::audioLateEndOfAnOldFile() {
    ScopedFakePlayers players;
    AudioPreviewPlayer& player = *audio_;
    player.play(songA);
    players.last()->finishItem();
    // A new file starts before the old one's end is handled: the new one keeps playing.
    player.play(songB);
    settle();
    QVERIFY(player.isPlaying(songB));
}

void TestMediaPlayback::stopWhileIdleStillPublishes() {
    QSignalSpy changes(audio_.get(), &AudioPreviewPlayer::playingURLChanged);
    audio_->stop();
    QCOMPARE(changes.size(), 1);
}

void TestMediaPlayback::startsPausedWithoutAutoplay() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players([](FakePreviewPlayer& p) {
        p.setDuration(10);
        p.setCurrent(0);
    });
    MediaPlayback playback(QStringLiteral("/clips/voice.m4a"), false, false, false, false);
    FakePreviewPlayer* player = players.last();
    QVERIFY(!playback.isPlaying());
    QVERIFY(!player->isRunning());
    QCOMPARE(player->url(), QUrl::fromLocalFile(QStringLiteral("/clips/voice.m4a")));
    QVERIFY(!playback.isLooping());
    scheduler->advance(0.5);
    QCOMPARE(playback.progress(), 0.0);
    QCOMPARE(playback.duration(), 10.0);
    playback.play();
    QVERIFY(player->isRunning());
}

void TestMediaPlayback::autoplayLoopsAndMutes() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players;
    MediaPlayback playback(QStringLiteral("/clips/movie.mp4"), true, true, true, true);
    QVERIFY(playback.isPlaying());
    QVERIFY(players.last()->isRunning());
    QVERIFY(playback.isLooping());
    QVERIFY(playback.isMuted());
    QVERIFY(players.last()->isMuted());
    // Muted is only honoured when muting is allowed.
    MediaPlayback audio(QStringLiteral("/clips/voice.m4a"), false, true, false, false);
    QVERIFY(!audio.isMuted());
    QVERIFY(!players.last()->isMuted());
}

void TestMediaPlayback::runRuleNeedsVisibility() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players;
    MediaPlayback playback(QStringLiteral("/clips/movie.mp4"), false, false, false, true);
    FakePreviewPlayer* player = players.last();
    playback.setWindowVisible(false);
    playback.play();
    QVERIFY(playback.isPlaying());
    QVERIFY(!player->isRunning());
    playback.setWindowVisible(true);
    QVERIFY(player->isRunning());
    // An unchanged value leaves the player alone.
    const int plays = player->playCalls;
    const int pauses = player->pauseCalls;
    playback.setWindowVisible(true);
    QCOMPARE(player->playCalls, plays);
    QCOMPARE(player->pauseCalls, pauses);
    playback.setContentVisible(false);
    QVERIFY(!player->isRunning());
    QVERIFY(playback.isPlaying());
    playback.setContentVisible(true);
    QVERIFY(player->isRunning());
    playback.togglePlayPause();
    QVERIFY(!playback.isPlaying());
    QVERIFY(!player->isRunning());
}

void TestMediaPlayback::ticksPublishProgress() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players;
    MediaPlayback playback(QStringLiteral("/clips/movie.mp4"), true, false, false, true);
    FakePreviewPlayer* player = players.last();
    scheduler->advance(0.1);
    QCOMPARE(playback.duration(), 0.0);
    QCOMPARE(playback.progress(), 0.0);
    player->setDuration(8);
    player->setCurrent(2);
    QSignalSpy changes(&playback, &MediaPlayback::changed);
    scheduler->advance(1.0 / 30);
    QCOMPARE(playback.duration(), 8.0);
    QCOMPARE(playback.progress(), 0.25);
    QVERIFY(!changes.isEmpty());
    player->setCurrent(9);
    scheduler->advance(1.0 / 30);
    QCOMPARE(playback.progress(), 1.0);
    // While scrubbing the tick leaves the position alone.
    playback.beginScrub();
    player->setCurrent(4);
    scheduler->advance(0.2);
    QCOMPARE(playback.progress(), 1.0);
}

void TestMediaPlayback::quickScrubsLeaveOnePendingSeek() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players([](FakePreviewPlayer& p) {
        p.setDuration(100);
        p.setCurrent(0);
    });
    MediaPlayback playback(QStringLiteral("/clips/movie.mp4"), false, false, false, true);
    FakePreviewPlayer* player = players.last();
    scheduler->advance(0.05);
    playback.scrub(0.1);
    QCOMPARE(player->seeks.size(), 1);
    QCOMPARE(player->seeks[0].seconds, 10.0);
    QVERIFY(playback.isSeekInProgress());
    // Three quick scrubs while that seek is in flight: one pending value, the last.
    playback.scrub(0.2);
    playback.scrub(0.3);
    playback.scrub(0.4);
    QCOMPARE(player->seeks.size(), 1);
    QCOMPARE(playback.pendingSeekFraction(), std::optional<double>(0.4));
    QCOMPARE(playback.progress(), 0.4);
    player->completeSeek();
    QCOMPARE(player->seeks.size(), 2);
    QCOMPARE(player->seeks[1].seconds, 40.0);
    QVERIFY(!playback.pendingSeekFraction());
    // A seek that did not finish still ends the flight.
    player->completeSeek(false);
    QVERIFY(!playback.isSeekInProgress());
    QCOMPARE(player->seeks.size(), 2);
}

void TestMediaPlayback::scrubBeforeTheDurationIsKnown() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players;
    MediaPlayback playback(QStringLiteral("/clips/movie.mp4"), false, false, false, true);
    playback.scrub(0.5);
    QCOMPARE(playback.progress(), 0.5);
    QVERIFY(players.last()->seeks.isEmpty());
    QCOMPARE(playback.pendingSeekFraction(), std::optional<double>(0.5));
    // Learning the duration does not seek by itself; the next scrub does.
    players.last()->setDuration(20);
    scheduler->advance(0.1);
    QVERIFY(players.last()->seeks.isEmpty());
    playback.scrub(0.75);
    QCOMPARE(players.last()->seeks.size(), 1);
    QCOMPARE(players.last()->seeks[0].seconds, 15.0);
}

void TestMediaPlayback::scrubDragKeepsPausedPlayerPaused() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players;
    MediaPlayback playback(QStringLiteral("/clips/movie.mp4"), false, false, false, true);
    playback.beginScrub();
    playback.scrub(0.3);
    playback.endScrub();
    QVERIFY(!players.last()->isRunning());
    QVERIFY(!playback.isPlaying());
}

void TestMediaPlayback::scrubDragResumesPlayingPlayer() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players;
    MediaPlayback playback(QStringLiteral("/clips/movie.mp4"), true, false, false, true);
    playback.beginScrub();
    QVERIFY(!players.last()->isRunning());
    QVERIFY(playback.isPlaying());
    playback.endScrub();
    QVERIFY(players.last()->isRunning());
}

void TestMediaPlayback::muteOnlyWhenAllowed() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players;
    MediaPlayback fixed(QStringLiteral("/clips/voice.m4a"), false, false, false, false);
    fixed.toggleMute();
    QVERIFY(!fixed.isMuted());
    QVERIFY(!players.last()->isMuted());
    MediaPlayback video(QStringLiteral("/clips/movie.mp4"), false, false, false, true);
    video.toggleMute();
    QVERIFY(video.isMuted());
    QVERIFY(players.last()->isMuted());
}

void TestMediaPlayback::nonLoopingItemEnds() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players([](FakePreviewPlayer& p) {
        p.setDuration(10);
        p.setCurrent(9);
    });
    MediaPlayback playback(QStringLiteral("/clips/voice.m4a"), true, false, false, false);
    scheduler->advance(0.05);
    QCOMPARE(playback.progress(), 0.9);
    players.last()->finishItem();
    QVERIFY(!playback.isPlaying());
    QCOMPARE(playback.progress(), 0.0);
    QCOMPARE(players.last()->seeks.size(), 1);
    QCOMPARE(players.last()->seeks[0].seconds, 0.0);
}

void TestMediaPlayback::playbackOutlivedBySeekCompletion() {
    ScopedManualScheduler scheduler;
    std::function<void(bool)> late;
    {
        ScopedFakePlayers players([](FakePreviewPlayer& p) { p.setDuration(10); });
        auto playback =
            std::make_unique<MediaPlayback>(QStringLiteral("/clips/movie.mp4"), false, false, false, true);
        scheduler->advance(0.05);
        playback->scrub(0.5);
        late = players.last()->seeks[0].completion;
        playback.reset();
    }
    // A completion arriving after the playback is gone does nothing; no tick runs either.
    late(true);
    scheduler->advance(0.2);
    QCOMPARE(scheduler->pendingCount(), 0);
}

void TestMediaPlayback::mutePreference() {
    InMemoryPreferencesStore defaults;
    QVERIFY(VideoPreviewMutePreference::isMuted(defaults));
    VideoPreviewMutePreference::setMuted(false, defaults);
    QVERIFY(!VideoPreviewMutePreference::isMuted(defaults));
    QCOMPARE(defaults.storedObjectForKey(QStringLiteral("preview.video.muted")),
             std::optional<QVariant>(false));
    VideoPreviewMutePreference::setMuted(true, defaults);
    QVERIFY(VideoPreviewMutePreference::isMuted(defaults));
}

void TestMediaPlayback::transportBarItems() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players;
    MediaPlayback playback(QStringLiteral("/clips/voice.m4a"), false, false, false, false);
    PlaybackTransportBar plain(&playback, 110, false);
    QCOMPARE(plain.items().size(), 3);
    QVERIFY(!plain.muteButton());
    QCOMPARE(plain.slider()->width(), 110);
    QCOMPARE(plain.timeLabelText(), QStringLiteral("0:00 / 0:00"));
    PlaybackTransportBar withMute(&playback, 80, true);
    QCOMPARE(withMute.items().size(), 4);
    QCOMPARE(withMute.muteButton()->toolTip(), QStringLiteral("Mute"));
    QCOMPARE(PlaybackTransportBar::timeText(0.5, 59.6), QStringLiteral("0:30 / 1:00"));
    QCOMPARE(PlaybackTransportBar::timeText(1, 3600), QStringLiteral("60:00 / 60:00"));
}

void TestMediaPlayback::transportBarDrivesPlayback() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players([](FakePreviewPlayer& p) {
        p.setDuration(60);
        p.setCurrent(15);
    });
    MediaPlayback playback(QStringLiteral("/clips/movie.mp4"), false, false, false, true);
    PlaybackTransportBar bar(&playback, 110, true);
    bar.show();
    auto* play = static_cast<TransportButton*>(bar.playButton());
    QCOMPARE(play->symbol(), QStringLiteral("play.fill"));
    play->click();
    QVERIFY(playback.isPlaying());
    QCOMPARE(play->symbol(), QStringLiteral("pause.fill"));
    scheduler->advance(0.05);
    QCOMPARE(bar.timeLabelText(), QStringLiteral("0:15 / 1:00"));

    // A drag on the slider brackets its scrubs; the player pauses meanwhile.
    QWidget* slider = bar.slider();
    mouse(slider, QEvent::MouseButtonPress, {5, 8});
    QVERIFY(playback.isScrubbing());
    QVERIFY(!players.last()->isRunning());
    mouse(slider, QEvent::MouseMove, {slider->width() - 5.0, 8});
    QCOMPARE(playback.progress(), 1.0);
    mouse(slider, QEvent::MouseButtonRelease, {slider->width() - 5.0, 8});
    QVERIFY(!playback.isScrubbing());
    QVERIFY(players.last()->isRunning());
    QCOMPARE(players.last()->seeks.first().seconds, 0.0);

    auto* mute = static_cast<TransportButton*>(bar.muteButton());
    mute->click();
    QVERIFY(playback.isMuted());
    QCOMPARE(mute->symbol(), QStringLiteral("speaker.slash.fill"));
    QCOMPARE(mute->toolTip(), QStringLiteral("Unmute"));

    // A language chosen while the bar is up shows in the tip the next time it comes.
    LocalizationManager::shared().apply(AppLanguage::de);
    const auto restore = qScopeGuard([] { LocalizationManager::shared().apply(AppLanguage::en); });
    QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), mute->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(mute, &hover);
    QCOMPARE(mute->toolTip(), L(QStringLiteral("playback.unmute")));
    QVERIFY(mute->toolTip() != QStringLiteral("Unmute"));
    QToolTip::hideText();
}

void TestMediaPlayback::transportBarMuteWithoutMuting() {
    ScopedManualScheduler scheduler;
    ScopedFakePlayers players;
    MediaPlayback playback(QStringLiteral("/clips/voice.m4a"), false, false, false, false);
    QList<bool> told;
    PlaybackTransportBar bar(&playback, 110, true, [&](bool muted) { told.append(muted); });
    auto* mute = static_cast<TransportButton*>(bar.muteButton());
    mute->click();
    QCOMPARE(told, QList<bool>{false});
    QCOMPARE(mute->symbol(), QStringLiteral("speaker.wave.2.fill"));
}

QTEST_MAIN(TestMediaPlayback)
#include "tst_MediaPlayback.moc"
