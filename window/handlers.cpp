// What the timer and the five buttons do. Every number lives as text in a
// label of the window and is read back from there on each tick.
#include "mainwindow.h"

#include "logview/logview.h"
#include "platform/application.h"
#include "platform/conversions.h"
#include "platform/labels.h"
#include "platform/random.h"
#include "sound/beep.h"
#include "sound/sound.h"
#include "timer1.h"

#include <QLabel>

namespace eventsum {

namespace {

const QString entrySeparator = QStringLiteral(", ");

// Counter arithmetic wraps around like two's complement instead of being
// undefined; at one tick every two seconds no value comes near the limit.
qint64 wrappingAdd(qint64 a, qint64 b)
{
    return qint64(quint64(a) + quint64(b));
}

void appendEntry(TextArea *log, const QString &value)
{
    log->append(platform::joinTexts(value, entrySeparator));
}

} // namespace

void main::Timer1_Action()
{
    const QString counterText = platform::labelText(Label1());
    const bool twoStep = platform::drawRandomInteger(0, 3) == 0;
    const qint64 counter = platform::textToInteger(counterText);

    const qint64 next = wrappingAdd(counter, twoStep ? 2 : 1);
    platform::setLabelText(Label1(), platform::integerToText(next));
    appendEntry(TA(), platform::integerToText(next));
    if (twoStep) {
        appendEntry(TA1(), platform::integerToText(wrappingAdd(next, -1), QString()));
        // Without a playable beep the tick still completes: stopping here
        // would leave the sums behind the logs for the rest of the run. The
        // failed load has said why once already.
        if (const sound::Sound *beep = sound::beep02())
            sound::playSound(beep);
    }

    const qint64 sum = platform::textToInteger(platform::labelText(LabelSum()));
    platform::setLabelText(LabelSum(), platform::integerToText(wrappingAdd(sum, next)));
    if (twoStep) {
        const qint64 missed = platform::textToInteger(platform::labelText(LabelSum1()));
        platform::setLabelText(LabelSum1(),
                               platform::integerToText(wrappingAdd(wrappingAdd(missed, next), -1)));
    }
    const qint64 a = platform::textToInteger(platform::labelText(LabelSum()));
    const qint64 b = platform::textToInteger(platform::labelText(LabelSum1()));
    platform::setLabelText(LabelGesamt(), platform::integerToText(wrappingAdd(a, b)));
}

void main::Button1_Pressed()
{
    platform::quitApplication(0);
}

void main::Button2_Pressed()
{
    Timer1()->setMode(platform::TimerMode::Multiple);
}

void main::Button3_Pressed()
{
    Timer1()->setMode(platform::TimerMode::Off);
}

void main::Button4_Pressed()
{
    Timer1()->setMode(platform::TimerMode::Single);
}

void main::Button5_Pressed()
{
    TA()->setText(QString());
    TA1()->setText(QString());
    platform::setLabelText(Label1(), QStringLiteral("0"));
    platform::setLabelText(LabelSum(), QStringLiteral("0"));
    platform::setLabelText(LabelSum1(), QStringLiteral("0"));
    platform::setLabelText(LabelGesamt(), QStringLiteral("0"));
    Timer1()->setMode(platform::TimerMode::Multiple);
}

void main::summe()
{
    const qint64 counter = platform::textToInteger(platform::labelText(Label1()));
    platform::setLabelText(LabelSum(), platform::integerToText(counter));
}

} // namespace eventsum
