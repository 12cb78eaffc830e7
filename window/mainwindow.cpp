#include "mainwindow.h"

#include "contentpanel.h"
#include "controltable.h"
#include "logview/logview.h"
#include "menus/mainmenubar.h"
#include "menus/menus.h"
#include "normalstate.h"
#include "screenfit.h"
#include "platform/application.h"
#include "platform/colour.h"
#include "platform/controls.h"
#include "platform/labels.h"
#include "textfit.h"
#include "timer1.h"

#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

namespace eventsum {

namespace {

constexpr QSize contentSize(600, 624);

Qt::Alignment alignmentOf(const ControlRow &row)
{
    const Qt::Alignment horizontal =
        row.align == TextAlign::Centred ? Qt::AlignHCenter : Qt::AlignLeft;
    return horizontal | (row.multiLine ? Qt::AlignTop : Qt::AlignVCenter);
}

void setColour(QWidget *widget, QPalette::ColorRole role, Rgb rgb)
{
    QPalette palette = widget->palette();
    palette.setColor(role, platform::colourFromRgb(rgb));
    widget->setPalette(palette);
}

} // namespace

main::main(QWidget *parent)
    : QMainWindow(parent)
    , m_panel(new ContentPanel(this))
{
    setObjectName(QStringLiteral("main.main"));
    setCentralWidget(m_panel);
    // Controls keep their distances to the edges of a content area whose
    // size must already be final when they are placed.
    Layout();
    CreateControls();
    setFocusOrder();
    nameValuesByTheirCaptions();
    fitTexts(*this);
    connect(m_panel, &ContentPanel::desktopFontChanged, this, [this] { fitTexts(*this); });
    fitToScreen(this);
    keepNormalState(this);
}

bool main::IsEventImplemented(const QString &eventName)
{
    return eventName == u"CreateControls" || eventName == u"Layout";
}

void main::Layout()
{
    m_panel->setBackgroundColour(platform::colourFromRgb(windowColour));
    m_panel->setFocusRingColour(platform::colourFromRgb(focusRingColour));
    menus::setWindowMenuBar(this, &implicit::MainMenuBar());

    setWindowTitle(QStringLiteral("Demo"));
    // Close and minimise, but no maximise and no full screen: the layout is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_panel->setFixedSize(contentSize);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void main::CreateControls()
{
    CreateControls0();
}

void main::CreateControls0()
{
    for (const ControlRow &row : controlTable())
        createControl(row);
}

// Labels never take the focus; among the rest the order is the tab index.
void main::setFocusOrder()
{
    QWidget *previous = nullptr;
    for (const ControlRow &row : controlTable()) {
        if (row.kind != ControlKind::TextArea && row.kind != ControlKind::PushButton)
            continue;
        auto *control = this->control<QWidget>(row.name);
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

// A screen reader names each log after the heading above it, and announces
// each sum with its caption.
void main::nameValuesByTheirCaptions()
{
    Label4()->setBuddy(TA());
    Label2()->setBuddy(TA1());
    Label3()->setBuddy(LabelSum());
    Label5()->setBuddy(LabelSum1());
    LabelFull()->setBuddy(LabelGesamt());
}

void main::createControl(const ControlRow &row)
{
    QObject *control = nullptr;
    switch (row.kind) {
    case ControlKind::Label:
        control = new QLabel(m_panel);
        break;
    case ControlKind::TextArea:
        control = new TextArea(m_panel);
        break;
    case ControlKind::PushButton:
        control = new QPushButton(m_panel);
        break;
    case ControlKind::Timer:
        control = new wrapper_Timer1(this);
        break;
    }
    control->setObjectName(row.name.toString());

    switch (row.kind) {
    case ControlKind::Label:
        configureLabel(row);
        break;
    case ControlKind::TextArea:
        configureTextArea(row);
        break;
    case ControlKind::PushButton:
        configureButton(row);
        break;
    case ControlKind::Timer:
        configureTimer(row);
        break;
    }
    bindHandler(row);
}

// Fonts come last, for all controls at once: see fitTexts.
void main::configureLabel(const ControlRow &row)
{
    if (row.textColour)
        setColour(control<QLabel>(row.name), QPalette::WindowText, *row.textColour);
    if (row.background) {
        setColour(control<QLabel>(row.name), QPalette::Window, *row.background);
        control<QLabel>(row.name)->setAutoFillBackground(true);
    }

    auto *label = control<QLabel>(row.name);
    m_panel->place(label, row.geometry, row.anchors);
    label->setAlignment(alignmentOf(row));
    label->setWordWrap(row.multiLine);
    // Shown as given, never read as markup, and so not scanned for markup
    // at every change of a sum.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFocusPolicy(Qt::NoFocus);
    if (!row.visible) {
        // A label that is never shown is no part of what a screen reader is
        // told (ContentPanelAccessible). QLabel announces each new text
        // unless it has an accessible name of its own, and the counter's
        // changes at every step.
        label->setAccessibleName(row.name.toString());
    }
    platform::setLabelText(label, row.text.toString());
    label->setVisible(row.visible);
}

void main::configureTextArea(const ControlRow &row)
{
    if (row.background)
        control<TextArea>(row.name)->setBackgroundColour(platform::colourFromRgb(*row.background));
    if (row.textColour)
        control<TextArea>(row.name)->setTextColour(platform::colourFromRgb(*row.textColour));
    control<TextArea>(row.name)->setFocusFrameColour(platform::colourFromRgb(focusRingColour));

    // Read-only, framed, word-wrapped, vertical scroll bar only, Tab moves
    // on: all of that is how a LogView is made.
    auto *area = control<TextArea>(row.name);
    m_panel->place(area, row.geometry, row.anchors);
    area->setText(row.text.toString());
    area->setVisible(row.visible);
}

void main::configureButton(const ControlRow &row)
{
    auto *button = control<QPushButton>(row.name);
    m_panel->place(button, row.geometry, row.anchors);
    button->setText(row.text.toString());
    // No button is the default one: Return must not quit or restart by accident.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setVisible(row.visible);
}

void main::configureTimer(const ControlRow &row)
{
    auto *timer = control<wrapper_Timer1>(row.name);
    timer->SetWindow(this);
    timer->setPeriod(row.periodMs);
    timer->setEnabled(true);
    timer->setMode(platform::TimerMode::Off);
}

void main::bindHandler(const ControlRow &row)
{
    if (!row.handler)
        return;
    // Qt's event loop must never see an exception; a handler's is reported.
    const auto call = [this, handler = row.handler] {
        platform::callGuarded([this, handler] { (this->*handler)(); });
    };
    if (row.kind == ControlKind::Timer)
        connect(control<wrapper_Timer1>(row.name), &platform::Timer::action, this, call);
    else
        connect(control<QPushButton>(row.name), &QPushButton::clicked, this, call);
}

template <class Control> Control *main::control(QStringView name) const
{
    return platform::findControl<Control>(this, name.toString());
}

template TextArea *main::control<TextArea>(QStringView) const;
template wrapper_Timer1 *main::control<wrapper_Timer1>(QStringView) const;
template QLabel *main::control<QLabel>(QStringView) const;
template QPushButton *main::control<QPushButton>(QStringView) const;
template QWidget *main::control<QWidget>(QStringView) const;

QAction *main::menuItem(QStringView name) const
{
    // menuBar() would make an empty bar where none is set; only look here.
    const auto *bar = qobject_cast<const QMenuBar *>(menuWidget());
    if (!bar)
        throw platform::NilObjectException(QStringLiteral("the menu bar of the window"));
    QAction *item = menus::findItem(bar, name.toString());
    if (!item)
        throw platform::NilObjectException(QStringLiteral("menu item %1").arg(name));
    return item;
}

menus::QuitMenuItem *main::FileQuit() const
{
    const QString name = QStringLiteral("FileQuit");
    auto *item = qobject_cast<menus::QuitMenuItem *>(menuItem(name));
    if (!item)
        throw platform::TypeMismatchException(name, "QuitMenuItem");
    return item;
}

namespace implicit {

eventsum::main &main()
{
    // The platform owns the window once it is open; this only refers to it,
    // so a window that was closed and destroyed is made anew.
    static QPointer<eventsum::main> window;
    if (!window) {
        window = new eventsum::main;
        window->show();
    }
    return *window;
}

} // namespace implicit

} // namespace eventsum
