#include "textfit.h"

#include "controltable.h"
#include "platform/controls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <optional>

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

// The size of `font` in pixels on `device`, as QFont turns points into
// pixels: at the device's logical DPI, which a desktop's font DPI sets.
qreal pixelSizeOf(const QFont &font, const QPaintDevice &device)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * device.logicalDpiY() / 72;
}

// "System" is the desktop's interface font, in the control's own size or the
// desktop's, or else in `pixelSize` where that is not 0.
QFont controlFont(const ControlRow &row, int pixelSize)
{
    QFont font = QApplication::font();
    if (row.pointSize > 0)
        font.setPointSize(row.pointSize);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(row.bold);
    font.setItalic(false);
    font.setUnderline(false);
    // Digits, commas and spaces come out of the shaper exactly as their
    // plain advances put them, and shaping the log's last line again at
    // every append was the largest part of a step's work. Scripts that need
    // shaping still get it. The logs have a font of their own anyway; the
    // sums share the captions' font, and a second one for them would cost
    // start-up more than their shaping costs a step.
    if (row.kind == ControlKind::TextArea)
        font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The room a label has for its text: its frame, but only up to the next
// shown control on its row where the two frames overlap, so that a caption
// never runs into its value.
QSize labelRoom(const QLabel *label, const ControlRow &row)
{
    QSize room = label->contentsRect()
                     .marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(),
                                              label->margin()))
                     .size();
    const QRect frame = row.geometry;
    for (const ControlRow &other : controlTable()) {
        const QRect g = other.geometry;
        if (other.kind == ControlKind::Timer || !other.visible || other.name == row.name)
            continue;
        if (g.left() > frame.left() && g.left() <= frame.right() && g.top() <= frame.bottom() &&
            g.bottom() >= frame.top())
            room.setWidth(qMin(room.width(), g.left() - frame.left()));
    }
    return room;
}

// The room the style leaves a button for its caption.
QSize captionRoom(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).size();
}

// The text a control shows and the room it has for it; none for a control
// that shows none or scrolls it.
std::optional<TextRoom> textRoomOf(const QWidget &control, const ControlRow &row)
{
    if (!row.visible)
        return std::nullopt;
    if (const auto *label = qobject_cast<const QLabel *>(&control))
        return TextRoom{label->text(), labelRoom(label, row), row.bold, row.multiLine};
    if (const auto *button = qobject_cast<const QPushButton *>(&control))
        return TextRoom{button->text(), captionRoom(button), row.bold, false};
    return std::nullopt;
}

} // namespace

bool textsFit(const QFont &unbound, std::span<const TextRoom> texts, const QPaintDevice &device)
{
    // The application's font may have been made before the screen was known
    // and measure at another DPI than the screen's.
    const QFont font(unbound, &device);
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

int fittingPixelSize(const QFont &desktopFont, std::span<const TextRoom> texts,
                     const QPaintDevice &device)
{
    if (textsFit(desktopFont, texts, device))
        return 0;
    const int largest = int(std::ceil(pixelSizeOf(desktopFont, device))) - 1;
    QFont font = desktopFont;
    for (int size = largest; size > smallestPixelSize; --size) {
        font.setPixelSize(size);
        if (textsFit(font, texts, device))
            return size;
    }
    return smallestPixelSize;
}

void fitTexts(const QWidget &window)
{
    // The texts without a size of their own share one, so that the window
    // reads as one piece; a text with a size of its own fits on its own,
    // from that size down.
    QList<TextRoom> shared;
    for (const ControlRow &row : controlTable()) {
        if (row.kind == ControlKind::Timer || row.pointSize > 0)
            continue;
        if (const auto text =
                textRoomOf(*platform::findControl<QWidget>(&window, row.name.toString()), row))
            shared.append(*text);
    }
    const int sharedSize = fittingPixelSize(QApplication::font(), shared, window);
    for (const ControlRow &row : controlTable()) {
        if (row.kind == ControlKind::Timer)
            continue;
        auto *control = platform::findControl<QWidget>(&window, row.name.toString());
        int pixelSize = sharedSize;
        if (row.pointSize > 0) {
            const auto own = textRoomOf(*control, row);
            pixelSize = own ? fittingPixelSize(controlFont(row, 0), {&*own, 1}, window) : 0;
        }
        const QFont font = controlFont(row, pixelSize);
        if (control->font() != font)
            control->setFont(font);
    }
}

} // namespace eventsum
