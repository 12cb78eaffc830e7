#pragma once

#include "platform/timer.h"

#include <QPointer>
#include <QWidget>

namespace eventsum {

// The window's timer, registered among its controls like any other. It knows
// its window only weakly, so it never keeps a closed window alive.
class wrapper_Timer1 : public platform::Timer
{
    Q_OBJECT

public:
    explicit wrapper_Timer1(QObject *parent = nullptr);

    void SetWindow(QWidget *owner);
    // The owning window, or nullptr once it is gone.
    QWidget *Window() const { return m_ownerWindow; }

    qint64 Index() const { return m_Index; }
    void SetIndex(qint64 index) { m_Index = index; }

private:
    qint64 m_Index = 0;
    QPointer<QWidget> m_ownerWindow;
};

} // namespace eventsum
