// The database window's two docking bars and their kept sizes.
//   CCommentBar (id 12333, "Komentář"): a read-only text of the selection's comment.
//   CPreviewBar (id 12334, "Náhled na obrázek"): the selection's thumbnail, drawn at
//   its own size in the top-left corner, nothing else.
// Sizes live under "Bars\BarState%d" (bar id) as "sHCX", "sHCY" (docked at the top or
// bottom), "sVCX", "sVCY" (docked left or right), "sFCX", "sFCY" (floating).
#pragma once

#include <QDockWidget>
#include <QImage>

class QMainWindow;
class QPlainTextEdit;

namespace qv {

class CSizingControlBar : public QDockWidget {
 public:
  CSizingControlBar(const QString& title, int id, QWidget* parent);
  int Id() const { return m_id; }
  // Writes the current size into the value pair of the current docking.
  void SaveBarSize(const QMainWindow* frame) const;
  // The size stored for the bar's current docking ("H", "V" or "F"); invalid when none
  // is stored. The frame applies it (docked bars of one row together).
  QSize StoredBarSize(const QMainWindow* frame) const;

 private:
  int m_id;
};

class CCommentBar : public CSizingControlBar {
 public:
  explicit CCommentBar(QWidget* parent);
  void SetText(const QString& text);
  QString Text() const;

 private:
  QPlainTextEdit* m_edit;
};

class CPreviewWidget;

class CPreviewBar : public CSizingControlBar {
 public:
  explicit CPreviewBar(QWidget* parent);
  // Replaces the bitmap (a null image clears it) and repaints.
  void SetBitmap(const QImage& image);
  const QImage& Bitmap() const;

 private:
  CPreviewWidget* m_view;
};

inline constexpr int kCommentBarId = 12333;
inline constexpr int kPreviewBarId = 12334;

}  // namespace qv
