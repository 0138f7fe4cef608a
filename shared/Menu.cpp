#include "shared/Menu.h"

#include "shared/gBrackenfoldLanguageStrings.h"

using namespace platform;
namespace S = gBrackenfoldLanguageStrings;

namespace {

Ref<Menu> &sharedMenu()
{
    static Ref<Menu> menu;
    return menu;
}

template <class Item>
MenuItemRef makeItem(const char *name, bool autoEnable, const String &text, const char *shortcut)
{
    auto item = Ref<Item>::make();
    item->Constructor();
    item->Name(name);
    item->AutoEnable(autoEnable);
    item->Text(text);
    if (shortcut)
        item->KeyboardShortcut(shortcut);
    return item;
}

} // namespace

Ref<Menu> Menu::Instance()
{
    Ref<Menu> &menu = sharedMenu();
    if (!menu) {
        menu = Ref<Menu>::make();
        menu->Constructor();
    }
    return menu;
}

void Menu::Release()
{
    sharedMenu() = nullptr;
}

void Menu::Constructor()
{
    Untitled1();
    Untitled2();
}

void Menu::Untitled1()
{
    Append(makeItem<MenuItem>("UntitledMenu2", false, S::kCaption_File(), ""));
    MenuItemRef file = Child("UntitledMenu2");
    file->Append(makeItem<AppleMenuItem>("AppleAbout", true, "", ""));
    file->Append(makeItem<MenuItem>("FileWebCheck", true, S::kCaption_DisableWebCheck(), ""));
    file->Append(makeItem<MenuItem>("FileClose", true, S::kCaption_Close(), "Cmd+W"));
    file->Append(makeItem<MenuItem>("UntitledMenu3", false, "-", nullptr));
    file->Append(makeItem<QuitMenuItem>("FileQuit", true, S::kCaption_Quit(), "Cmd+Q"));
}

void Menu::Untitled2()
{
    Append(makeItem<MenuItem>("UntitledMenu0", false, S::kCaption_Edit(), ""));
    MenuItemRef edit = Child("UntitledMenu0");
    edit->Append(makeItem<MenuItem>("EditUndo", false, S::kCaption_Undo(), "Cmd+Z"));
    edit->Append(makeItem<MenuItem>("UntitledMenu1", false, "-", nullptr));
    edit->Append(makeItem<MenuItem>("EditCut", false, S::kCaption_Cut(), "Cmd+X"));
    edit->Append(makeItem<MenuItem>("EditCopy", false, S::kCaption_Copy(), "Cmd+C"));
    edit->Append(makeItem<MenuItem>("EditPaste", false, S::kCaption_Paste(), "Cmd+V"));
    edit->Append(makeItem<MenuItem>("EditClear", false, S::kCaption_Clear(), ""));
}
