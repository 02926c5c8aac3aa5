// Renders the dictionary entry view in each of its states, on a light and a dark panel,
// to PNG files under the build folder (dictionary-entry-gallery/ beside this test), for a
// person to look at. Each picture is also checked to hold more than its background.
#include "platform/fake/FakeSpeechSynthesis.h"
#include "shared/ui/UiStyle.h"
#include "translation/WordSpeaker.h"
#include "translationcard/DictionaryEntryView.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

using Entry = DictionaryEntry;

namespace {

Entry lamp() {
    return Entry{
        "lamp",
        {{"", "lămp"}},
        {{"plural", "lamps"}},
        {{"noun", "an artificial source of visible illumination", {{"the lamp burned 3 hours", {}}}, {}},
         {"noun", "a piece of furniture holding one or more electric light bulbs", {}, {}}},
        {}};
}

Entry bilingual() {
    Entry entry = lamp();
    entry.senses[0].translation = "fuente artificial de luz visible";
    entry.senses[0].examples[0].translation = "la lámpara ardió 3 horas";
    entry.senses[1].translation = "mueble que sostiene una o más bombillas eléctricas";
    entry.phrases = {{"lamp oil", "oil burned in lamps", QString("aceite de lámpara")},
                     {"lamp black", "soot", {}}};
    entry.phonetics.append(DictionaryEntry::Phonetic{"US", "læmp"});
    return entry;
}

struct Case {
    QString name;
    Entry entry;
    DictionaryEntryView::Options options;
    bool speaking = false;
};

QList<Case> cases() {
    const auto offer = [] {};
    return {
        {"full", lamp(), {}},
        {"full-offered", lamp(), {.onRequestBilingual = offer}},
        {"full-translating", lamp(), {.isTranslating = true}},
        {"full-bilingual", bilingual(), {}},
        {"full-speaking", lamp(), {.onRequestBilingual = offer}, true},
        {"full-empty", Entry{"zyzzyva", {}, {}, {}, {}}, {.onRequestBilingual = offer}},
        {"compact", lamp(), {.compact = true}},
        {"compact-bilingual", bilingual(), {.compact = true}},
        {"compact-speaking", lamp(), {.compact = true}, true},
    };
}

int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

class TestDictionaryEntryGallery : public QObject {
    Q_OBJECT
    QDir folder_;

private slots:
    void initTestCase() {
        folder_ = QDir(QCoreApplication::applicationDirPath());
        QVERIFY(folder_.mkpath(QStringLiteral("dictionary-entry-gallery")));
        QVERIFY(folder_.cd(QStringLiteral("dictionary-entry-gallery")));
    }

    void states_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("themed");
        const auto list = cases();
        for (int i = 0; i < list.size(); ++i)
            for (bool dark : {false, true})
                for (bool themed : {true, false})
                    QTest::addRow("%s-%s-%s", qPrintable(list[i].name), dark ? "dark" : "light",
                                  themed ? "theme" : "desktop")
                        << i << dark << themed;
    }

    void states() {
        QFETCH(int, index);
        QFETCH(bool, dark);
        QFETCH(bool, themed);
        Case c = cases().at(index);
        FakeSpeechSynthesis synthesis;
        WordSpeaker speaker(synthesis);
        if (c.speaking)
            speaker.toggle(c.entry.headword, std::nullopt);

        const PanelTheme theme{dark, AccentColor::blue};
        QWidget panel;
        QPalette palette =
            themed ? panel.palette() : UiStyle::darkPanelPalette(panel.palette(), theme.background());
        if (!themed && !dark) {
            palette.setColor(QPalette::Window, theme.background());
            palette.setColor(QPalette::WindowText, QColor(0x1C, 0x1D, 0x22));
            palette.setColor(QPalette::Highlight, QColor(0x25, 0x74, 0xE0));
        }
        panel.setPalette(palette);
        panel.setAutoFillBackground(true);
        if (themed) {
            palette.setColor(QPalette::Window, theme.background());
            panel.setPalette(palette);
        }
        auto* layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(14, 12, 14, 12);
        if (themed)
            c.options.theme = theme;
        auto* view = new DictionaryEntryView(c.entry, speaker, c.options, &panel);
        layout->addWidget(view);
        panel.resize(c.options.compact ? 300 : 380, c.options.compact ? 40 : 300);
        panel.adjustSize();
        panel.resize(c.options.compact ? 300 : 380, panel.heightForWidth(380) > 0 && !c.options.compact
                                                        ? panel.heightForWidth(380)
                                                        : panel.sizeHint().height());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QImage picture = panel.grab().toImage();
        QVERIFY(colourCount(picture) > 8);
        QVERIFY(picture.save(folder_.filePath(
            QString("%1-%2-%3.png").arg(c.name, dark ? "dark" : "light", themed ? "theme" : "desktop"))));
    }
};

QTEST_MAIN(TestDictionaryEntryGallery)
#include "tst_dictionary_entry_gallery.moc"
