#pragma once

// Private to the platform: the Qt widgets behind windows and controls.

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Window.h"

#include <QAbstractScrollArea>
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace platform {

class WindowWidget;
class ContentWidget;

/// Counts the paint handlers running now; a yield inside one does nothing.
struct PaintScope {
    PaintScope();
    ~PaintScope();
    static bool active();
};

struct Control::Impl {
    String name;
    int index = -1;
    Window *window = nullptr;
    QPointer<QWidget> widget;
    QRect bounds{0, 0, 100, 20};
    bool lockLeft = true, lockTop = true, lockRight = false, lockBottom = false;
    bool enabled = true;
    bool visible = true;
    int tabIndex = 0;
    String fontName{"System"};
    double textSize = 0;
    bool bold = false;
    // Buttons
    bool isDefault = false;
    bool isCancel = false;
    // Timer
    std::unique_ptr<QTimer> timer;
    int mode = Timer::ModeOff;
    int period = 1000;
    // Canvas
    PictureRef backdrop;
    bool mouseAccepted = false;
};

struct Window::Impl {
    Window *self = nullptr;
    QPointer<WindowWidget> widget;
    ContentWidget *content = nullptr;
    QMenuBar *menuBar = nullptr;
    MenuBarRef bar;
    WindowLayout layout;
    String title;
    std::vector<ControlRef> controls;
    std::vector<std::pair<String, std::function<bool()>>> menuHandlers;
    bool open = false;
    bool made = false;
    bool closeApproved = false;
    bool placed = false;
    bool modal = false;
    QPointer<WindowWidget> sheetParent;
    QEventLoop *modalLoop = nullptr;
    /// The activation went to this window's own sheet; its coming back is no new activation.
    bool handedToSheet = false;
    /// Event_Activate is running; an activation arriving meanwhile waits in activatePending.
    bool activating = false;
    bool activatePending = false;
    /// Centred on this screen when first shown, and again while the desktop frames the window.
    QPointer<QScreen> placementScreen;
    QRect centredFrame; // where centre() put the frame last
    std::uint64_t shownOrder = 0;

    void finishClose();
    void applyFont(Control &c);
    void place();
    /// Puts the frame's middle on the middle of placementScreen's available area.
    void centre();
    /// Puts the sheet across the top of its parent's content area.
    void placeAsSheet();
    /// Raises Event_Activate, never inside itself (see Window's activation rule).
    void raiseActivate();
};

class ContentWidget final : public QWidget {
public:
    explicit ContentWidget(Window::Impl *owner, QWidget *parent);
    /// The size the window's layout asks for; the window opens at it.
    QSize designSize{300, 300};
    QSize sizeHint() const override { return designSize; }
    /// The size the controls' bounds were last worked out for.
    QSize laidOutSize;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Window::Impl *m_owner;
};

class WindowWidget final : public QWidget {
public:
    explicit WindowWidget(Window::Impl *owner);
    Window::Impl *owner() const { return m_owner; }
    void detach() { m_owner = nullptr; }
    void installKeyRouting();
    /// The sheets of this window that are open.
    std::vector<WindowRef> openSheets() const;
    /// True while one of this window's sheets is on screen.
    bool hasOpenSheet() const;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Window::Impl *m_owner;
};

class CanvasWidget final : public QWidget {
public:
    explicit CanvasWidget(Canvas *owner);
    void detach() { m_owner = nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Canvas *m_owner;
};

class ListboxWidget final : public QAbstractScrollArea {
public:
    explicit ListboxWidget(Listbox *owner);
    void detach() { m_owner = nullptr; }
    std::vector<QString> rows;
    int rowHeight = 20;
    int selected = -1;
    /// Brings the scroll range up to date with the rows and repaints.
    void rowsChanged();
    /// Rows were added or removed: the scroll range and the repaint follow within a frame, so
    /// that a list filled row by row with yields in between repaints once, not at every row.
    void rowsChangeSoon();
    /// Brings a change still waiting for its frame up to date now.
    void syncPending();
    QTimer rangeTimer;
    /// Paints of the list so far (for benchmarks that wait for the repaint after a change).
    int paintCount = 0;
    void select(int row, bool notify);
    void paintRow(QPainter &p, int row, int width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int rowAt(int y) const;
    Listbox *m_owner;
};

/// Finds the handler of a menu item for the window in front and runs it; the Quit item falls
/// back on the platform's quit.
void chooseMenuItem(MenuItem &item);
/// Builds a Qt menu bar showing the items of a bar.
QMenuBar *buildMenuBar(const MenuBarRef &bar, QWidget *parent);
/// Shows the application's menu bar in a window of its own while no window shows it (a modal
/// window has no bar of its own: the bar's window then stays usable beside it).
void updateMenuHost();
/// Puts a top-level window in front of the others and gives it the focus. The offscreen backend
/// has no stacking order, so there it only activates.
void bringToFront(QWidget *window);
/// Ends the event loop (or hands the status to the test seam).
void endEventLoop(int status);
/// Lets go of every window at the end of the program.
void forgetAllWindows();
/// Keeps the window object alive while one of its handlers runs.
WindowRef strongRef(Window *w);
/// True once the platform's quit has gone through (every window agreed to close), until the
/// application framework is initialised again.
bool quitConfirmed();
/// Forgets every window's pending hand-over to its sheet: the activation left the launcher.
void forgetSheetHandOvers();

} // namespace platform
