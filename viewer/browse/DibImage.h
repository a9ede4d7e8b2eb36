// A 24-bit device-independent bitmap (blue, green, red rows) as a QImage.
#pragma once

#include <QImage>

struct CDib;

namespace qv {

QImage DibToImage(const CDib& dib);

}  // namespace qv
