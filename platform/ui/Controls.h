#pragma once

// The controls of a window: canvas, push button, static text, list box, timer.

#include "platform/ui/Graphics.h"
#include "platform/core/Ref.h"
#include "platform/core/String.h"

#include <functional>
#include <memory>

namespace platform {

class Window;

/// A control of a window. Properties set before the control is added to its window are kept and
/// applied when it is added.
class Control : public std::enable_shared_from_this<Control> {
public:
    struct Impl;
    Control();
    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    /// The control's own construction (RectControl.Constructor).
    virtual void Constructor() {}

    String Name() const;
    void Name(const String &name);
    /// The member's index in its control array, -1 outside one.
    int Index() const;
    void Index(int index);
    /// The window that holds the control; nullptr before it is added or after its window closed.
    Window *ParentWindow() const;

    Impl &impl() const { return *m_impl; }

protected:
    std::unique_ptr<Impl> m_impl;
};

/// A control with a place in its window. Anchoring: a control keeps its distance to the window
/// edges it is locked to when the window's content size changes (left and right: it stretches).
class RectControl : public Control {
public:
    int Left() const;
    void Left(int v);
    int Top() const;
    void Top(int v);
    int Width() const;
    void Width(int v);
    int Height() const;
    void Height(int v);
    void SetBounds(int left, int top, int width, int height);
    void SetLocks(bool left, bool top, bool right, bool bottom);
    bool LockLeft() const;
    bool LockTop() const;
    bool LockRight() const;
    bool LockBottom() const;

    bool Enabled() const;
    void Enabled(bool v);
    bool Visible() const;
    void Visible(bool v);
    int TabIndex() const;
    void TabIndex(int v);

    /// "SmallSystem" and "System" name the platform's system fonts; size 0 is the default size.
    void TextFont(const String &name);
    void TextSize(double size);
    void Bold(bool bold);
    /// The unit of TextSize; 0, the platform's default (points), is the only one offered.
    void TextUnit(int unit);

    /// Renders the control as it shows now into a new picture of its size (for checks and tests).
    PictureRef Render();
};

/// A canvas: painted by its Paint handler over its backdrop picture.
class Canvas : public RectControl {
public:
    Canvas();
    PictureRef Backdrop() const;
    void Backdrop(const PictureRef &picture);
    void Refresh();

    std::function<void(const GraphicsRef &g)> Paint;
    /// A press; true accepts it, so that its release is reported to MouseUp.
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseUp;
    std::function<void()> Open;
};

/// A push button. The default button answers Return and Enter, the cancel button Escape.
class PushButton : public RectControl {
public:
    PushButton();
    String Caption() const;
    void Caption(const String &caption);
    bool Default() const;
    void Default(bool v);
    bool Cancel() const;
    void Cancel(bool v);
    /// Presses the button as a click would.
    void Push();

    std::function<void()> Action;
};

/// A label.
class StaticText : public RectControl {
public:
    enum Align { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };
    StaticText();
    String Text() const;
    /// Carriage returns start new lines.
    void Text(const String &text);
    void TextAlign(int align);
    void Multiline(bool v);
    void TextColor(Color c);
};

/// The text style of a control that shows text. The defaults are those of the launcher's own
/// controls: "SmallSystem" at the platform's default size, plain; for a label also centred, on
/// one line, in black.
struct TextStyle {
    String font = "SmallSystem";
    double size = 0;
    bool bold = false;
    int align = StaticText::AlignCenter;
    bool multiline = false;
    Color color = RGB(0, 0, 0);
};

/// Gives the control the font, size and weight of the style.
void SetTextStyle(RectControl &control, const TextStyle &style);
/// The same for a label, which also gets the alignment, the lines and the colour of the style.
void SetTextStyle(StaticText &label, const TextStyle &style);

/// A list of rows of one column, drawn by the owner. Each paint of a row raises
/// CellBackgroundPaint (false: the list then draws its own background, the selection included),
/// then CellTextPaint (false: the list then draws the row's text).
class Listbox : public RectControl {
public:
    Listbox();
    int DefaultRowHeight() const;
    void DefaultRowHeight(int height);
    /// Adds a row after the last.
    void AddRow(const String &text);
    /// Removes every row; afterwards no row is selected.
    void DeleteAllRows();
    int ListCount() const;
    /// The selected row, counted from 0; -1 when none is.
    int ListIndex() const;
    /// Selects a row (-1: none); raises OutOfBoundsException for an index beyond the rows.
    void ListIndex(int index);
    String Cell(int row, int column) const;
    int ScrollPosition() const;
    void ScrollPosition(int row);

    std::function<bool(const GraphicsRef &g, int row, int column)> CellBackgroundPaint;
    std::function<bool(const GraphicsRef &g, int row, int column, int x, int y)> CellTextPaint;
    std::function<void()> DoubleClick;
    std::function<void()> Change;

    /// Renders one row as the list paints it into a new picture of the cell's size.
    PictureRef RenderRow(int row);
};

/// A timer firing on the event loop. Mode: 0 off, 1 once, 2 repeating; setting the mode or the
/// period (re)starts it from now.
class Timer : public Control {
public:
    static constexpr int ModeOff = 0;
    static constexpr int ModeSingle = 1;
    static constexpr int ModeMultiple = 2;
    Timer();
    ~Timer() override;
    int Mode() const;
    void Mode(int mode);
    int Period() const;
    void Period(int milliseconds);

    std::function<void()> Action;
};

} // namespace platform
