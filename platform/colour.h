#pragma once

#include <QColor>

namespace platform {

// 0xRRGGBB, always opaque.
inline QColor colourFromRgb(quint32 rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | (rgb & 0xFFFFFFu)));
}

} // namespace platform
