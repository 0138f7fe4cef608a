/*
 * Implements the controls on top of Qt widgets. Settings are kept in the control's Impl and passed
 * on to its widget, which is held by a QPointer because Qt may delete it first; setters therefore
 * check for it. Events travel the other way: the widget finds its control, holds the window with
 * keepWindow and calls the application's callback through Dispatch. Paint callbacks run inside a
 * PaintScope, which turns yields into no-ops. The list gathers row changes behind a short timer,
 * and code that depends on the scroll range first calls syncPending.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/Window.h"
#include "platform/qt/QtBridge.h"
#include "platform/qt/Seams.h"
#include "platform/qt/Widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace platform {

namespace {
// A depth rather than a flag, because scopes nest: RenderRow called from a paint handler must not
// end the outer scope.
int g_paintDepth = 0;

// The result has to stay in a local variable while a callback runs: the callback may close the
// window, and with it the control whose code is running.
WindowRef keepWindow(const Control &c)
{
    return strongRef(c.ParentWindow());
}
} // namespace

PaintScope::PaintScope()
{
    ++g_paintDepth;
}
PaintScope::~PaintScope()
{
    --g_paintDepth;
}
bool PaintScope::active()
{
    return g_paintDepth > 0;
}

// ---------------------------------------------------------------------------------------------
// Control

Control::Control() : m_impl(std::make_unique<Impl>()) {}

// A widget with a parent is deleted by that parent; one never placed in a window belongs to the
// control. The QPointer is null if Qt has deleted the widget already.
Control::~Control()
{
    if (m_impl->widget && !m_impl->widget->parent())
        delete m_impl->widget.data();
}

String Control::Name() const
{
    return m_impl->name;
}
void Control::Name(const String &name)
{
    m_impl->name = name;
}
int Control::Index() const
{
    return m_impl->index;
}
void Control::Index(int index)
{
    m_impl->index = index;
}
Window *Control::ParentWindow() const
{
    return m_impl->window;
}

// ---------------------------------------------------------------------------------------------
// RectControl

int RectControl::Left() const
{
    return m_impl->bounds.left();
}
int RectControl::Top() const
{
    return m_impl->bounds.top();
}
int RectControl::Width() const
{
    return m_impl->bounds.width();
}
int RectControl::Height() const
{
    return m_impl->bounds.height();
}

// The bounds in Impl are the reference and the widget follows them, so the getters still answer
// when the widget is gone.
static void applyBounds(Control::Impl &ci)
{
    if (ci.widget)
        ci.widget->setGeometry(ci.bounds);
}

void RectControl::Left(int v)
{
    // moveLeft keeps the width. With left 10 and width 100, moving to 30 leaves the width at 100,
    // where setLeft would shrink it to 80.
    m_impl->bounds.moveLeft(v);
    applyBounds(*m_impl);
}
void RectControl::Top(int v)
{
    m_impl->bounds.moveTop(v);
    applyBounds(*m_impl);
}
void RectControl::Width(int v)
{
    m_impl->bounds.setWidth(v);
    applyBounds(*m_impl);
}
void RectControl::Height(int v)
{
    m_impl->bounds.setHeight(v);
    applyBounds(*m_impl);
}

void RectControl::SetBounds(int left, int top, int width, int height)
{
    m_impl->bounds = QRect(left, top, width, height);
    applyBounds(*m_impl);
}

// Only records the locks; the control does not move here.
void RectControl::SetLocks(bool left, bool top, bool right, bool bottom)
{
    m_impl->lockLeft = left;
    m_impl->lockTop = top;
    m_impl->lockRight = right;
    m_impl->lockBottom = bottom;
}

bool RectControl::LockLeft() const
{
    return m_impl->lockLeft;
}
bool RectControl::LockTop() const
{
    return m_impl->lockTop;
}
bool RectControl::LockRight() const
{
    return m_impl->lockRight;
}
bool RectControl::LockBottom() const
{
    return m_impl->lockBottom;
}

bool RectControl::Enabled() const
{
    return m_impl->enabled;
}
void RectControl::Enabled(bool v)
{
    m_impl->enabled = v;
    if (m_impl->widget)
        m_impl->widget->setEnabled(v);
}

bool RectControl::Visible() const
{
    return m_impl->visible;
}
void RectControl::Visible(bool v)
{
    m_impl->visible = v;
    // Without a window the widget has no parent, and showing it would open it as a window of its
    // own. The wish is still recorded in visible.
    if (m_impl->widget && m_impl->window)
        m_impl->widget->setVisible(v);
}

int RectControl::TabIndex() const
{
    return m_impl->tabIndex;
}
void RectControl::TabIndex(int v)
{
    m_impl->tabIndex = v;
}

// The font is worked out from name, size and weight together, so a change to one of them applies
// all three.
static void applyControlFont(Control::Impl &ci)
{
    if (ci.widget)
        ci.widget->setFont(resolveFont(ci.fontName, ci.textSize, ci.bold));
}

void RectControl::TextFont(const String &name)
{
    m_impl->fontName = name;
    applyControlFont(*m_impl);
}
void RectControl::TextSize(double size)
{
    m_impl->textSize = size;
    applyControlFont(*m_impl);
}
void RectControl::Bold(bool bold)
{
    m_impl->bold = bold;
    applyControlFont(*m_impl);
}
void RectControl::TextUnit(int unit)
{
    (void)unit;
}

PictureRef RectControl::Render()
{
    if (!m_impl->widget)
        return nullptr;
    QImage image(m_impl->widget->size(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so areas the widget leaves unpainted need a defined
    // colour.
    image.fill(Qt::white);
    m_impl->widget->render(&image);
    return pictureFromImage(image);
}

// ---------------------------------------------------------------------------------------------
// Canvas

CanvasWidget::CanvasWidget(Canvas *owner) : m_owner(owner)
{
    // A click on a canvas leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void CanvasWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window)); // the background is erased before each paint
    if (!m_owner)
        return;
    // Drawn over the window colour, so masked parts let it show through: a mask grey of 255 gives
    // alpha 0. The Paint callback then draws on top of both.
    if (PictureRef backdrop = m_owner->Backdrop())
        p.drawImage(0, 0, composedImage(*backdrop));
    if (!m_owner->Paint)
        return;
    WindowRef keep = keepWindow(*m_owner);
    PaintScope scope;
    // The context borrows p, which ends with this function, so a Paint callback must not keep g
    // for later use.
    GraphicsRef g = makePainterGraphics(&p, width(), height());
    Dispatch([&] { m_owner->Paint(g); });
}

void CanvasWidget::mousePressEvent(QMouseEvent *event)
{
    if (!m_owner || !m_owner->MouseDown) {
        event->ignore(); // the window's own mouse-down gets it
        return;
    }
    WindowRef keep = keepWindow(*m_owner);
    const QPoint pos = event->position().toPoint();
    // Stays false if the callback throws, and no MouseUp follows then.
    bool accepted = false;
    Dispatch([&] { accepted = m_owner->MouseDown(pos.x(), pos.y()); });
    // Checked again because detach() may have cleared the owner while the callback ran.
    if (m_owner)
        m_owner->impl().mouseAccepted = accepted;
    // Accepted whatever the callback answered, so the window does not handle the same press too.
    // The answer only decides whether MouseUp follows.
    event->accept();
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_owner || !m_owner->impl().mouseAccepted) {
        event->ignore();
        return;
    }
    // Cleared before the callback, so that one accepted press leads to at most one MouseUp.
    m_owner->impl().mouseAccepted = false;
    if (!m_owner->MouseUp)
        return;
    WindowRef keep = keepWindow(*m_owner);
    const QPoint pos = event->position().toPoint();
    Dispatch([&] { m_owner->MouseUp(pos.x(), pos.y()); });
}

Canvas::Canvas()
{
    m_impl->widget = new CanvasWidget(this);
}

PictureRef Canvas::Backdrop() const
{
    return m_impl->backdrop;
}

void Canvas::Backdrop(const PictureRef &picture)
{
    m_impl->backdrop = picture;
    Refresh();
}

void Canvas::Refresh()
{
    // update() only schedules a paint; several calls before the next one are merged.
    if (m_impl->widget)
        m_impl->widget->update();
}

// ---------------------------------------------------------------------------------------------
// PushButton

PushButton::PushButton()
{
    auto *b = new QPushButton();
    b->setAutoDefault(false);
    // Buttons take no keyboard focus, as on the desktop the launcher comes from: Space must not
    // press whichever button happens to be first, Return and Escape go by the buttons' roles.
    b->setFocusPolicy(Qt::NoFocus);
    m_impl->widget = b;
    // The button is also the connection's context, so the connection ends with the button.
    QObject::connect(b, &QPushButton::clicked, b, [this] {
        WindowRef keep = keepWindow(*this);
        if (Action)
            Dispatch([&] { Action(); });
    });
}

String PushButton::Caption() const
{
    auto *b = qobject_cast<QPushButton *>(m_impl->widget.data());
    // The caption is kept only in the widget, so it reads as empty once the widget is gone.
    return b ? fromQString(b->text()) : String();
}

void PushButton::Caption(const String &caption)
{
    if (auto *b = qobject_cast<QPushButton *>(m_impl->widget.data()))
        b->setText(toQString(caption));
}

bool PushButton::Default() const
{
    return m_impl->isDefault;
}

void PushButton::Default(bool v)
{
    m_impl->isDefault = v;
    if (auto *b = qobject_cast<QPushButton *>(m_impl->widget.data()))
        b->setDefault(v);
}

bool PushButton::Cancel() const
{
    return m_impl->isCancel;
}
void PushButton::Cancel(bool v)
{
    // QPushButton has no cancel role to pass this on to, unlike the default role above.
    m_impl->isCancel = v;
}

void PushButton::Push()
{
    if (auto *b = qobject_cast<QPushButton *>(m_impl->widget.data())) {
        if (b->isEnabled()) {
            // click() emits the same signal as a mouse click, so Action runs by the same path. A
            // disabled button ignores the call.
            b->click();
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// StaticText

StaticText::StaticText()
{
    auto *l = new QLabel();
    // By default QLabel guesses the format from the content; plain text shows markup characters as
    // they were typed.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_impl->widget = l;
}

String StaticText::Text() const
{
    auto *l = qobject_cast<QLabel *>(m_impl->widget.data());
    if (!l)
        return String();
    QString t = l->text();
    // Callers see carriage returns as line ends while the label holds line feeds: "a\r\nb" is
    // stored as "a\nb" and reads back as "a\rb".
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return fromQString(t);
}

void StaticText::Text(const String &text)
{
    if (auto *l = qobject_cast<QLabel *>(m_impl->widget.data())) {
        QString t = toQString(text);
        // Pairs must be replaced before single carriage returns, or "a\r\nb" would become "a\n\nb"
        // with an empty line in between.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        l->setText(t);
    }
}

void StaticText::TextAlign(int align)
{
    auto *l = qobject_cast<QLabel *>(m_impl->widget.data());
    if (!l)
        return;
    // Values other than AlignCenter and AlignRight mean left.
    Qt::Alignment h = Qt::AlignLeft;
    if (align == AlignCenter)
        h = Qt::AlignHCenter;
    else if (align == AlignRight)
        h = Qt::AlignRight;
    // setAlignment replaces both directions, so the top alignment has to be given again.
    l->setAlignment(h | Qt::AlignTop);
}

void StaticText::Multiline(bool v)
{
    if (auto *l = qobject_cast<QLabel *>(m_impl->widget.data()))
        l->setWordWrap(v);
}

void StaticText::TextColor(Color c)
{
    if (auto *l = qobject_cast<QLabel *>(m_impl->widget.data())) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, toQColor(c));
        l->setPalette(pal);
    }
}

void SetTextStyle(RectControl &control, const TextStyle &style)
{
    control.TextFont(style.font);
    control.TextSize(style.size);
    control.Bold(style.bold);
}

void SetTextStyle(StaticText &label, const TextStyle &style)
{
    // The cast picks the overload for RectControl; without it this function would call itself
    // without end.
    SetTextStyle(static_cast<RectControl &>(label), style);
    label.TextAlign(style.align);
    label.Multiline(style.multiline);
    label.TextColor(style.color);
}

// ---------------------------------------------------------------------------------------------
// Listbox

ListboxWidget::ListboxWidget(Listbox *owner) : m_owner(owner)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::StyledPanel);
    // The scroll bar counts pixels, not rows: one step is half a row at the initial row height of
    // 20.
    verticalScrollBar()->setSingleStep(10);
    // Rows added or removed in a burst (a rebuild that yields between rows) are shown together:
    // the scroll range and the repaint follow at most once a frame, and at once when code asks
    // for the selection or the scroll position.
    rangeTimer.setSingleShot(true);
    rangeTimer.setInterval(16);
    QObject::connect(&rangeTimer, &QTimer::timeout, this, [this] { rowsChanged(); });
}

void ListboxWidget::rowsChangeSoon()
{
    // A running timer is not restarted, or a steady stream of new rows would put the repaint off
    // until it ended.
    if (!rangeTimer.isActive())
        rangeTimer.start();
}

void ListboxWidget::syncPending()
{
    if (rangeTimer.isActive())
        rowsChanged();
}

void ListboxWidget::rowsChanged()
{
    // Stopping the timer also marks the change as dealt with, since syncPending goes by whether it
    // is active.
    rangeTimer.stop();
    const int total = static_cast<int>(rows.size()) * rowHeight;
    const int page = viewport()->height();
    // 30 rows of 20 pixels in a viewport of 250 give a range of 0 to 350; 10 rows fit and give 0
    // to 0. Qt pulls the current value into the new range, so a shortened list is not left
    // scrolled past its end.
    verticalScrollBar()->setRange(0, std::max(0, total - page));
    verticalScrollBar()->setPageStep(std::max(1, page));
    viewport()->update();
}

void ListboxWidget::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    rowsChanged();
}

int ListboxWidget::rowAt(int y) const
{
    // With the list scrolled by 30 and rows of 20, y = 45 is row (45 + 30) / 20 = 3. A point below
    // the last row gives -1.
    const int row = (y + verticalScrollBar()->value()) / std::max(1, rowHeight);
    return row >= 0 && row < static_cast<int>(rows.size()) ? row : -1;
}

void ListboxWidget::select(int row, bool notify)
{
    // Selecting the selected row again does nothing, so Change is not raised for it.
    if (row == selected)
        return;
    selected = row;
    if (row >= 0) {
        // setValue clamps to the range, so rows added a moment ago must be counted before
        // scrolling to one of them.
        syncPending();
        const int top = row * rowHeight;
        QScrollBar *sb = verticalScrollBar();
        // Scrolls no further than needed to show the whole row. With rows of 20 and a viewport of
        // 100 at scroll 0, row 7 spans 140 to 160, so the value becomes 60.
        if (top < sb->value())
            sb->setValue(top);
        else if (top + rowHeight > sb->value() + viewport()->height())
            sb->setValue(top + rowHeight - viewport()->height());
    }
    viewport()->update();
    // Raised last, when selection and scroll position are settled, so the callback reads the new
    // state and may select another row itself.
    if (notify && m_owner && m_owner->Change) {
        WindowRef keep = keepWindow(*m_owner);
        Dispatch([&] { m_owner->Change(); });
    }
}

// Expects the painter's origin at the row's top left corner. Serves both the screen and RenderRow,
// so the two look alike.
void ListboxWidget::paintRow(QPainter &p, int row, int width)
{
    p.fillRect(QRect(0, 0, width, rowHeight), palette().color(QPalette::Base));
    if (!m_owner)
        return;
    GraphicsRef g = makePainterGraphics(&p, width, rowHeight);
    bool handled = false;
    if (m_owner->CellBackgroundPaint)
        Dispatch([&] { handled = m_owner->CellBackgroundPaint(g, row, 0); });
    // A background callback that returns true takes over the marking of the selected row as well.
    if (!handled && row == selected) {
        QColor highlight = palette().color(QPalette::Highlight);
        // The highlight is translucent, and fainter while the list lacks the focus.
        highlight.setAlpha(hasFocus() ? 110 : 70);
        p.fillRect(QRect(0, 0, width, rowHeight), highlight);
    }
    bool drawn = false;
    if (m_owner->CellTextPaint) {
        // A context of its own, so that colour and font settings made by the background callback
        // do not carry over to the text callback.
        GraphicsRef tg = makePainterGraphics(&p, width, rowHeight);
        Dispatch([&] { drawn = m_owner->CellTextPaint(tg, row, 0, 0, 0); });
    }
    // RenderRow may name any row, and a callback may have removed rows, so the index is checked
    // right before use.
    if (!drawn && row < static_cast<int>(rows.size())) {
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(4, 0, width - 8, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   rows[static_cast<std::size_t>(row)]);
    }
}

void ListboxWidget::paintEvent(QPaintEvent *)
{
    ++paintCount;
    QPainter p(viewport());
    const int width = viewport()->width();
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    if (rows.empty())
        return;
    WindowRef keep = m_owner ? keepWindow(*m_owner) : nullptr;
    PaintScope scope;
    const int offset = verticalScrollBar()->value();
    // At offset 50 with rows of 20, painting starts at row 2 with its top at -10, so a partly
    // scrolled row is drawn too.
    const int first = offset / std::max(1, rowHeight);
    // The size is read again at each pass because a paint callback may change the rows.
    for (int row = first; row < static_cast<int>(rows.size()); ++row) {
        const int top = row * rowHeight - offset;
        if (top >= viewport()->height())
            break;
        // Saving and restoring keeps a callback's painter changes out of the next row; the clip,
        // given in row coordinates after the translation, keeps its drawing inside this one.
        p.save();
        p.translate(0, top);
        p.setClipRect(QRect(0, 0, width, rowHeight));
        paintRow(p, row, width);
        p.restore();
    }
}

void ListboxWidget::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // A press below the last row gives -1 and so clears the selection.
    select(rowAt(event->position().toPoint().y()), true);
}

void ListboxWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint().y());
    // The first press of the double click has normally selected the row already, so Change is not
    // raised twice.
    select(row, true);
    if (row >= 0 && m_owner && m_owner->DoubleClick) {
        WindowRef keep = keepWindow(*m_owner);
        Dispatch([&] { m_owner->DoubleClick(); });
    }
}

void ListboxWidget::keyPressEvent(QKeyEvent *event)
{
    const int count = static_cast<int>(rows.size());
    const int perPage = std::max(1, viewport()->height() / std::max(1, rowHeight));
    // With nothing selected this is -1: Up and Down both go to row 0, and Page Down with 5 rows to
    // a page goes to row 4.
    int target = selected;
    switch (event->key()) {
    case Qt::Key_Up:
        target = selected <= 0 ? 0 : selected - 1;
        break;
    case Qt::Key_Down:
        target = std::min(count - 1, selected + 1);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    case Qt::Key_PageUp:
        target = std::max(0, selected - perPage);
        break;
    case Qt::Key_PageDown:
        target = std::min(count - 1, selected + perPage);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // In an empty list count - 1 is -1, which is no row to move to; the key is still consumed.
    if (count > 0)
        select(target, true);
    event->accept();
}

Listbox::Listbox()
{
    m_impl->widget = new ListboxWidget(this);
}

// The unchecked cast holds because the Listbox constructor puts a ListboxWidget there; call it
// only for a Listbox. The result is null once the widget is gone.
static ListboxWidget *listWidget(const Control::Impl &ci)
{
    return static_cast<ListboxWidget *>(ci.widget.data());
}

int Listbox::DefaultRowHeight() const
{
    auto *w = listWidget(*m_impl);
    return w ? w->rowHeight : 0;
}

void Listbox::DefaultRowHeight(int height)
{
    if (auto *w = listWidget(*m_impl)) {
        // At least 1, so that rows keep a positive height for the divisions and the image in
        // RenderRow.
        w->rowHeight = std::max(1, height);
        w->rowsChanged();
    }
}

void Listbox::AddRow(const String &text)
{
    if (auto *w = listWidget(*m_impl)) {
        w->rows.push_back(toQString(text));
        w->rowsChangeSoon();
    }
}

void Listbox::DeleteAllRows()
{
    if (auto *w = listWidget(*m_impl)) {
        w->rows.clear();
        // Set directly rather than through select(), so emptying the list raises no Change.
        w->selected = -1;
        w->verticalScrollBar()->setValue(0);
        w->rowsChangeSoon();
    }
}

int Listbox::ListCount() const
{
    auto *w = listWidget(*m_impl);
    return w ? static_cast<int>(w->rows.size()) : 0;
}

int Listbox::ListIndex() const
{
    auto *w = listWidget(*m_impl);
    return w ? w->selected : -1;
}

void Listbox::ListIndex(int index)
{
    auto *w = listWidget(*m_impl);
    if (!w)
        return;
    // -1 is allowed and clears the selection.
    if (index < -1 || index >= static_cast<int>(w->rows.size()))
        throw OutOfBoundsException("Listbox.ListIndex beyond the rows");
    // Setting the index from code raises Change just as a click does, if the row differs.
    w->select(index, true);
}

String Listbox::Cell(int row, int column) const
{
    auto *w = listWidget(*m_impl);
    // The list has a single column, numbered 0.
    if (!w || row < 0 || row >= static_cast<int>(w->rows.size()) || column != 0)
        throw OutOfBoundsException("Listbox.Cell beyond the rows");
    return fromQString(w->rows[static_cast<std::size_t>(row)]);
}

int Listbox::ScrollPosition() const
{
    auto *w = listWidget(*m_impl);
    if (!w)
        return 0;
    w->syncPending();
    // Gives the topmost row even when it is partly hidden: a value of 50 with rows of 20 is row 2.
    return w->verticalScrollBar()->value() / std::max(1, w->rowHeight);
}

void Listbox::ScrollPosition(int row)
{
    if (auto *w = listWidget(*m_impl)) {
        // The range must be current, as setValue clamps to it. With a range up to 350 and rows of
        // 20, asking for row 25 means 500, stops at 350 and reads back as row 17.
        w->syncPending();
        w->verticalScrollBar()->setValue(row * w->rowHeight);
    }
}

PictureRef Listbox::RenderRow(int row)
{
    auto *w = listWidget(*m_impl);
    if (!w)
        return nullptr;
    // The control's own width stands in while the viewport has none.
    const int width = w->viewport()->width() > 0 ? w->viewport()->width() : Width();
    QImage image(width, w->rowHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    {
        PaintScope scope;
        WindowRef keep = keepWindow(*this);
        w->paintRow(p, row, width);
    }
    // Painting has to end before the image is handed on.
    p.end();
    return pictureFromImage(image);
}

// ---------------------------------------------------------------------------------------------
// Timer

Timer::Timer()
{
    m_impl->timer = std::make_unique<QTimer>();
    QObject::connect(m_impl->timer.get(), &QTimer::timeout, m_impl->timer.get(), [this] {
        // Switched off before Action runs, so that an Action which sets the mode again is not
        // overruled afterwards.
        if (m_impl->mode == ModeSingle)
            m_impl->mode = ModeOff;
        // This requires the timer to be owned by a shared reference.
        auto self = shared_from_this(); // the action may close the window that holds the timer
        WindowRef keep = keepWindow(*this);
        if (Action)
            Dispatch([&] { Action(); });
    });
}

Timer::~Timer() = default;

static void restartTimer(Control::Impl &ci)
{
    QTimer &t = *ci.timer;
    // Stopping first means each call begins a full new period, and covers ModeOff as well.
    t.stop();
    if (ci.mode == Timer::ModeOff)
        return;
    t.setSingleShot(ci.mode == Timer::ModeSingle);
    // A period of 1000 with a scale of 0.01 gives 10 ms. Negative results become 0, which fires as
    // soon as the loop is free.
    t.setInterval(std::max(0, static_cast<int>(std::lround(ci.period * seams::current::timerScale))));
    t.start();
}

int Timer::Mode() const
{
    return m_impl->mode;
}
void Timer::Mode(int mode)
{
    m_impl->mode = mode;
    // Setting the mode it already has starts the period anew.
    restartTimer(*m_impl);
}

int Timer::Period() const
{
    return m_impl->period;
}
void Timer::Period(int milliseconds)
{
    m_impl->period = milliseconds;
    // While the timer is off, the period is only stored for the next start; a running timer begins
    // again with the new one.
    if (m_impl->mode != ModeOff)
        restartTimer(*m_impl);
}

} // namespace platform
