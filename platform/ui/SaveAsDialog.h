#pragma once

// The dialog that asks where to save a file.

#include "platform/files/FolderItem.h"
#include "platform/core/Ref.h"
#include "platform/core/String.h"

#include <memory>

namespace platform {

/// The desktop's dialog that asks where to save a file. Showing it creates, opens and writes
/// nothing: it only hands back the item that the user chose.
class SaveAsDialog final {
public:
    SaveAsDialog();
    ~SaveAsDialog();
    SaveAsDialog(const SaveAsDialog &) = delete;
    SaveAsDialog &operator=(const SaveAsDialog &) = delete;

    /// The caption of the button that accepts; empty: the dialog's own ("Save").
    String ActionButtonCaption() const;
    void ActionButtonCaption(const String &caption);
    /// The caption of the button that cancels; empty: the dialog's own ("Cancel").
    String CancelButtonCaption() const;
    void CancelButtonCaption(const String &caption);
    /// The file types offered, as MIME types separated by ";" ("text/plain"); empty: any file.
    String Filter() const;
    void Filter(const String &filter);
    /// The folder the dialog opens in; none: where the desktop opens it by default.
    FolderItemRef InitialDirectory() const;
    void InitialDirectory(const FolderItemRef &folder);
    /// The name the dialog proposes for the file.
    String SuggestedFileName() const;
    void SuggestedFileName(const String &name);

    /// Shows the dialog modally and waits for the user's answer: the item chosen (which need not
    /// exist), or none when the user cancelled.
    FolderItemRef ShowModal();

private:
    String m_action;
    String m_cancel;
    String m_filter;
    FolderItemRef m_initial;
    String m_suggested;
};
using SaveAsDialogRef = Ref<SaveAsDialog>;

} // namespace platform
