/*
 * Looks up an extension's type description in Qt's MIME database by extension alone, and keeps
 * every answer, empty ones too, in the instance's map so each extension is looked up once.
 */
#include "viewer/browse/QtTypeNames.h"

#include <QMimeDatabase>

#include "viewer/app/QtText.h"

namespace qv {

std::string CQtTypeNames::TypeName(const std::string& extension) {
  auto cached = m_cache.find(extension);
  if (cached != m_cache.end()) return cached->second;
  std::string name;
  // No extension, or a bare dot, skips the lookup and caches an empty name.
  if (!extension.empty() && extension != ".") {
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(QStringLiteral("noname") + FromAnsi(extension),
                                              QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault()) name = ToAnsi(type.comment());
  }
  return m_cache.emplace(extension, std::move(name)).first->second;
}

}  // namespace qv
