#include "capture/output/CaptureFileWriter.h"

#include "capture/output/CaptureOutputPolicy.h"
#include "platform/PngWriter.h"
#include "platform/SerialQueue.h"
#include "platform/SystemLog.h"
#include "shared/build/BuildTarget.h"
#include "shared/services/CaptureSaveFolder.h"

#include <QObject>

namespace {

CaptureFileWriter::Writer saveFolderWriter(PreferencesStore& preferences) {
    return [&preferences](const QByteArray& png, const QDateTime& date) {
        return CaptureOutputPolicy::writePNGToDisk(png, date, BuildTarget::current(), preferences,
                                                   CaptureFileSystem::standard());
    };
}

// Writes on the queue, then reports on the main thread; dropped when the writer is gone
// by then, the file stays written.
void writeAndReport(QObject* context, const CaptureFileWriter::Writer& write, const QByteArray& png,
                    const QDateTime& date, CaptureFileWriter::Written written) {
    const CaptureFileOutcome outcome = write(png, date);
    QMetaObject::invokeMethod(
        context,
        [png, outcome, written = std::move(written)] {
            if (!outcome.path) {
                QString line = QStringLiteral("capture: the capture could not be saved in the save folder");
                if (!outcome.folder.isEmpty())
                    line += QStringLiteral(" ") + outcome.folder;
                if (!outcome.reason.isEmpty())
                    line += QStringLiteral(": ") + outcome.reason;
                consoleLine(line);
            }
            if (written)
                written(png, outcome);
        },
        Qt::QueuedConnection);
}

} // namespace

CaptureFileWriter::CaptureFileWriter(PreferencesStore& preferences, Clock now, Writer write, Encoder encode)
    : now_(std::move(now)), write_(write ? std::move(write) : saveFolderWriter(preferences)),
      encode_(encode ? std::move(encode)
                     : Encoder([](const QImage& image) { return PngWriter::encode(image); })),
      context_(std::make_unique<QObject>()),
      writes_(std::make_unique<SerialQueue>(QString::fromLatin1(writeQueueLabel))) {}

CaptureFileWriter::~CaptureFileWriter() {
    writes_.reset();
}

void CaptureFileWriter::encodeAndWrite(const QImage& image, Encoded encoded, Written written) {
    const QDateTime date = now_();
    QObject* context = context_.get();
    writes_->async([context, encode = encode_, write = write_, image, encoded = std::move(encoded),
                    written = std::move(written), date]() mutable {
        const QByteArray png = encode(image);
        // The clipboard and the routes need not wait for the disk.
        QMetaObject::invokeMethod(
            context,
            [png, encoded] {
                if (encoded)
                    encoded(png);
            },
            Qt::QueuedConnection);
        if (!png.isEmpty())
            writeAndReport(context, write, png, date, std::move(written));
    });
}

void CaptureFileWriter::waitForWrites() {
    writes_->sync([] {});
}

void CaptureFileWriter::write(const QByteArray& png, Written written) {
    const QDateTime date = now_();
    QObject* context = context_.get();
    writes_->async([context, write = write_, png, date, written = std::move(written)]() mutable {
        writeAndReport(context, write, png, date, std::move(written));
    });
}
