// CQuorvaneDoc: one open catalogue.
//
// States: Closed (no file) -> OnOpenDocument succeeds -> Open -> OnCloseDocument or
// destruction -> Closed. A failed OnOpenDocument always ends Closed: no file, no
// table. While Open the document owns its CCatalogueFile; every reader of the other
// record families shares its one file position (save, seek, read, restore). A thread
// that reads while another may (a search or statistics worker, the views) holds Lock().
//
// Opening reads only the header, the volume position table and the category block;
// volumes, folders and files are read when a view asks for them. Every catalogue is
// opened for reading and marked read-only in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/CatalogueHeader.h"
#include "catalogue/Categories.h"
#include "catalogue/FolderTree.h"
#include "catalogue/WalkVolumes.h"
#include "platform/FairLock.h"

class CQuorvaneDoc {
 public:
  // Given to the password prompt: true when `typedAnsi` is the password; otherwise
  // message 178 has been shown and the prompt should let the user try again.
  using PasswordValidator = std::function<bool(const std::string& typedAnsi)>;
  // Asks for the password, passing each typed text to `validate`. Returns true once
  // a text was accepted, false when the user cancelled (the open then ends silently).
  using PasswordPrompt = std::function<bool(const PasswordValidator& validate)>;

  CQuorvaneDoc() = default;
  virtual ~CQuorvaneDoc();
  CQuorvaneDoc(const CQuorvaneDoc&) = delete;
  CQuorvaneDoc& operator=(const CQuorvaneDoc&) = delete;

  // Without a prompt a catalogue with a password does not open (as if cancelled).
  void SetPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }
  // The running program's own file: opened, it is searched for a self-viewing
  // trailer like a file named "*.exe".
  void SetSelfPath(std::string path) { m_selfPath = std::move(path); }

  // Opens `path`; failures are reported through the messages interface.
  bool OnOpenDocument(const std::string& path);
  // Closes the file and frees the tables.
  void OnCloseDocument();
  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified = true) { m_modified = modified; }

  // True when the last 16 bytes of `path` are a self-viewing trailer (no message).
  static bool HasEmbeddedCatalogue(const std::string& path);

  // Accessors. The file is nullptr while the document is Closed.
  CCatalogueFile* File() { return m_file.get(); }
  // Guards the file position between the window's thread and a worker.
  qv::CFairLock& Lock() { return m_lock; }
  bool IsOpen() const { return m_file != nullptr; }
  const qv::CatalogueHeader& Header() const { return m_header; }
  uint32_t Version() const { return m_header.version; }
  uint32_t VolumeSlots() const { return m_header.volumeSlots; }
  uint32_t VolumeCount() const { return m_header.volumeCount; }
  // The catalogue position of the record of volume `slot`; 0 outside the table.
  uint32_t VolumePosition(uint32_t slot) const;
  uint64_t CreationTime() const { return m_header.CreationTime(); }
  uint32_t CategoryPosition() const { return m_header.categoryPosition; }
  bool IsReadOnly() const { return m_readOnly; }
  bool HasPassword() const { return m_header.HasPassword(); }
  // True when the catalogue was found inside a self-viewing copy.
  bool IsEmbedded() const { return m_embedded; }
  const std::string& PathName() const { return m_pathName; }
  // The file name of the path, in ANSI (file names here are UTF-8).
  const std::string& Title() const { return m_title; }

  // Volumes, folders, files and categories (CQuorvaneDocRecords.cpp); each saves and
  // restores the file position.
  // The file, the volume position table and the volume records a tree view keeps
  // (valid until the document closes or LoadedVolumes() changes).
  VolumeTable Volumes();
  bool ReadVolume(uint32_t slot, CVolumeRecord& record);
  // The kept volume record whose file area position equals the record's, or nullptr.
  CVolumeRecord* FindVolumeNode(const CVolumeRecord& record);
  // One row per volume; the sum of their total sizes.
  uint64_t ListVolumes(VolumeRows& rows);
  // A volume's folders for the tree view ("» %s" names, Hide Trash); see FolderTree.h.
  CFolderNode* ReadVolumeFolders(uint32_t slot, CNodeTree& tree, bool hideTrash,
                                 CVolumeRecord* record = nullptr);
  ListTotals ReadFolderToList(const CVolumeRecord& volume, const CFolderNode& folder,
                              const ListOptions& options, FileRows& rows);
  // The volume walk over the folder store; true when incomplete (WalkVolumes.h).
  bool WalkVolumes(uint32_t first, uint32_t last, const WalkCallback& callback, uint32_t flags);
  // The volume records a tree view keeps for its volume items (not owned here).
  std::vector<CVolumeRecord*>& LoadedVolumes() { return m_loadedVolumes; }
  CCategories& Categories() { return m_categories; }
  const CCategories& Categories() const { return m_categories; }
  // The category walk (Categories.h); true when cut short or failed.
  bool WalkCategories(std::span<CTreeNode* const> folders, const CategoryCallback& callback);
  std::string CategoriesOfEntry(int64_t position) const {
    return m_categories.CategoriesOfEntry(position);
  }
  std::string CategoriesOfVolume(uint32_t slot) const {
    return m_categories.CategoriesOfVolume(slot);
  }

 private:
  // The steps of OnOpenDocument; false leaves the cleaning up to it.
  bool OpenDocument(const std::string& path);
  bool IsSelfViewingCandidate(const std::string& path) const;
  bool FindEmbeddedCatalogue();
  bool ReadHeader();
  bool CheckPassword();
  bool ReadVolumeTable();
  // Reads the category block the header points to (the category tree). Defined
  // beside the category readers; clears what it built when it fails.
  bool LoadCategories();
  void FreeTables();

  std::unique_ptr<CCatalogueFile> m_file;
  qv::CFairLock m_lock;
  qv::CatalogueHeader m_header;
  std::unique_ptr<uint32_t[]> m_volumePositions;
  bool m_readOnly = false;
  bool m_modified = false;
  bool m_embedded = false;
  std::string m_pathName;
  std::string m_title;
  std::string m_selfPath;
  PasswordPrompt m_passwordPrompt;
  CNodeTree m_folderStore;
  CCategories m_categories;
  std::vector<CVolumeRecord*> m_loadedVolumes;
};
