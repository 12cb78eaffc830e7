#pragma once

#include "controltable.h"

#include <QColor>
#include <QHash>
#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace eventsum {

// The window's content area: a fixed background colour that no desktop
// palette changes, and controls placed at fixed positions. Each control keeps
// its distances to the edges it is anchored to should the area change size.
// A ring around the push button that has the keyboard focus shows where the
// focus is, which the style's own hint does not on this background; like
// that hint, it shows once the keyboard has moved the focus, and a mouse
// click takes both back, as the desktops do.
// To assistive technology it lists only the controls that can be shown.
class ContentPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ContentPanel(QWidget *parent = nullptr);

    void setBackgroundColour(const QColor &colour);
    QColor backgroundColour() const { return m_background; }
    void setFocusRingColour(const QColor &colour);

    // Places `control` at `geometry` and remembers its anchors.
    void place(QWidget *control, const QRect &geometry, Anchors anchors);

Q_SIGNALS:
    // The desktop's interface font changed while the window was open.
    void desktopFontChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void focusChanged(QWidget *old, QWidget *now);
    bool isButton(const QWidget *control) const;
    bool hasRing(const QWidget *control) const;

    struct Placement
    {
        QPointer<QWidget> control;
        QRect geometry;
        QSize panelSize;
        Anchors anchors;
    };

    QColor m_background;
    QColor m_focusRing;
    QList<Placement> m_placements;
};

} // namespace eventsum
