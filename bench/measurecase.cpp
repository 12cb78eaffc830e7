#include "measurecase.h"

#include "logview/logview.h"
#include "memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QFont logFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

void showAndSettle(QWidget &widget)
{
    widget.setFont(logFont());
    widget.resize(600, 136);
    widget.show();
    QElapsedTimer waited;
    waited.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) &&
           waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

double median(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    const qint64 twice =
        samples.size() % 2 ? 2 * samples[middle] : samples[middle - 1] + samples[middle];
    return milliseconds(twice) / 2;
}

std::unique_ptr<QAbstractScrollArea> filledView(Subject subject, int entries)
{
    if (subject == Subject::LogView) {
        auto view = std::make_unique<logview::LogView>();
        showAndSettle(*view);
        view->setText(logOf(1, entries));
        return view;
    }
    auto stock = std::make_unique<QTextEdit>();
    stock->setReadOnly(true);
    stock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    showAndSettle(*stock);
    stock->setPlainText(logOf(1, entries));
    return stock;
}

} // namespace

QString logOf(int first, int count)
{
    QString log;
    log.reserve(qsizetype(count) * 9);
    for (int n = first; n < first + count; ++n) {
        log.append(QString::number(n));
        log.append(QStringLiteral(", "));
    }
    return log;
}

int measureAppend(Subject subject, int entries, int samples)
{
    std::unique_ptr<QAbstractScrollArea> view = filledView(subject, entries);
    QCoreApplication::processEvents();
    auto *log = qobject_cast<logview::LogView *>(view.get());
    auto *stock = qobject_cast<QTextEdit *>(view.get());

    std::vector<qint64> times;
    QElapsedTimer timer;
    for (int i = 0; i < samples; ++i) {
        const QString entry = QString::number(entries + 1 + i) + QStringLiteral(", ");
        timer.start();
        if (log)
            log->append(entry);
        else
            stock->setPlainText(stock->toPlainText() + entry);
        view->viewport()->repaint();
        times.push_back(timer.nsecsElapsed());
    }
    const ResidentMemory memory = residentMemory();
    std::printf("median_ms=%.4f rss_kb=%lld hwm_kb=%lld\n", median(times),
                static_cast<long long>(memory.currentKb), static_cast<long long>(memory.peakKb));
    return 0;
}

int measureLayout(int entries)
{
    logview::LogView view;
    showAndSettle(view);
    QString log = logOf(1, entries);
    QElapsedTimer timer;
    timer.start();
    view.setText(log);
    view.viewport()->repaint();
    const qint64 setText = timer.nsecsElapsed();
    log.clear();

    timer.start();
    view.resize(500, 136);
    view.viewport()->repaint();
    const qint64 rewrap = timer.nsecsElapsed();
    std::printf("settext_ms=%.2f rewrap_ms=%.2f\n", milliseconds(setText), milliseconds(rewrap));
    return 0;
}
