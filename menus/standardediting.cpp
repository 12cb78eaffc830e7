#include "standardediting.h"

#include "menus.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

namespace menus {

namespace {

using Command = EditCommand;

bool hasMethod(const QObject *object, const char *signature)
{
    return object->metaObject()->indexOfMethod(signature) >= 0;
}

// What a text control in focus allows. Controls that hold no text allow nothing.
struct TextState
{
    bool isText = false;
    bool editable = false;
    bool hasSelection = false;
};

TextState textStateOf(const QWidget *widget)
{
    TextState state;
    if (!widget || !hasMethod(widget, "selectAll()"))
        return state;
    state.isText = true;
    state.editable = !widget->property("readOnly").toBool();
    state.hasSelection = !widget->inputMethodQuery(Qt::ImCurrentSelection).toString().isEmpty();
    return state;
}

bool clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

class StandardEditing : public QObject
{
    Q_OBJECT

public:
    StandardEditing(QWidget *window, const EditCommandItems &items)
        : QObject(window)
        , m_window(window)
    {
        for (const auto &[item, command] : items) {
            m_items.append({command, item});
            connect(item, &QAction::triggered, this, [this, command] { perform(command); });
        }
        connect(qApp, &QApplication::focusChanged, this, &StandardEditing::followFocus);
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                &StandardEditing::updateEnabled);
        updateEnabled();
    }

private:
    struct Item
    {
        Command command;
        QAction *action;
    };

    QWidget *focusedControl() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && m_window->isAncestorOf(focus) ? focus : nullptr;
    }

    void followFocus()
    {
        disconnect(m_selectionConnection);
        if (QWidget *control = focusedControl()) {
            const QMetaObject *meta = control->metaObject();
            const int signal = meta->indexOfSignal("selectionChanged()");
            if (signal >= 0) {
                const int slot = staticMetaObject.indexOfSlot("updateEnabled()");
                m_selectionConnection =
                    connect(control, meta->method(signal), this, staticMetaObject.method(slot));
            }
        }
        updateEnabled();
    }

    bool applies(Command command, const TextState &state) const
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

private Q_SLOTS:
    void updateEnabled()
    {
        const TextState state = textStateOf(focusedControl());
        for (const Item &item : std::as_const(m_items)) {
            if (isItemAutoEnabled(item.action))
                item.action->setEnabled(applies(item.command, state));
        }
    }

private:
    void perform(Command command)
    {
        QWidget *control = focusedControl();
        if (!control || !applies(command, textStateOf(control)))
            return;
        switch (command) {
        case Command::Undo:
            QMetaObject::invokeMethod(control, "undo");
            break;
        case Command::Cut:
            QMetaObject::invokeMethod(control, "cut");
            break;
        case Command::Copy:
            QMetaObject::invokeMethod(control, "copy");
            break;
        case Command::Paste:
            QMetaObject::invokeMethod(control, "paste");
            break;
        case Command::Clear: {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QCoreApplication::sendEvent(control, &press);
            break;
        }
        case Command::SelectAll:
            QMetaObject::invokeMethod(control, "selectAll");
            break;
        }
        updateEnabled();
    }

    QWidget *m_window;
    QList<Item> m_items;
    QMetaObject::Connection m_selectionConnection;
};

} // namespace

void attachStandardEditing(QWidget *window, const EditCommandItems &items)
{
    new StandardEditing(window, items); // a child of the window, gone with it
}

} // namespace menus

#include "standardediting.moc"
