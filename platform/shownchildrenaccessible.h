#pragma once

#include <QAccessibleWidget>

namespace platform {

// What assistive technology is told of a widget's children, as Qt tells it,
// less the children hidden for good (hidden explicitly, not merely not yet
// shown): a screen reader should present what a user can come to see, and
// Qt's own interface lists every child widget, shown or not.
class ShownChildrenAccessible : public QAccessibleWidget
{
public:
    explicit ShownChildrenAccessible(QWidget *widget, QAccessible::Role role = QAccessible::Client);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QList<QWidget *> shownChildren() const;
};

} // namespace platform
