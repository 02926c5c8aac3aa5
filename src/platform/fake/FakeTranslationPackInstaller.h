#pragma once
#include "platform/TranslationPackInstaller.h"

#include <QList>
#include <QPair>

// An installer whose installs the test ends with `finish()`.
class FakeTranslationPackInstaller final : public TranslationPackInstaller {
public:
    QList<QPair<QString, QString>> requested;
    int cancels = 0;

    QString origin(const QString& source, const QString& target) const override {
        return QStringLiteral("pair %1-%2 from the test").arg(source, target);
    }
    void install(const QString& source, const QString& target, Done done) override {
        requested.append({source, target});
        pending_ = std::move(done);
    }
    void cancel() override {
        ++cancels;
        finish(Failure{false, QStringLiteral("cancelled")});
    }
    bool isInstalling() const { return static_cast<bool>(pending_); }
    void finish(std::optional<Failure> failure = std::nullopt) {
        if (!pending_)
            return;
        auto done = std::move(pending_);
        pending_ = nullptr;
        done(std::move(failure));
    }

private:
    Done pending_;
};
