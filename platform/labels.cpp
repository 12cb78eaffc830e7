#include "labels.h"

#include <QLabel>

namespace platform {

namespace {

constexpr char textProperty[] = "platformText";

// Asking for a dynamic property by name first searches every property the
// label's classes declare; the sums are read and written several times a
// step, and nearly always have no kept copy.
bool keepsOwnCopy(const QLabel *label)
{
    return label->dynamicPropertyNames().contains(textProperty);
}

} // namespace

void setLabelText(QLabel *label, const QString &text)
{
    // Text without carriage returns is shown as it was set, so the label's
    // own text answers for it. Setting a dynamic property sends an event to
    // the label; the sums change every tick and skip that.
    if (!text.contains(u'\r')) {
        if (keepsOwnCopy(label))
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
    // A label whose text was set some other way still answers with what it shows.
    return keepsOwnCopy(label) ? label->property(textProperty).toString() : label->text();
}

} // namespace platform
