#pragma once
// The cards of the control gallery: one top-level widget per control, showing the
// control in each of its states in one theme.
#include <QList>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <functional>

struct GalleryCard {
    QString name;
    QWidget* widget;
};

namespace Gallery {
// The desktop palette of the dark or the light appearance.
QPalette palette(bool dark);
// A card: a title and the content below it, in the theme's colours.
QWidget* card(bool dark, const QString& title, QWidget* content);
// A control with a small caption under it.
QWidget* captioned(QWidget* control, const QString& caption);
// Moves the pointer onto the widget as far as the widget can tell.
void hover(QWidget* widget);
// An image of a floating panel without its window background.
QPixmap snapshotOf(QWidget* panel);
// Runs the event loop for a while, so that animations and loading settle.
void settle(int milliseconds);

QList<GalleryCard> toolbarCards(bool dark);
QList<GalleryCard> panelCards(bool dark);
QList<GalleryCard> editorCards(bool dark);
// Media cards play files from the folder (made by makeMediaFiles).
QList<GalleryCard> mediaCards(bool dark, const QString& mediaFolder);
void makeMediaFiles(const QString& folder);
} // namespace Gallery
