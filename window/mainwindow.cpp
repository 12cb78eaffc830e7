#include "mainwindow.h"

#include "contentpanel.h"
#include "controltable.h"
#include "explanation.h"
#include "menus/mainmenubar.h"
#include "menus/menus.h"
#include "platform/application.h"
#include "platform/colour.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/labels.h"
#include "textarea.h"
#include "timer1.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

namespace eventsum {

namespace {

const QString className = QStringLiteral("main");

constexpr quint32 windowColour = 0x6F9EC3;
constexpr quint32 logBackgroundColour = 0xAFB2B5;
constexpr quint32 labelTextColour = 0x000000;
constexpr quint32 upperLogTextColour = 0x000000;
constexpr quint32 lowerLogTextColour = 0xE80000;
constexpr int timerPeriodMs = 2000;
constexpr QSize contentSize(600, 624);

QFont systemFont(const ControlRow &row)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (row.pointSize > 0)
        font.setPointSize(row.pointSize);
    font.setBold(row.bold);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

Qt::Alignment alignmentOf(const ControlRow &row)
{
    if (row.multiLine)
        return (row.align == TextAlign::Centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
    return (row.align == TextAlign::Centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

void setTextColour(QWidget *widget, QPalette::ColorRole role, quint32 rgb)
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
}

bool main::IsEventImplemented(const QString &eventName)
{
    return platform::isEventImplemented(className, eventName);
}

void main::registerEventHandlers()
{
    platform::registerEventHandlers(className,
                                    {QStringLiteral("CreateControls"), QStringLiteral("Layout")});
}

void main::Layout()
{
    m_panel->setBackgroundColour(platform::colourFromRgb(windowColour));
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

    // Labels never take the focus; among the rest the order is the tab index.
    QWidget *previous = nullptr;
    for (const ControlRow &row : controlTable()) {
        if (row.kind != ControlKind::TextArea && row.kind != ControlKind::PushButton)
            continue;
        QWidget *control = platform::findControl<QWidget>(this, row.name.toString());
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }

    // A screen reader names each log after the heading above it.
    Label4()->setBuddy(TA());
    Label2()->setBuddy(TA1());
}

void main::createControl(const ControlRow &row)
{
    const QString name = row.name.toString();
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
    case ControlKind::Timer: {
        auto *timer = new wrapper_Timer1(this);
        timer->SetWindow(this);
        control = timer;
        break;
    }
    }
    control->setObjectName(name);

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
    case ControlKind::Timer: {
        auto *timer = platform::findControl<wrapper_Timer1>(this, name);
        timer->setPeriod(timerPeriodMs);
        timer->setEnabled(true);
        timer->setMode(platform::TimerMode::Off);
        break;
    }
    }
    bindHandlers(row);
}

void main::configureLabel(const ControlRow &row)
{
    const QString name = row.name.toString();
    setTextColour(platform::findControl<QLabel>(this, name), QPalette::WindowText, labelTextColour);

    auto *label = platform::findControl<QLabel>(this, name);
    m_panel->place(label, row.geometry, row.anchors);
    label->setFont(systemFont(row));
    label->setAlignment(alignmentOf(row));
    label->setWordWrap(row.multiLine);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFocusPolicy(Qt::NoFocus);
    platform::setLabelText(label, row.name == u"Label6" ? explanationText() : row.text.toString());
    label->setVisible(row.visible);
}

void main::configureTextArea(const ControlRow &row)
{
    const QString name = row.name.toString();
    const quint32 textColour = name == u"TA1" ? lowerLogTextColour : upperLogTextColour;
    platform::findControl<TextArea>(this, name)
        ->setBackgroundColour(platform::colourFromRgb(logBackgroundColour));
    platform::findControl<TextArea>(this, name)->setTextColour(platform::colourFromRgb(textColour));

    // Read-only, framed, word-wrapped, vertical scroll bar only, Tab moves
    // on: all of that is how a LogView is made.
    auto *area = platform::findControl<TextArea>(this, name);
    m_panel->place(area, row.geometry, row.anchors);
    area->setFont(systemFont(row));
    setTextAreaText(area, row.text.toString());
    area->setVisible(row.visible);
}

void main::configureButton(const ControlRow &row)
{
    auto *button = platform::findControl<QPushButton>(this, row.name.toString());
    m_panel->place(button, row.geometry, row.anchors);
    button->setFont(systemFont(row));
    button->setText(row.text.toString());
    // No button is the default one: Return must not quit or restart by accident.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setVisible(row.visible);
}

void main::bindHandlers(const ControlRow &row)
{
    using Handler = void (main::*)();
    struct Binding
    {
        QStringView control;
        Handler handler;
    };
    static constexpr Binding pressed[] = {
        {u"Button1", &main::Button1_Pressed}, {u"Button2", &main::Button2_Pressed},
        {u"Button3", &main::Button3_Pressed}, {u"Button4", &main::Button4_Pressed},
        {u"Button5", &main::Button5_Pressed},
    };
    // Qt's event loop must never see an exception; a handler's is reported.
    const auto guarded = [this](Handler handler) {
        return [this, handler] { platform::callGuarded([this, handler] { (this->*handler)(); }); };
    };

    if (row.kind == ControlKind::Timer) {
        connect(Timer1(), &platform::Timer::action, this, guarded(&main::Timer1_Action));
        return;
    }
    for (const Binding &binding : pressed) {
        if (row.name == binding.control) {
            auto *button = platform::findControl<QPushButton>(this, row.name.toString());
            connect(button, &QPushButton::clicked, this, guarded(binding.handler));
        }
    }
}

TextArea *main::TA() const
{
    return platform::findControl<TextArea>(this, QStringLiteral("TA"));
}

wrapper_Timer1 *main::Timer1() const
{
    return platform::findControl<wrapper_Timer1>(this, QStringLiteral("Timer1"));
}

QLabel *main::Label1() const
{
    return platform::findControl<QLabel>(this, QStringLiteral("Label1"));
}

TextArea *main::TA1() const
{
    return platform::findControl<TextArea>(this, QStringLiteral("TA1"));
}

QLabel *main::Label2() const
{
    return platform::findControl<QLabel>(this, QStringLiteral("Label2"));
}

QPushButton *main::Button1() const
{
    return platform::findControl<QPushButton>(this, QStringLiteral("Button1"));
}

QPushButton *main::Button2() const
{
    return platform::findControl<QPushButton>(this, QStringLiteral("Button2"));
}

QPushButton *main::Button3() const
{
    return platform::findControl<QPushButton>(this, QStringLiteral("Button3"));
}

QLabel *main::Label3() const
{
    return platform::findControl<QLabel>(this, QStringLiteral("Label3"));
}

QLabel *main::LabelSum() const
{
    return platform::findControl<QLabel>(this, QStringLiteral("LabelSum"));
}

QPushButton *main::Button4() const
{
    return platform::findControl<QPushButton>(this, QStringLiteral("Button4"));
}

QLabel *main::Label4() const
{
    return platform::findControl<QLabel>(this, QStringLiteral("Label4"));
}

QLabel *main::Label5() const
{
    return platform::findControl<QLabel>(this, QStringLiteral("Label5"));
}

QLabel *main::Label6() const
{
    return platform::findControl<QLabel>(this, QStringLiteral("Label6"));
}

QPushButton *main::Button5() const
{
    return platform::findControl<QPushButton>(this, QStringLiteral("Button5"));
}

QLabel *main::LabelSum1() const
{
    return platform::findControl<QLabel>(this, QStringLiteral("LabelSum1"));
}

QLabel *main::LabelFull() const
{
    return platform::findControl<QLabel>(this, QStringLiteral("LabelFull"));
}

QLabel *main::LabelGesamt() const
{
    return platform::findControl<QLabel>(this, QStringLiteral("LabelGesamt"));
}

QLabel *main::LabelFirma() const
{
    return platform::findControl<QLabel>(this, QStringLiteral("LabelFirma"));
}

QAction *main::menuItem(const QString &name) const
{
    // menuBar() would make an empty bar where none is set; only look here.
    const auto *bar = qobject_cast<const QMenuBar *>(menuWidget());
    if (!bar)
        throw platform::NilObjectException(QStringLiteral("the menu bar of the window"));
    QAction *item = menus::findItem(bar, name);
    if (!item)
        throw platform::NilObjectException(QStringLiteral("menu item %1").arg(name));
    return item;
}

QAction *main::HelpMenu() const
{
    return menuItem(QStringLiteral("HelpMenu"));
}

QAction *main::EditMenu() const
{
    return menuItem(QStringLiteral("EditMenu"));
}

QAction *main::EditSelectAll() const
{
    return menuItem(QStringLiteral("EditSelectAll"));
}

QAction *main::EditSeparator2() const
{
    return menuItem(QStringLiteral("EditSeparator2"));
}

QAction *main::EditClear() const
{
    return menuItem(QStringLiteral("EditClear"));
}

QAction *main::EditPaste() const
{
    return menuItem(QStringLiteral("EditPaste"));
}

QAction *main::EditCopy() const
{
    return menuItem(QStringLiteral("EditCopy"));
}

QAction *main::EditCut() const
{
    return menuItem(QStringLiteral("EditCut"));
}

QAction *main::EditSeparator1() const
{
    return menuItem(QStringLiteral("EditSeparator1"));
}

QAction *main::EditUndo() const
{
    return menuItem(QStringLiteral("EditUndo"));
}

QAction *main::FileMenu() const
{
    return menuItem(QStringLiteral("FileMenu"));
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
