#pragma once

#include <QFlags>
#include <QRect>
#include <QStringView>

#include <span>

namespace eventsum {

enum class ControlKind { Label, TextArea, PushButton, Timer };

enum class Anchor { Left = 0x1, Top = 0x2, Right = 0x4, Bottom = 0x8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

enum class TextAlign { Default, Centred };

// One control of the window, with every value it is created with.
struct ControlRow
{
    QStringView name;
    ControlKind kind;
    int tabIndex; // -1 for the timer, which takes no focus and has no place
    QRect geometry;
    QStringView text;
    int pointSize; // 0: the system font's own size
    bool bold;
    TextAlign align;
    Anchors anchors;
    bool visible;
    bool multiLine;
};

// The window's 19 controls in the order they are made.
std::span<const ControlRow> controlTable();

} // namespace eventsum
