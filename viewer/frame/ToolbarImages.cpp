#include "viewer/frame/ToolbarImages.h"

#include <QApplication>
#include <QStyle>

#include "viewer/browse/IconLists.h"
#include "viewer/frame/Commands.h"

namespace qv {
namespace {

const int kToolbar[] = {
    cmd::kFileOpen,       cmd::kSaveCopy,       0,
    cmd::kSearch,         0,                    cmd::kViewLargeIcons,
    cmd::kViewSmallIcons, cmd::kViewList,       cmd::kViewDetails,
    0,                    cmd::kCommentBar,     cmd::kPreviewBar,
    cmd::kCategoryTree,   0,                    cmd::kVolumeInfo,
    cmd::kVolumeStats,    0,                    cmd::kAppAbout,
};

struct Image {
  int id;
  const char* theme;
  QStyle::StandardPixmap fallback;
};

const Image kImages[] = {
    {cmd::kFileOpen, "document-open", QStyle::SP_DialogOpenButton},
    {cmd::kSaveCopy, "document-save-as", QStyle::SP_DialogSaveButton},
    {cmd::kSearch, "edit-find", QStyle::SP_FileDialogContentsView},
    {cmd::kViewLargeIcons, "view-grid", QStyle::SP_FileDialogContentsView},
    {cmd::kViewSmallIcons, "view-list-icons", QStyle::SP_FileDialogListView},
    {cmd::kViewList, "view-list", QStyle::SP_FileDialogListView},
    {cmd::kViewDetails, "view-list-details", QStyle::SP_FileDialogDetailedView},
    {cmd::kCommentBar, "accessories-text-editor", QStyle::SP_FileDialogInfoView},
    {cmd::kPreviewBar, "image-x-generic", QStyle::SP_DesktopIcon},
    {cmd::kCategoryTree, "folder-saved-search", QStyle::SP_DirIcon},
    {cmd::kVolumeInfo, "dialog-information", QStyle::SP_MessageBoxInformation},
    {cmd::kVolumeStats, "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView},
    {cmd::kAppAbout, "help-about", QStyle::SP_DialogHelpButton},
    {cmd::kFileClose, "window-close", QStyle::SP_DialogCloseButton},
    {cmd::kSaveContents, "document-save", QStyle::SP_DialogSaveButton},
    {cmd::kExpandAll, "list-add", QStyle::SP_ArrowDown},
};

}  // namespace

std::span<const int> ToolbarCommands() { return kToolbar; }

QIcon ToolbarImage(int id) {
  for (const Image& image : kImages) {
    if (image.id != id) continue;
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(image.theme));
    if (icon.isNull()) icon = QApplication::style()->standardIcon(image.fallback);
    return icon;
  }
  return {};
}

}  // namespace qv
