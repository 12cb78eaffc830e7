#include "textfit.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace eventsum {

namespace {

// As high as a label lets a wrapped text grow before it measures it.
constexpr int wrapMeasureHeight = 2000;

QSize neededSize(const QFontMetrics &metrics, const TextRoom &text)
{
    if (text.wrapped) {
        return metrics
            .boundingRect(QRect(0, 0, text.room.width(), wrapMeasureHeight),
                          Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, text.text)
            .size();
    }
    return metrics.size(Qt::TextSingleLine, text.text);
}

bool fits(const QFontMetrics &metrics, const TextRoom &text)
{
    const QSize needed = neededSize(metrics, text);
    return needed.width() <= text.room.width() && needed.height() <= text.room.height();
}

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

// By how much the texts of one weight must shrink to fit, from their sizes
// in `metrics`: a single line shrinks in proportion to the font, a wrapped
// text in both directions at once (narrower lines, fewer of them). 1 when
// all fit.
qreal shrinkNeeded(const QFontMetrics &metrics, std::span<const TextRoom> texts, bool bold)
{
    qreal ratio = 1.0;
    for (const TextRoom &text : texts) {
        if (text.bold != bold)
            continue;
        const QSize needed = neededSize(metrics, text);
        if (text.wrapped) {
            if (needed.width() > text.room.width() || needed.height() > text.room.height()) {
                const qreal area = qreal(text.room.width()) * text.room.height();
                ratio =
                    std::min(ratio, std::sqrt(area / (qreal(needed.width()) * needed.height())));
            }
            continue;
        }
        if (needed.width() > text.room.width())
            ratio = std::min(ratio, qreal(text.room.width()) / needed.width());
        if (needed.height() > text.room.height())
            ratio = std::min(ratio, qreal(text.room.height()) / needed.height());
    }
    return ratio;
}

// The same for all texts in `font`, made bold where asked. When a regular
// text does not fit, the bold ones are not measured: the estimate this
// gives may be too large then, which the search below corrects, and a font
// that is only measured costs start-up as much as one that is shown.
qreal roomForSize(const QFont &font, std::span<const TextRoom> texts)
{
    const qreal regular = shrinkNeeded(QFontMetrics(font), texts, false);
    if (regular < 1.0)
        return regular;
    return shrinkNeeded(QFontMetrics(boldOf(font)), texts, true);
}

} // namespace

bool textsFit(const QFont &font, std::span<const TextRoom> texts)
{
    // The regular texts first, so that a size they rule out never loads
    // its bold font.
    const auto allFit = [&](const QFontMetrics &metrics, bool bold) {
        return std::ranges::all_of(
            texts, [&](const TextRoom &text) { return text.bold != bold || fits(metrics, text); });
    };
    if (!allFit(QFontMetrics(font), false))
        return false;
    return allFit(QFontMetrics(boldOf(font)), true);
}

qreal fittingPointSize(const QFont &desktopFont, std::span<const TextRoom> texts)
{
    // A desktop font given in pixels has a point size on this screen too.
    const qreal desktopSize = desktopFont.pointSizeF() > 0 ? desktopFont.pointSizeF()
                                                           : QFontInfo(desktopFont).pointSizeF();
    const qreal room = roomForSize(desktopFont, texts);
    if (room >= 1.0)
        return desktopSize;

    // Every size tried costs a font of its own, which is what makes start-up
    // slow. A text only grows with its size (advances and line heights are
    // rounded multiples of the size), so the sizes that fit are all those up
    // to some limit: begin where the measurements at the desktop's size
    // point, and step towards that limit on the half-point grid.
    const qreal largest = std::ceil(desktopSize / pointSizeStep) * pointSizeStep - pointSizeStep;
    QFont font = desktopFont;
    const auto fitsAt = [&](qreal size) {
        font.setPointSizeF(size);
        return textsFit(font, texts);
    };
    if (largest <= smallestPointSize)
        return smallestPointSize;
    const qreal estimate = std::floor(desktopSize * room / pointSizeStep) * pointSizeStep;
    qreal size = std::clamp(estimate, smallestPointSize + pointSizeStep, largest);
    if (fitsAt(size)) {
        while (size + pointSizeStep <= largest && fitsAt(size + pointSizeStep))
            size += pointSizeStep;
        return size;
    }
    for (size -= pointSizeStep; size > smallestPointSize; size -= pointSizeStep) {
        if (fitsAt(size))
            return size;
    }
    return smallestPointSize;
}

} // namespace eventsum
