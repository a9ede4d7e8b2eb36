// CSplashWnd: the start-up picture with the version line, closed after 1250 ms.
#pragma once

#include <QWidget>

namespace qv {

class CSplashWnd : public QWidget {
 public:
  static void ShowSplash(QWidget* mainWindow);
  static bool IsShowing();
  static constexpr int kDurationMs = 1250;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  explicit CSplashWnd(QWidget* mainWindow);
  ~CSplashWnd() override;
  QWidget* m_main;
};

}  // namespace qv
