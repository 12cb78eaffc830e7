#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QPushButton;

namespace logview {
class LogView;
}
namespace menus {
class QuitMenuItem;
}

namespace eventsum {

class ContentPanel;
struct ControlRow;
class wrapper_Timer1;
using TextArea = logview::LogView;

// The program's one window, "Demo": an explanation, the two logs with their
// sums, the grand total and five buttons that drive the simulation.
//
// Controls are reached only through the accessors below, which look them up
// by name; a missing control raises platform::NilObjectException.
class main : public QMainWindow
{
    Q_OBJECT

public:
    explicit main(QWidget *parent = nullptr);

    // Whether `main` handles the window event of that name: only
    // "CreateControls" and "Layout".
    static bool IsEventImplemented(const QString &eventName);
    static void registerEventHandlers();

    TextArea *TA() const;
    wrapper_Timer1 *Timer1() const;
    QLabel *Label1() const;
    TextArea *TA1() const;
    QLabel *Label2() const;
    QPushButton *Button1() const;
    QPushButton *Button2() const;
    QPushButton *Button3() const;
    QLabel *Label3() const;
    QLabel *LabelSum() const;
    QPushButton *Button4() const;
    QLabel *Label4() const;
    QLabel *Label5() const;
    QLabel *Label6() const;
    QPushButton *Button5() const;
    QLabel *LabelSum1() const;
    QLabel *LabelFull() const;
    QLabel *LabelGesamt() const;
    QLabel *LabelFirma() const;

    // One step of the simulation; the timer calls it.
    void Timer1_Action();
    void Button1_Pressed(); // "Beenden"
    void Button2_Pressed(); // "Start"
    void Button3_Pressed(); // "Stop"
    void Button4_Pressed(); // "Step"
    void Button5_Pressed(); // "Neustart"

    QAction *HelpMenu() const;
    QAction *EditMenu() const;
    QAction *EditSelectAll() const;
    QAction *EditSeparator2() const;
    QAction *EditClear() const;
    QAction *EditPaste() const;
    QAction *EditCopy() const;
    QAction *EditCut() const;
    QAction *EditSeparator1() const;
    QAction *EditUndo() const;
    QAction *FileMenu() const;
    menus::QuitMenuItem *FileQuit() const;

    // Sets the upper log's sum to the counter. Kept for completeness; nothing
    // in the program calls it.
    void summe();

private:
    void Layout();
    void CreateControls();
    void CreateControls0();
    void createControl(const ControlRow &row);
    void configureLabel(const ControlRow &row);
    void configureTextArea(const ControlRow &row);
    void configureButton(const ControlRow &row);
    void bindHandlers(const ControlRow &row);
    QAction *menuItem(const QString &name) const;

    ContentPanel *m_panel;
};

namespace implicit {
// The one window: made, filled and shown on first access; every later call
// while it exists returns the same window.
eventsum::main &main();
} // namespace implicit

} // namespace eventsum
