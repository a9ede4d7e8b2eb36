/*
 * Saves a window's normal rectangle and show state as one profile text, and restores them after
 * pulling the rectangle back onto the primary screen. Saving runs FormatPlacement and then
 * WriteProfileString. Restoring runs GetProfileString and ParsePlacement, then FitToScreen for the
 * size and FitPlacement for the position, and finally setGeometry and the show call.
 */
#include "viewer/app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdio>

#include "platform/StringTable.h"
#include "catalogue/Profile.h"

namespace qv {

std::string FormatPlacement(const Placement& p) {
  return Format("%u,%d,%d,%d,%d", p.showCmd, p.left, p.top, p.right, p.bottom);
}

std::optional<Placement> ParsePlacement(std::string_view text) {
  std::string s(text);
  Placement p;
  // sscanf returns how many numbers it converted, so text that stops or breaks before the fifth
  // number is rejected, and anything after the fifth is ignored.
  if (std::sscanf(s.c_str(), "%u,%d,%d,%d,%d", &p.showCmd, &p.left, &p.top, &p.right,
                  &p.bottom) != 5)
    return std::nullopt;
  return p;
}

std::optional<Placement> FitPlacement(Placement p, int screenWidth, int screenHeight) {
  // Example on a 1920 x 1080 screen: 100,900,600,1200 sits 120 too low, so top becomes 780 and
  // bottom 1080.
  if (p.bottom > screenHeight) {
    const int d = p.bottom - screenHeight;
    p.top -= d;
    p.bottom -= d;
  }
  if (p.right > screenWidth) {
    const int d = p.right - screenWidth;
    p.left -= d;
    p.right -= d;
  }
  if (p.top < 0) p.top = 1;
  if (p.left < 0) p.left = 1;
  // The two lines above leave no negative value, so this rejects only a rectangle whose top and
  // left are both 0.
  if (p.left <= 0 && p.top <= 0) return std::nullopt;
  return p;
}

void SaveWindowPlacement(QWidget* window, std::string_view section, std::string_view name) {
  Placement p;
  const Qt::WindowStates state = window->windowState();
  p.showCmd = (state & Qt::WindowMinimized)   ? kShowMinimized
              : (state & Qt::WindowMaximized) ? kShowMaximized
                                              : kShowNormal;
  // normalGeometry keeps the restored rectangle of a maximised or minimised window. Right and
  // bottom are stored as left + width and top + height.
  const QRect r = window->normalGeometry().isValid() ? window->normalGeometry()
                                                     : window->geometry();
  p.left = r.left();
  p.top = r.top();
  p.right = r.left() + r.width();
  p.bottom = r.top() + r.height();
  WriteProfileString(section, name, FormatPlacement(p));
}

QSize FitToScreen(QSize size) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return size;
  return size.boundedTo(screen->availableGeometry().size());
}

bool RestoreWindowPlacement(QWidget* window, std::string_view section, std::string_view name) {
  auto stored = ParsePlacement(GetProfileString(section, name));
  if (!stored) return false;
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen, a 1024 x 768 screen is assumed for positioning.
  const QSize size = screen ? screen->size() : QSize(1024, 768);
  // Larger than the screen's free area (a stored size at another scale): cut to it.
  const QSize fit = FitToScreen(QSize(stored->right - stored->left, stored->bottom - stored->top));
  stored->right = stored->left + fit.width();
  stored->bottom = stored->top + fit.height();
  auto p = FitPlacement(*stored, size.width(), size.height());
  // A rectangle at 0,0 or one with no width or height is not applied, and the window keeps its
  // current geometry.
  if (!p || p->right <= p->left || p->bottom <= p->top) return false;
  // The geometry is set before the show call, so the stored rectangle is in place before the
  // window is maximised or minimised.
  window->setGeometry(p->left, p->top, p->right - p->left, p->bottom - p->top);
  switch (p->showCmd) {
    case kShowMinimized: window->showMinimized(); break;
    case kShowMaximized: window->showMaximized(); break;
    default: window->showNormal(); break;
  }
  window->update();
  return true;
}

}  // namespace qv
