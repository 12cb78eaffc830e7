#include "standardediting.h"

#include "menus.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QWidget>

namespace menus {

namespace {

using Command = EditCommand;

// What the control in focus allows, as it tells the input method: a control
// that holds no text answers no selection at all.
struct TextState
{
    bool isText = false;
    bool editable = false;
    bool hasSelection = false;
};

TextState textStateOf(const QWidget *widget)
{
    if (!widget)
        return {};
    const QVariant selection = widget->inputMethodQuery(Qt::ImCurrentSelection);
    if (!selection.isValid())
        return {};
    return {true, !widget->inputMethodQuery(Qt::ImReadOnly).toBool(),
            !selection.toString().isEmpty()};
}

bool clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool applies(Command command, const TextState &state)
{
    switch (command) {
    case Command::Undo:
        return state.editable;
    case Command::Cut:
    case Command::Clear:
        return state.editable && state.hasSelection;
    case Command::Copy:
        return state.hasSelection;
    case Command::Paste:
        return state.editable && clipboardHasText();
    case Command::SelectAll:
        return state.isText;
    }
    return false;
}

QKeySequence::StandardKey standardKeyOf(Command command)
{
    switch (command) {
    case Command::Undo:
        return QKeySequence::Undo;
    case Command::Cut:
        return QKeySequence::Cut;
    case Command::Copy:
        return QKeySequence::Copy;
    case Command::Paste:
        return QKeySequence::Paste;
    case Command::Clear:
        return QKeySequence::Delete;
    case Command::SelectAll:
        break;
    }
    return QKeySequence::SelectAll;
}

// Performs the commands on the focused control the way the platform does
// itself: every Qt text control, and ours, answers the standard keys, so
// nothing here needs to know the control's class.
class StandardEditing : public QObject
{
public:
    StandardEditing(QWidget *window, const EditCommandItems &items)
        : QObject(window)
        , m_window(window)
        , m_items(items)
    {
        for (const auto &[item, command] : items)
            connect(item, &QAction::triggered, this, [this, command] { perform(command); });
        connect(qApp, &QApplication::focusChanged, this, &StandardEditing::updateEnabled);
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                &StandardEditing::updateEnabled);
        qApp->installEventFilter(this);
        updateEnabled();
    }

protected:
    // A control tells no one in general that its selection changed; the mouse
    // and the keys that change it end in these (on the control or its
    // viewport).
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease)
            updateEnabled();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *focusedControl() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && m_window->isAncestorOf(focus) ? focus : nullptr;
    }

    void updateEnabled()
    {
        const TextState state = textStateOf(focusedControl());
        for (const auto &[item, command] : std::as_const(m_items)) {
            if (isItemAutoEnabled(item))
                item->setEnabled(applies(command, state));
        }
    }

    void perform(Command command)
    {
        QWidget *control = focusedControl();
        if (!control || !applies(command, textStateOf(control)))
            return;
        const QKeyCombination key = QKeySequence(standardKeyOf(command))[0];
        QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
        QCoreApplication::sendEvent(control, &press);
        updateEnabled();
    }

    QWidget *m_window;
    EditCommandItems m_items;
};

} // namespace

void attachStandardEditing(QWidget *window, const EditCommandItems &items)
{
    new StandardEditing(window, items); // a child of the window, gone with it
}

} // namespace menus
