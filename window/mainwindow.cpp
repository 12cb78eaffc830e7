#include "mainwindow.h"

#include "contentpanel.h"
#include "controltable.h"
#include "explanation.h"
#include "menus/mainmenubar.h"
#include "menus/menus.h"
#include "normalstate.h"
#include "screenfit.h"
#include "platform/application.h"
#include "platform/colour.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/labels.h"
#include "textarea.h"
#include "textfit.h"
#include "timer1.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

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

// The hidden counter and the sums: the labels every step rewrites.
bool isRewrittenEachStep(const ControlRow &row)
{
    for (const QStringView name : {u"Label1", u"LabelSum", u"LabelSum1", u"LabelGesamt"}) {
        if (row.name == name)
            return true;
    }
    return false;
}

// "System" is the desktop's interface font. Controls without a size of their
// own get `fittedSize`, the size at which all their texts fit (see fitTexts).
QFont controlFont(const ControlRow &row, qreal fittedSize)
{
    QFont font = QApplication::font();
    if (row.pointSize > 0)
        font.setPointSize(row.pointSize);
    else
        font.setPointSizeF(fittedSize);
    font.setBold(row.bold);
    font.setItalic(false);
    font.setUnderline(false);
    // Digits, commas and spaces come out of the shaper exactly as their
    // plain advances put them, and shaping the log's last line again at
    // every append was the largest part of a step's work. Scripts that need
    // shaping still get it. The logs have a font of their own anyway; the
    // sums share the captions' font, and a second one for them would cost
    // start-up more than their shaping costs a step.
    if (row.kind == ControlKind::TextArea)
        font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

qreal desktopPointSize()
{
    const QFont font = QApplication::font();
    return font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
}

// The room a label has for its text: its frame, but only up to the next
// shown control on its row where the two frames overlap, so that a caption
// never runs into its value.
QSize labelRoom(const QLabel *label, const ControlRow &row)
{
    QSize room = label->contentsRect()
                     .marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(),
                                              label->margin()))
                     .size();
    const QRect frame = row.geometry;
    for (const ControlRow &other : controlTable()) {
        const QRect g = other.geometry;
        if (other.kind == ControlKind::Timer || !other.visible || other.name == row.name)
            continue;
        if (g.left() > frame.left() && g.left() <= frame.right() && g.top() <= frame.bottom() &&
            g.bottom() >= frame.top())
            room.setWidth(qMin(room.width(), g.left() - frame.left()));
    }
    return room;
}

// The room the style leaves a button for its caption.
QSize captionRoom(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).size();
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
    connect(m_panel, &ContentPanel::desktopFontChanged, this, &main::fitTexts);
    // Controls keep their distances to the edges of a content area whose
    // size must already be final when they are placed.
    Layout();
    CreateControls();
    fitToScreen(this);
    keepNormalState(this);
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

    // A screen reader names each log after the heading above it, and
    // announces each sum with its caption.
    Label4()->setBuddy(TA());
    Label2()->setBuddy(TA1());
    Label3()->setBuddy(LabelSum());
    Label5()->setBuddy(LabelSum1());
    LabelFull()->setBuddy(LabelGesamt());

    fitTexts();
}

void main::fitTexts()
{
    QList<TextRoom> texts;
    for (const ControlRow &row : controlTable()) {
        if (row.pointSize > 0 || !row.visible)
            continue; // a size of its own, or nothing shown
        if (row.kind == ControlKind::Label) {
            const QLabel *label = control<QLabel>(row.name);
            texts.append({label->text(), labelRoom(label, row), row.bold, row.multiLine});
        } else if (row.kind == ControlKind::PushButton) {
            const QPushButton *button = control<QPushButton>(row.name);
            texts.append({button->text(), captionRoom(button), row.bold, false});
        }
    }
    const qreal size = fittingPointSize(QApplication::font(), texts);
    for (const ControlRow &row : controlTable()) {
        if (row.kind == ControlKind::Timer)
            continue;
        auto *widget = control<QWidget>(row.name);
        const QFont font = controlFont(row, size);
        if (widget->font() != font)
            widget->setFont(font);
    }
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
    m_made.emplace_back(row.name, control);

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
    label->setFont(controlFont(row, desktopPointSize()));
    label->setAlignment(alignmentOf(row));
    label->setWordWrap(row.multiLine);
    // Shown as given, never read as markup, and so not scanned for markup
    // at every change of a sum.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFocusPolicy(Qt::NoFocus);
    if (isRewrittenEachStep(row)) {
        // A sum changes at every step. Filling its own background, in the
        // panel's colour, makes it opaque: a change repaints the sum alone,
        // not the panel below it nor a caption whose frame reaches under it.
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, platform::colourFromRgb(windowColour));
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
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
    area->setFont(controlFont(row, desktopPointSize()));
    setTextAreaText(area, row.text.toString());
    area->setVisible(row.visible);
}

void main::configureButton(const ControlRow &row)
{
    auto *button = platform::findControl<QPushButton>(this, row.name.toString());
    m_panel->place(button, row.geometry, row.anchors);
    button->setFont(controlFont(row, desktopPointSize()));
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

template <class Control> Control *main::control(QStringView name) const
{
    for (const auto &[madeAs, made] : m_made) {
        // One renamed or gone since is looked for as any other.
        if (madeAs == name && made && made->objectName() == name) {
            if (auto *typed = qobject_cast<Control *>(made.data()))
                return typed;
            break;
        }
    }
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

namespace {

// Loads the fonts of the shown texts that nothing has measured yet (the
// fitted ones have been; a size of its own has not). Between asking the
// display to map the window and being told to paint it, the main thread would
// only wait; a font loaded then is one the first paint does not wait for. The
// logs are left out: empty, they draw no text.
void loadFontsOfFirstPaint(const eventsum::main &window)
{
    for (const QWidget *control :
         window.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible() && !qobject_cast<const TextArea *>(control))
            QFontMetrics(control->font()).height();
    }
}

} // namespace

eventsum::main &main()
{
    // The platform owns the window once it is open; this only refers to it,
    // so a window that was closed and destroyed is made anew.
    static QPointer<eventsum::main> window;
    if (!window) {
        window = new eventsum::main;
        window->show();
        loadFontsOfFirstPaint(*window);
    }
    return *window;
}

} // namespace implicit

} // namespace eventsum
