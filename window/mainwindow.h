#pragma once

#include <QMainWindow>
#include <QStringView>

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

    TextArea *TA() const { return control<TextArea>(u"TA"); }
    wrapper_Timer1 *Timer1() const { return control<wrapper_Timer1>(u"Timer1"); }
    QLabel *Label1() const { return control<QLabel>(u"Label1"); }
    TextArea *TA1() const { return control<TextArea>(u"TA1"); }
    QLabel *Label2() const { return control<QLabel>(u"Label2"); }
    QPushButton *Button1() const { return control<QPushButton>(u"Button1"); }
    QPushButton *Button2() const { return control<QPushButton>(u"Button2"); }
    QPushButton *Button3() const { return control<QPushButton>(u"Button3"); }
    QLabel *Label3() const { return control<QLabel>(u"Label3"); }
    QLabel *LabelSum() const { return control<QLabel>(u"LabelSum"); }
    QPushButton *Button4() const { return control<QPushButton>(u"Button4"); }
    QLabel *Label4() const { return control<QLabel>(u"Label4"); }
    QLabel *Label5() const { return control<QLabel>(u"Label5"); }
    QLabel *Label6() const { return control<QLabel>(u"Label6"); }
    QPushButton *Button5() const { return control<QPushButton>(u"Button5"); }
    QLabel *LabelSum1() const { return control<QLabel>(u"LabelSum1"); }
    QLabel *LabelFull() const { return control<QLabel>(u"LabelFull"); }
    QLabel *LabelGesamt() const { return control<QLabel>(u"LabelGesamt"); }
    QLabel *LabelFirma() const { return control<QLabel>(u"LabelFirma"); }

    // One step of the simulation; the timer calls it.
    void Timer1_Action();
    void Button1_Pressed(); // "Beenden"
    void Button2_Pressed(); // "Start"
    void Button3_Pressed(); // "Stop"
    void Button4_Pressed(); // "Step"
    void Button5_Pressed(); // "Neustart"

    QAction *HelpMenu() const { return menuItem(u"HelpMenu"); }
    QAction *EditMenu() const { return menuItem(u"EditMenu"); }
    QAction *EditSelectAll() const { return menuItem(u"EditSelectAll"); }
    QAction *EditSeparator2() const { return menuItem(u"EditSeparator2"); }
    QAction *EditClear() const { return menuItem(u"EditClear"); }
    QAction *EditPaste() const { return menuItem(u"EditPaste"); }
    QAction *EditCopy() const { return menuItem(u"EditCopy"); }
    QAction *EditCut() const { return menuItem(u"EditCut"); }
    QAction *EditSeparator1() const { return menuItem(u"EditSeparator1"); }
    QAction *EditUndo() const { return menuItem(u"EditUndo"); }
    QAction *FileMenu() const { return menuItem(u"FileMenu"); }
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
    void configureTimer(const ControlRow &row);
    void bindHandler(const ControlRow &row);
    void setFocusOrder();
    void nameValuesByTheirCaptions();

    // The control of that name, of that kind; see the class comment.
    template <class Control> Control *control(QStringView name) const;
    QAction *menuItem(QStringView name) const;

    ContentPanel *m_panel;
};

namespace implicit {
// The one window: made, filled and shown on first access; every later call
// while it exists returns the same window.
eventsum::main &main();
} // namespace implicit

} // namespace eventsum
