// One run, one load: the beep found on the first call is the beep for good.

#include "platform/resources.h"
#include "platform/scopedoverride.h"
#include "sound/beep.h"
#include "sound/sound.h"
#include "testresources.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class BeepFoundTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheSoundItLoadedFirst();
};

void BeepFoundTest::keepsTheSoundItLoadedFirst()
{
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("beep-02.mp3"));
    QVERIFY(QFile::copy(builtBeepPath(), copy));
    const platform::ScopedOverride resources(
        platform::resourceFolderOverride(),
        [path = QString(folder.path())] { return std::optional(path); });

    QVERIFY(!sound::beepLoaded());
    sound::Sound *const first = sound::beep02();
    QVERIFY(sound::beepLoaded());
    QVERIFY(first);
    QCOMPARE(first->format().sampleRate(), 44100);

    // The file is not read again, so its loss goes unnoticed...
    QVERIFY(QFile::remove(copy));
    QCOMPARE(sound::beep02(), first);
    // ...and so does the resource folder's.
    const platform::ScopedOverride noResources(platform::resourceFolderOverride(),
                                               [] { return std::optional<QString>(); });
    QCOMPARE(sound::beep02(), first);
    QVERIFY(sound::beepLoaded());
}

QTEST_GUILESS_MAIN(BeepFoundTest)
#include "tst_beep_found.moc"
