/*
 * Gives a widget's accessible interface only the children a user can come to see, with a
 * frame-only scroll area replaced by what it scrolls. shownChildren rebuilds that list on each
 * call; childCount, child and indexOfChild all index into it, so they agree while the children are
 * unchanged. parent() makes the reverse step, skipping the viewport and the area.
 */
#include "shownchildrenaccessible.h"

#include <QScrollArea>
#include <QWidget>

namespace platform {

namespace {

// What `widget` frames, if it is a scroll area that is only a frame.
QWidget *framedContent(QWidget *widget)
{
    const auto *area = qobject_cast<const QScrollArea *>(widget);
    // A scroll area that takes focus or has a name of its own stays in the tree as itself.
    if (!area || area->focusPolicy() != Qt::NoFocus || !area->accessibleName().isEmpty())
        return nullptr;
    return area->widget();
}

} // namespace

ShownChildrenAccessible::ShownChildrenAccessible(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

QAccessibleInterface *ShownChildrenAccessible::parent() const
{
    // Inside a scroll area the parent widget is its viewport.
    QWidget *viewport = widget()->parentWidget();
    QWidget *area = viewport ? viewport->parentWidget() : nullptr;
    if (area && area->parentWidget() && framedContent(area) == widget())
        return QAccessible::queryAccessibleInterface(area->parentWidget());
    return QAccessibleWidget::parent();
}

int ShownChildrenAccessible::childCount() const
{
    return int(shownChildren().size());
}

QAccessibleInterface *ShownChildrenAccessible::child(int index) const
{
    const QList<QWidget *> children = shownChildren();
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int ShownChildrenAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    return int(shownChildren().indexOf(qobject_cast<QWidget *>(child->object())));
}

QList<QWidget *> ShownChildrenAccessible::shownChildren() const
{
    QList<QWidget *> shown;
    for (QObject *object : widget()->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // A child that has not been shown yet is kept; only one that was hidden explicitly is left
        // out.
        if (!child || child->isWindow() ||
            (child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            continue;
        if (QWidget *content = framedContent(child))
            shown.append(content);
        else
            shown.append(child);
    }
    return shown;
}

} // namespace platform
