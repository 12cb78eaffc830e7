#pragma once

#include <QAccessibleWidget>

namespace platform {

// What assistive technology is told of a widget's children, as Qt tells it,
// less the children hidden for good (hidden explicitly, not merely not yet
// shown): a screen reader should present what a user can come to see, and
// Qt's own interface lists every child widget, shown or not.
//
// A child scroll area that takes no focus and has no name of its own is only
// a frame around what it scrolls (a window's content on a small screen): its
// content is told in its place, and, where the content's interface is one of
// these too, names this widget as its parent. Qt's own interfaces would add a
// nameless node between them, of which a screen reader says nothing.
class ShownChildrenAccessible : public QAccessibleWidget
{
public:
    explicit ShownChildrenAccessible(QWidget *widget, QAccessible::Role role = QAccessible::Client);

    QAccessibleInterface *parent() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QList<QWidget *> shownChildren() const;
};

} // namespace platform
