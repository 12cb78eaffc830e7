#include "windowaccessible.h"

#include <QAccessibleWidget>
#include <QMainWindow>

namespace menus {

namespace {

// Qt's own interface for a main window lists every child widget, shown or
// not; this one leaves out those hidden explicitly.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shownChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(shownChildren().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    QList<QWidget *> shownChildren() const
    {
        QList<QWidget *> shown;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() &&
                !(child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                shown.append(child);
        }
        return shown;
    }
};

QAccessibleInterface *makeWindowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(QMainWindow::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new WindowAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void installWindowAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(&makeWindowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace menus
