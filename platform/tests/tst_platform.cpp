/*
 * Unit tests for the platform helpers: integer and text conversion, joining texts, bounded random
 * draws and their scripted override, the resource folder lookup and its override, showing paths
 * from their raw bytes, label texts with carriage returns, and typed lookup of child controls.
 * Overrides are installed through ScopedOverride, and the tests check that nested ones shadow each
 * other and that leaving a scope brings the earlier behaviour back. Expected values come from the
 * tests' own rows, not from the code under test.
 */
#include "platform/controls.h"
#include "platform/conversions.h"
#include "platform/labels.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scopedoverride.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <set>

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The German locale groups thousands with a dot, so 1234567 would read "1.234.567" if
    // integerToText followed the default locale; the "no grouping" row would then fail.
    void initTestCase()
    {
        // Counter texts must not pick up the user's digit grouping.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void integerToText_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
        QTest::newRow("small") << qint64(7) << QStringLiteral("7");
        QTest::newRow("no grouping") << qint64(1234567) << QStringLiteral("1234567");
        QTest::newRow("negative") << qint64(-42) << QStringLiteral("-42");
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << QStringLiteral("9223372036854775807");
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << QStringLiteral("-9223372036854775808");
    }

    // Each row is checked three ways: without a format, with an empty format, and as a round trip
    // back through textToInteger.
    void integerToText()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(platform::integerToText(value), text);
        QCOMPARE(platform::integerToText(value, QString()), text);
        QCOMPARE(platform::textToInteger(text), value);
    }

    // A non-empty format is refused with std::invalid_argument rather than being applied; one
    // zero-padding pattern and one grouping pattern are tried here.
    void integerToTextRefusesAFormat()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 platform::integerToText(7, QStringLiteral("000")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 platform::integerToText(7, QStringLiteral("#,##0")));
    }

    void textToIntegerRejectsOtherTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("trailing letters") << QStringLiteral("12abc");
        QTest::newRow("grouped") << QStringLiteral("1.234");
        // One past the qint64 maximum, so an overflowing text is also rejected with 0.
        QTest::newRow("too large") << QStringLiteral("9223372036854775808");
    }

    // Every rejected text yields 0, the same value a real "0" gives, so the return value alone
    // cannot tell the two apart.
    void textToIntegerRejectsOtherTexts()
    {
        QFETCH(QString, text);
        QCOMPARE(platform::textToInteger(text), 0);
    }

    void joinTexts()
    {
        QCOMPARE(platform::joinTexts(QStringLiteral("1, "), QStringLiteral("3, ")),
                 QStringLiteral("1, 3, "));
        QCOMPARE(platform::joinTexts(QString(), QStringLiteral("x")), QStringLiteral("x"));
    }

    // With 2000 draws over four values, the chance that one of them never shows up is about 4 ×
    // 0.75^2000, far too small to make this test flaky.
    void drawStaysWithinBothBounds()
    {
        std::set<qint64> seen;
        for (int i = 0; i < 2000; ++i) {
            const qint64 d = platform::drawRandomInteger(0, 3);
            QVERIFY2(d >= 0 && d <= 3, qPrintable(QString::number(d)));
            seen.insert(d);
        }
        QCOMPARE(seen.size(), 4u); // both ends are reachable
        QCOMPARE(platform::drawRandomInteger(5, 5), 5);
        const qint64 top = std::numeric_limits<qint64>::max();
        // A range that holds a single value at the top of qint64 must return exactly that value.
        QCOMPARE(platform::drawRandomInteger(top, top), top);
    }

    // The outer script returns low + high, so 1 + 2 gives 3 and 0 + 3 gives 3. The inner script
    // answers 9 while it lives, and its call is not counted, so calls ends at 2. Once both scopes
    // are gone, real draws within the bounds resume.
    void drawOverrideScriptsAndRestores()
    {
        {
            int calls = 0;
            const platform::ScopedOverride script(platform::drawOverride(),
                                                  [&](qint64 low, qint64 high) {
                                                      ++calls;
                                                      return low + high;
                                                  });
            QCOMPARE(platform::drawRandomInteger(1, 2), 3);
            {
                const platform::ScopedOverride inner(platform::drawOverride(),
                                                     [](qint64, qint64) { return qint64(9); });
                QCOMPARE(platform::drawRandomInteger(0, 3), 9);
            }
            QCOMPARE(platform::drawRandomInteger(0, 3), 3);
            QCOMPARE(calls, 2);
        }
        for (int i = 0; i < 100; ++i)
            QVERIFY(platform::drawRandomInteger(0, 1) <= 1);
    }

    // The expected folder is ../Resources beside the executable's folder, after cleaning.
    // resourceFolder has a value exactly when that folder exists.
    void resourceFolderIsBesideTheExecutablesFolder()
    {
        const QString expected = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                 QStringLiteral("/../Resources"));
        const auto folder = platform::resourceFolder();
        QCOMPARE(folder.has_value(), QFileInfo(expected).isDir());
        if (folder)
            QCOMPARE(platform::displayPath(*folder), expected);

        const QTemporaryDir dir;
        const std::filesystem::path path = QFile::encodeName(dir.path()).toStdString();
        {
            const platform::ScopedOverride there(platform::resourceFolderOverride(),
                                                 [path] { return std::optional(path); });
            // While both overrides are alive, the later one, which returns nothing, wins. After
            // both end, the real lookup is back.
            QCOMPARE(platform::resourceFolder(), std::optional(path));
            const platform::ScopedOverride none(platform::resourceFolderOverride(), [] {
                return std::optional<std::filesystem::path>();
            });
            QVERIFY(!platform::resourceFolder());
        }
        QCOMPARE(platform::resourceFolder().has_value(), QFileInfo(expected).isDir());
    }

    // Complete UTF-8 sequences are shown as characters. Each byte outside a complete sequence is
    // shown as an uppercase \xHH escape, and decoding picks up again at the next byte.
    void pathsAreShownByTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("/usr/lib/eventsum/Resources")
                               << QStringLiteral("/usr/lib/eventsum/Resources");
        QTest::newRow("UTF-8") << QByteArray("/home/j\xC3\xBCrgen/\xE2\x82\xAC")
                               << QStringLiteral("/home/j\u00FCrgen/\u20AC");
        QTest::newRow("Latin-1") << QByteArray("/opt/\xFF\xFE/Resources")
                                 << QStringLiteral("/opt/\\xFF\\xFE/Resources");
        QTest::newRow("a character cut short")
            << QByteArray("/a\xE2\x82/b") << QStringLiteral("/a\\xE2\\x82/b");
        QTest::newRow("a stray byte before a character")
            << QByteArray("/\x80\xC3\xA4") << QStringLiteral("/\\x80\u00E4");
    }

    void pathsAreShownByTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(platform::displayPath(bytes.toStdString()), shown);
    }

    // setLabelText shows each \r as a line break in the widget, while labelText returns the text
    // exactly as it was given. A lone \r, two in a row, and one after a space are all checked.
    void labelKeepsCarriageReturnsButShowsBreaks()
    {
        QLabel label;
        const QString text = QStringLiteral("one \r\rtwo\rthree");
        platform::setLabelText(&label, text);
        QCOMPARE(platform::labelText(&label), text);
        QCOMPARE(label.text(), QStringLiteral("one \n\ntwo\nthree"));

        // A later text without carriage returns is what the label then holds.
        platform::setLabelText(&label, QStringLiteral("42"));
        QCOMPARE(platform::labelText(&label), QStringLiteral("42"));
        QCOMPARE(label.text(), QStringLiteral("42"));
    }

    // The label is a child of the window, so it is deleted with it. A missing name and a null
    // window both throw NilObjectException; a control of the wrong type throws
    // TypeMismatchException.
    void findControlChecksPresenceAndKind()
    {
        QWidget window;
        auto *label = new QLabel(&window);
        label->setObjectName(QStringLiteral("Label1"));
        QCOMPARE(platform::findControl<QLabel>(&window, QStringLiteral("Label1")), label);
        QVERIFY_THROWS_EXCEPTION(platform::NilObjectException,
                                 platform::findControl<QLabel>(&window, QStringLiteral("Label2")));
        QVERIFY_THROWS_EXCEPTION(
            platform::TypeMismatchException,
            platform::findControl<QPushButton>(&window, QStringLiteral("Label1")));
        QVERIFY_THROWS_EXCEPTION(platform::NilObjectException,
                                 platform::findControl<QLabel>(nullptr, QStringLiteral("Label1")));
    }
};

// QTEST_MAIN, not the GUI-less variant, because the tests create QLabel and QWidget, which need a
// widget application object.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
