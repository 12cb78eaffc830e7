#include "labels.h"

#include <QLabel>

namespace platform {

namespace {
constexpr char textProperty[] = "platformText";
}

void setLabelText(QLabel *label, const QString &text)
{
    // Text without carriage returns is shown as it was set, so the label's
    // own text answers for it. Setting a dynamic property sends an event to
    // the label; the sums change every tick and skip that.
    if (!text.contains(u'\r')) {
        if (label->property(textProperty).isValid())
            label->setProperty(textProperty, QVariant());
        label->setText(text);
        return;
    }
    label->setProperty(textProperty, text);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    label->setText(shown);
}

QString labelText(const QLabel *label)
{
    const QVariant text = label->property(textProperty);
    // A label whose text was set some other way still answers with what it shows.
    return text.isValid() ? text.toString() : label->text();
}

} // namespace platform
