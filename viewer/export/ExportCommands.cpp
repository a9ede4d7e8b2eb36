/*
 * Carries out the database window's export commands. SpecialExport runs the choice dialog and
 * gathers the volumes or category folders that the choice needs. It then asks for an output file
 * with the format's filter and passes the filled ExportRequest to RunSpecialExport, attaching an
 * HTML or XML writer for those formats. SaveSelectedListCommand collects the stored names of the
 * selected list rows and either copies them to the clipboard or saves them to a file. Cancelling
 * any dialog along the way ends the command with nothing written.
 */
#include "viewer/export/ExportCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>

#include "catalogue/CQuorvaneDoc.h"
#include "export/CHtmlWriter.h"
#include "export/CXmlWriter.h"
#include "export/SelectedList.h"
#include "export/SpecialExport.h"
#include "platform/Messages.h"
#include "viewer/app/DialogFont.h"
#include "viewer/app/FileDialogs.h"
#include "viewer/app/QtText.h"
#include "viewer/app/WindowPlacement.h"
#include "viewer/browse/CCategoryView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/export/CExportVolumesDlg.h"
#include "viewer/export/CSpecialExportDlg.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/InfoCommands.h"

namespace qv {
namespace {

enum : uint32_t {
  kStrHtmlFilter = 490,
  kStrXmlFilter = 491,
  kStrHtmlExtension = 492,
  kStrXmlExtension = 493,
  kStrTextFilter = 289,
  kStrTextExtension = 366,
};

// The volumes of choice 104 (the chooser; false when cancelled) or 103 (the window's
// current volumes).
bool ChooseExportVolumes(CChildFrame* frame, uint32_t what, std::vector<CVolumeRecord>* volumes) {
  CQuorvaneDoc& doc = *frame->Document();
  // The window's current volume slots serve both choices: kWhatCurrentVolumes exports them
  // directly and the chooser preselects them.
  const std::vector<uint32_t> current = ChooseVolumes(frame).volumeSlots;
  if (what == kWhatCurrentVolumes) {
    for (const uint32_t slot : current) {
      CVolumeRecord record;
      // Slots that cannot be read are dropped without a message.
      if (doc.ReadVolume(slot, record)) volumes->push_back(record);
    }
    return true;
  }
  CExportVolumesDlg dlg(frame, doc, current);
  dlg.setWindowModality(Qt::ApplicationModal);  // restoring the placement shows it
  RestoreWindowPlacement(&dlg, kExportImportSection, "Window Position");
  // Cancelling returns false, which makes SpecialExport stop before it asks for a file.
  if (DoModalWithDialogFont(&dlg) != QDialog::Accepted) return false;
  *volumes = dlg.Chosen();
  return true;
}

QString AskExportFile(CChildFrame* frame, uint32_t format) {
  const QString title = QString::fromUtf8("Export speciál");
  if (format == kFormatHtml)
    return AskSaveFileName(frame, title, {}, Str(kStrHtmlFilter), QStr(kStrHtmlExtension));
  if (format == kFormatXml)
    return AskSaveFileName(frame, title, {}, Str(kStrXmlFilter), QStr(kStrXmlExtension));
  // Any format other than HTML and XML gets the text filter and extension.
  return AskSaveFileName(frame, title, {}, Str(kStrTextFilter), QStr(kStrTextExtension));
}

}  // namespace

void SpecialExport(CChildFrame* frame, bool asHtml) {
  CChildFrame::ExportPreset& preset = frame->SpecialExportPreset();
  // The preset is a reference into the window, so the HTML command also overwrites the starting
  // point of a later plain special export.
  if (asHtml) preset = {kWhatWholeDatabase, kFormatHtml};
  CSpecialExportDlg choice(frame, preset.what, preset.format, asHtml,
                           [frame] { return !ChooseVolumes(frame).volumeSlots.empty(); });
  if (DoModalWithDialogFont(&choice) != QDialog::Accepted) return;

  CQuorvaneDoc& doc = *frame->Document();
  ExportRequest request;
  request.what = choice.WhatId();
  request.format = choice.FormatId();
  request.separator = choice.Separator();
  if ((request.what == kWhatCurrentVolumes || request.what == kWhatChosenVolumes) &&
      !ChooseExportVolumes(frame, request.what, &request.chosenVolumes))
    return;
  if (request.what == kWhatCurrentCategory || request.what == kWhatAllCategories) {
    const CategoryTreeItem* item = frame->CategoryView()->SelectedItem();
    // With no selected item, or an item without a folder, nullptr is passed as the current folder.
    CTreeNode* current = item && item->Folder() ? const_cast<CCategoryFolder*>(item->Folder())
                                                : nullptr;
    request.categoryFolders = CategoryFoldersFor(request.what, doc.Categories(), current);
  }
  const QString path = AskExportFile(frame, request.format);
  if (path.isEmpty()) return;
  // encodeName converts the chosen path into the local 8-bit file name encoding used for the
  // request.
  request.outputPath = QFile::encodeName(path).toStdString();
  request.table = doc.Volumes();
  request.catalogueTitle = doc.Title();

  // Both writers live on the stack for the whole export. For the text formats, request.writer
  // keeps the request's own value.
  CHtmlWriter html;
  CXmlWriter xml;
  if (request.format == kFormatHtml) request.writer = &html;
  if (request.format == kFormatXml) request.writer = &xml;
  // The wait cursor covers only the export itself and is restored as soon as RunSpecialExport
  // returns.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RunSpecialExport(request);
  QApplication::restoreOverrideCursor();
}

void SaveSelectedListCommand(CChildFrame* frame) {
  CQuorvaneView* list = frame->GetListView();
  std::vector<std::string> names;
  // The names are collected before the question is asked, in the order that SelectedRows gives
  // them.
  for (const int row : list->SelectedRows()) names.push_back(list->Model()->StoredName(row));
  const MsgAnswer answer = ShowMessageText(kMsgListToClipboard, Str(kMsgListToClipboard),
                                           MsgButtons::YesNo, MsgIcon::Question);
  if (answer == MsgAnswer::Yes) {
    if (QClipboard* clipboard = QApplication::clipboard())
      clipboard->setText(FromAnsi(SelectedListText(names)));
    return;
  }
  // Any answer other than Yes or No ends the command with nothing copied or saved.
  if (answer != MsgAnswer::No) return;
  const QString path =
      AskSaveFileName(frame, QString::fromUtf8("Uložit seznam zvolených souborů do"),
                      QStr(kMsgListFileName), Str(kMsgListFilter), QStr(kMsgListExtension));
  if (path.isEmpty()) return;
  SaveSelectedList(names, QFile::encodeName(path).toStdString());
}

}  // namespace qv
