// Runs with PULSE_SERVER pointing at a socket that does not exist, so it never
// sounds on a real device; real_playback.sh beside this file covers real
// output.
// The audio module is opened once per run, so every row of playsSilently runs
// in a process of its own.

#include "childrun.h"
#include "platform/exceptions.h"
#include "platform/logging.h"
#include "platform/scopedoverride.h"
#include "sound/sound.h"
#include "sound/soundplayer.h"
#include "testresources.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Module { Built, Missing, Broken };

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

bool mapped(const QString &name)
{
    return readAll(QStringLiteral("/proc/self/maps")).contains(name.toLocal8Bit());
}

} // namespace

Q_DECLARE_METATYPE(Module)

class PlaySoundTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void refusesANullSound();
    void playsSilently_data();
    void playsSilently();
};

void PlaySoundTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

void PlaySoundTest::refusesANullSound()
{
    QVERIFY_THROWS_EXCEPTION(platform::NilObjectException, sound::playSound(nullptr));
}

void PlaySoundTest::playsSilently_data()
{
    QTest::addColumn<Module>("module");
    QTest::addColumn<QString>("message");

    QTest::newRow("no sound server")
        << Module::Built << QStringLiteral("^no sound: cannot reach the sound server");
    QTest::newRow("module missing")
        << Module::Missing
        << QStringLiteral("^no sound will be heard: the audio module .*/gone\\.so does not exist$");
    QTest::newRow("module broken")
        << Module::Broken
        << QStringLiteral(
               "^no sound will be heard: the audio module .*/broken\\.so cannot be loaded");
}

// Whatever keeps the sound from being heard, playing returns at once, says
// why once, and the program goes on.
void PlaySoundTest::playsSilently()
{
    QFETCH(Module, module);
    QFETCH(QString, message);
    if (!childrun::inChild()) {
        childrun::runCurrentRowInChild();
        return;
    }
    QVERIFY(qEnvironmentVariable("PULSE_SERVER").contains(QStringLiteral("nonexistent")));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    std::optional<platform::ScopedOverride<sound::detail::ModulePathFunction>> modulePath;
    if (module == Module::Missing) {
        modulePath.emplace(sound::detail::audioModuleOverride(),
                           [path = folder.filePath(QStringLiteral("gone.so"))] { return path; });
    } else if (module == Module::Broken) {
        const QString broken = folder.filePath(QStringLiteral("broken.so"));
        QVERIFY(writeFile(broken, QByteArray("\x7f"
                                             "ELF but nothing more")
                                      .repeated(100)));
        modulePath.emplace(sound::detail::audioModuleOverride(), [broken] { return broken; });
    }
    const QString moduleFile = QStringLiteral("eventsum-audio.so");
    QCOMPARE(QFile::exists(sound::detail::audioModulePath()), module != Module::Missing);

    const auto beep = sound::loadSound(builtResourceFolder(), QStringLiteral("beep-02.mp3"));
    QVERIFY(beep);
    // The sound server's libraries come with the first sound, not before.
    QVERIFY(!mapped(moduleFile));
    QVERIFY(!mapped(QStringLiteral("libpulse")));

    previousHandler = qInstallMessageHandler(countOurs);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(message));
    sound::playSound(beep.get());
    // The reason comes from another thread, a little later.
    QTRY_COMPARE_WITH_TIMEOUT(ourMessages, 1, 30'000);
    QCOMPARE(mapped(moduleFile), module == Module::Built);
    for (int i = 0; i < 3; ++i) {
        sound::playSound(beep.get());
        QTest::qWait(20); // lets the audio thread answer, if it would say more
    }
    QCOMPARE(ourMessages, 1);
    qInstallMessageHandler(previousHandler);
}

QTEST_GUILESS_MAIN(PlaySoundTest)
#include "tst_playsound.moc"
