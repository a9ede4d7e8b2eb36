#include "viewer/browse/TypeIcons.h"

#include <QMimeDatabase>
#include <map>

#include "viewer/app/QtText.h"
#include "viewer/browse/IconLists.h"
#include "catalogue/RowText.h"

namespace qv {
namespace {

std::map<std::pair<std::string, bool>, TypeInfo>& Cache() {
  static std::map<std::pair<std::string, bool>, TypeInfo> cache;
  return cache;
}

}  // namespace

const TypeInfo& SystemTypeInfo(const std::string& name, bool folder) {
  std::string ext(Extension(name));
  ext = ext.empty() ? std::string(".") : FoldCodePageString(ext);
  auto key = std::make_pair(ext, folder);
  auto it = Cache().find(key);
  if (it != Cache().end()) return it->second;
  static const QMimeDatabase db;
  TypeInfo info;
  QMimeType mime = folder ? db.mimeTypeForName(QStringLiteral("inode/directory"))
                          : db.mimeTypeForFile(QStringLiteral("x.") + FromAnsi(ext),
                                               QMimeDatabase::MatchExtension);
  if (mime.isValid() && !(ext == "." && !folder) && !mime.isDefault()) {
    info.name = ToAnsi(mime.comment());
    info.icon = DrawableThemeIcon(mime.iconName());
    if (info.icon.isNull()) info.icon = DrawableThemeIcon(mime.genericIconName());
  }
  if (info.icon.isNull()) info.icon = ListIcon(folder ? kIconFolder : kIconFile);
  return Cache().emplace(key, std::move(info)).first->second;
}

size_t TypeCacheSize() { return Cache().size(); }

}  // namespace qv
