// The product's installer plug-in: its static records and the exported entry point.
// The file list (ProductFiles.inc) is written by tools/qvpack from the staged product.
#include <QFont>
#include <QPainter>
#include <memory>

#include "installer/installdata/ProductHooks.h"

namespace {

using namespace qv;

InstallFileEntry g_files[] = {
#include "ProductFiles.inc"
};

std::unique_ptr<QFont> g_titleFont;

intptr_t OnEraseBackground(void* painter, uintptr_t, intptr_t) {
  auto* p = static_cast<QPainter*>(painter);
  installdata::EraseBackground(*p, p->device()->width(), p->device()->height());
  return 1;
}

intptr_t OnPaint(void* painter, uintptr_t, intptr_t);

InstallData g_data = {
    sizeof(InstallData),
    "?Quorvane 3/",
    "Quorvane 3/",
    "QVPro3",
    "Quorvane 3",
    "Quorvane 3/",
    "SOFTWARE\\Halvernix\\Quorvane 3",
    "path",
    "source path",
    "desktop icons",
    "start menu icons",
    "icons for all users",
    101,
    sizeof(g_files) / sizeof(g_files[0]),
    g_files,
    nullptr,
    OnPaint,
    OnEraseBackground,
    nullptr,
    nullptr,
    nullptr,
};

const char kProductName[] = "Quorvane 3";

uint32_t OnStart();
uint32_t OnDialogReady();
uint32_t OnBeforeInstall(InstallPlugin*) { return 1; }
uint32_t OnAfterInstall() { return installdata::WriteSettings(g_data); }
uint32_t OnBeforeUninstall() { return 1; }
uint32_t OnAfterUninstall();
uint32_t OnExit() {
  g_titleFont.reset();
  return 1;
}

InstallPlugin g_plugin = {
    kInstallPluginVersion,
    kProductName,
    nullptr,
    &g_data,
    OnStart,
    OnDialogReady,
    OnBeforeInstall,
    OnAfterInstall,
    OnBeforeUninstall,
    OnAfterUninstall,
    OnExit,
    nullptr,
};

// The title font is made when first painted: OnStart runs before any window exists,
// also in an installation without a display.
uint32_t OnStart() { return installdata::WaitUntilProductClosed(kProductName); }

uint32_t OnDialogReady() {
  return g_plugin.context ? installdata::ConfirmLicence(g_data, *g_plugin.context) : 0;
}

uint32_t OnAfterUninstall() {
  return g_plugin.context ? installdata::RemoveSettings(g_data, *g_plugin.context, kProductName)
                          : 1;
}

intptr_t OnPaint(void* painter, uintptr_t, intptr_t) {
  if (!g_titleFont) g_titleFont = std::make_unique<QFont>(installdata::TitleFont());
  installdata::PaintTitle(*static_cast<QPainter*>(painter), *g_titleFont, kProductName);
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) qv::InstallPlugin* Install_GetPlugin() {
  return &g_plugin;
}
