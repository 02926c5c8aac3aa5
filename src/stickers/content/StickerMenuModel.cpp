#include "stickers/content/StickerMenuModel.h"

#include "shared/localization/Localization.h"

namespace {

using Action = StickerMenuModel::Action;
using Item = StickerMenuModel::Item;

Item entry(Action action, const char* titleKey, std::optional<QString> shortcut = std::nullopt,
           bool isChecked = false) {
    return {action, L(QString::fromLatin1(titleKey)), std::move(shortcut), isChecked};
}

} // namespace

QList<Item> StickerMenuModel::items(const Conditions& c) {
    QList<Item> list;
    if (c.allowsAnnotationEditing)
        list.append(entry(Action::editAnnotation, "sticker.edit", QStringLiteral("Return")));
    if (c.isVideoPlaying)
        list.append(entry(Action::toggleVideoPlayback,
                          *c.isVideoPlaying ? "sticker.pauseVideo" : "sticker.playVideo"));
    if (c.allowsTextEditing)
        list.append(entry(Action::toggleTextEditing,
                          c.isEditingText ? "sticker.finishEditing" : "sticker.editText",
                          QStringLiteral("Return"), c.isEditingText));
    if (c.allowsImageTextSelection) {
        list.append(entry(Action::toggleImageTextSelection,
                          c.isSelectingImageText ? "sticker.finishSelecting" : "sticker.selectText",
                          QStringLiteral("E"), c.isSelectingImageText));
        list.append(entry(Action::copyAllImageText, "sticker.copyAllText"));
    }
    if (c.allowsAnnotationEditing && c.allowsTranslation)
        list.append(entry(Action::translate, "sticker.translate", QStringLiteral("Shift+T")));
    list.append(entry(Action::copy, "menu.copy"));
    if (c.allowsSaveToFile)
        list.append(entry(Action::saveToFile, "sticker.saveToFile"));
    list.append(entry(Action::hideAll, "menu.hideStickers"));
    list.append(entry(Action::toggleShadow, "sticker.showShadow", QStringLiteral("S"), c.showsShadow));
    list.append(entry(Action::zoomIn, "sticker.zoomIn", QStringLiteral("=")));
    list.append(entry(Action::zoomOut, "sticker.zoomOut", QStringLiteral("-")));
    list.append(entry(Action::resetZoom, "sticker.resetZoom", QStringLiteral("1")));
    if (c.allowsImageTransforms) {
        list.append(entry(Action::rotate90DegreesClockwise, "sticker.rotate90", QStringLiteral("R")));
        list.append(entry(Action::flipHorizontally, "sticker.flipHorizontal", QStringLiteral("H")));
        list.append(entry(Action::flipVertically, "sticker.flipVertical", QStringLiteral("V")));
    }
    list.append(entry(Action::close, "sticker.close", QStringLiteral("Esc")));
    return list;
}

QString StickerMenuPresentation::title(const Item& item) {
    return item.title;
}

QString StickerMenuPresentation::keyEquivalent(Action action) {
    // The keys a focused sticker answers to, so that an entry shows the key that does
    // what the entry does: Return edits, "e" selects text, "t" (Shift or not) translates.
    switch (action) {
    case Action::editAnnotation:
    case Action::toggleTextEditing:
        return QStringLiteral("\r");
    case Action::saveToFile:
    case Action::toggleShadow:
        return QStringLiteral("s");
    case Action::toggleImageTextSelection:
        return QStringLiteral("e");
    case Action::translate:
        return QStringLiteral("T");
    case Action::close:
        return QString(QChar(27));
    case Action::hideAll:
    case Action::flipHorizontally:
        return QStringLiteral("h");
    case Action::zoomIn:
        return QStringLiteral("=");
    case Action::zoomOut:
        return QStringLiteral("-");
    case Action::resetZoom:
        return QStringLiteral("1");
    case Action::rotate90DegreesClockwise:
        return QStringLiteral("r");
    case Action::flipVertically:
        return QStringLiteral("v");
    case Action::copyAllImageText:
    case Action::toggleVideoPlayback:
    case Action::copy:
        return QString();
    }
    return QString();
}

ModifierFlags StickerMenuPresentation::keyEquivalentModifiers(Action action) {
    switch (action) {
    case Action::saveToFile:
        return ModifierFlags::command();
    case Action::translate:
        return ModifierFlags::shift();
    case Action::hideAll:
        return ModifierFlags::control();
    default:
        return {};
    }
}

std::optional<QString> StickerMenuPresentation::keyEquivalentDisplayOverride(const Item& item) {
    if (item.action == Action::close)
        return item.shortcut;
    return std::nullopt;
}

StickerEscapeKeyRouter::Action StickerEscapeKeyRouter::action(bool isEditingText, bool isSelectingImageText) {
    if (isEditingText)
        return Action::finishTextEditing;
    if (isSelectingImageText)
        return Action::finishImageTextSelection;
    return Action::close;
}

StickerFocusRouter::WindowDidResignKeyAction
StickerFocusRouter::windowDidResignKeyAction(bool isEditingText, bool isSelectingImageText) {
    return isEditingText || isSelectingImageText ? WindowDidResignKeyAction::finishTransientMode
                                                 : WindowDidResignKeyAction::none;
}
