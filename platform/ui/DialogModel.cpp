/*
 * Implements the logic shared by every dialog run (routing commands to callbacks, finding
 * templates, numbering radio groups) and a widget-free model of a dialog. The model keeps one
 * Control per numbered template control, keyed by number, each pointing into the template, so the
 * template must outlive the run. Its setters follow widget rules: edits honour limit, sliders
 * clamp, list selections must be in range, and radios in a group exclude each other. Press toggles
 * or checks first, then dispatches through HandleCommand.
 */
#include "platform/ui/DialogRun.h"

namespace qv::ui::detail {

void CDialogRun::HandleCommand(int id) {
  // Once the dialog has ended, further commands are ignored, so no callback runs after the result
  // is set.
  if (m_ended) return;
  if (id == kIdOk) {
    // With no onOk, OK always ends the dialog with 1.
    if (!m_callbacks.onOk || m_callbacks.onOk(*this)) End(kIdOk);
    return;
  }
  if (id == kIdCancel) {
    if (!m_callbacks.onCancel || m_callbacks.onCancel(*this)) End(kIdCancel);
    return;
  }
  const ControlTemplate* t = FindTemplate(id);
  if (t && t->kind == ControlKind::PushButton && t->endsDialog) {
    End(id);
    return;
  }
  // Everything else, check boxes and radios included, goes to onCommand.
  if (m_callbacks.onCommand) m_callbacks.onCommand(id, *this);
}

const ControlTemplate* CDialogRun::FindTemplate(int id) const {
  // Unnumbered controls can be many, so none is looked up.
  if (id == kIdStatic) return nullptr;
  for (const ControlTemplate& c : m_dialog.controls) {
    // With repeated numbers the first control in template order wins.
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Maps each radio's index in the template to a group number counted from 0. A group starts at a
// radio after a non-radio or at one with groupStart: Radio, Radio, Static, Radio,
// Radio(groupStart) give groups 0, 0, 1, 2.
std::map<size_t, int> CDialogRun::RadioGroups() const {
  std::map<size_t, int> groups;
  int group = -1;
  bool previousRadio = false;
  for (size_t i = 0; i < m_dialog.controls.size(); ++i) {
    const ControlTemplate& c = m_dialog.controls[i];
    bool radio = c.kind == ControlKind::Radio;
    if (radio) {
      if (!previousRadio || c.groupStart) ++group;
      groups[i] = group;
    }
    previousRadio = radio;
  }
  return groups;
}

CModelDialog::CModelDialog(const DialogTemplate& dialog, const DialogCallbacks& callbacks)
    : CDialogRun(dialog, callbacks) {
  std::map<size_t, int> groups = RadioGroups();
  for (size_t i = 0; i < dialog.controls.size(); ++i) {
    const ControlTemplate& t = dialog.controls[i];
    // Unnumbered controls cannot be addressed, so they get no entry.
    if (t.id == kIdStatic) continue;
    Control c;
    c.tmpl = &t;
    c.text = t.text;
    if (t.kind == ControlKind::Slider) c.value = t.minimum;
    if (t.kind == ControlKind::ListBox || t.kind == ControlKind::ComboBox) {
      // A combo box starts on its first item, or on none when it has no items; the next line makes
      // a list box always start with no selection.
      c.value = t.items.empty() ? -1 : 0;
      if (t.kind == ControlKind::ListBox) c.value = -1;
    }
    if (auto g = groups.find(i); g != groups.end()) c.group = g->second;
    // emplace keeps the first entry when a number repeats.
    m_controls.emplace(t.id, std::move(c));
  }
}

CModelDialog::Control* CModelDialog::Find(int id) {
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : &it->second;
}

const CModelDialog::Control* CModelDialog::Find(int id) const {
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : &it->second;
}

bool CModelDialog::Has(int id) const { return Find(id) != nullptr; }

std::string CModelDialog::Text(int id) const {
  const Control* c = Find(id);
  if (!c) return {};
  ControlKind k = c->tmpl->kind;
  if (k == ControlKind::ListBox || k == ControlKind::ComboBox) {
    const auto& items = c->tmpl->items;
    // A list or combo reads its selected item; with no selection it falls back to the stored text,
    // which for a combo is whatever SetText last set.
    return c->value >= 0 && size_t(c->value) < items.size() ? items[size_t(c->value)] : c->text;
  }
  return c->text;
}

void CModelDialog::SetText(int id, std::string_view ansi) {
  Control* c = Find(id);
  if (!c) return;
  c->text = std::string(ansi);
  int limit = c->tmpl->limit;
  // The limit cuts the stored text in bytes.
  if (limit > 0 && c->text.size() > size_t(limit)) c->text.resize(size_t(limit));
  if (c->tmpl->kind == ControlKind::ComboBox) {
    c->value = -1;
    for (size_t i = 0; i < c->tmpl->items.size(); ++i) {
      // The selection follows the text: an exact match selects that item (the last one when items
      // repeat), otherwise none.
      if (c->tmpl->items[i] == c->text) c->value = int(i);
    }
  }
}

bool CModelDialog::Checked(int id) const {
  const Control* c = Find(id);
  return c && c->checked;
}

void CModelDialog::SetChecked(int id, bool checked) {
  Control* c = Find(id);
  if (!c) return;
  // Checking a radio clears every control of its group first; unchecking changes only this
  // control.
  if (c->tmpl->kind == ControlKind::Radio && checked) {
    for (auto& [otherId, other] : m_controls) {
      if (other.group == c->group) other.checked = false;
    }
  }
  c->checked = checked;
}

int CModelDialog::Value(int id) const {
  const Control* c = Find(id);
  return c ? c->value : -1;
}

void CModelDialog::SetValue(int id, int value) {
  Control* c = Find(id);
  if (!c) return;
  const ControlTemplate& t = *c->tmpl;
  if (t.kind == ControlKind::Slider) {
    // Clamped to the range: with 0..100, 150 becomes 100 and -5 becomes 0.
    c->value = value < t.minimum ? t.minimum : value > t.maximum ? t.maximum : value;
  } else if (t.kind == ControlKind::ListBox || t.kind == ControlKind::ComboBox) {
    // An index outside the items clears the selection.
    c->value = value >= 0 && size_t(value) < t.items.size() ? value : -1;
  } else {
    c->value = value;
  }
}

void CModelDialog::SetEnabled(int id, bool enabled) {
  if (Control* c = Find(id)) c->enabled = enabled;
}

bool CModelDialog::Enabled(int id) const {
  const Control* c = Find(id);
  return c && c->enabled;
}

void CModelDialog::SetFocus(int id) {
  const Control* c = Find(id);
  // Only enabled controls that can take focus receive it; other requests leave the focus
  // unchanged.
  if (c && c->enabled && c->tmpl->kind != ControlKind::Static &&
      c->tmpl->kind != ControlKind::GroupBox && c->tmpl->kind != ControlKind::Picture) {
    m_focus = id;
  }
}

PixelSize CModelDialog::PictureSize(int id) const {
  const Control* c = Find(id);
  return c && c->tmpl->kind == ControlKind::Picture ? DecodedSize(c->tmpl->bitmap) : PixelSize{};
}

bool CModelDialog::Press(int id) {
  Control* c = Find(id);
  // A disabled control ignores presses, as a widget does, and changes nothing.
  if (c && !c->enabled) return Ended() != 0;
  if (c && c->tmpl->kind == ControlKind::CheckBox) c->checked = !c->checked;
  if (c && c->tmpl->kind == ControlKind::Radio) SetChecked(id, true);
  // OK and Cancel are handled even without a control of that number; other unknown numbers do
  // nothing.
  if (c || id == kIdOk || id == kIdCancel) HandleCommand(id);
  return Ended() != 0;
}

}  // namespace qv::ui::detail
