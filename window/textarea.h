#pragma once

#include <QString>
#include <QTextCursor>
#include <QTextEdit>

namespace eventsum {

// The read-only text areas that hold the logs. A log only ever grows at its
// end, so appending never rewrites what is already there.
inline QString textAreaText(const QTextEdit *area)
{
    return area->toPlainText();
}

inline void setTextAreaText(QTextEdit *area, const QString &text)
{
    area->setPlainText(text);
}

inline void appendToTextArea(QTextEdit *area, const QString &entry)
{
    QTextCursor end(area->document());
    end.movePosition(QTextCursor::End);
    end.insertText(entry);
}

} // namespace eventsum
