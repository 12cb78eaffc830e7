/*
 * Delays loading the two toolbar extension icons. LazyIconStyle returns an icon backed by
 * LazyStandardIconEngine, and that engine asks the base style for the real icon only when one of
 * its drawing or measuring methods first runs. All other standard icons go straight to the proxied
 * style.
 */
#include "lazyiconstyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

// Asks the style for its icon the first time anybody needs to know what the
// icon looks like.
class LazyStandardIconEngine : public QIconEngine
{
public:
    // The widget is held through a QPointer, which needs a non-const pointer; the engine only
    // hands it back to the style.
    LazyStandardIconEngine(QStyle *style, QStyle::StandardPixmap which, const QWidget *widget)
        : m_style(style)
        , m_widget(const_cast<QWidget *>(widget))
        , m_which(which)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Asking whether the icon is null loads it, since only the real icon can say.
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("LazyStandardIconEngine"); }
    QIconEngine *clone() const override
    {
        // The copy takes over whatever was already loaded, so cloning a loaded engine does not ask
        // the style again.
        auto *copy = new LazyStandardIconEngine(m_style, m_which, m_widget);
        copy->m_icon = m_icon;
        copy->m_loaded = m_loaded;
        return copy;
    }

private:
    const QIcon &icon()
    {
        if (!m_loaded) {
            // This is set before asking, so a style that is gone is not tried again; the engine
            // then stays empty for good.
            m_loaded = true;
            // The style may be gone when the desktop changed it meanwhile.
            if (m_style)
                m_icon = m_style->standardIcon(m_which, nullptr, m_widget);
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QPointer<QWidget> m_widget;
    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    bool m_loaded = false;
};

} // namespace

LazyIconStyle::LazyIconStyle() = default;

QIcon LazyIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                  const QWidget *widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton ||
        standardIcon == SP_ToolBarVerticalExtensionButton) {
        // The option only tells the direction, which the widget tells too.
        return QIcon(new LazyStandardIconEngine(baseStyle(), standardIcon, widget));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

} // namespace platform
