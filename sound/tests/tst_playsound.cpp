// Runs with PULSE_SERVER pointing at a socket that does not exist, so it never
// sounds on a real device; real_playback.sh beside this file covers real
// output.

#include "platform/exceptions.h"
#include "platform/logging.h"
#include "sound/sound.h"
#include "testresources.h"

#include <QTest>

namespace {

// Messages of ours seen so far, passed on to QTest's own handler so that
// ignoreMessage() still applies.
int ourMessages = 0;
QtMessageHandler previousHandler = nullptr;

void countOurs(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, platform::lcEventsum().categoryName()) == 0)
        ++ourMessages;
    previousHandler(type, context, message);
}

} // namespace

class PlaySoundTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void refusesANullSound();
    void playsSilentlyWithoutAServer();
};

void PlaySoundTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

void PlaySoundTest::refusesANullSound()
{
    QVERIFY_THROWS_EXCEPTION(platform::NilObjectException, sound::playSound(nullptr));
}

// Without a server, playing returns at once, says why once, and the program
// goes on.
void PlaySoundTest::playsSilentlyWithoutAServer()
{
    QVERIFY(qEnvironmentVariable("PULSE_SERVER").contains(QStringLiteral("nonexistent")));
    const auto beep =
        sound::loadSound(nativePath(builtResourceFolder()), QStringLiteral("beep-02.mp3"));
    QVERIFY(beep);

    previousHandler = qInstallMessageHandler(countOurs);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^no sound: cannot reach the sound server")));
    sound::playSound(beep.get());
    // The reason comes from the audio thread, a little later.
    QTRY_COMPARE_WITH_TIMEOUT(ourMessages, 1, 30'000);
    for (int i = 0; i < 3; ++i) {
        sound::playSound(beep.get());
        QTest::qWait(20); // lets the audio thread answer, if it would say more
    }
    QCOMPARE(ourMessages, 1);
    qInstallMessageHandler(previousHandler);
}

QTEST_GUILESS_MAIN(PlaySoundTest)
#include "tst_playsound.moc"
