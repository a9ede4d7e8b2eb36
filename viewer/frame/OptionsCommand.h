// Command 40029: the options dialog, and applying its result to every open database
// window.
#pragma once

namespace qv {

class CChildFrame;
class CMainFrame;
struct OptionChanges;

// Shows the sheet; OK stores the settings and applies them to every database window
// (the active one first; it is active again at the end). Cancel changes nothing.
void OnOptions(CMainFrame* main);
// Makes one window follow the settings record after the changes `changes`.
void ApplyOptionsToWindow(CChildFrame* frame, const OptionChanges& changes);

}  // namespace qv
