/*
 * Picks the volumes for the information and statistics commands and runs their dialogs. For the
 * whole catalogue, both Show functions take every volume slot; otherwise they ask ChooseVolumes.
 * They then run an application-modal dialog whose placement is restored from the profile.
 */
#include "viewer/frame/InfoCommands.h"

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Information.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/app/DialogFont.h"
#include "viewer/app/QtText.h"
#include "viewer/app/WindowPlacement.h"
#include "viewer/browse/CFileListModel.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/dialogs/CInformationDlg.h"
#include "viewer/dialogs/CStatisticsDlg.h"
#include "viewer/frame/CChildFrame.h"

namespace qv {
namespace {
// Message shown when the information cannot be built.
constexpr uint32_t kMsgReadError = 113;
}

ChosenVolumes ChooseVolumes(const CChildFrame* frame) {
  ChosenVolumes chosen;
  const CQuorvaneView* list = frame->GetListView();
  const CFileListModel* model = list->Model();
  // A category listing yields no volumes at all, not even the tree's current one.
  if (model->Mode() == ListMode::Category) return chosen;
  if (model->Mode() == ListMode::Volumes) {
    for (int row : list->SelectedRows()) {
      if (const CVolumeRecord* v = model->VolumeAt(row)) {
        // firstName comes from the first volume actually taken; rows without a volume record are
        // skipped.
        if (chosen.volumeSlots.empty()) chosen.firstName = v->m_name;
        chosen.volumeSlots.push_back(v->m_slot);
      }
    }
    chosen.selection = !chosen.volumeSlots.empty();
    // An empty volume-list selection falls through to the tree's current volume, with selection
    // left false.
    if (chosen.selection) return chosen;
  }
  if (const CVolumeRecord* v = frame->VolumeTree()->CurrentVolume()) {
    chosen.volumeSlots.push_back(v->m_slot);
    chosen.firstName = v->m_name;
  }
  return chosen;
}

void ShowInformation(CChildFrame* frame, bool database) {
  CQuorvaneDoc* doc = frame->Document();
  ChosenVolumes chosen;
  if (database) {
    // Slots 0 to VolumeCount-1; a catalogue with no volumes still opens the dialog, unlike the
    // per-volume command, which returns on an empty choice.
    for (uint32_t s = 0; s < doc->VolumeCount(); ++s) chosen.volumeSlots.push_back(s);
  } else {
    chosen = ChooseVolumes(frame);
    if (chosen.volumeSlots.empty()) return;
  }
  const CViewerApp* app = CViewerApp::Instance();
  Information info;
  if (!BuildInformation(*doc, doc->Volumes(), chosen.volumeSlots,
                        database ? kInfoCatalogue : kInfoVolumes, app && app->InternalInfo(),
                        chosen.selection, &info))
    ShowMessageText(kMsgReadError, Str(kMsgReadError));
  // The dialog opens even when the build failed and its message was shown.
  CInformationDlg dlg(frame, info);
  dlg.setWindowModality(Qt::ApplicationModal);  // restoring the placement shows it
  RestoreWindowPlacement(&dlg, kInformationSection, "Window Position");
  DoModalWithDialogFont(&dlg);
}

void ShowStatistics(CChildFrame* frame, bool database) {
  CQuorvaneDoc* doc = frame->Document();
  ChosenVolumes chosen;
  std::string caption;
  if (database) {
    for (uint32_t s = 0; s < doc->VolumeCount(); ++s) chosen.volumeSlots.push_back(s);
    caption = Format(Str(kMsgStatsCatalogue).c_str(), doc->Title().c_str());
  } else {
    chosen = ChooseVolumes(frame);
    if (chosen.volumeSlots.empty()) return;
    // Two or more volumes get the generic caption; a single volume gets the caption that names it.
    caption = chosen.volumeSlots.size() > 1
                  ? Str(kMsgStatsSelected)
                  : Format(Str(kMsgStatsVolume).c_str(), chosen.firstName.c_str());
  }
  // The slots are moved into the dialog; chosen is not used afterwards.
  CStatisticsDlg dlg(frame, *doc, std::move(chosen.volumeSlots), FromAnsi(caption));
  dlg.setWindowModality(Qt::ApplicationModal);  // restoring the placement shows it
  RestoreWindowPlacement(&dlg, kStatisticsSection, "Window Position");
  DoModalWithDialogFont(&dlg);
}

}  // namespace qv
