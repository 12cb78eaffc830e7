#pragma once

#include <QList>

class QAction;
class QWidget;

namespace menus {

// Gives the editing items among `items` (by their names "EditUndo",
// "EditCut", "EditCopy", "EditPaste", "EditClear" and "EditSelectAll") the
// platform's standard behaviour: each acts on the control that has the
// keyboard focus in `window`, and the auto-enabled ones are enabled only
// while they can do something there (Copy needs a selection; Undo, Cut,
// Paste and Delete need an editable control).
void attachStandardEditing(QWidget *window, const QList<QAction *> &items);

} // namespace menus
