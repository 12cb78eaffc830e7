/*
 * Registers one accessibility factory, once however often it is called, giving a widget of exactly
 * class ContentPanel an interface that lists only its showable children.
 */
#include "contentpanelaccessible.h"

#include "contentpanel.h"

#include "platform/shownchildrenaccessible.h"

namespace eventsum {

namespace {

QAccessibleInterface *makeContentPanelAccessible(const QString &className, QObject *object)
{
    // Other classes return null, so Qt tries its other factories.
    if (className == QLatin1String(ContentPanel::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new platform::ShownChildrenAccessible(static_cast<QWidget *>(object));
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
