#pragma once
// The text-recognition languages: a menu button of check items, one per supported
// language, whose text sums up the choice. Each change is stored at once under
// "ocrRecognitionLanguages", in the order of the supported list.
#include <QSet>
#include <QStringList>
#include <QToolButton>

class QMenu;

class OCRLanguagePicker : public QToolButton {
    Q_OBJECT
public:
    explicit OCRLanguagePicker(QWidget* parent = nullptr);

    const QSet<QString>& selected() const { return selected_; }
    const QStringList& supported() const { return supported_; }
    // The chosen supported languages, in supported order.
    QStringList chosen() const;
    QString summary() const;
    // Marks or unmarks a language as its menu item would; the last chosen one stays.
    void toggle(const QString& tag, bool on);
    QMenu* languageMenu() const { return menu_; }

private:
    void sync();

    QSet<QString> selected_;
    QStringList supported_;
    QMenu* menu_;
};
