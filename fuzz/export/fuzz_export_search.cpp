// The exporters and the search engine over a catalogue from arbitrary bytes: the whole
// catalogue and all categories exported as text, HTML and XML, then searched by name,
// comments, contents and as duplicates.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include "catalogue/CQuorvaneDoc.h"
#include "fuzz/catalogue/FuzzFile.h"
#include "export/CHtmlWriter.h"
#include "export/CXmlWriter.h"
#include "export/SpecialExport.h"
#include "platform/FairLock.h"
#include "platform/Messages.h"
#include "search/SearchCriteria.h"
#include "search/SearchEngine.h"
#include "search/SearchProfile.h"
#include "search/SearchResultsSink.h"

namespace {

// Empties and recreates the output folder, so each export starts without files left by the one
// before.
void Export(CQuorvaneDoc& doc, uint32_t what, uint32_t format) {
  const std::string out = FuzzFolder() + "/out";
  std::error_code ec;
  std::filesystem::remove_all(out, ec);
  std::filesystem::create_directory(out, ec);
  qv::CHtmlWriter html;
  qv::CXmlWriter xml;
  qv::ExportRequest request;
  request.table = doc.Volumes();
  request.catalogueTitle = "c.qvd";
  // Only HTML gets the .htm name. Tab and XML output both go to o.txt.
  request.outputPath = out + (format == qv::kFormatHtml ? "/o.htm" : "/o.txt");
  request.what = what;
  request.format = format;
  // A tab export gets no writer object, and only HTML and XML set one.
  if (format == qv::kFormatHtml) request.writer = &html;
  if (format == qv::kFormatXml) request.writer = &xml;
  // Only the all-categories export needs the category folders.
  if (what == qv::kWhatAllCategories)
    request.categoryFolders = qv::CategoryFoldersFor(what, doc.Categories(), nullptr);
  qv::RunSpecialExport(request);
}

void Search(CQuorvaneDoc& doc, const qv::SearchProfile& fields) {
  qv::SearchCriteria criteria;
  // A profile that does not build into criteria is skipped without a search.
  if (!qv::BuildSearchCriteria(fields, &criteria)) return;
  qv::CFairLock lock;
  // Nothing sets the stop flag, so each search runs to its end.
  std::atomic<bool> stop{false};
  qv::CSearchResultsSink sink;
  qv::SearchRequest request;
  request.table = doc.Volumes();
  request.lock = &lock;
  request.stop = &stop;
  request.criteria = &criteria;
  request.sink = &sink;
  // Only the all-categories scope searches from the top-level categories.
  if (fields.scope == qv::kScopeAllCategories) request.categoryFolders = doc.Categories().TopLevel();
  qv::RunSearch(request);
  (void)sink.ExportText();
}

}  // namespace

// Writes the input as a catalogue, opens it, then exports it six ways and runs four searches.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qv::CRecordingMessages messages;
  // One static message sink serves every input and is cleared after each, so one input's messages
  // do not carry into the next.
  qv::SetMessages(&messages);
  const std::string path = FuzzFolder() + "/c.qvd";
  CQuorvaneDoc doc;
  if (WriteFuzzFile(path, data, size) && doc.OnOpenDocument(path)) {
    // Covers three formats times two selections, six exports per catalogue.
    for (uint32_t format : {qv::kFormatTab, qv::kFormatHtml, qv::kFormatXml})
      for (uint32_t what : {qv::kWhatWholeDatabase, qv::kWhatAllCategories})
        Export(doc, what, format);
    qv::SearchProfile byName;
    byName.what = "*a*";
    Search(doc, byName);
    // A mask with a tail: the walk steps over the entries whose names end otherwise.
    qv::SearchProfile byTail;
    byTail.what = "*t";
    Search(doc, byTail);
    // A search with kind 1 that looks in comments for "e" and in contents, over all categories.
    qv::SearchProfile inText;
    inText.kind = 1;
    inText.searchComments = 1, inText.whatComm = "e";
    inText.searchContents = 1;
    inText.scope = qv::kScopeAllCategories;
    Search(doc, inText);
    // Asks for duplicates only, matched by the same name.
    qv::SearchProfile duplicates;
    duplicates.duplicates = qv::kDuplicatesOnly | qv::kDuplicatesSameName;
    Search(doc, duplicates);
  }
  messages.Clear();
  return 0;
}
