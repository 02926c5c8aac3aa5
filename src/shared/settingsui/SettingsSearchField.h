#pragma once
// The sidebar's search field and the results that replace the page while it holds text.
#include "shared/settingsui/SettingsSearch.h"

#include <QScrollArea>
#include <QWidget>
#include <functional>

class EasedValue;
class QLineEdit;
class QAbstractButton;
class QVBoxLayout;

class SettingsSearchField : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSearchField(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool isFocused() const;
    // Focused or holding text.
    bool isActive() const;
    QLineEdit* lineEdit() const { return field_; }
    QAbstractButton* clearButton() const { return clear_; }
    void retranslate();

signals:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* field_;
    QAbstractButton* clear_;
    EasedValue* focus_;
};

class SettingsSearchResults : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsSearchResults(QWidget* parent = nullptr);
    // Lists the matches of the query; the entries are made anew for every query.
    void showResults(const QString& query, const QList<SettingsSearchEntry>& entries);
    std::function<void(const SettingsTarget&)> onNavigate;
    // The listed rows' entries, in order; empty while "no results" shows.
    const QList<SettingsSearchEntry>& listed() const { return listed_; }
    QWidget* row(int index) const;

private:
    QVBoxLayout* column_;
    QList<SettingsSearchEntry> listed_;
    QList<QWidget*> rows_;
};
