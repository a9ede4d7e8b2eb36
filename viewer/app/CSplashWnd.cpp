/*
 * Shows a frameless start-up window centred on the primary screen, painting a gradient, the
 * database icon, the title and the version line, and closes itself after kDurationMs. A file-level
 * pointer marks the one splash alive: ShowSplash refuses a second, IsShowing reads it, and the
 * destructor clears it once WA_DeleteOnClose deletes the closed window.
 */
#include "viewer/app/CSplashWnd.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "viewer/app/CAboutDlg.h"
#include "viewer/browse/IconLists.h"

namespace qv {
namespace {
CSplashWnd* g_splash = nullptr;
}

CSplashWnd::CSplashWnd(QWidget* mainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_main(mainWindow) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("131"));
  setCursor(Qt::ArrowCursor);
  resize(420, 240);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  g_splash = this;
  // The splash owns the timer, so the timer goes if the splash is deleted earlier; after closing,
  // the main window is asked to repaint.
  QTimer::singleShot(kDurationMs, this, [this] {
    close();
    if (m_main) m_main->update();
  });
}

CSplashWnd::~CSplashWnd() {
  if (g_splash == this) g_splash = nullptr;
}

void CSplashWnd::ShowSplash(QWidget* mainWindow) {
  if (g_splash) return;
  (new CSplashWnd(mainWindow))->show();
}

bool CSplashWnd::IsShowing() { return g_splash != nullptr; }

void CSplashWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(24, 52, 96));
  g.setColorAt(1, QColor(70, 120, 180));
  p.fillRect(rect(), g);
  ListIcon(kIconDatabase).paint(&p, 24, 40, 64, 64);
  QFont title(QStringLiteral("Tahoma"));
  title.setPixelSize(30);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(100, 40, width() - 110, 64), Qt::AlignVCenter, QStringLiteral("Quorvane 3 Viewer"));
  QFont line(QStringLiteral("Tahoma"));
  line.setPixelSize(10);
  line.setBold(true);
  p.setFont(line);
  const QRect text(0, 0, width(), height() - 3);  // ends 3 pixels above the bottom
  p.drawText(text, Qt::AlignHCenter | Qt::AlignBottom, VersionLine());
}

}  // namespace qv
