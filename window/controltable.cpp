/*
 * Holds the window's 19 controls as one constant table in the order they are made, every row
 * giving each value its control is created with, and hands it out as a read-only span. Short
 * aliases keep each row on one line.
 */
#include "controltable.h"

#include "explanation.h"
#include "mainwindow.h"

#include <array>

namespace eventsum {

namespace {

// Most controls keep their distance to the left and top edges and never move when the panel is
// resized.
constexpr Anchors leftTop = Anchor::Left | Anchor::Top;
// Anchored left and right, the control stretches with the width; anchored to the bottom but not
// the top, it moves with the bottom edge.
constexpr Anchors leftRightBottom = Anchor::Left | Anchor::Right | Anchor::Bottom;
constexpr auto L = ControlKind::Label;
constexpr auto T = ControlKind::TextArea;
constexpr auto B = ControlKind::PushButton;
constexpr auto left = TextAlign::Default;
constexpr auto centred = TextAlign::Centred;
// An empty colour leaves the style's own.
constexpr std::optional<Rgb> none;
constexpr Rgb black = 0x000000;
constexpr Rgb red = 0xE80000;
constexpr Rgb grey = 0xAFB2B5;
// The counter and the sums change at every step; on the window's colour
// they hide what lies below them.
constexpr Rgb opaque = windowColour;

// Not constexpr: in a debug build, Qt's check that the explanation's address
// is not null is no constant expression.
// clang-format off
const std::array<ControlRow, 19> table{{
    // name, kind, tab, geometry, text, size, bold, align, anchors, visible, multi-line, text colour, background, period, handler
    {u"TA", T, 0, {0, 245, 600, 136}, u"", 12, true, left, leftTop, true, true, black, grey, 0, nullptr},
    {u"Timer1", ControlKind::Timer, -1, {}, u"", 0, false, left, {}, true, false, none, none, 2000, &main::Timer1_Action},
    {u"Label1", L, 1, {250, 506, 100, 20}, u"0", 0, false, centred, leftTop, false, false, black, opaque, 0, nullptr},
    {u"TA1", T, 2, {0, 425, 600, 83}, u"", 12, true, left, leftTop, true, true, red, grey, 0, nullptr},
    {u"Label2", L, 3, {20, 393, 163, 20}, u"Negative Wirklichkeit", 0, true, left, leftTop, true, false, black, none, 0, nullptr},
    {u"Button1", B, 4, {500, 568, 80, 20}, u"Beenden", 0, false, left, leftTop, true, false, none, none, 0, &main::Button1_Pressed},
    {u"Button2", B, 5, {34, 568, 80, 20}, u"Start", 0, false, left, leftTop, true, false, none, none, 0, &main::Button2_Pressed},
    {u"Button3", B, 6, {126, 568, 80, 20}, u"Stop", 0, false, left, leftTop, true, false, none, none, 0, &main::Button3_Pressed},
    {u"Label3", L, 7, {408, 221, 100, 20}, u"Ereignissumme:", 0, false, left, leftTop, true, false, black, none, 0, nullptr},
    {u"LabelSum", L, 8, {512, 221, 76, 20}, u"0", 0, false, left, leftTop, true, false, black, opaque, 0, nullptr},
    {u"Button4", B, 9, {218, 568, 80, 20}, u"Step", 0, false, left, leftTop, true, false, none, none, 0, &main::Button4_Pressed},
    {u"Label4", L, 10, {20, 221, 141, 20}, u"Positive Wirklichkeit", 0, true, left, leftTop, true, false, black, none, 0, nullptr},
    {u"Label5", L, 11, {186, 393, 337, 20}, u"Relevante Ereignisse, die nicht stattgefunden haben:", 0, false, left, leftTop, true, false, black, none, 0, nullptr},
    {u"Label6", L, 12, {20, 20, 568, 189}, explanationText, 0, false, centred, leftTop, true, true, black, none, 0, nullptr},
    {u"Button5", B, 13, {310, 568, 105, 20}, u"Neustart", 0, false, left, leftTop, true, false, none, none, 0, &main::Button5_Pressed},
    {u"LabelSum1", L, 14, {512, 393, 76, 20}, u"0", 0, false, left, leftTop, true, false, black, opaque, 0, nullptr},
    {u"LabelFull", L, 15, {20, 520, 295, 20}, u"Vollständige Präsentation aller Ereignisse:", 0, true, left, leftTop, true, false, black, none, 0, nullptr},
    {u"LabelGesamt", L, 16, {347, 520, 100, 20}, u"0", 0, true, left, leftTop, true, false, black, opaque, 0, nullptr},
    {u"LabelFirma", L, 17, {250, 600, 100, 20}, u"TVK", 10, false, centred, leftRightBottom, true, false, black, none, 0, nullptr},
}};
// clang-format on

} // namespace

// The array has static storage, so the span stays valid for the whole run and callers cannot
// change a row.
std::span<const ControlRow> controlTable()
{
    return table;
}

} // namespace eventsum
