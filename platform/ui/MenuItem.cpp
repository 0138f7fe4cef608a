/*
 * Keeps a tree of menu items as plain data and mirrors it into Qt menus. Setters write to the
 * item's Impl, and those that change what is shown then call refresh(), which pushes text and
 * enabled state to whatever Qt objects exist. buildMenuBar walks the tree and creates the QMenus
 * anew for each bar, while a leaf's single QAction is made on first use and shared between bars. A
 * triggered action goes back through Dispatch to chooseMenuItem.
 */
#include "platform/ui/MenuItem.h"

#include "platform/qt/QtBridge.h"
#include "platform/qt/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace platform {

struct MenuItem::Impl {
    MenuItem *self = nullptr;
    String name;
    String text;
    String shortcut;
    bool autoEnable = false;
    bool enabled = false;
    std::vector<MenuItemRef> children;
    std::weak_ptr<MenuItem> parent;
    // Null until actionFor first needs it, so setters called earlier change only the data.
    QPointer<QAction> action;           // shared by every bar that shows the item
    // Entries turn null when their bar is destroyed, which is why refresh() tests each one.
    std::vector<QPointer<QMenu>> menus; // the menus that show this item's children, one per bar

    QString displayText() const
    {
        QString t = toQString(text);
        if (!shortcut.empty()) {
            QString s = toQString(shortcut);
            s.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"), Qt::CaseInsensitive);
            // On Windows or Linux, text "Close" with shortcut "Cmd+W" gives "Close", a tab, then
            // "Ctrl+W"; Qt shows what follows the tab in the shortcut column.
            t += QLatin1Char('\t') + QKeySequence(s, QKeySequence::PortableText).toString(QKeySequence::NativeText);
        }
        return t;
    }
    // The order matters: an item with children is enabled whatever its flags, a separator is not,
    // and for other items either flag is enough. Enabled(false) on a leaf with autoEnable set
    // therefore still reads back as true.
    bool effectiveEnabled() const
    {
        if (!children.empty())
            return true;
        if (text == "-")
            return false;
        return autoEnable || enabled;
    }
    void refresh()
    {
        if (action) {
            // A separator is only a line: its "-" is no text to draw.
            action->setText(text == "-" ? QString() : displayText());
            action->setEnabled(effectiveEnabled());
            action->setSeparator(text == "-");
        }
        for (auto &m : menus) {
            if (m)
                m->setTitle(toQString(text));
        }
    }
};

namespace {
// Parent of the shared actions. Were a bar or menu the parent, destroying one window would delete
// actions that other bars still show.
QObject &actionOwner()
{
    static QObject owner;
    return owner;
}
} // namespace

MenuItem::MenuItem() : m_impl(std::make_unique<Impl>())
{
    m_impl->self = this;
}

MenuItem::~MenuItem()
{
    // The action's parent outlives the item, so the item deletes it here; its handler holds a raw
    // pointer to the item and must not outlast it. Deleting null does nothing.
    delete m_impl->action.data();
}

String MenuItem::Name() const
{
    return m_impl->name;
}
void MenuItem::Name(const String &name)
{
    m_impl->name = name;
}
String MenuItem::Text() const
{
    return m_impl->text;
}
void MenuItem::Text(const String &text)
{
    m_impl->text = text;
    m_impl->refresh();
}
String MenuItem::KeyboardShortcut() const
{
    return m_impl->shortcut;
}
void MenuItem::KeyboardShortcut(const String &shortcut)
{
    m_impl->shortcut = shortcut;
    m_impl->refresh();
}
bool MenuItem::AutoEnable() const
{
    return m_impl->autoEnable;
}
void MenuItem::AutoEnable(bool value)
{
    m_impl->autoEnable = value;
    m_impl->refresh();
}
bool MenuItem::Enabled() const
{
    return m_impl->effectiveEnabled();
}
void MenuItem::Enabled(bool value)
{
    m_impl->enabled = value;
    m_impl->refresh();
}

void MenuItem::Append(const MenuItemRef &item)
{
    // The link upwards is weak because the parent holds its children strongly; two strong links
    // would keep both alive forever.
    item->m_impl->parent = weak_from_this();
    m_impl->children.push_back(item);
}

std::int32_t MenuItem::Count() const
{
    return static_cast<std::int32_t>(m_impl->children.size());
}

MenuItemRef MenuItem::Item(std::int32_t index) const
{
    if (index < 0 || index >= Count())
        throw OutOfBoundsException("MenuItem.Item beyond the children");
    return m_impl->children[static_cast<std::size_t>(index)];
}

MenuItemRef MenuItem::Child(const String &name) const
{
    for (const MenuItemRef &c : m_impl->children) {
        if (c->Name() == name)
            return c;
    }
    return nullptr;
}

// Searches depth first, and a child's whole subtree comes before its next sibling: with children A
// (holding X) and X, looking up X returns the one inside A.
MenuItemRef MenuItem::_Lookup(const String &name) const
{
    for (const MenuItemRef &c : m_impl->children) {
        if (c->Name() == name)
            return c;
        if (MenuItemRef found = c->_Lookup(name))
            return found;
    }
    return nullptr;
}

MenuItemRef MenuItem::Parent() const
{
    return MenuItemRef(m_impl->parent.lock());
}

static QAction *actionFor(MenuItem &item)
{
    MenuItem::Impl &impl = item.impl();
    if (!impl.action) {
        impl.action = new QAction(&actionOwner());
        impl.action->setObjectName(toQString(impl.name));
        MenuItem *raw = &item;
        QObject::connect(impl.action, &QAction::triggered, impl.action, [raw] {
            // Holds the item until the dispatch returns, even if the chosen command drops the last
            // other reference to it.
            auto keep = raw->shared_from_this();
            Dispatch([&] { chooseMenuItem(*raw); });
        });
        // Must follow the assignment of impl.action, since refresh() skips a null action.
        impl.refresh();
    }
    return impl.action;
}

static void fillMenu(QMenu *menu, MenuItem &title)
{
    for (std::int32_t i = 0; i < title.Count(); ++i) {
        MenuItemRef item = title.Item(i);
        if (item->Count() > 0) {
            QMenu *sub = menu->addMenu(toQString(item->Text()));
            item->impl().menus.emplace_back(sub);
            fillMenu(sub, *item);
        } else {
            // addAction with an existing action takes no ownership, so the action survives this
            // menu.
            menu->addAction(actionFor(*item));
        }
    }
}

namespace {

// Remembers the control that had the keyboard focus when a menu of the bar opened. Escape in a
// menu leaves the bar holding the focus (its titles then answer the arrow keys): once the last
// menu has closed, the focus goes back to that control instead.
class MenuFocusKeeper final : public QObject {
public:
    explicit MenuFocusKeeper(QMenuBar *bar) : QObject(bar), m_bar(bar) {}

    void menuShown()
    {
        QWidget *focus = QApplication::focusWidget();
        // A menu or bar holding the focus is not recorded, so moving from one menu to the next
        // keeps the control remembered first.
        if (focus && !qobject_cast<QMenu *>(focus) && !qobject_cast<QMenuBar *>(focus))
            m_focus = focus;
    }

    void menuHidden()
    {
        // Another menu of the bar opens right after this one hides when the mouse moves along the bar.
        QTimer::singleShot(0, this, [this] {
            if (QApplication::activePopupWidget() || !m_bar)
                return;
            // The focus returns only to a control that still exists, is visible and sits in the
            // bar's own window.
            if (m_focus && m_focus->isVisible() && m_focus->window() == m_bar->window())
                m_focus->setFocus(Qt::PopupFocusReason);
            else if (m_bar->hasFocus())
                m_bar->clearFocus();
            m_bar->setActiveAction(nullptr);
        });
    }

private:
    QPointer<QMenuBar> m_bar;
    QPointer<QWidget> m_focus;
};

} // namespace

QMenuBar *buildMenuBar(const MenuBarRef &bar, QWidget *parent)
{
    auto *qbar = new QMenuBar(parent);
    // Keeps the bar a widget inside its parent, even on platforms with a global menu bar.
    qbar->setNativeMenuBar(false);
    auto *keeper = new MenuFocusKeeper(qbar);
    for (std::int32_t i = 0; i < bar->Count(); ++i) {
        MenuItemRef title = bar->Item(i);
        QMenu *menu = qbar->addMenu(toQString(title->Text()));
        menu->setObjectName(toQString(title->Name()));
        title->impl().menus.emplace_back(menu);
        fillMenu(menu, *title);
        // Only the top-level menus are connected; closing a submenu alone does not move the focus.
        QObject::connect(menu, &QMenu::aboutToShow, keeper, &MenuFocusKeeper::menuShown);
        QObject::connect(menu, &QMenu::aboutToHide, keeper, &MenuFocusKeeper::menuHidden);
    }
    return qbar;
}

} // namespace platform
