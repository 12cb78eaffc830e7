#pragma once

#include <QSize>
#include <QString>

#include <span>

class QFont;
class QPaintDevice;
class QWidget;

namespace eventsum {

// One control's text and the room it is shown in.
struct TextRoom
{
    QString text; // as shown: line breaks as '\n'
    QSize room;
    bool bold = false;
    bool wrapped = false; // broken at word boundaries over as many lines as it needs
};

// The fitted texts never get smaller than this, in pixels: about 7 pt on a
// screen of 96 dpi, and still legible on one where a desktop forces a higher
// font DPI without scaling anything else.
inline constexpr int smallestPixelSize = 9;

// Whether every text, in `font` (made bold where asked) as drawn on
// `device`, fits its room.
bool textsFit(const QFont &font, std::span<const TextRoom> texts, const QPaintDevice &device);

// The pixel size for the texts of the desktop's font: 0 when every text fits
// at the font's own size, else the largest whole pixel size below it, not
// below smallestPixelSize, at which all fit (smallestPixelSize when none
// does). The rooms are pixels whatever the font DPI, so the search is too.
int fittingPixelSize(const QFont &desktopFont, std::span<const TextRoom> texts,
                     const QPaintDevice &device);

// Gives each control of the window's control table its font: the desktop's
// interface font, in the control's own size where its row has one, else in
// the size at which all those texts fit their controls.
void fitTexts(const QWidget &window);

} // namespace eventsum
