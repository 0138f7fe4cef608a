#pragma once

// Windows: their layout, events and keys, and finding the open ones.

#include "platform/ui/Graphics.h"
#include "platform/ui/MenuItem.h"
#include "platform/core/Ref.h"
#include "platform/core/String.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace platform {

/// Raised by ShowModal once the application's quit has gone through: the handler that waited for
/// the window ends there, and no step after it runs. The platform drops it without a report where
/// it leaves a handler.
class EndException final : public std::runtime_error {
public:
    EndException() : std::runtime_error("EndException: the application is quitting") {}
};

class Control;
using ControlRef = Ref<Control>;
class Window;
using WindowRef = Ref<Window>;

enum class WindowFrame {
    Document,         // a document window with a title bar
    TexturedDocument, // the same, drawn with the textured look where the desktop has one
    MovableModal,     // a modal window with a title bar, shown with ShowModal
    Modal,            // a modal window without a title bar
    Sheet,            // a window shown within another window (ShowWithin): no frame of its own
};

/// Where a window is put when it is first shown. Centring puts the middle of the window's frame
/// on the middle of the screen's area left free by panels, both ways.
enum class WindowPlacement {
    Default,      // where the desktop puts new windows
    MainScreen,   // centred on the main screen
    ParentScreen, // centred on the screen of the parent (front) window
};

/// The fixed layout data of a window; sizes are those of the content area, below the menu bar.
/// Made with designated initializers, a window's Layout names only what differs from these
/// defaults, which are those of most windows: a document frame where the desktop puts it, at least
/// 64 x 64 and at most 32000 x 32000, not resizable, with a close box and a minimize button but
/// no maximize button, on the frame's own background. A window that applies no layout has them.
struct WindowLayout {
    WindowFrame frame = WindowFrame::Document;
    int width = 300;
    int height = 300;
    int minWidth = 64;
    int minHeight = 64;
    int maxWidth = 32000;
    int maxHeight = 32000;
    bool resizable = false;
    bool closeBox = true;
    bool minimizeBox = true;
    bool maximizeBox = false;
    WindowPlacement placement = WindowPlacement::Default;
    std::optional<Color> background = std::nullopt; // none: the frame's own background
};

/// Where a control stands in its window's content area, in pixels.
struct ControlBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

/// The window edges a control keeps its distance to (RectControl::SetLocks); none by default.
struct ControlLocks {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

/// A window. A window class derives from Window, overrides the events it handles and is made with
/// Window::New<T>(), which builds it in this order: Layout, CreateControls, AddMenuHandlers, then
/// the Open event. An open window is found by its class name (_GetImplicitWindow) until it closes;
/// a closed window and its controls are gone, and operations on it do nothing.
///
/// Keys pressed while a window is in front go, in this order, to the menu shortcuts (the handler of
/// that window, then the application's), Return and Enter to its default button, Escape to its
/// cancel button, then to Event_KeyDown, and only then to the focused control. Every key but a
/// lone modifier reaches Event_KeyDown, with this text:
/// - a key that types a character: that character ("k", "K", " ", "5");
/// - Return Chr(13), Enter Chr(3), Escape Chr(27), Tab Chr(9), Backspace Chr(8), Delete Chr(127),
///   the arrows left, right, up, down Chr(28) to Chr(31);
/// - Home Chr(1), End Chr(4), Insert and Help Chr(5), Page Up Chr(11), Page Down Chr(12);
/// - a function key (F1, F5...) and any other key that types nothing: Chr(16);
/// - a Control chord: the text of the same key without Control ("a" for Control+A, "A" for
///   Control+Shift+A); Control chords skip the default and cancel buttons.
///
/// Activation: Event_Activate is raised each time the window becomes the active window after the
/// activation was elsewhere (another window, another application). Handing the activation to the
/// window's own sheet and back is not an activation. An activation that arrives while the window's
/// Event_Activate runs (during one of its yields) is kept and raised once that handler has
/// returned; several such arrivals give one more Event_Activate.
class Window : public std::enable_shared_from_this<Window> {
public:
    struct Impl;
    Window();
    virtual ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    template <class W>
    static Ref<W> New()
    {
        auto w = Ref<W>::make();
        w->Build();
        return w;
    }

    /// The name of the window's class, by which _GetImplicitWindow finds its open instance.
    virtual String ClassName() const = 0;

    // Making the window.
    virtual void Layout() {}
    virtual void CreateControls() {}
    virtual void AddMenuHandlers(Window &w) { (void)w; }

    // Events.
    virtual void Event_Open() {}
    virtual void Event_Activate() {}
    virtual void Event_Deactivate() {}
    virtual void Event_Resized() {}
    virtual void Event_Resizing() {}
    /// Raised before the window closes (close box, Close, the application's quit); true keeps it open.
    virtual bool Event_CancelClose(bool appQuitting)
    {
        (void)appQuitting;
        return false;
    }
    /// A key that no shortcut or button role took; true reports it handled.
    virtual bool Event_KeyDown(const String &key)
    {
        (void)key;
        return false;
    }
    /// A press on the window's content outside any control that handles the mouse.
    virtual bool Event_MouseDown(int x, int y)
    {
        (void)x;
        (void)y;
        return false;
    }

    void ApplyLayout(const WindowLayout &layout);
    String Title() const;
    void Title(const String &title);
    MenuBarRef MenuBar() const;
    void MenuBar(const MenuBarRef &bar);
    int Width() const;
    void Width(int width);
    int Height() const;
    void Height(int height);
    int Left() const;
    int Top() const;
    /// Made and not closed yet.
    bool IsOpen() const;
    bool Visible() const;
    bool IsActive() const;

    /// Shows the window and brings it to the front; once the application's quit has gone through,
    /// nothing is shown.
    void Show();
    /// Shows the window modally; returns when it has closed. Raises EndException when the
    /// application's quit went through meanwhile (or before the call).
    void ShowModal();
    /// Shows the window as a sheet of parent: without a frame of its own, modal to parent alone,
    /// centred across the parent and hanging from the top of its content area (below its menu bar);
    /// it moves with the parent and closes with it. With no open parent it is shown as a window.
    void ShowWithin(const WindowRef &parent, int facing = -1);
    /// Closes the window, after its cancel-close event allows it.
    void Close();

    /// Registers this window's handler for the menu item of that name; it serves while the window
    /// is in front.
    void _AddMenuHandler(const String &itemName, std::function<bool()> handler);
    std::function<bool()> MenuHandler(const String &itemName) const;

    /// Adds a control to the window under its name (and index, for a member of a control array).
    void _AddControl(const ControlRef &control);

    /// Makes a control of class T and adds it to this window, in this order: makes the object,
    /// sets its index in its control array (index >= 0), runs its Constructor, names it and adds it
    /// with _AddControl. For a control without a place in the window (a timer).
    template <class T>
    Ref<T> AddControl(const String &name, int index = -1)
    {
        auto control = Ref<T>::make();
        if (index >= 0)
            control->Index(index);
        control->Constructor();
        control->Name(name);
        _AddControl(control);
        return control;
    }

    /// The same for a control with a place, which then gets, in this order: what beforeLayout sets
    /// (a caption or text that the control's layout does not carry), the platform's default
    /// text-size unit, its bounds and its locks. The rest of its layout is the caller's.
    template <class T>
    Ref<T> AddControl(const String &name, ControlBounds bounds, ControlLocks locks,
                      const std::function<void(T &)> &beforeLayout = {}, int index = -1)
    {
        Ref<T> control = AddControl<T>(name, index);
        if (beforeLayout)
            beforeLayout(*control);
        control->TextUnit(0);
        control->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
        control->SetLocks(locks.left, locks.top, locks.right, locks.bottom);
        return control;
    }
    /// The control of that name and index (-1: not in an array), or none.
    ControlRef ControlNamed(const String &name, int index = -1) const;

    Impl &impl() const { return *m_impl; }
    void Build();

private:
    std::unique_ptr<Impl> m_impl;
};

/// The open window of that class, or none.
WindowRef _GetImplicitWindow(const String &className);
/// The open windows, front first.
std::vector<WindowRef> OpenWindows();
/// The window in front: the active window of the application, else the most recently shown.
WindowRef FrontWindow();

/// The shared-instance accessor of a window class: the open instance, or a new one.
template <class W>
Ref<W> ImplicitInstance()
{
    if (auto open = _GetImplicitWindow(W::kClassName))
        return open.template as<W>();
    return Window::New<W>();
}

/// The base of a window class with one shared instance: W names itself with kClassName, by which
/// its open instance is found.
template <class W>
class SharedWindow : public Window {
public:
    String ClassName() const override { return W::kClassName; }
    /// The shared instance: the open one, or a new one made with the default constructor.
    static Ref<W> Instance() { return ImplicitInstance<W>(); }
};

} // namespace platform
