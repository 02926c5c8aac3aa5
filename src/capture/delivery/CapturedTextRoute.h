#pragma once
#include <QObject>
#include <functional>

// Where the text a region session captured ends: the overlay has put non-empty text on
// the clipboard already, so this only tells the user, once the session's report has
// returned. Main thread.
class CapturedTextRoute final : public QObject {
    Q_OBJECT
public:
    static constexpr double toastSeconds = 1.6;

    explicit CapturedTextRoute(std::function<void(const QString& text, double seconds)> showToast);
    ~CapturedTextRoute() override;

    void announce(const QString& text);

private:
    std::function<void(const QString& text, double seconds)> showToast_;
};
