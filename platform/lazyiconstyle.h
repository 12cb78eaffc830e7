#pragma once

#include <QProxyStyle>

namespace platform {

// The desktop's style, except that the menu bar's overflow button gets its
// icon only when the icon is first drawn or measured. The menu bar asks for
// that icon when it is made; loading it opens every image plug-in (the SVG
// library among them), and the window's menu bar is never shown.
class LazyIconStyle : public QProxyStyle
{
    Q_OBJECT

public:
    LazyIconStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

} // namespace platform
