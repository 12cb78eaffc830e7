#include "logview/logview.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

using logview::LogView;

namespace {

// The font the program gives its logs.
QFont logFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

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
    for (qsizetype at = 0; at < text.size(); at += length)
        pieces.append(text.mid(at, length));
    return pieces;
}

QList<qsizetype> referenceLineStarts(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<qsizetype> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts.append(line.textStart());
    }
    layout.endLayout();
    return starts;
}

QList<qsizetype> lineStarts(const LogView &view)
{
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
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

// Where a stock text area lays its text out: the viewport less the
// document's margin on either side.
qreal textWidthOf(const LogView &view)
{
    return view.viewport()->width() - 2 * QTextDocument().documentMargin();
}

QPoint pointAt(const LogView &view, qsizetype position)
{
    const QRect character = view.characterRect(position);
    return QPoint(character.left() + 1, character.center().y());
}

} // namespace

class LogViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrapsLikeTextLayout_data();
    void wrapsLikeTextLayout();
    void looksLikeStockTextEdit();
    void keepsEveryAppendedEntry();
    void setTextReplaces();
    void followsOnlyWhenAtEnd();
    void keysScroll();
    void mouseSelects();
    void tabMovesFocusOn();
    void accessibleTextIsTheLog();
};

void LogViewTest::wrapsLikeTextLayout_data()
{
    QTest::addColumn<QStringList>("pieces");

    LogView probe;
    prepare(probe);
    const qreal width = textWidthOf(probe);
    int fitting = 1;
    while (referenceLineStarts(entries(1, fitting + 1).join(QString()), logFont(), width).size() ==
           1)
        ++fitting;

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
    QTest::newRow("spaces wider than a line")
        << (QStringList() << QStringLiteral("1, ") << QString(200, u' ') << QStringLiteral("2, ")
                          << QString(20, u' ') << QStringLiteral("3, "));
    QTest::newRow("any text") << inPieces(
        QString::fromUtf8("Größe: 12, 13, Straße\tTab, 14,\u00a015, "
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

    LogView whole;
    prepare(whole);
    whole.setText(text);
    LogView appended;
    prepare(appended);
    for (const QString &piece : std::as_const(pieces))
        appended.append(piece);

    const QList<qsizetype> expected = referenceLineStarts(text, logFont(), textWidthOf(whole));
    QCOMPARE(lineStarts(whole), expected);
    QCOMPARE(lineStarts(appended), expected);
    QCOMPARE(appended.text(), text);
}

void LogViewTest::looksLikeStockTextEdit()
{
    const QString log = entries(1, 1000).join(QString());
    QTextEdit stock;
    stock.setReadOnly(true);
    stock.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette light = stock.palette();
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    stock.setPalette(light);
    prepare(stock);
    stock.setPlainText(log);
    LogView view;
    // Its colours are its own, whatever the palette says.
    QPalette dark = view.palette();
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    view.setPalette(dark);
    view.setTextColour(Qt::black);
    view.setBackgroundColour(Qt::white);
    prepare(view);
    view.setText(log);

    QCOMPARE(view.frameStyle(), stock.frameStyle());
    QCOMPARE(view.viewport()->geometry(), stock.viewport()->geometry());
    const QTextLayout *stockLayout = stock.document()->firstBlock().layout();
    QList<qsizetype> stockStarts;
    for (int line = 0; line < stockLayout->lineCount(); ++line)
        stockStarts.append(stockLayout->lineAt(line).textStart());
    QCOMPARE(lineStarts(view), stockStarts);
    // Same line height and margins make the same scroll range.
    QCOMPARE(view.verticalScrollBar()->maximum(), stock.verticalScrollBar()->maximum());
    QCOMPARE(view.verticalScrollBar()->pageStep(), stock.verticalScrollBar()->pageStep());

    stock.verticalScrollBar()->setValue(0);
    view.verticalScrollBar()->setValue(0);
    const QImage stockPixels = stock.viewport()->grab().toImage();
    QCOMPARE(view.viewport()->grab().toImage().convertToFormat(stockPixels.format()), stockPixels);
}

void LogViewTest::keepsEveryAppendedEntry()
{
    LogView view;
    prepare(view);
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

void LogViewTest::setTextReplaces()
{
    LogView view;
    prepare(view);
    view.setText(entries(1, 500).join(QString()));
    view.selectAll();
    view.setText(QStringLiteral("7, 8, "));
    QCOMPARE(view.text(), QStringLiteral("7, 8, "));
    QVERIFY(!view.hasSelection());
    view.append(QStringLiteral("9, "));
    QCOMPARE(view.text(), QStringLiteral("7, 8, 9, "));
    view.setText(QString());
    QVERIFY(view.text().isEmpty());
    QCOMPARE(view.lineCount(), 1);
    QCOMPARE(view.verticalScrollBar()->maximum(), 0);
}

void LogViewTest::followsOnlyWhenAtEnd()
{
    LogView view;
    prepare(view);
    QScrollBar *bar = view.verticalScrollBar();
    view.setText(entries(1, 1000).join(QString()));
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    int before = bar->maximum();
    for (const QString &entry : entries(1001, 100))
        view.append(entry);
    QVERIFY(bar->maximum() > before);
    QCOMPARE(bar->value(), bar->maximum());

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
    view.resize(400, 136);
    QVERIFY(view.lineCount() > linesBefore);
    QCOMPARE(view.characterRect(topEntry).top(),
             view.characterRect(view.positionAt(QPoint(0, 0))).top());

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
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    const int lineHeight =
        view.characterRect(view.lineStart(1)).top() - view.characterRect(0).top();
    QTest::keyClick(&view, Qt::Key_PageDown);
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
    const QString log = QStringLiteral("12, 345, 6789, 10, ");
    view.setText(log);
    QWidget *surface = view.viewport();

    QTest::mouseDClick(surface, Qt::LeftButton, {}, pointAt(view, 6));
    QCOMPARE(view.selectedText(), QStringLiteral("345"));

    QTest::mouseClick(surface, Qt::LeftButton, {}, pointAt(view, 1));
    QVERIFY(!view.hasSelection());
    QTest::mouseClick(surface, Qt::LeftButton, Qt::ShiftModifier, pointAt(view, 11));
    QCOMPARE(view.selectedText(), log.mid(1, 10));

    QTest::mousePress(surface, Qt::LeftButton, {}, pointAt(view, 4));
    QTest::mouseMove(surface, pointAt(view, 14));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, pointAt(view, 14));
    QCOMPARE(view.selectedText(), log.mid(4, 10));
}

void LogViewTest::tabMovesFocusOn()
{
    QWidget window;
    auto *view = new LogView(&window);
    auto *next = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    layout->addWidget(next);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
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
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().readOnly);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Ereignisse"));
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), log.size());
    QCOMPARE(text->text(0, text->characterCount()), log);
    QCOMPARE(accessible->text(QAccessible::Value), log);

    view.append(QStringLiteral("3001, "));
    log += QStringLiteral("3001, ");
    QCOMPARE(text->text(0, text->characterCount()), log);

    int start = -1;
    int end = -1;
    const qsizetype secondLine = view.lineStart(1);
    QCOMPARE(text->textAtOffset(int(secondLine) + 2, QAccessible::LineBoundary, &start, &end),
             log.mid(secondLine, view.lineStart(2) - secondLine));
    QCOMPARE(start, secondLine);

    view.selectAll();
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, log.size());
}

QTEST_MAIN(LogViewTest)
#include "tst_logview.moc"
