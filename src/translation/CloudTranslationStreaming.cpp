// The single-segment streaming path of the cloud engines: server-sent events read line
// by line, partial translations reported at most every 50 ms plus the final one.
#include "translation/CloudTranslationProvider.h"

#include "core/text/Graphemes.h"
#include "core/translation/TranslationError.h"
#include "platform/Scheduler.h"
#include "shared/localization/Localization.h"
#include "translation/EventStreamLines.h"
#include "translation/TranslationDiagnostics.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <limits>

namespace {

// The message of an event that reports an error, if it does.
std::optional<QString> streamError(const QByteArray& payload) {
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    const QJsonValue error = document.object().value(QLatin1String("error"));
    if (document.isObject() && error.isObject() &&
        error.toObject().value(QLatin1String("message")).isString())
        return error.toObject().value(QLatin1String("message")).toString();
    return std::nullopt;
}

} // namespace

void CloudTranslationProvider::streamOne(DataPointer data, const QString& text,
                                         const std::optional<QString>& source, const QString& target,
                                         PartialCallback onPartial, const TranslationContext& context,
                                         AsyncCallback<QString> done) {
    CloudSession::Request request;
    try {
        request = streamingRequest(data->backend, data->apiKey, text, source, target);
    } catch (...) {
        QTimer::singleShot(0, [done = std::move(done), error = std::current_exception()] {
            done(AsyncResult<QString>::failure(error));
        });
        return;
    }
    struct Reading {
        QElapsedTimer started;
        bool sawFirstToken = false;
        double lastEmission = -std::numeric_limits<double>::infinity();
        QString accumulated;
        EventStreamLines lines;
        bool finished = false;
        std::shared_ptr<CloudSession::Stream> stream;
        AsyncCallback<QString> done;
    };
    auto reading = std::make_shared<Reading>();
    reading->started.start();
    reading->done = std::move(done);
    const auto run = context.run;
    const QString key = data->apiKey;
    const Backend::Kind kind = data->backend.kind;

    auto finish = [reading, run, onPartial, key](std::exception_ptr failure) {
        if (reading->finished)
            return;
        reading->finished = true;
        // The stream is let go from the event loop, outside its own callbacks.
        QTimer::singleShot(0, [reading] { reading->stream.reset(); });
        auto complete = std::move(reading->done);
        if (failure) {
            complete(AsyncResult<QString>::failure(redacted(failure, key)));
            return;
        }
        const QString final = reading->accumulated.trimmed();
        if (final.isEmpty()) {
            complete(AsyncResult<QString>::failure(
                TranslationError::provider(L(QStringLiteral("translate.error.malformed")))));
            return;
        }
        onPartial(final);
        TranslationDiagnostics::stage(
            run, QStringLiteral("cloud.stream.done"),
            QStringLiteral("%1 char(s) in %2ms")
                .arg(Graphemes::count(final))
                .arg(QString::number(reading->started.nsecsElapsed() / 1e6, 'f', 0)));
        complete(AsyncResult<QString>::success(final));
    };
    // One line of the event stream; false once "[DONE]" ends the reading.
    auto handleLine = [reading, run, onPartial, key, kind](QByteArray line) -> bool {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.startsWith("data:"))
            return true;
        const QByteArray payload = QString::fromUtf8(line.mid(5)).trimmed().toUtf8();
        if (payload.isEmpty())
            return true;
        if (payload == "[DONE]")
            return false;
        if (auto message = streamError(payload)) {
            message->replace(key, QStringLiteral("\u2022\u2022\u2022"));
            TranslationDiagnostics::note(QStringLiteral("stream error: ") + *message);
            return true;
        }
        const auto fragment = streamDelta(payload, kind);
        if (!fragment || fragment->isEmpty())
            return true;
        if (!reading->sawFirstToken) {
            reading->sawFirstToken = true;
            TranslationDiagnostics::stage(
                run, QStringLiteral("cloud.stream.first"),
                QStringLiteral("%1ms to first token")
                    .arg(QString::number(reading->started.nsecsElapsed() / 1e6, 'f', 0)));
        }
        reading->accumulated += *fragment;
        const double now = Platform::scheduler().now();
        if (now - reading->lastEmission > 0.05) {
            reading->lastEmission = now;
            onPartial(reading->accumulated);
        }
        return true;
    };

    data->session->bytes(
        request, context.cancellation,
        [reading, finish, handleLine](AsyncResult<std::shared_ptr<CloudSession::Stream>> opened) {
            if (!opened.hasValue()) {
                finish(opened.error());
                return;
            }
            reading->stream = opened.value();
            checkStreamStatus(reading->stream, [reading, finish, handleLine](std::exception_ptr failure) {
                if (failure) {
                    finish(failure);
                    return;
                }
                reading->stream->read(
                    [reading, finish, handleLine](const QByteArray& chunk) {
                        if (reading->finished)
                            return;
                        switch (reading->lines.append(chunk, handleLine)) {
                        case EventStreamLines::Outcome::more:
                            break;
                        case EventStreamLines::Outcome::stopped:
                            finish({});
                            break;
                        case EventStreamLines::Outcome::overlong:
                            TranslationDiagnostics::note(
                                QStringLiteral("stream line longer than %1 bytes: reading stopped")
                                    .arg(EventStreamLines::maxLineBytes));
                            finish(std::make_exception_ptr(
                                TranslationError::provider(L(QStringLiteral("translate.error.malformed")))));
                            break;
                        }
                    },
                    [reading, finish, handleLine](std::exception_ptr failure) {
                        if (reading->finished)
                            return;
                        if (!failure && !reading->lines.pending().isEmpty())
                            handleLine(reading->lines.pending());
                        finish(failure);
                    });
            });
        });
}
