// CAnchorDialog: a resizable dialog whose registered controls follow its size.
// Anchor flags: 1 move right by the change of width, 2 move down by the change of
// height, 4 stretch with the width (instead of 1), 8 stretch with the height (instead
// of 2). The size when first shown is the minimum size; a size grip sits in the
// bottom-right corner.
#pragma once

#include <QDialog>
#include <QSize>
#include <vector>

class QSizeGrip;

namespace qv {

enum AnchorFlags : unsigned {
  kAnchorRight = 1,
  kAnchorBottom = 2,
  kAnchorWidth = 4,
  kAnchorHeight = 8,
};

class CAnchorDialog : public QDialog {
 public:
  explicit CAnchorDialog(QWidget* parent = nullptr);

  void AddAnchor(QWidget* control, unsigned flags);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Anchor {
    QWidget* control;
    unsigned flags;
  };
  std::vector<Anchor> m_anchors;
  QSize m_previous;  // invalid until the first size change
  QSizeGrip* m_grip = nullptr;
  bool m_minimumSet = false;
};

}  // namespace qv
