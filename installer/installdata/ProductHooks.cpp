/*
 * Implements the product-specific plug-in work: waiting for the product to close, showing the
 * licence, writing and removing the product's registry settings, and painting the installer
 * window's background and title. Each function takes its records as arguments. Their text fields
 * are read with strnlen bounded by kInstallPathMax. The licence file is found in the file list,
 * read from the source folder and shown in a dialog built here.
 */
#include "installer/installdata/ProductHooks.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/CInstanceLock.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/MessageBox.h"

namespace qv::installdata {
namespace {

const StringEntry kEntries[] = {
#include "resources/installer/installdata.inc"
};

// Licence files are read up to 1 MiB; longer text is cut at that size.
constexpr size_t kMaxLicence = 1u << 20;

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Each name is lower-cased and searched for `part`, so `part` must be lower case; the first match
// in list order wins.
const InstallFileEntry* FindEntry(const InstallData& data, const char* part) {
  for (uint32_t i = 0; i < data.fileCount; ++i) {
    if (Lower(data.files[i].name).find(part) != std::string::npos) return &data.files[i];
  }
  return nullptr;
}

// The licence as the edit shows it: the file's UTF-8 text in the code page; empty when
// it cannot be read.
std::string ReadLicence(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  // The buffer is sized to the limit, then shrunk to what was actually read (gcount), so a short
  // file gives its exact length.
  text.resize(kMaxLicence);
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  // The edit control shows code-page text, hence the conversion from UTF-8.
  return Utf8ToAnsi(text);
}

ui::DialogTemplate LicenceDialog(const std::string& question, const std::string& licence) {
  using ui::Control;
  using ui::ControlKind;
  ui::DialogTemplate d;
  // The unattended script answers this id by pressing OK.
  d.id = 102;
  d.caption = Utf8ToAnsi("Instalace: Licenční ujednání");
  d.width = 300;
  d.height = 220;
  ui::ControlTemplate intro = Control(
      ControlKind::Static, ui::kIdStatic,
      Utf8ToAnsi("Přečtěte si prosím následující licenční ujednání. Použijte scroll bar nebo "
                 "stiskněte klávesu Page Down pro zobrazení zbytku ujednání."),
      7, 7, 286, 20);
  // Control 1001 is the licence edit; ConfirmLicence's onInit gives it the focus.
  ui::ControlTemplate text = Control(ControlKind::MultiLineEdit, 1001, licence, 7, 30, 286, 120);
  text.readOnly = true;
  ui::ControlTemplate ask = Control(ControlKind::Static, 1002, question, 7, 155, 286, 30);
  ui::ControlTemplate yes = Control(ControlKind::PushButton, ui::kIdOk, "&Ano", 180, 195, 50, 14);
  ui::ControlTemplate no = Control(ControlKind::PushButton, ui::kIdCancel, "&Ne", 240, 195, 50, 14);
  // The No button, not the Yes button, is the dialog's default button.
  no.isDefault = true;
  d.controls = {intro, text, ask, yes, no};
  return d;
}

}  // namespace

const CStringTable& Strings() {
  static const CStringTable table(kEntries);
  return table;
}

uint32_t WaitUntilProductClosed(const char* productName) {
  // The lock is checked again after each Retry; any other answer ends the wait with 0.
  while (CInstanceLock::IsHeldElsewhere(TempBase(), kProductLockName)) {
    // Message 4 is a format string that takes the product name.
    const std::string text = Format(Strings().Text(4).c_str(), productName);
    if (ui::MessageBox(nullptr, text, productName, MsgButtons::RetryCancel, MsgIcon::Error) !=
        MsgAnswer::Retry) {
      return 0;
    }
  }
  return 1;
}

uint32_t ConfirmLicence(const InstallData& data, const InstallContext& context) {
  // In uninstall mode there is no licence to confirm, so the hook succeeds at once.
  if (context.uninstallMode) return 1;
  const std::string displayName(data.displayName, strnlen(data.displayName, kInstallPathMax));
  const std::string question =
      Format(Utf8ToAnsi("Souhlasíte se všemi body tohoto licenčního ujednání? Pokud zvolíte Ne, "
                        "instalace se ukončí. Pro instalaci aplikace %s musíte s tímto ujednáním "
                        "souhlasit.")
                 .c_str(),
             displayName.c_str());
  std::string licence;
  // Without a listed licence file, the dialog still asks, with an empty text.
  if (const InstallFileEntry* e = FindEntry(data, "licence.txt")) {
    licence = ReadLicence(
        std::string(context.sourceFolder, strnlen(context.sourceFolder, kInstallPathMax)) +
        std::string(e->name, strnlen(e->name, kInstallPathMax)));
  }
  ui::DialogCallbacks callbacks;
  callbacks.onInit = [](ui::IDialogControls& c) { c.SetFocus(1001); };
  // "Ne" ends the installation only when the user confirms it.
  callbacks.onCancel = [&](ui::IDialogControls&) {
    return ui::MessageBox(context.dialog, Strings().Text(2), Strings().Text(3), MsgButtons::YesNo,
                          MsgIcon::Question) == MsgAnswer::Yes;
  };
  const int answer = ui::DialogBox(context.dialog, LicenceDialog(question, licence), callbacks);
  // Only OK counts as acceptance; any other result, including a confirmed cancel, makes the hook
  // return 0.
  return answer == ui::kIdOk ? 1 : 0;
}

uint32_t WriteSettings(const InstallData& data) {
  const std::string key =
      std::string(data.productKey, strnlen(data.productKey, kInstallPathMax)) + "\\Settings";
  Registry& reg = Registry::Instance();
  // Nothing is written for a user without a settings key. A missing key or language file still
  // reports success (1).
  if (!reg.KeyExists(Hive::CurrentUser, key)) return 1;
  const InstallFileEntry* language = FindEntry(data, ".lng");
  if (!language) return 1;
  std::string name(language->name, strnlen(language->name, kInstallPathMax));
  // Only the name after the last slash is stored; for example "lang/cz.lng" becomes "cz.lng".
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  reg.SetValues(Hive::CurrentUser, key,
                {StringValue("Language", name), StringValue("Default File Include Profile", "1."),
                 StringValue("Default Profile", "2.")});
  return 1;
}

uint32_t RemoveSettings(const InstallData& data, const InstallContext& context,
                        const char* productName) {
  if (!context.uninstallMode) return 1;
  // Answering No keeps the settings and still reports success.
  if (ui::MessageBox(context.dialog, Strings().Text(1), productName, MsgButtons::YesNo,
                     MsgIcon::Question) != MsgAnswer::Yes) {
    return 1;
  }
  const std::string key(data.productKey, strnlen(data.productKey, kInstallPathMax));
  Registry& reg = Registry::Instance();
  // The user's key goes entirely; on the machine side only the product key's "Reg" subkey is
  // removed.
  reg.DeleteKeyTree(Hive::CurrentUser, key);
  reg.DeleteKeyTree(Hive::LocalMachine, key + "\\Reg");
  return 1;
}

void EraseBackground(QPainter& painter, int width, int height) {
  for (int y = 0; y < height; ++y) {
    // red falls from 255 at the top towards 0; blue starts at 75, steps up every 10 rows and wraps
    // at 256. Example: height 200 and y 100 give red 255 - 128 = 127 and blue 85. A height of 0
    // paints nothing.
    const int red = 255 - int(256LL * y / height);
    const int blue = (y / 10 + 75) % 256;
    painter.fillRect(0, y, width, 1, QColor(std::clamp(red, 0, 255), 140, blue));
  }
}

void PaintTitle(QPainter& painter, const QFont& font, const char* productName) {
  // productName is in the code page and goes through UTF-8 before it becomes a QString.
  const QString text = QString::fromLocal8Bit(AnsiToUtf8(productName));
  painter.setFont(font);
  painter.setBackgroundMode(Qt::TransparentMode);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
  // The shadow is drawn first, 3 pixels right and down, so the coloured text lies on top of it.
  painter.setPen(QColor(0, 0, 0));
  // The 4000 by 400 rectangle with TextDontClip only fixes the top-left corner; the text is not
  // cut off.
  painter.drawText(QRect(53, 53, 4000, 400), flags, text);
  painter.setPen(QColor(30, 95, 165));
  painter.drawText(QRect(50, 50, 4000, 400), flags, text);
}

QFont TitleFont() {
  QFont font(QStringLiteral("Tahoma"));
  // The size is set in pixels, not points, so the title has the same height on every screen.
  font.setPixelSize(40);
  font.setBold(true);
  return font;
}

}  // namespace qv::installdata
