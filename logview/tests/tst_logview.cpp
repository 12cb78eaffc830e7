/*
 * Tests LogView against Qt's own text classes: its wrapping against one QTextLayout of the whole
 * text, its frame, scroll range and pixels against a read-only QTextEdit, and its accessible
 * boundaries against the stock area's answers. Other tests drive it as the program and a user do:
 * appending entries, scrolling by keys, selecting by mouse and keys, copying, opening the context
 * menu with Shift+F10 and moving the focus. Helpers in the anonymous namespace build logs of "n, "
 * entries, compute reference line starts, show views at a fixed size and font and compare pixels.
 * Each test makes its own widgets, so no state passes from one to the next.
 */
#include "logview/logview.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>
#include <limits>
#include <stdexcept>

using logview::LogView;

namespace {

// How long a check waits for something that must happen, in milliseconds. A
// loaded machine may hold the process back for a long time; only a fault
// takes this long.
constexpr int patience = 120'000;

// The font the program gives its logs.
QFont logFont()
{
    // The desktop's general font, at a fixed size and weight so line breaks repeat from run to
    // run.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

// Entries numbered from first, each "n, ": entries(9, 3) gives "9, ", "10, ", "11, "; a count of
// zero gives an empty list.
QStringList entries(int first, int count)
{
    QStringList list;
    for (int n = first; n < first + count; ++n)
        list.append(QString::number(n) + QStringLiteral(", "));
    return list;
}

// The text cut into pieces of `length` characters, the last one shorter.
QStringList inPieces(const QString &text, qsizetype length)
{
    QStringList pieces;
    // For "abcdefg" and 3 the pieces are "abc", "def", "g"; an empty text gives no pieces.
    for (qsizetype at = 0; at < text.size(); at += length)
        pieces.append(text.mid(at, length));
    return pieces;
}

// The line starts that one QTextLayout gives the whole text at the given width, breaking at word
// boundaries and, for a word wider than the line, anywhere; the tests hold LogView's wrapping to
// this.
QList<qsizetype> referenceLineStarts(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<qsizetype> starts;
    layout.beginLayout();
    // createLine returns an invalid line once the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line's text range is fixed by setLineWidth, so its start is read only after that call.
        line.setLineWidth(width);
        starts.append(line.textStart());
    }
    layout.endLayout();
    return starts;
}

QList<qsizetype> lineStarts(const LogView &view)
{
    // Same form as referenceLineStarts, read from the view through lineCount and lineStart, so the
    // two lists compare directly.
    QList<qsizetype> starts;
    for (qsizetype line = 0; line < view.lineCount(); ++line)
        starts.append(view.lineStart(line));
    return starts;
}

// A view as the program shows one: 600×136, the log font.
void prepare(QWidget &view)
{
    view.setFont(logFont());
    view.resize(600, 136);
    view.show();
    // Waits until the window is exposed, so viewport sizes and grabs taken afterwards are real.
    QVERIFY(QTest::qWaitForWindowExposed(&view, patience));
}

// Where a stock text area lays its text out: the viewport less the
// document's margin on either side.
qreal textWidthOf(const LogView &view)
{
    // A default QTextDocument supplies the margin, so the width follows Qt's default rather than a
    // fixed number.
    return view.viewport()->width() - 2 * QTextDocument().documentMargin();
}

QPoint pointAt(const LogView &view, qsizetype position)
{
    // One pixel inside the character's left edge and at its vertical centre: a point well within
    // the character rather than on its boundary.
    const QRect character = view.characterRect(position);
    return QPoint(character.left() + 1, character.center().y());
}

// Collects what a widget is asked to paint.
class PaintedArea : public QObject
{
public:
    // Watches the widget from construction; a test removes the filter before it reads the area.
    explicit PaintedArea(QWidget *widget) { widget->installEventFilter(this); }
    // Union of every paint region the widget received while watched.
    QRegion area;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            area += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the widget paint as usual; the filter only records.
        return false;
    }
};

// A stock read-only text area holding `log`, black on white, shown as
// prepare() shows a view.
void prepareStock(QTextEdit &stock, const QString &log)
{
    // Read-only, a scroll bar always shown, a box frame of width 2 and black on white, so
    // geometry, scroll range and pixels can match a view's.
    stock.setReadOnly(true);
    stock.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view's frame: two pixels in every style.
    stock.setFrameStyle(QFrame::Box | QFrame::Plain);
    stock.setLineWidth(2);
    QPalette light = stock.palette();
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    stock.setPalette(light);
    prepare(stock);
    stock.setPlainText(log);
}

// A view in the stock text area's colours, whatever its palette says.
void prepareBlackOnWhite(LogView &view)
{
    // The palette gets white on black, the opposite of the colours set below, so any pixel a view
    // drew from its palette would differ from the stock area's.
    QPalette dark = view.palette();
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    view.setPalette(dark);
    view.setTextColour(Qt::black);
    view.setBackgroundColour(Qt::white);
    prepare(view);
}

// Where the view's viewport shows other pixels than the stock text area's,
// or nothing when the two agree.
QString differenceFromStock(const LogView &view, const QTextEdit &stock)
{
    // The stock image's format is the reference; the view's grab is converted to it so pixel
    // values compare directly.
    const QImage expected = stock.viewport()->grab().toImage();
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(expected.format());
    // A size mismatch is reported first, since pixel positions would not line up.
    if (shown.size() != expected.size())
        return QStringLiteral("the viewport is %1x%2, the stock one %3x%4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(expected.width())
            .arg(expected.height());
    // Scans rows top down and stops at the first pixel that differs, reporting its position and
    // both colours as six hex digits with alpha masked off.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("the pixel at %1,%2 of the %3 px high viewport is #%4, in "
                                      "the stock text area #%5")
                    .arg(x)
                    .arg(y)
                    .arg(shown.height())
                    .arg(shown.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        }
    }
    // An empty string means every pixel agreed.
    return {};
}

} // namespace

// Each private slot is one test; a slot with a _data partner runs once per row that partner adds.
class LogViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrapsLikeTextLayout_data();
    void wrapsLikeTextLayout();
    void appendedEqualsSetAtOnce_data();
    void appendedEqualsSetAtOnce();
    void looksLikeStockTextEdit();
    void newestEntryShowsAsInStockTextEdit_data();
    void newestEntryShowsAsInStockTextEdit();
    void keepsEveryAppendedEntry();
    void appendRepaintsAllItChanges_data();
    void appendRepaintsAllItChanges();
    void screenShowsTheLog();
    void setTextReplaces();
    void followsOnlyWhenAtEnd();
    void keysScroll();
    void mouseSelects();
    void tabMovesFocusOn();
    void accessibleTextIsTheLog();
    void boundariesAsStockTextEdit_data();
    void boundariesAsStockTextEdit();
    void sentenceIsTheLine();
    void everyBoundaryAnswers_data();
    void everyBoundaryAnswers();
    void anyTextReadsBackExactly_data();
    void anyTextReadsBackExactly();
    void refusesWhatALogCannotHold_data();
    void refusesWhatALogCannotHold();
    void clipboardKeepsWhatWasCopied();
    void characterRectsAreTheShapedLines_data();
    void characterRectsAreTheShapedLines();
    void beyondTheLogIsEmpty();
    void characterRectFollowsTheView();
    void focusShowsAFrame();
    void shiftF10OpensTheContextMenu();
};

void LogViewTest::wrapsLikeTextLayout_data()
{
    QTest::addColumn<QStringList>("pieces");

    // A shown view supplies the text width the rows below are sized against.
    LogView probe;
    prepare(probe);
    const qreal width = textWidthOf(probe);
    // fitting ends as the most entries from 1 that QTextLayout keeps on one line, so the rows at
    // fitting and fitting + 1 lie on either side of the first break.
    int fitting = 1;
    while (referenceLineStarts(entries(1, fitting + 1).join(QString()), logFont(), width).size() ==
           1)
        ++fitting;

    // Three hundred ten-digit runs, 3000 characters with no break opportunity, force breaks inside
    // a single word.
    QStringList longEntry;
    for (int i = 0; i < 300; ++i)
        longEntry.append(QStringLiteral("1234567890"));
    longEntry.append(QStringLiteral(", "));

    QTest::newRow("empty") << QStringList();
    QTest::newRow("one entry") << entries(1, 1);
    QTest::newRow("just before the first wrap") << entries(1, fitting);
    QTest::newRow("just after the first wrap") << entries(1, fitting + 1);
    QTest::newRow("a thousand entries") << entries(1, 1000);
    QTest::newRow("seven-digit entries") << entries(999'500, 1000);
    QTest::newRow("a long entry without spaces") << longEntry;
    // Runs of spaces wider than the view between entries.
    QTest::newRow("spaces wider than a line")
        << (QStringList() << QStringLiteral("1, ") << QString(200, u' ') << QStringLiteral("2, ")
                          << QString(20, u' ') << QStringLiteral("3, "));
    // Latin-1 letters, a no-break space, a long compound word, hyphens and parentheses, appended
    // in seven-character pieces that split words apart.
    QTest::newRow("any text") << inPieces(
        QString::fromUtf8("Größe: 12, 13, Straße Tab, 14,\u00a015, "
                          "Donaudampfschifffahrtsgesellschaftskapitänsmütze, "
                          "16-17, (18), über 19 Äpfel; 20, 21, 22, 23, 24, 25, "
                          "Ein Satz mit Wörtern, der länger als eine Zeile "
                          "ist, weil er immer weiter geht, 26, 27, "),
        7);
    // Qt's line breaker treats these differently at the start of a text and
    // after a space, so they must not be wrapped without what precedes them.
    QTest::newRow("numbers with stops and leading commas")
        << inPieces(entries(1, 40).join(QString()) + QStringLiteral("1.") +
                        QStringLiteral("5699885265").repeated(12) + QStringLiteral(", ") +
                        entries(41, 40).join(QString()) + QStringLiteral(" ,") +
                        QStringLiteral("1234567890").repeated(12) + QStringLiteral(", 3,4, "),
                    5);
}

void LogViewTest::wrapsLikeTextLayout()
{
    QFETCH(QStringList, pieces);
    const QString text = pieces.join(QString());

    // One view gets the whole text at once, the other piece by piece; both must give the
    // reference's line starts, and the appended one the same text.
    LogView whole;
    prepare(whole);
    whole.setText(text);
    LogView appended;
    prepare(appended);
    for (const QString &piece : std::as_const(pieces))
        appended.append(piece);

    // Both views are prepared alike, so the whole view's text width serves for both.
    const QList<qsizetype> expected = referenceLineStarts(text, logFont(), textWidthOf(whole));
    QCOMPARE(lineStarts(whole), expected);
    QCOMPARE(lineStarts(appended), expected);
    QCOMPARE(appended.text(), text);
}

// Whichever way the text arrives, it wraps as one QTextLayout of the whole
// paragraph would wrap it: in the fonts of the common desktops, at several
// sizes and widths, for the kinds of text a line breaker treats apart.
void LogViewTest::appendedEqualsSetAtOnce_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("viewWidth");
    QTest::addColumn<QStringList>("pieces");

    // Short entries, then six- and seven-digit ones, so breaks fall after entries of several
    // widths.
    const QString logEntries =
        entries(1, 60).join(QString()) + entries(999'990, 30).join(QString());
    // Each kind is text whose break opportunities differ: entries, words with overlong ones,
    // slashes, no-break spaces, a fixed punctuation mix and entries blended with Latin-1 text.
    const struct
    {
        const char *name;
        QString text;
    } kinds[] = {
        {"log entries", logEntries},
        {"letters", QStringLiteral("Ereignis eins, zwei und drei; Donaudampfschifffahrt "
                                   "ohneLeerzeichenGanzLangesWortDasNichtPasst, ja. ")
                        .repeated(3)},
        {"slashes", QStringLiteral("5664, /78444, 12/34, /1/, 7//8, a/b, 90 /12, ").repeated(4)},
        {"no-break spaces",
         QString::fromUtf8("12,\u00a013,\u00a014, 15 \u00a0 16,\u00a0\u00a017, ").repeated(5)},
        {"found by chance",
         QStringLiteral(")% .3,5664, /784443).$($,5664,  //78444.abc-abc--) -33, ,,  %abc)/784443/"
                        "78444, )35664, $, / /-")},
        {"mixed", logEntries.left(200) + QString::fromUtf8("Größe/1,5 \u00a0 9 ") +
                      logEntries.mid(200, 100)},
    };
    // Families at several sizes, regular and bold; the test checks each family is installed.
    const struct
    {
        const char *family;
        int points;
        bool bold;
    } fonts[] = {{"DejaVu Sans", 9, false}, {"Noto Sans", 10, false}, {"Cantarell", 11, false},
                 {"DejaVu Sans", 12, true}, {"Noto Sans", 12, true},  {"Cantarell", 12, true}};
    // A fixed seed cuts each kind into the same pieces on every run, so a failing row repeats.
    QRandomGenerator cuts(20261213);
    // Six kinds, six fonts and four widths make 144 rows.
    for (const auto &kind : kinds) {
        // Pieces of one to seven characters; a log's entries are ", "-ended.
        QStringList pieces;
        for (qsizetype at = 0; at < kind.text.size();) {
            const qsizetype length = cuts.bounded(1, 8);
            pieces.append(kind.text.mid(at, length));
            at += length;
        }
        for (const auto &font : fonts) {
            QFont qfont(QString::fromLatin1(font.family), font.points);
            qfont.setBold(font.bold);
            // From 60 px, a few characters a line, up to the program's 600 px.
            for (const int viewWidth : {60, 75, 140, 600}) {
                QTest::addRow("%s, %s %d%s, %d px", kind.name, font.family, font.points,
                              font.bold ? " bold" : "", viewWidth)
                    << qfont << viewWidth << pieces;
            }
        }
    }
}

void LogViewTest::appendedEqualsSetAtOnce()
{
    QFETCH(QFont, font);
    QFETCH(int, viewWidth);
    QFETCH(QStringList, pieces);
    const QString text = pieces.join(QString());
    // QFontInfo reports the family actually matched; a substituted family fails the row instead of
    // testing another font.
    QVERIFY(QFontInfo(font).family() == font.family());

    LogView whole;
    LogView appended;
    for (LogView *view : {&whole, &appended}) {
        view->setFont(font);
        // Height as in prepare, width from the row, the same for both views.
        view->resize(viewWidth, 136);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view, patience));
    }
    whole.setText(text);
    for (const QString &piece : std::as_const(pieces))
        appended.append(piece);

    const QList<qsizetype> expected = referenceLineStarts(text, font, textWidthOf(whole));
    QCOMPARE(lineStarts(whole), expected);
    QCOMPARE(lineStarts(appended), expected);
    QCOMPARE(appended.text(), text);
}

void LogViewTest::looksLikeStockTextEdit()
{
    // A thousand entries, enough to scroll.
    const QString log = entries(1, 1000).join(QString());
    QTextEdit stock;
    prepareStock(stock, log);
    LogView view;
    prepareBlackOnWhite(view); // its colours are its own, whatever the palette says
    view.setText(log);

    // Frame, frame width and viewport geometry must agree first, or the pixel comparison at the
    // end would compare different areas.
    QCOMPARE(view.frameStyle(), stock.frameStyle());
    QCOMPARE(view.frameWidth(), stock.frameWidth());
    QCOMPARE(view.viewport()->geometry(), stock.viewport()->geometry());
    // Plain text without newlines is one block, so its single layout holds every line.
    const QTextLayout *stockLayout = stock.document()->firstBlock().layout();
    QList<qsizetype> stockStarts;
    for (int line = 0; line < stockLayout->lineCount(); ++line)
        stockStarts.append(stockLayout->lineAt(line).textStart());
    QCOMPARE(lineStarts(view), stockStarts);
    // Same line height and margins make the same scroll range.
    QCOMPARE(view.verticalScrollBar()->maximum(), stock.verticalScrollBar()->maximum());
    QCOMPARE(view.verticalScrollBar()->pageStep(), stock.verticalScrollBar()->pageStep());

    // Both are scrolled to the top before grabbing; setText leaves the view at its end and
    // setPlainText leaves the stock area at its top, so otherwise they would show different lines.
    stock.verticalScrollBar()->setValue(0);
    view.verticalScrollBar()->setValue(0);
    const QImage stockPixels = stock.viewport()->grab().toImage();
    QCOMPARE(view.viewport()->grab().toImage().convertToFormat(stockPixels.format()), stockPixels);
}

// The newest entries stand at the end of the log, where a log that follows
// its entries shows them: that end looks as in a stock text area scrolled to
// its end, whether the log fits its view or not, whether its last line is
// full or holds one entry.
void LogViewTest::newestEntryShowsAsInStockTextEdit_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("scrolled");

    LogView probe;
    prepare(probe);
    const qreal width = textWidthOf(probe);
    // How many lines the reference layout gives count entries at the view's width.
    const auto lines = [width](int count) {
        return referenceLineStarts(entries(1, count).join(QString()), logFont(), width).size();
    };
    // More lines than the view shows.
    const int scrolling =
        int(probe.viewport()->height() / QFontMetrics(logFont()).lineSpacing()) + 2;
    // fillsALine ends as the most entries the first line holds.
    int fillsALine = 1;
    while (lines(fillsALine + 1) == 1)
        ++fillsALine;
    // Starting from fillsALine times scrolling, steps down while one entry fewer gives as many
    // lines; it stops at a count whose last entry alone begins the last line, so one entry fewer
    // leaves that line full.
    int beginsALine = fillsALine * scrolling;
    while (lines(beginsALine - 1) == lines(beginsALine))
        --beginsALine;

    // The flag is what the scroll bar must show: false for logs the view holds, true for those
    // longer than it.
    QTest::newRow("one entry") << 1 << false;
    QTest::newRow("one full line") << fillsALine << false;
    QTest::newRow("one entry on the second line") << fillsALine + 1 << false;
    QTest::newRow("scrolled, one entry on the last line") << beginsALine << true;
    QTest::newRow("scrolled, the last line full") << beginsALine - 1 << true;
    QTest::newRow("a thousand entries") << 1000 << true;
}

void LogViewTest::newestEntryShowsAsInStockTextEdit()
{
    QFETCH(int, count);
    QFETCH(bool, scrolled);
    const QStringList log = entries(1, count);
    QTextEdit stock;
    prepareStock(stock, log.join(QString()));
    // The stock area is scrolled to its end by hand; the view must reach its end only by following
    // its appends.
    stock.verticalScrollBar()->setValue(stock.verticalScrollBar()->maximum());
    LogView view;
    prepareBlackOnWhite(view);
    for (const QString &entry : log)
        view.append(entry);

    // Same text, line count and scroll range before any pixels are compared.
    QCOMPARE(view.text(), stock.toPlainText());
    QCOMPARE(view.lineCount(), stock.document()->firstBlock().layout()->lineCount());
    QCOMPARE(view.verticalScrollBar()->maximum(), stock.verticalScrollBar()->maximum());
    QCOMPARE(view.verticalScrollBar()->maximum() > 0, scrolled);
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    const QString difference = differenceFromStock(view, stock);
    QVERIFY2(difference.isEmpty(),
             qPrintable(QStringLiteral("scrolled to its end, the log of %1 entries differs from "
                                       "a stock text area: %2")
                            .arg(count)
                            .arg(difference)));
}

void LogViewTest::keepsEveryAppendedEntry()
{
    LogView view;
    prepare(view);
    // Appends alone must emit no selectionChanged, so Select All below is the first and only one.
    QSignalSpy selectionChanges(&view, &LogView::selectionChanged);
    QString expected;
    for (const QString &entry : entries(1, 5000)) {
        view.append(entry);
        expected += entry;
    }
    QCOMPARE(view.text(), expected);

    // The way the program's Edit menu drives the focused control.
    QVERIFY(view.metaObject()->indexOfMethod("selectAll()") >= 0);
    QVERIFY(view.property("readOnly").toBool());
    QVERIFY(view.inputMethodQuery(Qt::ImReadOnly).toBool());
    QVERIFY(view.inputMethodQuery(Qt::ImCurrentSelection).toString().isEmpty());
    QVERIFY(QMetaObject::invokeMethod(&view, "selectAll"));
    QCOMPARE(selectionChanges.size(), 1);
    QCOMPARE(view.inputMethodQuery(Qt::ImCurrentSelection).toString(), expected);
    // Cleared first, so the check cannot pass on text left from an earlier copy.
    QGuiApplication::clipboard()->clear();
    QVERIFY(QMetaObject::invokeMethod(&view, "copy"));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);

    // The keys do the same.
    view.setSelection(0, 0);
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(&view, QKeySequence::SelectAll);
    QTest::keySequence(&view, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void LogViewTest::appendRepaintsAllItChanges_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("pieces");

    // Entries that lengthen the last line and entries that begin a new one.
    QTest::newRow("entries") << entries(1, 30).join(QString()) << entries(31, 40);
    QTest::newRow("into the empty log") << QString() << entries(1, 5);
    // A word continued across appends may change or move what it showed.
    QTest::newRow("a word in pieces")
        << QStringLiteral("1, 2") << inPieces(QStringLiteral("abcdefghij").repeated(12), 3);
    // "ff" followed by "i" can become one ligature and "AV" is a kerning pair, so a later piece
    // can change glyphs already on screen.
    QTest::newRow("a space, then a word in pieces")
        << entries(1, 3).join(QString())
        << (QStringList{QStringLiteral("ff"), QStringLiteral("i, "), QStringLiteral("AV"),
                        QStringLiteral(" "), QStringLiteral("T")});
}

void LogViewTest::appendRepaintsAllItChanges()
{
    QFETCH(QString, before);
    QFETCH(QStringList, pieces);

    LogView view;
    // A view this high never scrolls here: a scroll repaints it all anyway.
    view.setFont(logFont());
    view.resize(600, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, patience));
    view.setText(before);
    QWidget *viewport = view.viewport();
    for (const QString &piece : std::as_const(pieces)) {
        QCoreApplication::processEvents(); // painted, as a shown log is between appends
        // Taken before the filter is installed, since a grab paints the viewport itself and would
        // fill the recorded area.
        const QImage shown = viewport->grab().toImage();
        PaintedArea painted(viewport);
        view.append(piece);
        // Waits for the repaint the append scheduled; painting happens later in the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(!painted.area.isEmpty(), patience);
        // Removed before the second grab for the same reason: its paint covers the whole viewport.
        viewport->removeEventFilter(&painted);
        const QImage now = viewport->grab().toImage();
        QCOMPARE(now.size(), shown.size());

        // Every pixel the append changed was repainted, or the screen would
        // still show the old one.
        for (int y = 0; y < now.height(); ++y) {
            for (int x = 0; x < now.width(); ++x) {
                if (now.pixel(x, y) != shown.pixel(x, y) && !painted.area.contains(QPoint(x, y)))
                    QFAIL(qPrintable(QStringLiteral("appending \"%1\" changed (%2, %3), which was "
                                                    "not repainted")
                                         .arg(piece)
                                         .arg(x)
                                         .arg(y)));
            }
        }
    }
    // All pieces were kept, in order.
    QCOMPARE(view.text(), before + pieces.join(QString()));
}

void LogViewTest::screenShowsTheLog()
{
    LogView view;
    prepare(view);
    QWidget *viewport = view.viewport();
    // What the window shows, against the viewport drawn afresh.
    const auto shown = [&] {
        // The viewport's offset inside the view, since grabWindow takes coordinates in the window.
        const QPoint at = viewport->mapTo(&view, QPoint(0, 0));
        return view.screen()
            ->grabWindow(view.winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto drawn = [&] {
        return viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };

    // Entries that lengthen lines, begin new ones and scroll the view along.
    for (const QString &entry : entries(1, 300)) {
        view.append(entry);
        // Retries until what the screen shows catches up with a fresh drawing, or patience runs
        // out.
        QTRY_COMPARE_WITH_TIMEOUT(shown(), drawn(), patience);
    }
    // Three hundred entries must have scrolled the view down, so the keys below move through real
    // content.
    QVERIFY(view.verticalScrollBar()->value() > 0);

    // Scrolled back, by keys and by a line at a time, while entries come.
    QTest::keyClick(&view, Qt::Key_PageUp);
    QTRY_COMPARE_WITH_TIMEOUT(shown(), drawn(), patience);
    for (const QString &entry : entries(301, 40)) {
        view.append(entry);
        // Each append is followed by a one-line move back, so the view moves while entries keep
        // arriving.
        QTest::keyClick(&view, Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(shown(), drawn(), patience);
    }
    // Then each remaining scrolling key once, ending at the log's end.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End}) {
        QTest::keyClick(&view, key);
        QTRY_COMPARE_WITH_TIMEOUT(shown(), drawn(), patience);
    }
}

void LogViewTest::setTextReplaces()
{
    LogView view;
    prepare(view);
    view.setText(entries(1, 500).join(QString()));
    // A selection before replacing the text; setText must drop it.
    view.selectAll();
    view.setText(QStringLiteral("7, 8, "));
    QCOMPARE(view.text(), QStringLiteral("7, 8, "));
    QVERIFY(!view.hasSelection());
    view.append(QStringLiteral("9, "));
    QCOMPARE(view.text(), QStringLiteral("7, 8, 9, "));
    view.setText(QString());
    QVERIFY(view.text().isEmpty());
    // An empty log still has one line and nothing to scroll.
    QCOMPARE(view.lineCount(), 1);
    QCOMPARE(view.verticalScrollBar()->maximum(), 0);
}

void LogViewTest::followsOnlyWhenAtEnd()
{
    LogView view;
    prepare(view);
    QScrollBar *bar = view.verticalScrollBar();
    view.setText(entries(1, 1000).join(QString()));
    // setText leaves the view at its end when the text is longer than the view.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    int before = bar->maximum();
    for (const QString &entry : entries(1001, 100))
        view.append(entry);
    QVERIFY(bar->maximum() > before);
    QCOMPARE(bar->value(), bar->maximum());

    // Halfway, the view is off its end: appends must move neither the scroll value nor the
    // character at its top-left corner.
    bar->setValue(bar->maximum() / 2);
    const int kept = bar->value();
    const qsizetype topEntry = view.positionAt(QPoint(0, 0));
    before = bar->maximum();
    for (const QString &entry : entries(1101, 100))
        view.append(entry);
    QVERIFY(bar->maximum() > before);
    QCOMPARE(bar->value(), kept);
    QCOMPARE(view.positionAt(QPoint(0, 0)), topEntry);

    // A narrower view wraps again and keeps the same text on its top line.
    const qsizetype linesBefore = view.lineCount();
    // A narrower view wraps into more lines; the character that was at the top must still be on
    // the top line.
    view.resize(400, 136);
    QVERIFY(view.lineCount() > linesBefore);
    QCOMPARE(view.characterRect(topEntry).top(),
             view.characterRect(view.positionAt(QPoint(0, 0))).top());

    // Back at the end, appends are followed again.
    bar->setValue(bar->maximum());
    view.append(QStringLiteral("1201, "));
    view.append(QStringLiteral("1202, "));
    QCOMPARE(bar->value(), bar->maximum());
}

void LogViewTest::keysScroll()
{
    LogView view;
    prepare(view);
    QScrollBar *bar = view.verticalScrollBar();
    view.setText(entries(1, 2000).join(QString()));
    // Ctrl+Home must reach the top; keyPressEvent reads only the key, not its modifiers.
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    const int lineHeight =
        view.characterRect(view.lineStart(1)).top() - view.characterRect(0).top();
    QTest::keyClick(&view, Qt::Key_PageDown);
    // A page step is the viewport's height in pixels.
    QCOMPARE(bar->value(), view.viewport()->height());
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(bar->value(), view.viewport()->height() + lineHeight);
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(bar->value(), view.viewport()->height());
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
}

void LogViewTest::mouseSelects()
{
    LogView view;
    prepare(view);
    // In this log "12" is offsets 0 to 1, "345" 4 to 6 and "6789" 9 to 12.
    const QString log = QStringLiteral("12, 345, 6789, 10, ");
    view.setText(log);
    QWidget *surface = view.viewport();

    // A double click on offset 6, the "5", selects the word "345".
    QTest::mouseDClick(surface, Qt::LeftButton, {}, pointAt(view, 6));
    QCOMPARE(view.selectedText(), QStringLiteral("345"));

    // A plain click clears the selection; Shift+click at 11 then extends from anchor 1 to give [1,
    // 11), "2, 345, 67".
    QTest::mouseClick(surface, Qt::LeftButton, {}, pointAt(view, 1));
    QVERIFY(!view.hasSelection());
    QTest::mouseClick(surface, Qt::LeftButton, Qt::ShiftModifier, pointAt(view, 11));
    QCOMPARE(view.selectedText(), log.mid(1, 10));

    // A drag from 4 to 14 selects [4, 14), "345, 6789,".
    QTest::mousePress(surface, Qt::LeftButton, {}, pointAt(view, 4));
    QTest::mouseMove(surface, pointAt(view, 14));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, pointAt(view, 14));
    QCOMPARE(view.selectedText(), log.mid(4, 10));
}

void LogViewTest::tabMovesFocusOn()
{
    // The view sits above a line edit; Tab from the view must reach the line edit, so the view
    // must not keep Tab for itself.
    QWidget window;
    auto *view = new LogView(&window);
    auto *next = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    layout->addWidget(next);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, patience));
    view->setFocus();
    QVERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Tab);
    QVERIFY(next->hasFocus());
}

void LogViewTest::accessibleTextIsTheLog()
{
    LogView view;
    view.setAccessibleName(QStringLiteral("Ereignisse"));
    prepare(view);
    QString log = entries(1, 3000).join(QString());
    view.setText(log);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(accessible);
    // Assistive technology sees a read-only text field whose value and full text are the whole
    // log.
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().readOnly);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Ereignisse"));
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), log.size());
    QCOMPARE(text->text(0, text->characterCount()), log);
    QCOMPARE(accessible->text(QAccessible::Value), log);

    // The append shows through the interface already held, without asking for it again.
    view.append(QStringLiteral("3001, "));
    log += QStringLiteral("3001, ");
    QCOMPARE(text->text(0, text->characterCount()), log);

    int start = -1;
    int end = -1;
    // Offset two characters into the second line; the line answer runs from lineStart(1) to
    // lineStart(2).
    const qsizetype secondLine = view.lineStart(1);
    QCOMPARE(text->textAtOffset(int(secondLine) + 2, QAccessible::LineBoundary, &start, &end),
             log.mid(secondLine, view.lineStart(2) - secondLine));
    QCOMPARE(start, secondLine);

    // Select All appears as one selection covering [0, log size).
    view.selectAll();
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, log.size());
}

using Boundary = QAccessible::TextBoundaryType;

// One boundary query's result, text and [start, end) offsets, with -1 where none was given; the
// defaulted == lets QCOMPARE compare two of them.
struct Answer
{
    QString text;
    int start = -1;
    int end = -1;
    bool operator==(const Answer &) const = default;
};

char *toString(const Answer &answer)
{
    // Lets a failing QCOMPARE print an Answer as "text" [start, end).
    return QTest::toString(
        QStringLiteral("\"%1\" [%2, %3)").arg(answer.text).arg(answer.start).arg(answer.end));
}

// Which of the three boundary queries to run.
enum class Ask { At, Before, After };

// Runs the chosen query and fills the offsets through the interface's out-parameters.
Answer ask(QAccessibleTextInterface *text, Ask which, int offset, Boundary boundary)
{
    Answer answer;
    switch (which) {
    case Ask::At:
        answer.text = text->textAtOffset(offset, boundary, &answer.start, &answer.end);
        break;
    case Ask::Before:
        answer.text = text->textBeforeOffset(offset, boundary, &answer.start, &answer.end);
        break;
    case Ask::After:
        answer.text = text->textAfterOffset(offset, boundary, &answer.start, &answer.end);
        break;
    }
    return answer;
}

QAccessibleTextInterface *textInterfaceOf(QWidget *widget)
{
    // Null when the widget has no accessible interface or that has no text interface; callers
    // QVERIFY the result.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->textInterface() : nullptr;
}

void LogViewTest::boundariesAsStockTextEdit_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<Boundary>("boundary");
    QTest::addColumn<int>("offset");

    // Digits-only entries, and words with Latin-1 letters, a hyphen and a comma between digits.
    const QString digits = entries(1, 12).join(QString());
    const QString words = QString::fromUtf8("Größe 12, über 3,4 x 5, Straße-ok, 7, ");
    const struct
    {
        const char *name;
        QString log;
    } logs[] = {{"log", digits}, {"words", words}};
    for (const auto &log : logs) {
        // Six offsets per log, from the first character to one past the last, each asked with
        // character and word boundaries: 24 rows.
        const int middle = int(log.log.size() / 2);
        const struct
        {
            const char *name;
            int offset;
        } offsets[] = {{"start", 0},
                       {"second", 1},
                       {"middle", middle},
                       {"after middle", middle + 1},
                       {"last", int(log.log.size()) - 1},
                       {"end", int(log.log.size())}};
        for (const auto &offset : offsets) {
            QTest::addRow("%s, characters, %s", log.name, offset.name)
                << log.log << QAccessible::CharBoundary << offset.offset;
            QTest::addRow("%s, words, %s", log.name, offset.name)
                << log.log << QAccessible::WordBoundary << offset.offset;
        }
    }
}

void LogViewTest::boundariesAsStockTextEdit()
{
    QFETCH(QString, log);
    QFETCH(Boundary, boundary);
    QFETCH(int, offset);

    QTextEdit stock;
    stock.setReadOnly(true);
    prepare(stock);
    stock.setPlainText(log);
    LogView view;
    prepare(view);
    view.setText(log);
    QAccessibleTextInterface *expected = textInterfaceOf(&stock);
    QAccessibleTextInterface *actual = textInterfaceOf(&view);
    QVERIFY(expected);
    QVERIFY(actual);
    // At and After must match the stock text area's answers exactly, text and offsets alike.
    QCOMPARE(ask(actual, Ask::At, offset, boundary), ask(expected, Ask::At, offset, boundary));
    QCOMPARE(ask(actual, Ask::After, offset, boundary),
             ask(expected, Ask::After, offset, boundary));
    // Before the first word a stock text area asks its cursor for position
    // -1 and answers the first word; here there is nothing before it.
    if (ask(expected, Ask::At, offset, boundary).start > 0) {
        QCOMPARE(ask(actual, Ask::Before, offset, boundary),
                 ask(expected, Ask::Before, offset, boundary));
    }
}

// A log has no full stops; its sentences are its lines.
void LogViewTest::sentenceIsTheLine()
{
    LogView view;
    prepare(view);
    const QString log = entries(1, 300).join(QString());
    view.setText(log);
    QAccessibleTextInterface *text = textInterfaceOf(&view);
    QVERIFY(text);
    QVERIFY(view.lineCount() > 3);
    // First, third and last lines: an offset one inside each gives that whole line as sentence and
    // as line.
    for (const qsizetype line : {qsizetype(0), qsizetype(2), view.lineCount() - 1}) {
        const qsizetype start = view.lineStart(line);
        // The last line runs to the log's end.
        const qsizetype end = line + 1 < view.lineCount() ? view.lineStart(line + 1) : log.size();
        const Answer expected{log.mid(start, end - start), int(start), int(end)};
        QCOMPARE(ask(text, Ask::At, int(start + 1), QAccessible::SentenceBoundary), expected);
        QCOMPARE(ask(text, Ask::At, int(start + 1), QAccessible::LineBoundary), expected);
    }
    const qsizetype lastStart = view.lineStart(view.lineCount() - 1);
    // At the log's end, and at -1, the sentence is the last line.
    QCOMPARE(ask(text, Ask::At, int(log.size()), QAccessible::SentenceBoundary).start, lastStart);
    QCOMPARE(ask(text, Ask::At, -1, QAccessible::SentenceBoundary).start, lastStart);
    const qsizetype thirdLine = view.lineStart(2);
    // After offset 0 comes the second line, and the sentence before the third line's start is also
    // the second.
    QCOMPARE(ask(text, Ask::After, 0, QAccessible::SentenceBoundary).start, view.lineStart(1));
    QCOMPARE(ask(text, Ask::Before, int(thirdLine), QAccessible::SentenceBoundary).start,
             view.lineStart(1));
}

// Qt's generic answers never return for some of these; each must answer, and
// with a piece of the log that lies where it says.
void LogViewTest::everyBoundaryAnswers_data()
{
    QTest::addColumn<int>("entryCount");
    QTest::addColumn<Boundary>("boundary");

    const struct
    {
        const char *name;
        Boundary boundary;
    } boundaries[] = {{"characters", QAccessible::CharBoundary},
                      {"words", QAccessible::WordBoundary},
                      {"sentences", QAccessible::SentenceBoundary},
                      {"paragraphs", QAccessible::ParagraphBoundary},
                      {"lines", QAccessible::LineBoundary},
                      {"no boundary", QAccessible::NoBoundary}};
    // Empty, one entry and 100,000 entries, each with all six boundary kinds: 18 rows.
    for (const int entryCount : {0, 1, 100'000}) {
        for (const auto &boundary : boundaries) {
            QTest::addRow("%d entries, %s", entryCount, boundary.name)
                << entryCount << boundary.boundary;
        }
    }
}

void LogViewTest::everyBoundaryAnswers()
{
    QFETCH(int, entryCount);
    QFETCH(Boundary, boundary);

    LogView view;
    prepare(view);
    const QString log = entries(1, entryCount).join(QString());
    view.setText(log);
    QAccessibleTextInterface *text = textInterfaceOf(&view);
    QVERIFY(text);
    const int size = int(log.size());
    // Offsets inside, at both ends and one beyond each end; every query must return.
    for (const int offset : {-1, 0, size / 2, size - 1, size, size + 1}) {
        for (const Ask which : {Ask::At, Ask::Before, Ask::After}) {
            const Answer answer = ask(text, which, offset, boundary);
            const QByteArray where =
                QByteArray::number(offset) + " (" + QByteArray::number(int(which)) + ")";
            // A start of -1 means no answer, which must come with an end of -1 and no text.
            if (answer.start == -1) {
                QVERIFY2(answer.end == -1 && answer.text.isEmpty(), where);
                continue;
            }
            // Otherwise the offsets lie within the log and the text is exactly the slice they
            // name.
            QVERIFY2(answer.start >= 0 && answer.start <= answer.end && answer.end <= size, where);
            QVERIFY2(answer.text == log.mid(answer.start, answer.end - answer.start), where);
            // A word asked for at a space is the one before it, as in a
            // stock text area.
            if (which == Ask::At && offset >= 0 && offset < size &&
                boundary != QAccessible::WordBoundary)
                QVERIFY2(answer.start <= offset &&
                             (offset < answer.end || answer.start == answer.end),
                         where);
        }
    }
    // In a non-empty log, character, word, sentence and line answers in the middle must stay under
    // 200 characters; a paragraph or no boundary may cover the whole log.
    if (size > 0 && boundary != QAccessible::NoBoundary &&
        boundary != QAccessible::ParagraphBoundary) {
        QVERIFY(ask(text, Ask::At, size / 2, boundary).end -
                    ask(text, Ask::At, size / 2, boundary).start <
                200);
    }
}

// The log reads back as it was given: the view, its selection, the clipboard
// and assistive technology all get the same text.
void LogViewTest::anyTextReadsBackExactly_data()
{
    QTest::addColumn<QStringList>("pieces");

    const QStringList log = entries(1, 400);
    QTest::newRow("digits") << log;
    // Latin-1 letters, ÿ at the top of that range and a no-break space between entries.
    QTest::newRow("latin-1") << (log + QStringList{QString::fromUtf8("Größe 1, über ÿ,\u00a0")} +
                                 entries(401, 50));
}

void LogViewTest::anyTextReadsBackExactly()
{
    QFETCH(QStringList, pieces);
    const QString log = pieces.join(QString());

    LogView view;
    prepare(view);
    for (const QString &piece : std::as_const(pieces))
        view.append(piece);
    QCOMPARE(view.text(), log);
    QCOMPARE(view.length(), log.size());
    // textBetween takes start and end, so 5 to 105 is 100 characters.
    QCOMPARE(view.textBetween(5, 105), log.mid(5, 100));

    QAccessibleTextInterface *text = textInterfaceOf(&view);
    QVERIFY(text);
    QCOMPARE(text->characterCount(), log.size());
    // An end of -1 reads to the log's end.
    QCOMPARE(text->text(0, -1), log);
    // The accessible text also takes start and end: 3 to 40 is 37 characters.
    QCOMPARE(text->text(3, 40), log.mid(3, 37));
    const int last = int(log.size()) - 3;
    const Answer word = ask(text, Ask::At, last, QAccessible::WordBoundary);
    QCOMPARE(word.text, log.mid(word.start, word.end - word.start));

    // [2, size - 1) leaves out the first two characters and the last one.
    view.setSelection(2, log.size() - 1);
    QCOMPARE(view.selectedText(), log.mid(2, log.size() - 3));
    QGuiApplication::clipboard()->clear();
    view.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), log.mid(2, log.size() - 3));
    view.selectAll();
    QCOMPARE(view.inputMethodQuery(Qt::ImCurrentSelection).toString(), log);
}

// The clipboard reads from the log only when pasted from; what was copied
// stays what it was while the log grows, after it is replaced and after the
// view is gone.
void LogViewTest::clipboardKeepsWhatWasCopied()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString log = entries(1, 50).join(QString());
    auto view = std::make_unique<LogView>();
    prepare(*view);
    view->setText(log);
    // [4, 20) is 16 characters, ", 3, 4, 5, 6, 7,".
    view->setSelection(4, 20);
    view->copy();
    // Appending after a copy must not change what the clipboard holds.
    view->append(QStringLiteral("51, "));
    QCOMPARE(clipboard->text(), log.mid(4, 16));

    view->selectAll();
    view->copy();
    view->append(QStringLiteral("52, "));
    QCOMPARE(clipboard->text(), log + QStringLiteral("51, "));
    // Replacing the whole log must not change it either.
    view->setText(QStringLiteral("1, "));
    QCOMPARE(clipboard->text(), log + QStringLiteral("51, "));

    view->selectAll();
    view->copy();
    // Destroying the view; the last copy, "1, ", must still read back afterwards.
    view.reset();
    QCOMPARE(clipboard->text(), QStringLiteral("1, "));
}

// The program appends entries of digits, ", " and nothing else. What a log
// cannot hold one byte a character, or would have to lay out apart, is
// refused before it changes the log.
void LogViewTest::refusesWhatALogCannotHold_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("beyond latin-1") << QString::fromUtf8("€ 5, ");
    QTest::newRow("right to left") << QString::fromUtf8("שלום 9, ");
    QTest::newRow("emoji") << QString::fromUtf8("😀 8, ");
    QTest::newRow("tab") << QStringLiteral("1,\t2, ");
    QTest::newRow("line break") << QStringLiteral("3,\n");
    // U+0085 lies within Latin-1 but is a control character, so fitting in one byte is not enough.
    QTest::newRow("latin-1 control character") << QStringLiteral("4,\u0085 ");
}

void LogViewTest::refusesWhatALogCannotHold()
{
    QFETCH(QString, text);

    LogView view;
    prepare(view);
    const QString log = entries(1, 100).join(QString());
    view.setText(log);
    // Both append and setText throw std::invalid_argument and leave the log as it was.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, view.append(text));
    QCOMPARE(view.text(), log);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, view.setText(text));
    QCOMPARE(view.text(), log);
    // After a refusal the log still appends and wraps as the reference does.
    view.append(QStringLiteral("101, "));
    QCOMPARE(view.text(), log + QStringLiteral("101, "));
    QCOMPARE(lineStarts(view), referenceLineStarts(view.text(), logFont(), textWidthOf(view)));
}

void LogViewTest::characterRectsAreTheShapedLines_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<bool>("shaped");
    QTest::addColumn<QString>("family");

    const struct
    {
        const char *name;
        QString log;
    } logs[] = {
        {"log entries", entries(1, 300).join(QString())},
        // Ligatures make fewer glyphs than characters; kerning moves them.
        {"ligatures and kerning",
         QString::fromUtf8("Schifffahrt flößt Waffeln, AVATAR ÿ 12, ").repeated(12)},
    };
    // The desktop's font, and one whose kerning sits in the old table a
    // font's own advances could be asked to apply.
    for (const QString &family : {QString(), QStringLiteral("DejaVu Sans")}) {
        // Used only in row names; an empty family means the desktop's font.
        const QByteArray font = family.isEmpty() ? "system font" : family.toUtf8();
        // Two fonts, two logs, shaped or not: eight rows.
        for (const auto &log : logs) {
            QTest::addRow("%s, shaped, %s", log.name, font.constData())
                << log.log << true << family;
            // As the program's window gives its logs.
            QTest::addRow("%s, not shaped, %s", log.name, font.constData())
                << log.log << false << family;
        }
    }
}

// Every offset in order, as Qt's accessibility bridge asks for a range's
// extents: each rectangle is where the line, shaped alone as the view paints
// it, puts the character, on screen as in the view.
void LogViewTest::characterRectsAreTheShapedLines()
{
    QFETCH(QString, log);
    QFETCH(bool, shaped);
    QFETCH(QString, family);
    QFont font = logFont();
    if (!family.isEmpty()) {
        QVERIFY(QFontDatabase::hasFamily(family));
        font.setFamily(family);
    }
    // PreferNoShaping asks Qt to skip full text shaping for this font.
    if (!shaped)
        font.setStyleStrategy(QFont::PreferNoShaping);

    LogView view;
    view.setFont(font);
    view.resize(600, 136);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, patience));
    view.setText(log);
    QScrollBar *bar = view.verticalScrollBar();
    // Halfway down, so rects are checked for lines scrolled above the view as well as lines in it.
    bar->setValue(bar->maximum() / 2); // lines above the view as well as in it
    QAccessibleTextInterface *text = textInterfaceOf(&view);
    QVERIFY(text);
    QVERIFY(view.lineCount() > 3);
    // Line n's top is margin + n × lineHeight − scroll value, with the scroll bar's single step
    // taken as one line.
    const int margin = int(QTextDocument().documentMargin());
    const int lineHeight = bar->singleStep();
    QTextOption unwrapped;
    unwrapped.setWrapMode(QTextOption::NoWrap);

    for (qsizetype line = 0; line < view.lineCount(); ++line) {
        const bool last = line + 1 == view.lineCount();
        const qsizetype start = view.lineStart(line);
        const qsizetype end = last ? log.size() : view.lineStart(line + 1);
        // Each line laid out alone without wrapping, as the view paints it, gives the reference x
        // positions.
        QTextLayout alone(log.mid(start, end - start), font);
        alone.setTextOption(unwrapped);
        alone.beginLayout();
        const QTextLine reference = alone.createLine();
        alone.endLayout();
        // The end of the log is a place too: where the next entry goes.
        for (qsizetype position = start; position < end + (last ? 1 : 0); ++position) {
            const int column = int(position - start);
            // The left edge is cursorToX at the column and the right edge at the next column; the
            // end-of-log place has no next character and is 1 px wide.
            const qreal left = reference.cursorToX(column);
            const qreal right = position < end ? reference.cursorToX(column + 1) : left + 1;
            // Left rounded down, width rounded up and at least 1 px.
            const QRect expected(margin + qFloor(left),
                                 margin + int(line) * lineHeight - bar->value(),
                                 std::max(1, qCeil(right - left)), lineHeight);
            QCOMPARE(view.characterRect(position), expected);
            // The accessible rect is the same rect moved to screen coordinates through the
            // viewport.
            QCOMPARE(text->characterRect(int(position)),
                     QRect(view.viewport()->mapToGlobal(expected.topLeft()), expected.size()));
        }
    }
}

// Qt's bridge asks for every offset of a range without clamping it to the
// log: past the end each answer is empty, so the range covers the log alone.
void LogViewTest::beyondTheLogIsEmpty()
{
    LogView view;
    prepare(view);
    const QString log = entries(1, 50).join(QString());
    view.setText(log);
    QAccessibleTextInterface *text = textInterfaceOf(&view);
    QVERIFY(text);
    const int size = int(log.size());
    // One past the end, far past it and INT_MAX all give an empty rect, from the view and through
    // accessibility.
    for (const int offset : {size + 1, size + 1000, std::numeric_limits<int>::max()}) {
        QVERIFY2(view.characterRect(offset).isEmpty(), QByteArray::number(offset));
        QVERIFY2(text->characterRect(offset).isEmpty(), QByteArray::number(offset));
    }
    // The end itself is a place, so its rect is not empty.
    QVERIFY(!view.characterRect(size).isEmpty());

    QRect withBeyond;
    QRect logOnly;
    // The union over 500 offsets past the end must equal the union over the log alone.
    for (int offset = 0; offset <= size + 500; ++offset) {
        withBeyond |= text->characterRect(offset);
        if (offset <= size)
            logOnly |= text->characterRect(offset);
    }
    QCOMPARE(withBeyond, logOnly);
}

// On screen wherever the view is, also after it or its window moved between
// two questions about the same line.
void LogViewTest::characterRectFollowsTheView()
{
    QWidget window;
    auto *inner = new QWidget(&window);
    auto *view = new LogView(inner);
    view->setFont(logFont());
    // The view sits two levels inside the window, so moves at each level can be checked apart.
    inner->setGeometry(10, 20, 620, 200);
    view->setGeometry(5, 7, 600, 136);
    window.resize(700, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, patience));
    view->setText(entries(1, 50).join(QString()));
    QAccessibleTextInterface *text = textInterfaceOf(view);
    QVERIFY(text);
    const auto onScreen = [view] {
        const QRect local = view->characterRect(3);
        return QRect(view->viewport()->mapToGlobal(local.topLeft()), local.size());
    };
    QRect before = text->characterRect(3);
    QCOMPARE(before, onScreen());
    // From (5, 7) to (30, 9): a shift of 25 and 2.
    view->move(30, 9);
    QCOMPARE(text->characterRect(3), before.translated(25, 2));
    QCOMPARE(text->characterRect(3), onScreen());
    before = text->characterRect(3);
    // Inner from (10, 20) to (40, 25): a shift of 30 and 5.
    inner->move(40, 25);
    QCOMPARE(text->characterRect(3), before.translated(30, 5));
    QCOMPARE(text->characterRect(3), onScreen());
    before = text->characterRect(3);
    // A window move completes later through the window system, hence the retrying comparison.
    window.move(window.pos() + QPoint(17, 11));
    QTRY_COMPARE_WITH_TIMEOUT(text->characterRect(3), before.translated(17, 11), patience);
    QCOMPARE(text->characterRect(3), onScreen());
}

// The focus starts in the window's upper log; its frame shows it: two pixels
// all round in the focus frame's colour, and none of that colour without the
// focus, when a line a shade darker than the background and then the
// background frame the text. A dark palette changes none of it.
void LogViewTest::focusShowsAFrame()
{
    const QColor background(0xAF, 0xB2, 0xB5);
    const QColor focus(0x10, 0x20, 0x30);
    QWidget window;
    auto *view = new LogView(&window);
    auto *other = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    layout->addWidget(other);
    view->setBackgroundColour(background);
    view->setFocusFrameColour(focus);
    view->setText(entries(1, 100).join(QString()));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, patience));
    // The frame's pixels, ring by ring from the outside in, each as the
    // colours it holds.
    const auto rings = [view] {
        const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QList<QSet<QRgb>> colours(3);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // A pixel's ring is its distance from the nearest edge; only rings 0 to 2 are
                // kept.
                const int ring = std::min({x, y, image.width() - 1 - x, image.height() - 1 - y});
                if (ring < colours.size())
                    colours[ring].insert(image.pixel(x, y));
            }
        }
        return colours;
    };
    const QSet<QRgb> focusOnly{focus.rgb()};

    // The focus goes elsewhere first, so the unfocused frame is read.
    other->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(other->hasFocus(), patience);
    const QList<QSet<QRgb>> unfocused = rings();
    // Unfocused: the outer ring is one colour darker than the background, and the second ring is
    // the background.
    QCOMPARE(unfocused.at(0).size(), 1);
    const QColor line = QColor::fromRgb(*unfocused.at(0).cbegin());
    QVERIFY2(line.lightness() < background.lightness(), qPrintable(line.name()));
    QCOMPARE(unfocused.at(1), QSet<QRgb>{background.rgb()});
    view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), patience);
    const QList<QSet<QRgb>> focused = rings();
    // Focused: both outer rings are entirely the focus colour, and the third holds none of it.
    QCOMPARE(focused.at(0), focusOnly);
    QCOMPARE(focused.at(1), focusOnly);
    QVERIFY(!focused.at(2).contains(focus.rgb()));

    // A dark palette on the window must leave both outer rings as they were, focused and
    // unfocused.
    QPalette dark = window.palette();
    for (const auto &[role, colour] : {std::pair{QPalette::Window, QColor(0x35, 0x35, 0x35)},
                                       {QPalette::WindowText, QColor(Qt::white)},
                                       {QPalette::Base, QColor(0x2A, 0x2A, 0x2A)},
                                       {QPalette::Text, QColor(Qt::white)},
                                       {QPalette::Highlight, QColor(0x2A, 0x82, 0xDA)}})
        dark.setColor(role, colour);
    window.setPalette(dark);
    QCOMPARE(rings().mid(0, 2), focused.mid(0, 2));
    other->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(!view->hasFocus(), patience);
    QCOMPARE(rings().mid(0, 2), unfocused.mid(0, 2));
}

void LogViewTest::shiftF10OpensTheContextMenu()
{
    LogView view;
    prepare(view);
    view.setText(entries(1, 100).join(QString()));
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view, patience));
    view.setFocus();
    view.setSelection(0, 3);

    // F10 alone goes to the base class and opens nothing.
    QTest::keyClick(&view, Qt::Key_F10);
    QVERIFY(!QApplication::activePopupWidget());
    // Shift+F10 goes through openContextMenuFromKeyboard; the check waits until the menu is the
    // active popup.
    QTest::keyClick(&view, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu *>(QApplication::activePopupWidget()), patience);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QStringList items;
    for (const QAction *item : menu->actions())
        items.append(item->text());
    QCOMPARE(items,
             (QStringList{QStringLiteral("Kopieren"), QString::fromUtf8("Alles auswählen")}));
    // Copy is enabled, since three characters are selected.
    QVERIFY(menu->actions().constFirst()->isEnabled());
    menu->close();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), patience);
    // The selection stays shown while the menu had the focus.
    QCOMPARE(view.selectedText(), QStringLiteral("1, "));
}

// Creates the application and runs every test slot; the moc include supplies the Q_OBJECT code for
// the class in this file.
QTEST_MAIN(LogViewTest)
#include "tst_logview.moc"
