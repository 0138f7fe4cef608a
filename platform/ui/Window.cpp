/*
 * Puts windows on top of Qt: a Window's Impl ties together a top-level WindowWidget, the
 * ContentWidget inside it and the list of controls. Build enters the window in a shared registry,
 * whose strong references keep it alive until it closes, and then runs the window's own set-up.
 * Show, ShowModal and ShowWithin put it on screen; from there Qt's resize, mouse, activation and
 * close events arrive at the widgets, which pass them on as Event_ calls through Dispatch. Both
 * the close box and Close end in finishClose, which takes the window out of the registry and lets
 * a waiting ShowModal return. The searches at the end read the same registry, ordered by a counter
 * that grows with each showing.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Controls.h"
#include "platform/ui/KeyRouting.h"
#include "platform/qt/QtBridge.h"
#include "platform/qt/Widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

// Build inserts at the front, so the newest window comes first. The references are strong: an open
// window lives on even when no caller keeps it.
std::vector<WindowRef> &registry()
{
    static std::vector<WindowRef> windows;
    return windows;
}

// Source of shownOrder: a larger value means shown more recently.
std::uint64_t g_showCounter = 0;

} // namespace

// shared_from_this throws when no shared reference owns the window, as during its construction or
// destruction; that becomes none here. Callers hold the result in a local so that the window
// object outlives a handler that closes it.
WindowRef strongRef(Window *w)
{
    if (!w)
        return nullptr;
    try {
        return WindowRef(w->shared_from_this());
    } catch (const std::bad_weak_ptr &) {
        return nullptr;
    }
}

// Drops the windows without asking Event_CancelClose and without finishClose. The list is swapped
// out first, so the registry is already empty while widgets are deleted and modal loops are told
// to quit.
void forgetAllWindows()
{
    std::vector<WindowRef> windows;
    windows.swap(registry());
    for (const WindowRef &w : windows) {
        w->impl().open = false;
        if (w->impl().modalLoop)
            w->impl().modalLoop->quit();
        if (w->impl().widget) {
            w->impl().widget->detach();
            delete w->impl().widget.data();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Widgets

ContentWidget::ContentWidget(Window::Impl *owner, QWidget *parent) : QWidget(parent), m_owner(owner) {}

// Moves or stretches the controls by the change in size, according to their locks. Going from 300
// to 340 wide gives dx = 40: a control locked left and right grows by 40, one locked only right
// moves by 40, any other keeps its place. Height works the same way with top and bottom.
void ContentWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A window resized from code before it is first shown gets a single resize event, with no
    // old size, when it shows: the controls follow from the size they were laid out for.
    const QSize oldSize = laidOutSize.isValid() ? laidOutSize : event->oldSize();
    // Recorded before the early return, so that the next event measures its difference from this
    // size even when no control was moved now.
    laidOutSize = event->size();
    if (!m_owner || !oldSize.isValid())
        return;
    const int dx = event->size().width() - oldSize.width();
    const int dy = event->size().height() - oldSize.height();
    for (const ControlRef &c : m_owner->controls) {
        Control::Impl &ci = c->impl();
        QRect &r = ci.bounds;
        if (ci.lockLeft && ci.lockRight)
            r.setWidth(r.width() + dx);
        else if (ci.lockRight)
            r.moveLeft(r.left() + dx);
        if (ci.lockTop && ci.lockBottom)
            r.setHeight(r.height() + dy);
        else if (ci.lockBottom)
            r.moveTop(r.top() + dy);
        if (ci.widget)
            ci.widget->setGeometry(r);
    }
    // Build sets made just before Event_Open, so resizes caused by Layout or CreateControls raise
    // no events.
    if (m_owner->open && m_owner->made) {
        WindowRef keep = strongRef(m_owner->self);
        Dispatch([&] {
            m_owner->self->Event_Resizing();
            m_owner->self->Event_Resized();
        });
    }
}

// The position is relative to the content area, not the window. The handler's result is not used.
void ContentWidget::mousePressEvent(QMouseEvent *event)
{
    if (!m_owner || !m_owner->open)
        return;
    WindowRef keep = strongRef(m_owner->self);
    const QPoint pos = event->position().toPoint();
    Dispatch([&] { m_owner->self->Event_MouseDown(pos.x(), pos.y()); });
}

WindowWidget::WindowWidget(Window::Impl *owner) : QWidget(nullptr), m_owner(owner)
{
    // Qt deletes the widget after an accepted close while the Window object may live on, which is
    // why the methods test the widget pointer before using it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// Returns strong references in a list of its own, because finishClose closes the sheets while
// walking it and each closing erases an entry from the registry.
std::vector<WindowRef> WindowWidget::openSheets() const
{
    std::vector<WindowRef> sheets;
    for (const WindowRef &w : registry()) {
        if (w->impl().sheetParent == this && w->IsOpen())
            sheets.push_back(w);
    }
    return sheets;
}

// A sheet that is open but not on screen does not count.
bool WindowWidget::hasOpenSheet() const
{
    const std::vector<WindowRef> sheets = openSheets();
    return std::any_of(sheets.begin(), sheets.end(),
                       [](const WindowRef &w) { return w->impl().widget && w->impl().widget->isVisible(); });
}

// Turns Qt's activation changes into Event_Activate and Event_Deactivate, leaving out the trip to
// an own sheet and back. When a sheet takes over, the parent only sets handedToSheet; when the
// parent is active again, the flag is cleared and neither event has been raised. The Qt event
// still goes on to QWidget afterwards.
bool WindowWidget::event(QEvent *event)
{
    if (m_owner && m_owner->open && m_owner->made) {
        if (event->type() == QEvent::WindowActivate) {
            if (m_owner->handedToSheet)
                m_owner->handedToSheet = false; // back from its own sheet: the same activation
            else
                m_owner->raiseActivate();
        } else if (event->type() == QEvent::WindowDeactivate) {
            // Activation that moves to one of this window's own sheets stays with the window.
            auto *activeOwner = dynamic_cast<WindowWidget *>(QApplication::activeWindow());
            // activeOwner is null when no window is active or the active one is not a
            // WindowWidget, such as a file dialog.
            if (activeOwner && activeOwner->owner() && activeOwner->owner()->sheetParent == this) {
                m_owner->handedToSheet = true;
            } else {
                WindowRef keep = strongRef(m_owner->self);
                Dispatch([&] { m_owner->self->Event_Deactivate(); });
            }
            // The activation left the launcher's windows: whatever comes back later is a new one.
            if (!activeOwner)
                forgetSheetHandOvers();
        }
    }
    // Sheets are placed in screen coordinates, so they have to be placed again whenever this
    // window moves or changes size.
    if (m_owner && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        for (const WindowRef &sheet : openSheets())
            sheet->impl().placeAsSheet();
    }
    return QWidget::event(event);
}

void WindowWidget::closeEvent(QCloseEvent *event)
{
    if (!m_owner || !m_owner->open) {
        event->accept();
        return;
    }
    // Close sets closeApproved after asking the window itself; without this test the handler would
    // be asked twice for one closing.
    if (!m_owner->closeApproved) {
        WindowRef keep = strongRef(m_owner->self);
        bool keepOpen = false;
        Dispatch([&] { keepOpen = m_owner->self->Event_CancelClose(false); });
        if (keepOpen) {
            event->ignore();
            return;
        }
    }
    event->accept();
    m_owner->finishClose();
}

// ---------------------------------------------------------------------------------------------
// Window::Impl

void Window::Impl::finishClose()
{
    // Close calls this again after the widget's closeEvent has already done so; the second call
    // stops here.
    if (!open)
        return;
    // Cleared before anything else, so that the hiding and activation changes below raise no more
    // window events.
    open = false;
    // The registry may hold the last reference, and erasing it below would otherwise destroy this
    // Impl while it is still running.
    WindowRef keep = strongRef(self);
    // Read now, because hiding the widget takes the activation away.
    const bool wasActive = widget && widget->isActiveWindow();
    // Controls can outlive the window through references held elsewhere: their timers must stop
    // and their plain pointer back to the window must not dangle.
    for (const ControlRef &c : controls) {
        if (auto *t = dynamic_cast<Timer *>(c.get()))
            t->Mode(Timer::ModeOff);
        c->impl().window = nullptr;
    }
    // A sheet is part of its parent and closes with it.
    if (widget) {
        // Sheets are closed directly, without their Event_CancelClose.
        for (const WindowRef &sheet : widget->openSheets())
            sheet->impl().finishClose();
    }
    if (widget)
        widget->detach();
    // Ends the innermost ShowModal loop; ShowModal itself passes the quit on to the loops around
    // it.
    if (modalLoop)
        modalLoop->quit();
    auto &windows = registry();
    windows.erase(std::remove_if(windows.begin(), windows.end(), [&](const WindowRef &w) { return w.get() == self; }),
                  windows.end());
    if (widget && !widget->isHidden())
        widget->hide();
    // The activation goes back from a closing sheet to its parent, as it came.
    if (wasActive && sheetParent && sheetParent->isVisible())
        sheetParent->activateWindow();
    // Runs from the event loop, once the current closing has unwound.
    QTimer::singleShot(0, [] { updateMenuHost(); });
}

void Window::Impl::applyFont(Control &c)
{
    if (c.impl().widget)
        c.impl().widget->setFont(resolveFont(c.impl().fontName, c.impl().textSize, c.impl().bold));
}

// Chooses the position once, at the first showing; later calls leave the window where it is.
// ShowWithin sets placed as well, so a sheet is not moved from its parent by a later Show.
void Window::Impl::place()
{
    if (placed || !widget)
        return;
    placed = true;
    if (layout.frame == WindowFrame::Sheet)
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (layout.placement == WindowPlacement::ParentScreen) {
        // Falls back to the primary screen when there is no other window in front.
        if (WindowRef front = FrontWindow(); front && front.get() != self && front->impl().widget)
            screen = front->impl().widget->screen();
    }
    if (!screen)
        return;
    if (layout.placement == WindowPlacement::Default) {
        // Cascades by the number of open windows, this one included: with 3 open the offset is 40
        // + 3 * 20 = 100 pixels, and with 8 it starts again at 40.
        const QRect avail = screen->availableGeometry();
        widget->move(avail.left() + 40 + static_cast<int>(registry().size() % 8) * 20,
                     avail.top() + 40 + static_cast<int>(registry().size() % 8) * 20);
        return;
    }
    placementScreen = screen;
    // The frame the desktop adds is known only once the window is up: centre on the best guess
    // now, and again while the frame's size changes during the first moments on screen.
    // No event tells when the frame becomes known, so look for a while after the window shows.
    widget->winId();
    if (widget->layout())
        widget->layout()->activate(); // a height set from code since the layout was applied
    centre();
    // Looks every 20 ms for 150 ticks, about three seconds, then removes itself. Any difference
    // from centredFrame in that time, whatever its cause, centres the window again. As a child of
    // the widget, the timer goes when the widget does.
    auto *watch = new QTimer(widget);
    watch->setInterval(20);
    QObject::connect(watch, &QTimer::timeout, watch, [w = widget.data(), watch, ticks = 0]() mutable {
        Window::Impl *owner = w->owner();
        if (!owner || ++ticks > 150) {
            watch->deleteLater();
            return;
        }
        // The frame's size changes once the desktop has framed the window; its place is wrong when
        // a move reached the desktop while the frame was being measured anew (it then places the
        // client area, not the frame, at the point given).
        if (w->isVisible() && w->frameGeometry() != owner->centredFrame)
            owner->centre();
    });
    watch->start();
}

// Centres the whole frame, title bar included. A 400 x 300 frame on a free area of 1920 x 1040 at
// 0, 0 goes to 760, 370. The result is kept in centredFrame, which the timer in place compares
// with the real frame. Does nothing until place has chosen a screen.
void Window::Impl::centre()
{
    if (!widget || !placementScreen)
        return;
    const QRect avail = placementScreen->availableGeometry();
    const QSize frame = widget->frameGeometry().size();
    centredFrame = QRect(
        QPoint(avail.left() + (avail.width() - frame.width()) / 2, avail.top() + (avail.height() - frame.height()) / 2),
        frame);
    widget->move(centredFrame.topLeft());
}

// Centres the sheet across the parent with its top at the parent's content area: 400 wide in a
// parent of 600, it starts 100 pixels from the parent's left edge. A sheet wider than its parent
// sticks out equally on both sides.
void Window::Impl::placeAsSheet()
{
    WindowWidget *parent = sheetParent;
    if (!widget || !parent || !parent->owner() || !parent->owner()->content)
        return;
    const int contentTop = parent->owner()->content->geometry().top();
    const QPoint origin = parent->mapToGlobal(QPoint(0, contentTop));
    widget->move(origin.x() + (parent->width() - widget->width()) / 2, origin.y());
}

// Keeps Event_Activate from running inside itself. An activation that arrives while the handler
// runs only sets activatePending, and the loop then raises the event once more, however many
// arrived. A window that its handler closed gets no further event.
void Window::Impl::raiseActivate()
{
    if (activating) {
        activatePending = true;
        return;
    }
    WindowRef keep = strongRef(self);
    activating = true;
    do {
        activatePending = false;
        Dispatch([&] { self->Event_Activate(); });
    } while (activatePending && open);
    activating = false;
    activatePending = false;
}

// Example: the activation goes from a window to its sheet, then to another application, then
// straight back to the window. Without this reset, the flag would swallow that new Event_Activate.
void forgetSheetHandOvers()
{
    for (const WindowRef &w : registry())
        w->impl().handedToSheet = false;
}

// ---------------------------------------------------------------------------------------------
// Window

Window::Window() : m_impl(std::make_unique<Impl>())
{
    // The constructor makes just the widgets, at the default layout's size. Layout, CreateControls
    // and the events are left to Build, since virtual calls from here would not reach the derived
    // class.
    m_impl->self = this;
    m_impl->widget = new WindowWidget(m_impl.get());
    m_impl->content = new ContentWidget(m_impl.get(), m_impl->widget);
    m_impl->widget->layout()->addWidget(m_impl->content);
    m_impl->content->setFixedSize(m_impl->layout.width, m_impl->layout.height);
}

Window::~Window()
{
    for (const ControlRef &c : m_impl->controls)
        c->impl().window = nullptr;
    if (m_impl->widget) {
        m_impl->widget->detach();
        // Deferred rather than immediate, because the last reference may go while one of the
        // widget's own events is being handled.
        m_impl->widget->deleteLater();
    }
}

// Needs a window already owned by a shared reference, because shared_from_this throws otherwise;
// New makes that reference first.
void Window::Build()
{
    m_impl->open = true;
    // Registered before Layout, so that code run while the window is being made finds this
    // instance by its class name instead of making a second one.
    registry().insert(registry().begin(), WindowRef(shared_from_this()));
    Layout();
    CreateControls();
    // Canvases open once all controls from CreateControls exist, and before the window's own
    // Event_Open.
    for (const ControlRef &c : m_impl->controls) {
        if (auto *canvas = dynamic_cast<Canvas *>(c.get()); canvas && canvas->Open)
            canvas->Open();
    }
    AddMenuHandlers(*this);
    m_impl->made = true;
    Event_Open();
}

// Stores the layout and applies it to the widgets; without a widget it is only stored.
void Window::ApplyLayout(const WindowLayout &layout)
{
    m_impl->layout = layout;
    WindowWidget *w = m_impl->widget;
    if (!w)
        return;
    Qt::WindowFlags flags = Qt::Window;
    switch (layout.frame) {
    case WindowFrame::Document:
    case WindowFrame::TexturedDocument:
        flags = Qt::Window;
        break;
    case WindowFrame::MovableModal:
        flags = Qt::Dialog;
        break;
    case WindowFrame::Modal:
        flags = Qt::Dialog | Qt::FramelessWindowHint;
        break;
    case WindowFrame::Sheet:
        // Qt has no sheets on this desktop: a frameless window that the platform keeps in place.
        flags = Qt::Dialog | Qt::FramelessWindowHint;
        break;
    }
    // CustomizeWindowHint switches off the desktop's default title bar buttons, so that just the
    // boxes the layout asks for appear.
    if (layout.frame != WindowFrame::Modal && layout.frame != WindowFrame::Sheet) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
        if (layout.closeBox)
            flags |= Qt::WindowCloseButtonHint;
        if (layout.minimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
        if (layout.maximizeBox)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    // Qt hides a visible window when its flags change, so a layout applied after showing needs
    // another Show.
    w->setWindowFlags(flags);
    // A later layout without a background leaves the colour set here in place.
    if (layout.background) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, toQColor(*layout.background));
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
    ContentWidget *c = m_impl->content;
    c->designSize = QSize(layout.width, layout.height);
    // The size limits sit on the content, not the window, so the menu bar's height does not count
    // towards them. A window that is not resizable has fixed content, and its layout holds the
    // window to that size.
    if (layout.resizable) {
        c->setMinimumSize(layout.minWidth, layout.minHeight);
        c->setMaximumSize(std::min(layout.maxWidth, QWIDGETSIZE_MAX), std::min(layout.maxHeight, QWIDGETSIZE_MAX));
        w->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    } else {
        c->setFixedSize(layout.width, layout.height);
        w->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    c->resize(layout.width, layout.height);
    // The starting point for resizeEvent: if code sets the width to 340 after a layout of 300 and
    // before the first showing, the controls still follow by 40.
    c->laidOutSize = QSize(layout.width, layout.height);
    w->adjustSize();
}

String Window::Title() const
{
    return m_impl->title;
}

void Window::Title(const String &title)
{
    m_impl->title = title;
    if (m_impl->widget)
        m_impl->widget->setWindowTitle(toQString(title));
}

MenuBarRef Window::MenuBar() const
{
    return m_impl->bar;
}

// The old bar's widget is deleted later, as this may be called from one of its own menu commands.
// Passing none removes the bar.
void Window::MenuBar(const MenuBarRef &bar)
{
    m_impl->bar = bar;
    if (!m_impl->widget)
        return;
    if (m_impl->menuBar) {
        m_impl->menuBar->deleteLater();
        m_impl->menuBar = nullptr;
    }
    if (bar) {
        m_impl->menuBar = buildMenuBar(bar, m_impl->widget);
        static_cast<QVBoxLayout *>(m_impl->widget->layout())->setMenuBar(m_impl->menuBar);
    }
}

int Window::Width() const
{
    return m_impl->content ? m_impl->content->width() : m_impl->layout.width;
}

// Sets the width of the content. A resizable window is resized with whatever surrounds the content
// added, and the content is resized too, so that Width gives the new value before the layout has
// run. Otherwise the fixed content size changes and the window follows it.
void Window::Width(int width)
{
    if (!m_impl->widget || !m_impl->content)
        return;
    m_impl->content->designSize.setWidth(width);
    if (m_impl->layout.resizable) {
        const int extra = m_impl->widget->width() - m_impl->content->width();
        m_impl->widget->resize(width + extra, m_impl->widget->height());
        m_impl->content->resize(width, m_impl->content->height());
    } else {
        m_impl->content->setFixedSize(width, m_impl->content->height());
    }
}

int Window::Height() const
{
    return m_impl->content ? m_impl->content->height() : m_impl->layout.height;
}

void Window::Height(int height)
{
    if (!m_impl->widget || !m_impl->content)
        return;
    m_impl->content->designSize.setHeight(height);
    if (m_impl->layout.resizable) {
        // The menu bar is part of this difference: with 325 for the window and 300 for the
        // content, Height(400) makes the window 425 high.
        const int extra = m_impl->widget->height() - m_impl->content->height();
        m_impl->widget->resize(m_impl->widget->width(), height + extra);
        m_impl->content->resize(m_impl->content->width(), height);
    } else {
        m_impl->content->setFixedSize(m_impl->content->width(), height);
    }
}

// Position of the area inside the desktop's frame, in screen coordinates; 0 without a widget.
int Window::Left() const
{
    return m_impl->widget ? m_impl->widget->geometry().left() : 0;
}

int Window::Top() const
{
    return m_impl->widget ? m_impl->widget->geometry().top() : 0;
}

bool Window::IsOpen() const
{
    return m_impl->open;
}

bool Window::Visible() const
{
    return m_impl->open && m_impl->widget && m_impl->widget->isVisible();
}

bool Window::IsActive() const
{
    return m_impl->open && m_impl->widget && m_impl->widget->isActiveWindow();
}

void Window::Show()
{
    if (!m_impl->open || !m_impl->widget || quitConfirmed())
        return;
    m_impl->place();
    // Renewed by each Show, even of a window already visible, which puts it first in OpenWindows.
    m_impl->shownOrder = ++g_showCounter;
    m_impl->widget->show();
    m_impl->widget->installKeyRouting();
    bringToFront(m_impl->widget);
    updateMenuHost();
}

void Window::ShowModal()
{
    if (quitConfirmed())
        throw EndException();
    if (!m_impl->open || !m_impl->widget)
        return;
    WindowRef keep = strongRef(this);
    // Qt ignores a change of modality while a window is visible, so it is set only before showing.
    if (!m_impl->widget->isVisible())
        m_impl->widget->setWindowModality(Qt::ApplicationModal);
    m_impl->modal = true;
    Show();
    // A handler run during Show may already have closed the window. finishClose then had no loop
    // to quit, and one started now would not be ended by the closing.
    if (!m_impl->open)
        return;
    // A window already shown modally can be shown modally again from inside its own loop (the
    // About item while the start-up window is up): each caller waits until the window closes.
    QEventLoop *outer = m_impl->modalLoop;
    QEventLoop loop;
    m_impl->modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_impl->modalLoop = outer;
    // finishClose quits only the loop that was innermost. With two nested calls the inner one
    // returns first, finds the window closed and quits the outer loop, so both callers return.
    if (outer && !m_impl->open)
        outer->quit();
    if (quitConfirmed())
        throw EndException();
}

// Without an open parent this is a plain Show. The facing argument has no effect.
void Window::ShowWithin(const WindowRef &parent, int facing)
{
    (void)facing;
    if (!m_impl->open || !m_impl->widget || !parent || !parent->impl().widget || !parent->IsOpen()) {
        Show();
        return;
    }
    WindowWidget *w = m_impl->widget;
    WindowWidget *p = parent->impl().widget;
    // Done once per parent, since setParent hides the widget. From then on Qt also deletes the
    // sheet's widget together with the parent's.
    if (m_impl->sheetParent != p) {
        // The sheet holds its window's input itself (see the window's input filter), not through
        // Qt's modality, which would also block the window's menu bar.
        w->setParent(p, w->windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
        m_impl->sheetParent = p;
    }
    m_impl->placed = true;
    // Must come before placeAsSheet, which centres by the sheet's width.
    w->adjustSize();
    m_impl->placeAsSheet();
    m_impl->shownOrder = ++g_showCounter;
    w->show();
    w->installKeyRouting();
    bringToFront(w);
}

// Asks Event_CancelClose first, and a true result leaves everything as it was. Closing the widget
// normally reaches finishClose through closeEvent; the direct call at the end covers a window
// whose widget is gone.
void Window::Close()
{
    if (!m_impl->open)
        return;
    WindowRef keep = strongRef(this);
    if (Event_CancelClose(false))
        return;
    m_impl->closeApproved = true;
    if (m_impl->widget)
        m_impl->widget->close();
    m_impl->finishClose();
}

void Window::_AddMenuHandler(const String &itemName, std::function<bool()> handler)
{
    m_impl->menuHandlers.emplace_back(itemName, std::move(handler));
}

// The first handler registered under a name wins over later ones. An unknown name gives an empty
// function, which the caller must test before calling.
std::function<bool()> Window::MenuHandler(const String &itemName) const
{
    for (const auto &[name, handler] : m_impl->menuHandlers) {
        if (name == itemName)
            return handler;
    }
    return {};
}

// The window keeps a strong reference, the control a plain pointer back. A control without a
// widget, such as a timer, is just recorded.
void Window::_AddControl(const ControlRef &control)
{
    Control::Impl &ci = control->impl();
    ci.window = this;
    m_impl->controls.push_back(control);
    if (ci.widget) {
        // Comes before setVisible, because Qt hides a widget when its parent changes.
        ci.widget->setParent(m_impl->content);
        ci.widget->setGeometry(ci.bounds);
        ci.widget->setEnabled(ci.enabled);
        ci.widget->setVisible(ci.visible);
        m_impl->applyFont(*control);
    }
}

ControlRef Window::ControlNamed(const String &name, int index) const
{
    for (const ControlRef &c : m_impl->controls) {
        if (c->Name() == name && c->Index() == index)
            return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Finding windows

WindowRef _GetImplicitWindow(const String &className)
{
    // The newest window is looked at first, so of two open windows of one class the one built last
    // is found.
    for (const WindowRef &w : registry()) {
        if (w->IsOpen() && w->ClassName() == className)
            return w;
    }
    return nullptr;
}

// Sorts a copy, so the registry keeps its order and the result stays valid when windows close.
// Windows with equal shownOrder stay newest built first.
std::vector<WindowRef> OpenWindows()
{
    std::vector<WindowRef> out = registry();
    std::stable_sort(out.begin(), out.end(), [](const WindowRef &a, const WindowRef &b) {
        return a->impl().shownOrder > b->impl().shownOrder;
    });
    return out;
}

// Prefers Qt's active modal widget to its active window. If neither belongs to an open window
// here, for instance while a file dialog is up, the visible windows decide.
WindowRef FrontWindow()
{
    QWidget *active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    for (const WindowRef &w : registry()) {
        if (w->IsOpen() && w->impl().widget && w->impl().widget == active)
            return w;
    }
    // No window of ours is active (the desktop has the focus elsewhere): the modal one, else the
    // one shown last.
    WindowRef best;
    for (const WindowRef &w : registry()) {
        if (!w->Visible())
            continue;
        // A window waiting in ShowModal wins at once, even over one shown after it.
        if (w->impl().modal && w->impl().modalLoop)
            return w;
        if (!best || w->impl().shownOrder > best->impl().shownOrder)
            best = w;
    }
    return best;
}

} // namespace platform
