#pragma once

#include <QList>

#include <utility>

class QAction;
class QWidget;

namespace menus {

// The platform's standard editing commands, each acting on the focused control.
enum class EditCommand { Undo, Cut, Copy, Paste, Clear, SelectAll };

// Which item performs which command; whoever builds the items says so.
using EditCommandItems = QList<std::pair<QAction *, EditCommand>>;

// Gives each item of `items` the platform's standard behaviour of its
// command: it acts on the control that has the keyboard focus in `window`,
// and an auto-enabled item is enabled only while its command can do
// something there (Copy needs a selection; Undo, Cut, Paste and Delete need
// an editable control).
void attachStandardEditing(QWidget *window, const EditCommandItems &items);

} // namespace menus
