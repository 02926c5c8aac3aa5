#include "core/cliphistory/SyncContentPolicy.h"

#include <QStringList>

bool SyncContentPolicy::packsReps(const QString& kindRawValue) {
    static const QStringList packed{QStringLiteral("text"), QStringLiteral("richText"),
                                    QStringLiteral("html"), QStringLiteral("link"), QStringLiteral("color")};
    return packed.contains(kindRawValue, Qt::CaseSensitive);
}
