#include "platform/ui/SaveAsDialog.h"

#include "platform/qt/QtBridge.h"

#include <QFileDialog>
#include <QPointer>

namespace platform {

SaveAsDialog::SaveAsDialog() = default;
SaveAsDialog::~SaveAsDialog() = default;

String SaveAsDialog::ActionButtonCaption() const
{
    return m_action;
}
void SaveAsDialog::ActionButtonCaption(const String &caption)
{
    m_action = caption;
}
String SaveAsDialog::CancelButtonCaption() const
{
    return m_cancel;
}
void SaveAsDialog::CancelButtonCaption(const String &caption)
{
    m_cancel = caption;
}
String SaveAsDialog::Filter() const
{
    return m_filter;
}
void SaveAsDialog::Filter(const String &filter)
{
    m_filter = filter;
}
FolderItemRef SaveAsDialog::InitialDirectory() const
{
    return m_initial;
}
void SaveAsDialog::InitialDirectory(const FolderItemRef &folder)
{
    m_initial = folder;
}
String SaveAsDialog::SuggestedFileName() const
{
    return m_suggested;
}
void SaveAsDialog::SuggestedFileName(const String &name)
{
    m_suggested = name;
}

FolderItemRef SaveAsDialog::ShowModal()
{
    // No parent: a window of ours may close (and be deleted) while the dialog waits, which must
    // not take the dialog with it. Qt's own dialog rather than the desktop's, so that it behaves
    // the same everywhere and can be driven by tests.
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!m_action.empty())
        dialog->setLabelText(QFileDialog::Accept, toQString(m_action));
    if (!m_cancel.empty())
        dialog->setLabelText(QFileDialog::Reject, toQString(m_cancel));
    if (!m_filter.empty())
        dialog->setMimeTypeFilters(toQString(m_filter).split(QLatin1Char(';'), Qt::SkipEmptyParts));
    if (m_initial && m_initial->Directory())
        dialog->setDirectory(toQString(m_initial->UnixPath()));
    if (!m_suggested.empty())
        dialog->selectFile(toQString(m_suggested));

    const int answer = dialog->exec();
    if (!dialog)
        return nullptr;
    const QStringList chosen = dialog->selectedFiles();
    delete dialog.data();
    if (answer != QDialog::Accepted || chosen.isEmpty())
        return nullptr;
    return GetFolderItem(fromQString(chosen.first()));
}

} // namespace platform
