#include "windowtest.h"

#include "logview/logview.h"
#include "platform/colour.h"
#include "platform/exceptions.h"
#include "platform/labels.h"
#include "platform/random.h"
#include "platform/scopedoverride.h"
#include "window/mainwindow.h"
#include "window/textfit.h"
#include "window/timer1.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QRgb pixelAt(QWidget *widget, QPoint point)
{
    return widget->grab().toImage().pixel(point) & 0xFFFFFF;
}

// The shown labels and buttons of the window, each asked whether its text,
// in the font it has now, fits: the label how much room it needs, the button
// how much its caption takes of the room its style leaves inside. A caption
// has room only up to the next shown control on its row.
QStringList textsThatDoNotFit(const eventsum::main &window)
{
    QStringList cut;
    QWidget *panel = window.centralWidget();
    const auto shown = [panel] {
        QList<QWidget *> controls;
        for (QWidget *c : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(panel))
                controls << c;
        return controls;
    }();
    for (QWidget *control : shown) {
        QSize room = control->contentsRect().size();
        QSize needed;
        if (auto *label = qobject_cast<QLabel *>(control)) {
            for (QWidget *other : shown) {
                const QRect g = other->geometry();
                if (g.left() > label->x() && g.left() < label->geometry().right() &&
                    g.top() < label->geometry().bottom() && g.bottom() > label->y())
                    room.setWidth(qMin(room.width(), g.left() - label->x()));
            }
            needed = label->wordWrap() ? QSize(room.width(), label->heightForWidth(label->width()))
                                       : label->sizeHint();
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            room = button->style()
                       ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
                       .size();
            needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        } else {
            continue; // the logs scroll
        }
        if (needed.width() > room.width() || needed.height() > room.height())
            cut << QStringLiteral("%1 needs %2x%3, has %4x%5")
                       .arg(control->objectName())
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room.width())
                       .arg(room.height());
    }
    return cut;
}

// The controls whose texts share one size: all of the window's content but
// the logs and the footer "TVK", which have sizes of their own.
QList<QWidget *> sharingTheTextSize(const eventsum::main &window)
{
    QList<QWidget *> sharing;
    for (QWidget *control :
         window.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<eventsum::TextArea *>(control) && control != window.LabelFirma())
            sharing << control;
    }
    return sharing;
}

void setSharedPixelSize(const eventsum::main &window, int pixelSize)
{
    for (QWidget *control : sharingTheTextSize(window)) {
        QFont font = control->font();
        font.setPixelSize(pixelSize);
        control->setFont(font);
    }
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private:
    eventsum::main &window() const { return *m_window; }
    windowtest::Window m_window;

private Q_SLOTS:
    void init() { m_window = windowtest::openWindow(); }
    void cleanup() { m_window.reset(); }

    void windowSettings()
    {
        eventsum::main &w = window();
        QVERIFY(QTest::qWaitForWindowExposed(&w, windowtest::patience));
        QCOMPARE(w.windowTitle(), u"Demo"_s);
        QCOMPARE(w.centralWidget()->size(), windowtest::contentSize);
        QCOMPARE(w.minimumSize(), w.maximumSize()); // the user cannot resize it
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowFullscreenButtonHint));
        QCOMPARE(pixelAt(w.centralWidget(), {300, 215}), windowtest::windowColour);
    }

    // The desktop's interface font, as the fonts of Debian's desktops give
    // it, also where the desktop forces a higher font DPI and leaves all else
    // unscaled: every text fits its control, at the desktop's size when it
    // can, else at the largest whole pixel size below it where all fit.
    void textsFitAtDesktopFonts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<int>("dpi");
        for (int dpi : {96, 120, 144}) {
            for (const char *family : {"DejaVu Sans", "Noto Sans", "Cantarell"}) {
                for (int size : {9, 10, 11, 12}) {
                    QTest::addRow("%s %d pt at %d dpi", family, size, dpi)
                        << QString::fromLatin1(family) << size << dpi;
                }
            }
        }
    }

    void textsFitAtDesktopFonts()
    {
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        QFETCH(int, dpi);
        // A screen's DPI is set when the process starts.
        if (qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) != dpi) {
            QVERIFY2(!windowtest::inOwnProcess(), "the screen's DPI did not take effect");
            const QTemporaryDir screens;
            QVERIFY(screens.isValid());
            const QString failure = windowtest::runInOwnProcess(
                {windowtest::offscreenScreen(screens, {1024, 768}, dpi)});
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            return;
        }
        const QFont desktop(family, pointSize);
        QVERIFY2(QFontInfo(desktop).family() == family,
                 qPrintable(family + u" is not installed"_s));
        const QFont before = QApplication::font();
        const auto restore = qScopeGuard([&before] { QApplication::setFont(before); });
        eventsum::main &w = window();
        QApplication::setFont(desktop); // as a desktop announces a new font
        // The content area inherits the desktop's font; once it has the new
        // one, the window has fitted its texts to it.
        QTRY_COMPARE_WITH_TIMEOUT(w.centralWidget()->font(), QApplication::font(),
                                  windowtest::patience);
        const QStringList cut = textsThatDoNotFit(w);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));

        const QFont chosen = w.Label3()->font();
        const int chosenPixels = QFontInfo(chosen).pixelSize();
        QVERIFY(chosenPixels >= eventsum::smallestPixelSize);
        QVERIFY(chosenPixels <= QFontInfo(desktop).pixelSize());
        const QList<QWidget *> sharing = sharingTheTextSize(w);
        for (QWidget *control :
             w.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(control->font().family() == family, qPrintable(control->objectName()));
            if (qobject_cast<eventsum::TextArea *>(control))
                QVERIFY(control->font().pointSize() == 12 && control->font().bold());
            else if (sharing.contains(control))
                QVERIFY2(QFontInfo(control->font()).pixelSize() == chosenPixels,
                         qPrintable(
                             u"%1 has %2 px, \"Ereignissumme:\" %3 px"_s.arg(control->objectName())
                                 .arg(QFontInfo(control->font()).pixelSize())
                                 .arg(chosenPixels)));
        }
        if (chosen.pixelSize() > 0) {
            // Fitted: a pixel more would cut something off.
            setSharedPixelSize(w, chosenPixels + 1);
            QVERIFY2(!textsThatDoNotFit(w).isEmpty(),
                     qPrintable(u"all texts would fit at %1 px as well"_s.arg(chosenPixels + 1)));
        }
    }

    // The size chosen is the largest whole pixel size at which every text
    // fits, found here by trying them all. Rooms are cut from what the
    // texts need at the desktop's size, so that each row binds as it says.
    void fittingSizeIsTheLargestThatFits_data()
    {
        QTest::addColumn<qreal>("regularShare"); // of its width at the desktop's size
        QTest::addColumn<qreal>("boldShare");
        QTest::newRow("all fit") << 1.0 << 1.0;
        QTest::newRow("the regular text binds") << 0.8 << 0.97;
        QTest::newRow("the bold text binds harder") << 0.95 << 0.8;
        QTest::newRow("only the bold text is too wide") << 1.0 << 0.75;
        QTest::newRow("nothing fits even the smallest") << 0.1 << 0.1;
    }

    void fittingSizeIsTheLargestThatFits()
    {
        QFETCH(qreal, regularShare);
        QFETCH(qreal, boldShare);
        const QFont desktop(u"DejaVu Sans"_s, 11);
        QFont bold = desktop;
        bold.setBold(true);
        const QString regularText = u"Relevante Ereignisse, die nicht stattgefunden haben:"_s;
        const QString boldText = u"Vollst\u00e4ndige Pr\u00e4sentation aller Ereignisse:"_s;
        const int height = QFontMetrics(bold).height() + 2;
        const auto room = [&](const QFont &font, const QString &text, qreal share) {
            return QSize(int(QFontMetrics(font).size(Qt::TextSingleLine, text).width() * share),
                         height);
        };
        const QList<eventsum::TextRoom> texts{
            {regularText, room(desktop, regularText, regularShare), false, false},
            {boldText, room(bold, boldText, boldShare), true, false},
        };

        int expected = 0; // the desktop's own size
        if (!eventsum::textsFit(desktop, texts, window())) {
            expected = eventsum::smallestPixelSize;
            // Texts grow with their size: none that fits is as large as the
            // desktop's, which does not.
            for (int size = QFontInfo(desktop).pixelSize() + 1; size > eventsum::smallestPixelSize;
                 --size) {
                QFont font = desktop;
                font.setPixelSize(size);
                if (eventsum::textsFit(font, texts, window())) {
                    expected = size;
                    break;
                }
            }
        }
        QCOMPARE(eventsum::fittingPixelSize(desktop, texts, window()), expected);
    }

    void secondAccessReturnsTheSameWindow()
    {
        eventsum::main &first = eventsum::implicit::main();
        const auto close = qScopeGuard([&first] { windowtest::WindowCloser()(&first); });
        QVERIFY(first.isVisible());
        const int controls = first.findChildren<QObject *>().size();
        QCOMPARE(&eventsum::implicit::main(), &first);
        QCOMPARE(first.findChildren<QObject *>().size(), controls);
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pointSize"); // 0: none of its own
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<bool>("visible");

        const auto row = [](const char *name, const char *kind, QRect geometry, const char *text,
                            int pointSize, bool bold, bool centred, bool visible) {
            QTest::newRow(name) << QString::fromLatin1(name) << QByteArray(kind) << geometry
                                << QString::fromUtf8(text) << pointSize << bold << centred
                                << visible;
        };
        row("TA", "TextArea", {0, 245, 600, 136}, "", 12, true, false, true);
        row("Label1", "QLabel", {250, 506, 100, 20}, "0", 0, false, true, false);
        row("TA1", "TextArea", {0, 425, 600, 83}, "", 12, true, false, true);
        row("Label2", "QLabel", {20, 393, 163, 20}, "Negative Wirklichkeit", 0, true, false, true);
        row("Button1", "QPushButton", {500, 568, 80, 20}, "Beenden", 0, false, false, true);
        row("Button2", "QPushButton", {34, 568, 80, 20}, "Start", 0, false, false, true);
        row("Button3", "QPushButton", {126, 568, 80, 20}, "Stop", 0, false, false, true);
        row("Label3", "QLabel", {408, 221, 100, 20}, "Ereignissumme:", 0, false, false, true);
        row("LabelSum", "QLabel", {512, 221, 76, 20}, "0", 0, false, false, true);
        row("Button4", "QPushButton", {218, 568, 80, 20}, "Step", 0, false, false, true);
        row("Label4", "QLabel", {20, 221, 141, 20}, "Positive Wirklichkeit", 0, true, false, true);
        row("Label5", "QLabel", {186, 393, 337, 20},
            "Relevante Ereignisse, die nicht stattgefunden haben:", 0, false, false, true);
        row("Button5", "QPushButton", {310, 568, 105, 20}, "Neustart", 0, false, false, true);
        row("LabelSum1", "QLabel", {512, 393, 76, 20}, "0", 0, false, false, true);
        row("LabelFull", "QLabel", {20, 520, 295, 20},
            "Vollständige Präsentation aller Ereignisse:", 0, true, false, true);
        row("LabelGesamt", "QLabel", {347, 520, 100, 20}, "0", 0, true, false, true);
        row("LabelFirma", "QLabel", {250, 600, 100, 20}, "TVK", 10, false, true, true);
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, pointSize);
        QFETCH(bool, bold);
        QFETCH(bool, centred);
        QFETCH(bool, visible);

        auto *control = window().findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget(), window().centralWidget());
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(control->isVisibleTo(&window()), visible);
        QVERIFY(control->isEnabled());
        QVERIFY(control->toolTip().isEmpty());

        const QFont systemFont = QApplication::font();
        QCOMPARE(control->font().family(), systemFont.family());
        if (pointSize) {
            QCOMPARE(control->font().pointSize(), pointSize);
        } else {
            // The size all texts fit at, shared by those without one of their own.
            const int shared = QFontInfo(window().Label3()->font()).pixelSize();
            QCOMPARE(QFontInfo(control->font()).pixelSize(), shared);
            QVERIFY(shared <= QFontInfo(systemFont).pixelSize());
        }
        QCOMPARE(control->font().bold(), bold);
        QVERIFY(!control->font().italic() && !control->font().underline());

        if (kind == "QLabel") {
            auto *label = qobject_cast<QLabel *>(control);
            QVERIFY(label);
            QCOMPARE(platform::labelText(label), text);
            QCOMPARE(label->alignment().testFlag(Qt::AlignHCenter), centred);
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            QCOMPARE(label->palette().color(QPalette::WindowText),
                     platform::colourFromRgb(windowtest::black));
        } else if (kind == "QPushButton") {
            auto *button = qobject_cast<QPushButton *>(control);
            QVERIFY(button);
            QCOMPARE(button->text(), text);
            QVERIFY(!button->isDefault() && !button->autoDefault());
        } else {
            auto *area = qobject_cast<eventsum::TextArea *>(control);
            QVERIFY(area);
            QCOMPARE(area->text(), text);
            QVERIFY(area->property("readOnly").toBool());
            QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        }
    }

    void colours()
    {
        eventsum::main &w = window();
        using namespace windowtest;
        QCOMPARE(w.TA()->backgroundColour(), platform::colourFromRgb(logBackground));
        QCOMPARE(w.TA1()->backgroundColour(), platform::colourFromRgb(logBackground));
        QCOMPARE(w.TA()->textColour(), platform::colourFromRgb(black));
        QCOMPARE(w.TA1()->textColour(), platform::colourFromRgb(lowerLogText));
        QCOMPARE(pixelAt(w.centralWidget(), {300, 300}), logBackground);
        QCOMPARE(pixelAt(w.centralWidget(), {300, 460}), logBackground);
        // The sums fill their own backgrounds, in the window's colour.
        for (const QLabel *sum : {w.LabelSum(), w.LabelSum1(), w.LabelGesamt()}) {
            QVERIFY(sum->autoFillBackground());
            QCOMPARE(pixelAt(w.centralWidget(), sum->geometry().bottomRight() - QPoint(1, 1)),
                     windowtest::windowColour);
        }
    }

    // The logs' numbers are drawn unshaped (cheaper at every step); they must
    // look as shaped text would in the font the logs have.
    void logNumbersLookAsShaped()
    {
        eventsum::main &w = window();
        const QString digits = u"1234567890, 9876543210, 1111, 4747, 7171, "_s;
        w.TA()->setText(digits.repeated(8));
        w.TA1()->setText(digits.repeated(4));
        for (logview::LogView *log : {w.TA(), w.TA1()}) {
            const QFont unshaped = log->font();
            QCOMPARE(unshaped.styleStrategy(), QFont::PreferNoShaping);
            const QImage drawn = log->grab().toImage();
            QFont shaped = unshaped;
            shaped.setStyleStrategy(QFont::PreferDefault);
            log->setFont(shaped);
            const bool same = log->grab().toImage() == drawn;
            log->setFont(unshaped);
            QVERIFY2(same, qPrintable(log->objectName()));
        }
    }

    void focusOrder()
    {
        eventsum::main &w = window();
        QStringList order;
        QWidget *control = w.TA();
        do {
            if (control->focusPolicy() & Qt::TabFocus &&
                control->parentWidget() == w.centralWidget())
                order << control->objectName();
            control = control->nextInFocusChain();
        } while (control != w.TA());
        QCOMPARE(order, (QStringList{u"TA"_s, u"TA1"_s, u"Button1"_s, u"Button2"_s, u"Button3"_s,
                                     u"Button4"_s, u"Button5"_s}));
    }

    void timerStartsOff()
    {
        eventsum::wrapper_Timer1 *timer = window().Timer1();
        QCOMPARE(timer->mode(), platform::TimerMode::Off);
        QCOMPARE(timer->period(), windowtest::period);
        QVERIFY(timer->isEnabled());
        QCOMPARE(timer->Window(), &window());
    }

    void timerKnowsItsWindowOnlyWeakly()
    {
        eventsum::wrapper_Timer1 timer;
        auto *owner = new QWidget;
        timer.SetWindow(owner);
        QCOMPARE(timer.Window(), owner);
        delete owner;
        QCOMPARE(timer.Window(), nullptr);
    }

    void explanationLayout()
    {
        const QString text = platform::labelText(window().Label6());
        QCOMPARE(text.size(), 765);
        QCOMPARE(text.toUtf8().size(), 769);
        QVERIFY(!text.contains(u'\n'));
        const QStringList blocks = text.split(u'\r');
        QCOMPARE(blocks.size(), 6); // two empty lines, then one plain break
        QCOMPARE(blocks.at(0).size(), 237);
        QVERIFY(blocks.at(1).isEmpty());
        QCOMPARE(blocks.at(2).size(), 237);
        QVERIFY(blocks.at(3).isEmpty());
        QCOMPARE(blocks.at(4).size(), 215);
        QCOMPARE(blocks.at(5).size(), 71);
        QVERIFY(blocks.at(0).endsWith(u' ') && blocks.at(4).endsWith(u' '));
        QVERIFY(QRegularExpression(u"^\"\\w+\" "_s).match(blocks.at(2)).hasMatch());
        QVERIFY(window().Label6()->wordWrap());
        QCOMPARE(window().Label6()->text().count(u'\n'), 5); // shown with real breaks
    }

    void isEventImplemented_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("handled");
        QTest::newRow("CreateControls") << u"CreateControls"_s << true;
        QTest::newRow("Layout") << u"Layout"_s << true;
        QTest::newRow("Opening") << u"Opening"_s << false;
        QTest::newRow("Paint") << u"Paint"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void isEventImplemented()
    {
        QFETCH(QString, event);
        QFETCH(bool, handled);
        QCOMPARE(eventsum::main::IsEventImplemented(event), handled);
    }

    // Should the content area ever change size, the controls keep their
    // distances to the edges they are anchored to.
    void anchorsFollowAResize()
    {
        QWidget *panel = window().centralWidget();
        const QRect footer = window().LabelFirma()->geometry();
        const QRect upperLog = window().TA()->geometry();
        const QRect quit = window().Button1()->geometry();
        const QSize grown(100, 76);
        panel->setFixedSize(windowtest::contentSize + grown);
        // The footer keeps to the bottom and both sides.
        QCOMPARE(window().LabelFirma()->geometry(),
                 footer.translated(0, grown.height()).adjusted(0, 0, grown.width(), 0));
        QCOMPARE(window().TA()->geometry(), upperLog);
        QCOMPARE(window().Button1()->geometry(), quit);
        panel->setFixedSize(windowtest::contentSize);
        QCOMPARE(window().LabelFirma()->geometry(), footer);
    }

    void accessorsRaiseForMissingOrWrongControls()
    {
        eventsum::main &demo = window();
        delete demo.Label3();
        QVERIFY_THROWS_EXCEPTION(platform::NilObjectException, demo.Label3());
        auto *impostor = new QPushButton(demo.centralWidget());
        impostor->setObjectName(u"Label3"_s);
        QVERIFY_THROWS_EXCEPTION(platform::TypeMismatchException, demo.Label3());
    }

    // The style's own focus hint is lost on the window's colour; a ring
    // around the button shows where the keyboard focus is, and only there.
    // A click leaves the buttons as the platform draws them, without a ring
    // and without the style's hint; the next Tab shows the ring again.
    void focusRingAfterKeyboardNavigationOnly()
    {
        eventsum::main &w = window();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w, windowtest::patience));
        QWidget *panel = w.centralWidget();
        const auto ringPixels = [panel](const QPushButton *button) {
            const QRect g = button->geometry();
            const QImage image = panel->grab().toImage();
            return QList<QRgb>{image.pixel(g.left() - 1, g.center().y()) & 0xFFFFFF,
                               image.pixel(g.left() - 2, g.center().y()) & 0xFFFFFF,
                               image.pixel(g.center().x(), g.top() - 1) & 0xFFFFFF,
                               image.pixel(g.center().x(), g.bottom() + 2) & 0xFFFFFF,
                               image.pixel(g.right() + 1, g.center().y()) & 0xFFFFFF};
        };
        const QList<QRgb> ring(5, windowtest::focusColour);
        const QList<QRgb> none(5, windowtest::windowColour);
        const auto tab = [](Qt::Key key = Qt::Key_Tab) {
            QTest::keyClick(QApplication::focusWidget(), key);
        };
        const QImage plainStop = w.Button3()->grab().toImage();

        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), w.TA(), windowtest::patience);
        QCOMPARE(ringPixels(w.Button2()), none);
        for (int i = 0; i < 3; ++i)
            tab();
        QCOMPARE(QApplication::focusWidget(), w.Button2());
        QCOMPARE(ringPixels(w.Button2()), ring);
        QCOMPARE(pixelAt(panel, {w.Button2()->x() - 3, 578}), windowtest::windowColour);
        tab();
        QCOMPARE(ringPixels(w.Button2()), none);
        QCOMPARE(ringPixels(w.Button3()), ring);

        QTest::mouseClick(w.Button4(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.Button4());
        QCOMPARE(ringPixels(w.Button3()), none);
        QCOMPARE(ringPixels(w.Button4()), none);
        QTest::mouseClick(w.Button3(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.Button3());
        QCOMPARE(ringPixels(w.Button3()), none);
        QCOMPARE(w.Button3()->grab().toImage(), plainStop);

        tab();
        QCOMPARE(ringPixels(w.Button4()), ring);
        tab(Qt::Key_Backtab);
        QCOMPARE(ringPixels(w.Button3()), ring);
        for (int i = 0; i < 4; ++i)
            tab(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), w.TA());
        QCOMPARE(ringPixels(w.Button3()), none);
    }

    // Each log's focus frame, on the window's colour: two pixels wide, with
    // at least WCAG 2.1's non-text contrast against the window around it and
    // against the frame it replaces, in the default palette and in a dark
    // one (the window's own colours are the same in both).
    void logFocusFrameStandsOut_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("default palette") << false;
        QTest::newRow("dark palette") << true;
    }

    void logFocusFrameStandsOut()
    {
        QFETCH(bool, dark);
        using windowtest::contrastRatio;
        // The measure itself, on WCAG's own extremes and on the window's
        // colour against the highlight of Qt's default palette.
        QVERIFY(qAbs(contrastRatio(0x000000, 0xFFFFFF) - 21.0) < 0.01);
        QVERIFY(qAbs(contrastRatio(0x308CC6, windowtest::windowColour) - 1.29) < 0.01);

        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
        if (dark)
            QApplication::setPalette(windowtest::darkPalette());
        eventsum::main &w = window();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w, windowtest::patience));
        QWidget *panel = w.centralWidget();
        for (logview::LogView *log : {w.TA(), w.TA1()}) {
            const QRect g = log->geometry();
            const QPoint middle = g.center();
            // Two pixels deep on each side, from the edge in; the third is
            // the log's own.
            const QList<QPoint> frame{{g.left(), middle.y()},   {g.left() + 1, middle.y()},
                                      {middle.x(), g.top()},    {middle.x(), g.top() + 1},
                                      {g.right(), middle.y()},  {g.right() - 1, middle.y()},
                                      {middle.x(), g.bottom()}, {middle.x(), g.bottom() - 1}};
            const QPoint inside(g.left() + 2, middle.y());
            QCOMPARE(pixelAt(panel, {middle.x(), g.top() - 1}), windowtest::windowColour);

            QWidget *other = log == w.TA() ? static_cast<QWidget *>(w.TA1()) : w.TA();
            other->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY_WITH_TIMEOUT(!log->hasFocus(), windowtest::patience);
            const QImage unfocused = panel->grab().toImage();
            log->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY_WITH_TIMEOUT(log->hasFocus(), windowtest::patience);
            const QImage focused = panel->grab().toImage();

            const QRgb colour = focused.pixel(frame.constFirst()) & 0xFFFFFF;
            const QString where =
                log->objectName() +
                QStringLiteral(": focus frame #%1").arg(colour, 6, 16, QLatin1Char('0'));
            QVERIFY2(contrastRatio(colour, windowtest::windowColour) >= windowtest::nonTextContrast,
                     qPrintable(where + QStringLiteral(" on the window's colour")));
            for (const QPoint &point : frame) {
                QCOMPARE(focused.pixel(point) & 0xFFFFFF, colour);
                const QRgb before = unfocused.pixel(point) & 0xFFFFFF;
                QVERIFY2(contrastRatio(colour, before) >= windowtest::nonTextContrast,
                         qPrintable(where + QStringLiteral(" against #%1 unfocused")
                                                .arg(before, 6, 16, QLatin1Char('0'))));
            }
            QCOMPARE(focused.pixel(inside) & 0xFFFFFF, windowtest::logBackground);
        }
    }

    // The hidden counter is in no accessible tree (ContentPanelAccessible),
    // so it must not speak either, though its text changes at every step.
    // Every accessibility event asks for the accessible interface of the
    // object it is about; with none kept, the question reaches the installed
    // factories, so a factory that answers nothing sees each event's object.
    void hiddenCounterSendsNothingToAssistiveTechnology()
    {
        static QList<QObject *> asked;
        asked.clear();
        const auto listen = [](const QString &, QObject *object) -> QAccessibleInterface * {
            asked << object;
            return nullptr;
        };
        QAccessible::installFactory(listen);
        const auto restore = qScopeGuard([&listen] { QAccessible::removeFactory(listen); });
        const platform::ScopedOverride oneSteps(platform::drawOverride(),
                                                [](qint64, qint64) { return qint64(1); });

        eventsum::main &w = window();
        const auto forget = [](QObject *object) {
            QAccessible::deleteAccessibleInterface(
                QAccessible::uniqueId(QAccessible::queryAccessibleInterface(object)));
        };
        for (int tick = 0; tick < 3; ++tick) {
            forget(w.Label1());
            forget(w.LabelSum());
            asked.clear();
            w.Timer1_Action();
            QVERIFY(asked.contains(w.LabelSum())); // a shown sum is told
            QVERIFY(!asked.contains(w.Label1()));
        }
        QCOMPARE(platform::labelText(w.Label1()), u"3"_s);
        w.Button5_Pressed();
        w.Button3_Pressed();
        QCOMPARE(platform::labelText(w.Label1()), u"0"_s);
        QVERIFY(!asked.contains(w.Label1()));
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
