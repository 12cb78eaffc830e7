#pragma once

#include <QSize>
#include <QString>

#include <span>

class QFont;

namespace eventsum {

// One control's text and the room it is shown in.
struct TextRoom
{
    QString text; // as shown: line breaks as '\n'
    QSize room;
    bool bold = false;
    bool wrapped = false; // broken at word boundaries over as many lines as it needs
};

inline constexpr qreal smallestPointSize = 7.0;
inline constexpr qreal pointSizeStep = 0.5;

// Whether every text, in `font` (made bold where asked), fits its room.
bool textsFit(const QFont &font, std::span<const TextRoom> texts);

// The point size for the texts of the desktop's font: its own size when every
// text fits there, else the largest smaller size in steps of half a point,
// not below 7 pt, at which all fit (7 pt when none does). Texts are taken to
// grow with their size: every size below one that fits fits too.
qreal fittingPointSize(const QFont &desktopFont, std::span<const TextRoom> texts);

} // namespace eventsum
