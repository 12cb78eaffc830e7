#pragma once

#include <QFlags>
#include <QRect>
#include <QStringView>

#include <optional>
#include <span>

namespace eventsum {

class main;

enum class ControlKind { Label, TextArea, PushButton, Timer };

enum class Anchor { Left = 0x1, Top = 0x2, Right = 0x4, Bottom = 0x8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

enum class TextAlign { Default, Centred };

// Colours are 0xRRGGBB and opaque; they stay the same in a dark appearance.
using Rgb = quint32;
inline constexpr Rgb windowColour = 0x6F9EC3;
// Where the keyboard focus is, on the window's colour: the ring around a push
// button and the frame of a log.
inline constexpr Rgb focusRingColour = 0x000000;

// One control of the window, with every value it is created with.
struct ControlRow
{
    QStringView name;
    ControlKind kind;
    int tabIndex; // -1 for the timer, which takes no focus and has no place
    QRect geometry;
    QStringView text;
    int pointSize; // 0: the size at which the desktop's font fits (see textfit.h)
    bool bold;
    TextAlign align;
    Anchors anchors;
    bool visible;
    bool multiLine;
    std::optional<Rgb> textColour; // none: the style's
    // none: the style's. A label with a background of its own fills it, so
    // that a change of its text repaints the label alone.
    std::optional<Rgb> background;
    int periodMs;            // the timer's
    void (main::*handler)(); // called on the timer's action or the button's press
};

// The window's 19 controls in the order they are made.
std::span<const ControlRow> controlTable();

} // namespace eventsum
