#include "textfit.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>

#include <cmath>

namespace eventsum {

namespace {

// As high as a label lets a wrapped text grow before it measures it.
constexpr int wrapMeasureHeight = 2000;

bool fits(const QFontMetrics &metrics, const TextRoom &text)
{
    if (text.wrapped) {
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, text.room.width(), wrapMeasureHeight),
                                 Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, text.text);
        return needed.width() <= text.room.width() && needed.height() <= text.room.height();
    }
    const QSize needed = metrics.size(Qt::TextSingleLine, text.text);
    return needed.width() <= text.room.width() && needed.height() <= text.room.height();
}

} // namespace

bool textsFit(const QFont &font, std::span<const TextRoom> texts)
{
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics regularMetrics(font);
    const QFontMetrics boldMetrics(bold);
    for (const TextRoom &text : texts) {
        if (!fits(text.bold ? boldMetrics : regularMetrics, text))
            return false;
    }
    return true;
}

qreal fittingPointSize(const QFont &desktopFont, std::span<const TextRoom> texts)
{
    // A desktop font given in pixels has a point size on this screen too.
    const qreal desktopSize = desktopFont.pointSizeF() > 0 ? desktopFont.pointSizeF()
                                                           : QFontInfo(desktopFont).pointSizeF();
    if (textsFit(desktopFont, texts))
        return desktopSize;

    // Sizes on the half-point grid below the desktop's, largest first.
    QFont font = desktopFont;
    qreal size = std::ceil(desktopSize / pointSizeStep) * pointSizeStep - pointSizeStep;
    for (; size > smallestPointSize; size -= pointSizeStep) {
        font.setPointSizeF(size);
        if (textsFit(font, texts))
            return size;
    }
    return smallestPointSize;
}

} // namespace eventsum
