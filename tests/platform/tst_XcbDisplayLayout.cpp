// The displays of a RandR GetMonitors reply, as the server sends it: one display a monitor
// (a screen split into two is two, a tiled screen of two outputs is one), the primary first.
#include "platform/linux/XcbDisplayLayout.h"

#include <QByteArray>
#include <QTest>
#include <cstring>
#include <xcb/randr.h>

namespace {

struct Monitor {
    quint32 name = 0;
    QRect pixels;
    bool primary = false;
    QList<quint32> outputs;
};

// The reply's bytes: its header, then each monitor's information and outputs.
QByteArray monitorsReply(const QList<Monitor>& monitors) {
    QByteArray bytes(sizeof(xcb_randr_get_monitors_reply_t), '\0');
    auto* header = reinterpret_cast<xcb_randr_get_monitors_reply_t*>(bytes.data());
    header->response_type = 1;
    header->nMonitors = uint32_t(monitors.size());
    for (const Monitor& monitor : monitors) {
        xcb_randr_monitor_info_t info{};
        info.name = monitor.name;
        info.primary = monitor.primary;
        info.nOutput = uint16_t(monitor.outputs.size());
        info.x = int16_t(monitor.pixels.x());
        info.y = int16_t(monitor.pixels.y());
        info.width = uint16_t(monitor.pixels.width());
        info.height = uint16_t(monitor.pixels.height());
        bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
        for (quint32 output : monitor.outputs)
            bytes.append(reinterpret_cast<const char*>(&output), sizeof output);
        header = reinterpret_cast<xcb_randr_get_monitors_reply_t*>(bytes.data());
        header->nOutputs += uint32_t(monitor.outputs.size());
    }
    header->length = uint32_t((bytes.size() - 32) / 4);
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(QList<Monitor>)
Q_DECLARE_METATYPE(QList<XcbDisplay>)

class TestXcbDisplayLayout : public QObject {
    Q_OBJECT
private slots:
    void displaysOfMonitors_data() {
        QTest::addColumn<QList<Monitor>>("monitors");
        QTest::addColumn<QList<XcbDisplay>>("displays");
        const QRect left(0, 0, 1920, 1080), right(1920, 0, 1920, 1080);
        // Atoms 301 and 302 are named; 303 is not.
        QTest::newRow("one output split in two, none primary: the first listed is")
            << QList<Monitor>{{301, left, false, {0x42}}, {302, right, false, {}}}
            << QList<XcbDisplay>{{301, left, QStringLiteral("LEFT"), true},
                                 {302, right, QStringLiteral("RIGHT"), false}};
        QTest::newRow("the right one primary stands first")
            << QList<Monitor>{{301, left, false, {0x42}}, {302, right, true, {}}}
            << QList<XcbDisplay>{{302, right, QStringLiteral("RIGHT"), true},
                                 {301, left, QStringLiteral("LEFT"), false}};
        QTest::newRow("a tiled screen: two outputs, one monitor")
            << QList<Monitor>{{301, QRect(0, 0, 3840, 2160), true, {0x42, 0x43}}}
            << QList<XcbDisplay>{{301, QRect(0, 0, 3840, 2160), QStringLiteral("LEFT"), true}};
        QTest::newRow("an empty monitor is no display; an unnamed one keeps its atom")
            << QList<Monitor>{{301, QRect(0, 0, 0, 1080), true, {}}, {303, right, false, {0x44}}}
            << QList<XcbDisplay>{{303, right, QString(), true}};
        QTest::newRow("no monitors") << QList<Monitor>{} << QList<XcbDisplay>{};
    }
    void displaysOfMonitors() {
        QFETCH(QList<Monitor>, monitors);
        QFETCH(QList<XcbDisplay>, displays);
        const QByteArray reply = monitorsReply(monitors);
        const QHash<quint32, QString> names{{301, QStringLiteral("LEFT")}, {302, QStringLiteral("RIGHT")}};
        QCOMPARE(XcbDisplayLayout::displaysOfMonitors(
                     *reinterpret_cast<const xcb_randr_get_monitors_reply_t*>(reply.constData()), names),
                 displays);
    }
};

QTEST_APPLESS_MAIN(TestXcbDisplayLayout)
#include "tst_XcbDisplayLayout.moc"
