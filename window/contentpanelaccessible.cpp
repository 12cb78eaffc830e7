#include "contentpanelaccessible.h"

#include "contentpanel.h"

#include <QAccessibleWidget>

namespace eventsum {

namespace {

class ContentPanelAccessible : public QAccessibleWidget
{
public:
    explicit ContentPanelAccessible(QWidget *panel)
        : QAccessibleWidget(panel)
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
    // As Qt lists a widget's children, less those hidden explicitly.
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

QAccessibleInterface *makeContentPanelAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(ContentPanel::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new ContentPanelAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void installContentPanelAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(&makeContentPanelAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace eventsum
