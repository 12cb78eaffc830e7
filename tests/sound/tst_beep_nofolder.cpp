// One run, one load: without a resource folder there is no beep, and no file
// is looked for, then or later.

#include "platform/resources.h"
#include "platform/scopedoverride.h"
#include "sound/beep.h"
#include "stderrcapture.h"
#include "testresources.h"

#include <QTemporaryDir>
#include <QTest>

class BeepNoFolderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void staysWithoutABeep();
};

void BeepNoFolderTest::staysWithoutABeep()
{
    StderrCapture capture;
    {
        const platform::ScopedOverride noResources(platform::resourceFolderOverride(),
                                                   [] { return std::optional<QString>(); });
        QVERIFY(!sound::beepLoaded());
        QCOMPARE(sound::beep02(), nullptr);
        QVERIFY(sound::beepLoaded());
    }
    // The build's own resource folder, with the beep in it, is back in place.
    QVERIFY(QFile::exists(builtBeepPath()));
    QCOMPARE(sound::beep02(), nullptr);
    QVERIFY(capture.finish().isEmpty());
}

QTEST_GUILESS_MAIN(BeepNoFolderTest)
#include "tst_beep_nofolder.moc"
