#include "platform/filedialogs.h"

#include "platform/filekinds.h"

namespace FileDialogs {

std::unique_ptr<QFileDialog> make(QWidget *owner, const QString &caption, const QString &dir, const QString &filter)
{
    auto dialog = std::make_unique<QFileDialog>(owner, caption, dir, filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(FileKinds::sharedProvider());
    return dialog;
}

} // namespace FileDialogs
