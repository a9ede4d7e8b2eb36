// Opening a catalogue from arbitrary bytes: as a plain file and as a self-viewing
// copy (".exe"), with a password prompt that tries one wrong and one fixed text.
// An opened catalogue (its categories loaded) is then read the ways the views and
// the whole-catalogue operations read it: the volume list, every volume's folder
// tree with every folder's listing and each row's comment, description and thumbnail,
// the volume walk and the category walk.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "catalogue/CQuorvaneDoc.h"
#include "fuzz/catalogue/FuzzFile.h"
#include "catalogue/Contents.h"
#include "catalogue/EntryComments.h"
#include "export/ThumbnailCopy.h"
#include "platform/Messages.h"

namespace {

// What the views and commands read per row: comments, descriptions, thumbnails, and
// the thumbnail saved and copied as the save command and the HTML export do.
void ReadRow(CQuorvaneDoc& doc, const CVolumeRecord& volume, const CFileItem& row) {
  CCatalogueFile& file = *doc.File();
  std::string text;
  ReadDescription(file, &volume, row, &text);
  (void)qv::EntryComment(file, &volume, row);
  if (row.IsFolderRow()) ReadCommentSlotText(file, volume, row.m_commentSlot, &text);
  CDib dib;
  ReadThumbnail(file, row, &dib);
  const std::string saved = FuzzFolder() + "/thumb.jpg";
  ::unlink(saved.c_str());
  SaveThumbnail(file, row, saved);
  ::unlink(saved.c_str());
  qv::CopyThumbnailJpeg(file, row, saved);
}

void ListFolders(CQuorvaneDoc& doc, uint32_t slot) {
  CNodeTree tree;
  CVolumeRecord volume;
  CFolderNode* root = doc.ReadVolumeFolders(slot, tree, slot % 2 == 1, &volume);
  if (root == nullptr) return;
  ListOptions options;
  options.hideTrash = slot % 2 == 1;
  for (CTreeNode* node = root; node != nullptr; node = node->NextInTree(root)) {
    FileRows rows;
    doc.ReadFolderToList(volume, *static_cast<CFolderNode*>(node), options, rows);
    for (const auto& row : rows) ReadRow(doc, volume, *row);
  }
  std::string text;
  ReadCommentSlotText(*doc.File(), volume, 0, &text);
}

void ReadEverything(CQuorvaneDoc& doc) {
  VolumeRows volumes;
  doc.ListVolumes(volumes);
  for (uint32_t slot = 0; slot < doc.VolumeCount(); ++slot) ListFolders(doc, slot);
  size_t calls = 0;
  if (doc.VolumeCount() > 0)
    doc.WalkVolumes(0, doc.VolumeCount() - 1, [&](WalkStep& step) {
      if (step.file != nullptr)
        (void)doc.CategoriesOfEntry(step.file->m_ratingPos);
      return ++calls < 1000000;
    }, doc.VolumeCount() % 2);
  const std::vector<CTreeNode*> top = doc.Categories().TopLevel();
  doc.WalkCategories(top, [](CTreeNode* node, int) { return CategoryPath(node).size() < 1000000; });
  for (uint32_t slot = 0; slot < doc.VolumeCount(); ++slot) (void)doc.CategoriesOfVolume(slot);
}

void OpenAs(const std::string& path) {
  CQuorvaneDoc doc;
  doc.SetPasswordPrompt([](const CQuorvaneDoc::PasswordValidator& validate) {
    return validate("wrong") || validate("");
  });
  if (doc.OnOpenDocument(path)) {
    for (uint32_t i = 0; i < doc.VolumeCount(); ++i) (void)doc.VolumePosition(i);
    (void)doc.File()->Size();
    ReadEverything(doc);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qv::CRecordingMessages messages;
  qv::SetMessages(&messages);
  for (const char* name : {"/c.qvd", "/c.exe"}) {
    const std::string path = FuzzFolder() + name;
    if (WriteFuzzFile(path, data, size)) OpenAs(path);
  }
  messages.Clear();
  return 0;
}
