// htmlnote: describes hypertext pages by the text of their first TITLE element.
// Its one setting, "keywords", is stored but does not change the description.
#include <cstdlib>
#include <cstring>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/common/FilterText.h"
#include "filters/htmlnote/HtmlCharset.h"
#include "filters/htmlnote/HtmlTitle.h"

namespace {

using namespace qv::filter;

constexpr uint32_t kStrKeywords = 101;
constexpr int kIdKeywords = 1002;
// Size of the result block; the title plus its NUL must fit in it.
constexpr size_t kBlockSize = 4096;

uint32_t g_keywords = 0;
// Binds the stored "keywords" value to g_keywords, with 0 as the default.
const FilterSetting kSettings[] = {{"keywords", &g_keywords, 0}};

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

FilterPlugInfo g_info =
    FilterInfo({0xB8083AD1, 0xB429, 0x45B6, {0xA2, 0x7B, 0xDC, 0xAD, 0x4C, 0xEA, 0x3D, 0xEB}},
               "*.htm/*.html", Init, Configure, Process);

int32_t Init() { return InitWithSettings(&g_info, kSettings); }

int32_t Configure(QvWindow window) {
  return CheckBoxConfiguration(
      window, ConfigurationDialog(220, 62),
      {{kIdKeywords, LoadText(kStrKeywords, 1), 7, 7, 206, 20, &g_keywords}}, g_info.settingsKey,
      kSettings);
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  result->kind = kFilterKindText;
  // The zeroed block replaces the result data before the file is read, so each later failure
  // leaves an empty text of kBlockSize bytes.
  auto* block = static_cast<char*>(std::calloc(1, kBlockSize));
  if (!block) return 0;
  std::free(result->data);
  result->data = block;
  result->length = kBlockSize;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file) return 0;
  std::optional<std::string> title = FindHtmlTitle(file.get());
  if (!title) return 0;
  *title = TitleInCodePage(*title, DeclaredCharset(file.get()));
  size_t n = title->size() < kBlockSize - 1 ? title->size() : kBlockSize - 1;
  std::memcpy(block, title->data(), n);
  block[n] = '\0';
  // Length counts the NUL: a 10-byte title gives 11.
  result->length = uint32_t(n + 1);
  return AttachTextInfo(result, result->length) ? 1 : 0;
}

}  // namespace

// The export CFilterHost::Load looks up to reach this descriptor.
QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }
