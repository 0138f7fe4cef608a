#pragma once

#include "platform/Platform.h"

#include <array>

/// A button of the message dialog's control array PushButton3: member 0 is the left (cancel)
/// button, member 1 the right (default) one.
class gDialogWindow_PushButton3 final : public platform::PushButton {};

/// The message dialog: an icon, the message and one or two buttons. A new one for every message;
/// Constructor shows it modally, and result holds the answer once it has returned.
class gDialogWindow final : public platform::Window {
public:
    static constexpr const char *kClassName = "gDialogWindow";
    platform::String ClassName() const override { return kClassName; }

    /// The answer: false until a handler sets it just before closing the dialog.
    bool result = false;

    platform::Ref<platform::StaticText> StaticText1;
    platform::Ref<platform::Canvas> Canvas1;
    std::array<platform::Ref<gDialogWindow_PushButton3>, 2> PushButton3;

    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();
    void Canvas1_Paint(const platform::GraphicsRef &g);
    void PushButton3_Action(int index);
    void AddMenuHandlers(platform::Window &w) override;
    void Event_Deactivate() override;
    bool Event_KeyDown(const platform::String &key) override;
    void Event_Resized() override;
    void Event_Resizing() override;
    bool _FileClose_Action();
    /// Sets the dialog up for the message (no left button when button2 equals the text of
    /// kCaption_OK), shows it modally and returns once it has closed.
    void Constructor(const platform::String &message, std::int32_t height, const platform::String &button1,
                     const platform::String &button2);
};
