/*
 * Holds the menu bars, the context menus and the accelerators as static tables. Each menu is a
 * flat sequence of entries: a popup entry opens a submenu and an end entry closes it, so a builder
 * must walk the entries in order and track nesting depth. Placeholder entries mark where the
 * recent-file list and the window list go. The shortcut written after a tab in an item's text is
 * for display only; the keys that run commands come from kAccelerators.
 */
#include "viewer/frame/MenuTables.h"

#include <iterator>

#include "viewer/frame/Commands.h"

namespace qv {
namespace {

using enum MenuKind;
// An item pairs a command id with its text. Separators, popups and ends carry id 0, and separators
// and ends have no text.
#define ITEM(id, text) MenuEntry{Item, id, text}
#define SEP MenuEntry{Separator, 0, nullptr}
#define POPUP(text) MenuEntry{Popup, 0, text}
#define END MenuEntry{EndPopup, 0, nullptr}

// The shared last popup of both menu bars. It expands to its own POPUP through END, so it must
// follow a popup that has already been closed.
#define HELP_MENU                                                   \
  POPUP("Nápo&věda"), ITEM(cmd::kSystemInfo, "&Informace o systému..."), \
      ITEM(cmd::kWebProduct, "Navštívit WWW stránku &Quorvane"),      \
      ITEM(cmd::kWebMaker, "Navštívit &WWW stránku Halvernix"), SEP,  \
      ITEM(cmd::kAppAbout, "&O aplikaci Quorvane 3 Viewer..."), END

// Menu 128, for when no database is open: File, View, Settings and Help. The file popup holds the
// recent-files placeholder between two separators.
const MenuEntry kMenu128[] = {
    POPUP("&Soubor"), ITEM(cmd::kFileOpen, "&Otevřít...\tCtrl+O"), SEP,
    MenuEntry{RecentFiles, 0, nullptr}, SEP, ITEM(cmd::kAppExit, "E&xit\tAlt+F4"), END,
    POPUP("&Zobrazit"), ITEM(cmd::kViewToolbar, "&Panel nástrojů"),
    ITEM(cmd::kViewStatusBar, "&Stavová lišta"), END,
    POPUP("N&astavení"), ITEM(cmd::kOptions, "&Volby...\tF11"), END,
    HELP_MENU,
};

// Menu 140, for when a database is open. Its View popup nests a Sort popup, closed by its own END
// before the View items continue. The Window popup ends with the window-list placeholder after the
// Okna item.
const MenuEntry kMenu140[] = {
    POPUP("&Soubor"),
    ITEM(cmd::kFileOpen, "&Otevřít...\tCtrl+O"),
    ITEM(cmd::kSaveCopy, "&Uložit kopii jako...\tCtrl+S"),
    ITEM(cmd::kSaveHtml, "Uložit jako &HTML...\tCtrl+H"),
    ITEM(cmd::kSendMail, "Odeslat e-&mailem...\tCtrl+M"),
    SEP,
    ITEM(cmd::kFileClose, "&Zavřít\tCtrl+F4"),
    ITEM(cmd::kCloseAll, "Z&avřít vše\tCtrl+Q"),
    SEP,
    ITEM(cmd::kExportSpecial, "Ex&port speciál...\tCtrl+X"),
    SEP,
    MenuEntry{RecentFiles, 0, nullptr},
    SEP,
    ITEM(cmd::kAppExit, "E&xit\tAlt+F4"),
    END,
    POPUP("Ú&pravy"),
    ITEM(cmd::kMarkAll, "Označení/odznačení &všech\tCtrl+A"),
    ITEM(cmd::kMarkByMask, "&Označit...\tNum +"),
    ITEM(cmd::kUnmarkByMask, "O&dznačit...\tNum -"),
    ITEM(cmd::kInvertMarks, "&Invertovat označení\tNum *"),
    SEP,
    ITEM(cmd::kShowContents, "Zobrazit &obsah souboru"),
    ITEM(cmd::kSaveContents, "Uložit obsah so&uboru do..."),
    ITEM(cmd::kSaveThumbnail, "Uložit &náhled do souboru..."),
    SEP,
    ITEM(cmd::kExpandAll, "&Rozbalit všechny podvětve stromu\tCtrl+Num +"),
    END,
    POPUP("&Zobrazit"),
    ITEM(cmd::kViewToolbar, "&Panel nástrojů"),
    ITEM(cmd::kViewStatusBar, "&Stavová lišta"),
    SEP,
    ITEM(cmd::kCommentBar, "&Komentář"),
    ITEM(cmd::kPreviewBar, "Náhled na &obrázek"),
    ITEM(cmd::kCategoryTree, "Strom ka&tegorií\tShift+Tab"),
    SEP,
    ITEM(cmd::kViewLargeIcons, "&Velké ikony"),
    ITEM(cmd::kViewSmallIcons, "&Malé ikony"),
    ITEM(cmd::kViewList, "&Seznam"),
    ITEM(cmd::kViewDetails, "&Detaily"),
    SEP,
    ITEM(cmd::kWindowSplit, "&Rozdělit"),
    SEP,
    POPUP("Se&řadit"),
    ITEM(cmd::kSortName, "Podle &jména"),
    ITEM(cmd::kSortExtension, "Podle &přípony"),
    ITEM(cmd::kSortTime, "Podle &času"),
    ITEM(cmd::kSortSize, "Podle &velikosti"),
    ITEM(cmd::kSortRating, "Podle &hodnocení"),
    SEP,
    ITEM(cmd::kSortAscending, "&Vzestupně"),
    ITEM(cmd::kSortDescending, "&Sestupně"),
    SEP,
    ITEM(cmd::kViewAutoArrange, "&Automaticky uspořádat"),
    END,
    SEP,
    ITEM(cmd::kShowFiles, "Zobrazit &soubory"),
    ITEM(cmd::kShowFolders, "Zobrazit slo&žky"),
    ITEM(cmd::kShowArchives, "Zobrazit arc&hivy"),
    ITEM(cmd::kShowThumbnails, "Zobrazit ná&hledy obrázků"),
    END,
    POPUP("&Nástroje"),
    ITEM(cmd::kSourcePaths, "Další &zdrojové cesty k jednotce...\tF9"),
    ITEM(cmd::kSearch, "&Hledat...\tCtrl+F"),
    SEP,
    ITEM(cmd::kVolumeInfo, "&Informace o jednotce...\tF3"),
    ITEM(cmd::kVolumeStats, "S&tatistika jednotky...\tF4"),
    ITEM(cmd::kDatabaseInfo, "Informace o &databázi..."),
    ITEM(cmd::kDatabaseStats, "Statistika data&báze..."),
    END,
    POPUP("N&astavení"),
    ITEM(cmd::kOptions, "&Volby...\tF11"),
    END,
    POPUP("&Okno"),
    ITEM(cmd::kWindowCascade, "&Kaskáda"),
    ITEM(cmd::kWindowTileHorz, "Dlaždice &horizontálně"),
    ITEM(cmd::kWindowTileVert, "Dlaždice &vertikálně"),
    ITEM(cmd::kWindowArrange, "&Uspořádat ikony"),
    SEP,
    ITEM(cmd::kPrevWindow, "&Předchozí okno\tCtrl+F5"),
    ITEM(cmd::kNextWindow, "&Následující okno\tCtrl+F6"),
    SEP,
    ITEM(cmd::kWindowsManager, "&Okna..."),
    MenuEntry{WindowList, 0, nullptr},
    END,
    HELP_MENU,
};

// Context menus have no popups; each is one flat list of items and separators. Menu 141 offers the
// file actions followed by the marking commands.
const MenuEntry kMenu141[] = {
    ITEM(cmd::kShowContents, "Zobrazit &obsah souboru"),
    ITEM(cmd::kSaveContents, "Uložit obsah so&uboru do..."),
    ITEM(cmd::kSaveThumbnail, "Uložit &náhled do souboru..."),
    ITEM(cmd::kOpenAtSource, "&Otevřít z původní lokace"),
    SEP,
    ITEM(cmd::kSaveSelectedList, "Uložit &seznam zvolených souborů do..."),
    SEP,
    ITEM(cmd::kMarkByMask, "&Označit...\tNum +"),
    ITEM(cmd::kUnmarkByMask, "O&dznačit...\tNum -"),
    ITEM(cmd::kInvertMarks, "&Invertovat označení\tNum *"),
    ITEM(cmd::kMarkAll, "Označení/odznačení &všech\tCtrl+A"),
};

// Menu 142 starts with the volume commands and ends with the marking commands.
const MenuEntry kMenu142[] = {
    ITEM(cmd::kVolumeInfo, "&Informace o jednotce...\tF3"),
    ITEM(cmd::kVolumeStats, "S&tatistika jednotky...\tF4"),
    ITEM(cmd::kSourcePaths, "Další &zdrojové cesty k jednotce...\tF9"),
    SEP,
    ITEM(cmd::kSaveSelectedList, "Uložit &seznam zvolených souborů do..."),
    SEP,
    ITEM(cmd::kMarkByMask, "&Označit...\tNum +"),
    ITEM(cmd::kUnmarkByMask, "O&dznačit...\tNum -"),
    ITEM(cmd::kInvertMarks, "&Invertovat označení\tNum *"),
    ITEM(cmd::kMarkAll, "Označení/odznačení &všech\tCtrl+A"),
};

// Menu 211 puts finding the file in the database before the list and marking commands.
const MenuEntry kMenu211[] = {
    ITEM(cmd::kFindInDatabase, "Nalézt soubor v &databázi"),
    SEP,
    ITEM(cmd::kSaveSelectedList, "Uložit &seznam zvolených souborů do..."),
    SEP,
    ITEM(cmd::kMarkByMask, "&Označit...\tNum +"),
    ITEM(cmd::kUnmarkByMask, "O&dznačit...\tNum -"),
    ITEM(cmd::kInvertMarks, "&Invertovat označení\tNum *"),
    ITEM(cmd::kMarkAll, "Označení/odznačení &všech\tCtrl+A"),
};

// Menu 182 has the volume commands, tree expansion, search and export.
const MenuEntry kMenu182[] = {
    ITEM(cmd::kVolumeInfo, "&Informace o jednotce...\tF3"),
    ITEM(cmd::kVolumeStats, "S&tatistika jednotky...\tF4"),
    ITEM(cmd::kSourcePaths, "Další &zdrojové cesty k jednotce...\tF9"),
    SEP,
    ITEM(cmd::kExpandAll, "&Rozbalit všechny podvětve stromu\tCtrl+Num +"),
    SEP,
    ITEM(cmd::kSearch, "&Hledat...\tCtrl+F"),
    ITEM(cmd::kExportSpecial, "Ex&port speciál...\tCtrl+X"),
};

// Menu 103 holds search alone.
const MenuEntry kMenu103[] = {
    ITEM(cmd::kSearch, "&Hledat...\tCtrl+F"),
};

#undef ITEM
#undef SEP
#undef POPUP
#undef END
#undef HELP_MENU

// Short names for the modifiers used in the table below.
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kNum = Qt::KeypadModifier;

// Each command lists one or more key combinations. Ctrl+A and Ctrl+Num * both mark all, and the
// internal-information command has two combinations but no menu item. The entries that carry the
// keypad modifier are the ones KeypadCommand matches.
const CommandKeys kAccelerators[] = {
    {cmd::kFileOpen, {kCtrl | Qt::Key_O}},
    {cmd::kAppExit, {Qt::AltModifier | Qt::Key_F4}},
    {cmd::kOptions, {QKeyCombination(Qt::Key_F11)}},
    {cmd::kAppAbout, {QKeyCombination(Qt::Key_F1)}},
    {cmd::kSaveCopy, {kCtrl | Qt::Key_S}},
    {cmd::kSaveHtml, {kCtrl | Qt::Key_H}},
    {cmd::kSendMail, {kCtrl | Qt::Key_M}},
    {cmd::kFileClose, {kCtrl | Qt::Key_F4}},
    {cmd::kCloseAll, {kCtrl | Qt::Key_Q}},
    {cmd::kExportSpecial, {kCtrl | Qt::Key_X}},
    {cmd::kMarkAll, {kCtrl | Qt::Key_A, kCtrl | kNum | Qt::Key_Asterisk}},
    {cmd::kMarkByMask, {kNum | Qt::Key_Plus}},
    {cmd::kUnmarkByMask, {kNum | Qt::Key_Minus}},
    {cmd::kInvertMarks, {kNum | Qt::Key_Asterisk}},
    {cmd::kExpandAll, {kCtrl | kNum | Qt::Key_Plus}},
    // The window system reports Shift+Tab as Backtab, which a Shift+Backtab shortcut
    // never matches; Shift+Tab does.
    {cmd::kCategoryTree, {Qt::ShiftModifier | Qt::Key_Tab}},
    {cmd::kNextPane, {QKeyCombination(Qt::Key_Tab)}},
    {cmd::kSourcePaths, {QKeyCombination(Qt::Key_F9)}},
    {cmd::kSearch, {kCtrl | Qt::Key_F}},
    {cmd::kVolumeInfo, {QKeyCombination(Qt::Key_F3)}},
    {cmd::kVolumeStats, {QKeyCombination(Qt::Key_F4)}},
    {cmd::kPrevWindow, {kCtrl | Qt::Key_F5}},
    {cmd::kNextWindow, {kCtrl | Qt::Key_F6}},
    {cmd::kInternalInfo,
     {kCtrl | Qt::AltModifier | Qt::ShiftModifier | Qt::Key_I,
      kCtrl | Qt::AltModifier | Qt::ShiftModifier | Qt::Key_U}},
};

}  // namespace

// Spans over static arrays, valid for the whole run of the program.
std::span<const MenuEntry> Menu128() { return kMenu128; }
std::span<const MenuEntry> Menu140() { return kMenu140; }

// Context-menu ids are 141, 142, 211, 182 and 103; any other id yields an empty span.
std::span<const MenuEntry> ContextMenu(int id) {
  switch (id) {
    case 141: return kMenu141;
    case 142: return kMenu142;
    case 211: return kMenu211;
    case 182: return kMenu182;
    case 103: return kMenu103;
    default: return {};
  }
}

std::span<const CommandKeys> Accelerators() { return kAccelerators; }

const char* CommandText(int id) {
  // Commands that only a context menu offers take their text from it.
  for (auto menu : {Menu140(), Menu128(), ContextMenu(141), ContextMenu(142), ContextMenu(211),
                    ContextMenu(182), ContextMenu(103)}) {
    // Only Item entries count, so separators, popups and placeholders, all with id 0, never match.
    // The first match wins, and Menu 140 is searched before Menu 128 and then the context menus.
    for (const MenuEntry& e : menu)
      if (e.kind == MenuKind::Item && e.id == id) return e.text;
  }
  // No text for a command that no table lists, such as the next-pane key, which has only an
  // accelerator.
  return nullptr;
}

}  // namespace qv
