// Window placement as stored in the profile: "%u,%d,%d,%d,%d" = show command, then
// left, top, right, bottom of the window's normal rectangle.
// Show commands: 1 normal, 2 minimised, 3 maximised.
#pragma once

#include <QSize>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace qv {

struct Placement {
  uint32_t showCmd = 1;
  int left = 0, top = 0, right = 0, bottom = 0;
};

inline constexpr uint32_t kShowNormal = 1;
inline constexpr uint32_t kShowMinimized = 2;
inline constexpr uint32_t kShowMaximized = 3;

std::string FormatPlacement(const Placement& p);
// Fewer than five numbers: nullopt.
std::optional<Placement> ParsePlacement(std::string_view text);
// Moves the rectangle back onto a W x H screen (bottom first, then right), turns a
// negative top or left into 1; nullopt for a rectangle stored at 0,0 (not applied).
std::optional<Placement> FitPlacement(Placement p, int screenWidth, int screenHeight);

// `size` cut to the primary screen's available area (unchanged without a screen).
QSize FitToScreen(QSize size);
void SaveWindowPlacement(QWidget* window, std::string_view section, std::string_view name);
// Applies a stored placement and shows the window; false (window untouched) without one.
bool RestoreWindowPlacement(QWidget* window, std::string_view section, std::string_view name);

}  // namespace qv
