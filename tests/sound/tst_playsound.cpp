// Runs with PULSE_SERVER pointing at a socket that does not exist, so it never
// sounds on a real device; tests/sound/real_playback.sh covers real output.

#include "platform/exceptions.h"
#include "sound/sound.h"
#include "stderrcapture.h"
#include "testresources.h"

#include <QElapsedTimer>
#include <QTest>

class PlaySoundTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesANullSound();
    void staysSilentWithoutAServer();
};

void PlaySoundTest::refusesANullSound()
{
    QVERIFY_THROWS_EXCEPTION(platform::NilObjectException, sound::playSound(nullptr));
}

void PlaySoundTest::staysSilentWithoutAServer()
{
    QVERIFY(qEnvironmentVariable("PULSE_SERVER").contains(QStringLiteral("nonexistent")));
    const auto beep = sound::loadSound(builtResourceFolder(), QStringLiteral("beep-02.mp3"));
    QVERIFY(beep);

    StderrCapture capture;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i) {
        sound::playSound(beep.get());
        QTest::qWait(50);
    }
    const qint64 elapsedMs = clock.elapsed();
    const QStringList lines = capture.finish();

    // Three waits of 50 ms; the plays themselves must not hold anything up.
    QVERIFY2(elapsedMs < 1000, qPrintable(QString::number(elapsedMs)));
    const QStringList ours = lines.filter(QRegularExpression(QStringLiteral("^eventsum:")));
    QCOMPARE(ours.size(), 1);
    QVERIFY2(ours.first().contains(QStringLiteral("no sound")), qPrintable(ours.first()));
}

QTEST_GUILESS_MAIN(PlaySoundTest)
#include "tst_playsound.moc"
