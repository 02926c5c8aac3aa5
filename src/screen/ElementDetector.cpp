#include "screen/ElementDetector.h"

#include "shared/build/BuildTarget.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The shortest decimal form with at least one digit after the point.
QString number(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

bool closeFrames(const QRectF& a, const QRectF& b) {
    return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2 &&
           std::abs(a.width() - b.width()) <= 2 && std::abs(a.height() - b.height()) <= 2;
}

} // namespace

QString ElementDetector::describe(const QPointF& point) {
    return u'(' + number(point.x()) + QStringLiteral(", ") + number(point.y()) + u')';
}

QString ElementDetector::describe(const QRectF& rect) {
    return u'(' + number(rect.x()) + QStringLiteral(", ") + number(rect.y()) + QStringLiteral(", ") +
           number(rect.width()) + QStringLiteral(", ") + number(rect.height()) + u')';
}

void ElementDetector::axLog(const std::function<QString()>& text) {
    if (!std::getenv("TOVRA_AX_DEBUG"))
        return;
    const QByteArray line = QStringLiteral("[AX] ").toUtf8() + text().toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

bool ElementDetector::isAvailable(const AccessibilityTree& tree) {
    return BuildTarget::current().axElementDetectionEnabled() && tree.isReachable();
}

std::optional<QRectF> ElementDetector::frame(AccessibilityTree& tree, const AccessibleElementRef& element) {
    if (auto whole = tree.frame(element))
        return whole;
    if (tree.lastCallTimedOut())
        return std::nullopt;
    const auto position = tree.position(element);
    if (tree.lastCallTimedOut())
        return std::nullopt;
    const auto size = tree.size(element);
    if (position && size)
        return QRectF(*position, *size);
    return std::nullopt;
}

QList<ElementDetector::DetectedElement>
ElementDetector::elementChain(AccessibilityTree& tree, const QPointF& point, qint64 pid, int maxDepth) {
    QList<DetectedElement> result;
    tree.setCallTimeout(chainTimeoutSeconds);
    int error = 0;
    const auto hit = tree.elementAt(pid, point, &error);
    if (!hit) {
        axLog([&] {
            return QStringLiteral("hit pid=%1 at %2 FAILED err=%3").arg(pid).arg(describe(point)).arg(error);
        });
        return result;
    }
    axLog([&] {
        return QStringLiteral("hit pid=%1 at %2 ok role=%3")
            .arg(pid)
            .arg(describe(point))
            .arg(tree.role(*hit).value_or(QStringLiteral("?")));
    });
    AccessibleElementRef current = *hit;
    for (int level = 0; level < maxDepth; ++level) {
        tree.setCallTimeout(chainTimeoutSeconds);
        const auto f = frame(tree, current);
        // A program that stopped answering would make every further level wait as long
        // again: the chain ends at its first timeout.
        if (tree.lastCallTimedOut())
            break;
        if (f && f->width() >= 1 && f->height() >= 1 &&
            !(!result.isEmpty() && closeFrames(result.last().frame, *f)))
            result.append({current, *f});
        const auto parent = tree.parent(current);
        if (!parent || !*parent || tree.lastCallTimedOut())
            break;
        current = *parent;
    }
    axLog([&] {
        QStringList frames;
        for (const DetectedElement& e : std::as_const(result))
            frames.append(describe(e.frame));
        return QStringLiteral("chain pid=%1 levels=%2 frames=[%3]")
            .arg(pid)
            .arg(result.size())
            .arg(frames.join(QStringLiteral(", ")));
    });
    return result;
}

std::optional<QString> ElementDetector::role(AccessibilityTree& tree, const AccessibleElementRef& element) {
    return tree.role(element);
}

std::optional<QString> ElementDetector::text(AccessibilityTree& tree, const AccessibleElementRef& element) {
    using A = AccessibilityTree::TextAttribute;
    // A password field's value is the secret itself, and toolkits disagree on whether its
    // other attributes echo it; nothing of it is read.
    const auto elementRole = tree.role(element);
    if (elementRole && elementRole->compare(QLatin1String(passwordRole), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    for (A attribute : {A::value, A::title, A::description, A::selectedText}) {
        const auto value = tree.text(element, attribute);
        if (value && !value->trimmed().isEmpty())
            return value;
    }
    return std::nullopt;
}

void ElementDetector::enableAccessibility(AccessibilityTree& tree, qint64 pid) {
    AccessibilityTree* target = &tree;
    target->post([target, pid] {
        target->setCallTimeout(enableTimeoutSeconds);
        const std::pair<int, int> enabled = target->enableAccessibility(pid);
        const int manual = enabled.first;
        const int enhanced = enabled.second;
        axLog([&] {
            return QStringLiteral("enableAccessibility pid=%1 manual=%2 enhanced=%3")
                .arg(pid)
                .arg(manual)
                .arg(enhanced);
        });
    });
}
