#include "platform/ui/KeyRouting.h"

#include "platform/ui/Controls.h"
#include "platform/ui/MenuItem.h"
#include "platform/qt/QtBridge.h"
#include "platform/qt/Widgets.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QWindow>

namespace platform {

namespace {

// The last key event routed at its window, so that the widget fallback does not route it twice.
struct RoutedKey {
    ulong timestamp = 0;
    int key = 0;
    bool valid = false;
} g_lastRouted;

class KeyRouter final : public QObject {
public:
    explicit KeyRouter(WindowWidget *w) : QObject(w), m_widget(w) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only input is looked at: other events (a close, while the widget is being destroyed)
        // may come when the window widget is no longer whole.
        if (isUserInput(event->type()) && m_widget && m_widget->hasOpenSheet() && heldBySheet(event))
            return true;
        if (event->type() == QEvent::KeyPress && m_widget && m_widget->owner()) {
            auto *ke = static_cast<QKeyEvent *>(event);
            g_lastRouted = {ke->timestamp(), ke->key(), true};
            if (routeKey(m_widget->owner(), ke))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // While a sheet hangs from the window, the window takes no input of its own: clicks and keys
    // meant for its content are dropped, and only its menu bar and the menu shortcuts still work.
    // Called for the user's input only.
    bool heldBySheet(QEvent *event) const
    {
        if (event->type() == QEvent::KeyPress)
            routeMenuShortcut(static_cast<QKeyEvent *>(event));
        // What points somewhere goes through on the menu bar; the rest is the window's own.
        auto *pointer = dynamic_cast<QPointerEvent *>(event);
        if (!pointer || pointer->pointCount() == 0)
            return true;
        const QPoint at = pointer->point(0).position().toPoint();
        const QMenuBar *bar = m_widget->owner() ? m_widget->owner()->menuBar : nullptr;
        return !(bar && bar->isVisible() && bar->rect().contains(bar->mapFrom(m_widget, at)));
    }

    QPointer<WindowWidget> m_widget;
};

String keyText(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
        return Chr(13);
    case Qt::Key_Enter:
        return Chr(3);
    case Qt::Key_Escape:
        return Chr(27);
    case Qt::Key_Tab:
        return Chr(9);
    case Qt::Key_Backspace:
        return Chr(8);
    case Qt::Key_Left:
        return Chr(28);
    case Qt::Key_Right:
        return Chr(29);
    case Qt::Key_Up:
        return Chr(30);
    case Qt::Key_Down:
        return Chr(31);
    case Qt::Key_Delete:
        return Chr(127);
    case Qt::Key_Home:
        return Chr(1);
    case Qt::Key_End:
        return Chr(4);
    case Qt::Key_Insert:
    case Qt::Key_Help:
        return Chr(5);
    case Qt::Key_PageUp:
        return Chr(11);
    case Qt::Key_PageDown:
        return Chr(12);
    default:
        break;
    }
    const int key = event->key();
    if (event->modifiers() & Qt::ControlModifier) {
        // The desktop hands Control chords over as control characters, or as nothing: the key's
        // own character is what the window is told, the same on every desktop.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            const char letter =
                static_cast<char>((event->modifiers() & Qt::ShiftModifier) ? key : key - Qt::Key_A + 'a');
            return String(std::string(1, letter));
        }
        if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
            return String(std::string(1, static_cast<char>(key)));
    }
    const QString text = event->text();
    if (text.isEmpty() || (text.size() == 1 && text.at(0).unicode() < 0x20))
        return Chr(16);
    return fromQString(text);
}

bool isModifierOnly(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// "Cmd+W" -> Control + W.
bool shortcutMatches(const String &shortcut, const QKeyEvent *event)
{
    if (shortcut.empty())
        return false;
    QString s = toQString(shortcut);
    s.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"), Qt::CaseInsensitive);
    const QKeySequence seq(s, QKeySequence::PortableText);
    if (seq.isEmpty())
        return false;
    const QKeyCombination combo = seq[0];
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return combo.key() == event->key() && combo.keyboardModifiers() == mods;
}

MenuItem *findShortcutItem(const MenuItem &root, const QKeyEvent *event)
{
    for (std::int32_t i = 0; i < root.Count(); ++i) {
        MenuItemRef child = root.Item(i);
        if (child->Count() > 0) {
            if (MenuItem *found = findShortcutItem(*child, event))
                return found;
        } else if (!child->IsSeparator() && (child->AutoEnable() || child->Enabled()) &&
                   shortcutMatches(child->KeyboardShortcut(), event)) {
            return child.get();
        }
    }
    return nullptr;
}

PushButton *roleButton(Window::Impl *owner, bool wantDefault)
{
    for (const ControlRef &c : owner->controls) {
        auto *b = dynamic_cast<PushButton *>(c.get());
        if (!b || !(wantDefault ? b->Default() : b->Cancel()))
            continue;
        if (b->Visible() && b->Enabled())
            return b;
    }
    return nullptr;
}

} // namespace

bool routeMenuShortcut(QKeyEvent *event)
{
    ApplicationRef app = CurrentApp();
    if (!app || !app->MenuBar() || isModifierOnly(event->key()))
        return false;
    MenuItem *item = findShortcutItem(*app->MenuBar(), event);
    if (!item)
        return false;
    Dispatch([&] { chooseMenuItem(*item); });
    return true;
}

bool routeKey(Window::Impl *owner, QKeyEvent *event)
{
    if (!owner || !owner->open || isModifierOnly(event->key()))
        return false;
    WindowRef keep = strongRef(owner->self);
    bool taken = false;
    Dispatch([&] {
        if (ApplicationRef app = CurrentApp()) {
            if (MenuBarRef bar = app->MenuBar()) {
                if (MenuItem *item = findShortcutItem(*bar, event)) {
                    chooseMenuItem(*item);
                    taken = true;
                    return;
                }
            }
        }
        const bool chord = event->modifiers() & Qt::ControlModifier;
        if (!chord && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            if (PushButton *b = roleButton(owner, true)) {
                b->Push();
                taken = true;
                return;
            }
        }
        if (!chord && event->key() == Qt::Key_Escape) {
            if (PushButton *b = roleButton(owner, false)) {
                b->Push();
                taken = true;
                return;
            }
        }
        if (owner->open && owner->self->Event_KeyDown(keyText(event)))
            taken = true;
    });
    return taken;
}

// ---------------------------------------------------------------------------------------------
// The window widget's keys

void WindowWidget::installKeyRouting()
{
    winId();
    if (QWindow *w = windowHandle()) {
        if (!w->findChild<KeyRouter *>(QString(), Qt::FindDirectChildrenOnly))
            w->installEventFilter(new KeyRouter(this));
    }
}

void WindowWidget::keyPressEvent(QKeyEvent *event)
{
    // Keys sent straight to a widget, without passing the window, are routed here.
    const bool routed =
        g_lastRouted.valid && g_lastRouted.timestamp == event->timestamp() && g_lastRouted.key == event->key();
    if (!routed && routeKey(m_owner, event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace platform
