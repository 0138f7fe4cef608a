#pragma once

// Menu items and the menu bar.

#include "platform/core/Ref.h"
#include "platform/core/String.h"

#include <memory>
#include <vector>

namespace platform {

class MenuItem;
using MenuItemRef = Ref<MenuItem>;

/// An item of a menu bar: the bar itself is the root item, each menu is a child of the bar (its
/// title item) and each menu's items are children of its title item. The text "-" makes an item a
/// separator. Keyboard shortcuts are written "Cmd+W": Cmd stands for the platform's command
/// modifier, Control here.
///
/// Enabling: a menu's title is always enabled; an item with AutoEnable is enabled; any other item is
/// enabled only while code sets Enabled. Separators are never enabled.
class MenuItem : public std::enable_shared_from_this<MenuItem> {
public:
    struct Impl;
    MenuItem();
    virtual ~MenuItem();
    MenuItem(const MenuItem &) = delete;
    MenuItem &operator=(const MenuItem &) = delete;

    /// The default constructor of every item class: an item with no name, no text and no children.
    virtual void Constructor() {}

    String Name() const;
    void Name(const String &name);
    String Text() const;
    void Text(const String &text);
    String KeyboardShortcut() const;
    void KeyboardShortcut(const String &shortcut);
    bool AutoEnable() const;
    void AutoEnable(bool value);
    bool Enabled() const;
    void Enabled(bool value);
    bool IsSeparator() const { return Text() == "-"; }

    /// Adds the item as the last child.
    void Append(const MenuItemRef &item);
    std::int32_t Count() const;
    /// Child i, counted from 0; raises OutOfBoundsException outside.
    MenuItemRef Item(std::int32_t index) const;
    /// The direct child with that name, or none.
    MenuItemRef Child(const String &name) const;
    /// An item with that name anywhere below this one (depth first), or none.
    MenuItemRef _Lookup(const String &name) const;
    /// The item this one was appended to; none for a bar or an item not yet appended.
    MenuItemRef Parent() const;

    Impl &impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

/// The About item: the platform places it where a desktop expects the About command.
class AppleMenuItem : public MenuItem {};
/// The Quit item: choosing it runs the platform's quit, unless a handler is registered for it.
class QuitMenuItem : public MenuItem {};

/// A menu bar: the root item of a tree of menus.
class MenuBar : public MenuItem {};
using MenuBarRef = Ref<MenuBar>;

} // namespace platform
