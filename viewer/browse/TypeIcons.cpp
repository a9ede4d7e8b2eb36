/*
 * Resolves a type name and icon per extension once for the whole program. The desktop type table
 * gives the name and MIME type, the theme draws that type's icon or its generic icon, and the
 * list's folder or file icon fills any gap.
 */
#include "viewer/browse/TypeIcons.h"

#include <QMimeDatabase>
#include <map>

#include "viewer/browse/IconLists.h"
#include "catalogue/RowText.h"
#include "platform/CodePage.h"
#include "platform/DesktopTypes.h"

namespace qv {
namespace {

std::map<std::pair<std::string, bool>, TypeInfo>& Cache() {
  static std::map<std::pair<std::string, bool>, TypeInfo> cache;
  return cache;
}

}  // namespace

const TypeInfo& SystemTypeInfo(const std::string& name, bool folder) {
  const std::string ext = FoldCodePageString(DottedExtension(name));  // ".txt", "" without
  // The key pairs the folded extension with the folder flag, so "a.txt" and "b.txt" share one
  // entry.
  auto key = std::make_pair(ext, folder);
  auto it = Cache().find(key);
  if (it != Cache().end()) return it->second;
  // The name as qvcat and the statistics give it; Qt's database only for the icon.
  static const QMimeDatabase db;
  TypeInfo info;
  const DesktopType type = folder ? FolderType() : ExtensionType(ext);
  const QMimeType mime = db.mimeTypeForName(QString::fromStdString(type.mimeType));
  info.name = type.name;
  if (!type.mimeType.empty() && mime.isValid() && !mime.isDefault()) {
    info.icon = DrawableThemeIcon(mime.iconName());
    if (info.icon.isNull()) info.icon = DrawableThemeIcon(mime.genericIconName());
  }
  if (info.icon.isNull()) info.icon = ListIcon(folder ? kIconFolder : kIconFile);
  // std::map keeps element addresses across inserts, so the returned reference stays usable after
  // later lookups.
  return Cache().emplace(key, std::move(info)).first->second;
}

size_t TypeCacheSize() { return Cache().size(); }

}  // namespace qv
